#!/usr/bin/env bash
# Installs what the project needs, builds the release configuration and runs it.
# Until the desktop program exists this runs the benchmarks.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset release
cmake --build --preset release
for b in build/release/bench/*_bench; do
  [ -x "$b" ] && "$b"
done
