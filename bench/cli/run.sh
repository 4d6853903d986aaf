#!/usr/bin/env bash
# tormelinctl beside the toolkit's floors (bench_floorwindow, a bare Qt main window that is
# shown and ends; bench_floorcore, a bare Qt Core process that starts and ends), offscreen, in
# interleaved runs, peak memory by GNU time from this small shell (not from a large parent
# whose pages a child starts with):
# - `tormelinctl apply FILE --no-backup` on one reader that differs from the file, so that
#   every run writes: wall time and peak memory. Goals: at most 0.5x the window floor and 1.3x
#   the Qt Core floor in both;
# - `apply --all` over 1 and over 16 simulated readers: the cost of each reader beyond the
#   first, which must stay the same as the readers grow (linear).
#   bash bench/cli/run.sh        PAIRS=N (20 when not given)
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/install-packages.sh time
scripts/setup.sh tormelinctl bench_floorwindow bench_floorcore VelconAPI

pairs="${PAIRS:-20}"
source bench/unattended/workspace.sh
core="${floor%/*}/bench_floorcore"
export TORMELIN_LOCK_FILE="$XDG_RUNTIME_DIR/tormelin.lock"

check() { [ "${2##* }" = 0 ] || { echo "$1 ended with ${2##* }" >&2; exit 1; }; }

readers() { # N -> a scenario of N USB readers, addresses 0..N-1
    for ((r = 0; r < $1; r++)); do printf 'reader usb\naddress %d\nversion 0x0561\n' "$r"; done
}
readers 16 > sixteen.txt

: > results
for ((i = -2; i < pairs; i++)); do # the first two pairs warm the caches and are not counted
    rm -f reader.state
    a=$(one "$bin/tormelinctl" apply reader.hwg --no-backup); check "apply" "$a"
    f=$(one "$floor"); check "the floor" "$f"
    rm -f reader.state
    s=$(VELCONSIM_SCENARIO="$work/sixteen.txt" one "$bin/tormelinctl" apply reader.hwg --all \
        --no-backup); check "apply --all" "$s"
    c=$(one "$core"); check "the Qt Core floor" "$c"
    [ "$i" -ge 0 ] && echo "$a $f $s $c" >> results
done

echo "$pairs interleaved pairs, medians (min-max)"
echo "apply, one reader, wall time: $(stat '$1 / 1000' %.1f) ms, floor $(stat '$4 / 1000' %.1f) ms," \
     "ratio $(stat '$1 / $4' %.2f) (goal <= 0.50)"
echo "apply, one reader, peak memory: $(stat '$2' %d) KiB, floor $(stat '$5' %d) KiB," \
     "ratio $(stat '$2 / $5' %.2f) (goal <= 0.50)"
echo "apply, one reader, against the Qt Core floor: $(stat '$10 / 1000' %.1f) ms," \
     "$(stat '$11' %d) KiB; ratios $(stat '$1 / $10' %.2f) (wall), $(stat '$2 / $11' %.2f)" \
     "(memory) (goal <= 1.30)"
echo "apply --all, 16 readers: $(stat '$7 / 1000' %.1f) ms, $(stat '$8' %d) KiB;" \
     "each reader beyond the first: $(stat '($7 - $1) / 15 / 1000' %.2f) ms"
