#!/usr/bin/env bash
# Builds the release preset and starts the game; extra arguments go to the program. The build speaks
# only when it fails, so that what follows is the program's own output.
set -euo pipefail
cd "$(dirname "$0")/.."
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! { tools/deps.sh && cmake --preset release && cmake --build --preset release --target zoravik; } >"$log" 2>&1; then
  cat "$log" >&2
  echo "play.sh: the build failed" >&2
  exit 1
fi
rm -f "$log"
trap - EXIT
exec build/release/zoravik "$@"
