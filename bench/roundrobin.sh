# Sourced by the benchmark scripts: times cases round-robin, so that their ratios come from one
# sitting of a noisy machine. The script defines once CASE (one timed run, its seconds on
# standard output) and sets runs and work before it calls these.

# roundrobin CASE...: one warm-up round, then $runs rounds into $work/times.
roundrobin() {
    local c r
    for c in "$@"; do once "$c" >/dev/null; done
    for ((r = 0; r < runs; r++)); do
        for c in "$@"; do echo "$c $(once "$c")"; done
    done >"$work/times"
}

# median CASE: the median of CASE's times.
median() {
    awk -v c="$1" '$1 == c { print $2 }' "$work/times" | sort -n |
        awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}
