#!/usr/bin/env python3
"""Alpha-test coverage per mip level: blpconv beside GIMP's DDS plug-in on the same image.

Draws sparse foliage (soft-edged leaves on transparent pixels, about 8.4% of the pixels at
alpha >= 128), then saves it
  - with blpconv: uncompressed BGRA with 8-bit alpha, without and with --alpha-coverage 0.5,
    box and Kaiser mips;
  - with GIMP 2.10's file-dds-save (run as a peer in batch mode, with a scratch profile):
    uncompressed RGBA with generated mipmaps, without and with "preserve alpha test
    coverage" at threshold 0.5, its default and its Kaiser filter;
and prints, per level, the pixels at alpha >= 128 and their share, and each level's miss: how
many pixels it is off level 0's share.

usage: coverage_vs_gimp.py BLPCONV [WORK_DIR]   (needs python3-pil and gimp-console-2.10)
"""
import math
import os
import random
import struct
import subprocess
import sys
import tempfile

from PIL import Image

SIDE = 256


def draw_leaves(path):
    random.seed(22)
    alpha = [0.0] * (SIDE * SIDE)
    green = [70] * (SIDE * SIDE)
    for _ in range(440):
        cx, cy = random.uniform(0, SIDE), random.uniform(0, SIDE)
        a, b = random.uniform(1.5, 4.5), random.uniform(0.8, 2.0)
        turn = random.uniform(0, math.pi)
        for y in range(int(cy - 6), int(cy + 7)):
            for x in range(int(cx - 6), int(cx + 7)):
                if not (0 <= x < SIDE and 0 <= y < SIDE):
                    continue
                dx, dy = x + 0.5 - cx, y + 0.5 - cy
                u = (dx * math.cos(turn) + dy * math.sin(turn)) / a
                v = (-dx * math.sin(turn) + dy * math.cos(turn)) / b
                d = math.hypot(u, v)
                value = min(1.0, max(0.0, (1.0 - d) * 2.5 + 0.5))
                i = y * SIDE + x
                if value > alpha[i]:
                    alpha[i] = value
                    green[i] = 110 + int(90 * max(0.0, 1 - d))
    image = Image.new("RGBA", (SIDE, SIDE))
    image.putdata([(30, g, 20, int(round(a * 255))) for g, a in zip(green, alpha)])
    image.save(path)


def blp_levels(path):
    """Alpha bytes of every level of an uncompressed BLP2 file with 8-bit alpha."""
    data = open(path, "rb").read()
    assert data[:4] == b"BLP2" and data[8] == 3 and data[9] == 8
    offsets = struct.unpack_from("<16I", data, 20)
    sizes = struct.unpack_from("<16I", data, 84)
    return [data[offsets[k] + 3:offsets[k] + sizes[k]:4] for k in range(16) if sizes[k]]


def dds_levels(path):
    """Alpha bytes of every level of an uncompressed 32-bit DDS file."""
    data = open(path, "rb").read()
    assert data[:4] == b"DDS "
    height, width = struct.unpack_from("<II", data, 12)
    count = struct.unpack_from("<I", data, 28)[0] or 1
    bits, = struct.unpack_from("<I", data, 88)
    alpha_mask, = struct.unpack_from("<I", data, 104)
    assert bits == 32 and alpha_mask
    byte = (alpha_mask & -alpha_mask).bit_length() // 8
    levels, at = [], 128
    for k in range(count):
        n = max(1, width >> k) * max(1, height >> k)
        levels.append(data[at + byte:at + 4 * n:4])
        at += 4 * n
    return levels


def blpconv_save(blpconv, source, folder, name, options):
    path = os.path.join(folder, name + ".blp")
    subprocess.run([blpconv, "encode", source, path, "--compression", "uncompressed",
                    "--alpha", "8"] + options, check=True)
    return blp_levels(path)


def gimp_save(source, folder, name, mip_filter, coverage):
    path = os.path.join(folder, name + ".dds")
    # file-dds-save: compression 0 (none), mipmaps 1 (generate), savetype 0, format 0,
    # transparent-index -1, mipmap-filter, mipmap-wrap 0, gamma-correct 0, srgb 0, gamma 2.2,
    # perceptual-metric 1, preserve-alpha-coverage, alpha-test-threshold 0.5.
    script = (f'(let* ((image (car (file-png-load RUN-NONINTERACTIVE "{source}" "{source}")))'
              f' (drawable (car (gimp-image-get-active-drawable image))))'
              f' (file-dds-save RUN-NONINTERACTIVE image drawable "{path}" "{path}"'
              f' 0 1 0 0 -1 {mip_filter} 0 0 0 2.2 1 {coverage} 0.5))')
    env = dict(os.environ, GIMP2_DIRECTORY=os.path.join(folder, "gimp-profile"))
    subprocess.run(["gimp-console-2.10", "-i", "-d", "-f", "-b", script, "-b", "(gimp-quit 0)"],
                   check=True, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                   timeout=600)
    return dds_levels(path)


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    blpconv = os.path.abspath(sys.argv[1])
    folder = sys.argv[2] if len(sys.argv) > 2 else tempfile.mkdtemp(prefix="coverage-")
    os.makedirs(folder, exist_ok=True)
    source = os.path.join(folder, "leaves.png")
    draw_leaves(source)
    runs = [
        ("ours box", blpconv_save(blpconv, source, folder, "box", [])),
        ("GIMP default", gimp_save(source, folder, "gimp", 0, 0)),
        ("ours box+cov", blpconv_save(blpconv, source, folder, "box-coverage",
                                      ["--alpha-coverage", "0.5"])),
        ("GIMP default+cov", gimp_save(source, folder, "gimp-coverage", 0, 1)),
        ("ours kaiser+cov", blpconv_save(blpconv, source, folder, "kaiser-coverage",
                                         ["--mip-filter", "kaiser", "--alpha-coverage", "0.5"])),
        ("GIMP kaiser+cov", gimp_save(source, folder, "gimp-kaiser-coverage", 8, 1)),
    ]
    level0 = runs[0][1][0]
    share = sum(a >= 128 for a in level0) / len(level0)
    print(f"{source}: {SIDE} x {SIDE}, level 0 covers {100 * share:.2f}% (alpha >= 128)")
    print("pixels at alpha >= 128 per level (their miss: pixels off level 0's share)")
    print(f"{'level':>5} {'pixels':>7} {'goal':>7}" + "".join(f"{name:>18}" for name, _ in runs))
    for k in range(len(runs[0][1])):
        n = len(runs[0][1][k])
        cells = []
        for _, levels in runs:
            covered = sum(a >= 128 for a in levels[k])
            cells.append(f"{covered} ({covered - share * n:+.1f})")
        print(f"{k:5} {n:7} {share * n:7.1f}" + "".join(f"{cell:>18}" for cell in cells))
    print(f"files in {folder}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
