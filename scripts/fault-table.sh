#!/usr/bin/env bash
# Prints, as a markdown table, what the program does when each reader-library call of
# connecting, reading, writing, the factory reset (tst_injectedfaults) and the unattended
# run of the real program (tst_unattendedfaults) fails once.
# Run after the plain build (scripts/setup.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
table=$(mktemp)
trap 'rm -f "$table"' EXIT
work=$(mktemp -d)
trap 'rm -f "$table"; rm -rf "$work"' EXIT
(cd "$work" && QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME="$work" TORMELIN_FAULT_TABLE="$table" \
    "$OLDPWD/build/bin/tst_injectedfaults" -silent >&2) || status=$?
(cd "$work" && QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME="$work" TORMELIN_FAULT_TABLE="$table" \
    "$OLDPWD/build/bin/tst_unattendedfaults" -silent >&2) || status=$?
echo "| operation | failing call | messages shown | status field | permanent memory | form compared with a run without the fault |"
echo "| --- | --- | --- | --- | --- | --- |"
cat "$table"
exit "${status:-0}"
