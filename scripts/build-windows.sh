#!/usr/bin/env bash
# Cross-builds RUR.8iv, blpconv.exe and the plug-in's Windows test host with mingw-w64
# (Debian's g++-mingw-w64-x86-64): the plug-in tree is BUILD_DIR (RUR.8iv lands in
# BUILD_DIR/plugin, blpconv.exe in BUILD_DIR/tools/blpconv, both with the licences in
# BUILD_DIR/blp-texture-tools-<version>-win64.zip), the test host's tree BUILD_DIR/test-host. The first configure builds zlib, libpng and libjpeg-turbo from Debian's
# sources into BLP_DEPS_DIR (default BUILD_DIR/_deps; see cmake/ImageLibraries.cmake).
# Extra arguments go to the plug-in's configure step (e.g. -DSQUISH_SOURCE_DIR=...).
#
# Usage: scripts/build-windows.sh SOURCE_DIR BUILD_DIR [CMAKE_ARGS...]
set -euo pipefail

if [[ $# -lt 2 ]]; then
    echo "usage: $0 SOURCE_DIR BUILD_DIR [CMAKE_ARGS...]" >&2
    exit 2
fi
source_dir=$(cd "$1" && pwd)
build_dir=$2
shift 2
toolchain="$source_dir/cmake/mingw-w64-x86_64.cmake"
jobs=${BLP_JOBS:-2}

cmake -S "$source_dir" -B "$build_dir" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release "$@"
cmake --build "$build_dir" --target RUR blpconv release-archive -j "$jobs"

cmake -S "$source_dir/tests/windows/host" -B "$build_dir/test-host" \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release -DBLP_SOURCE_DIR="$source_dir"
cmake --build "$build_dir/test-host" -j "$jobs"
