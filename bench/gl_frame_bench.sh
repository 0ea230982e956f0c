#!/usr/bin/env bash
# Frame time of 10 000 sprites per frame on the native runtime: the host engine with its OpenGL
# renderer and the bench_sprites test program, side by side with a bare SDL2 + OpenGL program
# drawing the same quads with the same batch size from client memory (bench/raw_gl). Neither waits
# for the retrace (the engine through DISABLE_VSYNC) and the engine has no frame limit. They take
# turns on one virtual display (or the current one with DISPLAY set); the ratio of each pair of runs
# is taken, and their median reported with the median frame times.
#   bench/gl_frame_bench.sh [build dir, default build/host] [runs, default 5] [frames, default 300]
#                           [sprite size in pixels, default 32]
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
. "$repo/bench/bench_common.sh"
build=$(cd "${1:-$repo/build/host}" && pwd)
runs=${2:-5}
frames=${3:-300}
size=${4:-32}
warm_up=30
sprites=10000
for file in orvek tests/programs/bench_sprites/prog.dll bench/raw_gl/raw_gl_sprites; do
  [ -f "$build/$file" ] || { echo "missing $build/$file: build the host build with SDL2 first" >&2; exit 1; }
done
export ORVEK_AUTOMATION=1 ORVEK_RENDERER=gl
# Mesa's software rasteriser hands each draw to its worker threads, which on a busy machine costs
# more than the drawing and swings from run to run; rasterising in the drawing thread gives steadier
# figures. Set LP_NUM_THREADS to change it.
export LP_NUM_THREADS=${LP_NUM_THREADS:-0}
game=$(mktemp -d)
cp "$build/orvek" "$build/tests/programs/bench_sprites/prog.dll" "$build/bench/raw_gl/raw_gl_sprites" "$game/"
cat >"$game/prog.xml" <<XML
<?xml version="1.0" encoding="iso-8859-1"?>
<root>
	<array id="PARAMETERS">
		<node id="APPLICATION" program_id="bench-sprites" name="Sprite frame bench" features="NO_SOUND,DISABLE_VSYNC"
			bench_frames="$frames" bench_warm_up="$warm_up" bench_sprites="$sprites" bench_sprite_size="$size" />
	</array>
	<array id="VARIANTS">
		<node id="WINDOWS" />
	</array>
</root>
XML
cd "$game"
bench_display "$game"


raw_times=() engine_times=() ratios=()
for round in $(seq "$runs"); do
  raw_out=$(./raw_gl_sprites "$frames" "$warm_up" "$sprites" "$size" 2>&1 || true)
  raw=$(mean_of <<<"$raw_out")
  engine_out=$(./orvek 2>&1 || true)
  engine=$(mean_of <<<"$engine_out")
  if [ -z "$raw" ] || [ -z "$engine" ]; then
    echo "run $round gave no figure; raw program:" >&2; echo "$raw_out" | tail -n 5 >&2
    echo "engine:" >&2; echo "$engine_out" | grep -v '^$' | tail -n 15 >&2
    exit 1
  fi
  ratio=$(awk -v a="$engine" -v b="$raw" 'BEGIN {printf "%.3f", a / b}')
  echo "run $round: raw OpenGL ${raw} ms, engine ${engine} ms, ratio ${ratio}"
  raw_times+=("$raw") engine_times+=("$engine") ratios+=("$ratio")
done
echo "frame time of $sprites sprites of ${size}x${size}, median of $runs runs of $frames frames:"
echo "  raw SDL2 + OpenGL program: $(printf '%s\n' "${raw_times[@]}" | median) ms"
echo "  engine (DrawBitmap):       $(printf '%s\n' "${engine_times[@]}" | median) ms"
ratio=$(printf '%s\n' "${ratios[@]}" | median)
echo "  median ratio engine / raw: $ratio"
ratio_line frame-time-gl-vs-raw-gl "synthetic:${sprites}-sprites-${size}px" "$ratio" -
