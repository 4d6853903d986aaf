#!/usr/bin/env bash
# Runs one fuzz target with libFuzzer for a given time.
#
#   fuzz/run.sh TARGET SECONDS      TARGET: scenario, statefile, faultlist, recording,
#                                   configloader, quorvex, cardformats
#
# Builds the target with clang, AddressSanitizer and UndefinedBehaviorSanitizer into
# build-fuzz/, starts from the target's corpus (fuzz/corpus/TARGET) and grows a working copy
# of it in build-fuzz/corpus/TARGET. An input that fails is kept in fuzz/corpus/TARGET as
# failed-<hash>, so that the suite replays it from then on; mend the fault, then commit it.
# Ends with the fuzzer's statistics (executions, executions per second) on stderr and the
# exit status of the fuzzer: 0 when nothing was found.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ $# -ne 2 ]; then
    sed -n '2,12p' "$0" >&2
    exit 2
fi
target=$1
seconds=$2
[ -d "fuzz/corpus/$target" ] || { echo "no fuzz target '$target' (fuzz/corpus/)" >&2; exit 2; }

scripts/install-packages.sh clang libclang-rt-14-dev cmake qt6-base-dev qt6-serialport-dev
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    -DTORMELIN_FUZZ=ON "${launcher[@]}" >/dev/null
cmake --build build-fuzz -j"$(nproc)" --target "fuzz_$target"

work=$PWD/build-fuzz/corpus/$target
found=$PWD/build-fuzz/found/$target
rm -rf "$found"
mkdir -p "$work" "$found"
supp=$PWD/tests/sanitizers
export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1
# LeakSanitizer takes one suppression file: the suite's, and the fuzzers' own.
cat "$supp/lsan.supp" fuzz/lsan.supp > build-fuzz/lsan.supp
export LSAN_OPTIONS=suppressions=$PWD/build-fuzz/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1:suppressions=$supp/ubsan.supp
export QT_QPA_PLATFORM=offscreen QT_LOGGING_RULES='qt.qpa.*=false'
status=0
"build-fuzz/bin/fuzz_$target" -max_total_time="$seconds" -print_final_stats=1 -timeout=10 \
    -rss_limit_mb=4096 -artifact_prefix="$found/" "$work" "$PWD/fuzz/corpus/$target" || status=$?
for failed in "$found"/crash-* "$found"/leak-* "$found"/timeout-* "$found"/oom-*; do
    [ -e "$failed" ] || continue
    cp "$failed" "fuzz/corpus/$target/failed-$(basename "$failed" | sed 's/^[a-z]*-//')"
    echo "kept $failed in fuzz/corpus/$target" >&2
done
exit $status
