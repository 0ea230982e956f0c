#!/usr/bin/env python3
"""Checks the starter game's screenshot: a 640x480 frame with the background, the panel drawn by
the game's shader in its constant colour, light text ink on the panel and the orange sprite where
the game starts it.

    template_check.py SCREENSHOT_PNG
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pictures_check import read_png  # noqa: E402


def near(pixel, colour, tolerance=6):
    return all(abs(pixel[i] - colour[i]) <= tolerance for i in range(3))


def main():
    width, height, rows = read_png(sys.argv[1])
    failures = []
    if (width, height) != (640, 480):
        failures.append("size %dx%d, expected 640x480" % (width, height))
    else:
        checks = [
            ("background", (5, 470), (26, 26, 31)),
            ("shader panel", (25, 75), (38, 77, 153)),
            ("sprite centre", (332, 252), (255, 160, 40)),
            ("sprite outline", (332, 224), (90, 40, 10)),
        ]
        for name, (x, y), colour in checks:
            if not near(rows[y][x], colour):
                failures.append("%s at %d,%d is %s, expected %s" % (name, x, y, rows[y][x][:3], colour))
        # The help text is drawn in white on the panel: its ink must show there.
        ink = sum(1 for y in range(30, 70) for x in range(30, 600) if min(rows[y][x][:3]) > 200)
        if ink < 300:
            failures.append("only %d light text pixels on the panel" % ink)
    if failures:
        print("\n".join(failures), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
