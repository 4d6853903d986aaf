#!/usr/bin/env bash
# Inputs a second of the configuration-file loader's fuzz target under the sanitizers: the
# sanitized replay program (build-asan/, from the README's test command) runs over N copies of
# the seed corpus and over N/10; the difference takes the program's start and end away.
# Usage: bench/fuzz/run.sh [N=2000] [ROUNDS=5]   (BIN=other/bin to measure another build)
set -euo pipefail
cd "$(dirname "$0")/../.."
replay="${BIN:-$PWD/build-asan/bin}/replay_configloader"
count="${1:-2000}"
rounds="${2:-5}"
[ -x "$replay" ] || { echo "no $replay: run the README's test command first" >&2; exit 1; }
export LSAN_OPTIONS="suppressions=$PWD/tests/sanitizers/lsan.supp"
seeds=(fuzz/corpus/configloader/*)
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir "$work/many" "$work/few"
for ((i = 0; i < count; ++i)); do
    cp "${seeds[i % ${#seeds[@]}]}" "$work/many/$i.hwg"
    ((i < count / 10)) && cp "${seeds[i % ${#seeds[@]}]}" "$work/few/$i.hwg"
done
seconds() { # one run over a folder -> wall seconds
    local start=$EPOCHREALTIME
    "$replay" "$1" >/dev/null 2>&1
    awk -v start="$start" -v end="$EPOCHREALTIME" 'BEGIN { print end - start }'
}
for ((r = 0; r < rounds; ++r)); do
    few=$(seconds "$work/few")
    many=$(seconds "$work/many")
    echo "$(( count - count / 10 )) $many $few" | awk '{ printf "%.0f\n", $1 / ($2 - $3) }'
done | sort -g | awk '{ v[NR] = $1 } END {
    printf "configloader: %d inputs/s under the sanitizers (median of %d; %d-%d)\n",
        v[int((NR + 1) / 2)], NR, v[1], v[NR] }'
