#!/usr/bin/env bash
# How sovra's time grows: the median of --runs runs on a base case, on twice its lines, on
# constant dictionaries four times as large (the same sources), and on four times its declared
# names (and dictionaries), with the ratios to the base.
#
# Usage: bench/scale.sh [--runs N] SOVRA [LINES DECLS]   (default 100000 2000)
# Run by hand; it is no part of the test suite.
set -euo pipefail
export LC_ALL=C
runs=5
if [ "${1:-}" = --runs ]; then runs=${2:?}; shift 2; fi
[ $# -ge 1 ] || { sed -n '2,6p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2; }
sovra=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
lines=${2:-100000} decls=${3:-2000}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d -t sovra-scale-XXXXXX)
trap 'rm -rf "$work"' EXIT

# make NAME LINES DECLS DICT: generates case NAME.
make() {
    python3 "$here/gen_corpus.py" --out "$work/$1" --lines "$2" --decls "$3" --dict "$4"
    cp "$sovra" "$work/$1/exe/sovra"
}

# once NAME: one timed run of sovra on case NAME, in seconds.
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

cases="base long dict wide"
make base "$lines" "$decls" "$decls"
make long $((2 * lines)) "$decls" "$decls"
make dict "$lines" "$decls" $((4 * decls))
make wide "$lines" $((4 * decls)) $((4 * decls))
# shellcheck source=roundrobin.sh
. "$here/roundrobin.sh"
roundrobin $cases
base=$(median base)
row() { awk -v l="$1" -v t="$2" -v b="$base" 'BEGIN { printf "%-34s %9s %7.2f\n", l, t, t / b }'; }
printf '%-34s %9s %7s\n' case "median s" ratio
row "$lines lines, $decls names" "$base"
row "$((2 * lines)) lines (x2)" "$(median long)"
row "dictionaries x4 (same sources)" "$(median dict)"
row "$((4 * decls)) names declared (x4)" "$(median wide)"
