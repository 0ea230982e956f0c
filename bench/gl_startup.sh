#!/usr/bin/env bash
# Start-up to the first frame of the native runtime: the host engine with its OpenGL renderer and
# an empty program, quitting after one frame, side by side with a bare SDL2 + OpenGL program that
# opens the same 800x600 window, presents one frame and exits (bench/raw_gl). Both run whole
# processes, start to exit. They take turns on one virtual display (or the current one with DISPLAY
# set); the figure is the median of the per-run ratios, so one slow run of either side cannot
# decide it. The game asks for no sound, as the bare program opens no audio device (on a machine
# without one SDL spends about 100 ms trying its audio drivers in turn).
#   bench/gl_startup.sh [build dir, default build/host] [runs, default 9]
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
. "$repo/bench/bench_common.sh"
build=$(cd "${1:-$repo/build/host}" && pwd)
runs=${2:-9}
for file in orvek tests/programs/empty/prog.dll bench/raw_gl/raw_gl_first_frame; do
  [ -f "$build/$file" ] || { echo "missing $build/$file: build the host build with SDL2 first" >&2; exit 1; }
done
export ORVEK_AUTOMATION=1 ORVEK_RENDERER=gl
game=$(mktemp -d)
cp "$build/orvek" "$build/tests/programs/empty/prog.dll" "$build/bench/raw_gl/raw_gl_first_frame" "$game/"
cat >"$game/prog.xml" <<XML
<?xml version="1.0" encoding="iso-8859-1"?>
<root>
	<array id="PARAMETERS">
		<node id="APPLICATION" program_id="bench-startup" name="Start-up bench" features="NO_SOUND" />
	</array>
	<array id="VARIANTS">
		<node id="WINDOWS" resolutions="800x600" />
	</array>
</root>
XML
cd "$game"
bench_display "$game"

# Wall time of one run in milliseconds; a failed run stops the benchmark with its output.
timed() {
  local start end out
  start=$EPOCHREALTIME
  if ! out=$("$@" 2>&1); then echo "$* failed:" >&2; echo "$out" | tail -n 15 >&2; return 1; fi
  end=$EPOCHREALTIME
  awk -v s="$start" -v e="$end" 'BEGIN {printf "%.1f", (e - s) * 1000}'
}

# Warm the file cache and the server for both sides.
./raw_gl_first_frame >/dev/null 2>&1 || true
ORVEK_QUIT_AFTER_FRAMES=1 ./orvek >/dev/null 2>&1 || true
grep -q "RendImpGL" <(ORVEK_QUIT_AFTER_FRAMES=1 ./orvek 2>&1) || { echo "the engine did not start its OpenGL renderer" >&2; exit 1; }

bare_times=() engine_times=() ratios=()
for round in $(seq "$runs"); do
  bare=$(timed ./raw_gl_first_frame)
  engine=$(ORVEK_QUIT_AFTER_FRAMES=1 timed ./orvek)
  ratio=$(awk -v a="$engine" -v b="$bare" 'BEGIN {printf "%.3f", a / b}')
  echo "run $round: bare SDL2 + OpenGL ${bare} ms, engine to its first frame ${engine} ms, ratio $ratio"
  bare_times+=("$bare") engine_times+=("$engine") ratios+=("$ratio")
done
echo "start-up to the first frame, exit included, median of $runs runs:"
echo "  bare SDL2 + OpenGL program: $(printf '%s\n' "${bare_times[@]}" | median) ms"
echo "  engine (empty program):     $(printf '%s\n' "${engine_times[@]}" | median) ms"
ratio=$(printf '%s\n' "${ratios[@]}" | median)
echo "  median ratio engine / bare: $ratio"
ratio_line startup-native-vs-bare-sdl-gl synthetic:empty-program "$ratio" -
