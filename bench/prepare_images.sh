#!/usr/bin/env bash
# Cuts the benchmark images out of the photographs of Debian's plasma-workspace-wallpapers
# package (installed here when missing) into OUT_DIR, which belongs to a build tree and is
# never committed. Running it again keeps the images already made.
#
#   photo-N.{png,tga,rgba}   opaque photograph, N x N (N = 1024, 2048, 4096)
#   alpha-N.{png,tga,rgba}   the same with an alpha channel taken from another photograph
#
# .rgba files are raw 8-bit red, green, blue, alpha, rows from the top; the side follows from
# the file size. .tga files are uncompressed, 24-bit for photo and 32-bit for alpha. The 4096 images are a 2 x 2 mosaic of four photographs: no photograph in the
# package is that large.
#
# Usage: bench/prepare_images.sh OUT_DIR
set -euo pipefail

if [[ $# -ne 1 ]]; then
    echo "usage: $0 OUT_DIR" >&2
    exit 2
fi
mkdir -p "$1"
out=$(cd "$1" && pwd)

package=plasma-workspace-wallpapers
wallpapers=/usr/share/wallpapers

as_root() {
    if [[ $(id -u) -eq 0 ]]; then
        "$@"
    else
        sudo "$@"
    fi
}

if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    echo "prepare_images: installing $package" >&2
    export DEBIAN_FRONTEND=noninteractive
    if ! apt-cache show "$package" >/dev/null 2>&1; then
        as_root apt-get update -qq
    fi
    as_root apt-get install -y -qq --no-install-recommends "$package" >/dev/null
fi

# The real ImageMagick, not a stand-in earlier on PATH.
convert=/usr/bin/convert-im6.q16
[[ -x $convert ]] || convert=/usr/bin/convert
if [[ ! -x $convert ]]; then
    echo "prepare_images: ImageMagick is missing (apt-get install imagemagick)" >&2
    exit 1
fi

# Photographs of 2560 x 1600, each cut to its centre square.
photos=(EveningGlow FallenLeaf Path OneStandsOut)
source_of() { echo "$wallpapers/$1/contents/images/2560x1600.jpg"; }
for name in "${photos[@]}"; do
    if [[ ! -f $(source_of "$name") ]]; then
        echo "prepare_images: $(source_of "$name") missing from $package" >&2
        exit 1
    fi
done

square() { # photograph side output
    [[ -f $3 ]] || "$convert" "$(source_of "$1")" -gravity center -crop 1600x1600+0+0 +repage \
        -filter Lanczos -resize "$2x$2!" -strip "PNG24:$3"
}

tmp="$out/.work"
mkdir -p "$tmp"
for name in "${photos[@]}"; do
    square "$name" 2048 "$tmp/$name-2048.png"
done

[[ -f $out/photo-1024.png ]] || square EveningGlow 1024 "$out/photo-1024.png"
[[ -f $out/photo-2048.png ]] || cp "$tmp/EveningGlow-2048.png" "$out/photo-2048.png"
[[ -f $out/photo-4096.png ]] ||
    "$convert" \( "$tmp/EveningGlow-2048.png" "$tmp/FallenLeaf-2048.png" +append \) \
        \( "$tmp/Path-2048.png" "$tmp/OneStandsOut-2048.png" +append \) -append -strip \
        "PNG24:$out/photo-4096.png"

# Alpha masks: the luminance of other photographs, equalised and stretched so that about a
# quarter is fully clear, a quarter fully opaque and the rest soft ramps.
[[ -f $tmp/mask-1024.png ]] || square Path 1024 "$tmp/mask-1024.png"
[[ -f $tmp/mask-2048.png ]] || cp "$tmp/Path-2048.png" "$tmp/mask-2048.png"
[[ -f $tmp/mask-4096.png ]] ||
    "$convert" \( "$tmp/Path-2048.png" "$tmp/OneStandsOut-2048.png" +append \) \
        \( "$tmp/FallenLeaf-2048.png" "$tmp/EveningGlow-2048.png" +append \) -append -strip \
        "PNG24:$tmp/mask-4096.png"

for side in 1024 2048 4096; do
    if [[ ! -f $out/alpha-$side.png ]]; then
        "$convert" "$out/photo-$side.png" \( "$tmp/mask-$side.png" -colorspace Gray -equalize \
            -level 25%,75% \) -alpha off -compose CopyOpacity -composite -strip \
            "PNG32:$out/alpha-$side.png"
    fi
    for kind in photo alpha; do
        # Top-left origin stated in the header: ImageMagick 6 otherwise states bottom-left
        # over rows it stores from the top, and every other reader sees the image flipped.
        [[ -f $out/$kind-$side.tga ]] ||
            "$convert" "$out/$kind-$side.png" -orient TopLeft -compress None "$out/$kind-$side.tga"
        if [[ ! -f $out/$kind-$side.rgba ]]; then
            "$convert" "$out/$kind-$side.png" -depth 8 "RGBA:$out/$kind-$side.rgba.part"
            mv "$out/$kind-$side.rgba.part" "$out/$kind-$side.rgba"
        fi
    done
done

echo "$out"
