#!/usr/bin/env bash
# Runs every test: sets the machine up if needed, builds everything, and runs the host tests, the
# Windows tests under Wine (end-to-end runs of orvek.exe included) and a ThreadSanitizer pass.
# The 64-bit Windows build runs every test. The 32-bit build (the product) runs after it: every test
# where the kernel executes 32-bit programs, otherwise its smoke set (label smoke32) under 32-bit
# Wine through user-mode emulation, for that stage's programs only (scripts/win32-stage.sh).
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc 2>/dev/null || echo 2)

"$repo/scripts/setup.sh"
"$repo/scripts/build.sh" all

status=0
echo "== host tests"
ctest --test-dir "$repo/build/host" --output-on-failure -j "$jobs" || status=1
echo "== win64 tests (under 64-bit Wine)"
ctest --test-dir "$repo/build/win64" --output-on-failure -j "$jobs" || status=1
"$repo/scripts/win32-stage.sh" || status=1

echo "== unit tests under ThreadSanitizer"
cmake -S "$repo" -B "$repo/build/tsan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DORVEK_TSAN=ON >/dev/null
cmake --build "$repo/build/tsan" -j "$jobs" --target orvek_unit_tests
TSAN_OPTIONS=halt_on_error=1 ctest --test-dir "$repo/build/tsan" --output-on-failure -R '^unit$' || status=1

echo "== unit tests under AddressSanitizer and UndefinedBehaviorSanitizer, then fuzz targets, briefly"
cmake -S "$repo" -B "$repo/build/fuzz" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang \
  -DCMAKE_CXX_COMPILER=clang++ -DORVEK_FUZZ=ON -DORVEK_SANITIZE=ON -DORVEK_BENCH=OFF >/dev/null
cmake --build "$repo/build/fuzz" -j "$jobs"
UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 ctest --test-dir "$repo/build/fuzz" --output-on-failure -R '^unit$' \
  || status=1
for fuzzer in "$repo"/build/fuzz/fuzz/*_fuzzer; do
  [ -x "$fuzzer" ] || continue
  name=$(basename "$fuzzer")
  corpus="$repo/fuzz/corpus/${name%_fuzzer}"
  mkdir -p "$repo/build/fuzz/work/$name"
  echo "-- $name"
  # The malloc limit turns an allocation a hostile input should never cause into a failure.
  # A failing input is kept as build/fuzz/work/<fuzzer>.crash-<hash> (or leak-, timeout-, oom-),
  # never in the working folder, where it would end up in the repository.
  "$fuzzer" -max_total_time="${ORVEK_FUZZ_SECONDS:-20}" -malloc_limit_mb="${ORVEK_FUZZ_MALLOC_MB:-1024}" \
    -print_final_stats=0 -artifact_prefix="$repo/build/fuzz/work/$name." "$repo/build/fuzz/work/$name" \
    $( [ -d "$corpus" ] && echo "$corpus" ) >"$repo/build/fuzz/work/$name.log" 2>&1 \
    || { tail -40 "$repo/build/fuzz/work/$name.log"; status=1; }
done

exit $status
