#!/usr/bin/env bash
# What headers cost: the median of --runs runs of sovra on a source of LINES lines that includes
# HEADERS headers of a few lines each, on the same text as one source (the headers' lines in
# place of their include lines), and, given OLD, of another build on the headers' case; with
# the ratios of the headers' case to the others.
#
# Usage: bench/headers.sh [--runs N] SOVRA [OLD] [LINES HEADERS]   (default 10000 1000)
# Run by hand; it is no part of the test suite.
set -euo pipefail
export LC_ALL=C
runs=5
if [ "${1:-}" = --runs ]; then runs=${2:?}; shift 2; fi
[ $# -ge 1 ] || { sed -n '2,7p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2; }
abs() { echo "$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"; }
sovra=$(abs "$1") && shift
old=""
if [ $# -ge 1 ] && ! [[ $1 =~ ^[0-9]+$ ]]; then old=$(abs "$1") && shift; fi
lines=${1:-10000} headers=${2:-1000}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d -t sovra-headers-XXXXXX)
trap 'rm -rf "$work"' EXIT

# Two names declared in each header; as many again in the source.
python3 "$here/gen_corpus.py" --out "$work/many" --lines "$lines" --headers "$headers" \
    --header-decls 2 --decls $((4 * headers))
mkdir -p "$work/one/src"
cp -r "$work/many/exe" "$work/one/"
python3 "$here/inline_headers.py" "$work/many/src/MAIN.JCP" "$work/many/src/inc" \
    "$work/one/src/MAIN.JCP"
cp "$sovra" "$work/many/exe/sovra" && cp "$sovra" "$work/one/exe/sovra"
cases="many one"
if [ -n "$old" ]; then
    cp -r "$work/many" "$work/old" && cp "$old" "$work/old/exe/sovra"
    cases="many one old"
fi

# once NAME: one timed run of case NAME's sovra on its MAIN.JCP, in seconds.
once() {
    local dir=$work/$1 t0 t1
    cd "$dir/src"
    rm -f MAIN.CPP inc/*.HPP && rm -rf "$dir/tmp" && mkdir "$dir/tmp"
    t0=$EPOCHREALTIME
    TMP="$dir/tmp/" SYSERR="$dir/tmp/syserr.log" ../exe/sovra MAIN.JCP >/dev/null
    t1=$EPOCHREALTIME
    cd - >/dev/null
    awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.4f\n", b - a }'
}

# shellcheck source=roundrobin.sh
. "$here/roundrobin.sh"
# shellcheck disable=SC2086
roundrobin $cases
many=$(median many)
row() { awk -v l="$1" -v t="$2" -v m="$many" 'BEGIN { printf "%-44s %9s %9.2f\n", l, t, m / t }'; }
printf '%-44s %9s %9s\n' case "median s" "headers'/"
row "$lines lines, $headers headers" "$many"
row "the same text as one source" "$(median one)"
[ -z "$old" ] || row "$lines lines, $headers headers, OLD" "$(median old)"
