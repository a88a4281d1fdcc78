#!/usr/bin/env python3
"""Reads the BLP1 files blpconv writes with Pillow, an independent reader that is only run.

For every BLP1 choice (JPEG with and without alpha, palette with alpha none, 1, 4 and 8) and a
few sides down to 1 x 1, blpconv encodes a picture Pillow drew, and then:

- Pillow opens the file (Pillow 9.4 reads BLP1 as RGB, level 0 only) and its RGB is compared
  with level 0 as `blpconv decode` gives it. Palette content: exact. JPEG content: Pillow takes
  the four samples for inverted CMYK, which gives colour x alpha / 255 with red and blue in
  place; exact where alpha is 255, within 1 elsewhere (rounding of that product).
- Every level's stream (the shared header followed by the level's bytes) is opened by Pillow's
  own JPEG parser: a baseline (not progressive) stream of the level's sides, four components
  with ids 1 to 4, 1 x 1 sampling, quantisation table 0, no Adobe marker; its samples (which
  Pillow inverts, taking them for Adobe CMYK, and which are inverted back here) are the level
  `blpconv decode --level K` gives (blue, green, red, alpha), and without alpha the fourth
  sample is 255 everywhere.

Usage: pil_blp1_write.py PATH_TO_blpconv. Exits 77 (skip) without Pillow.
"""
import io
import os
import struct
import subprocess
import sys
import tempfile

try:
    from PIL import Image, ImageDraw
except ImportError:
    print("SKIP: Pillow (Debian's python3-pil) is not installed for", sys.executable)
    sys.exit(77)

JPEG_TOLERANCE = 1

# (compression, alpha) as blpconv names them.
CHOICES = [("jpeg", "8"), ("jpeg", "none"), ("indexed", "none"), ("indexed", "1"),
           ("indexed", "4"), ("indexed", "8")]
SIDES = [(64, 32), (8, 1), (1, 1)]


def picture(w, h):
    """Colour gradients with a disc, and alpha that is 255 on the left half, varied elsewhere."""
    image = Image.new("RGBA", (w, h))
    pixels = image.load()
    for y in range(h):
        for x in range(w):
            alpha = 255 if x < w // 2 else (x * 37 + y * 11) % 256
            pixels[x, y] = (x * 255 // max(w - 1, 1), y * 255 // max(h - 1, 1),
                            (x + y) * 97 % 256, alpha)
    ImageDraw.Draw(image).ellipse((w // 4, h // 4, w // 2, h // 2), fill=(250, 30, 90, 255))
    return image


def run(*args):
    result = subprocess.run(args, capture_output=True, text=True)
    if result.returncode != 0:
        raise RuntimeError(f"{' '.join(args)}: {result.stderr.strip()}")


def ours(blpconv, path, level, tmp):
    out = os.path.join(tmp, f"level{level}.png")
    run(blpconv, "decode", path, out, "--level", str(level))
    image = Image.open(out)
    image.load()
    return image


def level_streams(data):
    """(width, height, stream) of every level in the file's table."""
    width, height = struct.unpack_from("<2I", data, 12)
    offsets = struct.unpack_from("<16I", data, 28)
    sizes = struct.unpack_from("<16I", data, 92)
    (shared,) = struct.unpack_from("<I", data, 156)
    header = data[160:160 + shared]
    streams = []
    for k in range(16):
        if sizes[k] == 0:
            break
        streams.append((max(width >> k, 1), max(height >> k, 1),
                        header + data[offsets[k]:offsets[k] + sizes[k]]))
    return streams


def check_level0(blpconv, path, jpeg, tmp):
    theirs = Image.open(path)
    theirs.load()
    mine = ours(blpconv, path, 0, tmp)
    if theirs.size != mine.size:
        return f"Pillow opens {theirs.size}, we decode {mine.size}"
    theirs_rgb = theirs.convert("RGB").tobytes()
    planes = 4 if mine.mode == "RGBA" else 3
    data = mine.tobytes()
    for i in range(mine.size[0] * mine.size[1]):
        alpha = data[i * planes + 3] if planes == 4 else 255
        for c in range(3):
            value = data[i * planes + c]
            expected = value if not jpeg else (value * alpha + 127) // 255
            tolerance = 0 if not jpeg or alpha == 255 else JPEG_TOLERANCE
            if abs(theirs_rgb[i * 3 + c] - expected) > tolerance:
                return (f"pixel {i} channel {c}: Pillow {theirs_rgb[i * 3 + c]}, ours {value} "
                        f"(alpha {alpha})")
    return None


def check_jpeg_levels(blpconv, path, keeps_alpha, tmp):
    with open(path, "rb") as f:
        data = f.read()
    for k, (w, h, stream) in enumerate(level_streams(data)):
        jpeg = Image.open(io.BytesIO(stream))
        if jpeg.format != "JPEG" or jpeg.mode != "CMYK" or jpeg.size != (w, h):
            return f"level {k}: Pillow reads {jpeg.format} {jpeg.mode} {jpeg.size}, not {w}x{h}"
        if "progressive" in jpeg.info or "progression" in jpeg.info or "adobe" in jpeg.info:
            return f"level {k}: not baseline without an Adobe marker: {sorted(jpeg.info)}"
        if jpeg.layer != [(1, 1, 1, 0), (2, 1, 1, 0), (3, 1, 1, 0), (4, 1, 1, 0)]:
            return f"level {k}: components {jpeg.layer}"
        if list(jpeg.quantization) != [0, 1] and list(jpeg.quantization) != [0]:
            return f"level {k}: quantisation tables {list(jpeg.quantization)}"
        jpeg.load()
        # Pillow takes every four-component stream for inverted (Adobe) CMYK.
        samples = bytes(255 - v for v in jpeg.tobytes())
        mine = ours(blpconv, path, k, tmp).tobytes()
        planes = 4 if keeps_alpha else 3
        for i in range(w * h):
            b, g, r, a = samples[4 * i:4 * i + 4]
            if not keeps_alpha and a != 255:
                return f"level {k} pixel {i}: fourth sample {a} without alpha"
            expected = (r, g, b, a)[:planes]
            if tuple(mine[planes * i:planes * i + planes]) != expected:
                return f"level {k} pixel {i}: Pillow's samples {expected}, ours " \
                       f"{tuple(mine[planes * i:planes * i + planes])}"
    return None


def main():
    blpconv = sys.argv[1]
    failures = 0
    with tempfile.TemporaryDirectory() as tmp:
        for w, h in SIDES:
            source = os.path.join(tmp, "source.png")
            picture(w, h).save(source)
            for compression, alpha in CHOICES:
                name = f"{compression}/{alpha} {w}x{h}"
                path = os.path.join(tmp, "out.blp")
                run(blpconv, "encode", source, path, "--format", "blp1", "--compression",
                    compression, "--alpha", alpha)
                jpeg = compression == "jpeg"
                problem = check_level0(blpconv, path, jpeg, tmp)
                if problem is None and jpeg:
                    problem = check_jpeg_levels(blpconv, path, alpha != "none", tmp)
                print(f"{'FAIL' if problem else 'ok  '} {name}" + (f": {problem}" if problem
                                                                    else ""))
                failures += problem is not None
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
