#!/usr/bin/env bash
# Installs what the project needs, builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
preset="${TARNOK_PRESET:-debug}"
cmake --preset "$preset"
cmake --build --preset "$preset"
# Window tests need a display (xvfb-run gives one) and take it one at a time.
# They run after the others, on a machine otherwise idle: real input through
# the X server is timed by the machine's load. A window test that fails is run
# once more; one that fails twice fails the run.
xvfb-run -a ctest --preset "$preset" -j "$(nproc)" -LE window
xvfb-run -a ctest --preset "$preset" -L window --repeat until-pass:2

# The program alone, as a packager builds it: no tests, benchmarks or fuzz
# targets. Without optimisation: this build only shows that every target
# stands without them.
cmake -S . -B build/program-only -G Ninja -DCMAKE_BUILD_TYPE= \
  -DTARNOK_BUILD_TESTS=OFF -DTARNOK_BUILD_BENCH=OFF -DTARNOK_BUILD_FUZZ=OFF >/dev/null
cmake --build build/program-only

# The fuzz targets under clang and the sanitizers, over their seed corpora.
FUZZ_JOBS="$(nproc)" bash scripts/fuzz-seeds.sh
