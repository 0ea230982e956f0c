#!/usr/bin/env bash
# Runs a game folder: scripts/run-game.sh [--wine] DIR [ENGINE ARGUMENT]...
#   natively with the host build's runtime (an SDL window with OpenGL and sound), or with --wine
#   with orvek.exe under Wine (the 32-bit product where the kernel runs 32-bit programs, else the
#   64-bit build).
# DIR holds the game's resources (prog.xml at its top, or in a res/ folder beside the sources) and
# either a ready prog.dll or a CMakeLists.txt that builds it: the library is then built first, for
# the runtime that runs it. The game runs from build/<build>/run/<name>/, assembled from DIR, so
# the source folder stays as it is.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
wine=0
if [ "${1:-}" = --wine ]; then wine=1; shift; fi
if [ $# -lt 1 ] || [ ! -d "$1" ]; then
  echo "usage: scripts/run-game.sh [--wine] GAME_FOLDER [ENGINE ARGUMENT]..." >&2
  exit 2
fi
source_dir=$(cd "$1" && pwd)
shift
name=$(basename "$source_dir")

if [ $wine = 1 ]; then
  if /usr/lib/wine/wine --version >/dev/null 2>&1; then build=win32; toolchain=toolchain-mingw-i686.cmake
  else build=win64; toolchain=toolchain-mingw-x86_64.cmake; fi
  engine=orvek.exe
else
  build=host
  toolchain=
  engine=orvek
fi
"$repo/scripts/build.sh" "$build" >/dev/null

resources=$source_dir
if [ ! -f "$source_dir/prog.xml" ] && [ -f "$source_dir/res/prog.xml" ]; then resources=$source_dir/res; fi
run="$repo/build/$build/run/$name"
rm -rf "$run"
mkdir -p "$run"
cp -a "$resources/." "$run/"

if [ -f "$source_dir/CMakeLists.txt" ]; then
  library_build="$repo/build/$build/games/$name"
  options=(-DORVEK_INCLUDE_DIR="$repo/include" -DCMAKE_BUILD_TYPE=RelWithDebInfo)
  [ -n "$toolchain" ] && options+=(-DCMAKE_TOOLCHAIN_FILE="$repo/cmake/$toolchain")
  cmake -S "$source_dir" -B "$library_build" "${options[@]}" >/dev/null
  cmake --build "$library_build" -j "${ORVEK_JOBS:-2}" >/dev/null
  library=$(find "$library_build" -name prog.dll -type f -newer "$library_build/CMakeCache.txt" -print -quit)
  [ -n "$library" ] || library=$(find "$library_build" -name prog.dll -type f -print -quit)
  if [ -z "$library" ]; then
    echo "run-game.sh: the game's CMake build made no prog.dll" >&2
    exit 1
  fi
  cp "$library" "$run/prog.dll"
elif [ -f "$source_dir/prog.dll" ]; then
  cp "$source_dir/prog.dll" "$run/prog.dll"
else
  echo "run-game.sh: $source_dir has neither prog.dll nor a CMakeLists.txt that builds it" >&2
  exit 1
fi
cp "$repo/build/$build/$engine" "$run/"
cd "$run"
if [ $wine = 1 ]; then
  export ORVEK_WINEPREFIX=${ORVEK_WINEPREFIX:-$repo/build/$build/wineprefix}
  exec "$repo/tests/wine/wine-run.sh" "./$engine" "$@"
fi
exec "./$engine" "$@"
