#!/usr/bin/env bash
# Photographs the real "BLP Options" dialog and About box under Wine and Xvfb into
# OUT_DIR/options-dialog.png and OUT_DIR/about-box.png (the README's pictures live in
# docs/). BUILD_DIR is a tree made by scripts/build-windows.sh. Needs imagemagick.
#
# Usage: scripts/windows-screenshots.sh BUILD_DIR PREFIX OUT_DIR
set -euo pipefail

# Inside the virtual display the script runs itself again with --on-display.
on_display=false
if [[ ${1:-} == --on-display ]]; then
    on_display=true
    shift
fi
if [[ $# -ne 3 ]]; then
    echo "usage: $0 BUILD_DIR PREFIX OUT_DIR" >&2
    exit 2
fi
here=$(cd "$(dirname "$0")" && pwd)
build_dir=$(cd "$1" && pwd)
export WINEPREFIX=$(mkdir -p "$2" && cd "$2" && pwd)
out_dir=$(mkdir -p "$3" && cd "$3" && pwd)
source "$here/wine-env.sh"

if ! $on_display; then
    blp_wine_prefix
    xvfb-run -a -s "-screen 0 1024x768x24" bash "$0" --on-display "$build_dir" "$WINEPREFIX" \
        "$out_dir"
    echo "windows-screenshots: $out_dir/options-dialog.png $out_dir/about-box.png"
    exit 0
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Runs inside the virtual display: show a dialog, wait until it is drawn, take the picture
# of its rectangle, then let it close.
shoot() {
    local which=$1 picture=$2
    local ready=$work/$which.ready done=$work/$which.done
    "$BLP_WINE" "$build_dir/test-host/blp_windows_tests.exe" \
        "$(blp_windows_path "$build_dir/plugin/RUR.8iv")" --show "$which" \
        "$(blp_windows_path "$ready")" "$(blp_windows_path "$done")" &
    local program=$!
    for _ in $(seq 600); do
        [[ -s $ready ]] && break
        sleep 0.1
    done
    if [[ ! -s $ready ]]; then
        echo "windows-screenshots: the $which dialog did not appear" >&2
        kill "$program" 2>/dev/null || true
        return 1
    fi
    sleep 1 # let the last paint reach the X server
    read -r left top width height <"$ready"
    import -window root -crop "${width}x${height}+${left}+${top}" +repage "$picture"
    touch "$done"
    wait "$program"
}

shoot options "$out_dir/options-dialog.png"
shoot about "$out_dir/about-box.png"
