#!/usr/bin/env bash
# Makes the launcher's icon from the main menu's "Find the letter" picture: the SVG itself as the scalable
# icon and PNGs at the sizes desktops ask for, with rsvg-convert (tools/assets/deps.sh installs it).
# The outputs are committed under data/icons/, so a build needs no SVG tools.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
src=$root/assets/resources/UI/Menu/naidi_bukvu.svg
out=$root/data/icons/hicolor
command -v rsvg-convert >/dev/null || { echo "make_icons: rsvg-convert is missing (run tools/assets/deps.sh)" >&2; exit 1; }
rm -rf "$out"
mkdir -p "$out/scalable/apps"
cp "$src" "$out/scalable/apps/zoravik.svg"
for n in 48 64 128 256; do
  mkdir -p "$out/${n}x${n}/apps"
  rsvg-convert --width "$n" --height "$n" --keep-aspect-ratio "$src" --output "$out/${n}x${n}/apps/zoravik.png"
done
echo "icons in ${out#"$root"/}"
