#!/usr/bin/env bash
# Start-up time and resident memory of orvek.exe under Wine with the headless renderer and an
# empty program, side by side with a bare Windows program that opens, shows and destroys one window
# (the same Wine start, window class and window, without the engine). Both sides run in the same
# prefix (the build tree's, by absolute path), on the same virtual display, with the same window
# settings; they take turns, and each figure is the median of the per-run ratios, so one slow run of
# either side cannot decide it.
#
# Where the bare window's two seconds go: under a bare Xvfb (no window manager) Wine's X11 driver
# waits up to 2 s in DestroyWindow for a window manager to withdraw the unmapped window of a managed
# window, and none ever does ("wait_for_withdrawn_state ... wait timed out" with WINEDEBUG=+event).
# Windows that X does not manage (the X11 Driver value Managed=N) skip the wait. So the benchmark
# runs both sides twice:
#   managed    the prefix as the tests use it (the input tests need managed windows): both sides pay
#              the same 2 s wait, which dilutes the ratio;
#   unmanaged  copies of both programs under their own names, for which the prefix's per-program
#              settings (AppDefaults) say Managed=N: the start-up cost itself, the stricter figure.
# The difference of the bare window's two medians is printed: that is the wait.
#   bench/wine_startup.sh [build dir, default build/win64] [runs, default 7]
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
. "$repo/bench/bench_common.sh"
build=$(cd "${1:-$repo/build/win64}" && pwd)  # absolute: the runs start inside a temporary folder
runs=${2:-7}
run="$repo/tests/wine/wine-run.sh"
for file in orvek.exe tests/programs/empty/prog.dll tests/programs/empty/bare_window.exe; do
  [ -f "$build/$file" ] || { echo "missing $build/$file: build the Windows build first" >&2; exit 1; }
done
export ORVEK_WINEPREFIX="$build/wineprefix" ORVEK_AUTOMATION=1 ORVEK_RENDERER=headless
game=$(mktemp -d)
cp "$build/orvek.exe" "$build/tests/programs/empty/prog.dll" "$build/tests/programs/empty/bare_window.exe" "$game/"
# The unmanaged copies: names no test uses, so their settings change nothing else in the prefix.
cp "$build/orvek.exe" "$game/startup_bench_engine.exe"
cp "$build/tests/programs/empty/bare_window.exe" "$game/startup_bench_window.exe"
cd "$game"

bench_display "$game"

"$run" ./bare_window.exe >/dev/null 2>&1 || true  # creates the prefix if needed, warms it and the server
# The prefix's own Wine: a 32-bit build's prefix cannot run the 64-bit loader.
case $(od -An -tx2 -j$(($(od -An -tu4 -j60 -N4 "$build/orvek.exe" | tr -d ' ') + 4)) -N2 "$build/orvek.exe" | tr -d ' ') in
  8664) loader=/usr/lib/wine/wine64 ;;
  *) loader=/usr/lib/wine/wine ;;
esac
[ -x "$loader" ] || loader=wine
for program in startup_bench_engine.exe startup_bench_window.exe; do
  WINEPREFIX=$ORVEK_WINEPREFIX WINEDEBUG=-all "$loader" reg add "HKCU\\Software\\Wine\\AppDefaults\\$program\\X11 Driver" \
    /v Managed /d N /f >/dev/null
done

now_ms() { date +%s%3N; }
timed() { local s; s=$(now_ms); "$@" >/dev/null 2>&1 || true; echo $(($(now_ms) - s)); }
ratio_of() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.3f", a / b}'; }

# Paired rounds of one mode: MODE BARE_PROGRAM ENGINE_PROGRAM. Sets bare_median, engine_median and
# ratio_median.
measure() {
  local mode=$1 bare_program=$2 engine_program=$3 round bare engine ratio
  local bare_times=() engine_times=() ratios=()
  "$run" "./$bare_program" >/dev/null 2>&1 || true
  ORVEK_QUIT_AFTER_FRAMES=1 "$run" "./$engine_program" >/dev/null 2>&1 || true
  for round in $(seq "$runs"); do
    bare=$(timed "$run" "./$bare_program")
    engine=$(ORVEK_QUIT_AFTER_FRAMES=1 timed "$run" "./$engine_program")
    ratio=$(ratio_of "$engine" "$bare")
    echo "$mode run $round: bare window ${bare} ms, orvek.exe to its first frame and out ${engine} ms, ratio $ratio"
    bare_times+=("$bare") engine_times+=("$engine") ratios+=("$ratio")
  done
  bare_median=$(printf '%s\n' "${bare_times[@]}" | median)
  engine_median=$(printf '%s\n' "${engine_times[@]}" | median)
  ratio_median=$(printf '%s\n' "${ratios[@]}" | median)
}

measure managed bare_window.exe orvek.exe
managed_bare=$bare_median managed_engine=$engine_median managed_ratio=$ratio_median
measure unmanaged startup_bench_window.exe startup_bench_engine.exe
unmanaged_bare=$bare_median unmanaged_engine=$engine_median unmanaged_ratio=$ratio_median

# The process this script started, found among its own descendants (never another process of the
# same name on the machine): Wine replaces the loader by the program, so it is the descendant whose
# name is the program's.
descendant_named() {
  local root=$1 name=$2 pids=("$1") i=0 pid child
  while [ $i -lt ${#pids[@]} ]; do
    pid=${pids[$i]}; i=$((i + 1))
    [ "$pid" != "$root" ] && [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = "$name" ] && { echo "$pid"; return; }
    for child in $(cat /proc/"$pid"/task/*/children 2>/dev/null); do pids+=("$child"); done
  done
}
peak_rss() {  # the largest VmRSS of the named descendant of a background job while it runs
  local job=$1 name=$2 peak=0 pid rss
  while kill -0 "$job" 2>/dev/null; do
    pid=$(descendant_named "$job" "$name")
    if [ -n "$pid" ]; then
      rss=$(awk '/VmRSS/ {print $2}' "/proc/$pid/status" 2>/dev/null || echo 0)
      [ "${rss:-0}" -gt "$peak" ] && peak=$rss
    fi
    sleep 0.1
  done
  echo "$peak"
}
ORVEK_QUIT_AFTER_FRAMES=400 "$run" ./orvek.exe >/dev/null 2>&1 &
engine_rss=$(peak_rss $! orvek.exe)

echo "medians of $runs paired runs (managed windows: as the tests run; unmanaged: Managed=N for both sides):"
echo "  managed:   bare window $managed_bare ms, orvek.exe $managed_engine ms, ratio $managed_ratio (median of the per-run ratios; goal <= 1.05)"
echo "  unmanaged: bare window $unmanaged_bare ms, orvek.exe $unmanaged_engine ms, ratio $unmanaged_ratio (median of the per-run ratios; goal <= 1.05)"
echo "  DestroyWindow's wait for a window manager (bare window, managed - unmanaged): $((managed_bare - unmanaged_bare)) ms"
echo "  orvek.exe resident memory: ${engine_rss} KiB (peak VmRSS of its own process while running frames)"
ratio_line startup-wine-vs-bare-window synthetic:empty-program,managed-window "$managed_ratio" 1.05
ratio_line startup-wine-vs-bare-window synthetic:empty-program,unmanaged-window "$unmanaged_ratio" 1.05
