#!/usr/bin/env bash
# Photographs file-blp's export dialog, as GIMP 2.10 shows it, under Xvfb into
# OUT_DIR/gimp-save-dialog.png (the README's picture lives in docs/). Needs gimp, xvfb,
# imagemagick and x11-utils (xwininfo); the plug-in is installed by the README's step into a
# temporary GIMP2_DIRECTORY.
#
# Usage: scripts/gimp-screenshot.sh BUILD_DIR OUT_DIR
set -euo pipefail

on_display=false
if [[ ${1:-} == --on-display ]]; then
    on_display=true
    shift
fi
if [[ $# -ne 2 ]]; then
    echo "usage: $0 BUILD_DIR OUT_DIR" >&2
    exit 2
fi
here=$(cd "$(dirname "$0")" && pwd)
build_dir=$(cd "$1" && pwd)
out_dir=$(mkdir -p "$2" && cd "$2" && pwd)

if ! $on_display; then
    xvfb-run -a -s "-screen 0 1024x768x24" bash "$0" --on-display "$build_dir" "$out_dir"
    echo "gimp-screenshot: $out_dir/gimp-save-dialog.png"
    exit 0
fi

work=$(mktemp -d)
gimp=""
cleanup() {
    [[ -n $gimp ]] && kill "$gimp" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
export GIMP2_DIRECTORY=$work/gimp-home XDG_CACHE_HOME=$work/cache XDG_CONFIG_HOME=$work/config
bash "$here/install-gimp-plugin.sh" "$build_dir" >/dev/null

# A DXT5 export with quality options first, whose choices the dialog then opens with (the
# Texture quality expander open, its options in use), then an interactive export of the same
# image: the dialog stays open until GIMP is ended.
image="(let* ((image (car (gimp-image-new 256 256 RGB)))
    (layer (car (gimp-layer-new image 256 256 RGBA-IMAGE \"art\" 100 LAYER-MODE-NORMAL))))
  (gimp-image-insert-layer image layer 0 0)"
gimp-console-2.10 -i -d -f \
    -b "$image (file-blp-save2 RUN-NONINTERACTIVE image layer \"$work/first.blp\" \"first.blp\" 2 2 8 80 0 4 1 1 0 0.5 3 0 0))" \
    -b "$image (file-blp-save RUN-INTERACTIVE image layer \"$work/art.blp\" \"art.blp\" 2 1 8 75 0))" \
    >"$work/gimp.log" 2>&1 &
gimp=$!

title="Export Image as BLP"
for _ in $(seq 600); do
    xwininfo -root -tree 2>/dev/null | grep -q "\"$title\"" && break
    sleep 0.1
done
if ! xwininfo -root -tree 2>/dev/null | grep -q "\"$title\""; then
    echo "gimp-screenshot: the dialog did not appear" >&2
    cat "$work/gimp.log" >&2
    exit 1
fi
sleep 2 # let the first paint reach the X server
import -window "$title" "$out_dir/gimp-save-dialog.png"
