#!/usr/bin/env bash
# The cost of recording the reader library's calls: `tormelinctl apply FILE --no-backup` on one
# reader that differs from the file (every run writes), with and without `--record`, in
# interleaved runs. Goal: the recorded run's median wall time at most 1.1x the unrecorded one's.
# On a busy machine wall time scatters: the instructions of one run of each (valgrind's
# callgrind, independent of the load) give the same ratio steadily.
#   bash bench/recording/run.sh        PAIRS=N (20 when not given)
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/install-packages.sh time valgrind
scripts/setup.sh tormelinctl VelconAPI

pairs="${PAIRS:-20}"
source bench/unattended/workspace.sh
export TORMELIN_LOCK_FILE="$XDG_RUNTIME_DIR/tormelin.lock"

check() { [ "${2##* }" = 0 ] || { echo "$1 ended with ${2##* }" >&2; exit 1; }; }

: > results
for ((i = -2; i < pairs; i++)); do # the first two pairs warm the caches and are not counted
    rm -f reader.state
    a=$(one "$bin/tormelinctl" apply reader.hwg --no-backup); check "apply" "$a"
    rm -f reader.state
    r=$(one "$bin/tormelinctl" --record "$work/apply.jsonl" apply reader.hwg --no-backup)
    check "recorded apply" "$r"
    [ "$i" -ge 0 ] && echo "$a $r" >> results
done

echo "$pairs interleaved pairs, medians (min-max); $(($(wc -l < apply.jsonl) - 1)) calls recorded"
echo "apply: $(stat '$1 / 1000' %.1f) ms, recorded: $(stat '$4 / 1000' %.1f) ms," \
     "ratio $(stat '$4 / $1' %.3f) (goal <= 1.10)"
echo "peak memory: $(stat '$2' %d) KiB, recorded: $(stat '$5' %d) KiB"

instructions() { # command... -> the instructions callgrind counted
    rm -f reader.state
    valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null |
        sed -n 's/.*Collected : //p'
}
plain=$(instructions "$bin/tormelinctl" apply reader.hwg --no-backup)
recorded=$(instructions "$bin/tormelinctl" --record "$work/apply.jsonl" apply reader.hwg --no-backup)
echo "instructions: apply $plain, recorded $recorded, ratio $(awk "BEGIN { printf \"%.3f\", $recorded / $plain }")"
