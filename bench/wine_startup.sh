#!/usr/bin/env bash
# Start-up time and resident memory of orvek.exe under Wine with the headless renderer and an
# empty program, side by side with a bare Windows program that opens and destroys one window (the
# same Wine start, window class and window, without the engine). The two take turns; the figure is
# the median of the per-run ratios, so one slow run of either side cannot decide it.
# Under a bare Xvfb both sides spend about 2 s in DestroyWindow: Wine's X11 driver waits up to 2 s
# for a window manager to withdraw the unmapped window, and none runs there ("wait_for_withdrawn_state
# ... wait timed out" with WINEDEBUG=+event). Windows unmanaged by X (the prefix's X11 Driver value
# Managed=N) skip the wait.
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
cd "$game"

bench_display "$game"

now_ms() { date +%s%3N; }
timed() { local s; s=$(now_ms); "$@" >/dev/null 2>&1 || true; echo $(($(now_ms) - s)); }

"$run" ./bare_window.exe >/dev/null 2>&1 || true  # warm the prefix and the server
bare_times=() engine_times=() ratios=()
for round in $(seq "$runs"); do
  bare=$(timed "$run" ./bare_window.exe)
  engine=$(ORVEK_QUIT_AFTER_FRAMES=1 timed "$run" ./orvek.exe)
  ratio=$(awk -v a="$engine" -v b="$bare" 'BEGIN {printf "%.3f", a / b}')
  echo "run $round: bare window ${bare} ms, orvek.exe to its first frame ${engine} ms, ratio $ratio"
  bare_times+=("$bare") engine_times+=("$engine") ratios+=("$ratio")
done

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
echo "bare window program:            $(printf '%s\n' "${bare_times[@]}" | median) ms (median of $runs)"
echo "orvek.exe to first frame, exit: $(printf '%s\n' "${engine_times[@]}" | median) ms (median of $runs)"
echo "ratio engine / bare window:     $(printf '%s\n' "${ratios[@]}" | median) (median of the per-run ratios; goal <= 1.05)"
echo "orvek.exe resident memory:      ${engine_rss} KiB (peak VmRSS of its own process while running frames)"
