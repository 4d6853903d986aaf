#!/usr/bin/env bash
# Compares Tormelin with the toolkit's floor, a bare Qt main window of the same size that is
# shown, becomes active and ends (bench_floorwindow), offscreen, in interleaved runs
# (Tormelin, floor, Tormelin, floor, ...), so that a load that comes and goes falls on both:
# - the unattended run `tormelin FILE.hwg` against the reader simulator: wall time and peak
#   memory. The file differs from the reader in the hold time and in bBeepID, so that every
#   run writes. Goals: at most 1.15x the floor's wall time and 1.2x its peak memory, and at most
#   1.1x the wall time of the floor showing one line of text (--label), which loads the fonts
#   and draws a text as any window with text must;
# - the start to the first painted window, Tormelin started without a file beside the floor,
#   both ended by the first-paint probe (libbench_firstpaint.so). Goal: at most 1.3x. For scale,
#   the same for the floor showing one line of text (--label): what loading the fonts and
#   drawing a text costs a window that shows any.
# Each ratio is taken within a pair and shown as the median with the lowest and highest.
#   bash bench/unattended/run.sh            this build
#   BIN=FOLDER bash bench/unattended/run.sh another build's bin folder (the probe is this build's)
#   PAIRS=N (20 when not given)
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/install-packages.sh time
scripts/setup.sh

pairs="${PAIRS:-20}"
source bench/unattended/workspace.sh

check() { # what, expected status, "wall peak status"
    local status="${3##* }"
    [ "$status" = "$2" ] || { echo "$1 ended with $status, not $2" >&2; exit 1; }
}

rm -f reader.state
"$bin/tormelin" "$work/reader.hwg" 2>/dev/null || { echo "the unattended run failed: $?" >&2; exit 1; }
grep -q 'TimeParms 50 1234' reader.state || { echo "the unattended run did not write the reader" >&2; exit 1; }

: > results
for ((i = -2; i < pairs; i++)); do # the first two pairs warm the caches and are not counted
    rm -f reader.state
    u=$(one "$bin/tormelin" "$work/reader.hwg"); check "the unattended run" 0 "$u"
    f=$(one "$floor"); check "the floor" 0 "$f"
    g=$(one "$floor" --label); check "the labelled floor" 0 "$g"
    p=$(one env LD_PRELOAD="$probe" "$bin/tormelin"); check "Tormelin's first paint" 42 "$p"
    q=$(one env LD_PRELOAD="$probe" "$floor" --stay); check "the floor's first paint" 42 "$q"
    l=$(one env LD_PRELOAD="$probe" "$floor" --stay --label); check "the labelled floor's first paint" 42 "$l"
    [ "$i" -ge 0 ] && echo "$u $f $g $p $q $l" >> results
done

# results: per pair, wall peak status for unattended, floor, labelled floor, first paint,
# floor's first paint, the labelled floor's first paint
echo "$pairs interleaved pairs, medians (min-max)"
echo "unattended run, wall time: $(stat '$1 / 1000' %.1f) ms, floor $(stat '$4 / 1000' %.1f) ms," \
     "ratio $(stat '$1 / $4' %.2f) (goal <= 1.15)"
echo "  the floor with one line of text: $(stat '$7 / 1000' %.1f) ms, ratio $(stat '$1 / $7' %.2f)" \
     "(goal <= 1.10); the two floors: $(stat '$7 / $4' %.2f)"
echo "unattended run, peak memory: $(stat '$2' %d) KiB, floor $(stat '$5' %d) KiB," \
     "ratio $(stat '$2 / $5' %.2f) (goal <= 1.20)"
echo "start to first paint: $(stat '$10 / 1000' %.1f) ms, floor $(stat '$13 / 1000' %.1f) ms," \
     "ratio $(stat '$10 / $13' %.2f)"
echo "  the floor with one line of text: $(stat '$16 / 1000' %.1f) ms, ratio $(stat '$16 / $13' %.2f)"
