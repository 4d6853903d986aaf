#!/usr/bin/env bash
# Sets up and builds what the demo needs (the program, the reader simulator, Quorvex), then runs
# Tormelin against the simulator's demo reader. With a display the window opens as usual.
# Without one, the program runs on a virtual screen, connects to the demo reader, saves a
# picture of each tab in build/demo-screenshots/ and ends.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh tormelin VelconAPI quorvex tormelin-demoshots
unset VELCONSIM_SCENARIO   # no scenario: the simulator's demo reader
export VELCONSIM_STATE="${VELCONSIM_STATE:-$PWD/build/demo-reader.state}"
# Qt wants a private runtime folder; without one it warns on every start.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
    export XDG_RUNTIME_DIR="$PWD/build/runtime"
    mkdir -p "$XDG_RUNTIME_DIR"
    chmod 0700 "$XDG_RUNTIME_DIR"
fi
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    exec build/bin/tormelin "$@"
fi

shots="$PWD/build/demo-screenshots"
echo "No display: running Tormelin on a virtual screen (xvfb-run), connected to the demo reader."
rm -rf "$shots"
xvfb-run -a build/bin/tormelin-demoshots "$shots" >/dev/null
# The same on a screen of twice the density, and in a dark palette.
QT_SCALE_FACTOR=2 xvfb-run -a build/bin/tormelin-demoshots "$shots/2x" >/dev/null
xvfb-run -a build/bin/tormelin-demoshots --dark "$shots/dark" >/dev/null
echo "Pictures of the six tabs, the toolbar and the About box, taken after connecting to the demo"
echo "reader, are in $shots (2x/: at twice the density; dark/: in a dark palette):"
(cd "$shots" && find . -name '*.png' | sort)
