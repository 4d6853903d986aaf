#!/usr/bin/env bash
# tormelinctl provision on a bench of simulated readers, against `tormelinctl apply` on one
# reader (its median over ROUNDS runs):
# - from a reader appearing in the scenario file to its line printed, at the default
#   interval (250 ms), readers plugged in one after another. Goal: at most one apply plus
#   one interval;
# - the processor time used while waiting with no reader attached, over 10 seconds, from
#   /proc/PID/stat. Goal: at most 1% of one core;
# - 10 and then 50 readers one after another at a 10 ms interval: the cost of each reader
#   (wall time), which must stay the same as the batch grows (linear). Goal: each reader
#   beyond the first ten at most 1.2x one apply.
#   bash bench/provision/run.sh        ROUNDS=N (10 when not given)
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/install-packages.sh time
scripts/setup.sh tormelinctl VelconAPI

rounds="${ROUNDS:-10}"
source bench/unattended/workspace.sh
export TORMELIN_LOCK_FILE="$XDG_RUNTIME_DIR/tormelin.lock"
ctl="$bin/tormelinctl"

# Plugs in reader N alone (the one before is unplugged in the same step): the file is
# replaced whole, so that the simulator never reads half of it. Readers in turn differ in
# their firmware's last digit, as two readers of a box of the same kind may not: a reader
# the reader list cannot tell from the one before, swapped within one look, is not seen.
plug() {
    if [ "$1" -ge 0 ]; then
        printf 'reader usb\nserial r%d\nversion 0x056%d\n' "$1" $(($1 % 2 + 1)) > next.txt
    else
        : > next.txt
    fi
    mv next.txt bench.txt
}

# Starts provision on bench.txt with its JSON lines on descriptor 3; PROVISION is its pid.
start() {
    plug -1
    rm -f bench.state
    mkfifo lines 2>/dev/null || true
    VELCONSIM_SCENARIO="$work/bench.txt" VELCONSIM_STATE="$work/bench.state" \
        "$ctl" provision reader.hwg --json --no-backup "$@" > lines 2> provision.err &
    PROVISION=$!
    exec 3< lines
}
stop() {
    kill -INT "$PROVISION"
    while read -r -t 60 line <&3; do :; done
    wait "$PROVISION" || true
    exec 3<&-
}
now() { local t=$EPOCHREALTIME; echo "${t/[.,]/}"; }
# Plugs readers FROM..TO-1 in one after another, each once the line of the one before came.
batch() {
    local r line
    for ((r = $1; r < $2; r++)); do
        plug "$r"
        read -r -t 60 line <&3 || { echo "no line for reader $r" >&2; exit 1; }
        [[ $line == *'"status":"written"'* ]] || { echo "reader $r: $line" >&2; exit 1; }
    done
}

# One apply to one reader that differs from the file, as bench/cli measures it.
: > applies
for ((i = 0; i < rounds; i++)); do
    rm -f reader.state
    a=$(one "$ctl" apply reader.hwg --no-backup)
    [ "${a##* }" = 0 ] || { echo "apply ended with ${a##* }" >&2; exit 1; }
    echo "${a%% *}" >> applies
done
apply=$(sort -g applies | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')

# From a reader plugged in to its line, at the default interval.
start
: > results
for ((r = 0; r < rounds; r++)); do
    t0=$(now)
    batch "$r" $((r + 1))
    echo "$(($(now) - t0))" >> results
    plug -1
    sleep 0.3 # unplugged for longer than one look, as a technician's hands are
done
stop
latency="$(stat '$1 / 1000' %.1f)"

# Waiting with nothing attached: processor time over 10 seconds.
start
sleep 1
ticks() { awk '{ print $14 + $15 }' "/proc/$PROVISION/stat"; }
before=$(ticks)
sleep 10
after=$(ticks)
stop
idle=$(awk -v t=$((after - before)) -v hz="$(getconf CLK_TCK)" 'BEGIN { printf "%.2f", 100 * t / hz / 10 }')

# Ten readers, then forty more, one after another, at a 10 ms interval.
: > results
for ((i = 0; i < 3; i++)); do
    start --interval 10
    t0=$(now)
    batch 0 10
    t10=$(now)
    batch 10 50
    t50=$(now)
    stop
    echo "$((t10 - t0)) $((t50 - t10))" >> results
done

echo "apply, one reader: $(awk -v a="$apply" 'BEGIN { printf "%.1f", a / 1000 }') ms (median of $rounds)"
echo "reader plugged in to its line, interval 250 ms: $latency ms" \
     "(goal <= apply + 250 = $(awk -v a="$apply" 'BEGIN { printf "%.1f", a / 1000 + 250 }') ms)"
echo "waiting with no reader, 10 s: $idle% of one core (goal <= 1%)"
echo "10 readers: $(stat '$1 / 10000' %.1f) ms each; the 40 after them: $(stat '$2 / 40000' %.1f) ms each;" \
     "ratio to one apply $(stat "\$2 / 40 / $apply" %.2f) (goal <= 1.20)"
