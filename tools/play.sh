#!/usr/bin/env bash
# Builds the release preset and starts the game; extra arguments go to the program.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target zoravik
exec build/release/zoravik "$@"
