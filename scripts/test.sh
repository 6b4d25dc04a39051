#!/usr/bin/env bash
# Sets up what is missing, checks the layout of the C++ files, builds with
# warnings as errors, and runs every test;
# then the fault-prone parts again under AddressSanitizer and
# UndefinedBehaviorSanitizer, the threaded parts under ThreadSanitizer, and a
# short run of each fuzzer.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# Says how long each stage took, so that a slower CI run shows where.
stage_done() {
  echo "== $1: $((SECONDS - stage_start)) s"
  stage_start=$SECONDS
}
stage_start=$SECONDS

"$here/scripts/setup.sh" -DSONVERA_WERROR=ON
stage_done "set-up and build"
"$here/scripts/check-format.sh"
export QT_QPA_PLATFORM=offscreen

# Lists the skipped cases of GoogleTest logs with their reasons.
print_skipped() {
  awk '/: Skipped$/ { grab = 1; reason = ""; next }
    grab && /^\[  SKIPPED \]/ { print "  " $4 ": " reason; grab = 0; next }
    grab && NF { reason = reason (reason == "" ? "" : " ") $0 }' "$@" | sort -u >"$tmp_skipped"
  if [ -s "$tmp_skipped" ]; then
    echo "Skipped cases and why:"
    cat "$tmp_skipped"
  fi
}
tmp_skipped=$(mktemp)
trap 'rm -f "$tmp_skipped"' EXIT

# The sanitizer suite: the components, encoding, adding, settings, the conversion run and
# the fault tests. The window tests stay in the normal run: under the
# sanitizers they take long and mostly exercise Qt.
asan_tests=(app_tests audiolibs_tests audio_writer_tests encoding_tests jobs_tests adding_tests settings_tests conversion_tests
  robustness_tests)

# Every case runs once: the programs of the sanitizer suite run there, whole
# and under stricter checks, and the normal run takes the others.
# SONVERA_FULL_NORMAL_RUN=1 runs them here too.
skip_labels=()
if [ "${SONVERA_FULL_NORMAL_RUN:-0}" != 1 ]; then
  skip_labels=(-LE "^($(IFS='|'; echo "${asan_tests[*]}"))\$")
fi
(
  cd "${SONVERA_BUILD_DIR:-$here/build}"
  ctest --output-on-failure -j "$(nproc)" "${skip_labels[@]}"
  # ctest names a skipped case without its reason; the reason is in the log.
  print_skipped Testing/Temporary/LastTest.log
)
stage_done "normal suite"

# Runs test programs side by side, each over all of its cases; on a failure
# shows the logs that hold one. run_suite <build> <pattern of a failure> <program>...
run_suite() {
  local build=$1 failure=$2
  shift 2
  local logs="$build/sanitizer-logs"
  rm -rf "$logs" && mkdir -p "$logs"
  if ! printf '%s\n' "$@" |
    xargs -P "$(nproc)" -I{} sh -c '"$1/tests/$2" >"$3/$2.log" 2>&1 || { echo "$2 failed"; exit 1; }' \
      sh "$build" {} "$logs"; then
    for log in "$logs"/*.log; do
      grep -qE "FAILED|$failure|hangs" "$log" && { echo "== $log"; cat "$log"; }
    done
    exit 1
  fi
  print_skipped "$logs"/*.log
  # How long each program took, to see which one holds the stage up.
  grep -H "^\[==========\].* ran\." "$logs"/*.log | sed -E 's|.*/([^/]+)\.log:.*\(([0-9]+) ms total\)|  \1: \2 ms|'
}

asan_build="${SONVERA_ASAN_BUILD_DIR:-$here/build-asan}"
cmake -S "$here" -B "$asan_build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSONVERA_SANITIZE=ON -DSONVERA_WERROR=ON
cmake --build "$asan_build" -j "$(nproc)" --target "${asan_tests[@]}"
(
  export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1"
  export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
  export LSAN_OPTIONS="suppressions=$here/tests/sanitizer/lsan.supp:print_suppressions=0"
  run_suite "$asan_build" "ERROR: (Address|Leak)Sanitizer|runtime error" "${asan_tests[@]}"
)
echo "Sanitizer suite passed: ${asan_tests[*]}"
stage_done "sanitizer suite"

# The worker threads under ThreadSanitizer: the thread helper, the conversion
# engine, adding, and sonvera-convert. Built with GCC: clang 14's runtime stops
# at the clone with which QProcess starts programs.
tsan_build="${SONVERA_TSAN_BUILD_DIR:-$here/build-tsan}"
tsan_tests=(threads_tests conversion_tests adding_tests cli_tests)
cmake -S "$here" -B "$tsan_build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSONVERA_TSAN=ON -DSONVERA_WERROR=ON
cmake --build "$tsan_build" -j "$(nproc)" --target "${tsan_tests[@]}"
(
  export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$here/tests/sanitizer/tsan.supp"
  run_suite "$tsan_build" "WARNING: ThreadSanitizer" "${tsan_tests[@]}"
)
echo "ThreadSanitizer suite passed: ${tsan_tests[*]}"
stage_done "ThreadSanitizer suite"

# clang's lock analysis over the code that holds locks (-Wthread-safety, as errors).
"$here/scripts/need-clang.sh"
clang_build="${SONVERA_CLANG_BUILD_DIR:-$here/build-clang}"
# Unoptimised and without debug information: the analysis needs neither.
CC=clang-14 CXX=clang++-14 cmake -S "$here" -B "$clang_build" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-O0 \
  -DCMAKE_C_FLAGS_DEBUG=-O0 -DSONVERA_WERROR=ON -DSONVERA_BUILD_TESTS=OFF >/dev/null
cmake --build "$clang_build" -j "$(nproc)" --target sonvera_core
stage_done "lock analysis"

# Fuzzers: clang's libFuzzer over our readers, about a minute in all.
"$here/fuzz/run.sh" 60
stage_done "fuzzers"
