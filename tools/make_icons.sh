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
# The web site's: 192 and 512 for the manifest, and a maskable 512 whose picture keeps to the middle
# 80% (the safe zone a launcher's mask may cut around) on the menu's sky.
web=$root/data/icons/web
rm -rf "$web"
mkdir -p "$web"
for n in 192 512; do
  rsvg-convert --width "$n" --height "$n" --keep-aspect-ratio "$src" --output "$web/icon-$n.png"
done
cp "$src" "$web/.icon.svg"
cat > "$web/.maskable.svg" <<'SVG'
<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="512" height="512" viewBox="0 0 512 512">
  <rect width="512" height="512" fill="#8FD8FF"/>
  <image x="77" y="77" width="358" height="358" xlink:href=".icon.svg"/>
</svg>
SVG
rsvg-convert --width 512 --height 512 "$web/.maskable.svg" --output "$web/icon-maskable-512.png"
rm "$web/.icon.svg" "$web/.maskable.svg"
echo "icons in ${out#"$root"/} and ${web#"$root"/}"
