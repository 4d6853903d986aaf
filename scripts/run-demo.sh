#!/usr/bin/env bash
# Sets everything up and starts Tormelin against the reader simulator's demo reader.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
unset VELCONSIM_SCENARIO   # no scenario: the simulator's demo reader
export VELCONSIM_STATE="${VELCONSIM_STATE:-$PWD/build/demo-reader.state}"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display: starting Tormelin on a virtual X server (xvfb-run)." >&2
    exec xvfb-run -a build/bin/tormelin "$@"
fi
exec build/bin/tormelin "$@"
