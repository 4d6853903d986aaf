#!/bin/bash
# Compares the Quorvex plugin of another build with this build's, runs interleaved (A B A B ...),
# and prints the median calls per second of one core (CPU time) with the lowest and highest:
#   bash bench/filter/compare.sh OTHER_PLUGIN_FOLDER [PAIRS] [FILTER]
# A is the other folder's plugin, B this build's (build/bin/plugins). The host runs use this
# build's host either way; "byName" is the lookup by name on every call that the host made
# before it kept the methods it had looked up.
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
bench=$here/build/bin/bench_quorvex
other=${1:?the other build\'s plugin folder}
pairs=${2:-7}
filter=${3:-'^(Split|GetIdSplit)/(host|byName)/'}
export QT_QPA_PLATFORM=offscreen
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
for ((i = 0; i < pairs; i++)); do
    TORMELIN_PLUGIN_DIR=$other "$bench" --benchmark_filter="$filter" --benchmark_format=csv \
        --benchmark_min_time=0.2 2>/dev/null | grep '^"' >>"$out/A"
    TORMELIN_PLUGIN_DIR=$here/build/bin/plugins "$bench" --benchmark_filter="$filter" \
        --benchmark_format=csv --benchmark_min_time=0.2 2>/dev/null | grep '^"' >>"$out/B"
done
# csv: name,iterations,real_time,cpu_time,time_unit,bytes_per_second,items_per_second,...
summary() {
    awk -F, '{gsub(/"/, "", $1); print $1, $7}' "$1" | sort -k1,1 -k2,2g |
        awk '{v[$1] = v[$1] " " $2; n[$1]++}
             END {for (k in v) {split(substr(v[k], 2), a, " ");
                  printf "%s %.0f %.0f %.0f\n", k, a[int((n[k] + 1) / 2)], a[1], a[n[k]]}}' |
        sort
}
printf '%-24s %28s %28s %8s\n' benchmark "A calls/s median (min-max)" "B calls/s median (min-max)" "B/A"
join <(summary "$out/A") <(summary "$out/B") |
    awk '{printf "%-24s %10.0f (%7.0f-%7.0f) %10.0f (%7.0f-%7.0f) %7.1fx\n",
          $1, $2, $3, $4, $5, $6, $7, $5 / $2}'
