#!/usr/bin/env bash
# run.sh BIN_DIR: Tormelin's main window read over the desktop's real accessibility bus, as a
# screen reader reads it. A virtual screen (xvfb-run) and a session bus of its own
# (dbus-run-session, which starts the accessibility bus of at-spi2-core on demand) carry the
# program from BIN_DIR on the simulator's demo reader; screenreader.py (python3-pyatspi) reads
# it. Every wait is bounded, and the whole run ends within five minutes.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
bin="$(cd "$1" && pwd)"
# Debian's own Python, which carries pyatspi (an interpreter of another installation may come
# first on the PATH).
python=/usr/bin/python3
for tool in xvfb-run dbus-run-session "$python"; do
    command -v "$tool" >/dev/null || { echo "$tool is missing (scripts/setup.sh installs it)"; exit 77; }
done
"$python" -c 'import pyatspi' 2>/dev/null ||
    { echo "python3-pyatspi is missing (scripts/setup.sh installs it)"; exit 77; }

top="$(mktemp -d)"
trap 'rm -rf "$top"' EXIT
# Once in a while (seen once in about twenty runs of the suite on a busy two-core machine) the
# program cannot connect to the virtual screen xvfb-run has just started, and Qt ends it before
# it shows anything. That is the machine's fault, not the program's: the run is tried once
# more, from scratch on a new screen. Any other failure fails at once.
for attempt in 1 2; do
    work="$top/$attempt"
    mkdir -p "$work"
    mkdir -m 0700 "$work/runtime"
    cd "$work"
    export HOME="$work" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime"
    status=0
    timeout -k 10 135 xvfb-run -a -s "-screen 0 1024x768x24" \
        dbus-run-session -- bash "$here/session.sh" "$bin" "$python" "$here/screenreader.py" \
        >"$work/output" 2>&1 || status=$?
    cat "$work/output"
    if [ "$status" -ne 0 ] && [ "$attempt" -eq 1 ] &&
        grep -q "could not connect to display" "$work/output"; then
        echo "the program could not connect to the virtual screen: once more on a new one"
        continue
    fi
    exit "$status"
done
