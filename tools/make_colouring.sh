#!/usr/bin/env bash
# Makes the colouring book's 26 pictures (assets/resources/Kartinka_*.prefab.json and their parts in
# assets/resources/Raskraska/) and docs/colouring.png from the emoji artwork, by tools/assets/colouring.py
# after tools/assets/colouring.json. tools/make_assets.sh runs it; it runs alone as well. The same input
# gives the same bytes.
#   tools/make_colouring.sh [TWEMOJI_DIR]   without it, fetches the artwork with npm into the work folder
#   ZV_ASSETS_WORK=DIR ...                  intermediate files in DIR (default build/assets-work)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
work=${ZV_ASSETS_WORK:-$root/build/assets-work}
py=/usr/bin/python3
for tool in rsvg-convert convert montage npm "$py"; do
  command -v "$tool" >/dev/null || { echo "make_colouring: $tool is missing (run tools/assets/deps.sh)" >&2; exit 1; }
done
"$py" -c 'import numpy, scipy' 2>/dev/null ||
  { echo "make_colouring: numpy and scipy are missing (run tools/assets/deps.sh)" >&2; exit 1; }

twemoji=${1:-}
if [ -z "$twemoji" ]; then
  twemoji=$work/npm/node_modules/@twemoji/svg
  if [ ! -f "$twemoji/1f431.svg" ]; then
    mkdir -p "$work"
    npm install --silent --no-audit --no-fund --prefix "$work/npm" "@twemoji/svg@15.0.0" >/dev/null
  fi
fi
rm -rf "$work/colouring"
"$py" "$root/tools/assets/colouring.py" "$twemoji" "$root/assets/resources" "$root/docs/colouring.png" "$work/colouring"
