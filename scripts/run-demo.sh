#!/usr/bin/env bash
# Runs the demo game: sets the machine up if needed, builds the win32 build and starts orvek.exe
# under Wine in a window. Without a display it starts a virtual one and runs headless for a few
# seconds, so the command also works on a server.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
"$repo/scripts/setup.sh"
"$repo/scripts/build.sh" win32
game="$repo/build/win32/game"
export ORVEK_WINEPREFIX="$repo/build/win32/wineprefix"
cd "$game"
if [ -z "${DISPLAY:-}" ]; then
  echo "No display: running the demo on a virtual display for 300 frames."
  export ORVEK_AUTOMATION=1 ORVEK_QUIT_AFTER_FRAMES=${ORVEK_QUIT_AFTER_FRAMES:-300}
fi
exec "$repo/tests/wine/wine-run.sh" ./orvek.exe "$@"
