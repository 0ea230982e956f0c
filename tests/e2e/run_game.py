#!/usr/bin/env python3
"""Runs the engine on a prepared game folder and checks what a player or developer would see:
the exit code and the log lines (echoed to standard error under the automation switch).

    run_game.py --engine ENGINE [--wine WRAPPER] --program PROG_DLL [--res DIR]... [--program-id ID]
                --exit CODE [--expect TEXT]... [--expect-count TEXT=N]... [--absent TEXT]...
                [--frames N] [--timeout SECONDS] [--env NAME=VALUE]... [--arg WORD]...
                [-- CHECKER [ARGUMENT]...]

--expect texts must appear in this order; each is a substring of one line. Every --res folder is
copied into the game folder, in order. --program-id replaces the program id in the copied prog.xml:
the engine lets one instance per id run (under one Wine prefix), so a run that shares its game files
with a test running at the same time needs an id of its own. After a run that passed, a CHECKER
command given after "--" runs with "{game}" in its arguments replaced by the game folder (to look at
the files the run wrote, such as pictures); its exit code is the result. ORVEK_KEEP_PICTURES=DIR keeps
the PNG files of a run whose checker failed. ORVEK_TIME_SCALE=F multiplies the time limit (for
emulated runs).
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile


def set_program_id(game, program_id):
    configuration = os.path.join(game, "prog.xml")
    with open(configuration, encoding="iso-8859-1") as f:
        text = f.read()
    text, count = re.subn(r'program_id="[^"]*"', 'program_id="%s"' % program_id, text)
    if count != 1:
        return False
    with open(configuration, "w", encoding="iso-8859-1") as f:
        f.write(text)
    return True


def run_checker(checker, game, output):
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


def main():
    argv = sys.argv[1:]
    checker = []
    if "--" in argv:
        split = argv.index("--")
        argv, checker = argv[:split], argv[split + 1:]
    parser = argparse.ArgumentParser()
    parser.add_argument("--engine", required=True)
    parser.add_argument("--wine")
    parser.add_argument("--program")
    parser.add_argument("--res", action="append", default=[])
    # A file of the copied resource folders to leave out of the game folder (relative to it).
    parser.add_argument("--omit", action="append", default=[])
    parser.add_argument("--program-id")
    parser.add_argument("--exit", type=int, required=True)
    parser.add_argument("--expect", action="append", default=[])
    parser.add_argument("--expect-count", action="append", default=[])
    parser.add_argument("--absent", action="append", default=[])
    parser.add_argument("--frames", type=int, default=0)
    parser.add_argument("--timeout", type=float, default=120)
    parser.add_argument("--env", action="append", default=[])
    parser.add_argument("--arg", action="append", default=[])  # the engine's command line
    args = parser.parse_args(argv)
    # Slow runs (Wine under user-mode emulation) stretch the time limit.
    args.timeout *= float(os.environ.get("ORVEK_TIME_SCALE", "1"))

    game = tempfile.mkdtemp(prefix="orvek-game-")
    try:
        engine = os.path.join(game, os.path.basename(args.engine))
        shutil.copy2(args.engine, engine)
        if args.program:
            shutil.copy2(args.program, os.path.join(game, "prog.dll"))
        # res:// is the executable's folder: the game's resources sit beside orvek.exe.
        for folder in args.res:
            shutil.copytree(folder, game, dirs_exist_ok=True)
        for name in args.omit:
            path = os.path.join(game, name)
            if os.path.isfile(path):
                os.remove(path)
        if args.program_id and not set_program_id(game, args.program_id):
            print("run_game.py: no single program_id in prog.xml", file=sys.stderr)
            return 1
        env = dict(os.environ)
        env["ORVEK_AUTOMATION"] = "1"
        env["ORVEK_RENDERER"] = "headless"
        if args.frames:
            env["ORVEK_QUIT_AFTER_FRAMES"] = str(args.frames)
        for item in args.env:
            name, _, value = item.partition("=")
            env[name] = value
        command = ([args.wine, engine] if args.wine else [engine]) + args.arg
        try:
            result = subprocess.run(command, cwd=game, env=env, capture_output=True, text=True,
                                    errors="replace", timeout=args.timeout)
        except subprocess.TimeoutExpired as error:
            print("timed out after %s s; output so far:\n%s" % (args.timeout, error.stderr), file=sys.stderr)
            return 1
        output = result.stderr + result.stdout
        lines = output.splitlines()
        failures = []
        code = result.returncode
        expected_code = args.exit & 0xFF if args.wine else args.exit
        if code & 0xFF != expected_code & 0xFF:
            failures.append("exit code %d, expected %d" % (code, args.exit))
        position = 0
        for text in args.expect:
            while position < len(lines) and text not in lines[position]:
                position += 1
            if position == len(lines):
                failures.append("missing (in order): %r" % text)
                position = 0
            else:
                position += 1
        for item in args.expect_count:
            text, _, count = item.rpartition("=")
            seen = sum(1 for line in lines if text in line)
            if seen != int(count):
                failures.append("%r seen %d times, expected %s" % (text, seen, count))
        for text in args.absent:
            if any(text in line for line in lines):
                failures.append("unexpected: %r" % text)
        if failures:
            print("\n".join(failures), file=sys.stderr)
            print("---- engine output ----\n" + output, file=sys.stderr)
            return 1
        return run_checker(checker, game, output) if checker else 0
    finally:
        shutil.rmtree(game, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
