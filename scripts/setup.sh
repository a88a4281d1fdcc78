#!/usr/bin/env bash
# Installs what the build and the tests need on Debian 12, when it is missing; packages named
# as arguments are installed with them (bench/run-compare names the tools it times against).
set -euo pipefail

packages=(
  build-essential cmake pkg-config dpkg-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libsquish-dev zlib1g-dev libpng-dev libjpeg62-turbo-dev libstb-dev
  python3 python3-pil
  clang libclang-rt-14-dev
  g++-mingw-w64-x86-64 mingw-w64-tools nasm
  wine wine64 fonts-wine xvfb xauth imagemagick
  gimp libgimp2.0-dev
  "$@"
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
