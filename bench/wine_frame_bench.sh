#!/usr/bin/env bash
# Frame time of 10 000 sprites per frame under Wine: orvek.exe with the Direct3D 9 renderer and the
# bench_sprites test program, side by side with a bare Direct3D 9 program drawing the same quads
# with the same batch size (bench/raw_d3d9). Both present with the immediate interval (the engine
# through the DISABLE_VSYNC feature) and the engine has no frame limit. They take turns on one
# virtual display; each prints the mean of its measured frames. The figure is the median of the
# per-run ratios (engine / raw of the same round), so one slow run of either side cannot decide it.
#   bench/wine_frame_bench.sh [build dir, default build/win64] [runs, default 5] [frames, default 300]
#                             [sprite size in pixels, default 32] [raw buffer use: append|discard]
# The raw program's default buffer use is the usual one for dynamic vertices (see its source).
# Under Wine's software rasteriser 32x32 sprites make the frame mostly pixel filling, the same on both
# sides; a size of 2 leaves mostly the per-sprite and per-draw cost of the two programs.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
. "$repo/bench/bench_common.sh"
build=$(cd "${1:-$repo/build/win64}" && pwd)
runs=${2:-5}
frames=${3:-300}
size=${4:-32}
mode=${5:-append}
warm_up=30
sprites=10000
run="$repo/tests/wine/wine-run.sh"
for file in orvek.exe tests/programs/bench_sprites/prog.dll bench/raw_d3d9/raw_d3d9_sprites.exe; do
  [ -f "$build/$file" ] || { echo "missing $build/$file: build the Windows build first" >&2; exit 1; }
done
export ORVEK_WINEPREFIX="$build/wineprefix" ORVEK_AUTOMATION=1 ORVEK_RENDERER=d3d9
# Wine draws through the software rasteriser here. Its worker threads hand over at every draw call,
# which on a busy machine costs more than the drawing and swings from run to run; rasterising in
# the drawing thread gives steadier figures. Set LP_NUM_THREADS to change it.
export LP_NUM_THREADS=${LP_NUM_THREADS:-0}
game=$(mktemp -d)
cp "$build/orvek.exe" "$build/tests/programs/bench_sprites/prog.dll" "$build/bench/raw_d3d9/raw_d3d9_sprites.exe" "$game/"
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
  raw_out=$("$run" ./raw_d3d9_sprites.exe "$frames" "$warm_up" "$sprites" "$size" "$mode" 2>&1 || true)
  raw=$(mean_of <<<"$raw_out")
  engine_out=$("$run" ./orvek.exe 2>&1 || true)
  engine=$(mean_of <<<"$engine_out")
  if [ -z "$raw" ] || [ -z "$engine" ]; then
    echo "run $round gave no figure; raw program:" >&2; echo "$raw_out" | tail -n 5 >&2
    echo "engine:" >&2; echo "$engine_out" | grep -v '^$' | tail -n 15 >&2
    exit 1
  fi
  inactive=$(sed -n 's/.*mean frame time .*(\([0-9]*\) inactive).*/\1/p' <<<"$engine_out" | tail -n1)
  ratio=$(awk -v a="$engine" -v b="$raw" 'BEGIN {printf "%.3f", a / b}')
  echo "run $round: raw Direct3D 9 ${raw} ms, engine ${engine} ms, ratio $ratio (engine frames while inactive: ${inactive:-?})"
  raw_times+=("$raw") engine_times+=("$engine") ratios+=("$ratio")
done
raw=$(printf '%s\n' "${raw_times[@]}" | median)
engine=$(printf '%s\n' "${engine_times[@]}" | median)
echo "frame time of $sprites sprites of ${size}x${size}, median of $runs runs of $frames frames:"
echo "  raw Direct3D 9 program: $raw ms ($mode)"
echo "  engine (DrawBitmap):    $engine ms"
ratio=$(printf '%s\n' "${ratios[@]}" | median)
echo "  ratio engine / raw:     $ratio (median of the per-run ratios)"
ratio_line frame-time-wine-vs-raw-d3d9 "synthetic:${sprites}-sprites-${size}px" "$ratio" -
