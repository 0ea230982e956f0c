#!/usr/bin/env bash
# Builds the host build with its benchmarks and runs them all (or those matching $1).
#   scripts/bench.sh callgrind   draw batcher instructions per sprite against its hand-written floor
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
"$repo/scripts/build.sh" host
if [ "${1:-}" = callgrind ]; then exec "$repo/bench/draw_batch_callgrind.sh" "$repo/build/host"; fi
for bench in "$repo"/build/host/bench/*_bench; do
  [ -x "$bench" ] || continue
  case "$(basename "$bench")" in *${1:-}*) ;; *) continue ;; esac
  echo "== $(basename "$bench")"
  "$bench"
done
