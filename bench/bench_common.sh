# Shared by the shell benchmarks (sourced, not run).

# One virtual display for every run of a benchmark, so that no side pays for starting an X server;
# a display already set is used as it is. Removes FOLDER (the benchmark's game folder) at exit.
bench_display() {
  local folder=$1
  bench_cleanup=(rm -rf "$folder")
  if [ -z "${DISPLAY:-}" ]; then
    bench_display_file=$(mktemp)
    Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp >"$bench_display_file" 2>/dev/null &
    bench_xvfb=$!
    for _ in $(seq 100); do [ -s "$bench_display_file" ] && break; sleep 0.05; done
    export DISPLAY=":$(head -n1 "$bench_display_file")"
    trap 'kill $bench_xvfb 2>/dev/null; rm -f "$bench_display_file"; "${bench_cleanup[@]}"' EXIT
  else
    trap '"${bench_cleanup[@]}"' EXIT
  fi
}

# The median of the numbers on standard input, one a line.
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

# The last "mean frame time N ms" figure of a program's output.
mean_of() { sed -n 's/.*mean frame time \([0-9.]*\) ms.*/\1/p' | tail -n1; }

# The machine-readable summary every benchmark ends with, one line per figure, which scripts/bench.sh
# gathers into its table:
#   RATIO <measure> <input> <ratio> <goal> [how]
# measure: a name without spaces (startup-wine, xml-read, ...); input: "real:<name>" for real-world
# input or "synthetic:<name>" for generated input; ratio: ours / peer (below 1 is faster than the
# peer), the median of per-run paired ratios where the runs are paired; goal: the largest ratio that
# meets the goal, or "-" when there is none; how: "paired" (the default), "instructions", "separate".
ratio_line() { echo "RATIO $1 $2 $3 ${4:--}${5:+ $5}"; }
