#!/usr/bin/env bash
# Runs side by side: 16 sources of 20,000 lines in one directory, translated one after another,
# all 16 at once in that one directory with one TMP, and all 16 at once each in a directory and
# TMP of its own; the medians of --runs rounds and the speedups over the serial case.
#
# Usage: bench/parallel.sh [--runs N] SOVRA [SOURCES LINES]   (default 16 20000)
# Run by hand; it is no part of the test suite.
set -euo pipefail
export LC_ALL=C
runs=5
if [ "${1:-}" = --runs ]; then runs=${2:?}; shift 2; fi
[ $# -ge 1 ] || { sed -n '2,7p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2; }
sovra=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
n=${2:-16} lines=${3:-20000}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d -t sovra-parallel-XXXXXX)
trap 'rm -rf "$work"' EXIT

# One directory with every source (S0.JCP ... S<n-1>.JCP, one seed each, the headers of the
# first), and n directories with one source each.
for ((i = 0; i < n; i++)); do
    python3 "$here/gen_corpus.py" --out "$work/gen$i" --lines "$lines" --seed "$i" >/dev/null
done
mkdir -p "$work/one/tmp"
cp -r "$work/gen0/exe" "$work/one/exe" && cp "$sovra" "$work/one/exe/sovra"
cp -r "$work/gen0/src" "$work/one/src" && rm "$work/one/src/MAIN.JCP"
for ((i = 0; i < n; i++)); do
    cp "$work/gen$i/src/MAIN.JCP" "$work/one/src/S$i.JCP"
    mkdir -p "$work/own$i/tmp"
    cp -r "$work/gen$i/exe" "$work/gen$i/src" "$work/own$i/" && cp "$sovra" "$work/own$i/exe/sovra"
done

clean() {
    rm -f "$work"/one/src/*.CPP "$work"/one/src/inc/*.HPP "$work"/own*/src/MAIN.CPP \
        "$work"/own*/src/inc/*.HPP
}
serial() {
    cd "$work/one/src"
    for ((i = 0; i < n; i++)); do TMP="$work/one/tmp/" ../exe/sovra "S$i.JCP" >/dev/null; done
}
shared() {
    cd "$work/one/src"
    for ((i = 0; i < n; i++)); do TMP="$work/one/tmp/" ../exe/sovra "S$i.JCP" >/dev/null & done
    wait
}
separate() {
    for ((i = 0; i < n; i++)); do
        (cd "$work/own$i/src" && TMP="$work/own$i/tmp/" ../exe/sovra MAIN.JCP >/dev/null) &
    done
    wait
}
# once CASE: one timed round of CASE, in seconds.
once() {
    clean
    local t0=$EPOCHREALTIME
    "$1"
    local t1=$EPOCHREALTIME
    cd "$work"
    awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.4f\n", b - a }'
}

# shellcheck source=roundrobin.sh
. "$here/roundrobin.sh"
roundrobin serial shared separate
base=$(median serial)
row() { awk -v l="$1" -v t="$2" -v b="$base" 'BEGIN { printf "%-44s %9s %8.2f\n", l, t, b / t }'; }
printf '%-44s %9s %8s\n' case "median s" speedup
row "$n sources one after another" "$base"
row "$n at once, one directory and TMP" "$(median shared)"
row "$n at once, a directory and TMP each" "$(median separate)"
