#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the full suite, the file-format
# suites again under AddressSanitizer + UBSan, and each fuzz target for a short while.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup-debian.sh
jobs=$(nproc)
fuzz_seconds=${TAVO_FUZZ_SECONDS:-30}

bash tools/build.sh sanitize
(cd build/sanitize && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --output-on-failure -j "$jobs")

bash tools/build.sh fuzz
for fuzzer in build/fuzz/tests/fuzz/*_fuzz; do
  [ -x "$fuzzer" ] || continue
  name=$(basename "$fuzzer")
  corpus=$(mktemp -d)
  seeds=build/fuzz/tests/fuzz/seeds/$name
  [ -d "$seeds" ] || seeds=""
  echo "fuzz: $name for ${fuzz_seconds}s"
  "$fuzzer" -max_total_time="$fuzz_seconds" "$corpus" $seeds > "$corpus.log" 2>&1 \
    || { tail -n 40 "$corpus.log"; exit 1; }
  tail -n 1 "$corpus.log"
  rm -rf "$corpus"
done

bash tools/build.sh release
cd build/release && ctest --output-on-failure -j "$jobs"
