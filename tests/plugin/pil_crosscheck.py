#!/usr/bin/env python3
"""Cross-checks the plug-in's open path against Pillow's own BLP2 and BLP1 decoders.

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

- BLP1 (palette and JPEG content, made by blp1_make with libjpeg, and the public BLP1 samples
  when present): Pillow opens them as RGB, so RGB is compared. Palette content must match
  exactly. For JPEG content Pillow 9.4 gives the colour multiplied by the fourth component
  (it takes the samples for inverted CMYK and converts them to RGB), so our RGB x A / 255 is
  compared with it, within JPEG_TOLERANCE: Debian's Pillow decodes through the same
  libjpeg-turbo as the plug-in, and what remains is the rounding of that product (measured:
  at most 1). blp1_make writes alpha 255 into files with alphaBits 0, whose alpha we drop.

Usage: pil_crosscheck.py PATH_TO_pil_open_dump PATH_TO_blp1_make [BLP1_SAMPLES_DIR].
Exits 77 (skip) without Pillow.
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
JPEG_TOLERANCE = 1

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


# (name, content, alphaBits, width, height, seed) of BLP1 files made by blp1_make.
BLP1_CASES = [
    ("BLP1 palette, no alpha", "palette", 0, 13, 7, 1),
    ("BLP1 palette, 1-bit alpha", "palette", 1, 16, 5, 2),
    ("BLP1 palette, 4-bit alpha", "palette", 4, 9, 9, 3),
    ("BLP1 palette, 8-bit alpha", "palette", 8, 32, 16, 4),
    ("BLP1 palette, alphaBits 9", "palette", 9, 8, 8, 5),
    ("BLP1 JPEG, 8-bit alpha", "jpeg", 8, 64, 32, 6),
    ("BLP1 JPEG, alphaBits 0", "jpeg", 0, 16, 24, 7),
    ("BLP1 JPEG, alphaBits 9", "jpeg", 9, 32, 32, 8),
    ("BLP1 JPEG, odd sides", "jpeg", 8, 17, 9, 9),
    ("BLP1 JPEG, 256 x 128", "jpeg", 8, 256, 128, 10),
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


def colour_times_alpha(image):
    """RGB x A / 255, rounded, of an RGBA image (RGB images as they are). The host received
    alpha 0 as 1, which gives the same product after rounding."""
    if image.mode != "RGBA":
        return image.tobytes()
    data = image.tobytes()
    out = bytearray()
    for i in range(0, len(data), 4):
        a = data[i + 3]
        out += bytes((c * a + 127) // 255 for c in data[i:i + 3])
    return bytes(out)


def compare_blp1(dump, name, path, jpeg, tolerance):
    """RGB of both decoders; returns whether they agree within the tolerance."""
    theirs = Image.open(path)
    theirs.load()
    mine = ours(dump, path)
    if mine.size != theirs.size:
        print(f"FAIL {name}: size {mine.size} against Pillow's {theirs.size}")
        return False
    mine_rgb = colour_times_alpha(mine) if jpeg else mine.convert("RGB").tobytes()
    colour, _ = max_differences(theirs.convert("RGB").tobytes(), mine_rgb, "RGB")
    ok = colour <= tolerance
    print(f"{'ok  ' if ok else 'FAIL'} {name}: {mine.size[0]}x{mine.size[1]} RGB, "
          f"largest difference colour {colour}")
    return ok


def blp1_failures(dump, make, samples, tmp):
    failures = 0
    for name, content, alpha_bits, w, h, seed in BLP1_CASES:
        path = os.path.join(tmp, "case1.blp")
        subprocess.run([make, path, content, str(w), str(h), str(alpha_bits), str(seed)],
                       check=True)
        jpeg = content == "jpeg"
        failures += not compare_blp1(dump, name, path, jpeg, JPEG_TOLERANCE if jpeg else 0)
    if samples and os.path.isdir(samples):
        for sample in sorted(os.listdir(samples)):
            if sample.endswith(".blp"):
                path = os.path.join(samples, sample)
                with open(path, "rb") as f:
                    jpeg = f.read(8)[4:8] == bytes(4)  # compression 0
                failures += not compare_blp1(dump, "sample " + sample, path, jpeg,
                                             JPEG_TOLERANCE if jpeg else 0)
    else:
        print(f"note: no BLP1 samples at {samples}; only the made files were compared")
    return failures


def main():
    dump, make = sys.argv[1], sys.argv[2]
    samples = sys.argv[3] if len(sys.argv) > 3 else None
    rng = random.Random(20240611)
    failures = 0
    with tempfile.TemporaryDirectory() as tmp:
        failures += blp1_failures(dump, make, samples, tmp)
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
