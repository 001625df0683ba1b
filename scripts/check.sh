#!/usr/bin/env bash
# Builds the program twice, plainly and with AddressSanitizer and UndefinedBehaviorSanitizer,
# with warnings as errors, and runs every test in both builds.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh test
jobs=$(nproc)
for variant in build build-asan; do
    flags=(-DSOVRA_WERROR=ON)
    [ $variant = build-asan ] && flags+=(-DSOVRA_SANITIZE=ON)
    echo "== $variant"
    cmake -S . -B $variant "${flags[@]}" >/dev/null
    cmake --build $variant -j "$jobs"
    (cd $variant && ASAN_OPTIONS=detect_leaks=1 ctest --output-on-failure -j "$jobs")
done
