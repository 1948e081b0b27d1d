#!/usr/bin/env bash
# Configures and builds one flavour of the program into build/<flavour>.
#   tools/build.sh [release|sanitize] [target...]
#   release:  the program, its tools and every test (RelWithDebInfo).
#   sanitize: under AddressSanitizer + UBSan at -O1, the test programs of the sanitized run
#             (sanitized_suite: those declared RUN sanitized in tests/CMakeLists.txt) and the
#             libFuzzer targets (build/sanitize/tests/fuzz/*_fuzz) with their seeds.
# sanitize-gui and fuzz, earlier names of parts of the sanitize flavour, build it.
# With targets only those are built (and what they need); without, the whole flavour.
# Everything builds with clang (the libFuzzer targets need it; it also compiles this code in
# about half GCC's time); CXX=g++ builds release with GCC instead.
# TAVO_JOBS limits the parallel compile jobs (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."
flavour=${1:-release}
shift || true
jobs=${TAVO_JOBS:-$(nproc)}
targets=()
if [ $# -gt 0 ]; then targets=(--target "$@"); fi
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  # Lets ccache keep the compiles that use a precompiled header (cmake/TavoTargets.cmake).
  export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
  # Paths below the checkout count from it, and the build folder is left out of the hash, so a
  # clone in another folder (CI's) finds the compiles of this one; the debug information's
  # paths are then relative to the checkout.
  export CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=true
fi
compiler=${CXX:-clang++}
# Debug information of line tables only: a crash's or a sanitizer's report still names each
# frame's function, file and line, and the compiles and links take markedly less time (GCC's
# nearest is -g1).
line_tables=-gline-tables-only
case "$compiler" in *g++*) line_tables=-g1 ;; esac
case "$flavour" in
  release)
    cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 $line_tables -DNDEBUG" \
      -DCMAKE_CXX_COMPILER="$compiler" "${launcher[@]}" ;;
  sanitize|sanitize-gui|fuzz)
    flavour=sanitize
    cmake -S . -B build/sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-gline-tables-only -O1" \
      -DTAVO_SANITIZE=ON -DTAVO_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++ "${launcher[@]}"
    [ ${#targets[@]} -gt 0 ] || targets=(--target sanitized_suite fuzz_targets) ;;
  *) echo "unknown flavour $flavour" >&2; exit 2 ;;
esac
cmake --build "build/$flavour" -j "$jobs" "${targets[@]}"
