#!/usr/bin/env python3
"""Writes the fuzzers' seed corpus: small valid BLP2 files of every encoding and alpha depth,
and BLP1 files of palette and JPEG content.

Usage: make_corpus.py OUT_DIR [--samples DIR] [--blp1-make PATH]

Every file is laid out as the plug-in writes it: the 148-byte header, the 1024-byte palette
block, then the mip levels back to back from offset 1172 with matching offset and size tables.
A few variants that real files show are added (level 0 at offset 148, a single level). With
--samples, the *.blp files found under DIR (the public samples and their hostile ones) are
copied in as well; they stay out of the repository. BLP1 palette files are laid out here (the
156-byte header, the palette, levels from 1180); BLP1 JPEG files need a JPEG encoder and are
made by blp1_make (tests/support/blp1_make.cpp, libjpeg) when --blp1-make names it.
"""

import argparse
import os
import random
import shutil
import struct
import subprocess
import sys

HEADER_SIZE = 148
PALETTE_SIZE = 1024
LEVEL0_OFFSET = HEADER_SIZE + PALETTE_SIZE
MAX_LEVELS = 16

# (encoding, alphaDepth, alphaType) for every choice the writer offers, plus the DXT5 alpha type
# with a 4-bit depth and the raw header of files made by other tools.
COMBINATIONS = [
    (1, 0, 8), (1, 1, 8), (1, 4, 8), (1, 8, 8),
    (2, 0, 0), (2, 1, 0), (2, 4, 1), (2, 8, 1), (2, 8, 7),
    (3, 0, 2), (3, 8, 8),
]

SIZES = [(1, 1), (2, 2), (4, 4), (8, 2), (2, 8), (16, 16), (5, 3)]


def level_length(encoding, alpha_depth, alpha_type, w, h):
    n = w * h
    if encoding == 1:
        return n + {1: n // 8, 4: n // 2, 8: n}.get(alpha_depth, 0)
    if encoding == 2:
        blocks = ((w + 3) // 4) * ((h + 3) // 4)
        dxt1 = alpha_depth in (0, 1)
        return blocks * (8 if dxt1 else 16)
    if encoding == 3:
        return 4 * n
    return 0


def mip_sizes(w, h):
    sizes = [(w, h)]
    while (w > 1 or h > 1) and len(sizes) < MAX_LEVELS:
        w, h = max(w // 2, 1), max(h // 2, 1)
        sizes.append((w, h))
    return sizes


def build(encoding, alpha_depth, alpha_type, w, h, rng, mips=True, level0_offset=LEVEL0_OFFSET):
    levels = []
    for lw, lh in (mip_sizes(w, h) if mips else [(w, h)]):
        length = level_length(encoding, alpha_depth, alpha_type, lw, lh)
        levels.append(bytes(rng.randrange(256) for _ in range(length)))

    offsets, sizes = [0] * MAX_LEVELS, [0] * MAX_LEVELS
    at = level0_offset
    for k, level in enumerate(levels):
        offsets[k], sizes[k] = at, len(level)
        at += len(level)

    header = b"BLP2" + struct.pack("<IBBBBII", 1, encoding, alpha_depth, alpha_type,
                                   1 if mips else 0, w, h)
    header += struct.pack("<16I", *offsets) + struct.pack("<16I", *sizes)
    assert len(header) == HEADER_SIZE
    body = bytearray(level0_offset - HEADER_SIZE)
    if encoding == 1 and level0_offset >= LEVEL0_OFFSET:
        body[:PALETTE_SIZE] = bytes(rng.randrange(256) for _ in range(PALETTE_SIZE))
    return header + bytes(body) + b"".join(levels)


BLP1_HEADER_SIZE = 156


def build_blp1_palette(alpha_bits, w, h, rng):
    """A BLP1 palette file with its whole chain; alpha planes as the reader unpacks them."""
    levels = []
    for lw, lh in mip_sizes(w, h):
        length = level_length(1, alpha_bits, 8, lw, lh)
        levels.append(bytes(rng.randrange(256) for _ in range(length)))
    offsets, sizes = [0] * MAX_LEVELS, [0] * MAX_LEVELS
    at = BLP1_HEADER_SIZE + PALETTE_SIZE
    for k, level in enumerate(levels):
        offsets[k], sizes[k] = at, len(level)
        at += len(level)
    header = b"BLP1" + struct.pack("<6I", 1, alpha_bits, w, h, 4, 1)
    header += struct.pack("<16I", *offsets) + struct.pack("<16I", *sizes)
    assert len(header) == BLP1_HEADER_SIZE
    palette = bytes(rng.randrange(256) for _ in range(PALETTE_SIZE))
    return header + palette + b"".join(levels)


# (alphaBits, width, height) of the BLP1 JPEG seeds; 9 is a value real files carry.
BLP1_JPEG_SEEDS = [(8, 8, 8), (0, 4, 4), (9, 16, 8), (8, 5, 3), (8, 1, 1), (1, 32, 32)]


def make_blp1_jpeg(maker, out_dir):
    made = 0
    for seed, (alpha_bits, w, h) in enumerate(BLP1_JPEG_SEEDS):
        path = os.path.join(out_dir, f"blp1-jpeg-a{alpha_bits}-{w}x{h}.blp")
        subprocess.run([maker, path, "jpeg", str(w), str(h), str(alpha_bits), str(seed)],
                       check=True)
        made += 1
    return made


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("out_dir")
    parser.add_argument("--samples", help="directory of public .blp samples to copy in")
    parser.add_argument("--blp1-make", help="blp1_make, to write BLP1 files of JPEG content")
    args = parser.parse_args()

    os.makedirs(args.out_dir, exist_ok=True)
    rng = random.Random(8)  # the same corpus on every run
    files = {}
    for encoding, depth, kind in COMBINATIONS:
        for w, h in SIZES:
            name = f"e{encoding}-a{depth}-t{kind}-{w}x{h}.blp"
            files[name] = build(encoding, depth, kind, w, h, rng)
        files[f"e{encoding}-a{depth}-t{kind}-4x4-single.blp"] = build(
            encoding, depth, kind, 4, 4, rng, mips=False)
    files["e2-a8-t7-8x8-at148.blp"] = build(2, 8, 7, 8, 8, rng, level0_offset=HEADER_SIZE)
    for depth in (0, 1, 4, 8, 9):
        for w, h in ((4, 4), (8, 2), (5, 3)):
            files[f"blp1-palette-a{depth}-{w}x{h}.blp"] = build_blp1_palette(depth, w, h, rng)
    for name, data in files.items():
        with open(os.path.join(args.out_dir, name), "wb") as f:
            f.write(data)

    if args.blp1_make:
        made = make_blp1_jpeg(args.blp1_make, args.out_dir)
        print(f"make_corpus: {made} BLP1 JPEG files made with {args.blp1_make}")
    else:
        print("make_corpus: no --blp1-make, so no BLP1 JPEG seeds", file=sys.stderr)

    copied = 0
    if args.samples and os.path.isdir(args.samples):
        for root, _, names in os.walk(args.samples):
            for name in sorted(names):
                if name.lower().endswith(".blp"):
                    shutil.copyfile(os.path.join(root, name),
                                    os.path.join(args.out_dir, "sample-" + name))
                    copied += 1
    elif args.samples:
        print(f"make_corpus: no samples at {args.samples}", file=sys.stderr)
    print(f"make_corpus: {len(files)} generated, {copied} samples copied into {args.out_dir}")


if __name__ == "__main__":
    main()
