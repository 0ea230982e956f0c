#!/usr/bin/env bash
# Runs 32-bit x86 programs (32-bit Wine, and through it the 32-bit orvek.exe) on kernels that cannot
# execute them: user-mode emulation by qemu-i386 (Debian package qemu-user), handed every i386 ELF
# program through binfmt_misc.
#
#   scripts/i386-emulation.sh native       exit 0 when the kernel runs 32-bit programs itself
#   scripts/i386-emulation.sh run CMD...   run CMD with every 32-bit program it starts emulated
#
# A binfmt_misc registration made for the whole machine would send every 32-bit program on it through
# the emulator, the 32-bit parts of a 64-bit Wine prefix being created among them, which then take
# minutes instead of seconds. So "run" registers the emulator in a binfmt_misc of its own, in a new
# user and mount namespace that only CMD and its children live in (kernels from 6.7 on). Where the
# kernel cannot give one, it registers the emulator for the machine (as root) for as long as CMD runs
# and removes the entry afterwards; an entry that was there before is left alone.
#   ORVEK_I386_EMULATION=1  emulate even where the kernel runs 32-bit programs (to measure)
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
binfmt=/proc/sys/fs/binfmt_misc
entry=$binfmt/qemu-i386
emulator=/usr/bin/qemu-i386
probe=/usr/lib/wine/wine  # a 32-bit ELF program that is present wherever 32-bit Wine is
# i386 ELF executables and shared objects (e_type 2 or 3, e_machine 3).
magic='\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00'
mask='\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'
no_private_binfmt=97  # exit code of "inside" when the namespace has no binfmt_misc of its own

as_root() { if [ "$(id -u)" = 0 ]; then "$@"; else sudo "$@"; fi; }
runs_32bit() { "$probe" --version >/dev/null 2>&1; }
entry_enabled() { [ -f "$entry" ] && head -n1 "$entry" | grep -qx enabled; }
# F: the kernel opens the emulator at registration, so it serves every mount namespace.
registration() { printf ':qemu-i386:M::%s:%s:%s:F\n' "$magic" "$mask" "$emulator"; }

# With an entry active the probe runs emulated, so switch it off for the probe.
native() {
  [ -x "$probe" ] || return 1
  if entry_enabled; then
    echo 0 | as_root tee "$entry" >/dev/null || return 1
    runs_32bit; local status=$?
    echo 1 | as_root tee "$entry" >/dev/null
    return $status
  fi
  runs_32bit
}

# In the new namespace: a binfmt_misc of its own, the emulator registered there, then CMD.
inside() {
  mount -t binfmt_misc binfmt_misc "$binfmt" 2>/dev/null || exit $no_private_binfmt
  [ -f "$binfmt/register" ] || exit $no_private_binfmt
  registration >"$binfmt/register" || exit $no_private_binfmt
  runs_32bit || { echo "32-bit programs do not run under $emulator" >&2; exit 1; }
  exec "$@"
}

run_machine_wide() {
  local made=
  if ! entry_enabled; then
    if [ ! -f "$binfmt/register" ]; then as_root mount -t binfmt_misc binfmt_misc "$binfmt" || return 1; fi
    registration | as_root tee "$binfmt/register" >/dev/null || return 1
    made=1
  fi
  local status=0
  if runs_32bit; then "$@" || status=$?; else echo "32-bit programs do not run under $emulator" >&2; status=1; fi
  if [ -n "$made" ]; then echo -1 | as_root tee "$entry" >/dev/null; fi
  return $status
}

run() {
  [ -x "$probe" ] || { echo "no 32-bit Wine at $probe" >&2; return 1; }
  if [ "${ORVEK_I386_EMULATION:-0}" != 1 ] && native; then "$@"; return; fi
  [ -x "$emulator" ] || { echo "no $emulator (Debian package qemu-user)" >&2; return 1; }
  local status=$no_private_binfmt
  if unshare --user --map-root-user --mount true 2>/dev/null; then
    status=0
    unshare --user --map-root-user --mount --propagation private "$here/i386-emulation.sh" inside "$@" \
      || status=$?
  fi
  if [ $status = $no_private_binfmt ]; then
    echo "-- no private binfmt_misc on this kernel: the emulator is registered for the machine meanwhile"
    run_machine_wide "$@"; return
  fi
  return $status
}

command=${1:-}
shift || true
case "$command" in
  native) native ;;
  run) run "$@" ;;
  inside) inside "$@" ;;
  *) echo "usage: $0 native | run COMMAND [ARGUMENT]..." >&2; exit 2 ;;
esac
