#!/usr/bin/env bash
# Sets everything up and runs the whole test suite through CTest (offscreen), built with
# AddressSanitizer and UndefinedBehaviorSanitizer in build-asan/: a memory error, a leak or
# undefined behaviour anywhere in the program, the simulator or Quorvex fails the run. The
# suite includes the replay of every fuzz target's corpus (fuzz/).
set -euo pipefail
cd "$(dirname "$0")/.."
# The tests need the checked build only; the plain build in build/ is the demo's and the
# benchmarks' (scripts/setup.sh), so everything is compiled once here.
scripts/setup.sh --packages-only
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
# Ninja (ninja-build) runs the build without make's recursive passes over each target's
# folder. A tree that another generator configured is configured anew.
fresh=()
if [ -f build-asan/CMakeCache.txt ] &&
    ! grep -qx 'CMAKE_GENERATOR:INTERNAL=Ninja' build-asan/CMakeCache.txt; then
    fresh=(--fresh)
fi
cmake -S . -B build-asan -G Ninja "${fresh[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTORMELIN_SANITIZE=ON "${launcher[@]}" >/dev/null
cmake --build build-asan -j"$(nproc)"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build-asan --output-on-failure -j2
