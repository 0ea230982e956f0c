#!/usr/bin/env python3
"""Checks pictures the engine wrote against what they must show (standard library only).

    pictures_check.py scenes GAME_FOLDER TEXT_EXPECTED_PNG
        the picture_<scene>.png files of the pictures test program: every pixel is compared with
        the colour the scene must have there; pixels next to a slanted or scaled edge, where the
        rasteriser or the filter may go either way, are left out. picture_text.png is compared
        with a stored picture of the same string, with a tolerance for filtering differences.
    pictures_check.py demo SCREENSHOT_PNG
        the demo's screenshot: the right size, not blank, the background, the first coloured
        square, the title's ink centred where the demo draws it and a white line of text.
    pictures_check.py autoscale SCREENSHOT_PNG
        a 400x300 program autoscaled into a 640x300 window: its area centred, black borders.
    pictures_check.py reinit SCREENSHOT_PNG
        the last frame after a display change to 640x480: the program's rectangle still drawn.
"""
import math
import struct
import sys
import zlib


def read_png(path):
    """(width, height, rows of (r, g, b, a) tuples) of an 8-bit RGB or RGBA, non-interlaced PNG."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("%s: not a PNG file" % path)
    offset = 8
    compressed = b""
    width = height = colour_type = None
    while offset < len(data):
        length, kind = struct.unpack(">I4s", data[offset:offset + 8])
        body = data[offset + 8:offset + 8 + length]
        offset += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour_type, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour_type not in (2, 6) or interlace:
                raise ValueError("%s: unsupported PNG layout" % path)
        elif kind == b"IDAT":
            compressed += body
        elif kind == b"IEND":
            break
    channels = 4 if colour_type == 6 else 3
    raw = zlib.decompress(compressed)
    stride = width * channels
    rows = []
    previous = bytearray(stride)
    position = 0
    for _ in range(height):
        kind = raw[position]
        line = bytearray(raw[position + 1:position + 1 + stride])
        position += 1 + stride
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + ((left + up) >> 1)) & 0xFF
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                predictor = left if pa <= pb and pa <= pc else (up if pb <= pc else corner)
                line[i] = (line[i] + predictor) & 0xFF
        rows.append([tuple(line[x * channels:x * channels + 3]) + ((line[x * channels + 3],) if channels == 4 else (255,))
                     for x in range(width)])
        previous = line
    return width, height, rows


BLACK = (0, 0, 0)
WHITE = (255, 255, 255)
RED = (255, 0, 0)
GREEN = (0, 255, 0)
BLUE = (0, 0, 255)
YELLOW = (255, 255, 0)
MAGENTA = (255, 0, 255)


def quads(u, v):
    """The 16x16 fixture: red, green over blue, white."""
    if v < 8:
        return RED if u < 8 else GREEN
    return BLUE if u < 8 else WHITE


def byte(value):
    """A colour channel as the engine packs it: value x 255, truncated."""
    return int(value * 255.0)


def mix(*terms):
    return tuple(max(0, min(255, round(sum(t[i] for t in terms)))) for i in range(3))


def scale(colour, factor):
    return tuple(c * factor for c in colour)


def times(a, b):
    return tuple(x * y / 255.0 for x, y in zip(a, b))


# Each scene: a function of the pixel (x, y) giving the colour it must have, or None where either
# answer is right, and the largest difference allowed per channel.

def scene_clear(x, y):
    return (byte(0.2), byte(0.4), byte(0.6))


def scene_sprite(x, y):
    if 10 <= x < 26 and 20 <= y < 36:
        return quads(x - 10, y - 20)
    if 40 <= x < 48 and 4 <= y < 12:
        return WHITE
    return BLACK


def scene_rotate(x, y):
    # A quarter turn clockwise about (32, 32) at twice the size: the sprite's local point (lx, ly)
    # lands at (32 - ly, 32 + lx), so a pixel centre maps back to lx = dy, ly = -dx.
    dx, dy = x + 0.5 - 32.0, y + 0.5 - 32.0
    lx, ly = dy, -dx
    for value in (lx, ly):
        for edge in (-16.0, 0.0, 16.0):
            if abs(value - edge) < 1.0:
                return None
    u, v = lx / 2.0 + 8.0, ly / 2.0 + 8.0
    if 0 <= u < 16 and 0 <= v < 16:
        return quads(int(u), int(v))
    return BLACK


STRIP = [RED, GREEN, BLUE, YELLOW, (0, 255, 255)]


def scene_scaled(x, y):
    # The sprite at three times its size centred on (20, 32): pixels -4..43 x 8..55. Linear
    # filtering blends next to the quadrant borders (and the clamped outer edge stays exact).
    if -4 <= x < 44 and 8 <= y < 56:
        if abs(x + 0.5 - 20.0) < 3 or abs(y + 0.5 - 32.0) < 3:
            return None
        return quads((x + 4) // 3, (y - 8) // 3)
    # The 5x3 strip centred on (52, 32) moved by half a pixel: exactly pixels 49..53 x 30..32,
    # each column one texel, the middle row at half brightness.
    if 49 <= x < 54 and 30 <= y < 33:
        colour = STRIP[x - 49]
        return tuple(c // 2 for c in colour) if y == 31 else colour
    return BLACK


GREY = (byte(0.25),) * 3
HALF = byte(0.5) / 255.0  # the alpha and the 0.5 channels as packed into a colour word


def scene_blend(x, y):
    band = y // 8
    if band == 0:  # alpha: src * a + dst * (1 - a)
        return mix(scale(RED, HALF), scale(GREY, 1 - HALF))
    if band == 1:  # additive: src * a + dst
        return mix(scale(BLUE, HALF), GREY)
    if band == 2:  # opaque: the colour alone, whatever its alpha
        return GREEN
    if band == 3:  # subtractive: dst - src * a
        return mix(GREY, scale((255, 255 * HALF, 0), -HALF))
    if band == 4:  # multiply: src * dst
        return mix(times((255, 255 * HALF, 0), GREY))
    if band == 5:  # multiply and add: src * dst + dst
        return mix(times((255, 255 * HALF, 0), GREY), GREY)
    return GREY


def scene_alpha(x, y):
    background = WHITE if x >= 32 else BLACK
    for left in (8, 40):
        if left <= x < left + 16 and 8 <= y < 24:
            texel = quads(x - left, y - 8)
            tinted = times(texel, (255, 255 * HALF, 255))
            return mix(scale(tinted, HALF), scale(background, 1 - HALF))
    return background


def scene_scissor(x, y):
    if 8 <= x < 28 and 16 <= y < 28:
        return WHITE
    if 40 <= x < 56 and 32 <= y < 40:
        return RED
    if 32 <= x < 56 and 48 <= y < 56:
        return BLUE
    return BLACK


def scene_target(x, y):
    if 20 <= x < 36 and 24 <= y < 40:
        return YELLOW if x < 28 and y < 32 else BLUE
    return BLACK


def distance_to_segment(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - ax - t * dx, py - ay - t * dy)


LINES = [((4.0, 10.5, 60.0, 10.5), WHITE), ((50.5, 4.0, 50.5, 60.0), GREEN), ((4.0, 20.0, 44.0, 60.0), MAGENTA)]


def scene_lines(x, y):
    cx, cy = x + 0.5, y + 0.5
    # Well inside the horizontal and vertical lines the pixel row or column through the line is lit;
    # the diagonal's pixels are checked separately (its pixel centres lie on the line).
    if y == 10 and 6 <= x < 58 and x != 50:
        return WHITE
    if x == 50 and 6 <= y < 58 and y != 10:
        return GREEN
    near = min(distance_to_segment(cx, cy, *segment) for segment, _ in LINES)
    return BLACK if near > 2.0 else None


def lines_extra(rows):
    """Each row of the diagonal has a magenta pixel on or next to the line."""
    failures = []
    for x in range(6, 42):
        if not any(close(rows[x + 16 + d][x], MAGENTA, 2) for d in (-1, 0, 1)):
            failures.append("diagonal pixel near (%d, %d) missing: %r" % (x, x + 16, rows[x + 16][x][:3]))
    return failures


def scene_triangles(x, y):
    cx, cy = x + 0.5, y + 0.5
    if 40 <= x < 56 and 40 <= y < 56:
        return quads(x - 40, y - 40)
    if cx > 4 and cy > 4 and cx + cy < 40:
        return None if abs(cx + cy - 40.0) < 1.5 else RED
    return None if abs(cx + cy - 40.0) < 1.5 and cx > 4 and cy > 4 else BLACK


def scene_transform(x, y):
    # Drawn at (4, 4), then scaled by 2 and moved by (8, 4): each texel covers 2x2 pixels.
    if 16 <= x < 48 and 12 <= y < 44:
        return quads((x - 16) // 2, (y - 12) // 2)
    return BLACK


def scene_odd(x, y):
    if x < 4 and y < 4:
        return RED
    if x >= 36 and y >= 20:
        return WHITE
    return GREEN


def scene_variants(x, y):
    if 4 <= x < 20 and 4 <= y < 20:
        return quads(x - 4, y - 4)
    if 24 <= x < 40 and 4 <= y < 20:
        return RED
    if 44 <= x < 60 and 4 <= y < 20:
        return GREEN
    if 44 <= x < 60 and 48 <= y < 64:
        return quads(x - 44, y - 48)
    if 8 <= x < 56 and 36 <= y < 44:
        # The band's corners at a take the texture's top edge and those at b its bottom edge, and
        # its left edge lies on the side a - n w / 2 (n = (0, -1) here, so y = 44): u runs up
        # across the band and v along it. Its colours at both ends are green.
        if x in (31, 32) or y in (39, 40):
            return None
        u = int((44.0 - (y + 0.5)) / 8.0 * 16.0)
        v = int((x + 0.5 - 8.0) / 48.0 * 16.0)
        return (0, quads(u, v)[1], 0)
    return BLACK


def scene_many(x, y):
    return ((x // 2) * 8, (y // 2) * 8, byte(0.5))


def scene_depth(x, y):
    # Away from the default depth d = 0.5 the projection scales about the target's centre by
    # 9d / (z + 8d): the red square (8..40 at z 0.4) grows a little, the green one (24..56 at z 0.6)
    # shrinks. The red one is nearer, so it wins where they overlap. Pixels within a pixel of an
    # edge are left out.
    cx, cy = x + 0.5, y + 0.5
    for low, high, depth, colour in ((8.0, 40.0, 0.4, RED), (24.0, 56.0, 0.6, GREEN)):
        factor = 4.5 / (depth + 4.0)
        low, high = 32.0 + (low - 32.0) * factor, 32.0 + (high - 32.0) * factor
        if low - 1 < cx < high + 1 and low - 1 < cy < high + 1:
            return colour if low + 1 < cx < high - 1 and low + 1 < cy < high - 1 else None
    return BLACK


def scene_with_alpha(x, y):
    return RED if x < 16 else BLUE


def with_alpha_extra(rows):
    """The left half was written with alpha 0.5, the cleared right half is opaque."""
    failures = []
    for y, row in enumerate(rows):
        for x, pixel in enumerate(row):
            wanted = byte(0.5) if x < 16 else 255
            if abs(pixel[3] - wanted) > 1:
                failures.append("pixel (%d, %d) has alpha %d, expected %d" % (x, y, pixel[3], wanted))
    return failures[:8]


# name, expectation, tolerance, extra check, size
SCENES = [
    ("clear", scene_clear, 1, None, (64, 64)),
    ("sprite", scene_sprite, 2, None, (64, 64)),
    ("rotate", scene_rotate, 2, None, (64, 64)),
    ("scaled", scene_scaled, 2, None, (64, 64)),
    ("blend", scene_blend, 3, None, (64, 64)),
    ("alpha", scene_alpha, 3, None, (64, 64)),
    ("scissor", scene_scissor, 1, None, (64, 64)),
    ("target", scene_target, 2, None, (64, 64)),
    ("lines", scene_lines, 2, lines_extra, (64, 64)),
    ("triangles", scene_triangles, 2, None, (64, 64)),
    ("transform", scene_transform, 2, None, (64, 64)),
    ("variants", scene_variants, 2, None, (64, 64)),
    ("many", scene_many, 1, None, (64, 64)),
    ("depth", scene_depth, 2, None, (64, 64)),
    ("odd", scene_odd, 1, None, (40, 24)),
    ("with_alpha", scene_with_alpha, 1, with_alpha_extra, (32, 32)),
]


def close(actual, expected, tolerance):
    return all(abs(a - e) <= tolerance for a, e in zip(actual[:3], expected))


def check_scene(folder, name, expect, tolerance, extra, size):
    path = "%s/picture_%s.png" % (folder, name)
    try:
        width, height, rows = read_png(path)
    except (OSError, ValueError, zlib.error) as error:
        return ["%s: %s" % (name, error)]
    if (width, height) != size:
        return ["%s: %dx%d, expected %dx%d" % ((name, width, height) + size)]
    failures = []
    for y in range(height):
        for x in range(width):
            wanted = expect(x, y)
            if wanted is not None and not close(rows[y][x], wanted, tolerance):
                failures.append("%s: pixel (%d, %d) is %r, expected %r" % (name, x, y, rows[y][x][:3], wanted))
    if extra:
        failures += ["%s: %s" % (name, text) for text in extra(rows)]
    return failures


def ink_box(rows, threshold):
    """The smallest box (left, top, right, bottom; right and bottom exclusive) of pixels brighter
    than the threshold, or None."""
    points = [(x, y) for y, row in enumerate(rows) for x, pixel in enumerate(row) if max(pixel[:3]) > threshold]
    if not points:
        return None
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    return min(xs), min(ys), max(xs) + 1, max(ys) + 1


def compare_text(label, rows, expected, box_slack, mean_limit, large_limit):
    """Two pictures of the same string: the ink boxes may differ by box_slack pixels, the mean
    channel difference must stay below mean_limit, and at most large_limit of every 1000 channel
    values may differ by more than 48."""
    if (len(rows[0]), len(rows)) != (len(expected[0]), len(expected)):
        return ["%s: %dx%d, expected %dx%d" % (label, len(rows[0]), len(rows), len(expected[0]), len(expected))]
    failures = []
    box, expected_box = ink_box(rows, 64), ink_box(expected, 64)
    if box is None:
        return ["%s: no ink" % label]
    if expected_box is None or any(abs(a - b) > box_slack for a, b in zip(box, expected_box)):
        failures.append("%s: ink box %r, expected %r" % (label, box, expected_box))
    differences = [abs(a[i] - b[i]) for ra, rb in zip(rows, expected) for a, b in zip(ra, rb) for i in range(3)]
    mean = sum(differences) / len(differences)
    large = sum(1 for d in differences if d > 48)
    if mean > mean_limit or large * 1000 > large_limit * len(differences):
        failures.append("%s: mean difference %.2f, %d channel values differ by more than 48"
                        % (label, mean, large))
    return failures


def check_text(folder, expected_path):
    """The string drawn by DrawText under the real renderer: the same as the program's own
    glyph-by-glyph drawing from the font's metrics (the same pixels on the same texels, so almost
    exact), and close to the stored picture of the string (a tolerance for texture filtering)."""
    _, _, rows = read_png("%s/picture_text.png" % folder)
    _, _, glyphs = read_png("%s/picture_text_glyphs.png" % folder)
    _, _, stored = read_png(expected_path)
    failures = (compare_text("text against glyphs", rows, glyphs, 0, 0.05, 0) +
                compare_text("text against stored", rows, stored, 1, 3.0, 5))
    # "|ff0000|HHHH|00ff00|HHHH" right-aligned at x = 252 in a white font: the ink ends there, its
    # left half is red and its right half green.
    _, _, tags = read_png("%s/picture_text_tags.png" % folder)
    box = ink_box(tags, 96)
    if box is None:
        return failures + ["text tags: no ink"]
    left, top, right, bottom = box
    if not 248 <= right <= 253:
        failures.append("text tags: ink ends at x = %d, expected about 252" % right)
    middle = (left + right) // 2
    for label, low, high, wanted in (("left", left, middle - 2, RED), ("right", middle + 2, right, GREEN)):
        ink = [p for row in tags[top:bottom] for p in row[low:high] if max(p[:3]) > 96]
        strong = [p for p in ink if max(p[:3]) > 200]
        off = [p for p in strong if not close(p, wanted, 40)]
        if not strong or off:
            failures.append("text tags: %s half has %d strong ink pixels, %d not %r (first %r)"
                            % (label, len(strong), len(off), wanted, off[0][:3] if off else None))
    return failures


def check_scenes(folder, text_expected):
    failures = []
    for name, expect, tolerance, extra, size in SCENES:
        found = check_scene(folder, name, expect, tolerance, extra, size)
        if found:
            failures += found[:12]
            if len(found) > 12:
                failures.append("%s: %d more differences" % (name, len(found) - 12))
    try:
        failures += check_text(folder, text_expected)
    except (OSError, ValueError, zlib.error) as error:
        failures.append("text: %s" % error)
    return failures


def check_demo(path):
    """The demo at 1024x640: background, the first square, the title "Orvek Demo" drawn
    horizontally centred on x = 760 from y = 40, a white line of text below it, the first gem from
    the package and the ship."""
    width, height, rows = read_png(path)
    if (width, height) != (1024, 640):
        return ["screenshot: %dx%d, expected 1024x640" % (width, height)]
    failures = []
    colours = {p[:3] for row in rows[::4] for p in row[::4]}
    if len(colours) < 16:
        failures.append("screenshot: only %d colours, looks blank" % len(colours))
    background = (byte(0.05), byte(0.05), byte(0.08))
    if not close(rows[600][1000], background, 2):
        failures.append("screenshot: background %r, expected %r" % (rows[600][1000][:3], background))
    # The first square covers exactly the pixels 40..89 on both axes of the frame buffer.
    square = (byte(0.2), byte(0.4), byte(1.0))
    for x, y, wanted in ((65, 65, square), (40, 40, square), (89, 89, square), (39, 65, background),
                         (90, 65, background), (65, 39, background), (65, 90, background)):
        if not close(rows[y][x], wanted, 2):
            failures.append("screenshot: pixel (%d, %d) of the first square is %r, expected %r"
                            % (x, y, rows[y][x][:3], wanted))
    # Nothing else is drawn right of x = 520 above y = 110: every bright pixel there is title ink.
    title = [row[560:960] for row in rows[30:110]]
    box = ink_box(title, 150)
    if box is None:
        failures.append("screenshot: no title ink near (760, 40)")
    else:
        left, top, right, bottom = box[0] + 560, box[1] + 30, box[2] + 560, box[3] + 30
        centre = (left + right) / 2.0
        if abs(centre - 760.0) > 12 or right - left < 150 or top < 38 or bottom - top < 20:
            failures.append("screenshot: title ink at %d..%d x %d..%d, expected centred on x = 760 from y = 40"
                            % (left, right, top, bottom))
    # The first gem (images/gem.png from the data-core package) at (580, 320), texel for texel: its
    # centre colour and its transparent corner.
    for x, y, wanted in ((592, 332, (40, 200, 220)), (580, 320, background), (603, 343, background)):
        if not close(rows[y][x], wanted, 2):
            failures.append("screenshot: gem pixel (%d, %d) is %r, expected %r" % (x, y, rows[y][x][:3], wanted))
    # The render target drawn as a sprite at (200, 400), texel for texel: along its diagonal, where the
    # sprite's two triangles meet, only the target's own colours (its clear colour and the square),
    # nothing blended in between.
    target_colours = ((byte(0.1), byte(0.1), byte(0.3)), (255, byte(0.8), byte(0.2)))
    for i in range(2, 62):
        if 28 <= i <= 36:
            continue  # the cross through the centre
        pixel = rows[400 + i][200 + i]
        if not any(close(pixel, wanted, 2) for wanted in target_colours):
            failures.append("screenshot: render-target sprite pixel (%d, %d) is %r on its diagonal"
                            % (200 + i, 400 + i, pixel[:3]))
            break
    # The loose images/ship.png, three times its size and turning, around (760, 460): its hull colour.
    hull = sum(1 for row in rows[412:508] for p in row[712:808] if close(p, (170, 185, 210), 24))
    if hull < 400:
        failures.append("screenshot: only %d hull pixels of the ship around (760, 460)" % hull)
    # The "Frames: %d" line in white at (580, 150).
    frames = [row[575:700] for row in rows[145:180]]
    if ink_box([[p if min(p[:3]) > 200 else (0, 0, 0, 255) for p in row] for row in frames], 200) is None:
        failures.append("screenshot: no white text at (580, 150)")
    return failures


def check_autoscale(path):
    """A 400x300 program in a 640x300 window, scaled keeping its aspect: the program's area sits
    at x = 120..519 in green with red 10x10 corner marks, and everything left and right of it is
    black, although the program filled far beyond its edges."""
    width, height, rows = read_png(path)
    if (width, height) != (640, 300):
        return ["autoscale: %dx%d, expected 640x300" % (width, height)]
    black, green, red = (0, 0, 0), (0, 255, 0), (255, 0, 0)
    failures = []
    for x, y, wanted in ((0, 150, black), (119, 150, black), (119, 5, black), (520, 150, black),
                         (639, 299, black), (120, 150, green), (300, 150, green), (519, 150, green),
                         (120, 0, red), (129, 9, red), (130, 5, green), (510, 290, red), (519, 299, red),
                         (509, 295, green), (520, 295, black)):
        if not close(rows[y][x], wanted, 2):
            failures.append("autoscale: pixel (%d, %d) is %r, expected %r" % (x, y, rows[y][x][:3], wanted))
    return failures


def check_reinit(path):
    """The display-change program's last frame after its window went from 800x600 to 640x480: the
    white 100x50 rectangle it keeps drawing at (10, 10), with exact edges, on the new back buffer."""
    width, height, rows = read_png(path)
    if (width, height) != (640, 480):
        return ["reinit: %dx%d, expected 640x480" % (width, height)]
    white = (255, 255, 255)
    failures = []
    for x, y in ((10, 10), (60, 35), (109, 59)):
        if not close(rows[y][x], white, 0):
            failures.append("reinit: pixel (%d, %d) is %r, expected white" % (x, y, rows[y][x][:3]))
    for x, y in ((9, 35), (110, 35), (60, 9), (60, 60), (320, 240)):
        if close(rows[y][x], white, 0):
            failures.append("reinit: pixel (%d, %d) is white outside the rectangle" % (x, y))
    return failures


def main():
    if len(sys.argv) == 4 and sys.argv[1] == "scenes":
        failures = check_scenes(sys.argv[2], sys.argv[3])
    elif len(sys.argv) == 3 and sys.argv[1] == "demo":
        failures = check_demo(sys.argv[2])
    elif len(sys.argv) == 3 and sys.argv[1] == "autoscale":
        failures = check_autoscale(sys.argv[2])
    elif len(sys.argv) == 3 and sys.argv[1] == "reinit":
        failures = check_reinit(sys.argv[2])
    else:
        print(__doc__, file=sys.stderr)
        return 2
    if failures:
        print("\n".join(failures), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
