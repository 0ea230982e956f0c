#!/usr/bin/env bash
# Prepares a Debian 12 machine for the builds and the tests: apt packages, the i386 architecture
# with 32-bit Wine and Mesa, 64-bit Wine and Mesa (for kernels that cannot run 32-bit programs), qemu's
# user-mode emulation (which runs 32-bit Wine on such kernels), Xvfb, the mingw-w64 cross compilers,
# and the Windows third-party libraries built from Debian's own source packages into a cache outside
# the checkout.
#
# Idempotent: every step checks first, so a second run on a ready machine takes seconds.
# Needs root (or sudo) only when something is missing.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
cache=${ORVEK_CACHE:-$HOME/.cache/orvek}
stamp_version=10  # bump when the package list below changes

as_root() { if [ "$(id -u)" = 0 ]; then "$@"; else sudo "$@"; fi; }

apt_packages=(
  # host build, tests, sanitizers, fuzzers, benchmarks
  build-essential cmake ninja-build pkg-config git python3
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  zlib1g-dev libdeflate-dev libpng-dev libjpeg62-turbo-dev libfreetype-dev libogg-dev libvorbis-dev
  # peers of the benchmarks, checkers of generated code, fixtures for tests
  libphysfs-dev libpugixml-dev libstb-dev libspng-dev glslang-tools bison fonts-dejavu-core sox vorbis-tools imagemagick curl
  shared-mime-info iso-codes xkb-data  # real XML documents for the XML benchmark
  libegl-dev libegl-mesa0
  # the native runtime: SDL2 window, input and sound, OpenGL
  libsdl2-dev libgl-dev
  # Windows cross builds: i686 (the product) and x86_64 (run by the tests under 64-bit Wine)
  g++-mingw-w64-i686 g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix libz-mingw-w64-dev
  # fetching and building Debian source packages
  dpkg-dev
  # running orvek.exe: 32-bit Wine, Mesa for Direct3D 9 under Wine, a virtual X server
  wine wine32:i386 libgl1-mesa-dri:i386 libglx-mesa0:i386 libgl1:i386
  wine64 libgl1-mesa-dri libglx-mesa0 libgl1
  xvfb xauth x11-utils xdotool
  # user-mode emulation of 32-bit x86, for kernels that cannot execute 32-bit programs
  qemu-user
)

ready_stamp="$cache/apt-ready-$stamp_version"
if [ ! -f "$ready_stamp" ]; then
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    as_root dpkg --add-architecture i386
  fi
  # deb-src entries mirror the machine's own binary sources (same URIs and suites), so no
  # repository host is ever written into the project.
  src_list=/etc/apt/sources.list.d/orvek-deb-src.sources
  if [ ! -f "$src_list" ]; then
    tmp=$(mktemp)
    if [ -f /etc/apt/sources.list.d/debian.sources ]; then
      sed -n 's/^Types:[[:space:]]*deb[[:space:]]*$/Types: deb-src/;p' /etc/apt/sources.list.d/debian.sources >"$tmp"
    else
      grep -hE '^deb[[:space:]]' /etc/apt/sources.list 2>/dev/null \
        | sed 's/^deb[[:space:]]/deb-src /' >"$tmp.list" || true
      mv "$tmp.list" "$tmp"
      src_list=/etc/apt/sources.list.d/orvek-deb-src.list
    fi
    as_root install -m 644 "$tmp" "$src_list"
    rm -f "$tmp"
  fi
  missing=()
  for p in "${apt_packages[@]}"; do
    dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
  done
  export DEBIAN_FRONTEND=noninteractive
  as_root apt-get update -qq
  if [ ${#missing[@]} -gt 0 ]; then
    as_root apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
  mkdir -p "$cache"
  touch "$ready_stamp"
fi

# 32-bit programs: where the kernel cannot execute them, 32-bit Wine runs under qemu-i386, registered
# by scripts/i386-emulation.sh for the 32-bit test stage's programs only (never for the whole
# machine, where it would make every 64-bit Wine prefix start its 32-bit parts emulated). Checked here.
if ! "$here/i386-emulation.sh" native && ! "$here/i386-emulation.sh" run /usr/lib/wine/wine --version >/dev/null; then
  echo "setup: 32-bit programs run neither natively nor emulated; the win32 test stage will fail" >&2
fi

"$here/build-windows-deps.sh" win32
"$here/build-windows-deps.sh" win64
