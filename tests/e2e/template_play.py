#!/usr/bin/env python3
"""Plays the starter game with real X input: holds the right arrow key, then the up arrow key, and
presses Space after each; the game logs where its sprite is when it beeps, so the sprite must have
moved right and then up. Escape must end the game with exit code 0.

    template_play.py --engine ORVEK_EXE --wine WRAPPER --game GAME_FOLDER [--timeout SECONDS]
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import input_xdotool  # noqa: E402
from input_xdotool import Engine, find_window, start_xvfb, xdotool  # noqa: E402

input_xdotool.PREFIX = "Game: "  # the template's log lines


def beep_position(engine, start, timeout):
    if engine.wait_for([r"beep at \d+, \d+\."], start, timeout):
        return None
    for line in engine.program_lines(start):
        match = re.fullmatch(r"beep at (\d+), (\d+)\.", line)
        if match:
            return int(match.group(1)), int(match.group(2))
    return None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--engine", required=True)
    parser.add_argument("--wine", required=True)
    parser.add_argument("--game", required=True)
    parser.add_argument("--timeout", type=float, default=30)
    args = parser.parse_args()

    game = tempfile.mkdtemp(prefix="orvek-template-")
    xvfb, display = start_xvfb()
    env = dict(os.environ)
    env.update(DISPLAY=display, ORVEK_AUTOMATION="1", ORVEK_RENDERER="headless")
    engine = None
    failures = []
    try:
        shutil.copytree(args.game, game, dirs_exist_ok=True)
        shutil.copy2(args.engine, os.path.join(game, os.path.basename(args.engine)))
        engine = Engine([args.wine, os.path.join(game, os.path.basename(args.engine))], game, env)
        window = None
        if engine.wait_for([r"started\."], 0, 120):
            failures.append("the game never started")
        else:
            window = find_window(env, args.timeout)
            if not window:
                failures.append("no game window found")
        if window:
            positions = []
            for key in ("Right", "Up"):
                xdotool("keydown", "--window", window, key, env=env)
                time.sleep(0.6)
                xdotool("keyup", "--window", window, key, env=env)
                start = engine.mark()
                xdotool("key", "--window", window, "space", env=env)
                positions.append(beep_position(engine, start, args.timeout))
            if None in positions:
                failures.append("no beep after Space: %r" % positions)
            else:
                (right_x, right_y), (up_x, up_y) = positions
                if not (right_x > 300 and right_y == 220):
                    failures.append("after the right arrow the sprite is at %d, %d" % (right_x, right_y))
                if not (up_x == right_x and up_y < right_y):
                    failures.append("after the up arrow the sprite is at %d, %d" % (up_x, up_y))
            xdotool("key", "--window", window, "Escape", env=env)
            try:
                code = engine.process.wait(timeout=60)
                if code != 0:
                    failures.append("exit code %d after Escape, expected 0" % code)
                if engine.wait_for([r"finished\."], 0, 5):
                    failures.append("no 'Game: finished.' after Escape")
            except subprocess.TimeoutExpired:
                failures.append("Escape did not end the game")
        if failures:
            print("\n".join(failures), file=sys.stderr)
            print("---- output ----\n" + "\n".join(engine.lines[-60:]), file=sys.stderr)
            return 1
        return 0
    finally:
        if engine and engine.process.poll() is None:
            engine.process.kill()
            engine.process.wait()
        xvfb.terminate()
        xvfb.wait()
        shutil.rmtree(game, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
