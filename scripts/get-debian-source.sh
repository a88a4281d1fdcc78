#!/usr/bin/env bash
# Fetches the Debian source package NAME, with Debian's patches applied, into DEST_DIR and
# prints the unpacked source directory on stdout (everything else goes to stderr, including
# the version taken). Running it again reuses the tree it unpacked before. Nothing of it
# belongs in the repository.
#
# The versions `apt-cache showsrc` lists are tried newest first: the source files of some
# security updates cannot be downloaded everywhere, and then the next older version is taken.
#
# Usage: scripts/get-debian-source.sh NAME DEST_DIR
set -euo pipefail

if [[ $# -ne 2 ]]; then
    echo "usage: $0 NAME DEST_DIR" >&2
    exit 2
fi
name=$1
mkdir -p "$2"
dest=$(cd "$2" && pwd)

say() { echo "get-debian-source: $*" >&2; }

# A tree dpkg-source unpacked from NAME, any version.
find_unpacked() {
    local dir
    for dir in "$dest"/*/; do
        if [[ -f $dir/debian/control ]] &&
            grep -qx "Source: $name" "$dir/debian/control"; then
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
        say "'$*' needs root"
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
        say "no deb-src entry and no $binary to derive one from"
        return 1
    fi
    say "adding $sources"
    sed -E 's/^Types:.*/Types: deb-src/' "$binary" | as_root tee "$sources" >/dev/null
}

# The versions of NAME that the source entries offer, newest first.
versions() {
    local sorted=() version i
    while read -r version; do
        i=${#sorted[@]}
        sorted+=("$version")
        while ((i > 0)) && dpkg --compare-versions "${sorted[i - 1]}" lt "$version"; do
            sorted[i]=${sorted[i - 1]}
            sorted[i - 1]=$version
            ((i--))
        done
    done < <(apt-cache showsrc "$name" 2>/dev/null | sed -n 's/^Version: //p' | sort -u)
    printf '%s\n' "${sorted[@]}"
}

for tool in apt-get apt-cache dpkg-source; do
    if ! command -v "$tool" >/dev/null; then
        say "$tool is missing (dpkg-dev provides dpkg-source)"
        exit 1
    fi
done

if ! has_deb_src; then
    add_deb_src
    as_root apt-get -o DPkg::Lock::Timeout=300 update >&2
fi
if [[ -z $(versions) ]]; then
    say "no source versions of $name listed; running apt-get update"
    as_root apt-get -o DPkg::Lock::Timeout=300 update >&2
fi

# apt-get source unpacks with dpkg-source -x, which applies debian/patches.
cd "$dest"
while read -r version; do
    [[ -n $version ]] || continue
    if apt-get source "$name=$version" >&2; then
        say "$name $version unpacked"
        find_unpacked && exit 0
    fi
    say "$name $version could not be fetched; trying the next older version"
done < <(versions)

say "no version of $name could be fetched into $dest"
exit 1
