#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test once: the file-format and widget
# suites under AddressSanitizer + UBSan, each fuzz target for a short while, then, in the
# release build, what the sanitizers leave out (the tests that play real recordings, the map's
# loaded page, the real program driven from outside). Which test program runs in which run is
# declared once, in tests/CMakeLists.txt (RUN); each program is built in its run's flavour
# only. Before the release run, a check fails when any test would run in no run or in two,
# and every ctest call fails when it selects nothing.
# Each stage prints its wall time and the CPU time of everything it ran.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
fuzz_seconds=${TAVO_FUZZ_SECONDS:-30}
stage() { local TIMEFORMAT="stage $1: %0R s wall, %0U s user + %0S s system CPU"; shift; time "$@"; }

checks() { bash tools/check-includes.sh && bash tools/check-test-asserts.sh; }
stage checks checks
stage setup bash tools/setup-debian.sh

# One build under AddressSanitizer + UBSan serves the sanitized run and the fuzz targets.
stage build-sanitize bash tools/build.sh sanitize

# The test programs of a run as a label pattern, from the list the build wrote (one a line).
programs() { # build, run
  grep -v '^$' "build/$1/test-runs/$2.txt" | paste -sd '|' | sed 's/.*/^(&)$/'
}
# Each run's build folder, then its ctest selection, one a line.
selection() {
  case $1 in
    sanitized) printf '%s\n' build/sanitize -L "$(programs sanitize sanitized)" ;;
    release) printf '%s\n' build/release -L "$(programs release release)" ;;
  esac
}
run_tests() { # run
  local chosen
  mapfile -t chosen < <(selection "$1")
  (cd "${chosen[0]}" && ctest --no-tests=error --output-on-failure -j "$jobs" "${chosen[@]:1}")
}

# The sanitized run. Leaks are reported except those inside the web engine, fontconfig and
# libudev (tools/lsan.supp).
sanitized_run() (
  export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 LSAN_OPTIONS="suppressions=$PWD/tools/lsan.supp"
  run_tests sanitized
)
stage test-sanitized sanitized_run

# Each fuzz target for fuzz_seconds, as many at once as there are cores. Each works in a
# folder of its own that holds the new corpus and the log, and that is removed however the
# run ends. Memory: no single allocation above 64 MB and no more than 1 GB in all
# (AddressSanitizer included); the inputs are a few kilobytes.
fuzz_one() {
  local fuzzer=$1 name seeds
  name=$(basename "$fuzzer")
  fuzz_work=$(mktemp -d)
  trap 'rm -rf "$fuzz_work"' EXIT
  mkdir "$fuzz_work/corpus"
  seeds=build/sanitize/tests/fuzz/seeds/$name
  [ -d "$seeds" ] || seeds=""
  echo "fuzz: $name for ${fuzz_seconds}s"
  "$fuzzer" -max_total_time="$fuzz_seconds" -rss_limit_mb=1024 -malloc_limit_mb=64 \
    "$fuzz_work/corpus" $seeds > "$fuzz_work/fuzz.log" 2>&1 \
    || { echo "fuzz: $name failed"; tail -n 40 "$fuzz_work/fuzz.log"; exit 1; }
  echo "fuzz: $name: $(tail -n 1 "$fuzz_work/fuzz.log")"
}
fuzz_all() {
  local fuzzers=()
  for fuzzer in build/sanitize/tests/fuzz/*_fuzz; do
    [ -x "$fuzzer" ] && fuzzers+=("$fuzzer")
  done
  [ ${#fuzzers[@]} -gt 0 ] || { echo "fuzz: build/sanitize made no fuzz target" >&2; return 1; }
  export -f fuzz_one
  export fuzz_seconds
  printf '%s\0' "${fuzzers[@]}" | xargs -0 -n 1 -P "$jobs" bash -c 'fuzz_one "$1"' fuzz
}
stage fuzz fuzz_all

# The release build makes the program, what plays real media and the demos (release_suite).
stage build-release bash tools/build.sh release release_suite

# Every test that either build knows runs in exactly one run.
check_runs() {
  local listings=build/test-runs-check run chosen
  rm -rf "$listings"
  mkdir -p "$listings"
  for build in sanitize release; do
    (cd "build/$build" && ctest --show-only=json-v1) > "$listings/all-$build.json"
  done
  for run in sanitized release; do
    mapfile -t chosen < <(selection "$run")
    (cd "${chosen[0]}" && ctest --show-only=json-v1 "${chosen[@]:1}") > "$listings/run-$run.json"
  done
  bash tools/check-test-runs.sh "$listings"
}
stage check-runs check_runs

stage test-release run_tests release
