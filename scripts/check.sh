#!/usr/bin/env bash
# Builds the program twice, plainly and with AddressSanitizer and UndefinedBehaviorSanitizer,
# with warnings as errors, and runs every test in both builds (each unit-test binary also whole
# and shuffled), then says what was skipped and why; builds it with ThreadSanitizer and runs the
# tests whose code runs on several threads; then fuzzes every target at once for
# SOVRA_FUZZ_SECONDS seconds (default 30; 0 skips the fuzz run).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh test
jobs=$(nproc)
failed=0
for variant in build build-asan; do
    flags=(-DSOVRA_WERROR=ON)
    [ $variant = build-asan ] && flags+=(-DSOVRA_SANITIZE=ON)
    echo "== $variant"
    cmake -S . -B $variant "${flags[@]}" >/dev/null
    cmake --build $variant -j "$jobs"
    report=$PWD/$variant/Testing/junit.xml
    rm -f "$report"
    status=0
    (cd $variant && ASAN_OPTIONS=detect_leaks=1 ctest --output-on-failure -j "$jobs" \
        --output-junit "$report") || status=$?
    # ctest's summary names the skipped tests; their reasons are in their output, which
    # --output-on-failure does not show.
    [ -f "$report" ] && python3 scripts/skipped.py "$report"
    # The other build's tests still run: a failure may show in one build only.
    [ $status -eq 0 ] || failed=$status
done
echo "== build-tsan (the tests on several threads)"
cmake -S . -B build-tsan -DSOVRA_WERROR=ON -DSOVRA_TSAN=ON >/dev/null
cmake --build build-tsan -j "$jobs"
(cd build-tsan && TSAN_OPTIONS=halt_on_error=1 ctest --output-on-failure -j "$jobs" -L threads) ||
    failed=$?
[ $failed -eq 0 ] || exit $failed
fuzz_seconds=${SOVRA_FUZZ_SECONDS:-30}
if [ "$fuzz_seconds" != 0 ]; then
    echo "== fuzz ($fuzz_seconds s a target)"
    scripts/fuzz.sh "$fuzz_seconds"
fi
