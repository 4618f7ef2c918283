#!/usr/bin/env bash
# Installs what the project needs, builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
preset="${TARNOK_PRESET:-debug}"
cmake --preset "$preset"
cmake --build --preset "$preset"
# Window tests need a display; the tests start their own under Xvfb.
xvfb-run -a ctest --preset "$preset" -j "$(nproc)"
