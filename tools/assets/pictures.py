#!/usr/bin/python3
# The 146 pictures: each name's artwork (a Twemoji file, or one of ours in art/) as assets/resources/<name>.svg,
# sized 512 by 512 so that it takes the place of the picture it replaces; then every one rendered the way the
# program draws SVG (SDL_image), checked not to be blank, and laid out with its name on docs/pictures.png.
#   pictures.py TWEMOJI_DIR RESOURCES_DIR CONTACT_SHEET SVGRENDER WORK_DIR
import os
import re
import subprocess
import sys

here = os.path.dirname(os.path.abspath(__file__))
twemoji, res, sheet, svgrender, work = sys.argv[1:6]

rows = []
for line in open(os.path.join(here, 'pictures.tsv'), encoding='utf-8'):
    if line.startswith('#') or not line.strip():
        continue
    name, source = line.rstrip('\n').split('\t')[:2]
    rows.append((name, source))
if len(rows) != 146 or len({n for n, _ in rows}) != 146:
    sys.exit(f'pictures.tsv: {len(rows)} rows, expected 146 different names')


# A dark edge round every picture: on the games' light-blue background a pale figure (a goat, an egg, rain)
# would otherwise all but vanish. It is the figure's own outline, grown and drawn in one colour behind it.
OUTLINE = '#46556E'
OUTLINE_WIDTH = 1.3   # in the artwork's 36-unit square: about 0.65 units show outside the figure


def outlined(svg):
    m = re.search(r'<svg\b[^>]*>', svg)
    end = svg.rindex('</svg>')
    body = svg[m.end():end]
    shadow = re.sub(r'\bfill="[^"]*"', f'fill="{OUTLINE}"', body)
    shadow = re.sub(r'\bstroke="[^"]*"', f'stroke="{OUTLINE}"', shadow)
    edge = (f'<g fill="{OUTLINE}" stroke="{OUTLINE}" stroke-width="{OUTLINE_WIDTH}" stroke-linejoin="round" '
            f'stroke-linecap="round">{shadow}</g>')
    # The view grows by the edge's width on every side, so that a figure touching its square keeps its edge.
    def grow(v):
        x, y, w, h = (float(t) for t in v.group(1).split())
        d = OUTLINE_WIDTH / 2 + 0.2
        return f'viewBox="{x - d:g} {y - d:g} {w + 2 * d:g} {h + 2 * d:g}"'
    tag = re.sub(r'viewBox="([^"]*)"', grow, m.group(0), count=1)
    return svg[:m.start()] + tag + edge + body + svg[end:]


def sized(svg):
    """The root element with a pixel size of its own: the asset index reads the sprite's size from it."""
    m = re.search(r'<svg\b[^>]*>', svg)
    tag = re.sub(r'\s(width|height|xml:space)="[^"]*"', '', m.group(0))
    tag = tag.replace('<svg', '<svg width="512" height="512"', 1)
    return svg[:m.start()] + tag + svg[m.end():].rstrip() + '\n'


# What the asset index counts to judge an SVG's weight: elements, and path segments as pairs of numbers.
# Over 100 elements or 1000 segments a picture is drawn in the background and shows late in a game.
LIGHT_ELEMENTS, LIGHT_SEGMENTS = 100, 1000


def weight(svg):
    elements = len(re.findall(r'<[A-Za-z]', svg))
    numbers = len(re.findall(r'[0-9][0-9.]*', svg))
    return elements, numbers // 2


written = []
heavy = []
for name, source in rows:
    path = os.path.join(here, source) if source.startswith('art/') else os.path.join(twemoji, source + '.svg')
    svg = open(path, encoding='utf-8').read()
    out = os.path.join(res, name + '.svg')
    picture = sized(outlined(svg))
    elements, segments = weight(picture)
    if elements > LIGHT_ELEMENTS or segments > LIGHT_SEGMENTS:
        heavy.append(f'{name} ({elements} elements, {segments} segments)')
    with open(out, 'w', encoding='utf-8') as f:
        f.write(picture)
    written.append(out)
    # One file per name: a picture of another format would shadow or double this one.
    for ext in ('.png', '.jpg', '.jpeg'):
        old = os.path.join(res, name + ext)
        if os.path.exists(old):
            os.remove(old)

if heavy:
    sys.exit('pictures: too heavy to show at once (at most 100 elements and 1000 segments): ' + ', '.join(heavy))

renders = os.path.join(work, 'renders')
os.makedirs(renders, exist_ok=True)
# Fails, naming the file, on one that SDL_image cannot draw or that draws next to nothing.
subprocess.run([svgrender, '160', renders] + written, check=True)

# The contact sheet, of what SDL_image drew, each under its name, on the games' background (its gradient
# behind every picture).
font = '/usr/share/fonts/truetype/andika/Andika-Regular.ttf'
texture = os.path.join(work, 'sheet-background.png')
subprocess.run(['convert', os.path.join(res, 'UI', 'background.png'), '-resize', '180x193!', texture], check=True)
args = ['montage', '-font', font, '-pointsize', '17', '-texture', texture, '-background', 'none', '-fill', '#333333',
        '-tile', '12x', '-geometry', '160x160+10+6']
for name, _ in rows:
    args += ['-label', name, os.path.join(renders, name + '.png')]
os.makedirs(os.path.dirname(sheet), exist_ok=True)
subprocess.run(args + ['-define', 'png:exclude-chunks=date,time', 'PNG24:' + sheet], check=True)
print(f'  {len(written)} pictures, contact sheet {sheet}')
