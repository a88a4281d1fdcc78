#!/usr/bin/env bash
# Fetches Debian's libsquish source package, with Debian's patches applied, into DEST_DIR and
# prints the unpacked source directory on stdout (everything else goes to stderr).
# Running it again reuses the tree it unpacked before. Nothing of it belongs in the repository.
#
# Usage: scripts/get-libsquish-source.sh DEST_DIR
set -euo pipefail

if [[ $# -ne 1 ]]; then
    echo "usage: $0 DEST_DIR" >&2
    exit 2
fi

mkdir -p "$1"
dest=$(cd "$1" && pwd)

find_unpacked() {
    local dir
    for dir in "$dest"/libsquish-*/; do
        if [[ -f "$dir/squish.h" && -f "$dir/colourfit.cpp" ]]; then
            echo "${dir%/}"
            return 0
        fi
    done
    return 1
}

if find_unpacked; then
    exit 0
fi

as_root() {
    if [[ $(id -u) -eq 0 ]]; then
        "$@"
    elif command -v sudo >/dev/null; then
        sudo "$@"
    else
        echo "get-libsquish-source: '$*' needs root" >&2
        return 1
    fi
}

has_deb_src() {
    grep -Eqs '^[[:space:]]*deb-src[[:space:]]' /etc/apt/sources.list /etc/apt/sources.list.d/*.list ||
        grep -Eqs '^Types:.*deb-src' /etc/apt/sources.list.d/*.sources
}

# Source entries for the same archive (and snapshot) as the binary ones.
add_deb_src() {
    local binary=/etc/apt/sources.list.d/debian.sources
    local sources=/etc/apt/sources.list.d/debian-src.sources
    if [[ ! -f $binary ]]; then
        echo "get-libsquish-source: no deb-src entry and no $binary to derive one from" >&2
        return 1
    fi
    echo "get-libsquish-source: adding $sources" >&2
    sed -E 's/^Types:.*/Types: deb-src/' "$binary" | as_root tee "$sources" >/dev/null
}

for tool in apt-get dpkg-source; do
    if ! command -v "$tool" >/dev/null; then
        echo "get-libsquish-source: $tool is missing (dpkg-dev provides dpkg-source)" >&2
        exit 1
    fi
done

if ! has_deb_src; then
    add_deb_src
    as_root apt-get -o DPkg::Lock::Timeout=300 update >&2
fi

# apt-get source unpacks with dpkg-source -x, which applies debian/patches.
cd "$dest"
if ! apt-get source libsquish >&2; then
    echo "get-libsquish-source: retrying after apt-get update" >&2
    as_root apt-get -o DPkg::Lock::Timeout=300 update >&2
    apt-get source libsquish >&2
fi

if ! find_unpacked; then
    echo "get-libsquish-source: no unpacked libsquish source under $dest" >&2
    exit 1
fi
