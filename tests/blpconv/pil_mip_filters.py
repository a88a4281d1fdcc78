"""blpconv's mip filters against an independent resampler, Pillow's Image.resize.

Pillow's LANCZOS is the 3-lobe windowed sinc and its BILINEAR the triangle, each stretched by
the reduction as ours are; it resizes RGBA premultiplied by alpha, as --mip-weight-alpha
averages colour. Away from the borders (where Pillow drops the taps outside the image instead
of clamping) level 1 must agree within Pillow's own rounding: it rounds to 8 bits between its
horizontal and vertical passes, and premultiplied colour to 8 bits before filtering.

usage: pil_mip_filters.py BLPCONV   (exit 77: no Pillow)
"""
import os
import random
import subprocess
import sys
import tempfile

try:
    from PIL import Image, ImageFilter
except ImportError:
    print("python3-pil is not installed")
    sys.exit(77)

SIDE = 64


def source_images(folder):
    random.seed(5)
    colour = Image.new("RGB", (SIDE, SIDE))
    colour.putdata([tuple(random.randrange(256) for _ in range(3)) for _ in range(SIDE * SIDE)])
    colour = colour.filter(ImageFilter.GaussianBlur(0.8))
    alpha = Image.new("L", (SIDE, SIDE))
    alpha.putdata([random.choice((64, 255)) for _ in range(SIDE * SIDE)])
    alpha = alpha.filter(ImageFilter.GaussianBlur(0.6))
    opaque = colour.convert("RGBA")
    translucent = colour.convert("RGBA")
    translucent.putalpha(alpha)
    paths = {}
    for name, image in (("opaque", opaque), ("translucent", translucent)):
        paths[name] = os.path.join(folder, name + ".png")
        image.save(paths[name])
    return paths


def our_level1(blpconv, source, folder, options):
    blp = os.path.join(folder, "out.blp")
    level1 = os.path.join(folder, "level1.png")
    subprocess.run([blpconv, "encode", source, blp, "--compression", "uncompressed"] + options,
                   check=True)
    subprocess.run([blpconv, "decode", blp, level1, "--level", "1"], check=True)
    return Image.open(level1).convert("RGBA")


def largest_difference(ours, theirs, radius, least_alpha):
    """Over level-1 pixels whose filter stays inside level 0, and at least that alpha."""
    # Level-1 pixel x reads level-0 pixels 2x - R + 1 ... 2x + R.
    inside = range(radius // 2, (SIDE - 1 - radius) // 2 + 1)
    worst = 0
    for y in inside:
        for x in inside:
            a, b = ours.getpixel((x, y)), theirs.getpixel((x, y))
            if b[3] < least_alpha:
                continue
            worst = max(worst, max(abs(p - q) for p, q in zip(a, b)))
    return worst


def main():
    blpconv = sys.argv[1]
    failures = []
    with tempfile.TemporaryDirectory() as folder:
        paths = source_images(folder)
        cases = [
            # name, source, our options, Pillow's filter, kernel radius R (taps 2R), least
            # alpha compared, largest difference allowed
            ("lanczos", "opaque", ["--mip-filter", "lanczos"], Image.LANCZOS, 6, 0, 1),
            ("triangle", "opaque", ["--mip-filter", "triangle"], Image.BILINEAR, 2, 0, 1),
            ("lanczos weighted by alpha", "translucent",
             ["--mip-filter", "lanczos", "--mip-weight-alpha"], Image.LANCZOS, 6, 128, 3),
        ]
        for name, source, options, pil_filter, radius, least_alpha, allowed in cases:
            theirs = Image.open(paths[source]).resize((SIDE // 2, SIDE // 2), pil_filter)
            ours = our_level1(blpconv, paths[source], folder, options)
            worst = largest_difference(ours, theirs.convert("RGBA"), radius, least_alpha)
            print(f"{name}: largest difference {worst} (allowed {allowed})")
            if worst > allowed:
                failures.append(name)
        # The check must see the weighting: without it, colour is further off.
        theirs = Image.open(paths["translucent"]).resize((SIDE // 2, SIDE // 2), Image.LANCZOS)
        plain = our_level1(blpconv, paths["translucent"], folder, ["--mip-filter", "lanczos"])
        worst = largest_difference(plain, theirs, 6, 128)
        print(f"lanczos not weighted, against Pillow's premultiplied resize: {worst}")
        if worst <= 3:
            failures.append("the translucent image does not tell weighted from plain")
    if failures:
        print("FAILED: " + ", ".join(failures))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
