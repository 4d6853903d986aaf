#!/usr/bin/env bash
# Installs what Tormelin needs from Debian's packages (when missing) and builds it into build/:
# everything, or only the CMake targets named as arguments. With --packages-only it installs
# the packages and builds nothing (the test command builds its own tree, build-asan/).
set -euo pipefail
cd "$(dirname "$0")/.."

# socat: the RS-232 tests connect the program to a pair of pseudo-terminals. appstream and
# groff-base: the tests validate the AppStream metainfo and render the manual pages.
# ansible-core and openssh-server: the Ansible collection's playbook runs on local hosts and on
# one over ssh to an sshd the test starts; python3-voluptuous, python3-pycodestyle, yamllint
# and pylint: ansible-test's sanity tests of the collection that run offline.
# at-spi2-core, dbus-daemon and python3-pyatspi: a test reads the window over the desktop's
# accessibility bus, in a session bus of its own, as a screen reader does. clang-format: the
# test "format" checks that every C++ file keeps the project's layout. ninja-build and lld: the
# test command's build runs on Ninja, and every build links with lld.
scripts/install-packages.sh build-essential cmake ninja-build lld pkg-config qt6-base-dev \
    qt6-base-dev-tools qt6-serialport-dev libgl-dev libbenchmark-dev xvfb xauth \
    fonts-dejavu-core fonts-liberation dpkg-dev file desktop-file-utils appstream groff-base \
    socat ansible-core openssh-server python3-voluptuous python3-pycodestyle yamllint pylint \
    at-spi2-core dbus-daemon python3-pyatspi clang-format
[ "${1:-}" = "--packages-only" ] && exit 0

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
targets=()
for target in "$@"; do
    targets+=(--target "$target")
done
cmake --build build -j"$(nproc)" "${targets[@]}"
