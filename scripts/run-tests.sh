#!/usr/bin/env bash
# Sets everything up and runs the whole test suite through CTest (offscreen).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure -j2
