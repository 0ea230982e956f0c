#!/usr/bin/env bash
# The 32-bit product's test stage (run by scripts/test.sh after the win64 stage; runs alone too, on a
# built build/win32). Where the kernel executes 32-bit programs every win32 test runs. Elsewhere
# 32-bit Wine runs under user-mode emulation (scripts/i386-emulation.sh), for this stage's programs
# only, and the smoke set (label smoke32) runs, with time limits fit for emulation.
#   ORVEK_I386_EMULATION=1  emulate even where the kernel runs 32-bit programs (to measure the stage)
#   ORVEK_WIN32_JOBS=N      cases at a time (default: 1 emulated, as many as processors otherwise)
set -uo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
tree=$repo/build/win32
emulation=$repo/scripts/i386-emulation.sh

# A new prefix takes minutes under emulation: it is made before the cases and their time limits.
# Emulated, a program also holds the Wine session open meanwhile, so that its service processes
# start once rather than for every case (about a minute of processor time each).
run_cases() {
  local prefix_start=$(date +%s) status=0 hold_pid= session= said=
  export ORVEK_WINEPREFIX=$tree/wineprefix
  if [ "${ORVEK_HOLD_SESSION:-0}" = 1 ]; then
    session=$(mktemp -u) && mkfifo "$session" && said=$(mktemp)
    "$repo/tests/wine/wine-run.sh" "$tree/tests/programs/empty/hold.exe" <"$session" >"$said" &
    hold_pid=$!
    exec 9>"$session"
    rm -f "$session"
    while ! grep -q ready "$said" && kill -0 "$hold_pid" 2>/dev/null; do sleep 2; done
    rm -f "$said"
  else
    "$repo/tests/wine/wine-run.sh" "$tree/tests/programs/empty/idle.exe"
  fi
  echo "-- Wine prefix and session ready after $(( $(date +%s) - prefix_start )) s"
  local cases_start=$(date +%s)
  ctest --test-dir "$tree" --output-on-failure -j "$ORVEK_WIN32_JOBS" "$@" || status=1
  echo "-- cases took $(( $(date +%s) - cases_start )) s"
  if [ -n "$hold_pid" ]; then exec 9>&-; wait "$hold_pid"; fi
  return $status
}

if [ "${1:-}" = --cases ]; then shift; run_cases "$@"; exit; fi

start=$(date +%s)
status=0
if [ "${ORVEK_I386_EMULATION:-0}" != 1 ] && "$emulation" native; then
  echo "== win32 tests (under 32-bit Wine)"
  ORVEK_WIN32_JOBS=${ORVEK_WIN32_JOBS:-$(nproc 2>/dev/null || echo 2)} run_cases || status=1
else
  echo "== win32 smoke tests (under 32-bit Wine, emulated)"
  # One case at a time: with several, the emulated Wine desktop answers too late and window
  # creation fails now and then.
  # ORVEK_TIME_SCALE stretches the runners' waits and tells the sound check that the real-time
  # mixing runs slow.
  ORVEK_WIN32_JOBS=${ORVEK_WIN32_JOBS:-1} ORVEK_HOLD_SESSION=1 ORVEK_TIME_SCALE=6 \
    "$emulation" run "$0" --cases -L smoke32 || status=1
fi
echo "-- win32 stage took $(( $(date +%s) - start )) s"
exit $status
