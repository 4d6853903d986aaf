#!/usr/bin/env bash
# Times the unattended run `tormelin FILE.hwg` against the reader simulator (offscreen, a file
# that differs from the reader, so that every run writes) beside the toolkit's floor, a bare
# Qt window of the same size, and compares their wall time (hyperfine) and peak memory
# (GNU time). Goal: within 1.5x the floor's wall time and 1.3x its peak memory.
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/install-packages.sh hyperfine time
scripts/setup.sh

bin="$PWD/build/bin"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
export QT_QPA_PLATFORM=offscreen
export VELCONSIM_SCENARIO="$work/reader.txt" VELCONSIM_STATE="$work/reader.state"
unset VELCONSIM_CALLLOG VELCONSIM_FAULTS
printf 'reader usb\naddress 0\nversion 0x0561\n' > reader.txt
# The demo reader's configuration with another hold time: every run writes the reader.
lines=('"0"' '"40"' '"0"' '"0"' '"1"' '"1"' '"16"' '"26"' 0 0 0 1 0 0 0 0 '"50"' '"2000"'
       '"1234"' '"2000"' '"4"' '"4"' '"0"' '"0"' '"0"' '"0"' 0 0 0 0 0 0 '"Text8"' '"Text8"'
       0 0 0 0 0 0 0 '"0"' '"0"' '"0"' '"0"' 0 0)
printf '%s\r\n' "${lines[@]}" > reader.hwg

hyperfine --warmup 3 --runs "${RUNS:-30}" --export-json times.json \
    --prepare "rm -f $work/reader.state" \
    -n unattended "$bin/tormelin $work/reader.hwg" \
    -n floor "$bin/bench_floorwindow" \
    -n floor-with-text "$bin/bench_floorwindow --label"
rm -f reader.state
"$bin/tormelin" "$work/reader.hwg" || { echo "the unattended run failed: $?" >&2; exit 1; }
grep -q 'TimeParms 50 1234' reader.state || { echo "the unattended run did not write the reader" >&2; exit 1; }

peak_kib() { # the median peak resident memory of 9 runs, in KiB
    for _ in 1 2 3 4 5 6 7 8 9; do
        rm -f "$work/reader.state"
        /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -n 1
    done | sort -n | sed -n 5p
}
mem_run=$(peak_kib "$bin/tormelin" "$work/reader.hwg")
mem_floor=$(peak_kib "$bin/bench_floorwindow")
mem_text=$(peak_kib "$bin/bench_floorwindow" --label)

mean() { sed -n "/\"command\": \"$1\"/,/\"mean\"/p" times.json | sed -n 's/.*"mean": \([0-9.e-]*\).*/\1/p'; }
t_run=$(mean unattended)
t_floor=$(mean floor)
t_text=$(mean floor-with-text)
awk -v tr="$t_run" -v tf="$t_floor" -v tt="$t_text" -v mr="$mem_run" -v mf="$mem_floor" -v mt="$mem_text" 'BEGIN {
    printf "wall time: unattended %.1f ms, floor %.1f ms, ratio %.2f (goal <= 1.50)\n", tr*1000, tf*1000, tr/tf
    printf "peak memory: unattended %d KiB, floor %d KiB, ratio %.2f (goal <= 1.30)\n", mr, mf, mr/mf
    printf "floor with one line of text: %.1f ms (ratio %.2f), %d KiB (ratio %.2f)\n", tt*1000, tr/tt, mt, mr/mt
}'
