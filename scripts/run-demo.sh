#!/usr/bin/env bash
# Runs the demo game: sets the machine up if needed, builds the Windows build and starts orvek.exe
# under Wine in a window. The 32-bit product runs where the kernel can execute 32-bit programs, the
# 64-bit Windows build otherwise. Without a display it starts a virtual one and quits after a few
# seconds, so the command also works on a server.
#   --native runs the same demo with the native runtime (SDL window, OpenGL, sound) instead of
#   Wine; without a display it runs on a private virtual one and saves build/host/demo-screenshot.png.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
"$repo/scripts/setup.sh"
if [ "${1:-}" = --native ]; then
  shift
  "$repo/scripts/build.sh" host
  cd "$repo/build/host/game"
  if [ -z "${DISPLAY:-}" ]; then
    shot="$repo/build/host/demo-screenshot.png"
    export ORVEK_AUTOMATION=1 ORVEK_QUIT_AFTER_FRAMES=${ORVEK_QUIT_AFTER_FRAMES:-300}
    export ORVEK_SCREENSHOT=${ORVEK_SCREENSHOT:-$shot}
    echo "No display: running the demo on a virtual display for $ORVEK_QUIT_AFTER_FRAMES frames; its last frame goes to $ORVEK_SCREENSHOT."
    exec "$repo/tests/e2e/with_xvfb.sh" ./orvek "$@"
  fi
  exec ./orvek "$@"
fi
if /usr/lib/wine/wine --version >/dev/null 2>&1; then build=win32; else build=win64; fi
"$repo/scripts/build.sh" "$build"
game="$repo/build/$build/game"
export ORVEK_WINEPREFIX="$repo/build/$build/wineprefix"
cd "$game"
if [ -z "${DISPLAY:-}" ]; then
  shot="$repo/build/$build/demo-screenshot.png"
  echo "No display: running the demo on a virtual display for 300 frames; its last frame goes to $shot."
  export ORVEK_AUTOMATION=1 ORVEK_QUIT_AFTER_FRAMES=${ORVEK_QUIT_AFTER_FRAMES:-300}
  export ORVEK_SCREENSHOT=${ORVEK_SCREENSHOT:-$shot}
fi
exec "$repo/tests/wine/wine-run.sh" ./orvek.exe "$@"
