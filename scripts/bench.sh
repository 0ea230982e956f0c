#!/usr/bin/env bash
# Builds the host build with its benchmarks and runs them all (or those matching $1).
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
"$repo/scripts/build.sh" host
for bench in "$repo"/build/host/bench/*_bench; do
  [ -x "$bench" ] || continue
  case "$(basename "$bench")" in *${1:-}*) ;; *) continue ;; esac
  echo "== $(basename "$bench")"
  "$bench"
done
