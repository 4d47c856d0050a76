#!/usr/bin/env python3
"""Cuts the desktop icon out of the game's own picture: a resting human checker in its hole.

Usage: make-icon.py SCREENSHOT.png SIZE OUT.png

SCREENSHOT is a headless --screenshot with a checker at the bottom of column 7 (see
make-icons.sh). The checker is scaled by whole pixels, rows stretched 6:5 as the 4:3 screen shows
them, centred on a transparent square; black becomes transparent.
"""
import struct
import sys
import zlib

# The hole at the bottom of column 7, from the left of its ring to the right.
CENTRE_X, CENTRE_Y = 42 + 32 * 6, 12 + 23 * 7
HALF_WIDTH, HALF_HEIGHT = 18, 10


def read_chunks(data):
    position = 8
    while position < len(data):
        length, kind = struct.unpack(">I4s", data[position:position + 8])
        yield kind, data[position + 8:position + 8 + length]
        position += 12 + length


def unfilter(raw, width, height):
    rows, previous, stride, at = [], bytearray(width), width, 0
    for _ in range(height):
        kind, line = raw[at], bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            left = line[i - 1] if i else 0
            up, corner = previous[i], previous[i - 1] if i else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                guess = left + up - corner
                best = min((abs(guess - left), 0, left), (abs(guess - up), 1, up),
                           (abs(guess - corner), 2, corner))[2]
                line[i] = (line[i] + best) & 255
        rows.append(line)
        previous = line
    return rows


def read_palette_png(path):
    data = open(path, "rb").read()
    chunks = list(read_chunks(data))
    header = dict(chunks)[b"IHDR"]
    width, height, depth, colour_type = struct.unpack(">IIBB", header[:10])
    if depth != 8 or colour_type != 3:
        sys.exit("expected an 8-bit palette picture")
    palette = dict(chunks)[b"PLTE"]
    raw = zlib.decompress(b"".join(body for kind, body in chunks if kind == b"IDAT"))
    colours = [tuple(palette[i:i + 3]) for i in range(0, len(palette), 3)]
    return [[colours[index] for index in row] for row in unfilter(raw, width, height)]


def write_rgba_png(path, pixels):
    size = len(pixels)
    raw = b"".join(b"\0" + bytes(channel for pixel in row for channel in pixel) for row in pixels)

    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body +
                struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))

    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)))
        out.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        out.write(chunk(b"IEND", b""))


def main():
    screenshot, size, out = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    picture = read_palette_png(screenshot)
    crop = [row[CENTRE_X - HALF_WIDTH:CENTRE_X + HALF_WIDTH + 1]
            for row in picture[CENTRE_Y - HALF_HEIGHT:CENTRE_Y + HALF_HEIGHT + 1]]
    width, height = len(crop[0]), len(crop)
    scale_x = size // width if size >= width else 1
    scale_y = scale_x * 6 / 5
    shown_height = int(height * scale_y)
    top, left = (size - shown_height) // 2, (size - width * scale_x) // 2
    icon = [[(0, 0, 0, 0)] * size for _ in range(size)]
    for y in range(shown_height):
        source_row = crop[min(int(y / scale_y), height - 1)]
        for x in range(width * scale_x):
            colour = source_row[x // scale_x]
            if colour != (0, 0, 0):
                icon[top + y][left + x] = colour + (255,)
    write_rgba_png(out, icon)


main()
