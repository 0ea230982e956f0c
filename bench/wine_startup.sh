#!/usr/bin/env bash
# Start-up time and resident memory of orvek.exe under Wine with the headless renderer and an
# empty program, side by side with a bare Windows program that does nothing (Wine's own start cost).
#   bench/wine_startup.sh [build dir, default build/win64] [runs, default 5]
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$repo/build/win64}
runs=${2:-5}
run="$repo/tests/wine/wine-run.sh"
export ORVEK_WINEPREFIX="$build/wineprefix" ORVEK_AUTOMATION=1 ORVEK_RENDERER=headless
game=$(mktemp -d)
cp "$build/orvek.exe" "$game/"
cp "$build/tests/programs/empty/prog.dll" "$game/"
cp "$build/tests/programs/empty/idle.exe" "$game/"
cd "$game"

# One display for every run, so that no run pays for starting an X server.
display_file=$(mktemp)
Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp >"$display_file" 2>/dev/null &
xvfb=$!
for _ in $(seq 100); do [ -s "$display_file" ] && break; sleep 0.05; done
export DISPLAY=":$(head -n1 "$display_file")"
trap 'kill $xvfb 2>/dev/null; rm -rf "$game" "$display_file"' EXIT

now_ms() { date +%s%3N; }
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

"$run" ./idle.exe >/dev/null 2>&1 || true  # warm the prefix and the server
idle=$(for _ in $(seq "$runs"); do s=$(now_ms); "$run" ./idle.exe >/dev/null 2>&1; echo $(($(now_ms) - s)); done | median)
first=$(for _ in $(seq "$runs"); do
  s=$(now_ms); ORVEK_QUIT_AFTER_FRAMES=1 "$run" ./orvek.exe >/dev/null 2>&1; echo $(($(now_ms) - s))
done | median)

# Resident memory while running frames: the largest VmRSS seen of the engine's process.
ORVEK_QUIT_AFTER_FRAMES=400 "$run" ./orvek.exe >/dev/null 2>&1 &
engine=$!
peak=0
for _ in $(seq 60); do
  pid=
  for candidate in $(pgrep -f 'orvek\.exe' || true); do
    [ "$(cat "/proc/$candidate/comm" 2>/dev/null)" != bash ] && pid=$candidate
  done
  if [ -n "$pid" ]; then
    rss=$(awk '/VmRSS/ {print $2}' "/proc/$pid/status" 2>/dev/null || echo 0)
    [ "${rss:-0}" -gt "$peak" ] && peak=$rss
  fi
  sleep 0.1
done
wait "$engine" || true
echo "bare program under Wine:        ${idle} ms (median of $runs)"
echo "orvek.exe to first frame, exit: ${first} ms (median of $runs)"
echo "engine start-up beyond Wine:    $((first - idle)) ms (ratio $(awk -v a="$first" -v b="$idle" 'BEGIN {printf "%.2f", a / b}'))"
echo "orvek.exe resident memory:      ${peak} KiB (peak VmRSS while running frames)"
