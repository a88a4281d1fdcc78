#!/usr/bin/env bash
# Runs a 64-bit Windows program under Wine on a virtual X display (Xvfb), in the Wine
# prefix PREFIX, which is made on first use. Arguments that are absolute Unix paths are
# handed over as Windows paths on drive Z:.
#
# Usage: scripts/run-wine.sh PREFIX PROGRAM [ARGS...]
set -euo pipefail

if [[ $# -lt 2 ]]; then
    echo "usage: $0 PREFIX PROGRAM [ARGS...]" >&2
    exit 2
fi
here=$(cd "$(dirname "$0")" && pwd)
export WINEPREFIX=$(mkdir -p "$1" && cd "$1" && pwd)
shift
source "$here/wine-env.sh"
blp_wine_prefix

args=()
for arg in "$@"; do
    if [[ $arg == /* ]]; then
        arg=$(blp_windows_path "$arg")
    fi
    args+=("$arg")
done
exec xvfb-run -a -s "-screen 0 1280x1024x24" "$BLP_WINE" "${args[@]}"
