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

# median LINES DECLS [DICT]: the median wall time of sovra on that case, in seconds.
median() {
    local dir=$work/case-$1-$2-${3:-$2} t0 t1
    python3 "$here/gen_corpus.py" --out "$dir" --lines "$1" --decls "$2" --dict "${3:-$2}"
    cp "$sovra" "$dir/exe/sovra"
    cd "$dir/src"
    for ((i = 0; i <= runs; i++)); do
        rm -f MAIN.CPP inc/*.HPP && rm -rf "$dir/tmp" && mkdir "$dir/tmp"
        t0=$EPOCHREALTIME
        TMP="$dir/tmp/" SYSERR="$dir/tmp/syserr.log" ../exe/sovra MAIN.JCP >/dev/null
        t1=$EPOCHREALTIME
        [ $i -gt 0 ] && awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.4f\n", b - a }'
    done | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
    cd - >/dev/null
}

base=$(median "$lines" "$decls")
long=$(median $((2 * lines)) "$decls")
dict=$(median "$lines" "$decls" $((4 * decls)))
wide=$(median "$lines" $((4 * decls)))
row() { awk -v l="$1" -v t="$2" -v b="$base" 'BEGIN { printf "%-34s %9s %7.2f\n", l, t, t / b }'; }
printf '%-34s %9s %7s\n' case "median s" ratio
row "$lines lines, $decls names" "$base"
row "$((2 * lines)) lines (x2)" "$long"
row "dictionaries x4 (same sources)" "$dict"
row "$((4 * decls)) names declared (x4)" "$wide"
