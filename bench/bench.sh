#!/usr/bin/env bash
# Times sovra on a generated case, and nkf and iconv (where installed) on the same input in the
# same sitting, round-robin; prints the median wall time, peak memory and the ratio to sovra.
#
# Usage: bench/bench.sh [--runs N] [--keep] SOVRA [gen_corpus.py options: --lines --decls ...]
# Run by hand; it is no part of the test suite.
set -euo pipefail
export LC_ALL=C
runs=5 keep=0
while [ $# -gt 0 ]; do
    case $1 in
    --runs) runs=${2:?}; shift 2 ;;
    --keep) keep=1; shift ;;
    *) break ;;
    esac
done
[ $# -ge 1 ] || { sed -n '2,7p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2; }
sovra=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
shift
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d -t sovra-bench-XXXXXX)
if [ $keep = 1 ]; then trap 'echo "kept: $work"' EXIT; else trap 'rm -rf "$work"' EXIT; fi

python3 "$here/gen_corpus.py" --out "$work/case" "$@"
cp "$sovra" "$work/case/exe/sovra"
cd "$work/case/src"
inputs=(MAIN.JCP inc/*.JHP)
echo "case: $* ($(cat "${inputs[@]}" | wc -l) lines, $(cat "${inputs[@]}" | wc -c) bytes)"

timer=()
[ -x /usr/bin/time ] && timer=(/usr/bin/time -f %M -o "$work/rss")
# run LABEL CMD...: one timed run; appends "label seconds peak-KiB" to $work/results.
run() {
    local label=$1 t0 t1
    shift
    : >"$work/rss"
    t0=$EPOCHREALTIME
    "${timer[@]}" "$@" >"$work/stdout" 2>/dev/null </dev/null || true
    t1=$EPOCHREALTIME
    echo "$label $(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.4f", b - a }') $(cat "$work/rss")" \
        >>"$work/results"
}

: >"$work/results"
for ((i = 0; i <= runs; i++)); do
    [ $i = 1 ] && : >"$work/results" # the first round only warms the page cache
    rm -f MAIN.CPP inc/*.HPP && rm -rf "$work/tmp" && mkdir "$work/tmp"
    TMP="$work/tmp/" SYSERR="$work/tmp/syserr.log" run sovra ../exe/sovra MAIN.JCP
    command -v nkf >/dev/null && run nkf nkf -S -s -x -m0 -Z1 -Z4 "${inputs[@]}"
    command -v iconv >/dev/null && run iconv iconv -f CP932 -t UTF-8 "${inputs[@]}"
done

python3 - "$work/results" <<'PY'
import statistics, sys
rows = {}
for line in open(sys.argv[1]):
    label, secs, *rss = line.split()
    rows.setdefault(label, []).append((float(secs), int(rss[0]) if rss else 0))
med = {k: statistics.median(s for s, _ in v) for k, v in rows.items()}
print("%-8s %9s %9s %9s" % ("command", "median s", "peak MiB", "sovra/cmd"))
for k, v in rows.items():
    print("%-8s %9.4f %9.1f %9.2f" % (k, med[k], max(r for _, r in v) / 1024, med["sovra"] / med[k]))
PY
