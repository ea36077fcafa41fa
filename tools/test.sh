#!/usr/bin/env bash
# Builds the sanitizer preset and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh
cmake --preset debug >/dev/null
cmake --build --preset debug
ctest --preset debug
