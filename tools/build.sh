#!/usr/bin/env bash
# Configures and builds one flavour of the program into build/<flavour>.
#   tools/build.sh [release|sanitize|sanitize-gui|fuzz] [target...]
# With targets only those are built (and what they need); without, the whole flavour.
# TAVO_JOBS limits the parallel compile jobs (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."
flavour=${1:-release}
shift || true
jobs=${TAVO_JOBS:-$(nproc)}
targets=()
if [ $# -gt 0 ]; then targets=(--target "$@"); fi
launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
case "$flavour" in
  release)
    cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" ;;
  sanitize)
    cmake -S . -B build/sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTAVO_FORMATS_ONLY=ON \
      -DTAVO_SANITIZE=ON "${launcher[@]}" ;;
  sanitize-gui)
    # The widget code under AddressSanitizer + UBSan: a full build at -O1, to keep the
    # instrumented suites quick, of only the widget test programs that need no real media.
    cmake -S . -B build/sanitize-gui -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" \
      -DTAVO_SANITIZE=ON "${launcher[@]}"
    [ ${#targets[@]} -gt 0 ] || targets=(--target settings_tests platform_ui_tests card_ui_tests app_tests player_tests) ;;
  fuzz)
    cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVO_FORMATS_ONLY=ON \
      -DTAVO_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++ "${launcher[@]}" ;;
  *) echo "unknown flavour $flavour" >&2; exit 2 ;;
esac
cmake --build "build/$flavour" -j "$jobs" "${targets[@]}"
