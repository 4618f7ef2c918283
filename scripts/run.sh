#!/usr/bin/env bash
# Installs what the project needs, builds the release configuration and runs it.
# Until the desktop program exists this runs the benchmarks.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset release
cmake --build --preset release
# The toolkit's repaint benchmark draws into a real window: without a display
# the benchmarks run on a 1920 x 1080 Xvfb screen.
for b in build/release/bench/*_bench; do
  [ -x "$b" ] || continue
  if [ -n "${DISPLAY:-}" ]; then
    "$b"
  else
    xvfb-run -a -s "-screen 0 1920x1080x24" "$b"
  fi
done
