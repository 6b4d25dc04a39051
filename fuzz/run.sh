#!/usr/bin/env bash
# Builds the fuzzers with clang and runs each for its share of the given
# number of seconds (default 60), starting from the committed seeds. New
# inputs collect in the build folder; a crash or hang fails with its input
# saved in build-fuzz/artifacts/.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
seconds="${1:-60}"
build="${SONVERA_FUZZ_BUILD_DIR:-$here/../build-fuzz}"

"$here/../scripts/need-clang.sh"

CC=clang-14 CXX=clang++-14 cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc)"

export ASAN_OPTIONS="${ASAN_OPTIONS:-halt_on_error=1:detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}"
export LSAN_OPTIONS="suppressions=$here/../tests/sanitizer/lsan.supp:print_suppressions=0"
mkdir -p "$build/artifacts"

run() {  # run <fuzzer> <share of the time in percent> <seed folder>
  local name=$1 share=$2 seeds=$3
  local found="$build/found/$name"
  mkdir -p "$found"
  echo "Fuzzing $name for $((seconds * share / 100)) s"
  "$build/$name" -max_total_time=$((seconds * share / 100)) -timeout=30 -rss_limit_mb=3072 -print_final_stats=1 \
    -artifact_prefix="$build/artifacts/$name-" "$found" "$here/corpus/$seeds" 2>"$build/$name.log" ||
    { tail -n 60 "$build/$name.log"; exit 1; }
  grep -E "^stat::number_of_executed_units|^stat::new_units_added" "$build/$name.log" || true
}

run fuzz_audio_reader 50 sources
run fuzz_tags 25 sources
run fuzz_settings 25 settings
