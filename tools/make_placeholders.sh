#!/usr/bin/env bash
# Makes the placeholder pictures, sounds and phrase table that let "Find the letter" and the main menu run
# with real clip lengths until the drawn artwork and recorded voices replace them. The outputs are committed,
# so a checkout runs without espeak-ng, sox or oggenc; re-run this after changing a list below.
# Every output is written the same way each run (fixed Ogg serials, sox's repeatable mode), so an unchanged
# run leaves git clean.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
res=$root/assets/resources
strings=$root/assets/strings/strings.json
# Debian's own interpreter: the one first on PATH may be another build.
py=/usr/bin/python3

for tool in espeak-ng sox soxi oggenc "$py"; do
  command -v "$tool" >/dev/null || { echo "make_placeholders: $tool is missing (apt-get install espeak-ng sox vorbis-tools python3)" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The picture names, in catalogue order. Each is both a sprite path and, after "Sound/", a clip path.
names=(
  alligator ant apple apricot
  bag ball banana bear bed bee beet beetle bird blackberry book bread bus butterfly
  cactus cake camel candy car carrot cat cheese cherry chocolate clown cock cookie corn cow crown cucumber
  deer dog doll donut door dove dress duck
  ear egg eight elephant
  fairy fish five flame flamingo flower fork four fox frog
  giraffe gloves goat goose grape grass guitar
  hamster honey house hat
  ice "ice cream" iguana
  jaguar jam
  kangaroo key
  ladybug lamp lemon lion lobster
  map mask melon mixer mouse mug
  nine numbat nut
  octopus one orange ostrich owl
  paint panda parrot pea peacock pear pen pencil pepper pig
  quail queen
  rabbit rain rainbow rose
  seven ship six snake socks spider spoon squirrel star stone stork sun
  table teeth ten three train tree tulip turtle two
  unicorn umbrella
  volcano vulture vase violin
  wolf worm watermelon whale
  "x-ray fish"
  yak yacht
  zebra zero
)
[ ${#names[@]} -eq 146 ] || { echo "make_placeholders: ${#names[@]} picture names, expected 146" >&2; exit 1; }

# Words the synthesiser stresses wrongly from their spelling, given as its phoneme mnemonics.
declare -A say_as=(
  [iguana]="[[Ig'wA:n@]]"
)

# Letter names as a teacher says them. Spelt so that espeak-ng gives the letter's name: plain "ay" comes out
# as "eye" and a bare "A" as the article.
letter_names=(eigh bee see dee ee ef jee aitch eye jay kay el em en oh pee cue ar ess tee you vee "double u" ex why zee)
alphabet=ABCDEFGHIJKLMNOPQRSTUVWXYZ

# A stable Ogg stream serial per output, so that re-encoding gives the same bytes.
serial_for() { printf '%s' "$1" | cksum | awk '{ print $1 % 2147483647 }'; }

# encode WAV OUT [EFFECTS...]: levels the peak at $peak dBFS, -3 unless set (headroom for the codec's
# overshoot), after the given sox effects, then encodes.
encode() {
  local wav=$1 out=$2
  shift 2
  mkdir -p "$(dirname "$out")"
  sox -R "$wav" -b 16 "$work/level.wav" "$@" norm "${peak:--3}"
  oggenc -Q -q 3 --serial "$(serial_for "${out#"$res"/}")" -o "$out" "$work/level.wav"
}

# speak VOICE OUT TEXT
speak() {
  local voice=$1 out=$2 text=$3
  espeak-ng -v "$voice" -s 130 -w "$work/speech.wav" -- "$text"
  # The voice leaves a little silence at both ends: cut it, keep 10 ms before and a short tail after.
  encode "$work/speech.wav" "$out" \
    silence 1 0.005 -45d reverse silence 1 0.005 -45d reverse pad 0.01 0.08
}

echo "speech: picture names"
for name in "${names[@]}"; do
  speak en-us "$res/Sound/$name.ogg" "${say_as[$name]:-$name}"
done

echo "speech: letters"
for i in "${!letter_names[@]}"; do
  speak en-us "$res/Sound/Letters/${alphabet:i:1}.ogg" "${letter_names[i]}"
done

echo "speech: phrases"
praise_en=("Well done!" "Great job!" "Excellent!" "Super!" "You are right!")
praise_ru=("Молодец!" "Отлично!" "Правильно!" "Умница!" "Здорово!")
wrong_en=("Try again!" "Not quite, try again!" "Oops, that is another letter!")
wrong_ru=("Попробуй ещё!" "Нет, попробуй ещё раз!" "Ой, это другая буква!")
for i in 0 1 2 3 4; do
  speak en-us "$res/Sound/en/praise_$((i + 1)).ogg" "${praise_en[i]}"
  speak ru "$res/Sound/ru/praise_$((i + 1)).ogg" "${praise_ru[i]}"
done
for i in 0 1 2; do
  speak en-us "$res/Sound/en/wrong_$((i + 1)).ogg" "${wrong_en[i]}"
  speak ru "$res/Sound/ru/wrong_$((i + 1)).ogg" "${wrong_ru[i]}"
done
speak en-us "$res/Sound/en/find_the_letter.ogg" "Find the letter that the picture starts with!"
speak ru "$res/Sound/ru/find_the_letter.ogg" "Найди букву, с которой начинается слово!"

echo "effects"
synth() { sox -R -n -r 22050 -c 1 -b 16 "$@"; }
fx=$res/Sound/Effects
# A pipe input for sox -m: one voice of a mix, made by sox itself. sox -m divides each input by the number
# of inputs, so every mix is levelled again before it is written.
voice() { printf '|sox -R -n -r 22050 -c 1 -p %s' "$*"; }

# click: a bright tick that dies within 50 ms.
synth "$work/click.wav" synth 0.05 sine 2200 synth 0.05 square amod 900 fade t 0.001 0.05 0.045 fade t 0 0.05 0.05
encode "$work/click.wav" "$fx/click.ogg"

# pop: a quick falling blip.
synth "$work/pop.wav" synth 0.15 sine 900-220 fade q 0.004 0.15 0.11
# A pure tone is loud for its peak: bring it down to the loudness of the voices.
peak=-12 encode "$work/pop.wav" "$fx/pop.ogg"

# magic: bell pings climbing a major arpeggio over a rising shimmer.
mix=()
notes=(1047 1319 1568 2093 2637 3136 4186)
for i in "${!notes[@]}"; do
  mix+=("$(voice synth 0.35 sine "${notes[i]}" fade q 0.002 0.35 0.33 pad "$(awk -v i="$i" 'BEGIN { printf "%.3f", i * 0.07 }')")")
done
mix+=("$(voice synth 0.8 sine 1200-4800 tremolo 24 90 vol 0.35 fade q 0.1 0.8 0.4)")
sox -R -m "${mix[@]}" -r 22050 -c 1 -b 16 "$work/magic.wav" trim 0 0.8 fade q 0 0.8 0.25 norm -3
encode "$work/magic.wav" "$fx/magic.ogg"

# applause: band-limited noise claps at irregular times and strengths over a soft crowd bed,
# swelling in and dying away. The times come from a fixed-seed generator of our own (bash reseeds $RANDOM
# in subshells), so each run gives the same file.
mix=("$(voice synth 2.5 pinknoise band 1400 1200 vol 0.25)")
lcg=20240611
next_random() { lcg=$(((lcg * 1103515245 + 12345) % 2147483648)); }
for ((i = 0; i < 70; i++)); do
  next_random
  at=$(awk -v r="$lcg" 'BEGIN { printf "%.3f", r / 2147483648 * 2.4 }')
  next_random
  gain=$(awk -v r="$lcg" 'BEGIN { printf "%.2f", 0.35 + r / 2147483648 * 0.65 }')
  next_random
  centre=$((1100 + lcg % 1400))
  mix+=("$(voice synth 0.035 whitenoise band "$centre" 900 fade t 0.001 0.035 0.03 vol "$gain" pad "$at")")
done
sox -R -m "${mix[@]}" -r 22050 -c 1 -b 16 "$work/applause.wav" trim 0 2.5 fade q 0.25 2.5 0.9 norm -3
encode "$work/applause.wav" "$fx/applause.ogg"

# burst: a balloon pop, a noise crack with a low thump under it, decaying fast.
sox -R -m "$(voice synth 0.2 whitenoise lowpass 6000 fade t 0 0.2 0.2 fade t 0 0.2 0.2 fade t 0 0.2 0.2)" \
  "$(voice synth 0.2 sine 180-50 fade t 0 0.2 0.2 fade t 0 0.2 0.2 vol 0.8)" \
  -r 22050 -c 1 -b 16 "$work/burst.wav" norm -3
encode "$work/burst.wav" "$fx/burst.ogg"

echo "pictures"
"$py" - "$res" "${names[@]}" <<'PY'
# Flat placeholder art, drawn with no library beyond zlib: a rounded tile in a colour taken from the name,
# its letter large and the name in small capitals, both in round-capped strokes.
import colorsys
import math
import os
import struct
import sys
import zlib

res, names = sys.argv[1], sys.argv[2:]


def chunk(kind, data):
    return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))


def png(path, w, h, colour_type, rows, extra=b''):
    raw = b''.join(b'\x00' + r for r in rows)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'wb') as f:
        f.write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, colour_type, 0, 0, 0))
                + extra + chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))


def png_indexed(path, w, h, idx, palette):
    """Palette plus per-entry alpha: the tiles are a few flat colours, and this keeps each a few KB."""
    n = max(idx) + 1
    plte = bytes(c for rgba in palette[:n] for c in rgba[:3])
    trns = bytes(rgba[3] for rgba in palette[:n])
    png(path, w, h, 3, [bytes(idx[y * w:(y + 1) * w]) for y in range(h)],
        chunk(b'PLTE', plte) + chunk(b'tRNS', trns))


def png_rgba(path, w, h, pixel):
    """pixel(x, y) gives straight (not premultiplied) r, g, b, a floats from 0 to 1 at a pixel centre."""
    rows = []
    for y in range(h):
        row = bytearray()
        for x in range(w):
            row.extend(min(255, max(0, int(round(c * 255)))) for c in pixel(x + 0.5, y + 0.5))
        rows.append(bytes(row))
    png(path, w, h, 6, rows)


# --- a stroke font: capitals in a box one unit high, y down --------------------------------------------
def arc(cx, cy, rx, ry, a0, a1):
    n = max(2, int(abs(a1 - a0) / 4) + 1)
    return [(cx + rx * math.cos(math.radians(a0 + (a1 - a0) * i / n)),
             cy - ry * math.sin(math.radians(a0 + (a1 - a0) * i / n))) for i in range(n + 1)]


def L(*pts):
    return list(pts)


# letter: (advance width, polylines)
GLYPHS = {
    'A': (0.72, [L((0, 1), (0.36, 0), (0.72, 1)), L((0.14, 0.64), (0.58, 0.64))]),
    'B': (0.62, [L((0, 0.5), (0, 0), (0.32, 0)) + arc(0.32, 0.25, 0.25, 0.25, 90, -90) + L((0, 0.5)),
                 L((0, 0.5), (0, 1), (0.36, 1)) + arc(0.36, 0.75, 0.26, 0.25, -90, 90) + L((0, 0.5))]),
    'C': (0.76, [arc(0.42, 0.5, 0.42, 0.5, 42, 318)]),
    'D': (0.7, [L((0.22, 0), (0, 0), (0, 1), (0.22, 1)) + arc(0.22, 0.5, 0.48, 0.5, -90, 90)[1:]]),
    'E': (0.56, [L((0.56, 0), (0, 0), (0, 1), (0.56, 1)), L((0, 0.5), (0.46, 0.5))]),
    'F': (0.54, [L((0.54, 0), (0, 0), (0, 1)), L((0, 0.5), (0.44, 0.5))]),
    'G': (0.84, [arc(0.42, 0.5, 0.42, 0.5, 42, 360) + L((0.5, 0.5))]),
    'H': (0.62, [L((0, 0), (0, 1)), L((0.62, 0), (0.62, 1)), L((0, 0.5), (0.62, 0.5))]),
    'I': (0.3, [L((0, 0), (0.3, 0)), L((0.15, 0), (0.15, 1)), L((0, 1), (0.3, 1))]),
    'J': (0.5, [L((0.2, 0), (0.5, 0), (0.5, 0.72)) + arc(0.25, 0.72, 0.25, 0.28, 0, -180)]),
    'K': (0.6, [L((0, 0), (0, 1)), L((0.58, 0), (0, 0.6)), L((0.2, 0.43), (0.6, 1))]),
    'L': (0.52, [L((0, 0), (0, 1), (0.52, 1))]),
    'M': (0.8, [L((0, 1), (0, 0), (0.4, 0.66), (0.8, 0), (0.8, 1))]),
    'N': (0.64, [L((0, 1), (0, 0), (0.64, 1), (0.64, 0))]),
    'O': (0.86, [arc(0.43, 0.5, 0.43, 0.5, 0, 360)]),
    'P': (0.6, [L((0, 1), (0, 0), (0.32, 0)) + arc(0.32, 0.27, 0.28, 0.27, 90, -90) + L((0, 0.54))]),
    'Q': (0.86, [arc(0.43, 0.5, 0.43, 0.5, 0, 360), L((0.52, 0.7), (0.86, 1.02))]),
    'R': (0.62, [L((0, 1), (0, 0), (0.32, 0)) + arc(0.32, 0.27, 0.28, 0.27, 90, -90) + L((0, 0.54)),
                 L((0.3, 0.54), (0.62, 1))]),
    'S': (0.62, [arc(0.31, 0.26, 0.29, 0.24, 25, 270) + arc(0.31, 0.75, 0.31, 0.25, 90, -155)[1:]]),
    'T': (0.64, [L((0, 0), (0.64, 0)), L((0.32, 0), (0.32, 1))]),
    'U': (0.62, [L((0, 0), (0, 0.68)) + arc(0.31, 0.68, 0.31, 0.32, 180, 360) + L((0.62, 0))]),
    'V': (0.7, [L((0, 0), (0.35, 1), (0.7, 0))]),
    'W': (0.96, [L((0, 0), (0.22, 1), (0.48, 0.3), (0.74, 1), (0.96, 0))]),
    'X': (0.64, [L((0, 0), (0.64, 1)), L((0.64, 0), (0, 1))]),
    'Y': (0.66, [L((0, 0), (0.33, 0.52), (0.66, 0)), L((0.33, 0.52), (0.33, 1))]),
    'Z': (0.62, [L((0, 0), (0.62, 0), (0, 1), (0.62, 1))]),
    '-': (0.34, [L((0, 0.56), (0.34, 0.56))]),
    ' ': (0.3, []),
}
GAP = 0.32


def paint_strokes(buf, w, h, strokes, ox, oy, scale, r):
    """Max-blends the coverage (0 to 255) of round-capped strokes of radius r into buf."""
    for poly in strokes:
        pts = [(ox + x * scale, oy + y * scale) for x, y in poly]
        for (ax, ay), (bx, by) in zip(pts, pts[1:]):
            dx, dy = bx - ax, by - ay
            l2 = dx * dx + dy * dy or 1e-9
            x0, x1 = max(0, int(min(ax, bx) - r - 1)), min(w, int(max(ax, bx) + r + 2))
            y0, y1 = max(0, int(min(ay, by) - r - 1)), min(h, int(max(ay, by) + r + 2))
            for y in range(y0, y1):
                py = y + 0.5 - ay
                row = y * w
                for x in range(x0, x1):
                    px = x + 0.5 - ax
                    t = min(1.0, max(0.0, (px * dx + py * dy) / l2))
                    ex, ey = px - t * dx, py - t * dy
                    c = r + 0.5 - math.sqrt(ex * ex + ey * ey)
                    if c > 0:
                        v = 255 if c >= 1 else int(c * 255)
                        if v > buf[row + x]:
                            buf[row + x] = v


def text_width(text):
    return sum(GLYPHS[ch][0] for ch in text) + GAP * (len(text) - 1)


def paint_text(buf, w, h, text, cx, top, size, r):
    x = cx - text_width(text) * size / 2
    for ch in text:
        advance, strokes = GLYPHS[ch]
        paint_strokes(buf, w, h, strokes, x, top, size, r)
        x += (advance + GAP) * size


# --- signed distances (negative inside) and blending ------------------------------------------------------
def sd_round_rect(px, py, x0, y0, x1, y1, rad):
    qx = max(x0 + rad - px, px - (x1 - rad))
    qy = max(y0 + rad - py, py - (y1 - rad))
    return math.hypot(max(qx, 0.0), max(qy, 0.0)) + min(max(qx, qy), 0.0) - rad


def sd_segment(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = min(1.0, max(0.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - ax - t * dx, py - ay - t * dy)


def sd_polygon(px, py, pts):
    d = min(sd_segment(px, py, *a, *b) for a, b in zip(pts, pts[1:] + pts[:1]))
    inside = False
    for (ax, ay), (bx, by) in zip(pts, pts[1:] + pts[:1]):
        if (ay > py) != (by > py) and px < ax + (py - ay) * (bx - ax) / (by - ay):
            inside = not inside
    return -d if inside else d


def cover(d):
    """Pixel coverage of a shape from its signed distance at the pixel centre."""
    return min(1.0, max(0.0, 0.5 - d))


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(len(a)))


def over(top, bottom):
    """Straight-alpha 'over' of two (r, g, b, a) tuples. Where both are clear the bottom's colour stays, so
    that filtering at an edge blends towards the shape's own colour rather than towards black."""
    a = top[3] + bottom[3] * (1 - top[3])
    if a <= 0:
        return bottom[:3] + (0.0,)
    return tuple((top[i] * top[3] + bottom[i] * bottom[3] * (1 - top[3])) / a for i in range(3)) + (a,)


# --- the picture tiles ----------------------------------------------------------------------------------
def tiles():
    W = H = 512
    LEVELS = 16  # anti-aliasing steps per edge: enough to look smooth, few enough to compress well
    q = lambda c: int(c * (LEVELS - 1) + 0.5)
    # Palette index = class * LEVELS + level. Class 0: outside to border (alpha ramp); 1: border to fill;
    # 2: fill to white ink.
    base = bytearray(W * H)
    for y in range(H):
        for x in range(W):
            outer = cover(sd_round_rect(x + 0.5, y + 0.5, 12, 12, 500, 500, 104))
            inner = cover(sd_round_rect(x + 0.5, y + 0.5, 26, 26, 486, 486, 90))
            base[y * W + x] = LEVELS + q(inner) if inner > 0 else q(outer)
    big = {}
    for name in names:
        letter = name[0].upper()
        if letter not in big:
            ink = bytearray(W * H)
            advance, strokes = GLYPHS[letter]
            paint_strokes(ink, W, H, strokes, W / 2 - advance * 250 / 2, 78, 250, 27)
            big[letter] = ink
        ink = bytearray(big[letter])
        label = name.upper()
        assert text_width(label) * 40 + 10 < 440, name
        paint_text(ink, W, H, label, W / 2, 392, 40, 5)
        idx = bytearray(base)
        for i, v in enumerate(ink):
            if v:
                idx[i] = 2 * LEVELS + q(v / 255)
        hue = (zlib.crc32(name.encode()) % 360) / 360.0
        fill = colorsys.hsv_to_rgb(hue, 0.55, 0.86)
        border = colorsys.hsv_to_rgb(hue, 0.65, 0.62)
        palette = []
        for c in range(3 * LEVELS):
            cls, t = divmod(c, LEVELS)
            t /= LEVELS - 1
            rgb, a = [(border, t), (mix(border, fill, t), 1.0), (mix(fill, (1.0, 1.0, 1.0), t), 1.0)][cls]
            palette.append(tuple(int(round(v * 255)) for v in rgb) + (int(round(a * 255)),))
        png_indexed(os.path.join(res, name + '.png'), W, H, idx, palette)


# --- interface pieces -------------------------------------------------------------------------------------
def card(x, y):
    # A soft shadow under a white card whose edge shades into a pale grey-blue rim.
    d = sd_round_rect(x, y, 10, 8, 246, 306, 30)
    shadow = sd_round_rect(x, y - 4, 10, 8, 246, 306, 30)
    px = (0.2, 0.25, 0.35, 0.22 * min(1.0, max(0.0, 1 - shadow / 8)) if shadow > -2 else 0.0)
    rim = min(1.0, max(0.0, (d + 10) / 10))
    face = mix((1.0, 1.0, 1.0), (0.7, 0.77, 0.86), rim ** 2) + (cover(d),)
    return over(face, px)


STAR = []
for k in range(10):
    r = 112 if k % 2 == 0 else 50
    ang = math.radians(90 + 36 * k)
    STAR.append((128 + r * math.cos(ang), 134 - r * math.sin(ang)))


def star(x, y):
    d = sd_polygon(x, y, STAR) - 6  # the -6 rounds the points
    yellow, orange = (1.0, 0.84, 0.12), (0.93, 0.56, 0.05)
    return mix(yellow, orange, min(1.0, max(0.0, d + 9))) + (cover(d),)


def balloon(x, y):
    # Body: an ellipse a little narrower towards the knot, lit from the upper left; light enough that a tint
    # gives the balloon's colour and the grey gives its roundness.
    cx, cy, rx, ry = 128, 120, 98, 112
    nx = (x - cx) / (rx * (1 - 0.12 * max(0.0, (y - cy) / ry)))
    ny = (y - cy) / ry
    f = math.hypot(nx, ny)
    d = (f - 1) * min(rx, ry)
    light = math.hypot((x - 92) / rx, (y - 74) / ry)
    shade = 1.0 - 0.28 * min(1.0, light / 1.6) ** 1.5
    spot = cover(math.hypot((x - 88) / 20, (y - 70) / 30) * 20 - 20)
    body = (mix((shade,) * 3, (1.0, 1.0, 1.0), spot * 0.8)) + (cover(d),)
    knot = sd_polygon(x, y, [(128, 228), (138, 244), (118, 244)]) - 2
    grey = (0.74, 0.74, 0.74)
    string_x = 128 + 7 * math.sin((y - 246) / 74 * 2 * math.pi)
    string = abs(x - string_x) - 1.6 if 246 <= y <= 318 else 99.0
    px = over(grey + (cover(knot),), grey + (0.0,))
    px = over((0.55, 0.55, 0.55, cover(string)), px)
    return over(body, px)


def puff(x, y):
    r = math.hypot(x - 32, y - 32) / 31
    return (1.0, 1.0, 1.0, max(0.0, 1 - r * r) ** 2)


def button_play(x, y):
    d = math.hypot(x - 128, y - 128) - 118
    top = min(1.0, max(0.0, (y - 10) / 236))
    green = mix((0.38, 0.84, 0.42), (0.15, 0.62, 0.25), top)
    rim = (0.1, 0.48, 0.18)
    face = mix(green, rim, min(1.0, max(0.0, d + 9))) + (cover(d),)
    # The triangle sits a little right of centre so that it looks centred.
    tri = sd_polygon(x, y, [(104, 80), (184, 128), (104, 176)]) - 8
    return over((1.0, 1.0, 1.0, cover(tri)), face)


def background():
    w, h = 640, 400
    top, bottom = (0.52, 0.79, 0.98), (0.9, 0.96, 1.0)
    rows = []
    for y in range(h):
        t = y / (h - 1)
        t = t * t * (3 - 2 * t)
        rgb = bytes(int(round(c * 255)) for c in mix(top, bottom, t))
        rows.append((rgb + b'\xff') * w)
    png(os.path.join(res, 'UI', 'background.png'), w, h, 6, rows)


tiles()
ui = os.path.join(res, 'UI')
png_rgba(os.path.join(ui, 'card.png'), 256, 320, card)
png_rgba(os.path.join(ui, 'star.png'), 256, 256, star)
png_rgba(os.path.join(ui, 'balloon.png'), 256, 320, balloon)
png_rgba(os.path.join(ui, 'puff.png'), 64, 64, puff)
png_rgba(os.path.join(ui, 'button_play.png'), 256, 256, button_play)
background()
PY

echo "phrases"
mkdir -p "$(dirname "$strings")"
cat >"$strings" <<'JSON'
{ "format": 1,
  "phrases": {
    "Exit": { "English": "Press Back again to exit", "Russian": "Нажмите «Назад» ещё раз, чтобы выйти" },
    "English": { "English": "English", "Russian": "English" },
    "Russian": { "English": "Русский", "Russian": "Русский" },
    "Praise1": { "English": { "clip": "Sound/en/praise_1" }, "Russian": { "clip": "Sound/ru/praise_1" } },
    "Praise2": { "English": { "clip": "Sound/en/praise_2" }, "Russian": { "clip": "Sound/ru/praise_2" } },
    "Praise3": { "English": { "clip": "Sound/en/praise_3" }, "Russian": { "clip": "Sound/ru/praise_3" } },
    "Praise4": { "English": { "clip": "Sound/en/praise_4" }, "Russian": { "clip": "Sound/ru/praise_4" } },
    "Praise5": { "English": { "clip": "Sound/en/praise_5" }, "Russian": { "clip": "Sound/ru/praise_5" } },
    "Wrong1": { "English": { "clip": "Sound/en/wrong_1" }, "Russian": { "clip": "Sound/ru/wrong_1" } },
    "Wrong2": { "English": { "clip": "Sound/en/wrong_2" }, "Russian": { "clip": "Sound/ru/wrong_2" } },
    "Wrong3": { "English": { "clip": "Sound/en/wrong_3" }, "Russian": { "clip": "Sound/ru/wrong_3" } }
  } }
JSON

echo "checking"
"$py" - "$res" "$strings" "${names[@]}" <<'PY'
# Fails the run on a clip that is too short, silent, starts late or clips, on a missing or blank picture,
# and on a phrase clip that does not exist.
import json
import os
import struct
import subprocess
import sys
import zlib
from array import array

res, strings, names = sys.argv[1], sys.argv[2], sys.argv[3:]
faults = []

clips = sorted(os.path.relpath(os.path.join(d, f), res)
               for d, _, fs in os.walk(os.path.join(res, 'Sound')) for f in fs if f.endswith('.ogg'))
expected = ([f'Sound/{n}.ogg' for n in names] + [f'Sound/Letters/{chr(65 + i)}.ogg' for i in range(26)]
            + [f'Sound/{l}/{p}.ogg' for l in ('en', 'ru') for p in
               [f'praise_{i}' for i in range(1, 6)] + [f'wrong_{i}' for i in range(1, 4)] + ['find_the_letter']]
            + [f'Sound/Effects/{e}.ogg' for e in ('click', 'pop', 'magic', 'applause', 'burst')])
faults += [f'{c}: missing' for c in expected if c not in clips]
EFFECT_LENGTHS = {'Sound/Effects/click.ogg': 0.05, 'Sound/Effects/pop.ogg': 0.15, 'Sound/Effects/magic.ogg': 0.8,
                  'Sound/Effects/applause.ogg': 2.5, 'Sound/Effects/burst.ogg': 0.2}

levels = {}
for clip in clips:
    path = os.path.join(res, clip)
    rate = int(subprocess.check_output(['soxi', '-r', path]))
    channels = int(subprocess.check_output(['soxi', '-c', path]))
    pcm = subprocess.check_output(['sox', path, '-t', 'raw', '-e', 'signed-integer', '-b', '16', '-'])
    s = array('h', pcm)
    length = len(s) / rate
    peak = max(abs(v) for v in s) if s else 0
    rms = (sum(v * v for v in s) / len(s)) ** 0.5 / 32768 if s else 0
    lead = next((i for i, v in enumerate(s) if abs(v) > 328), len(s)) / rate  # first sample above -40 dBFS
    clipped = sum(1 for v in s if v >= 32767 or v <= -32768)
    if channels != 1 or rate not in (22050, 44100):
        faults.append(f'{clip}: {channels} channels at {rate} Hz')
    want = EFFECT_LENGTHS.get(clip)
    if want is not None and abs(length - want) > 0.02:
        faults.append(f'{clip}: {length:.3f} s, meant to be {want} s')
    if want is None and length <= 0.15:
        faults.append(f'{clip}: only {length:.3f} s')
    if rms < 0.005:
        faults.append(f'{clip}: silent')
    if lead >= 0.05:
        faults.append(f'{clip}: starts after {lead:.3f} s of silence')
    if clipped:
        faults.append(f'{clip}: {clipped} clipped samples')
    group = os.path.dirname(clip)
    levels.setdefault(group, []).append((rms, peak / 32768, lead))

import math
for group, found in sorted(levels.items()):
    db = [20 * math.log10(rms) for rms, _, _ in found]
    peak = 20 * math.log10(max(p for _, p, _ in found))
    lead = max(l for _, _, l in found) * 1000
    print(f'  {group}: {len(found)} clips, RMS {min(db):.1f} to {max(db):.1f} dBFS, peak at most {peak:.1f} dBFS,'
          f' sound within {lead:.0f} ms of the start')


def png_pixels(path):
    data = open(path, 'rb').read()
    i, idat, palette, trns = 8, b'', None, None
    while i < len(data):
        n, kind = struct.unpack('>I4s', data[i:i + 8])
        body = data[i + 8:i + 8 + n]
        if kind == b'IHDR':
            w, h, depth, ctype = struct.unpack('>IIBB', body[:10])
        elif kind == b'PLTE':
            palette = body
        elif kind == b'tRNS':
            trns = body
        elif kind == b'IDAT':
            idat += body
        i += 12 + n
    raw = zlib.decompress(idat)
    assert depth == 8 and ctype in (3, 6) and all(raw[y * (len(raw) // h)] == 0 for y in range(h))
    return w, h, ctype, raw, palette, trns


def check_png(rel, size):
    path = os.path.join(res, rel)
    if not os.path.exists(path):
        faults.append(f'{rel}: missing')
        return
    w, h, ctype, raw, palette, trns = png_pixels(path)
    if (w, h) != size:
        faults.append(f'{rel}: {w}x{h}, expected {size[0]}x{size[1]}')
    stride = len(raw) // h
    rows = [raw[y * stride + 1:(y + 1) * stride] for y in range(h)]
    if ctype == 3:
        opaque_index = bytes(int((trns[v] if v < len(trns) else 255) > 128) for v in range(256))
        opaque = sum(r.translate(opaque_index).count(1) for r in rows)
        colours = {palette[3 * v:3 * v + 3] + bytes([trns[v] if v < len(trns) else 255]) for v in set(b"".join(rows))}
    else:
        opaque = sum(1 for r in rows for a in r[3::4] if a > 128)
        colours = {r[4 * x:4 * x + 4] for r in rows[::7] for x in range(0, w, 7)}
    if opaque < w * h // 20 or len(colours) < 2:
        faults.append(f'{rel}: blank')


for n in names:
    check_png(n + '.png', (512, 512))
for rel, size in [('UI/card.png', (256, 320)), ('UI/star.png', (256, 256)), ('UI/balloon.png', (256, 320)),
                  ('UI/puff.png', (64, 64)), ('UI/button_play.png', (256, 256)), ('UI/background.png', (640, 400))]:
    check_png(rel, size)

table = json.load(open(strings, encoding='utf-8'))
for phrase, langs in table['phrases'].items():
    for lang, value in langs.items():
        if isinstance(value, dict) and 'clip' in value and not os.path.exists(os.path.join(res, value['clip'] + '.ogg')):
            faults.append(f'strings.json: {phrase}.{lang}: no clip {value["clip"]}')

for f in faults:
    print('FAULT ' + f, file=sys.stderr)
sys.exit(1 if faults else 0)
PY

echo "made:"
kib() { find "$@" -type f -printf '%s\n' | awk '{ s += $1 } END { printf "%d KiB", s / 1024 }'; }
pngs=()
for name in "${names[@]}"; do pngs+=("$res/$name.png"); done
printf '  %3d pictures       %s\n' "${#pngs[@]}" "$(kib "${pngs[@]}")"
for dir in UI Sound; do
  printf '  %3d files in %-5s  %s\n' "$(find "$res/$dir" -type f | wc -l)" "$dir" "$(kib "$res/$dir")"
done
echo "  in all:            $(kib "${pngs[@]}" "$res/UI" "$res/Sound" "$strings")"
for clip in "Sound/x-ray fish" "Sound/ice cream" Sound/Letters/W Sound/en/praise_5 Sound/ru/wrong_3 \
            Sound/en/find_the_letter Sound/Effects/click Sound/Effects/applause; do
  printf '  %-26s %s s\n' "$clip" "$(soxi -D "$res/$clip.ogg")"
done
