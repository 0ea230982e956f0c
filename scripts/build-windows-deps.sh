#!/usr/bin/env bash
# Builds the third-party libraries of the Windows builds from Debian's source packages with a
# mingw-w64 cross compiler, as static libraries, into $ORVEK_CACHE/<build>-deps (outside the checkout).
#   scripts/build-windows-deps.sh win32|win64
# Each library is built once; its stamp file makes later runs skip it.
#
# zlib comes from Debian's libz-mingw-w64-dev package (the one library Debian already packages for
# mingw); everything else is listed below and grows as subsystems need it.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
repo=$(dirname "$here")
cache=${ORVEK_CACHE:-$HOME/.cache/orvek}
build=${1:-win32}
case "$build" in
  win32) toolchain="$repo/cmake/toolchain-mingw-i686.cmake" ;;
  win64) toolchain="$repo/cmake/toolchain-mingw-x86_64.cmake" ;;
  *) echo "usage: $0 win32|win64" >&2; exit 2 ;;
esac
prefix="$cache/$build-deps"
src="$cache/src/$build"
codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
mkdir -p "$prefix" "$src"

# source package | cmake options
libraries=(
  "libpng1.6|-DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DPNG_BUILD_ZLIB=OFF"
  "libjpeg-turbo|-DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=0 -DWITH_TURBOJPEG=OFF"
  "freetype|-DBUILD_SHARED_LIBS=OFF -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_BROTLI=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_ZLIB=OFF"
  "libogg|-DBUILD_SHARED_LIBS=OFF -DINSTALL_DOCS=OFF"
  "libvorbis|-DBUILD_SHARED_LIBS=OFF"
)

# Unpacks PACKAGE's Debian source package into WORK/tree. The newest version may live in a suite
# whose sources the mirror lacks (security updates): fall back to the release's own suite.
fetch_source() {
  local package=$1 work=$2
  (cd "$work" && { apt-get source -qq --download-only "$package" >/dev/null 2>&1 \
       || { rm -f ./*; apt-get source -qq --download-only "$package/$codename" >/dev/null 2>&1; }; } \
     && dpkg-source -x --no-check ./*.dsc tree >/dev/null) \
    || { echo "$build deps: could not fetch the source package $package" >&2; return 1; }
}

# Unpacks PACKAGE's source afresh into $src/PACKAGE/tree for a build.
unpack_fresh() {
  local package=$1 work="$src/$1"
  echo "$build deps: building $package from its Debian source package"
  rm -rf "$work" && mkdir -p "$work"
  fetch_source "$package" "$work"
}

build_one() {
  local package=$1 options=$2
  local stamp="$prefix/.built-$package" work="$src/$package"
  [ -f "$stamp" ] && return 0
  unpack_fresh "$package" || return 1
  local tree="$work/tree"
  # shellcheck disable=SC2086
  cmake -S "$tree" -B "$work/build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DORVEK_DEPS_PREFIX="$prefix" \
    $options >"$work/configure.log" 2>&1 || { cat "$work/configure.log"; return 1; }
  cmake --build "$work/build" >"$work/build.log" 2>&1 || { tail -50 "$work/build.log"; return 1; }
  cmake --install "$work/build" >/dev/null
  touch "$stamp"
}

# libdeflate (the whole-buffer inflate of the PNG decoder) builds with its own Makefile, which names
# the static library of a mingw build libdeflatestatic.lib; it is installed as libdeflate.a.
build_libdeflate() {
  local package=libdeflate
  local stamp="$prefix/.built-$package" work="$src/$package"
  [ -f "$stamp" ] && return 0
  unpack_fresh "$package" || return 1
  local triple
  case "$build" in win32) triple=i686-w64-mingw32 ;; win64) triple=x86_64-w64-mingw32 ;; esac
  make -C "$work/tree" CC="$triple-gcc" AR="$triple-ar" CFLAGS="-O2" libdeflatestatic.lib \
    >"$work/build.log" 2>&1 || { tail -50 "$work/build.log"; return 1; }
  install -D -m 644 "$work/tree/libdeflatestatic.lib" "$prefix/lib/libdeflate.a"
  install -D -m 644 "$work/tree/libdeflate.h" "$prefix/include/libdeflate.h"
  touch "$stamp"
}

for entry in "${libraries[@]}"; do
  build_one "${entry%%|*}" "${entry#*|}"
done
build_libdeflate
