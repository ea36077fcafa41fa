#!/usr/bin/env bash
# Records what the program sends to the sound device, in a window on a virtual X server, through
# SDL's disk audio driver, and reports every recording's peak and clipped samples (sox stats and a
# count of samples at full scale). Runs: 400 random taps from the menu on; a whole game of Find the
# letter to its applause and balloons; each letter scene in Russian for 20 s.
# Usage: tools/audio_check.sh [OUTDIR]   (the release build's program; raw float32 stereo 48 kHz files)
set -euo pipefail
cd "$(dirname "$0")/.."
for p in xvfb sox; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || {
    sudo=""; [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get install -y -qq --no-install-recommends "$p"; }
done
out=${1:-build/audio-check}
mkdir -p "$out"
bin=build/release/zoravik
[ -x "$bin" ] || { cmake --preset release >/dev/null; cmake --build --preset release --target zoravik; }

Xvfb :97 -screen 0 1600x1200x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
sleep 1

record() {  # NAME UNTIL ARGS...
  local name=$1 until=$2
  shift 2
  DISPLAY=:97 SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$out/$name.raw" \
    "$bin" --prefs "$out/settings-$name.json" --until "$until" "$@" >/dev/null 2>&1 || true
}

# 400 taps at random points, four a second, away from the menu's door (it would quit) and the
# network (none: the rate window of N is skipped).
awk 'BEGIN { srand(23); n = 0; while (n < 400) { x = -7.8 + rand() * 15.6; y = -4.8 + rand() * 9.6;
             if (x < -5.6 && y > 2.6) continue; printf "%.2f tap @%.2f,%.2f\n", 2.5 + n * 0.25, x, y; n++ } }' \
  > "$out/random-taps.txt"
record random-taps 104 --seed 23 --lang Russian --network off --script "$out/random-taps.txt"
record applause 77 --seed 7 --lang English --script tests/data/golden/menu-and-find-the-letter.txt
for l in A B C D E F G H I J K L M N O P Q R S T U V W X Y Z; do
  record "letter-$l" 20 --scene "$l" --lang Russian --network off
done

printf '%-16s %10s %10s %10s %12s\n' run seconds "peak dB" "flat fac" "at/over 1.0"
for f in "$out"/*.raw; do
  name=$(basename "$f" .raw)
  stats=$(sox -t raw -e floating-point -b 32 -c 2 -r 48000 "$f" -n stats 2>&1)
  peak=$(awk '/^Pk lev dB/ { print $4 }' <<<"$stats")
  flat=$(awk '/^Flat factor/ { print $3 }' <<<"$stats")
  len=$(awk '/^Length s/ { print $3 }' <<<"$stats")
  full=$(python3 -c "
import array, sys
a = array.array('f'); a.frombytes(open(sys.argv[1], 'rb').read())
print(sum(1 for v in a if abs(v) >= 1.0))" "$f")
  printf '%-16s %10s %10s %10s %12s\n' "$name" "$len" "$peak" "$flat" "$full"
done
