#!/usr/bin/env python3
"""Builds the starter game (examples/template) the way its README tells a developer to, into a new
folder, checks the architecture of the prog.dll it made, then runs an optional command on it.

    template_build.py --source DIR --build DIR [--toolchain FILE] [--machine i386|amd64]
                      [--generator NAME] [-- COMMAND [ARGUMENT]...]

--machine checks the PE header of game/prog.dll. The command after "--" (typically run_game.py)
runs once the build passed, with "{built}" in its arguments replaced by the built game folder.
"""
import argparse
import os
import shutil
import struct
import subprocess
import sys

MACHINES = {"i386": 0x14C, "amd64": 0x8664}


def pe_machine(path):
    with open(path, "rb") as f:
        data = f.read(4096)
    if data[:2] != b"MZ":
        return None
    offset = struct.unpack_from("<I", data, 0x3C)[0]
    if data[offset:offset + 4] != b"PE\0\0":
        return None
    return struct.unpack_from("<H", data, offset + 4)[0]


def main():
    argv = sys.argv[1:]
    command = []
    if "--" in argv:
        split = argv.index("--")
        argv, command = argv[:split], argv[split + 1:]
    parser = argparse.ArgumentParser()
    parser.add_argument("--source", required=True)
    parser.add_argument("--build", required=True)
    parser.add_argument("--toolchain")
    parser.add_argument("--machine", choices=sorted(MACHINES))
    parser.add_argument("--generator", default="Ninja")
    args = parser.parse_args(argv)

    # A clean folder each time: what a developer gets from a fresh checkout.
    shutil.rmtree(args.build, ignore_errors=True)
    configure = ["cmake", "-S", args.source, "-B", args.build, "-G", args.generator]
    if args.toolchain:
        configure.append("-DCMAKE_TOOLCHAIN_FILE=" + args.toolchain)
    for step in (configure, ["cmake", "--build", args.build]):
        done = subprocess.run(step, capture_output=True, text=True)
        output = done.stdout + done.stderr
        if done.returncode != 0:
            print("failed: %s\n%s" % (" ".join(step), output), file=sys.stderr)
            return 1
        # The starter game must build without a single warning.
        if "warning" in output.lower():
            print("warnings in: %s\n%s" % (" ".join(step), output), file=sys.stderr)
            return 1

    game = os.path.join(args.build, "game")
    program = os.path.join(game, "prog.dll")
    if not os.path.isfile(program):
        print("no %s after the build" % program, file=sys.stderr)
        return 1
    if args.machine and pe_machine(program) != MACHINES[args.machine]:
        print("%s: PE machine %r, expected %s" % (program, pe_machine(program), args.machine), file=sys.stderr)
        return 1
    if not command:
        return 0
    return subprocess.run([part.replace("{built}", game) for part in command]).returncode


if __name__ == "__main__":
    sys.exit(main())
