#!/usr/bin/env bash
# Installs the built GIMP 2.10 plug-in file-blp for the current user: into
# $GIMP2_DIRECTORY/plug-ins/file-blp/ when that is set, else ~/.config/GIMP/2.10/plug-ins/file-blp/.
# GIMP 2.10 finds a plug-in in a folder of its own name and registers it at its next start.
#
# Usage: scripts/install-gimp-plugin.sh [BUILD_DIR]   (default: build)
set -euo pipefail

build=${1:-build}
plugin=$build/gimp/file-blp
if [[ ! -x $plugin ]]; then
    echo "install-gimp-plugin: $plugin is not built (cmake --build $build --target file-blp)" >&2
    exit 1
fi
config=${GIMP2_DIRECTORY:-${XDG_CONFIG_HOME:-$HOME/.config}/GIMP/2.10}
folder=$config/plug-ins/file-blp
mkdir -p "$folder"
# A new file, not one rewritten in place: a running GIMP may have the old one open.
install -m 755 "$plugin" "$folder/file-blp.new"
mv -f "$folder/file-blp.new" "$folder/file-blp"
echo "install-gimp-plugin: $folder/file-blp"
