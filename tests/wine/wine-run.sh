#!/usr/bin/env bash
# Runs a Windows program under Wine for the tests: one Wine prefix per build tree (created once,
# under a lock, so parallel tests can share it) and a private virtual X server when no display is set.
# 32-bit programs run under 32-bit Wine, 64-bit programs under 64-bit Wine.
#   ORVEK_WINEPREFIX  the prefix to use (the build tree's wineprefix/ by default)
set -u
prefix=${ORVEK_WINEPREFIX:-${WINEPREFIX:-$PWD/wineprefix}}
# winedbg off: a crashing program ends at once with its fault code instead of waiting in the crash
# dialog until the test's time limit, which under emulation is long. No menu entries either.
export WINEPREFIX=$prefix WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=;winedbg.exe,winemenubuilder.exe=d}

# The machine field of the PE header: 0x8664 is x86-64, anything else runs as 32-bit.
pe_machine() {
  local offset
  offset=$(od -An -tu4 -j60 -N4 "$1" 2>/dev/null | tr -d ' ')
  [ -n "$offset" ] && od -An -tx2 -j$((offset + 4)) -N2 "$1" 2>/dev/null | tr -d ' '
}
if [ "$(pe_machine "$1")" = 8664 ]; then
  loader=/usr/lib/wine/wine64
  export WINEARCH=win64
else
  loader=/usr/lib/wine/wine
  export WINEARCH=win32
fi
[ -x "$loader" ] || loader=wine

if [ ! -f "$prefix/system.reg" ]; then
  mkdir -p "$(dirname "$prefix")"
  (
    flock 9
    [ -f "$prefix/system.reg" ] || DISPLAY= "$loader" wineboot -u >/dev/null 2>&1
    wineserver -w
  ) 9>"$prefix.lock"
fi

xvfb_pid=
if [ -z "${DISPLAY:-}" ]; then
  display_file=$(mktemp)
  Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp >"$display_file" 2>/dev/null &
  xvfb_pid=$!
  for _ in $(seq 100); do [ -s "$display_file" ] && break; sleep 0.05; done
  export DISPLAY=":$(head -n1 "$display_file")"
  rm -f "$display_file"
fi

"$loader" "$@"
status=$?
[ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
exit $status
