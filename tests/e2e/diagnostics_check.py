#!/usr/bin/env python3
"""Measures the screenshots of the diagnostics overlays (standard library only). The program clears
its 1024x600 frame to (0, 0, 128); every overlay darkens its own area with black and draws in known
colours at known places.

    diagnostics_check.py info SHOT        the information panel: five columns over a dark band; the
                                          program draws its Program and Resources columns as it knows
                                          they must read 300 rows lower, and both must match
    diagnostics_check.py memory SHOT      the memory graph with GPU and system bars of a 4 MiB bitmap
    diagnostics_check.py frame-time SHOT  the frame-time graph: box, 30 fps line, frame-time trace
    diagnostics_check.py fps SHOT         the frame-rate box in the top left corner
    diagnostics_check.py channels SHOT    the sound-channel list, against the program's rendering of
                                          it 300 rows lower
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pictures_check import read_png  # noqa: E402

BACKGROUND = (0, 0, 128)


def near(colour, expected, tolerance=12):
    return all(abs(c - e) <= tolerance for c, e in zip(colour[:3], expected))


def count(rows, x0, y0, x1, y1, test):
    return sum(1 for y in range(y0, y1) for x in range(x0, x1) if test(rows[y][x]))


def bright(pixel):
    return min(pixel[:3]) > 140


def check_info(rows, failures):
    # Black at 0.8 over the background, the full width, 210 rows high.
    for x, y in ((3, 208), (1020, 208), (600, 3)):
        if not near(rows[y][x], (0, 0, 26)):
            failures.append("panel background at %d,%d is %s" % (x, y, rows[y][x][:3]))
    if not near(rows[215][500], BACKGROUND):
        failures.append("below the panel at 500,215 is %s" % (rows[215][500][:3],))
    for separator in (190, 390, 590, 790):
        if not near(rows[100][separator], (179, 179, 179), 20):
            failures.append("no separator at x=%d: %s" % (separator, rows[100][separator][:3]))
    # A white heading and grey lines of text in every column.
    for column, lines in enumerate((4, 2, 5, 2, 4)):
        x0 = 5 + column * 200
        heading = count(rows, x0, 5, x0 + 150, 25, lambda p: min(p[:3]) > 230)
        text = count(rows, x0, 25, x0 + 180, 205, lambda p: near(p, (179, 179, 179), 40) and min(p[:3]) > 140)
        if heading < 30:
            failures.append("column %d: no white heading (%d pixels)" % (column + 1, heading))
        if text < 40 * lines:
            failures.append("column %d: too little text (%d pixels for %d lines)" % (column + 1, text, lines))
    # The values: the panel's columns 3 and 5 against the program's own rendering of them.
    for x0, x1 in ((400, 585), (800, 1020)):
        differing = sum(1 for y in range(2, 200) for x in range(x0, x1)
                        if not near(rows[y][x], rows[y + 300][x][:3], 24))
        ink = count(rows, x0, 2, x1, 200, lambda p: max(p[:3]) > 100)
        if differing > 20 or ink < 200:
            failures.append("columns at x=%d differ from the expected text in %d pixels (%d ink)"
                            % (x0, differing, ink))


def check_memory(rows, failures):
    # Black at 0.6 over the background from (50, 50) over 924x500; a 0.9 grey bar below it.
    if not near(rows[300][400], (0, 0, 51)):
        failures.append("graph background at 400,300 is %s" % (rows[300][400][:3],))
    if not near(rows[552][500], (230, 230, 230), 15):
        failures.append("no bottom bar at 500,552: %s" % (rows[552][500][:3],))
    if not near(rows[40][500], BACKGROUND):
        failures.append("above the graph at 500,40 is %s" % (rows[40][500][:3],))
    # 4 MiB at 166 pixels per 10 MiB: GPU (red) stacked under system (blue), from x = 100.
    red = count(rows, 100, 490, 106, 545, lambda p: near(p, (204, 76, 76), 25))
    blue = count(rows, 100, 425, 106, 480, lambda p: near(p, (76, 76, 204), 25))
    if red < 100:
        failures.append("no GPU bars (%d red pixels)" % red)
    if blue < 100:
        failures.append("no system bars (%d blue pixels)" % blue)
    # The legend's box and its lines of text.
    legend = count(rows, 600, 246, 900, 360, bright)
    if legend < 200:
        failures.append("no legend text (%d bright pixels)" % legend)


def check_frame_time(rows, failures):
    # Black at 0.8 over (10, 10) to (1014, 110); the red 30 fps line at alpha 0.5 near y = 76.7.
    if not near(rows[40][700], (0, 0, 26)):
        failures.append("graph background at 700,40 is %s" % (rows[40][700][:3],))
    if not near(rows[120][700], BACKGROUND):
        failures.append("below the graph at 700,120 is %s" % (rows[120][700][:3],))
    red = sum(1 for y in (76, 77) for x in range(200, 1000) if rows[y][x][0] > 100 and rows[y][x][1] < 60)
    if red < 700:
        failures.append("no 30 fps line (%d red pixels)" % red)
    green = count(rows, 20, 11, 1010, 111, lambda p: p[1] > 200 and p[0] < 80 and p[2] < 80)
    if green < 800:
        failures.append("no frame-time trace (%d green pixels)" % green)


def check_fps(rows, failures):
    if not near(rows[3][1], (0, 0, 26)):
        failures.append("no dark box at 1,3: %s" % (rows[3][1][:3],))
    white = count(rows, 1, 1, 60, 30, lambda p: min(p[:3]) > 200)
    if white < 20:
        failures.append("no rate text (%d white pixels)" % white)
    if not near(rows[10][200], BACKGROUND):
        failures.append("the box reaches 200,10: %s" % (rows[10][200][:3],))


def check_channels(rows, failures):
    differing = sum(1 for y in range(5, 95) for x in range(45, 400) if not near(rows[y][x], rows[y + 300][x][:3], 24))
    ink = count(rows, 45, 5, 400, 95, lambda p: min(p[:3]) > 150)
    if differing > 20 or ink < 300:
        failures.append("channel list differs from the expected text in %d pixels (%d ink)" % (differing, ink))


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    kind, path = sys.argv[1], sys.argv[2]
    width, height, rows = read_png(path)
    failures = []
    if (width, height) != (1024, 600):
        failures.append("picture is %dx%d, not 1024x600" % (width, height))
    else:
        {"info": check_info, "memory": check_memory, "frame-time": check_frame_time, "fps": check_fps,
         "channels": check_channels}[kind](rows, failures)
    for failure in failures:
        print("%s: %s" % (kind, failure), file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
