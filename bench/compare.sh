#!/usr/bin/env bash
# Whether two builds behave alike, byte for byte: runs OLD and NEW on generated cases (the
# benchmark sizes and the header case), the shipped example and the whole-run fuzz corpus, each
# with a set of option lists, and compares the exit status, standard output, standard error and
# every file the run leaves. Prints one line for each difference and a count at the end; exits
# 1 when anything differs.
#
# Usage: bench/compare.sh OLD NEW   (two sovra binaries, each with its configuration beside it)
# Run by hand; it is no part of the test suite.
set -uo pipefail
export LC_ALL=C
[ $# -eq 2 ] || { sed -n '2,8p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2; }
abs() { echo "$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"; }
old=$(abs "$1") new=$(abs "$2")
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d -t sovra-compare-XXXXXX)
trap 'rm -rf "$work"' EXIT

option_sets=(
    ""
    "--diagnostics gnu"
    "-q"
    "--line-markers --header-names=include"
    "--keep-literals"
    "--message-charset=utf-8 --diagnostics gnu"
    "--name-map names.map --depfile deps.d"
    "-o out --header-names=include"
)

# run BIN CASE_DIR OPTIONS RESULT_DIR: the case copied afresh, BIN run in its src directory.
run() {
    local bin=$1 case=$2 opts=$3 res=$4
    rm -rf "$res" && mkdir -p "$res" && cp -r "$case" "$res/case"
    cp "$bin" "$res/case/exe/sovra"
    mkdir -p "$res/tmp"
    # shellcheck disable=SC2086
    (cd "$res/case/src" && TMP="$res/tmp/" "$res/case/exe/sovra" $opts MAIN.JCP \
        >"$res/stdout" 2>"$res/stderr"; echo $? >"$res/status")
    # The depfile names the run's paths, which differ between the two result directories.
    [ -f "$res/case/src/deps.d" ] && sed -i "s#$res#RESULT#g" "$res/case/src/deps.d"
    rm -f "$res/case/exe/sovra"
}

differ=0
compare() {
    local name=$1 case=$2 opts
    for opts in "${option_sets[@]}"; do
        run "$old" "$case" "$opts" "$work/old"
        run "$new" "$case" "$opts" "$work/new"
        if ! diff -r "$work/old" "$work/new" >"$work/diff" 2>&1; then
            echo "differs: $name [$opts]: $(head -c 300 "$work/diff" | tr '\n' ' ')"
            differ=$((differ + 1))
        fi
    done
}

gen() { python3 "$here/gen_corpus.py" --out "$work/cases/$1" "${@:2}" >/dev/null; }
gen tiny --lines 100 --decls 10 --headers 1
gen small --lines 5000 --decls 150 --headers 2
gen medium --lines 50000 --decls 1250 --headers 4
gen large --lines 200000 --decls 5000 --headers 8
gen headers --lines 10000 --headers 1000 --header-decls 2 --decls 4000
for c in tiny small medium large headers; do compare "$c" "$work/cases/$c"; done

# The shipped example, with the shipped configuration.
mkdir -p "$work/cases/example/exe"
cp -r "$here/../examples/shapes" "$work/cases/example/src"
cp "$here"/../config/*.CFG "$work/cases/example/exe/"
compare example "$work/cases/example"

# The whole-run fuzz corpus: a source, then "\n@@\n" and up to two headers.
n=0
for input in "$here"/../fuzz/corpus/sourcefile/*; do
    c=$work/cases/fuzz$n
    mkdir -p "$c/exe" "$c/src"
    cp "$here"/../config/*.CFG "$c/exe/"
    python3 - "$input" "$c/src" <<'EOF'
import sys
parts = open(sys.argv[1], "rb").read().split(b"\n@@\n")
for name, part in zip(["MAIN.JCP", "H1.JHP", "H2.JHP"], parts):
    open(sys.argv[2] + "/" + name, "wb").write(part)
EOF
    compare "fuzz $(basename "$input")" "$c"
    n=$((n + 1))
done
echo "$differ differences"
[ $differ -eq 0 ]
