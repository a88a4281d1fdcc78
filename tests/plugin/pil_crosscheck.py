#!/usr/bin/env python3
"""Cross-checks the plug-in's open path against Pillow's own BLP2 decoder.

Generates BLP2 files with random palettes, indices, alpha planes and DXT blocks, opens each
through the plug-in (pil_open_dump drives it through the test host) and with Pillow, and
compares what both deliver. Pillow is a peer decoder here: it is only run.

- Palette files: RGB must match exactly (Pillow takes no alpha from the alpha plane).
- DXT1/DXT3/DXT5: RGBA within COLOUR_TOLERANCE / ALPHA_TOLERANCE. Pillow widens 5- and 6-bit
  colours by a shift (31 -> 248), libsquish by repeating the high bits (31 -> 255): up to 7
  levels, one more where an interpolated colour rounds the other way; an interpolated DXT5
  alpha may round either way too.
  Pillow 9 lays out DXT images whose width is not a multiple of 4 as if the blocks ran on
  across rows, so the DXT widths here are multiples of 4; heights need not be.

Usage: pil_crosscheck.py PATH_TO_pil_open_dump. Exits 77 (skip) without Pillow.
"""
import os
import random
import struct
import subprocess
import sys
import tempfile

try:
    from PIL import Image
except ImportError:
    print("SKIP: Pillow (Debian's python3-pil) is not installed for", sys.executable)
    sys.exit(77)

COLOUR_TOLERANCE = 8
ALPHA_TOLERANCE = 1

# (name, encoding, alphaDepth, alphaType, width, height, compared channels)
CASES = [
    ("palette, no alpha", 1, 0, 8, 13, 7, "RGB"),
    ("palette, 1-bit alpha", 1, 1, 8, 16, 5, "RGB"),
    ("palette, 4-bit alpha", 1, 4, 8, 9, 9, "RGB"),
    ("palette, 8-bit alpha", 1, 8, 8, 32, 16, "RGB"),
    ("DXT1, no alpha", 2, 0, 0, 32, 16, "RGB"),
    ("DXT1, 1-bit alpha", 2, 1, 0, 16, 16, "RGBA"),
    ("DXT3", 2, 8, 1, 16, 12, "RGBA"),
    ("DXT3, height not a multiple of 4", 2, 4, 1, 8, 7, "RGBA"),
    ("DXT5", 2, 8, 7, 32, 32, "RGBA"),
    ("DXT5, height not a multiple of 4", 2, 8, 7, 12, 5, "RGBA"),
]


def level_length(encoding, alpha_depth, alpha_type, w, h):
    n = w * h
    if encoding == 1:
        return n + {0: 0, 1: n // 8, 4: n // 2, 8: n}[alpha_depth]
    block = 8 if alpha_depth in (0, 1) else 16
    return ((w + 3) // 4) * ((h + 3) // 4) * block


def blp2_file(encoding, alpha_depth, alpha_type, w, h, palette, level):
    header = b"BLP2" + struct.pack("<I4B2I", 1, encoding, alpha_depth, alpha_type, 1, w, h)
    header += struct.pack("<16I", 1172, *[0] * 15)
    header += struct.pack("<16I", len(level), *[0] * 15)
    return header + palette + level


def ours(dump, path):
    out = path + ".raw"
    subprocess.run([dump, path, out], check=True)
    with open(out, "rb") as f:
        data = f.read()
    first = data.index(b"\n")
    w, h, planes = map(int, data[:first].split())
    return Image.frombytes("RGBA" if planes == 4 else "RGB", (w, h), data[first + 1:])


def max_differences(expected, actual, channels):
    """Largest difference per kind of channel; the expected zeros raised to 1 as the host
    gets them."""
    size = len(channels)
    colour = alpha = 0
    for i, (e, a) in enumerate(zip(expected, actual)):
        d = abs(max(e, 1) - a)
        if i % size == 3:
            alpha = max(alpha, d)
        else:
            colour = max(colour, d)
    return colour, alpha


def main():
    dump = sys.argv[1]
    rng = random.Random(20240611)
    failures = 0
    with tempfile.TemporaryDirectory() as tmp:
        for name, encoding, alpha_depth, alpha_type, w, h, channels in CASES:
            palette = bytes(rng.randrange(256) for _ in range(1024))
            if encoding == 2:
                palette = bytes(1024)
            length = level_length(encoding, alpha_depth, alpha_type, w, h)
            level = bytes(rng.randrange(256) for _ in range(length))
            path = os.path.join(tmp, "case.blp")
            with open(path, "wb") as f:
                f.write(blp2_file(encoding, alpha_depth, alpha_type, w, h, palette, level))

            theirs = Image.open(path)
            theirs.load()
            mine = ours(dump, path)
            if mine.size != theirs.size:
                print(f"FAIL {name}: size {mine.size} against Pillow's {theirs.size}")
                failures += 1
                continue
            colour, alpha = max_differences(
                theirs.convert(channels).tobytes(), mine.convert(channels).tobytes(), channels
            )
            exact = encoding == 1
            ok = colour <= (0 if exact else COLOUR_TOLERANCE) and alpha <= (
                0 if exact else ALPHA_TOLERANCE
            )
            print(f"{'ok  ' if ok else 'FAIL'} {name}: {w}x{h} {channels}, "
                  f"largest difference colour {colour}, alpha {alpha}")
            failures += not ok
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
