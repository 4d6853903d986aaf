#!/usr/bin/env bash
# Installs what Tormelin needs from Debian's packages (when missing) and builds it into build/.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-packages.sh build-essential cmake pkg-config qt6-base-dev qt6-base-dev-tools \
    qt6-serialport-dev libgl-dev libbenchmark-dev xvfb xauth fonts-dejavu-core fonts-liberation
# clang and its run-time libraries: the fuzz targets (fuzz/run.sh).
scripts/install-packages.sh clang libclang-rt-14-dev

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"
