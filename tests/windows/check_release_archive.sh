#!/usr/bin/env bash
# Checks that the release archive holds, in its one folder, both programs (the same bytes as
# the build's), the install text and the licence of every library linked into them.
#
# Usage: check_release_archive.sh ARCHIVE.zip FOLDER
set -euo pipefail

if [[ $# -ne 2 ]]; then
    echo "usage: $0 ARCHIVE.zip FOLDER" >&2
    exit 2
fi
archive=$(realpath "$1")
build=$(dirname "$archive")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
cmake -E tar xf "$archive"

status=0
for file in RUR.8iv blpconv.exe INSTALL.txt licenses/libsquish-LICENSE.txt \
    licenses/zlib-LICENSE.txt licenses/libpng-LICENSE.txt licenses/libjpeg-turbo-LICENSE.md \
    licenses/libjpeg-turbo-README.ijg licenses/stb-copyright.txt \
    licenses/mingw-w64-runtime-copyright.txt; do
    if [[ ! -s $2/$file ]]; then
        echo "missing or empty: $2/$file" >&2
        status=1
    fi
done
cmp "$2/RUR.8iv" "$build/plugin/RUR.8iv" || status=1
cmp "$2/blpconv.exe" "$build/tools/blpconv/blpconv.exe" || status=1
grep -q "Plug-ins" "$2/INSTALL.txt" || { echo "INSTALL.txt names no Plug-ins folder" >&2; status=1; }
extra=$(find . -type f | sed 's|^\./||' | grep -v -x -e "$2/RUR.8iv" -e "$2/blpconv.exe" \
    -e "$2/INSTALL.txt" -e "$2/licenses/.*" || true)
if [[ -n $extra ]]; then
    echo "unexpected files: $extra" >&2
    status=1
fi
cmake -E tar tvf "$archive"
exit $status
