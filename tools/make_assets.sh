#!/usr/bin/env bash
# Makes every picture, voice, sound, tune, font and phrase of assets/ from nothing, with the packaged tools
# that tools/assets/deps.sh installs. The outputs are committed, so a checkout runs without these tools.
# Each run gives the same bytes for an unchanged input (fixed Ogg serials, seeded noise, sox's repeatable
# mode), so git shows only what a change of the scripts or their data really changed.
#   tools/make_assets.sh            everything (about a minute)
#   ZV_ASSETS_WORK=DIR ...          keep the intermediate files in DIR (default build/assets-work)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
tools=$root/tools/assets
res=$root/assets/resources
strings=$root/assets/strings
fonts=$root/assets/fonts
work=${ZV_ASSETS_WORK:-$root/build/assets-work}
# Debian's own interpreter: the one first on PATH may be another build, without Debian's numpy and scipy.
py=/usr/bin/python3

for tool in festival sox ffmpeg pocketsphinx_continuous oggenc abc2midi fluidsynth montage rsvg-convert gcc pkg-config npm "$py"; do
  command -v "$tool" >/dev/null || { echo "make_assets: $tool is missing (run tools/assets/deps.sh)" >&2; exit 1; }
done
for file in /usr/share/sounds/sf2/FluidR3_GM.sf2 /usr/share/fonts/truetype/andika/Andika-Regular.ttf \
  /usr/share/fonts/truetype/noto/NotoColorEmoji.ttf /usr/share/festival/voices/us/cmu_us_slt_arctic_hts \
  /usr/share/festival/voices/russian/msu_ru_nsh_clunits; do
  [ -e "$file" ] || { echo "make_assets: $file is missing (run tools/assets/deps.sh)" >&2; exit 1; }
done

start=$(date +%s)
rm -rf "$work"
mkdir -p "$work"

echo "emoji artwork"
twemoji_version=15.0.0
npm install --silent --no-audit --no-fund --prefix "$work/npm" "@twemoji/svg@$twemoji_version" >/dev/null
twemoji=$work/npm/node_modules/@twemoji/svg
gcc -O2 -o "$work/svgrender" "$tools/svgrender.c" $(pkg-config --cflags --libs sdl2 SDL2_image)

echo "clearing the previous outputs"
# Only what this pipeline writes: the prefabs and the pictures in UI's folders (Menu, Nav, Game) are made by hand.
rm -rf "$res/Sound" "$res/Music" "$fonts"
find "$res" "$res/UI" -maxdepth 1 -type f \( -name '*.svg' -o -name '*.png' -o -name '*.jpg' \) -delete 2>/dev/null || true
mkdir -p "$res" "$strings" "$fonts"

echo "sounds and music (in the background)"
"$py" "$tools/effects.py" "$res" "$work" >"$work/effects.log" 2>&1 &
effects_pid=$!
"$py" "$tools/music.py" "$res" "$work" >"$work/music.log" 2>&1 &
music_pid=$!

echo "pictures"
# The interface first: the pictures' contact sheet shows them on its background.
"$py" "$tools/ui.py" "$res"
"$py" "$tools/pictures.py" "$twemoji" "$res" "$root/docs/pictures.png" "$work/svgrender" "$work"
echo "letter scenes' artwork"
"$py" "$tools/letterart.py" build "$twemoji" "$res"
echo "colouring pictures"
"$root/tools/make_colouring.sh" "$twemoji"

echo "speech"
"$py" "$tools/speech.py" "$res" "$strings" "$work"

wait "$effects_pid" || { cat "$work/effects.log" >&2; exit 1; }
cat "$work/effects.log"
wait "$music_pid" || { cat "$work/music.log" >&2; exit 1; }
cat "$work/music.log"

echo "fonts"
cp /usr/share/fonts/truetype/andika/Andika-Regular.ttf /usr/share/fonts/truetype/andika/Andika-Bold.ttf "$fonts/"
# The dialogs' emoji (heart, star, smile, thumbs up, crossed fingers), cut from Noto Color Emoji.
"$py" -m fontTools.subset /usr/share/fonts/truetype/noto/NotoColorEmoji.ttf \
  --unicodes=U+2764,U+2B50,U+2605,U+FE0F,U+1F60A,U+1F44D,U+1F91E --output-file="$fonts/Emoji.ttf"

echo "phrases"
"$py" "$tools/strings.py" "$strings" "$root/docs/russian.md"

echo "checking"
"$py" "$tools/check.py" "$root/assets"

# The independent listener: the run fails when it understands too little of the English speech.
echo "listening"
"$py" "$tools/listen.py" "$res" "$work"

kib() { du -sk "$@" | awk '{ s += $1 } END { printf "%.1f MiB", s / 1024 }'; }
echo "made in $(($(date +%s) - start)) s; assets/ holds $(kib "$root/assets")"
