#!/usr/bin/env bash
# Builds the fuzz targets with clang, ASan and UBSan (a build of their own in
# build-fuzz/) and replays each target's seed corpus through it.
# Any crash or sanitizer report fails the script.
#
#   scripts/fuzz-seeds.sh              replay the seeds (CI)
#   FUZZ_SECONDS=600 scripts/fuzz-seeds.sh   also fuzz each target that long,
#                                      with a scratch corpus in build-fuzz/corpus
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"
build="${TARNOK_FUZZ_BUILD_DIR:-$root/build-fuzz}"
jobs="${FUZZ_JOBS:-3}"

cmake -S fuzz -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
# "name seeds" per line, written by fuzz/CMakeLists.txt; FUZZ_TARGETS picks some.
mapfile -t lines < "$build/fuzz-targets.txt"
declare -A seeds=()
names=()
for line in "${lines[@]}"; do
  name="${line%% *}"
  if [ -n "${FUZZ_TARGETS:-}" ] && [[ " $FUZZ_TARGETS " != *" $name "* ]]; then continue; fi
  seeds[$name]="${line#* }"
  names+=("$name")
done
ninja -C "$build" -j "$jobs" "${names[@]}"

export FONTCONFIG_FILE="$root/platform/fonts/fonts.conf" TZ=UTC LC_ALL=C.UTF-8
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$root/fuzz/lsan.supp}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

for t in "${names[@]}"; do
  echo "== $t: seed corpus"
  "$build/$t" -runs=0 "${seeds[$t]}"
  if [ -n "${FUZZ_SECONDS:-}" ]; then
    corpus="$build/corpus/$t"
    mkdir -p "$corpus"
    echo "== $t: fuzzing for ${FUZZ_SECONDS}s"
    "$build/$t" -max_total_time="$FUZZ_SECONDS" -max_len=65536 -timeout=10 -rss_limit_mb=4096 \
      -print_final_stats=1 -artifact_prefix="$build/" "$corpus" "${seeds[$t]}"
  fi
done
