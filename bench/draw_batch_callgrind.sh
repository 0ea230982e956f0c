#!/usr/bin/env bash
# Instructions per sprite of DrawBitmap through the batcher against the hand-written floor, counted
# by callgrind (repeatable, unlike time), and draw calls per frame for one texture and for two
# alternating textures. Each way runs twice with a different number of frames; the difference of the
# two totals leaves out start-up, so the count is the frames' own work.
#   bench/draw_batch_callgrind.sh [host build dir, default build/host]
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$repo/build/host}
program="$build/bench/draw_batch_frames"
[ -x "$program" ] || { echo "missing $program: run scripts/build.sh host" >&2; exit 1; }
few=2 many=12
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# Total instructions of one run.
instructions() {
  valgrind --tool=callgrind --callgrind-out-file="$out/cg.$1.$2" "$program" "$1" "$2" >"$out/stdout.$1.$2" 2>/dev/null
  awk '/^summary:/ {print $2}' "$out/cg.$1.$2"
}
per_sprite() {
  local a b sprites
  a=$(instructions "$1" "$few")
  b=$(instructions "$1" "$many")
  sprites=$(awk '/^sprites_per_frame/ {print $2}' "$out/stdout.$1.$many")
  awk -v a="$a" -v b="$b" -v n=$((many - few)) -v s="$sprites" 'BEGIN {printf "%.2f", (b - a) / (n * s)}'
}
draws() { awk '/^draws_per_frame/ {print $2}' "$out/stdout.$1.$many"; }

floor=$(per_sprite floor)
engine=$(per_sprite engine)
alternating=$(per_sprite alternating)
printf 'instructions per sprite, floor (hand-written):        %s\n' "$floor"
printf 'instructions per sprite, DrawBitmap, one texture:    %s (ratio %s)\n' "$engine" \
  "$(awk -v a="$engine" -v b="$floor" 'BEGIN {printf "%.2f", a / b}')"
printf 'instructions per sprite, DrawBitmap, two textures:   %s (ratio %s)\n' "$alternating" \
  "$(awk -v a="$alternating" -v b="$floor" 'BEGIN {printf "%.2f", a / b}')"
printf 'draw calls per frame of %s sprites: floor %s, one texture %s, alternating textures %s\n' \
  "$(awk '/^sprites_per_frame/ {print $2}' "$out/stdout.engine.$many")" "$(draws floor)" "$(draws engine)" "$(draws alternating)"
# The annotated profile of the one-texture frames stays behind on request.
if [ -n "${ORVEK_CALLGRIND_KEEP:-}" ]; then
  cp "$out/cg.engine.$many" "$ORVEK_CALLGRIND_KEEP"
  echo "callgrind output of the one-texture run: $ORVEK_CALLGRIND_KEEP (callgrind_annotate it)"
fi
