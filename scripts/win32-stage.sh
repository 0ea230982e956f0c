#!/usr/bin/env bash
# The 32-bit product's test stage (run by scripts/test.sh after the win64 stage; runs alone too, on a
# built build/win32). Where the kernel executes 32-bit programs every win32 test runs. Elsewhere
# 32-bit Wine runs under user-mode emulation: the emulator is registered for this stage only (while it
# is registered, every 32-bit program on the machine runs emulated, the 32-bit parts of a new 64-bit
# Wine prefix among them) and the smoke set (label smoke32) runs with time limits fit for emulation.
#   ORVEK_I386_EMULATION=1  emulate even where the kernel runs 32-bit programs (to measure the stage)
set -uo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
tree=$repo/build/win32
emulation=$repo/scripts/i386-emulation.sh
# Emulated Wine is CPU-bound: a few cases at a time (the audio and input cases run alone).
jobs=${ORVEK_WIN32_JOBS:-3}
start=$(date +%s)

registered=
cleanup() { [ "$registered" = registered ] && "$emulation" unregister; registered=; }
trap cleanup EXIT
trap 'exit 130' INT TERM

selection=()
if [ "${ORVEK_I386_EMULATION:-0}" != 1 ] && "$emulation" native; then
  echo "== win32 tests (under 32-bit Wine)"
else
  echo "== win32 smoke tests (under 32-bit Wine, emulated)"
  if ! registered=$(ORVEK_I386_EMULATION=${ORVEK_I386_EMULATION:-0} "$emulation" register); then
    echo "== win32 tests FAILED: 32-bit programs cannot run here (scripts/setup.sh installs qemu-user)"
    exit 1
  fi
  selection=(-L smoke32)
fi

# A new prefix takes minutes under emulation: create it before the cases and their time limits.
prefix_start=$(date +%s)
ORVEK_WINEPREFIX=$tree/wineprefix "$repo/tests/wine/wine-run.sh" "$tree/tests/programs/empty/idle.exe"
echo "-- Wine prefix ready after $(( $(date +%s) - prefix_start )) s"

status=0
ctest --test-dir "$tree" --output-on-failure -j "$jobs" "${selection[@]}" || status=1
cleanup
echo "-- win32 stage took $(( $(date +%s) - start )) s"
exit $status
