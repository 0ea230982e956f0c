#!/usr/bin/env python3
"""Runs the engine on a prepared game folder like run_game.py, then keeps the folder long enough for
a checker to look at the files the run wrote (pictures, screenshots).

    pictures_run.py --engine ENGINE [--wine WRAPPER] --program PROG_DLL [--res DIR]...
                    [--program-id ID] [--env NAME=VALUE]... [--expect TEXT]... [--absent TEXT]...
                    [--timeout SECONDS] -- CHECKER [ARGUMENT]...

Every --res folder is copied into the game folder, in order. --program-id replaces the program id
in the copied prog.xml: the engine lets one instance per id run (under one Wine prefix), so a run
that shares its game files with a test running at the same time needs an id of its own. The run must exit with code 0 and show
the --expect texts (in order) and none of the --absent texts; then the checker command runs with
"{game}" in its arguments replaced by the game folder, and its exit code is the result.
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile


def main():
    argv = sys.argv[1:]
    if "--" not in argv:
        print("pictures_run.py: no checker command after --", file=sys.stderr)
        return 2
    split = argv.index("--")
    checker = argv[split + 1:]
    parser = argparse.ArgumentParser()
    parser.add_argument("--engine", required=True)
    parser.add_argument("--wine")
    parser.add_argument("--program", required=True)
    parser.add_argument("--res", action="append", default=[])
    parser.add_argument("--program-id")
    parser.add_argument("--env", action="append", default=[])
    parser.add_argument("--expect", action="append", default=[])
    parser.add_argument("--absent", action="append", default=[])
    parser.add_argument("--timeout", type=float, default=150)
    args = parser.parse_args(argv[:split])

    game = tempfile.mkdtemp(prefix="orvek-pictures-")
    try:
        engine = os.path.join(game, os.path.basename(args.engine))
        shutil.copy2(args.engine, engine)
        shutil.copy2(args.program, os.path.join(game, "prog.dll"))
        for folder in args.res:
            shutil.copytree(folder, game, dirs_exist_ok=True)
        configuration = os.path.join(game, "prog.xml")
        if args.program_id and os.path.exists(configuration):
            with open(configuration, encoding="iso-8859-1") as f:
                text = f.read()
            text, count = re.subn(r'program_id="[^"]*"', 'program_id="%s"' % args.program_id, text)
            if count != 1:
                print("pictures_run.py: no single program_id in prog.xml", file=sys.stderr)
                return 1
            with open(configuration, "w", encoding="iso-8859-1") as f:
                f.write(text)
        env = dict(os.environ)
        env["ORVEK_AUTOMATION"] = "1"
        env["ORVEK_RENDERER"] = "headless"
        for item in args.env:
            name, _, value = item.partition("=")
            env[name] = value
        command = [args.wine, engine] if args.wine else [engine]
        try:
            result = subprocess.run(command, cwd=game, env=env, capture_output=True, text=True,
                                    errors="replace", timeout=args.timeout)
        except subprocess.TimeoutExpired as error:
            print("timed out after %s s; output so far:\n%s" % (args.timeout, error.stderr), file=sys.stderr)
            return 1
        output = result.stderr + result.stdout
        lines = output.splitlines()
        failures = []
        if result.returncode & 0xFF != 0:
            failures.append("exit code %d, expected 0" % result.returncode)
        position = 0
        for text in args.expect:
            while position < len(lines) and text not in lines[position]:
                position += 1
            if position == len(lines):
                failures.append("missing (in order): %r" % text)
                position = 0
            else:
                position += 1
        for text in args.absent:
            if any(text in line for line in lines):
                failures.append("unexpected: %r" % text)
        if failures:
            print("\n".join(failures), file=sys.stderr)
            print("---- engine output ----\n" + output, file=sys.stderr)
            return 1
        checked = subprocess.run([part.replace("{game}", game) for part in checker])
        if checked.returncode != 0:
            print("---- engine output ----\n" + output, file=sys.stderr)
            keep = os.environ.get("ORVEK_KEEP_PICTURES")
            if keep:
                # A developer can ask to keep the pictures of a failed run for a look.
                os.makedirs(keep, exist_ok=True)
                for name in os.listdir(game):
                    if name.endswith(".png"):
                        shutil.copy2(os.path.join(game, name), keep)
        return checked.returncode
    finally:
        shutil.rmtree(game, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
