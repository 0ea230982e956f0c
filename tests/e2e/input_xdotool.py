#!/usr/bin/env python3
"""Drives the real engine window with real X input and checks what the program received.

    input_xdotool.py --engine ORVEK_EXE [--wine WRAPPER] --program PROG_DLL [--timeout SECONDS]

Without --wine the engine is the native runtime and the window is its SDL window: the same table of
cases must hold for both. Starts a private Xvfb, runs the engine on a game folder holding the recording test program
(tests/programs/input_record) with the automation switch, finds the engine's window with xdotool
(by its X class, the executable's name) and sends key presses, typed characters, mouse moves,
clicks, the wheel and two close requests. After each action it waits for the program's log lines
that this input must produce: virtual-key codes, characters, program coordinates, button codes,
wheel deltas and the control states read inside the event callback. The first close request is
refused by the program (the window must stay), the second ends the run with exit code 0.
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time

# Slow runs (Wine under user-mode emulation) stretch every wait.
TIME_SCALE = float(os.environ.get("ORVEK_TIME_SCALE", "1"))

PREFIX = "input-prog: "


class Engine:
    def __init__(self, command, cwd, env):
        self.process = subprocess.Popen(command, cwd=cwd, env=env, stdin=subprocess.DEVNULL,
                                        stdout=subprocess.PIPE,
                                        stderr=subprocess.STDOUT, text=True, errors="replace")
        self.lines = []
        self.condition = threading.Condition()
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for line in self.process.stdout:
            with self.condition:
                self.lines.append(line.rstrip("\n"))
                self.condition.notify_all()
        with self.condition:
            self.condition.notify_all()

    def program_lines(self, start=0):
        with self.condition:
            found = []
            for line in self.lines[start:]:
                index = line.find(PREFIX)
                if index >= 0:
                    found.append(line[index + len(PREFIX):])
            return found

    def mark(self):
        with self.condition:
            return len(self.lines)

    def wait_for(self, patterns, start, timeout):
        """Waits until every pattern (a regular expression for a whole program line) matched a
        program line logged after `start`; returns the patterns still missing."""
        deadline = time.time() + timeout * TIME_SCALE
        missing = list(patterns)
        while True:
            lines = self.program_lines(start)
            missing = [p for p in patterns if not any(re.fullmatch(p, line) for line in lines)]
            if not missing or time.time() > deadline or self.process.poll() is not None:
                return missing
            with self.condition:
                self.condition.wait(0.1)


def start_xvfb():
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24",
                             "-nolisten", "tcp"], pass_fds=(write_end,), stderr=subprocess.DEVNULL)
    os.close(write_end)
    with os.fdopen(read_end) as pipe:
        number = pipe.readline().strip()
    return xvfb, ":" + number


def xdotool(*arguments, env):
    return subprocess.run(["xdotool"] + [str(a) for a in arguments], env=env, capture_output=True,
                          text=True, timeout=30)


def find_window(env, timeout, window_class="orvek.exe"):
    deadline = time.time() + timeout * TIME_SCALE
    while time.time() < deadline:
        result = xdotool("search", "--onlyvisible", "--class", window_class, env=env)
        windows = result.stdout.split()
        if windows:
            return windows[0]
        time.sleep(0.2)
    return None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--engine", required=True)
    parser.add_argument("--wine")
    parser.add_argument("--program", required=True)
    parser.add_argument("--timeout", type=float, default=30)
    args = parser.parse_args()

    game = tempfile.mkdtemp(prefix="orvek-input-")
    xvfb, display = start_xvfb()
    env = dict(os.environ)
    env.update(DISPLAY=display, ORVEK_AUTOMATION="1", ORVEK_RENDERER="headless")
    engine = None
    failures = []
    try:
        shutil.copy2(args.engine, os.path.join(game, os.path.basename(args.engine)))
        shutil.copy2(args.program, os.path.join(game, "prog.dll"))
        executable = os.path.join(game, os.path.basename(args.engine))
        engine = Engine([args.wine, executable] if args.wine else [executable], game, env)
        if engine.wait_for([r"ready"], 0, 120):
            failures.append("the program never started")
            return report(engine, failures)
        window_class = os.path.basename(args.engine)
        window = find_window(env, args.timeout, window_class)
        if not window:
            failures.append("no engine window found")
            return report(engine, failures)

        def step(name, action, expected):
            start = engine.mark()
            action()
            missing = engine.wait_for(expected, start, args.timeout)
            for pattern in missing:
                failures.append("%s: no program line matching %r" % (name, pattern))

        w = window
        # Keys: virtual-key codes, the character, the changed byte and the states read in the event.
        step("typed text", lambda: xdotool("type", "--window", w, "hi", env=env), [
            r"char 104", r"key down 72 changed 1 state 3 then 2", r"key up 72 changed 1 state 0 then 0",
            r"char 105", r"key down 73 changed 1 state 3 then 2", r"key up 73 changed 1 state 0 then 0"])
        step("escape", lambda: xdotool("key", "--window", w, "Escape", env=env), [
            r"char 27", r"key down 27 changed 1 state 3 then 2", r"key up 27 changed 1 state 0 then 0"])
        def hold_key():
            if args.wine:
                xdotool("keydown", "--window", w, "F2", env=env)
                time.sleep(0.3)
                xdotool("keydown", "--window", w, "F2", env=env)
                time.sleep(0.3)
                xdotool("keyup", "--window", w, "F2", env=env)
            else:
                # SDL drops a second press sent to its window; the X server's own repeat of a key
                # held down on the focused window is what a player produces anyway.
                xdotool("windowfocus", "--sync", w, env=env)
                xdotool("keydown", "F2", env=env)
                time.sleep(0.9)
                xdotool("keyup", "F2", env=env)

        step("held key", hold_key, [
            r"key down 113 changed 1 state 3 then 2", r"key down 113 changed 0 state 2 then 2",
            r"key up 113 changed 1 state 0 then 0"])
        # The mouse: client coordinates are program coordinates without autoscaling.
        step("mouse move", lambda: xdotool("mousemove", "--window", w, 100, 50, env=env), [
            r"move pointer 0 to 100 50 from -?\d+ -?\d+ mouse 100 50"])
        step("second move", lambda: xdotool("mousemove", "--window", w, 321, 123, env=env), [
            r"move pointer 0 to 321 123 from 100 50 mouse 321 123"])
        step("left click", lambda: xdotool("click", "--window", w, 1, env=env), [
            r"button down 510 at 321 123 device 2 state 3", r"button up 510 at 321 123 device 2 state 0"])
        step("right click", lambda: xdotool("click", "--window", w, 3, env=env), [
            r"button down 511 at 321 123 device 2 state 3", r"button up 511 at 321 123 device 2 state 0"])
        step("middle click", lambda: xdotool("click", "--window", w, 2, env=env), [
            r"button down 512 at 321 123 device 2 state 3", r"button up 512 at 321 123 device 2 state 0"])
        step("wheel up", lambda: xdotool("click", "--window", w, 4, env=env), [
            r"wheel 120 at 321 123 device 2 total 120"])
        step("wheel down twice", lambda: xdotool("click", "--repeat", 2, "--window", w, 5, env=env), [
            r"wheel -120 at 321 123 device 2 total 0", r"wheel -120 at 321 123 device 2 total -120"])
        # Close: refused first (the window stays and input still arrives), accepted second.
        step("refused close", lambda: xdotool("key", "--window", w, "alt+F4", env=env), [r"close refused"])
        time.sleep(0.5)
        if engine.process.poll() is not None or not find_window(env, 5, window_class):
            failures.append("the window closed although the program refused")
        step("input after refusal", lambda: xdotool("key", "--window", w, "x", env=env), [
            r"key down 88 changed 1 state 3 then 2"])
        xdotool("key", "--window", w, "alt+F4", env=env)
        try:
            code = engine.process.wait(timeout=60 * TIME_SCALE)
        except subprocess.TimeoutExpired:
            failures.append("the engine did not end after the accepted close")
            return report(engine, failures)
        if engine.wait_for([r"close accepted"], 0, 5):
            failures.append("the second close request was not accepted")
        if code != 0:
            failures.append("exit code %d, expected 0" % code)
        closes = [line for line in engine.program_lines() if line.startswith("close ")]
        if closes != ["close refused", "close accepted"]:
            failures.append("close requests seen: %r" % closes)
        return report(engine, failures)
    finally:
        if engine and engine.process.poll() is None:
            engine.process.kill()
            engine.process.wait()
        xvfb.terminate()
        xvfb.wait()
        shutil.rmtree(game, ignore_errors=True)


def report(engine, failures):
    if not failures:
        return 0
    print("\n".join(failures), file=sys.stderr)
    print("---- program lines ----\n" + "\n".join(engine.program_lines()), file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main())
