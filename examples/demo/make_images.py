#!/usr/bin/env python3
"""Draws the demo's sprite images (standard library only) and packs the data-core package:

    python3 examples/demo/make_images.py [PATH/TO/orvek-pak]

res/images/ship.png stays a loose file; pak-source/data-core/images/gem.png is packed into
res/data-core.pak (with the host build's orvek-pak, build/host/tools/pak/orvek-pak by default), so
the demo shows one image from a package. A test checks that the committed package is exactly what
the tool packs from pak-source/data-core.
"""
import os
import struct
import subprocess
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def write_png(path, width, height, pixel):
    rows = b"".join(b"\0" + b"".join(bytes(pixel(x, y)) for x in range(width)) for y in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)  # 8-bit RGBA
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9))
                + chunk(b"IEND", b""))


def ship(x, y):
    """A 32x32 ship pointing up: a grey-blue hull with a dark outline, a cockpit and a flame."""
    clear = (0, 0, 0, 0)
    cx = 15.5
    half = (y - 2) * 0.45  # the hull widens from the nose (y = 2) down to y = 26
    if 2 <= y <= 26 and abs(x - cx) <= half + 0.5:
        if abs(x - cx) > half - 1.0 or y == 26:
            return (30, 40, 70, 255)
        if 9 <= y <= 14 and abs(x - cx) <= 2:
            return (120, 220, 255, 255)
        return (170, 185, 210, 255)
    if 27 <= y <= 31 and abs(x - cx) <= 4 - (y - 27):
        return (255, 150 + 20 * (31 - y), 40, 255)
    return clear


GEM_CENTRE = (40, 200, 220, 255)


def gem(x, y):
    """A 24x24 diamond: light upper facets, darker lower ones, a dark rim and a highlight."""
    d = abs(x - 12) + abs(y - 12)
    if d > 11:
        return (0, 0, 0, 0)
    if d >= 10:
        return (10, 70, 90, 255)
    if (x, y) == (12, 12):
        return GEM_CENTRE
    if (x, y) in ((9, 7), (10, 7), (9, 8)):
        return (255, 255, 255, 255)
    return (90, 230, 240, 255) if y < 12 else (20, 150, 180, 255)


def main():
    tool = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "../../build/host/tools/pak/orvek-pak")
    write_png(os.path.join(HERE, "res/images/ship.png"), 32, 32, ship)
    write_png(os.path.join(HERE, "pak-source/data-core/images/gem.png"), 24, 24, gem)
    subprocess.run([tool, "pack", os.path.join(HERE, "pak-source/data-core"),
                    os.path.join(HERE, "res/data-core.pak")], check=True)


if __name__ == "__main__":
    main()
