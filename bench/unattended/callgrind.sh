#!/usr/bin/env bash
# Counts the instructions (valgrind's callgrind) of the unattended run, of the start to the first
# painted window and of the bare window (bench_floorwindow, also with one line of text), and shows where the unattended run's
# instructions go. Counts do not depend on the machine's load.
#   bash bench/unattended/callgrind.sh            this build
#   BIN=FOLDER bash bench/unattended/callgrind.sh another build's bin folder
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/install-packages.sh valgrind
scripts/setup.sh

source bench/unattended/workspace.sh

count() { # name, command...: runs it under callgrind, prints the instruction count
    local name="$1"
    shift
    valgrind --tool=callgrind --callgrind-out-file="$work/$name.out" "$@" >/dev/null 2>"$work/$name.err" || true
    sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$work/$name.err"
}
unattended=$(count unattended "$bin/tormelin" "$work/reader.hwg")
grep -q 'TimeParms 50 1234' reader.state || { echo "the unattended run did not write the reader" >&2; exit 1; }
bare=$(count floor "$floor")
labelled=$(count labelled "$floor" --label)
paint=$(LD_PRELOAD="$probe" count paint "$bin/tormelin")
barepaint=$(LD_PRELOAD="$probe" count floorpaint "$floor" --stay)
awk -v u="$unattended" -v b="$bare" -v l="$labelled" -v p="$paint" -v q="$barepaint" 'BEGIN {
    printf "unattended run: %.1f M instructions, bare window %.1f M, ratio %.2f\n", u/1e6, b/1e6, u/b
    printf "  the bare window with one line of text: %.1f M, ratio %.2f\n", l/1e6, u/l
    printf "start to first paint: %.1f M instructions, bare window %.1f M, ratio %.2f\n", p/1e6, q/1e6, p/q
}'

# Inclusive counts of the unattended run's parts, in percent of its total.
echo "where the unattended run's instructions go (inclusive, overlapping):"
callgrind_annotate --inclusive=yes --auto=no --threshold=100 "$work/unattended.out" 2>/dev/null |
    awk -v total="$unattended" '
        # a function may show more than once (inlined parts under other file names): the largest
        function keep(name) { if (n > part[name]) part[name] = n }
        { n = $1; gsub(/,/, "", n); n += 0 }
        /:_dl_start / { keep("1 dynamic linking at start (_dl_start)") }
        /:dl_open_worker / { keep("2 libraries opened later (dl_open_worker)") }
        /:QApplication::QApplication\(/ { keep("3 QApplication") }
        /:FrmMain::FrmMain\(/ { keep("4 building the window (FrmMain::FrmMain)") }
        /:Ui_frmMain::setupUi\(/ { keep("5 - of which setupUi") }
        /:QFontconfigDatabase::populateFontDatabase\(/ { keep("6 - of which the font database") }
        /:completeFrmMainLayout\(/ { keep("7 - of which completeFrmMainLayout") }
        /:QWidgetRepaintManager::sync\(QWidget/ { keep("8 painting (QWidgetRepaintManager::sync)") }
        /:CommandLine::configureUnattended\(/ { keep("9 the run itself (configureUnattended)") }
        /:Reading::fillLists\(/ { keep("9a - of which filling the keystroke lists") }
        END { for (k in part) printf "%s %6.1f M %5.1f%%\n", k, part[k] / 1e6, 100 * part[k] / total }' |
    sort | awk '{ v = $(NF - 2) " " $(NF - 1) " " $NF; NF -= 3; $1 = ""; printf "  %-48s %s\n", substr($0, 2), v }'
