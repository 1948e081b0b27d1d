#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test once: the file-format and widget
# suites under AddressSanitizer + UBSan, each fuzz target for a short while, then, in the
# release build, what the sanitizers leave out (the tests that play real recordings, the map's
# loaded page, the real program driven from outside). No test program is built twice.
# Each stage prints its wall time and the CPU time of everything it ran.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
fuzz_seconds=${TAVO_FUZZ_SECONDS:-30}
stage() { local TIMEFORMAT="stage $1: %0R s wall, %0U s user + %0S s system CPU"; shift; time "$@"; }

checks() { bash tools/check-includes.sh && bash tools/check-test-asserts.sh; }
stage checks checks
stage setup bash tools/setup-debian.sh

# One build under AddressSanitizer + UBSan serves both sanitizer suites and the fuzz targets.
stage build-sanitize bash tools/build.sh sanitize
# The test programs the sanitizer build makes and runs.
formats='^(platform|telemetry|card)_tests$'
widgets='^(settings|platform_ui|card_ui|app|player)_tests$'
sanitized_suite() { # <name> <ctest label> [ctest options...]
  local name=$1 label=$2
  shift 2
  (cd build/sanitize && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --output-on-failure -j "$jobs" -L "$label" "$@")
}
# The file-format suites.
stage test-formats-sanitized sanitized_suite formats "$formats" -E '_NOT_BUILT$'

# The widget suites (settings editor, dialogs, main window, skin controls). Leaks are
# reported except those inside the web engine, fontconfig and libudev (tools/lsan.supp). Left
# out: the programs this flavour does not build (playback's real media among them); the
# main-window and player tests that play real recordings through GStreamer and libVLC (their
# media libraries' own allocations and audio probing are not ours to judge; the release run
# below plays them); and the map tests whose page load trips a new/delete size mismatch
# inside Chromium itself (loaded_map).
real_media='MainWindowPlayback\.|OpeningPlayer\.|SilentCardPlayer\.|PlayersCardNotAnswering\.|VlcMediaPlayerTest\.|SnapshotPrint\.TheOlderFamilysSnapshot|SnapshotPrint\.TheNewerFamilysSnapshot|SnapshotPrint\.PrintingARealRecording'
export LSAN_OPTIONS="suppressions=$PWD/tools/lsan.supp"
loaded_map='^MapPanelWindow\.TheLoadedPageReceivesPositionsAndTheFirstPointFlag$|^LoadedMapPanel\.'
stage test-widgets-sanitized sanitized_suite widgets "$widgets" -E "_NOT_BUILT\$|$real_media|$loaded_map"
unset LSAN_OPTIONS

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
  [ ${#fuzzers[@]} -gt 0 ] || return 0
  export -f fuzz_one
  export fuzz_seconds
  printf '%s\0' "${fuzzers[@]}" | xargs -0 -n 1 -P "$jobs" bash -c 'fuzz_one "$1"' fuzz
}
stage fuzz fuzz_all

# The release build makes the program and the rest: the playback tests, the player tests (of
# which only those left out above run here) and the demos (tests/CMakeLists.txt).
stage build-release bash tools/build.sh release release_suite
release_suite() (
  cd build/release
  ctest --output-on-failure -j "$jobs" -L "$widgets" -R "$real_media|$loaded_map"
  ctest --output-on-failure -j "$jobs" -LE "$formats|$widgets" -E '_NOT_BUILT$'
)
stage test-release release_suite
