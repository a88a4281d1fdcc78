#!/usr/bin/env bash
# The main job: builds everything, then converts the sample image the build draws (256 x 256,
# soft alpha edge) into every compression choice and back, printing file sizes and PSNR
# against the source. BUILD_DIR picks another build folder (default: build).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
build=${BUILD_DIR:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBLP_WERROR=ON
cmake --build "$build" -j"$(nproc)"

blpconv=$build/tools/blpconv/blpconv
sample=$build/tools/blpconv/sample.png
out=$build/main-job
mkdir -p "$out"

echo
echo "== Every save choice in memory: blpconv compare $sample"
"$blpconv" compare "$sample"

echo
echo "== Round trips through files: encode to $out/*.blp, decode to PNG, diff with the source"
printf '%-18s %10s  %s\n' choice "BLP bytes" "decoded PNG against the source"
for choice in indexed/none indexed/1 indexed/4 indexed/8 dxt/none dxt/1 dxt/4 dxt/8 dxt5/8 \
    uncompressed/none uncompressed/8; do
  kind=${choice%/*}
  alpha=${choice#*/}
  name=sample-$kind-$alpha
  "$blpconv" encode "$sample" "$out/$name.blp" --compression "$kind" --alpha "$alpha"
  "$blpconv" decode "$out/$name.blp" "$out/$name.png"
  printf '%-18s %10s  %s\n' "$choice" "$(stat -c %s "$out/$name.blp")" \
    "$("$blpconv" diff "$sample" "$out/$name.png")"
done
