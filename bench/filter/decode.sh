#!/usr/bin/env bash
# tormelinctl decode end to end against tormelinctl --version, interleaved (farm-bench pairs the
# runs): goal within 1.1x. Usage: bash bench/filter/decode.sh [BUILD] (build/ unless given).
set -euo pipefail
bin=${1:-build}/bin/tormelinctl
card=10000001111011011011111000010101011
exec farm-bench -n 30 --warmup 3 --vs "$bin --version" -- "$bin" decode "$card"
