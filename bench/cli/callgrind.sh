#!/usr/bin/env bash
# Counts the instructions (valgrind's callgrind) of `tormelinctl apply FILE --no-backup` on one
# reader that differs from the file and of a bare Qt Core process (bench_floorcore), and shows
# where apply's instructions go. Counts do not depend on the machine's load.
#   bash bench/cli/callgrind.sh            this build
#   BIN=FOLDER bash bench/cli/callgrind.sh another build's bin folder
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/install-packages.sh valgrind
scripts/setup.sh tormelinctl bench_floorcore VelconAPI

source bench/unattended/workspace.sh
export TORMELIN_LOCK_FILE="$XDG_RUNTIME_DIR/tormelin.lock"
core="${floor%/*}/bench_floorcore"

count() { # name, command...: runs it under callgrind, prints the instruction count
    local name="$1"
    shift
    valgrind --tool=callgrind --callgrind-out-file="$work/$name.out" "$@" >/dev/null 2>"$work/$name.err" || true
    sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$work/$name.err"
}
rm -f reader.state
apply=$(count apply "$bin/tormelinctl" apply reader.hwg --no-backup)
grep -q 'TimeParms 50 1234' reader.state || { echo "apply did not write the reader" >&2; exit 1; }
bare=$(count floor "$core")
awk -v a="$apply" -v b="$bare" 'BEGIN {
    printf "tormelinctl apply: %.2f M instructions, bare Qt Core process %.2f M, ratio %.2f\n", a/1e6, b/1e6, a/b
}'

floorLinking=$(callgrind_annotate --inclusive=yes --auto=no --threshold=100 "$work/floor.out" 2>/dev/null |
    awk '/:_dl_start / && !n { n = $1; gsub(/,/, "", n) } END { print n }')
echo "where apply's instructions go (inclusive, overlapping; the bare process's dynamic linking at" \
     "start: $(awk -v n="$floorLinking" 'BEGIN { printf "%.2f M", n / 1e6 }')):"
callgrind_annotate --inclusive=yes --auto=no --threshold=100 "$work/apply.out" 2>/dev/null |
    awk -v total="$apply" '
        function keep(name) { if (n > part[name]) part[name] = n }
        { n = $1; gsub(/,/, "", n); n += 0 }
        /:_dl_start / { keep("01 dynamic linking at start (_dl_start)") }
        /:_dl_runtime_resolve_xsave / { keep("02 binding functions on their first call") }
        /:QCoreApplication::QCoreApplication\(/ { keep("03 QCoreApplication") }
        /:ReaderSession::ReaderSession\(/ { keep("04 the form without a window (ReaderSession)") }
        /:Startup::loadForm\(/ { keep("05 - of which the start (library load, version)") }
        /:ReaderLibrary::load\(/ { keep("06 - - of which loading the reader library") }
        /velconapi.cpp:GetLibVersion / { keep("07 - - of which the first call into the simulator (its files)") }
        /:connectReaders\(/ { keep("08 connecting") }
        /:Connection::selectReader\(/ { keep("09 picking and reading the reader (before, after)") }
        /:ReaderSession::compareWithFile\(/ { keep("10 loading the file, comparing (before, after)") }
        /:Writing::write\(/ { keep("11 the write") }
        /:ChangeDetection::compare\(/ { keep("12 the change detection, all its calls") }
        END { for (k in part) printf "%s %6.2f M %5.1f%%\n", k, part[k] / 1e6, 100 * part[k] / total }' |
    sort | awk '{ v = $(NF - 2) " " $(NF - 1) " " $NF; NF -= 3; $1 = ""; printf "  %-60s %s\n", substr($0, 2), v }'
