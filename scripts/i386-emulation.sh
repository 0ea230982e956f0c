#!/usr/bin/env bash
# Runs 32-bit x86 programs (32-bit Wine, and through it the 32-bit orvek.exe) on kernels that cannot
# execute them: user-mode emulation by qemu-i386, handed every i386 ELF program through binfmt_misc.
#
#   scripts/i386-emulation.sh native      exit 0 when the kernel runs 32-bit programs itself
#   scripts/i386-emulation.sh register    register the emulator (needs root); exit 0 when 32-bit
#                                         programs run afterwards, by the kernel or by emulation
#   scripts/i386-emulation.sh unregister  remove a registration made by "register"
#
# The registration is machine-wide: while it is active, every 32-bit program on the machine runs
# emulated, among them the 32-bit parts of a 64-bit Wine prefix being created. So callers keep it for
# as short as they need it. "register" prints "registered" when it made the entry, so that only the
# caller that made it removes it; an entry present before (made by hand or by a distribution package)
# is left alone.
set -uo pipefail

binfmt=/proc/sys/fs/binfmt_misc
entry=$binfmt/qemu-i386
emulator=/usr/bin/qemu-i386
probe=/usr/lib/wine/wine  # a 32-bit ELF program that is present wherever 32-bit Wine is
# i386 ELF executables and shared objects (e_type 2 or 3, e_machine 3).
magic='\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00'
mask='\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'

as_root() { if [ "$(id -u)" = 0 ]; then "$@"; else sudo "$@"; fi; }
runs_32bit() { "$probe" --version >/dev/null 2>&1; }
entry_enabled() { [ -f "$entry" ] && head -n1 "$entry" | grep -qx enabled; }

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

register() {
  [ -x "$probe" ] || { echo "no 32-bit Wine at $probe" >&2; return 1; }
  # ORVEK_I386_EMULATION=1 emulates even where the kernel runs 32-bit programs (to measure).
  if entry_enabled; then return 0; fi
  if [ "${ORVEK_I386_EMULATION:-0}" != 1 ] && runs_32bit; then return 0; fi
  [ -x "$emulator" ] || { echo "no $emulator (Debian package qemu-user)" >&2; return 1; }
  if [ ! -f "$binfmt/register" ]; then
    as_root mount -t binfmt_misc binfmt_misc "$binfmt" || return 1
  fi
  # F: the kernel opens the emulator now, so it also serves programs in other mount namespaces.
  printf ':qemu-i386:M::%s:%s:%s:F\n' "$magic" "$mask" "$emulator" \
    | as_root tee "$binfmt/register" >/dev/null || return 1
  echo registered
  runs_32bit || { echo "32-bit programs still do not run under $emulator" >&2; return 1; }
}

unregister() {
  [ -f "$entry" ] || return 0
  echo -1 | as_root tee "$entry" >/dev/null
}

case "${1:-}" in
  native) native ;;
  register) register ;;
  unregister) unregister ;;
  *) echo "usage: $0 native|register|unregister" >&2; exit 2 ;;
esac
