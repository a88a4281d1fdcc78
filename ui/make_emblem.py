#!/usr/bin/env python3
"""Draws the plug-in's emblem, bitmap 104 of the options dialog: "BLP" above a chain of
mip levels, 64 x 64 pixels of 32 bits, as a BMP file.

Usage: make_emblem.py OUT.bmp
"""
import struct
import sys

SIZE = 64
# A white card with a thin frame: it looks the same on any dialog face colour.
BACKGROUND = (255, 255, 255, 255)
FRAME = (150, 156, 166, 255)
INK = (40, 52, 72, 255)
EDGE = (30, 40, 56, 255)
COOL = (0, 140, 160)
WARM = (245, 170, 40)

GLYPHS = {
    "B": ["11110", "10001", "10001", "11110", "10001", "10001", "11110"],
    "L": ["10000", "10000", "10000", "10000", "10000", "10000", "11111"],
    "P": ["11110", "10001", "10001", "11110", "10000", "10000", "10000"],
}


def blend(a, b, t):
    return tuple(round(x + (y - x) * t) for x, y in zip(a, b))


def draw_text(pixels, text, left, top, scale, gap):
    x = left
    for letter in text:
        for row, bits in enumerate(GLYPHS[letter]):
            for column, bit in enumerate(bits):
                if bit == "0":
                    continue
                for dy in range(scale):
                    for dx in range(scale):
                        pixels[top + row * scale + dy][x + column * scale + dx] = INK
        x += len(GLYPHS[letter][0]) * scale + gap


def draw_level(pixels, left, top, size):
    """One mip level: a diagonal sweep from cool to warm inside a dark edge."""
    for y in range(size):
        for x in range(size):
            edge = size > 2 and (x in (0, size - 1) or y in (0, size - 1))
            t = (x + (size - 1 - y)) / (2 * (size - 1)) if size > 1 else 0.5
            pixels[top + y][left + x] = EDGE if edge else blend(COOL, WARM, t) + (255,)


def emblem():
    pixels = [[BACKGROUND] * SIZE for _ in range(SIZE)]
    for i in range(SIZE):
        pixels[0][i] = pixels[SIZE - 1][i] = pixels[i][0] = pixels[i][SIZE - 1] = FRAME
    draw_text(pixels, "BLP", left=14, top=7, scale=2, gap=3)
    bottom, left = 58, 3
    for size in (32, 16, 8, 4):  # a mip chain, each level standing beside the one before
        draw_level(pixels, left, bottom - size, size)
        left += size
    return pixels


def bmp(pixels):
    height, width = len(pixels), len(pixels[0])
    rows = b"".join(
        bytes(v for r, g, b, a in row for v in (b, g, r, a)) for row in reversed(pixels))
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 32, 0, len(rows), 2835, 2835, 0, 0)
    header = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(rows), 0, 0, 14 + len(info))
    return header + info + rows


def main(argv):
    if len(argv) != 2:
        sys.exit(__doc__)
    with open(argv[1], "wb") as out:
        out.write(bmp(emblem()))


if __name__ == "__main__":
    main(sys.argv)
