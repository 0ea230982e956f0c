#!/usr/bin/env python3
"""The developer console on the real Direct3D 9 renderer, driven with real X input.

    console_xdotool.py --engine ORVEK_EXE --wine WRAPPER --program PROG_DLL --res DIR... [--timeout S]
                       [--demo]

Two runs of the console test program (tests/programs/console) in developer mode with the console
and the toggle key NUMPAD0 (the character "`" shares its code). The screenshot switch saves the last
frame of each run, which ends when F5 reaches the program (key-down events pass the open console).

Run 1: "`" opens the console; "err", Tab and Enter send the completed command to the program as a
console-command event, as do "rel", Tab, Enter (a command added through "Console_AddCommand");
then "erro" is typed. The frame shows the panel in its colour and opacity over the program's grey,
the typed text in the input strip and the suggestion on its black backdrop with the typed part in
orange.
Run 2: "marker" typed as a filter: the three marker lines are drawn in red, yellow and green with
the matches in blue, and the rest of the panel, where the plain lines were, is empty.
Run 3: "#N" with the number of the green marker line plus three scrolls the marker lines, long
gone above the top of the panel, back into view, and sends nothing to the program.
With --demo the program is the demo game, whose console commands "ships" and "sprites" are typed.
"""
import argparse
import collections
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
from pictures_check import read_png  # noqa: E402

input_xdotool.PREFIX = "console-prog: "  # the program's own log lines

PANEL_BOTTOM = 384  # 80% of 480


def near(pixel, colour, tolerance):
    return all(abs(a - b) <= tolerance for a, b in zip(pixel[:3], colour))


def panel_colour(background):
    return tuple(0.6 * 255 * c + 0.4 * background for c in (0.2, 0.3, 0.5))


def count(rows, test, x0, y0, x1, y1):
    return sum(1 for y in range(y0, y1) for x in range(x0, x1) if test(rows[y][x]))


def is_red(p):
    return p[0] > 200 and p[1] < 70 and p[2] < 70


def is_yellow(p):
    return p[0] > 200 and p[1] > 200 and p[2] < 70


def is_green(p):
    return p[0] < 70 and p[1] > 200 and p[2] < 70


def is_orange(p):
    return p[0] > 200 and 130 < p[1] < 200 and p[2] < 120


def is_blue(p):
    return p[0] < 70 and 120 < p[1] < 180 and p[2] > 220


def is_white(p):
    return p[0] > 220 and p[1] > 220 and p[2] > 220


def run(args, env, actions, failures, label):
    game = tempfile.mkdtemp(prefix="orvek-console-")
    engine = None
    try:
        for folder in args.res:
            shutil.copytree(folder, game, dirs_exist_ok=True)
        shutil.copy2(args.engine, os.path.join(game, os.path.basename(args.engine)))
        shutil.copy2(args.program, os.path.join(game, "prog.dll"))
        engine = Engine([args.wine, os.path.join(game, os.path.basename(args.engine))], game, env)
        if engine.wait_for([r"ready|started\."], 0, 120):
            failures.append("%s: the program never started" % label)
            return None
        window = find_window(env, args.timeout)
        if not window:
            failures.append("%s: no engine window found" % label)
            return None
        actions(engine, window)
        try:
            code = engine.process.wait(timeout=60)
        except subprocess.TimeoutExpired:
            failures.append("%s: the engine did not end after F5" % label)
            return None
        if code != 0:
            failures.append("%s: exit code %d" % (label, code))
        shot = os.path.join(game, "shot.png")
        if not os.path.exists(shot):
            failures.append("%s: no screenshot" % label)
            return None
        picture = read_png(shot)
        keep = os.environ.get("ORVEK_KEEP_PICTURES")
        if keep:
            os.makedirs(keep, exist_ok=True)
            shutil.copy2(shot, os.path.join(keep, "console-%s.png" % label))
        return picture
    finally:
        if engine and engine.process.poll() is None:
            engine.process.kill()
            engine.process.wait()
        if engine and failures:
            print("---- %s engine output ----\n%s" % (label, "\n".join(engine.lines)), file=sys.stderr)
        shutil.rmtree(game, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--engine", required=True)
    parser.add_argument("--wine", required=True)
    parser.add_argument("--program", required=True)
    parser.add_argument("--res", action="append", default=[])
    parser.add_argument("--timeout", type=float, default=30)
    parser.add_argument("--demo", action="store_true", help="the program is the demo: try its console commands")
    args = parser.parse_args()

    xvfb, display = start_xvfb()
    env = dict(os.environ)
    env.update(DISPLAY=display, ORVEK_AUTOMATION="1", ORVEK_RENDERER="d3d9", ORVEK_SCREENSHOT="shot.png")
    failures = []

    def expect(engine, label, action, patterns):
        start = engine.mark()
        action()
        time.sleep(0.3)
        for pattern in engine.wait_for(patterns, start, args.timeout):
            failures.append("%s: no program line matching %r" % (label, pattern))

    def first_run(engine, w):
        if not any("Console command 'fps' not added" in line for line in engine.lines):
            failures.append("run 1: adding 'fps' after 'fps_show' was not refused")
        xdotool("key", "--window", w, "grave", env=env)
        time.sleep(0.5)
        def complete(partial):
            xdotool("type", "--window", w, partial, env=env)
            time.sleep(0.2)
            xdotool("key", "--window", w, "Tab", env=env)
            time.sleep(0.2)
            xdotool("key", "--window", w, "Return", env=env)

        expect(engine, "completed command", lambda: complete("err"), [r"command 'error_test' console open 1"])
        expect(engine, "command from the string command", lambda: complete("rel"),
               [r"command 'reload_all' console open 1"])
        xdotool("type", "--window", w, "erro", env=env)
        time.sleep(1.0)
        xdotool("key", "--window", w, "F5", env=env)

    def jump_run(engine, w):
        numbers = [m.group(1) for m in (re.search(r"(\d+): \[[\d:.]+\] \[SYSTEM\] marker green", line)
                                        for line in engine.lines) if m]
        if not numbers:
            failures.append("run 3: the green marker's number is not in the log")
            return
        xdotool("key", "--window", w, "grave", env=env)
        time.sleep(0.3)
        # xdotool's typed "#" arrives without Shift under Wine: hold Shift around the 3 instead.
        xdotool("keydown", "--window", w, "Shift_L", env=env)
        xdotool("key", "--window", w, "3", env=env)
        xdotool("keyup", "--window", w, "Shift_L", env=env)
        xdotool("type", "--window", w, "%d" % (int(numbers[-1]) + 3), env=env)
        xdotool("key", "--window", w, "Return", env=env)
        time.sleep(1.0)
        xdotool("key", "--window", w, "F5", env=env)
        time.sleep(0.5)
        if any("command '#" in line for line in engine.lines):
            failures.append("run 3: the jump reached the program")

    def second_run(engine, w):
        xdotool("key", "--window", w, "grave", env=env)
        time.sleep(0.3)
        xdotool("type", "--window", w, "marker", env=env)
        time.sleep(1.0)
        xdotool("key", "--window", w, "F5", env=env)

    try:
        if args.demo:
            return demo(args, env)
        background = 127.5
        panel = panel_colour(background)
        shot = run(args, env, first_run, failures, "run1")
        if shot:
            width, height, rows = shot
            if (width, height) != (640, 480):
                failures.append("run 1: screenshot %dx%d, expected 640x480" % (width, height))
            else:
                commonest = collections.Counter(rows[y][x][:3] for y in range(0, PANEL_BOTTOM, 3)
                                                for x in range(0, 600, 3)).most_common(1)[0][0]
                if not near(commonest, panel, 3):
                    failures.append("run 1: panel colour %r, expected about %r" % (commonest, panel))
                below = rows[440][320]
                if not near(below, (128, 128, 128), 2):
                    failures.append("run 1: below the panel %r, expected the program's grey" % (below,))
                strip = (PANEL_BOTTOM - 20, PANEL_BOTTOM)
                if count(rows, is_white, 10, strip[0], 60, strip[1]) < 10:
                    failures.append("run 1: no typed text in the input strip")
                suggestion_band = (PANEL_BOTTOM - 50, PANEL_BOTTOM - 20)
                dark = count(rows, lambda p: max(p[:3]) < 40, 0, suggestion_band[0], 200, suggestion_band[1])
                if dark < 1000:
                    failures.append("run 1: no black backdrop behind the suggestion (%d dark pixels)" % dark)
                if count(rows, is_orange, 100, suggestion_band[0], 300, suggestion_band[1]) < 5:
                    failures.append("run 1: the typed part of the suggestion is not orange")
        shot = run(args, env, second_run, failures, "run2")
        if shot:
            width, height, rows = shot
            for name, test in (("red", is_red), ("yellow", is_yellow), ("green", is_green),
                               ("highlight blue", is_blue)):
                if count(rows, test, 0, PANEL_BOTTOM - 80, 630, PANEL_BOTTOM - 20) < 20:
                    failures.append("run 2: no %s ink in the filtered lines" % name)
            stray = count(rows, lambda p: not near(p, panel, 4), 0, 0, 600, PANEL_BOTTOM - 100)
            if stray:
                failures.append("run 2: %d pixels drawn above the filtered lines" % stray)
        # Without the jump the marker lines sit far above the top of the panel.
        shot = run(args, env, jump_run, failures, "run3")
        if shot:
            width, height, rows = shot
            for name, test in (("red", is_red), ("yellow", is_yellow), ("green", is_green)):
                if count(rows, test, 0, 0, 630, PANEL_BOTTOM) < 20:
                    failures.append("run 3: no %s marker line after the jump" % name)
    finally:
        xvfb.terminate()
        xvfb.wait()
    if failures:
        print("\n".join(failures), file=sys.stderr)
        return 1
    return 0


def demo(args, env):
    """The demo's console commands: "ships" and "sprites" typed into the console reach the demo,
    which reports what it did; Escape still ends it."""
    input_xdotool.PREFIX = "Demo: "
    failures = []

    def actions(engine, w):
        xdotool("key", "--window", w, "grave", env=env)
        time.sleep(0.5)
        for command, pattern in (("ships", r"12 ships\."), ("sprites", r"10000 sprites per frame\.")):
            start = engine.mark()
            xdotool("type", "--window", w, command, env=env)
            time.sleep(0.2)
            xdotool("key", "--window", w, "Return", env=env)
            for missing in engine.wait_for([pattern], start, args.timeout):
                failures.append("demo: no line matching %r after %r" % (missing, command))
        xdotool("key", "--window", w, "Escape", env=env)

    picture = run(args, env, actions, failures, "demo")
    if picture and (picture[0], picture[1]) != (1024, 640):
        failures.append("demo: screenshot %dx%d" % (picture[0], picture[1]))
    if failures:
        print("\n".join(failures), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
