#!/usr/bin/env bash
# Font generation (256 glyphs at 32 px: rendering, finishing, automatic kerning, atlas packing)
# against FreeType alone rendering the same glyphs of the same file at the same size: the median of
# per-run time ratios over interleaved runs, and the ratio of instructions counted by callgrind for
# one iteration of each side. Goal: at most 1.3 for both.
#   bench/font_generate_ratio.sh [host build dir, default build/host] [runs, default 15]
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$repo/build/host}
runs=${2:-15}
program="$build/bench/font_text_bench"
[ -x "$program" ] || { echo "missing $program: run scripts/build.sh host" >&2; exit 1; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
source "$repo/bench/bench_common.sh"

# CPU time of each side in one run; the two run back to back in the same process.
for run in $(seq "$runs"); do
  "$program" --benchmark_filter='GenerateFont256At32|FreeTypeAlone256At32' --benchmark_min_time=0.2 \
    --benchmark_format=json 2>/dev/null >"$out/run.json"
  python3 - "$out/run.json" <<'PY'
import json, sys
times = {b["name"]: b["cpu_time"] for b in json.load(open(sys.argv[1]))["benchmarks"]}
print(times["BM_GenerateFont256At32"] / times["BM_FreeTypeAlone256At32"])
PY
done >"$out/ratios"
time_ratio=$(median <"$out/ratios")

# Instructions of one iteration of each side alone (the benchmark's frame and set-up left out).
instructions() {
  valgrind --tool=callgrind --toggle-collect="*$1*" --callgrind-out-file="$out/cg.$1" "$program" \
    --benchmark_filter="$2" --benchmark_min_time=0 --benchmark_format=json >"$out/cg.$1.json" 2>/dev/null
  python3 - "$out/cg.$1" "$out/cg.$1.json" <<'PY'
import json, sys
total = next(int(line.split()[1]) for line in open(sys.argv[1]) if line.startswith("summary:"))
iterations = json.load(open(sys.argv[2]))["benchmarks"][0]["iterations"]
print(total // iterations)
PY
}
ours=$(instructions GenerateAndFreeFont256At32 'GenerateFont256At32')
peer=$(instructions RenderWithFreeTypeAlone256At32 'FreeTypeAlone256At32')
printf 'font generation vs FreeType alone, time (median of %s paired runs): %.2f  (goal 1.30; runs %s)\n' \
  "$runs" "$time_ratio" "$(sort -n "$out/ratios" | xargs printf '%.2f ' | sed 's/ $//')"
printf 'font generation vs FreeType alone, instructions: %.2f  (%s vs %s per generation; goal 1.30)\n' \
  "$(awk -v a="$ours" -v b="$peer" 'BEGIN {print a / b}')" "$ours" "$peer"
ratio_line font-generation-vs-freetype real:DejaVuSans,256-glyphs-32px "$(printf %.3f "$time_ratio")" 1.3 paired
ratio_line font-generation-instructions-vs-freetype real:DejaVuSans,256-glyphs-32px \
  "$(awk -v a="$ours" -v b="$peer" 'BEGIN {printf "%.3f", a / b}')" 1.3 instructions
