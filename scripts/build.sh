#!/usr/bin/env bash
# Configures and builds: scripts/build.sh [host|win32|win64|all] (default all).
#   build/host   native build: portable core, unit tests, host engine
#   build/win32  mingw-w64 i686 build, the product: orvek.exe, test programs, demo game (game/)
#   build/win64  the same Windows code for x86-64, which the tests run under 64-bit Wine where the
#                kernel cannot execute 32-bit programs
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
which=${1:-all}
jobs=${ORVEK_JOBS:-$(nproc 2>/dev/null || echo 2)}  # ORVEK_JOBS limits parallel compiles on shared machines
cache=${ORVEK_CACHE:-$HOME/.cache/orvek}

if [ "$which" = host ] || [ "$which" = all ]; then
  cmake -S "$repo" -B "$repo/build/host" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$repo/build/host" -j "$jobs"
fi
build_windows() {
  local name=$1 toolchain=$2
  cmake -S "$repo" -B "$repo/build/$name" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/$toolchain" -DCMAKE_PREFIX_PATH="$cache/$name-deps" \
    -DORVEK_DEPS_PREFIX="$cache/$name-deps" >/dev/null
  cmake --build "$repo/build/$name" -j "$jobs"
}
if [ "$which" = win32 ] || [ "$which" = all ]; then build_windows win32 toolchain-mingw-i686.cmake; fi
if [ "$which" = win64 ] || [ "$which" = all ]; then build_windows win64 toolchain-mingw-x86_64.cmake; fi
