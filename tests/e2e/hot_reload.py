#!/usr/bin/env python3
"""Replaces a running game's library and checks that the engine took the new one.

    hot_reload.py --engine ENGINE [--wine WRAPPER] --program PROG_A --replacement PROG_B --res DIR [--f9]

Runs the engine in developer mode (DIR holds the developer switch) on version A of the reload
program, waits for its first frame, then overwrites prog.dll in place with version B, as a build
does. The engine must shut A down once, load B, initialise it once and draw with it (B quits by
itself); the run ends with exit code 0. With --f9 (on a display) F9 is pressed in the engine's
window right after the file was written, and the reload must come from the key, before the engine
could have noticed the file.
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time

PREFIX = "reload-prog: "


def host_path(path, wine):
    """The file behind a path the engine logged: under Wine, drive C is the prefix's drive_c."""
    if not wine or not path[1:3] in (":\\", ":/"):
        return path
    prefix = os.environ.get("ORVEK_WINEPREFIX") or os.environ.get("WINEPREFIX", "")
    drive = "drive_c" if path[0].lower() == "c" else os.path.join("dosdevices", path[0].lower() + ":")
    return os.path.join(prefix, drive, *path[3:].replace("\\", "/").split("/"))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--engine", required=True)
    parser.add_argument("--wine")
    parser.add_argument("--program", required=True)
    parser.add_argument("--replacement", required=True)
    parser.add_argument("--res", required=True)
    parser.add_argument("--timeout", type=float, default=60)
    parser.add_argument("--f9", action="store_true")
    args = parser.parse_args()

    game = tempfile.mkdtemp(prefix="orvek-reload-")
    lines = []
    try:
        engine = os.path.join(game, os.path.basename(args.engine))
        shutil.copy2(args.engine, engine)
        shutil.copy2(args.program, os.path.join(game, "prog.dll"))
        shutil.copytree(args.res, game, dirs_exist_ok=True)
        env = dict(os.environ, ORVEK_AUTOMATION="1", ORVEK_RENDERER="headless")
        command = [args.wine, engine] if args.wine else [engine]
        process = subprocess.Popen(command, cwd=game, env=env, stdin=subprocess.DEVNULL,
                                   stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                                   errors="replace")
        seen = threading.Event()

        def read():
            for line in process.stdout:
                lines.append(line.rstrip("\n"))
                if PREFIX + "draw A" in line:
                    seen.set()

        reader = threading.Thread(target=read, daemon=True)
        reader.start()
        failures = []
        if not seen.wait(args.timeout):
            failures.append("version A never drew")
        else:
            # The window is found first, so that F9 follows the write at once.
            window = None
            if args.f9:
                found = subprocess.run(["xdotool", "search", "--class", os.path.basename(args.engine)],
                                       capture_output=True, text=True, timeout=30).stdout.split()
                window = found[0] if found else None
                if not window:
                    failures.append("no engine window for F9")
            # In place, as a compiler writes its output.
            with open(args.replacement, "rb") as source, open(os.path.join(game, "prog.dll"), "r+b") as target:
                target.truncate(0)
                target.write(source.read())
            if window:
                subprocess.run(["xdotool", "key", "--window", window, "F9"], timeout=30)
        try:
            code = process.wait(timeout=args.timeout)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()
            failures.append("the engine did not end: version B never took over")
            code = None
        reader.join(5)
        program = [line[line.index(PREFIX) + len(PREFIX):] for line in lines if PREFIX in line]
        expected = ["init A", "draw A", "shutdown A", "init B", "draw B", "shutdown B"]
        if program != expected:
            failures.append("program lines %r, expected %r" % (program, expected))
        if not any("Program library reloaded." in line for line in lines):
            failures.append("no reload in the log")
        reasons = [line for line in lines if "Reloading program library" in line]
        wanted = "(F9)" if args.f9 else "(library file changed)"
        if len(reasons) != 1 or wanted not in reasons[0]:
            failures.append("reloads %r, expected one %s" % (reasons, wanted))
        if code is not None and code != 0:
            failures.append("exit code %d, expected 0" % code)
        # The copies the libraries were loaded from are in the temporary folder every game shares:
        # none may be left behind once the engine has ended.
        copies = [line.split("loaded from the copy '", 1)[1].rsplit("'", 1)[0]
                  for line in lines if "Program library loaded from the copy '" in line]
        if len(copies) != 2:
            failures.append("copies loaded %r, expected two (A, then B)" % copies)
        left = [copy for copy in copies if os.path.exists(host_path(copy, args.wine))]
        if left:
            failures.append("copies left behind: %r" % left)
        if failures:
            print("\n".join(failures), file=sys.stderr)
            print("---- engine output ----\n" + "\n".join(lines), file=sys.stderr)
            return 1
        return 0
    finally:
        shutil.rmtree(game, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
