#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, AddressSanitizer, UndefinedBehaviorSanitizer) in
# build-fuzz and runs every target at once, one process each, for SECONDS seconds (default 30),
# starting from its seed corpus and every input that ever failed. Fails when a target finds
# something; the input that failed is left in build-fuzz/artifacts/<target>/.
# Usage: scripts/fuzz.sh [SECONDS] [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
seconds=${1:-30}
shift || true
build=$root/build-fuzz
CC=clang CXX=clang++ cmake -S . -B "$build" -DSOVRA_FUZZ=ON -DSOVRA_TESTS=OFF -DSOVRA_WERROR=ON >/dev/null
cmake --build "$build" -j "$(nproc)"
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    for src in fuzz/fuzz_*.cpp; do
        t=$(basename "$src" .cpp)
        [ "$t" = fuzz_util ] || targets+=("${t#fuzz_}")
    done
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/sovra-fuzz-run-XXXXXX")
trap 'rm -rf "$work"' EXIT
pids=()
for t in "${targets[@]}"; do
    # The repository's corpus stays as it is: new inputs go to a copy.
    mkdir -p "$work/$t" "$build/artifacts/$t"
    cp fuzz/corpus/"$t"/* "$work/$t"/ 2>/dev/null || true
    cp fuzz/regressions/"$t"/* "$work/$t"/ 2>/dev/null || true
    "$build/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
        -artifact_prefix="$build/artifacts/$t/" "$work/$t" >"$work/$t.log" 2>&1 &
    pids+=($!)
done
status=0
for i in "${!targets[@]}"; do
    t=${targets[$i]}
    if wait "${pids[$i]}"; then
        echo "fuzz_$t: $(grep -m1 '^stat::number_of_executed_units' "$work/$t.log" | awk '{print $2}') runs, no finding"
    else
        status=1
        echo "fuzz_$t: FOUND SOMETHING (input in $build/artifacts/$t/)" >&2
        grep -E '^(fuzz |==[0-9]+==ERROR|SUMMARY)' "$work/$t.log" | head -5 >&2 || true
    fi
done
exit $status
