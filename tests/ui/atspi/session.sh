#!/usr/bin/env bash
# session.sh BIN_DIR PYTHON SCREENREADER: inside the virtual screen and the session bus, starts
# Tormelin with its accessibility bridge on and lets the screen reader script read it. The
# program ends with the session: on every way out it is stopped.
set -u
bin="$1" python="$2" reader="$3"
export QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
# Message boxes answered with their default button instead of waiting for a person; the demo
# reader's memory kept in this run's folder.
export TORMELIN_MESSAGE_LOG="$PWD/messages.log" VELCONSIM_STATE="$PWD/velconsim.state"
unset VELCONSIM_SCENARIO
"$bin/tormelin" &
program=$!
trap 'kill "$program" 2>/dev/null; wait "$program" 2>/dev/null' EXIT
"$python" "$reader" "$program" "$PWD/report.txt"
status=$?
cat "$PWD/report.txt" 2>/dev/null
[ -s "$PWD/messages.log" ] && { echo "messages:"; cat "$PWD/messages.log"; }
exit "$status"
