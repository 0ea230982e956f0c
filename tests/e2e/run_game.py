#!/usr/bin/env python3
"""Runs the engine on a prepared game folder and checks what a player or developer would see:
the exit code and the log lines (echoed to standard error under the automation switch).

    run_game.py --engine ENGINE [--wine WRAPPER] --program PROG_DLL [--res DIR] --exit CODE
                [--expect TEXT]... [--expect-count TEXT=N]... [--absent TEXT]... [--frames N]
                [--timeout SECONDS] [--env NAME=VALUE]...

--expect texts must appear in this order; each is a substring of one line.
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--engine", required=True)
    parser.add_argument("--wine")
    parser.add_argument("--program")
    parser.add_argument("--res")
    parser.add_argument("--exit", type=int, required=True)
    parser.add_argument("--expect", action="append", default=[])
    parser.add_argument("--expect-count", action="append", default=[])
    parser.add_argument("--absent", action="append", default=[])
    parser.add_argument("--frames", type=int, default=0)
    parser.add_argument("--timeout", type=float, default=120)
    parser.add_argument("--env", action="append", default=[])
    args = parser.parse_args()

    game = tempfile.mkdtemp(prefix="orvek-game-")
    try:
        engine = os.path.join(game, os.path.basename(args.engine))
        shutil.copy2(args.engine, engine)
        if args.program:
            shutil.copy2(args.program, os.path.join(game, "prog.dll"))
        if args.res:
            # res:// is the executable's folder: the game's resources sit beside orvek.exe.
            shutil.copytree(args.res, game, dirs_exist_ok=True)
        env = dict(os.environ)
        env["ORVEK_AUTOMATION"] = "1"
        env["ORVEK_RENDERER"] = "headless"
        if args.frames:
            env["ORVEK_QUIT_AFTER_FRAMES"] = str(args.frames)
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
        return 0
    finally:
        shutil.rmtree(game, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
