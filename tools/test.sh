#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the full suite, the file-format and
# widget suites again under AddressSanitizer + UBSan, and each fuzz target for a short while.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/check-includes.sh
bash tools/check-test-asserts.sh
bash tools/setup-debian.sh
jobs=$(nproc)
fuzz_seconds=${TAVO_FUZZ_SECONDS:-30}

bash tools/build.sh sanitize
(cd build/sanitize && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --output-on-failure -j "$jobs")

# The widget suites (settings editor, dialogs, main window, skin controls) under the same
# sanitizers. Leaks are reported except those inside the web engine, fontconfig and libudev
# (tools/lsan.supp). Left out: the programs this flavour does not build (playback's real media
# among them); the main-window and player tests that play real recordings through GStreamer
# and libVLC (their media libraries' own allocations and audio probing are not ours to judge;
# the release run below plays them); and the map tests whose page load trips a new/delete
# size mismatch inside Chromium itself.
bash tools/build.sh sanitize-gui
lsan_options="suppressions=$PWD/tools/lsan.supp"
real_media='MainWindowPlayback\.|OpeningPlayer\.|SilentCardPlayer\.|VlcMediaPlayerTest\.|SnapshotPrint\.TheOlderFamilysSnapshot|SnapshotPrint\.TheNewerFamilysSnapshot|SnapshotPrint\.PrintingARealRecording'
(cd build/sanitize-gui && ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=$lsan_options UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --output-on-failure -j "$jobs" \
    -E "_NOT_BUILT\$|$real_media|^MapPanelWindow\\.TheLoadedPageReceivesPositionsAndTheFirstPointFlag\$|^LoadedMapPanel\\.")

bash tools/build.sh fuzz
# Each target works in a folder of its own that holds the new corpus and the log, and that is
# removed however the run ends. Memory: no single allocation above 64 MB and no more than
# 1 GB in all (AddressSanitizer included); the inputs are a few kilobytes.
fuzz_work=""
trap 'rm -rf "$fuzz_work"' EXIT
for fuzzer in build/fuzz/tests/fuzz/*_fuzz; do
  [ -x "$fuzzer" ] || continue
  name=$(basename "$fuzzer")
  fuzz_work=$(mktemp -d)
  corpus=$fuzz_work/corpus
  log=$fuzz_work/fuzz.log
  mkdir "$corpus"
  seeds=build/fuzz/tests/fuzz/seeds/$name
  [ -d "$seeds" ] || seeds=""
  echo "fuzz: $name for ${fuzz_seconds}s"
  "$fuzzer" -max_total_time="$fuzz_seconds" -rss_limit_mb=1024 -malloc_limit_mb=64 "$corpus" $seeds > "$log" 2>&1 \
    || { tail -n 40 "$log"; exit 1; }
  tail -n 1 "$log"
  rm -rf "$fuzz_work"
done

bash tools/build.sh release
cd build/release && ctest --output-on-failure -j "$jobs"
