#!/usr/bin/env bash
# Builds what the benchmarks need, runs them and ends with one table of ratios against the named
# peers, each with its goal, on real and synthetic inputs (bench/bench_table.py reads the results).
#   scripts/bench.sh          every benchmark (about 12 minutes on this 8-core machine shared with
#                             other work; the frame benchmarks take 3 runs of 200 frames here,
#                             ORVEK_BENCH_FRAME_RUNS and ORVEK_BENCH_FRAMES change that)
#   scripts/bench.sh NAME     one benchmark alone, and its rows of the table; NAME is one of
#       draw        DrawBitmap instructions per sprite against the hand-written floor (callgrind)
#       font xml png package audio data net ovsl config log   the host Google Benchmark programs
#       startup     start-up under Wine against a bare window program (bench/wine_startup.sh)
#       frame       frame time under Wine against a bare Direct3D 9 program (bench/wine_frame_bench.sh)
#       gl-startup gl-frame   the native OpenGL runtime against bare SDL2 + OpenGL programs
# Each benchmark's output and JSON stay in build/bench-results/.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
all=(draw font xml png package audio data net ovsl config log startup frame gl-startup gl-frame)
selected=("${all[@]}")
if [ $# -gt 0 ]; then
  name=$1
  [ "$name" = callgrind ] && name=draw
  case " ${all[*]} " in *" $name "*) selected=("$name") ;; *)
    echo "unknown benchmark '$1'; one of: ${all[*]}" >&2; exit 2 ;; esac
fi
wants() { case " ${selected[*]} " in *" $1 "*) return 0 ;; *) return 1 ;; esac; }
results="$repo/build/bench-results"
rm -rf "$results"
mkdir -p "$results"
start=$(date +%s)

"$repo/scripts/build.sh" host
if wants startup || wants frame; then "$repo/scripts/build.sh" win64; fi

host_program() {  # NAME PROGRAM: a Google Benchmark program of the host build, with JSON beside its log
  local name=$1 program="$repo/build/host/bench/$2"
  echo "== $name ($2)"
  if ! "$program" --benchmark_out="$results/$2.json" --benchmark_out_format=json 2>&1 | tee "$results/$name.log"; then
    echo "$name failed" | tee -a "$results/$name.log"
  fi
}
script() {  # NAME SCRIPT ARGS...: a shell benchmark; a failing one is reported and the rest go on
  local name=$1; shift
  echo "== $name ($(basename "$1"))"
  if ! "$@" 2>&1 | tee "$results/$name.log"; then echo "$name failed" | tee -a "$results/$name.log"; fi
}
# The two frame-time benchmarks are the long ones (two programs drawing 10 000 sprites a frame
# through a software rasteriser): fewer, shorter runs here than their own defaults.
frame_runs=${ORVEK_BENCH_FRAME_RUNS:-3} frame_count=${ORVEK_BENCH_FRAMES:-200}
gl_built() { [ -x "$repo/build/host/bench/raw_gl/raw_gl_first_frame" ] && [ -x "$repo/build/host/orvek" ]; }

for name in "${selected[@]}"; do
  case $name in
    draw) script draw "$repo/bench/draw_batch_callgrind.sh" "$repo/build/host" ;;
    font)
      host_program font font_text_bench
      script font-generation "$repo/bench/font_generate_ratio.sh" "$repo/build/host" ;;
    xml) host_program xml xml_documents_bench ;;
    png) host_program png image_decode_bench ;;
    package) host_program package fs_pak_bench ;;
    audio) host_program audio audio_tarn_bench ;;
    data) host_program data data_load_bench ;;
    net) host_program net net_http_bench ;;
    ovsl) host_program ovsl ovsl_translate_bench ;;
    config) host_program config config_bench ;;
    log) host_program log fs_log_bench ;;
    startup) script startup "$repo/bench/wine_startup.sh" "$repo/build/win64" ;;
    frame) script frame "$repo/bench/wine_frame_bench.sh" "$repo/build/win64" "$frame_runs" "$frame_count" ;;
    gl-startup | gl-frame)
      if gl_built; then
        [ "$name" = gl-startup ] && script "$name" "$repo/bench/gl_startup.sh" "$repo/build/host"
        [ "$name" = gl-frame ] && script "$name" "$repo/bench/gl_frame_bench.sh" "$repo/build/host" "$frame_runs" "$frame_count"
      else
        echo "== $name skipped: the host build has no OpenGL runtime (SDL2 not installed)"
      fi ;;
  esac
done

echo
echo "== ratios against the peers (ours / peer: below 1 is faster; median of paired runs where paired)"
python3 "$repo/bench/bench_table.py" "$results" | tee "$results/table.txt"
echo "(whole run: $(( $(date +%s) - start )) s; outputs in $results)"
