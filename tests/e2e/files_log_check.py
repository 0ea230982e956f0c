#!/usr/bin/env python3
"""Runs the engine with its log file switched on and checks the dated log file it leaves under
logs:// (the per-user data folder: XDG_DATA_HOME on the host, AppData/Roaming inside the Wine
prefix): its name, banner, numbered line format, the program's lines and the closing summary.

    files_log_check.py --engine ENGINE [--wine WRAPPER] --program PROG_DLL [--game-files DIR]
                       [--expect TEXT]... [--count TEXT=N]...

--game-files copies the contents of DIR into the game folder beside the engine, which is what
res:// names. --expect texts must appear in the log file in this order; --count counts lines.
"""
import argparse
import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

LINE = re.compile(r"^(\d{4,}): \[(\d\d):(\d\d)\.(\d\d)\] (.*)$")
NAME = re.compile(r"^(.*)-(\d{4})-(\d\d)-(\d\d)-(\d\d)-(\d\d)(-\d+)?\.log$")
BANNER = "Vostel OV (API 1353 + core 2324)\n" + "-" * 32 + "\n"


def log_folders(wine, data_home):
    # Developer and program folder names default to Vostel/unknown until prog.xml names them.
    if wine:
        prefix = os.environ.get("ORVEK_WINEPREFIX") or os.environ.get("WINEPREFIX")
        return glob.glob(os.path.join(prefix, "drive_c", "users", "*", "AppData", "Roaming", "Vostel", "unknown", "logs"))
    return [os.path.join(data_home, "Vostel", "unknown", "logs")]


def log_files(folders):
    files = set()
    for folder in folders:
        files.update(glob.glob(os.path.join(folder, "*.log")))
    return files


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--engine", required=True)
    parser.add_argument("--wine")
    parser.add_argument("--program", required=True)
    parser.add_argument("--game-files")
    parser.add_argument("--expect", action="append", default=[])
    parser.add_argument("--count", action="append", default=[])
    args = parser.parse_args()

    game = tempfile.mkdtemp(prefix="orvek-game-")
    data_home = os.path.join(game, "user-data")
    failures = []
    try:
        engine = os.path.join(game, os.path.basename(args.engine))
        shutil.copy2(args.engine, engine)
        shutil.copy2(args.program, os.path.join(game, "prog.dll"))
        if args.game_files:
            shutil.copytree(args.game_files, game, dirs_exist_ok=True)
        env = dict(os.environ, ORVEK_AUTOMATION="1", ORVEK_RENDERER="headless", ORVEK_LOG_FILE="1",
                   XDG_DATA_HOME=data_home)
        before = log_files(log_folders(args.wine, data_home))
        started = time.localtime()
        command = [args.wine, engine] if args.wine else [engine]
        result = subprocess.run(command, cwd=game, env=env, capture_output=True, text=True, errors="replace",
                                timeout=150)
        new = sorted(log_files(log_folders(args.wine, data_home)) - before)
        if result.returncode != 0:
            failures.append("exit code %d" % result.returncode)
        if len(new) != 1:
            failures.append("expected one new log file, found %r" % new)
        else:
            path = new[0]
            name = os.path.basename(path)
            match = NAME.match(name)
            if not match:
                failures.append("log file name %r is not ID-YYYY-MM-DD-HH-MM.log" % name)
            elif (int(match.group(2)), int(match.group(3)), int(match.group(4))) != started[:3]:
                failures.append("log file %r is not dated %04d-%02d-%02d" % ((name,) + started[:3]))
            with open(path, "rb") as handle:
                text = handle.read().decode("latin-1")
            if not text.startswith(BANNER):
                failures.append("banner missing: %r" % text[:80])
            lines = text[len(BANNER):].split("\n")
            if lines[-1] != "":
                failures.append("the file does not end with a newline")
            lines = lines[:-1]
            numbers = []
            for line in lines:
                parsed = LINE.match(line)
                if not parsed:
                    failures.append("line not in the log format: %r" % line)
                else:
                    numbers.append(int(parsed.group(1)))
            if numbers != list(range(1, len(numbers) + 1)):
                failures.append("line numbers are not 1, 2, 3, ...")
            bodies = [LINE.match(line).group(5) for line in lines if LINE.match(line)]
            expected = ["Logging started on %04d-%02d-%02d." % started[:3]] + args.expect
            position = 0
            for want in expected:
                while position < len(bodies) and want not in bodies[position]:
                    position += 1
                if position == len(bodies):
                    failures.append("missing from the log file (in order): %r" % want)
                    position = 0
            for item in args.count:
                text, _, count = item.rpartition("=")
                seen = sum(1 for body in bodies if text in body)
                if seen != int(count):
                    failures.append("%r seen %d times in the log file, expected %s" % (text, seen, count))
            summary = [i for i, body in enumerate(bodies) if re.match(r"^ORVEK log: 0 errors, 0 warnings, \d+ infos\.$", body)]
            if len(summary) != 1 or summary[0] + 1 >= len(bodies) or \
                    not re.match(r"^\d+ files left open\.\.$", bodies[summary[0] + 1]):
                failures.append("closing summary missing: %r" % bodies[-4:])
            # The automation echo on standard error carries the same lines.
            for line in lines[:3]:
                if line not in result.stderr:
                    failures.append("not echoed to standard error: %r" % line)
            for path in new:
                os.remove(path)
        if failures:
            print("\n".join(failures), file=sys.stderr)
            print("---- engine output ----\n" + result.stderr + result.stdout, file=sys.stderr)
            return 1
        return 0
    finally:
        shutil.rmtree(game, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
