#!/usr/bin/env bash
# blpconv.exe under Wine against this (Linux) build's blpconv: every command on the generated
# sample image, paths with backslashes and non-ASCII names, replacing an existing output,
# batches on two threads, encode writing the same bytes as Linux for all 11 distinct BLP2
# save choices and the BLP1 ones (JPEG at several qualities, palette with every alpha depth),
# wildcards that blpconv.exe expands itself, and the version text. Every check runs; the
# failures are listed at the end.
#
# Usage: blpconv_under_wine.sh PREFIX BLPCONV_EXE LINUX_BLPCONV SAMPLE_PNG WORK_DIR
set -uo pipefail

if [[ $# -ne 5 ]]; then
    echo "usage: $0 PREFIX BLPCONV_EXE LINUX_BLPCONV SAMPLE_PNG WORK_DIR" >&2
    exit 2
fi
here=$(cd "$(dirname "$0")" && pwd)
export WINEPREFIX=$(mkdir -p "$1" && cd "$1" && pwd)
exe=$(realpath "$2")
linux=$(realpath "$3")
sample=$(realpath "$4")
source "$here/../../scripts/wine-env.sh"
# Wine maps Unix file names, arguments and terminal text through the locale's character set;
# the names here are UTF-8 on the Unix side.
export LC_ALL=C.UTF-8
blp_wine_prefix

rm -rf "$5"
mkdir -p "$5"
cd "$5" || exit 1

# A console program needs no display; the working directory is seen on drive Z:.
win() { "$BLP_WINE" "$exe" "$@"; }
# Its text output, with the line ends of Windows' text mode made Unix ones.
win_text() { "$BLP_WINE" "$exe" "$@" 2>&1 | tr -d '\r'; }

failures=()
check() { # NAME: pass when the rest of the line, run as a command, succeeds
    local name=$1
    shift
    if "$@" >/dev/null; then
        echo "ok   $name"
    else
        echo "FAIL $name"
        failures+=("$name")
    fi
}
same_files() { cmp -s "$1" "$2" || { echo "  $1 and $2 differ" >&2; return 1; }; }
contains() { grep -qF -- "$2" <<<"$1" || { echo "  '$2' not in: $1" >&2; return 1; }; }

name='tëxtüre-日本'
cp "$sample" sample.png
cp "$sample" "$name.png"
mkdir -p in/deep "ü-folder"
cp "$sample" in/deep/art.png

# encode: the same bytes as Linux, for each distinct save choice.
choices=(indexed/none indexed/1 indexed/4 indexed/8 dxt/none dxt/1 dxt/4 dxt/8 dxt5/8
    uncompressed/none uncompressed/8)
mkdir -p linux windows
for choice in "${choices[@]}"; do
    kind=${choice%/*} alpha=${choice#*/}
    out=$kind-$alpha.blp
    "$linux" encode sample.png "linux/$out" --compression "$kind" --alpha "$alpha"
    check "encode $choice: exit 0" win encode sample.png "windows\\$out" --compression "$kind" \
        --alpha "$alpha"
    check "encode $choice: same bytes as Linux" same_files "linux/$out" "windows/$out"
done

# BLP1: the same bytes as Linux. libjpeg-turbo is Debian's binary package there and built from
# Debian's source here; its SIMD code differs by build and processor, its output must not.
blp1_choices=(jpeg/none/80 jpeg/8/80 jpeg/8/1 jpeg/none/30 jpeg/8/100 indexed/none/- indexed/1/-
    indexed/4/- indexed/8/-)
for choice in "${blp1_choices[@]}"; do
    IFS=/ read -r kind alpha quality <<<"$choice"
    args=(--format blp1 --compression "$kind" --alpha "$alpha")
    [[ $quality != - ]] && args+=(--quality "$quality")
    out=blp1-$kind-$alpha-$quality.blp
    "$linux" encode sample.png "linux/$out" "${args[@]}"
    check "encode BLP1 $choice: exit 0" win encode sample.png "windows\\$out" "${args[@]}"
    check "encode BLP1 $choice: same bytes as Linux" same_files "linux/$out" "windows/$out"
done
check "encode BLP1 JPEG, SSE2 only: same bytes as Linux" \
    env JSIMD_FORCESSE2=1 "$BLP_WINE" "$exe" encode sample.png sse2.blp --format blp1
check "encode BLP1 JPEG, SSE2 only: the bytes" same_files linux/blp1-jpeg-8-80.blp sse2.blp
check "decode BLP1 JPEG level 2: same bytes as Linux" \
    win decode windows/blp1-jpeg-8-80.blp blp1-mip2.png --level 2
"$linux" decode linux/blp1-jpeg-8-80.blp linux/blp1-mip2.png --level 2
check "decode BLP1 JPEG level 2: the bytes" same_files linux/blp1-mip2.png blp1-mip2.png
check "compare --format blp1: same recommendation as Linux" test \
    "$(win_text compare --format blp1 sample.png | grep recommended)" = \
    "$("$linux" compare --format blp1 sample.png | grep recommended)"
check "encode BLP1 JPEG with 4-bit alpha: usage error" \
    test "$(win encode sample.png x.blp --format blp1 --alpha 4 >/dev/null 2>&1; echo $?)" = 2
check "--version: same text as Linux" test "$(win_text --version)" = "$("$linux" --version)"

# Wildcards: cmd.exe hands them over unexpanded, as they are given here (no shell between).
# INSTALL.txt's example, in name order, without regard to case; a pattern without a match.
mkdir -p art
for image in b.png A.png C.PNG; do cp "$sample" "art/$image"; done
cp "$sample" art/skip.tga
summary=$(win encode -o 'wild\out' --compression indexed --alpha 1 -j 4 'art\*.png')
check "wildcards: INSTALL.txt's example" contains "$summary" "encode: 3 of 3 files done"
"$linux" encode sample.png linux/indexed-1-art.blp --compression indexed --alpha 1
for out in A b C; do
    check "wildcards: $out.blp same bytes as Linux" same_files linux/indexed-1-art.blp \
        "wild/out/$out.blp"
done
check "wildcards: name order" test "$(win_text info 'wild\out\*.blp' | grep -o '^wild[^:]*: ')" \
    = "$(printf '%s\n' 'wild\out\A.blp: ' 'wild\out\b.blp: ' 'wild\out\C.blp: ')"
check "wildcards: ? matches one character" contains "$(win_text info 'wild/out/?.blp')" "C.blp"
nomatch=$(win info 'art\*.blp' 2>&1 | tr -d '\r')
check "wildcards: no match is a usage error" test "$(win info 'art\*.blp' >/dev/null 2>&1
    echo $?)" = 2
check "wildcards: the error names the pattern" contains "$nomatch" "blpconv: art\*.blp: no file matches"

# info, decode, diff and compare print and write what Linux does.
check "info: exit 0" win info 'windows\dxt5-8.blp'
check "info: same text as Linux" test "$(win_text info 'windows\dxt5-8.blp')" = \
    "$("$linux" info windows/dxt5-8.blp | sed 's|^windows/|windows\\|')"
check "info --json: same as Linux" test "$(win_text info --json windows/indexed-8.blp)" = \
    "$("$linux" info --json windows/indexed-8.blp)"
for format in png tga; do
    "$linux" decode linux/dxt5-8.blp "linux/dxt5-8.$format"
    check "decode to $format: exit 0" \
        win decode 'windows\dxt5-8.blp' "windows\\dxt5-8.$format"
    check "decode to $format: same bytes as Linux" \
        same_files "linux/dxt5-8.$format" "windows/dxt5-8.$format"
done
check "decode --level 3: exit 0" win decode windows/indexed-4.blp mip3.png --level 3
"$linux" decode linux/indexed-4.blp linux/mip3.png --level 3
check "decode --level 3: same bytes as Linux" same_files linux/mip3.png mip3.png
check "encode from TGA: exit 0" win encode 'windows\dxt5-8.tga' from-tga.blp
"$linux" encode linux/dxt5-8.tga linux/from-tga.blp
check "encode from TGA: same bytes as Linux" same_files linux/from-tga.blp from-tga.blp
for other in 'windows\dxt-none.blp' 'windows\indexed-1.blp' 'linux\dxt5-8.png'; do
    check "diff $other: same text as Linux" test "$(win_text diff sample.png "$other")" = \
        "$("$linux" diff sample.png "${other//\\//}" 2>&1)"
done
check "compare: same recommendation as Linux" test \
    "$(win_text compare sample.png | grep recommended)" = \
    "$("$linux" compare sample.png | grep recommended)"
check "help encode: exit 0" win help encode

# Paths: relative and absolute with backslashes, non-ASCII file and folder names.
check "backslashes: encode 'in\\deep\\..\\deep\\art.png'" \
    win encode 'in\deep\..\deep\art.png' 'in\deep\art.blp' --compression dxt5
check "backslashes: same bytes as Linux" same_files linux/dxt5-8.blp in/deep/art.blp
check "absolute Windows path: decode" \
    win decode "$(blp_windows_path "$PWD/in/deep/art.blp")" 'in\deep\back.png'
check "absolute Windows path: same bytes as Linux" same_files linux/dxt5-8.png in/deep/back.png
check "non-ASCII: encode $name.png" \
    win encode "$name.png" "ü-folder\\$name.blp" --compression indexed --alpha 4
check "non-ASCII: same bytes as Linux" same_files linux/indexed-4.blp "ü-folder/$name.blp"
check "non-ASCII: info names the file in UTF-8" \
    contains "$(win info "ü-folder/$name.blp")" "ü-folder/$name.blp: "
check "non-ASCII: decode" win decode "ü-folder\\$name.blp" "ü-folder\\$name.tga"
check "non-ASCII: an error names the file in UTF-8" \
    contains "$(win decode "missing-$name.blp" x.png 2>&1)" "blpconv: missing-$name.blp: cannot"

# An existing output is replaced whole, and no temporary file stays behind.
printf 'an older, shorter file' >replaced.blp
check "replace: encode over an existing file" win encode sample.png replaced.blp --alpha 1
check "replace: the new bytes" same_files linux/dxt-1.blp replaced.blp
printf 'old' >replaced.png
check "replace: decode over an existing file" win decode linux/dxt5-8.blp replaced.png
check "replace: the new bytes" same_files linux/dxt5-8.png replaced.png
check "replace: no temporary file left" test -z "$(find . -name '*.tmp')"

# Batches on two threads; one bad input fails alone.
printf 'not a PNG' >broken.png
summary=$(win encode -o 'batch\blp' -j 2 --compression dxt5 sample.png "$name.png" \
    'in\deep\art.png' broken.png 2>batch-errors.txt)
check "batch encode -j 2: exit 1 for the bad input" test $? -eq 1
check "batch encode -j 2: summary" contains "$summary" "encode: 3 of 4 files done, 1 failed"
check "batch encode -j 2: the bad input named" \
    contains "$(cat batch-errors.txt)" "blpconv: broken.png: not a PNG file"
for out in sample "$name" art; do
    check "batch encode -j 2: $out.blp same bytes as Linux" \
        same_files linux/dxt5-8.blp "batch/blp/$out.blp"
done
check "batch decode -j 2 --to tga" win decode -o 'batch\tga' --to tga -j 2 batch/blp/*.blp
for out in sample "$name" art; do
    check "batch decode -j 2: $out.tga same bytes as Linux" \
        same_files linux/dxt5-8.tga "batch/tga/$out.tga"
done

# In a console (Wine makes one of a pseudo-terminal): the progress bar, and a non-ASCII name
# written as UTF-16 comes out right. The console's cursor codes are taken out of the transcript.
console=$(script -qec "$(printf '%q ' "$BLP_WINE" "$exe" encode -o console -j 2 sample.png \
    "$name.png" "missing-$name.png")" /dev/null | sed 's/\x1b\[[0-9;?]*[A-Za-z]//g')
check "console: progress bar" contains "$console" "##############################]"
check "console: progress count" contains "$console" "3/3"
check "console: non-ASCII name" contains "$console" "blpconv: missing-$name.png: cannot open"
check "console: both good inputs written" test -s "console/$name.blp" -a -s console/sample.blp

if ((${#failures[@]} > 0)); then
    echo "${#failures[@]} checks failed:"
    printf '  %s\n' "${failures[@]}"
    exit 1
fi
echo "all checks passed"
