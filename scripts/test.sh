#!/usr/bin/env bash
# Builds everything and runs every test. Works on a fresh Debian 12 machine as root.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
jobs=$(nproc)

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBLP_WERROR=ON
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"

# The sanitized trees reuse the libsquish source that the first configure fetched.
squish=$(sed -n 's/^SQUISH_SOURCE_DIR:PATH=//p' build/CMakeCache.txt)

# The unit tests again under AddressSanitizer and UndefinedBehaviorSanitizer: label "sanitize".
# The Windows files are built once, by the first tree, whose Wine tests have run above
# already. gcc's -Wmaybe-uninitialized misfires on instrumented code (std::regex inside
# std::function).
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBLP_WERROR=ON -DBLP_SANITIZE=ON \
    -DBLP_BUILD_WINDOWS=OFF -DCMAKE_CXX_FLAGS=-Wno-maybe-uninitialized -DSQUISH_SOURCE_DIR="$squish"
cmake --build build-asan -j"$jobs"
ctest --test-dir build-asan --output-on-failure -j"$jobs" -L sanitize -LE wine

# The libFuzzer targets (clang): seed corpus, its replay, then a short run of each: label "fuzz".
cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBLP_WERROR=ON -DBLP_SANITIZE=ON \
    -DBLP_BUILD_FUZZ=ON -DBLP_BUILD_TESTS=OFF -DBLP_BUILD_WINDOWS=OFF -DCMAKE_C_COMPILER=clang \
    -DCMAKE_CXX_COMPILER=clang++ -DSQUISH_SOURCE_DIR="$squish"
cmake --build build-fuzz -j"$jobs" --target fuzzers
ctest --test-dir build-fuzz/fuzz --output-on-failure -j"$jobs" -L fuzz
