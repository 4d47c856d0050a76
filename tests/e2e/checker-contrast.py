#!/usr/bin/env python3
"""How well the two checkers are told apart in a screenshot of the game, by colour-blind eyes
and in greyscale.

Usage: checker-contrast.py SCREENSHOT.png HUMAN_COLUMN HUMAN_ROW COMPUTER_COLUMN COMPUTER_ROW [--check]

Reads the colours of the player's and the computer's checkers resting in the given holes: the
middle of each, and the computer's fill beside its middle, where a mark would not be. Prints
  - the colour difference of the two fills (CIEDE2000, and CIE76 beside it), as seen and under
    a simulation of deuteranopia (Machado, Oliveira and Fernandes 2009, severity 1, on linear
    sRGB);
  - the grey levels of a greyscale conversion (Rec. 601 luma, as ImageMagick's Rec601Luma and
    most image tools' "greyscale" give it) and the contrast ratio (WCAG 2) of the computer's
    middle against its fill.
With --check it exits 1 unless the computer's checker carries a mark that greyscale shows: its
middle at least MIN_GREY_STEP grey levels and a contrast ratio of MIN_CONTRAST from its fill,
while the player's checker is one grey throughout. Standard library only.
"""
import math
import struct
import sys
import zlib

MIN_GREY_STEP = 40  # of 255
MIN_CONTRAST = 2.0

# Machado et al. 2009, deuteranopia at severity 1.0, for linear RGB.
DEUTERANOPIA = (
    (0.367322, 0.860646, -0.227968),
    (0.280085, 0.672501, 0.047413),
    (-0.011820, 0.042940, 0.968881),
)


def read_png(path):
    """The picture as rows of (r, g, b): 8-bit palette or RGB PNGs, not interlaced."""
    with open(path, "rb") as file:
        data = file.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit(f"{path}: not a PNG file")
    position, idat, palette = 8, b"", None
    while position < len(data):
        length, kind = struct.unpack(">I4s", data[position:position + 8])
        body = data[position + 8:position + 8 + length]
        position += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour_type, _, _, interlace = struct.unpack(">IIBBBBB", body)
        elif kind == b"PLTE":
            palette = [tuple(body[i:i + 3]) for i in range(0, len(body), 3)]
        elif kind == b"IDAT":
            idat += body
    if depth != 8 or interlace != 0 or colour_type not in (2, 3):
        sys.exit(f"{path}: only 8-bit palette or RGB pictures without interlacing are read")
    channels = 3 if colour_type == 2 else 1
    stride = width * channels
    raw = zlib.decompress(idat)
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            up_left = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                guess = left + up - up_left
                nearest = min((abs(guess - left), 0, left), (abs(guess - up), 1, up),
                              (abs(guess - up_left), 2, up_left))[2]
                line[i] = (line[i] + nearest) & 0xFF
        previous = line
        if colour_type == 3:
            rows.append([palette[index] for index in line])
        else:
            rows.append([tuple(line[i:i + 3]) for i in range(0, stride, 3)])
    return rows


def linear(channel):
    value = channel / 255
    return value / 12.92 if value <= 0.04045 else ((value + 0.055) / 1.055) ** 2.4


def encoded(value):
    value = min(1.0, max(0.0, value))
    return 12.92 * value if value <= 0.0031308 else 1.055 * value ** (1 / 2.4) - 0.055


def deuteranope(rgb):
    lin = [linear(c) for c in rgb]
    return tuple(255 * encoded(sum(m * v for m, v in zip(row, lin))) for row in DEUTERANOPIA)


def lab(rgb):
    r, g, b = (linear(c) for c in rgb)
    xyz = (0.4124 * r + 0.3576 * g + 0.1805 * b,
           0.2126 * r + 0.7152 * g + 0.0722 * b,
           0.0193 * r + 0.1192 * g + 0.9505 * b)
    white = (0.95047, 1.0, 1.08883)

    def f(t):
        return t ** (1 / 3) if t > (6 / 29) ** 3 else t / (3 * (6 / 29) ** 2) + 4 / 29

    fx, fy, fz = (f(v / w) for v, w in zip(xyz, white))
    return 116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)


def ciede2000(first, second):
    (l1, a1, b1), (l2, a2, b2) = lab(first), lab(second)
    c_mean = (math.hypot(a1, b1) + math.hypot(a2, b2)) / 2
    g = 0.5 * (1 - math.sqrt(c_mean ** 7 / (c_mean ** 7 + 25 ** 7)))
    a1, a2 = a1 * (1 + g), a2 * (1 + g)
    c1, c2 = math.hypot(a1, b1), math.hypot(a2, b2)
    h1 = math.degrees(math.atan2(b1, a1)) % 360 if c1 else 0.0
    h2 = math.degrees(math.atan2(b2, a2)) % 360 if c2 else 0.0
    dl, dc = l2 - l1, c2 - c1
    dh = 0.0
    if c1 * c2:
        dh = h2 - h1
        if dh > 180:
            dh -= 360
        elif dh < -180:
            dh += 360
    dhh = 2 * math.sqrt(c1 * c2) * math.sin(math.radians(dh / 2))
    l_mean, c_mean = (l1 + l2) / 2, (c1 + c2) / 2
    if c1 * c2 == 0:
        h_mean = h1 + h2
    elif abs(h1 - h2) <= 180:
        h_mean = (h1 + h2) / 2
    else:
        h_mean = (h1 + h2 + 360) / 2 if h1 + h2 < 360 else (h1 + h2 - 360) / 2
    t = (1 - 0.17 * math.cos(math.radians(h_mean - 30)) + 0.24 * math.cos(math.radians(2 * h_mean))
         + 0.32 * math.cos(math.radians(3 * h_mean + 6))
         - 0.20 * math.cos(math.radians(4 * h_mean - 63)))
    sl = 1 + 0.015 * (l_mean - 50) ** 2 / math.sqrt(20 + (l_mean - 50) ** 2)
    sc = 1 + 0.045 * c_mean
    sh = 1 + 0.015 * c_mean * t
    rt = (-2 * math.sqrt(c_mean ** 7 / (c_mean ** 7 + 25 ** 7))
          * math.sin(math.radians(60 * math.exp(-(((h_mean - 275) / 25) ** 2)))))
    return math.sqrt((dl / sl) ** 2 + (dc / sc) ** 2 + (dhh / sh) ** 2
                     + rt * (dc / sc) * (dhh / sh))


def cie76(first, second):
    return math.dist(lab(first), lab(second))


def grey(rgb):
    return 0.299 * rgb[0] + 0.587 * rgb[1] + 0.114 * rgb[2]


def contrast_ratio(first, second):
    def luminance(rgb):
        r, g, b = (linear(c) for c in rgb)
        return 0.2126 * r + 0.7152 * g + 0.0722 * b

    high, low = sorted((luminance(first), luminance(second)), reverse=True)
    return (high + 0.05) / (low + 0.05)


def hole_centre(column, row):
    return 42 + 32 * (column - 1), 12 + 23 * (8 - row)


def main(arguments):
    check = "--check" in arguments
    arguments = [a for a in arguments if a != "--check"]
    if len(arguments) != 5:
        sys.exit(__doc__)
    picture = read_png(arguments[0])
    human_column, human_row, computer_column, computer_row = (int(a) for a in arguments[1:])
    hx, hy = hole_centre(human_column, human_row)
    cx, cy = hole_centre(computer_column, computer_row)
    human_middle, human_fill = picture[hy][hx], picture[hy][hx - 12]
    computer_middle, computer_fill = picture[cy][cx], picture[cy][cx - 12]

    def shown(rgb):
        return "#%02X%02X%02X" % rgb

    print(f"player's fill {shown(human_fill)}, computer's fill {shown(computer_fill)}, "
          f"computer's middle {shown(computer_middle)}")
    seen_by_deuteranope = deuteranope(human_fill), deuteranope(computer_fill)
    print(f"between the fills: CIEDE2000 {ciede2000(human_fill, computer_fill):.1f} as seen, "
          f"{ciede2000(*seen_by_deuteranope):.1f} under deuteranopia (Machado 2009, severity 1); "
          f"CIE76 {cie76(human_fill, computer_fill):.1f} and {cie76(*seen_by_deuteranope):.1f}")
    print(f"CIEDE2000 of the computer's middle against its fill under deuteranopia: "
          f"{ciede2000(deuteranope(computer_middle), deuteranope(computer_fill)):.1f}")
    step = abs(grey(computer_middle) - grey(computer_fill))
    ratio = contrast_ratio(computer_middle, computer_fill)
    print(f"greyscale (Rec. 601 luma, 0-255): player's middle {grey(human_middle):.0f}, fill "
          f"{grey(human_fill):.0f}; computer's middle {grey(computer_middle):.0f}, fill "
          f"{grey(computer_fill):.0f}: the mark is {step:.0f} grey levels from the fill, "
          f"contrast ratio {ratio:.2f}:1")
    if not check:
        return 0
    failures = []
    if human_middle != human_fill:
        failures.append("the player's checker is not one colour")
    if step < MIN_GREY_STEP or ratio < MIN_CONTRAST:
        failures.append(f"the computer's checker shows no mark in greyscale (at least "
                        f"{MIN_GREY_STEP} grey levels and {MIN_CONTRAST}:1 wanted)")
    for failure in failures:
        print(f"FAIL: {failure}", file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
