#!/usr/bin/env python3
"""Checks what the engine wiring test program left behind (standard library only).

    wiring_check.py files GAME_FOLDER
        the bitmaps saved as PNG, TGA and JPEG under out/, the sequence file data/walk.bms and the
        generated font fonts/gen.mft, each present and of its own format.
    wiring_check.py zoom SCREENSHOT_PNG
        a 640x480 frame: red exactly inside 320..399 x 240..299, no red anywhere else.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pictures_check import read_png  # noqa: E402


def check_files(game):
    starts = [
        ("out/sv.png", b"\x89PNG\r\n\x1a\n"),
        ("out/sv.jpg", b"\xff\xd8\xff"),
        ("out/sv.tga", b""),
        ("data/walk.bms", b""),
        ("fonts/gen.mft", b"ZUB_Font_v6\x00"),
    ]
    failures = []
    for name, magic in starts:
        path = os.path.join(game, name)
        if not os.path.isfile(path):
            failures.append("%s: missing" % name)
            continue
        with open(path, "rb") as f:
            data = f.read()
        if len(data) <= max(len(magic), 18) or not data.startswith(magic):
            failures.append("%s: %d bytes, starts %r" % (name, len(data), data[:12]))
    return failures


def check_zoom(path):
    width, height, rows = read_png(path)
    if (width, height) != (640, 480):
        return ["%s: %dx%d instead of 640x480" % (path, width, height)]
    failures = []
    for y in range(height):
        for x in range(width):
            r, g, b = rows[y][x][:3]
            red = r > 200 and g < 50 and b < 50
            inside = 320 <= x <= 399 and 240 <= y <= 299
            if red != inside:
                failures.append("(%d, %d) is (%d, %d, %d)" % (x, y, r, g, b))
    return failures[:10]


def main():
    mode, target = sys.argv[1], sys.argv[2]
    failures = check_files(target) if mode == "files" else check_zoom(target)
    for failure in failures:
        print(failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
