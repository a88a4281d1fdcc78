#!/usr/bin/env bash
# The main job: builds everything, then converts the sample image the build draws (256 x 256,
# soft alpha edge) into every compression choice of BLP2 and BLP1 and back, printing file sizes
# and PSNR against the source. BUILD_DIR picks another build folder (default: build).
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
echo "== Every BLP1 choice in memory: blpconv compare --format blp1 $sample"
"$blpconv" compare --format blp1 "$sample"

echo
echo "== Round trips through files: encode to $out/*.blp, decode to PNG, diff with the source"
printf '%-18s %10s  %s\n' choice "BLP bytes" "decoded PNG against the source"
for choice in indexed/none indexed/1 indexed/4 indexed/8 dxt/none dxt/1 dxt/4 dxt/8 dxt5/8 \
    uncompressed/none uncompressed/8 blp1/indexed/none blp1/indexed/1 blp1/indexed/4 \
    blp1/indexed/8 blp1/jpeg/none blp1/jpeg/8; do
  format=blp2
  [[ $choice == blp1/* ]] && format=blp1
  kind_alpha=${choice#blp1/}
  kind=${kind_alpha%/*}
  alpha=${kind_alpha#*/}
  name=sample-${choice//\//-}
  "$blpconv" encode "$sample" "$out/$name.blp" --format "$format" --compression "$kind" \
    --alpha "$alpha"
  "$blpconv" decode "$out/$name.blp" "$out/$name.png"
  printf '%-18s %10s  %s\n' "$choice" "$(stat -c %s "$out/$name.blp")" \
    "$("$blpconv" diff "$sample" "$out/$name.png")"
done
