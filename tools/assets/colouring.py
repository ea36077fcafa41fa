#!/usr/bin/python3
# The colouring book's 26 pictures, "Kartinka_A" ... "Kartinka_Z", from the emoji artwork: each picture's
# shapes are grouped by fill (colouring.json says which fills make which brush), every group's visible
# area is split into its connected pieces, and each piece becomes a colourable part: a white image (a tint
# gives it its colour) with an outline, the letter of its brush (dark, with an edge of a light form of
# the part's colour, placed where it has room), and box colliders over the area it owns.
# Fills that no brush takes stay as they are, in one image over the parts (eyes, mouths). The picture's
# root carries its word, its brush colours and the number of presses that colour it all; every picture,
# uncoloured and coloured, goes onto a contact sheet.
#   colouring.py TWEMOJI_DIR RESOURCES_DIR CONTACT_SHEET WORK_DIR
import json
import math
import os
import re
import shutil
import struct
import subprocess
import sys
import xml.etree.ElementTree as ET
import zlib

import numpy as np
from scipy import ndimage

here = os.path.dirname(os.path.abspath(__file__))
twemoji, res, sheet, work = sys.argv[1:5]

R = 720              # raster size of the artwork's square
SIZE = 6.8           # world units of the artwork's square in the prefab
SCREEN_PPU = 80      # pixels per world unit at 1280x800 (orthographic half-height 5)
MIN_TAP = 60         # screen pixels at 1280x800: the least extent of the area one press owns
MIN_THICK = 30       # screen pixels at 1280x800: the widest circle inside it, which its letter fills
CELL = 18            # raster pixels of a collider cell
LETTER_MAX = 0.75    # world units: the tallest letter
LETTER_MIN = 0.52    # the shortest: 42 px at 1280x800; a letter may pass its piece's edge to be this tall
LETTER_INK = '#1F2937'   # the letters' colour, the brushes' own letters' too
EDGE = 0.14          # the width of a letter's light edge, over its height
EDGE_CONTRAST = 7    # the least contrast of the letter's ink against its edge
GAP = 0.1            # world units: the least room between two letters' edges
OUTLINE = [0.22, 0.22, 0.25, 1]
OUTLINE_WIDTH = 0.04
ORDER_PART, ORDER_DETAIL, ORDER_LETTER = 10, 11, 12
FONT = '/usr/share/fonts/truetype/andika/Andika-Bold.ttf'
SVG = '{http://www.w3.org/2000/svg}'
SHAPES = {'path', 'circle', 'ellipse', 'rect', 'polygon', 'polyline', 'line'}
unit = SIZE / R                   # world units per raster pixel
screen = SCREEN_PPU * unit        # screen pixels per raster pixel


def fail(msg):
    sys.exit('colouring: ' + msg)


def hexcolor(h):
    h = h.lstrip('#')
    if len(h) == 3:
        h = ''.join(c * 2 for c in h)
    return [int(h[i:i + 2], 16) / 255 for i in (0, 2, 4)]


def luminance(rgb):
    lin = [c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4 for c in rgb]
    return 0.2126 * lin[0] + 0.7152 * lin[1] + 0.0722 * lin[2]


def contrast(a, b):
    la, lb = sorted((luminance(a), luminance(b)))
    return (lb + 0.05) / (la + 0.05)


def edge_of(rgb):
    """A letter's edge: the colour its part takes, lightened only as far as the dark ink needs to stand
    out on it, so that the edge still tells which colour the part wants."""
    ink = hexcolor(LETTER_INK)
    for t in np.linspace(0, 1, 41):
        e = [c + (1 - c) * t for c in rgb]
        if contrast(e, ink) >= EDGE_CONTRAST:
            return e
    return [1, 1, 1]


glyphs = {}


def glyph(ch):
    """The ink of a capital in the letters' font, over its capital height: width, and how far it reaches
    below the middle of the capital height (a Q's tail)."""
    if ch not in glyphs:
        def box(c):
            out = subprocess.run(['convert', '-font', FONT, '-pointsize', '200', 'label:' + c, '-trim', '-format',
                                  '%w %h', 'info:'], check=True, capture_output=True, text=True).stdout.split()
            return [float(v) for v in out]
        _, hh = box('H')
        w, h = box(ch)
        glyphs[ch] = (w / hh, max(0.5, h / hh - 0.5))
    return glyphs[ch]


def stroked(el):
    """A line drawn by its stroke alone (no fill): it is kept as it is, in its stroke's colour."""
    return el.get('fill', '').lower() == 'none' and el.get('stroke', 'none').lower() != 'none'


def fill_of(chain):
    if stroked(chain[-1]):
        return chain[-1].get('stroke').upper()
    for el in reversed(chain):
        style = el.get('style', '')
        m = re.search(r'fill:\s*(#[0-9A-Fa-f]{3,6})', style)
        if m:
            return m.group(1).upper()
        if el.get('fill'):
            return el.get('fill').upper()
    return '#000000'


def shapes_of(path):
    """Every drawn shape in document order: (element, its ancestors, fill)."""
    root = ET.parse(path).getroot()
    out = []

    def walk(el, chain):
        tag = el.tag.replace(SVG, '')
        if tag in ('defs', 'clipPath', 'mask'):
            return
        if tag in SHAPES:
            out.append((el, chain, fill_of(chain + [el])))
        for child in el:
            walk(child, chain + [el])
    walk(root, [])
    return root, out


def render_alpha(root, chain, el, name):
    """The shape alone, rendered R by R: its coverage, 0 to 1."""
    svg = ET.Element('svg', {'xmlns': 'http://www.w3.org/2000/svg', 'viewBox': root.get('viewBox'),
                             'width': str(R), 'height': str(R)})
    parent = svg
    for g in chain[1:]:
        attrs = {k: v for k, v in g.attrib.items() if k in ('transform', 'opacity')}
        parent = ET.SubElement(parent, 'g', attrs)
    copy = ET.SubElement(parent, el.tag.replace(SVG, ''), dict(el.attrib))
    copy.set('stroke' if stroked(el) else 'fill', '#000000')
    copy.attrib.pop('style', None)
    f = os.path.join(work, name + '.svg')
    ET.ElementTree(svg).write(f)
    png = subprocess.run(['rsvg-convert', '-w', str(R), '-h', str(R), f], check=True, capture_output=True).stdout
    raw = subprocess.run(['convert', 'png:-', '-alpha', 'extract', '-depth', '8', 'gray:-'], input=png,
                         check=True, capture_output=True).stdout
    if len(raw) != R * R:
        fail(f'{name}: the renderer gave {len(raw)} bytes')
    a = np.frombuffer(raw, np.uint8).reshape(R, R).astype(np.float64) / 255
    op = 1.0
    for g in chain[1:] + [el]:
        op *= float(g.get('opacity', '1'))
    return a * op


def write_png(path, pixels):
    """An 8-bit PNG, grey and alpha (h, w, 2) or RGBA (h, w, 4), the same bytes for the same pixels."""
    h, w, n = pixels.shape
    kind = {2: 4, 4: 6}[n]
    rows = np.concatenate([np.zeros((h, 1), np.uint8), pixels.reshape(h, w * n)], axis=1)

    def chunk(tag, data):
        return struct.pack('>I', len(data)) + tag + data + struct.pack('>I', zlib.crc32(tag + data) & 0xffffffff)
    with open(path, 'wb') as f:
        f.write(b'\x89PNG\r\n\x1a\n')
        f.write(chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, kind, 0, 0, 0)))
        f.write(chunk(b'IDAT', zlib.compress(rows.tobytes(), 9)))
        f.write(chunk(b'IEND', b''))


def rectangles(cells):
    """Covers the true cells of a grid with few rectangles, largest first: (row, col, rows, cols)."""
    cells = cells.copy()
    out = []
    h, w = cells.shape
    while cells.any():
        best = (0, 0, 0, 0, 0)
        heights = np.zeros(w + 1, int)
        for r in range(h):
            heights[:w] = np.where(cells[r], heights[:w] + 1, 0)
            stack = []  # the largest rectangle under the row's histogram
            for c in range(w + 1):
                start = c
                while stack and stack[-1][1] >= heights[c]:
                    start, height = stack.pop()
                    if height * (c - start) > best[0]:
                        best = (height * (c - start), r - height + 1, start, height, c - start)
                stack.append((start, heights[c]))
        _, r0, c0, rh, cw = best
        cells[r0:r0 + rh, c0:c0 + cw] = False
        out.append((r0, c0, rh, cw))
    return out


def to_world(px, py):
    return [round((px - R / 2) * unit, 4), round((R / 2 - py) * unit, 4)]


def r4(v):
    return round(float(v), 4)


config = json.load(open(os.path.join(here, 'colouring.json'), encoding='utf-8'))
letters = [chr(ord('A') + i) for i in range(26)]
if sorted(config) != letters:
    fail('colouring.json must have one picture for each letter A to Z')

out_dir = os.path.join(res, 'Raskraska')
shutil.rmtree(out_dir, ignore_errors=True)
for f in os.listdir(res):
    if re.fullmatch(r'Kartinka_[A-Z]\.prefab\.json', f):
        os.remove(os.path.join(res, f))
os.makedirs(work, exist_ok=True)
faults = []
sheet_files = []
disc = lambda r: (np.hypot(*np.mgrid[-r:r + 1, -r:r + 1]) <= r + 0.3)

for index, letter in enumerate(letters):
    pic = config[letter]
    word = pic['word']
    brushes = pic['brushes']
    if not re.fullmatch(r'[A-Z][A-Z -]*', word) or word[0] != letter:
        fail(f'{letter}: the word {word!r} must be capitals beginning with {letter}')
    lead = word[:len(brushes)]
    if len(brushes) > len(word) or not lead.isalpha() or len(set(lead)) != len(brushes):
        fail(f'{letter}: {len(brushes)} brushes need as many different letters at the start of {word}')
    art = pic['art']
    path = os.path.join(here, art) if art.startswith('art/') else os.path.join(twemoji, art + '.svg')
    root, shapes = shapes_of(path)
    vb = [float(v) for v in root.get('viewBox').split()]
    if vb[2] != vb[3]:
        fail(f'{letter}: the artwork must be square')
    # Which brush each shape belongs to: by its index, else by its fill; None keeps it as it is.
    owner = []
    for i, (_, _, fill) in enumerate(shapes):
        b = None
        for bi, br in enumerate(brushes):
            if i in br.get('shapes', []) or fill in [f.upper() for f in br.get('fills', [])]:
                b = bi
        if i in pic.get('keep', []):
            b = None
        owner.append('drop' if i in pic.get('drop', []) else b)
    # A brush that keeps its fills apart makes a piece of each fill's area even where they touch.
    sub_of = []
    subs = []
    for i, (_, _, fill) in enumerate(shapes):
        b = owner[i]
        key = None if b is None or b == 'drop' else (b, fill if brushes[b].get('byfill') else '')
        if key is not None and key not in subs:
            subs.append(key)
        sub_of.append(None if key is None else subs.index(key))
    cover = np.ones((R, R))
    groups = np.zeros((len(brushes), R, R))
    subcov = np.zeros((len(subs), R, R))
    detail_rgb = np.zeros((R, R, 3))
    detail_a = np.zeros((R, R))
    vis_detail = []
    for i in reversed(range(len(shapes))):
        if owner[i] == 'drop':
            continue
        el, chain, fill = shapes[i]
        a = render_alpha(root, chain, el, f'{letter}_{i}')
        v = a * cover
        if owner[i] is None:
            vis_detail.append((v, hexcolor(fill) if fill.startswith('#') else [0, 0, 0]))
        else:
            groups[owner[i]] += v
            subcov[sub_of[i]] += v
            cover *= 1 - a
    for v, rgb in reversed(vis_detail):  # back to front
        detail_rgb = detail_rgb * (1 - v[..., None]) + np.array(rgb) * v[..., None]
        detail_a = detail_a * (1 - v) + v
    groups = np.clip(groups, 0, 1)
    sublab = np.where(groups.max(0) >= 0.5, subcov.argmax(0), -1)
    lab = np.where(sublab >= 0, np.array([b for b, _ in subs])[np.maximum(sublab, 0)], -1)
    # Cuts split one shape into parts along lines given in the artwork's units.
    cut = np.zeros((R, R), bool)
    s = R / vb[2]
    yy, xx = np.mgrid[0:R, 0:R] + 0.5
    for x1, y1, x2, y2 in pic.get('cuts', []):
        p1, p2 = np.array([x1 - vb[0], y1 - vb[1]]) * s, np.array([x2 - vb[0], y2 - vb[1]]) * s
        d = p2 - p1
        t = np.clip(((xx - p1[0]) * d[0] + (yy - p1[1]) * d[1]) / (d @ d), 0, 1)
        cut |= np.hypot(xx - p1[0] - t * d[0], yy - p1[1] - t * d[1]) <= 1.5
    # Pieces: the connected areas of each brush; crumbs go to the piece beside them.
    pieces = np.full((R, R), -1)
    info = []
    for sub, (b, _) in enumerate(subs):
        comp, n = ndimage.label((sublab == sub) & ~cut)
        for k in range(1, n + 1):
            m = comp == k
            if m.sum() >= (pic.get('crumb', 24) ** 2):
                pieces[m] = len(info)
                info.append({'brush': b, 'sub': sub})
    owned = (lab >= 0)
    if not info:
        fail(f'{letter}: no pieces')
    _, (iy, ix) = ndimage.distance_transform_edt(pieces < 0, return_indices=True)
    pieces = np.where(owned, pieces[iy, ix], -1)
    # The pieces in colours of their own, for a look when a picture's grouping is changed.
    hues = np.array([[230, 25, 75], [60, 180, 75], [255, 225, 25], [0, 130, 200], [245, 130, 48], [145, 30, 180],
                     [70, 240, 240], [240, 50, 230], [210, 245, 60], [250, 190, 212], [0, 128, 128], [170, 110, 40],
                     [128, 0, 0], [0, 0, 128], [128, 128, 0]], np.uint8)
    view = np.where(pieces[..., None] >= 0, hues[pieces % len(hues)], 255).astype(np.uint8)
    write_png(os.path.join(work, f'pieces_{letter}.png'), np.concatenate([view, np.full((R, R, 1), 255, np.uint8)], -1))
    # Presses: every piece big enough to tap is one, unless its brush links all of its pieces; a piece too
    # small or thin to tap is coloured with the nearest big one of its brush. A press is made on the
    # thickest of its pieces, which has the colliders.
    for k in range(len(info)):
        ys, xs = np.nonzero(pieces == k)
        info[k]['extent'] = min(xs.max() - xs.min() + 1, ys.max() - ys.min() + 1) * screen
        info[k]['centre'] = np.array([xs.mean(), ys.mean()])
        info[k]['area'] = len(xs)
        crop = np.pad(pieces[ys.min():ys.max() + 1, xs.min():xs.max() + 1] == k, 1)
        info[k]['thick'] = 2 * ndimage.distance_transform_edt(crop).max() * screen
    presses = []
    for b, br in enumerate(brushes):
        mine = sorted((k for k in range(len(info)) if info[k]['brush'] == b), key=lambda k: -info[k]['thick'])
        if not mine:
            faults.append(f'{letter}: brush {word[b]} colours nothing')
            continue
        big = [k for k in mine if info[k]['extent'] >= MIN_TAP and info[k]['thick'] >= MIN_THICK]
        if br.get('linked') or not big:
            presses.append(mine)
            continue
        groups_b = {k: [k] for k in big}
        for k in mine:
            if k not in groups_b:
                near = min(big, key=lambda g: float(np.hypot(*(info[g]['centre'] - info[k]['centre']))))
                groups_b[near].append(k)
        presses += [groups_b[k] for k in big]
    presses.sort(key=lambda ks: (info[ks[0]]['centre'][1], info[ks[0]]['centre'][0]))   # top to bottom
    if not 5 <= len(presses) <= 12:
        faults.append(f'{letter}: {len(presses)} presses colour the picture; it should take 5 to 12')
    colours = [hexcolor(br.get('color', br.get('fills', ['#888888'])[0])) for br in brushes]
    # The colour each piece takes: its brush's, or, for a brush that gives each fill its own, its fill's.
    for k in info:
        b, fill = subs[k['sub']]
        k['own'] = hexcolor(fill) if brushes[b].get('own') else None
        k['colour'] = k['own'] or colours[b]
    detail_mask = detail_a > 0.3
    for p, ks in enumerate(presses):
        if info[ks[0]]['extent'] < MIN_TAP:
            faults.append(f'{letter}: press {p} ({word[info[ks[0]]["brush"]]}) is {info[ks[0]]["extent"]:.0f} px '
                          f'across, less than {MIN_TAP}')
        if info[ks[0]]['thick'] < MIN_THICK:
            faults.append(f'{letter}: press {p} ({word[info[ks[0]]["brush"]]}) is {info[ks[0]]["thick"]:.0f} px '
                          f'thick, less than {MIN_THICK}')
        for k in ks:
            info[k]['press'] = p
    # Letters: each press's own piece has one, a linked piece one where it has room for it. A letter sits
    # where its piece has the most room left by the letters before it (the pieces with least room choose
    # first), as tall as that room allows within LETTER_MIN to LETTER_MAX; where its piece is too small it
    # passes the piece's edge, which its light edge keeps readable; no letter comes within GAP of another.
    placed = []   # raster boxes [x0, x1, y0, y1] of the letters with their edges and half the gap
    yy_, xx_ = np.mgrid[0:R, 0:R]
    room = {}
    for ks in presses:
        for j, k in enumerate(ks):
            m = pieces == k
            inside = m & ~detail_mask
            room[k] = (ndimage.distance_transform_edt(np.pad(inside, 1))[1:-1, 1:-1] -
                       ndimage.distance_transform_edt(~inside))
    wanted = [(k, j == 0) for ks in presses for j, k in enumerate(ks)]
    wanted.sort(key=lambda w: (not w[1], room[w[0]].max()))
    for k, own_press in wanted:
        info[k]['letter'] = None
        fit = 1.4 * room[k].max() * unit
        if not own_press and fit < LETTER_MIN:
            continue
        cap = min(LETTER_MAX, max(LETTER_MIN, fit))
        gw, below = glyph(word[info[k]['brush']])
        half = GAP / 2 / unit
        edge = EDGE * cap / unit
        hw = gw * cap / unit / 2 + edge + half
        up, down = 0.5 * cap / unit + edge + half, below * cap / unit + edge + half
        free = (xx_ >= hw) & (xx_ < R - hw) & (yy_ >= up) & (yy_ < R - down)
        for x0, x1, y0, y1 in placed:
            free &= ~((xx_ > x0 - hw) & (xx_ < x1 + hw) & (yy_ > y0 - down) & (yy_ < y1 + up))
        if not free.any():
            faults.append(f'{letter}: no room for the letter of piece {k}')
            continue
        # Off the kept shapes (eyes, teeth, stripes) where the piece or its edge leaves room for that.
        clear = ~(ndimage.maximum_filter(detail_mask.astype(np.uint8),
                                         size=(2 * math.ceil(max(up, down) - half) + 1,
                                               2 * math.ceil(hw - half) + 1)) > 0)
        score = np.where(free & clear, room[k], -np.inf)
        if score.max() < 0:
            score = np.where(free, room[k], -np.inf)
        cy, cx = np.unravel_index(np.argmax(score), score.shape)
        if not own_press and score[cy, cx] * unit * 1.4 < LETTER_MIN:
            continue
        # Where it landed: no taller than the room there (a smaller box stays clear of the others).
        cap = min(cap, max(LETTER_MIN, 1.4 * score[cy, cx] * unit))
        edge = EDGE * cap / unit
        hw = gw * cap / unit / 2 + edge + half
        up, down = 0.5 * cap / unit + edge + half, below * cap / unit + edge + half
        placed.append([cx + 0.5 - hw, cx + 0.5 + hw, cy + 0.5 - up, cy + 0.5 + down])
        info[k]['letter'] = (cx + 0.5, cy + 0.5, cap)
    # Collider cells: each cell to the press that owns most of it.
    gh = R // CELL
    owner_cells = np.full((gh, gh), -1)
    for r in range(gh):
        for c in range(gh):
            block = pieces[r * CELL:(r + 1) * CELL, c * CELL:(c + 1) * CELL]
            block = block[block >= 0]
            if block.size >= CELL * CELL * 0.35:
                ps = np.array([info[k]['press'] for k in block])
                owner_cells[r, c] = np.bincount(ps).argmax()
    # Images and the prefab.
    pdir = os.path.join(out_dir, letter)
    os.makedirs(pdir, exist_ok=True)
    children = []
    names = {}
    for p, ks in enumerate(presses):
        for j, k in enumerate(ks):
            names[k] = f'Chast{p}' + ('' if j == 0 else chr(ord('a') + j - 1))
    soft = ndimage.maximum_filter(lab < 0, size=5)   # near the background the edge keeps its smoothness
    # The alpha each owned pixel has in the part that owns it. A part reaches this far into the parts
    # beside it as well: filtered for the screen, two edges that only meet would let the background
    # through between them as a thin light seam; over its neighbour's edge the fill stays whole.
    brush_of = np.array([i['brush'] for i in info])
    owner_group = np.take_along_axis(groups, np.where(pieces >= 0, brush_of[np.maximum(pieces, 0)], 0)[None], 0)[0]
    owned_alpha = np.where(pieces >= 0, np.where(soft, np.maximum(owner_group, 0.5), 1.0), 0.0)
    layers = []
    for p, ks in enumerate(presses):
        for j, k in enumerate(ks):
            m = pieces == k
            near = ndimage.binary_dilation(m, disc(2)) & (lab < 0)
            alpha = np.where(m, np.where(soft, np.maximum(groups[info[k]['brush']], 0.5), 1.0), 0.0)
            alpha = np.where(near, groups[info[k]['brush']], alpha)
            over = ndimage.binary_dilation(m, disc(2)) & (pieces >= 0) & ~m
            alpha = np.where(over, np.maximum(alpha, owned_alpha), alpha)
            ys, xs = np.nonzero(alpha > 0.004)
            y0, y1, x0, x1 = ys.min(), ys.max() + 1, xs.min(), xs.max() + 1
            crop = alpha[y0:y1, x0:x1]
            img = np.stack([np.full(crop.shape, 255, np.uint8), np.round(crop * 255).astype(np.uint8)], -1)
            fname = names[k]
            write_png(os.path.join(pdir, fname + '.png'), img)
            centre = to_world((x0 + x1) / 2, (y0 + y1) / 2)
            comps = [{'type': 'SpriteRenderer', 'sprite': f'Raskraska/{letter}/{fname}',
                      'size': [r4((x1 - x0) * unit), r4((y1 - y0) * unit)], 'sortingOrder': ORDER_PART},
                     {'type': 'OutlineEffect', 'color': OUTLINE, 'width': OUTLINE_WIDTH}]
            lk = info[k]['letter']
            rm = {'type': 'RaskrasMenya', 'indexKartinki': index, 'kistBukva': info[k]['brush'],
                  'bukvaTM': f'{fname}/Bukva' if lk else None}
            if info[k]['own']:
                rm['svoyCvet'] = True
                rm['moyCvet'] = '#%02X%02X%02X' % tuple(round(v * 255) for v in info[k]['own'])
            if j == 0 and len(ks) > 1:
                rm['massivSvyazey'] = [names[o] for o in ks[1:]]
            comps.append(rm)
            if j == 0:
                for r0, c0, rh, cw in rectangles(owner_cells == p):
                    cx, cy = to_world((c0 + cw / 2) * CELL, (r0 + rh / 2) * CELL)
                    comps.append({'type': 'BoxCollider2D', 'size': [r4(cw * CELL * unit), r4(rh * CELL * unit)],
                                  'offset': [r4(cx - centre[0]), r4(cy - centre[1])], 'isTrigger': True})
            child = {'name': fname, 'pos': centre, 'components': comps}
            if lk:
                lx, ly = to_world(lk[0], lk[1])
                bukva = []
                if j == 0:
                    # A press on the letter is a press on its part, also where the letter passes the
                    # part's edge (a child presses the letter).
                    gw, below = glyph(word[info[k]['brush']])
                    e = EDGE * lk[2]
                    bukva.append({'type': 'BoxCollider2D', 'size': [r4(gw * lk[2] + 2 * e), r4((0.5 + below) * lk[2] + 2 * e)],
                                  'offset': [0, r4(-(below - 0.5) * lk[2] / 2)], 'isTrigger': True})
                child['children'] = [{'name': 'Bukva', 'pos': [r4(lx - centre[0]), r4(ly - centre[1])],
                                      'components': bukva + [{'type': 'TextMesh', 'text': word[info[k]['brush']],
                                                      'color': LETTER_INK, 'fontSize': r4(lk[2]),
                                                      'font': 'Andika-Bold', 'sortingOrder': ORDER_LETTER,
                                                      'outlineWidth': r4(EDGE * lk[2]),
                                                      'outlineColor': '#%02X%02X%02X' % tuple(
                                                          round(v * 255) for v in edge_of(info[k]['colour']))}]}]
            children.append(child)
            layers.append((k, alpha, lk))
    if detail_a.max() > 0.004:
        ys, xs = np.nonzero(detail_a > 0.004)
        y0, y1, x0, x1 = ys.min(), ys.max() + 1, xs.min(), xs.max() + 1
        a = detail_a[y0:y1, x0:x1]
        rgb = detail_rgb[y0:y1, x0:x1] / np.maximum(a, 1e-6)[..., None]
        img = np.concatenate([np.round(np.clip(rgb, 0, 1) * 255), np.round(a * 255)[..., None]], -1).astype(np.uint8)
        write_png(os.path.join(pdir, 'Detali.png'), img)
        children.append({'name': 'Detali', 'pos': to_world((x0 + x1) / 2, (y0 + y1) / 2),
                         'components': [{'type': 'SpriteRenderer', 'sprite': f'Raskraska/{letter}/Detali',
                                         'size': [r4((x1 - x0) * unit), r4((y1 - y0) * unit)],
                                         'sortingOrder': ORDER_DETAIL}]})
    record = {'type': 'Kartinka', 'kolichestvoObektov': len(presses),
              'massivCvetovKistey': ['#%02X%02X%02X' % tuple(round(v * 255) for v in rgb) for rgb in colours],
              'slovo': word}
    prefab = {'format': 1, 'root': {'name': f'Kartinka_{letter}', 'components': [record], 'children': children}}
    with open(os.path.join(res, f'Kartinka_{letter}.prefab.json'), 'w', encoding='utf-8') as f:
        json.dump(prefab, f, ensure_ascii=False, separators=(',', ':'))
        f.write('\n')
    # The contact sheet's two views, drawn as the program draws them: outline, then part, in turn; the
    # kept shapes over them; the letters on top, in their part's colour, gone once it is coloured.
    ow = max(1, round(OUTLINE_WIDTH / unit))
    for coloured in (False, True):
        canvas = np.ones((R, R, 3))
        for k, alpha, lk in layers:
            if not coloured:
                line = ndimage.grey_dilation(alpha, footprint=disc(ow))
                canvas = canvas * (1 - line[..., None]) + np.array(OUTLINE[:3]) * line[..., None]
            col = np.array(info[k]['colour']) if coloured else np.ones(3)
            canvas = canvas * (1 - alpha[..., None]) + col * alpha[..., None]
        canvas = canvas * (1 - detail_a[..., None]) + detail_rgb
        rgb8 = np.round(np.clip(canvas, 0, 1) * 255).astype(np.uint8)
        base = os.path.join(work, f'sheet_{letter}_{int(coloured)}')
        rgb8.tofile(base + '.rgb')
        draw = []
        if not coloured:
            for k, alpha, lk in layers:
                if lk:
                    e = '#%02X%02X%02X' % tuple(round(v * 255) for v in edge_of(info[k]['colour']))
                    cap_px = lk[2] / unit
                    at = ['-pointsize', f'{cap_px / 0.68:.1f}', '-annotate',
                          f'{lk[0] - R / 2:+.0f}{lk[1] - R / 2 + cap_px * 0.08:+.0f}', word[info[k]['brush']]]
                    draw += ['-fill', e, '-stroke', e, '-strokewidth', f'{2 * EDGE * cap_px:.1f}'] + at
                    draw += ['-fill', LETTER_INK, '-stroke', 'none'] + at
        subprocess.run(['convert', '-size', f'{R}x{R}', '-depth', '8', f'rgb:{base}.rgb', '-font', FONT,
                        '-gravity', 'center'] + draw + [base + '.png'], check=True)
        sheet_files.append((f'{word.lower()} ({len(presses)})' if not coloured else '', base + '.png'))
    print(f'  {letter} {word}: {len(presses)} presses, {len(brushes)} brushes, {len(children)} objects')

args = ['montage', '-font', FONT, '-pointsize', '17', '-background', '#DCE3EA', '-fill', '#333333',
        '-tile', '8x', '-geometry', '200x200+6+6']
for label, f in sheet_files:
    args += ['-label', label, f]
os.makedirs(os.path.dirname(sheet), exist_ok=True)
subprocess.run(args + ['-define', 'png:exclude-chunks=date,time', 'PNG24:' + sheet], check=True)
print(f'  26 colouring pictures, contact sheet {sheet}')
if faults:
    fail('\n'.join(faults))
