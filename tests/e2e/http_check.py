#!/usr/bin/env python3
"""Checks what the HTTP test program left behind (standard library only).

    http_check.py REQUEST_LOG [SCREENSHOT_PNG]
        the test server's request log: each file the program opened twice was asked for once, the
        refused opens sent nothing; the screenshot: the downloaded square's colour in the middle of
        the frame, the cleared black outside it.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pictures_check import read_png  # noqa: E402


def main():
    failures = []
    with open(sys.argv[1]) as f:
        requests = f.read().splitlines()
    once = ["GET /http/hello.txt HTTP/1.0", "GET /http/again.txt HTTP/1.0", "GET /http/missing.txt HTTP/1.0",
            "GET /http/square.png HTTP/1.0"]
    for line in once:
        if requests.count(line) != 1:
            failures.append("%r requested %d times" % (line, requests.count(line)))
    for part in ("00000000", "/x?echo=1 ", "X: 1", "99999"):
        if any(part in line for line in requests):
            failures.append("a refused request reached the server: %r" % part)
    if len(sys.argv) > 2:
        if requests.count("GET /http/tone.ogg HTTP/1.0") != 1:
            failures.append("the sound was requested %d times" % requests.count("GET /http/tone.ogg HTTP/1.0"))
        width, height, rows = read_png(sys.argv[2])
        middle = rows[height // 2][width // 2][:3]
        corner = rows[5][5][:3]
        if middle != (200, 40, 90):
            failures.append("middle pixel %r, expected the square's (200, 40, 90)" % (middle,))
        if corner != (0, 0, 0):
            failures.append("corner pixel %r, expected black" % (corner,))
    if failures:
        print("\n".join(failures), file=sys.stderr)
        print("requests:\n" + "\n".join(requests), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
