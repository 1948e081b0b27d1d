#!/usr/bin/env bash
# Installs what is missing, builds the viewer and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup-debian.sh
# Only what the viewer needs to start: the program (its resources and the language catalogs
# beside it come with it) and the sample-card maker. tools/test.sh builds the tests and demos
# into the same folder.
bash tools/build.sh release tavo tavo_samplecard
exec build/release/app/tavo "$@"
