#!/usr/bin/env bash
# Installs what the project needs, builds everything and runs every test.
# Each phase prints its time, and a summary of all phases closes the run.
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${TARNOK_PRESET:-debug}"

phases=()
flaky=()
run_start=$SECONDS
summary() {
  local rc=$?
  echo
  echo "== phases"
  local p
  for p in "${phases[@]}"; do echo "   $p"; done
  echo "   total: $((SECONDS - run_start)) s"
  if [ ${#flaky[@]} -gt 0 ]; then
    echo "== window tests that passed only on their second run (mend them):"
    for p in "${flaky[@]}"; do echo "   $p"; done
  fi
  return $rc
}
trap summary EXIT

# phase NAME COMMAND...: runs the command and records how long it took.
phase() {
  local name="$1"
  shift
  local start=$SECONDS
  echo "== $name"
  "$@"
  local took=$((SECONDS - start))
  phases+=("$name: $took s")
  echo "== $name: $took s"
}

window_tests() {
  # Window tests need a display and take it one at a time. They run after the
  # others, on a machine otherwise idle: real input through the X server is
  # timed by the machine's load. A window test that fails is run once more;
  # one that fails twice fails the run, one that passes the second time is
  # named at the end of the run.
  if xvfb-run -a ctest --preset "$preset" -L window; then return 0; fi
  local failed="build/$preset/Testing/Temporary/LastTestsFailed.log" first again t
  mapfile -t first < <(sed 's/^[0-9]*://' "$failed")
  echo "== running again: ${first[*]}"
  if xvfb-run -a ctest --preset "$preset" --rerun-failed; then
    flaky=("${first[@]}")
    return 0
  fi
  mapfile -t again < <(sed 's/^[0-9]*://' "$failed")
  for t in "${first[@]}"; do
    [[ " ${again[*]} " == *" $t "* ]] || flaky+=("$t")
  done
  return 1
}

phase "set-up" bash scripts/setup.sh
phase "format check" bash scripts/check-format.sh
phase "configure ($preset)" cmake --preset "$preset"
phase "build ($preset)" cmake --build --preset "$preset"
phase "tests" xvfb-run -a ctest --preset "$preset" -j "$(nproc)" -LE window
phase "window tests" window_tests

# The program alone, as a packager configures it: no tests, benchmarks or fuzz
# targets. Every link item must then be a target, so a program target that
# leans on a test-only target fails here. Its sources are the ones the build
# above compiled already, so configuring and generating is all this adds.
phase "program alone (configure)" cmake -S . -B build/program-only -G Ninja \
  -DTARNOK_BUILD_TESTS=OFF -DTARNOK_BUILD_BENCH=OFF -DTARNOK_BUILD_FUZZ=OFF \
  -DCMAKE_LINK_LIBRARIES_ONLY_TARGETS=ON

# The fuzz targets under clang and the sanitizers, over their seed corpora.
phase "fuzz targets" env FUZZ_JOBS="$(nproc)" bash scripts/fuzz-seeds.sh
