#!/usr/bin/env bash
# Runs a command on a private virtual X display (Mesa's software GL): with_xvfb.sh COMMAND [ARG]...
# The command's exit code is the script's.
set -u
read_end=$(mktemp -u)
mkfifo "$read_end"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$read_end" 2>/dev/null &
xvfb=$!
read -r number <"$read_end"
rm -f "$read_end"
DISPLAY=":$number" "$@"
code=$?
kill "$xvfb" 2>/dev/null
wait "$xvfb" 2>/dev/null
exit $code
