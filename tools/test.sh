#!/usr/bin/env bash
# Builds the sanitizer preset and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh
cmake --preset debug >/dev/null
cmake --build --preset debug
ctest --preset debug
# The soak's totals: the events played and the wall time of each shard.
grep -h "^soak shard" build/debug/Testing/Temporary/LastTest.log || true
# The web site in headless Chromium (installs emscripten, the libraries, chromium and its npm packages).
tools/web.sh test
