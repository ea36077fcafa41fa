#!/usr/bin/python3
# The letter scenes' artwork in parts: each figure of tools/assets/letters/<L>.json is cut from the shapes of a
# Twemoji or tools/assets/art SVG (and small drawings of our own) into one SVG per moving part, and a prefab of
# the figure that places each part at its pivot, so that an animation turns a head or a leg about its joint.
#   letterart.py build TWEMOJI_DIR RESOURCES_DIR [LETTER ...]   every letter that has a description, or those named
#   letterart.py list TWEMOJI_DIR SOURCE                        the shapes of a source, numbered, to choose from
# Outputs, per letter L: resources/LetterScenes/L/<Figure>_<Part>.svg and resources/LetterScenes/L/<Figure>.prefab.json.
# The description format is in docs/letter-scenes.md.
import copy
import json
import math
import os
import re
import sys
import xml.etree.ElementTree as ET

here = os.path.dirname(os.path.abspath(__file__))
SVG_NS = 'http://www.w3.org/2000/svg'
ET.register_namespace('', SVG_NS)
SHAPES = {'path', 'circle', 'ellipse', 'rect', 'polygon', 'polyline', 'line'}
PX_PER_UNIT = 512 / 36  # the pictures' pixel density, so that a part is as crisp as a picture
NAME = re.compile(r'^[A-Za-z][A-Za-z0-9]{0,31}$')
MAX_PARTS = 64


class Fault(Exception):
    pass


def local(tag):
    return tag.rsplit('}', 1)[-1]


# ---- geometry: an affine matrix (a, b, c, d, e, f) as in SVG, and bounding boxes -------------------------------

def mul(m, n):
    a, b, c, d, e, f = m
    a2, b2, c2, d2, e2, f2 = n
    return (a * a2 + c * b2, b * a2 + d * b2, a * c2 + c * d2, b * c2 + d * d2, a * e2 + c * f2 + e, b * e2 + d * f2 + f)


IDENTITY = (1.0, 0.0, 0.0, 1.0, 0.0, 0.0)
NUM = re.compile(r'[-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?')


def parse_transform(text):
    m = IDENTITY
    for name, args in re.findall(r'(\w+)\s*\(([^)]*)\)', text or ''):
        v = [float(x) for x in NUM.findall(args)]
        if name == 'matrix' and len(v) == 6:
            t = tuple(v)
        elif name == 'translate' and v:
            t = (1, 0, 0, 1, v[0], v[1] if len(v) > 1 else 0)
        elif name == 'scale' and v:
            t = (v[0], 0, 0, v[1] if len(v) > 1 else v[0], 0, 0)
        elif name == 'rotate' and v:
            r = math.radians(v[0])
            t = (math.cos(r), math.sin(r), -math.sin(r), math.cos(r), 0, 0)
            if len(v) == 3:
                t = mul(mul((1, 0, 0, 1, v[1], v[2]), t), (1, 0, 0, 1, -v[1], -v[2]))
        else:
            raise Fault(f'transform "{text}" is not understood')
        m = mul(m, t)
    return m


def apply(m, x, y):
    return (m[0] * x + m[2] * y + m[4], m[1] * x + m[3] * y + m[5])


def path_points(d):
    """The path's points and control points: their hull bounds the curves. Arcs add their radii around both ends."""
    tokens = re.findall(r'[MmLlHhVvCcSsQqTtAaZz]|[-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?', d)
    pts, i, cmd = [], 0, None
    x = y = sx = sy = 0.0

    def num():
        nonlocal i
        if i >= len(tokens) or tokens[i].isalpha():
            raise Fault('path data ends early')
        i += 1
        return float(tokens[i - 1])

    def flag():
        # Arc flags may be written together with what follows ("01.5"): take one digit.
        nonlocal i
        if i >= len(tokens) or tokens[i][0] not in '01':
            raise Fault('bad arc flag in path data')
        t = tokens[i]
        if len(t) == 1:
            i += 1
        else:
            tokens[i] = t[1:]
        return int(t[0])

    while i < len(tokens):
        if tokens[i].isalpha():
            cmd = tokens[i]
            i += 1
            if cmd in 'Zz':
                x, y = sx, sy
                continue
        elif cmd is None or cmd in 'Zz':
            raise Fault('path data without a command')
        rel = cmd.islower()
        ox, oy = (x, y) if rel else (0.0, 0.0)
        c = cmd.upper()
        if c in 'ML':
            x, y = ox + num(), oy + num()
            pts.append((x, y))
            if c == 'M':
                sx, sy = x, y
                cmd = 'l' if rel else 'L'
        elif c == 'H':
            x = ox + num()
            pts.append((x, y))
        elif c == 'V':
            y = (y if rel else 0.0) + num()
            pts.append((x, y))
        elif c in 'CSQT':
            n = {'C': 3, 'S': 2, 'Q': 2, 'T': 1}[c]
            for _ in range(n):
                px, py = ox + num(), oy + num()
                pts.append((px, py))
            x, y = px, py
        elif c == 'A':
            rx, ry = abs(num()), abs(num())
            num()
            flag()
            flag()
            nx, ny = ox + num(), oy + num()
            r = max(rx, ry)
            for px, py in ((x, y), (nx, ny)):
                pts += [(px - r, py - r), (px + r, py + r)]
            x, y = nx, ny
        if len(pts) > 200000:
            raise Fault('path data too long')
    return pts


def attr_f(el, name, default=0.0):
    v = el.get(name)
    if v is None:
        return default
    m = NUM.match(v.strip())
    if not m:
        raise Fault(f'{local(el.tag)} {name}="{v}" is not a number')
    return float(m.group(0))


def shape_points(el):
    t = local(el.tag)
    if t == 'path':
        return path_points(el.get('d', ''))
    if t in ('circle', 'ellipse'):
        cx, cy = attr_f(el, 'cx'), attr_f(el, 'cy')
        rx = attr_f(el, 'r') if t == 'circle' else attr_f(el, 'rx')
        ry = attr_f(el, 'r') if t == 'circle' else attr_f(el, 'ry')
        return [(cx - rx, cy - ry), (cx + rx, cy - ry), (cx - rx, cy + ry), (cx + rx, cy + ry)]
    if t == 'rect':
        x, y, w, h = attr_f(el, 'x'), attr_f(el, 'y'), attr_f(el, 'width'), attr_f(el, 'height')
        return [(x, y), (x + w, y), (x, y + h), (x + w, y + h)]
    if t == 'line':
        return [(attr_f(el, 'x1'), attr_f(el, 'y1')), (attr_f(el, 'x2'), attr_f(el, 'y2'))]
    v = [float(n) for n in NUM.findall(el.get('points', ''))]
    return list(zip(v[0::2], v[1::2]))


# ---- sources -------------------------------------------------------------------------------------------------

def load_source(twemoji, source):
    """The parsed SVG of "twemoji:1f40a" or "art:quail.svg"."""
    kind, _, name = source.partition(':')
    if not re.fullmatch(r'[A-Za-z0-9_-]+(\.svg)?', name or ''):
        raise Fault(f'source "{source}": a name of letters, digits, "-" and "_"')
    if kind == 'twemoji':
        path = os.path.join(twemoji, name.removesuffix('.svg') + '.svg')
    elif kind == 'art':
        path = os.path.join(here, 'art', name.removesuffix('.svg') + '.svg')
    else:
        raise Fault(f'source "{source}": "twemoji:CODE" or "art:NAME"')
    if not os.path.isfile(path):
        raise Fault(f'source "{source}": no file {path}')
    if os.path.getsize(path) > 2_000_000:
        raise Fault(f'source "{source}": larger than 2 MB')
    try:
        root = ET.parse(path).getroot()
    except ET.ParseError as e:
        raise Fault(f'source "{source}": {e}')
    vb = [float(v) for v in NUM.findall(root.get('viewBox', ''))]
    if len(vb) != 4 or vb[2] <= 0 or vb[3] <= 0:
        raise Fault(f'source "{source}": no usable viewBox')
    return root, vb


def leaves(root):
    """Every drawn shape in document order, with the chain of groups above it."""
    out = []

    def walk(el, chain):
        for ch in el:
            t = local(ch.tag)
            if t in SHAPES:
                out.append((ch, chain))
            elif t in ('g', 'a'):
                walk(ch, chain + [ch])
    walk(root, [])
    return out


def shape_matrix(el, chain):
    m = IDENTITY
    for g in chain + [el]:
        m = mul(m, parse_transform(g.get('transform')))
    return m


def bbox_of(items):
    xs, ys = [], []
    for el, chain in items:
        m = shape_matrix(el, chain)
        for x, y in shape_points(el):
            px, py = apply(m, x, y)
            if not (math.isfinite(px) and math.isfinite(py) and abs(px) < 1e5 and abs(py) < 1e5):
                raise Fault('a coordinate beyond 100000 either way')
            xs.append(px)
            ys.append(py)
    if not xs:
        return None
    return min(xs), min(ys), max(xs), max(ys)


def wrapped(el, chain):
    """A copy of the shape inside copies of its groups (their fills and transforms), without their other shapes."""
    node = copy.deepcopy(el)
    for g in reversed(chain):
        shell = ET.Element(g.tag, {k: v for k, v in g.attrib.items() if k != 'id'})
        shell.append(node)
        node = shell
    return node


def own_drawing(text, where):
    """Shapes written in the description, in the figure's coordinates."""
    if len(text) > 20000:
        raise Fault(f'{where}: drawing longer than 20000 characters')
    try:
        g = ET.fromstring(f'<g xmlns="{SVG_NS}">{text}</g>')
    except ET.ParseError as e:
        raise Fault(f'{where}: {e}')
    for el in g.iter():
        if local(el.tag) not in SHAPES | {'g'}:
            raise Fault(f'{where}: <{local(el.tag)}> is not a shape')
        for k, v in el.attrib.items():
            if 'url(' in v or k.endswith('href') or k.startswith('on'):
                raise Fault(f'{where}: attribute {k} refers outside the drawing')
    return g


# ---- one letter ----------------------------------------------------------------------------------------------

def need(obj, key, kind, where):
    if key not in obj:
        raise Fault(f'{where}: missing "{key}"')
    v = obj[key]
    if kind is float and isinstance(v, (int, float)) and not isinstance(v, bool) and math.isfinite(v):
        return float(v)
    if kind is not float and isinstance(v, kind):
        return v
    raise Fault(f'{where}.{key}: expected {kind.__name__}')


def point(v, where):
    if (not isinstance(v, list) or len(v) != 2
            or not all(isinstance(n, (int, float)) and not isinstance(n, bool) and abs(n) < 1e5 for n in v)):
        raise Fault(f'{where}: expected [x, y]')
    return float(v[0]), float(v[1])


def build_letter(twemoji, res, letter, desc):
    where = f'letters/{letter}.json'
    if not isinstance(desc, dict) or desc.get('format') != 1:
        raise Fault(f'{where}: "format": 1 is required')
    figures = need(desc, 'figures', dict, where)
    outdir = os.path.join(res, 'LetterScenes', letter)
    os.makedirs(outdir, exist_ok=True)
    # A part renamed or dropped leaves no file behind.
    for old in os.listdir(outdir):
        if old.endswith('.svg') or old.endswith('.prefab.json'):
            os.remove(os.path.join(outdir, old))
    written = []
    for fname, fig in figures.items():
        fw = f'{where}: figures.{fname}'
        if not NAME.match(fname) or not isinstance(fig, dict):
            raise Fault(f'{fw}: a figure is named by letters and digits and is an object')
        unknown = set(fig) - {'source', 'height', 'origin', 'flipX', 'sortingOrder', 'parts', 'recolour'}
        if unknown:
            raise Fault(f'{fw}: unknown key {sorted(unknown)[0]}')
        try:
            root, vb = (load_source(twemoji, need(fig, 'source', str, fw)) if 'source' in fig
                        else (None, [0.0, 0.0, 36.0, 36.0]))
        except Fault as e:
            raise Fault(f'{fw}: {e}' if not str(e).startswith(where) else str(e))
        # "recolour": {"#OLD": "#NEW"} gives the source's fills other colours (a nightingale's browns for a
        # red songbird's reds).
        recolour = {k.upper(): v for k, v in fig.get('recolour', {}).items()}
        if root is not None and recolour:
            for el in root.iter():
                fill = (el.get('fill') or '').upper()
                if fill in recolour:
                    el.set('fill', recolour[fill])
        shapes = leaves(root) if root is not None else []
        defs = [d for d in (root if root is not None else []) if local(d.tag) == 'defs']
        height = need(fig, 'height', float, fw)
        if not 0 < height <= 100:
            raise Fault(f'{fw}.height: from 0 to 100 world units')
        k = height / vb[3]
        flip = fig.get('flipX', False) is True
        ox, oy = point(fig['origin'], fw + '.origin') if 'origin' in fig else (vb[0] + vb[2] / 2, vb[1] + vb[3] / 2)
        order0 = int(fig.get('sortingOrder', 5)) if isinstance(fig.get('sortingOrder', 5), int) else 5
        parts = need(fig, 'parts', list, fw)
        if not 0 < len(parts) <= MAX_PARTS:
            raise Fault(f'{fw}.parts: 1 to {MAX_PARTS} parts')
        mirror = (lambda x: 2 * ox - x) if flip else (lambda x: x)
        objects, pivots = {}, {}
        children = []
        for i, part in enumerate(parts):
            pw = f'{fw}.parts[{i}]'
            if not isinstance(part, dict):
                raise Fault(f'{pw}: a part is an object')
            unknown = set(part) - {'name', 'shapes', 'draw', 'pivot', 'parent', 'fill', 'order', 'scale'}
            if unknown:
                raise Fault(f'{pw}: unknown key {sorted(unknown)[0]}')
            pname = need(part, 'name', str, pw)
            if not NAME.match(pname) or pname in objects:
                raise Fault(f'{pw}.name: letters and digits, each name once')
            picked = []
            sel = part.get('shapes', [])
            if sel == 'all':
                sel = list(range(len(shapes)))
            if not isinstance(sel, list) or not all(isinstance(n, int) and not isinstance(n, bool) for n in sel):
                raise Fault(f'{pw}.shapes: a list of shape numbers or "all"')
            for n in sel:
                if not 0 <= n < len(shapes):
                    raise Fault(f'{pw}.shapes: no shape {n} (the source has {len(shapes)})')
                picked.append(shapes[n])
            drawn = own_drawing(part['draw'], pw + '.draw') if 'draw' in part else None
            items = picked + ([(el, []) for el in drawn.iter() if local(el.tag) in SHAPES] if drawn is not None else [])
            try:
                box = bbox_of(items)
            except Fault as e:
                raise Fault(f'{pw}: {e}')
            if box is None:
                raise Fault(f'{pw}: no shapes')
            # Arcs are bounded loosely (their whole radius); nothing of a source is drawn far outside its view.
            if picked and not drawn:
                mx, my = vb[2] * 0.1, vb[3] * 0.1
                box = (max(box[0], vb[0] - mx), max(box[1], vb[1] - my),
                       min(box[2], vb[0] + vb[2] + mx), min(box[3], vb[1] + vb[3] + my))
            px, py = point(part['pivot'], pw + '.pivot') if 'pivot' in part else ((box[0] + box[2]) / 2, (box[1] + box[3]) / 2)
            # The picture is centred on the pivot, so that the part turns and swells about it.
            hx = max(px - box[0], box[2] - px) + 0.25
            hy = max(py - box[1], box[3] - py) + 0.25
            svg = ET.Element(f'{{{SVG_NS}}}svg', {
                'width': str(max(1, round(2 * hx * PX_PER_UNIT))), 'height': str(max(1, round(2 * hy * PX_PER_UNIT))),
                'viewBox': f'{px - hx:.3f} {py - hy:.3f} {2 * hx:.3f} {2 * hy:.3f}'})
            for d in defs:
                svg.append(copy.deepcopy(d))
            body = ET.SubElement(svg, f'{{{SVG_NS}}}g')
            if flip:
                body.set('transform', f'translate({2 * px:.3f} 0) scale(-1 1)')
            if 'fill' in part:
                if not isinstance(part['fill'], str) or not re.fullmatch(r'#[0-9A-Fa-f]{6}', part['fill']):
                    raise Fault(f'{pw}.fill: "#RRGGBB"')
                body.set('fill', part['fill'])
            for el, chain in picked:
                node = wrapped(el, chain)
                if isinstance(part.get('fill'), str):
                    for e in node.iter():
                        e.attrib.pop('fill', None)
                body.append(node)
            if drawn is not None:
                for el in list(drawn):
                    body.append(el)
            file = f'{fname}_{pname}.svg'
            data = ET.tostring(svg, encoding='unicode')
            with open(os.path.join(outdir, file), 'w', encoding='utf-8') as f:
                f.write(data + '\n')
            written.append(file)
            parent = part.get('parent')
            if parent is not None and parent not in objects:
                raise Fault(f'{pw}.parent: no part "{parent}" before this one')
            ax, ay = pivots[parent] if parent else (ox, oy)
            order = part.get('order', i)
            if not isinstance(order, int) or isinstance(order, bool) or not -50 <= order <= 50:
                raise Fault(f'{pw}.order: a whole number from -50 to 50')
            grow = part.get('scale', 1)
            if not isinstance(grow, (int, float)) or isinstance(grow, bool) or not 0.1 <= grow <= 10:
                raise Fault(f'{pw}.scale: from 0.1 to 10')
            obj = {'name': pname, 'pos': [round((mirror(px) - mirror(ax)) * k, 4), round((ay - py) * k, 4), 0],
                   'components': [{'type': 'SpriteRenderer', 'sprite': f'LetterScenes/{letter}/{file[:-4]}',
                                   'size': [round(2 * hx * k * grow, 4), round(2 * hy * k * grow, 4)],
                                   'sortingOrder': order0 + order}]}
            objects[pname] = obj
            pivots[pname] = (px, py)
            (objects[parent].setdefault('children', []) if parent else children).append(obj)
        with open(os.path.join(outdir, f'{fname}.prefab.json'), 'w', encoding='utf-8') as f:
            f.write(prefab_text(fname, children))
        written.append(f'{fname}.prefab.json')
    return written


def prefab_text(name, children):
    """The figure's prefab, one part a line, nested parts indented under their parent."""
    def obj(o, depth):
        pad = '  ' * depth
        head = {k: v for k, v in o.items() if k != 'children'}
        text = json.dumps(head, separators=(', ', ': '))
        if 'children' not in o:
            return pad + text
        inner = ',\n'.join(obj(c, depth + 1) for c in o['children'])
        return f'{pad}{text[:-1]}, "children": [\n{inner}\n{pad}]}}'
    inner = ',\n'.join(obj(c, 3) for c in children)
    return ('{\n  "format": 1,\n  "root": {\n    "name": ' + json.dumps(name) + ',\n    "children": [\n'
            + inner + '\n    ]\n  }\n}\n')


def read_desc(path):
    if os.path.getsize(path) > 200_000:
        raise Fault(f'{os.path.basename(path)}: larger than 200 kB')
    try:
        with open(path, encoding='utf-8') as f:
            return json.load(f)
    except (json.JSONDecodeError, UnicodeDecodeError) as e:
        raise Fault(f'{os.path.basename(path)}: {e}')


def main(argv):
    if len(argv) >= 3 and argv[0] == 'list':
        root, vb = load_source(argv[1], argv[2])
        print(f'viewBox {vb}')
        for n, (el, chain) in enumerate(leaves(root)):
            fill = el.get('fill') or next((g.get('fill') for g in reversed(chain) if g.get('fill')), '')
            b = bbox_of([(el, chain)])
            print(f'{n:3} {local(el.tag):8} {fill:8} x {b[0]:6.2f}..{b[2]:6.2f}  y {b[1]:6.2f}..{b[3]:6.2f}')
        return 0
    if len(argv) < 3 or argv[0] != 'build':
        print(__doc__ or 'usage: letterart.py build TWEMOJI_DIR RESOURCES_DIR [LETTER ...] | list TWEMOJI_DIR SOURCE',
              file=sys.stderr)
        return 2
    twemoji, res, wanted = argv[1], argv[2], argv[3:]
    descdir = os.path.join(here, 'letters')
    letters = sorted(f[:-5] for f in os.listdir(descdir) if re.fullmatch(r'[A-Z]\.json', f))
    if wanted:
        letters = [l for l in letters if l in wanted]
    faults = 0
    for letter in letters:
        try:
            files = build_letter(twemoji, res, letter, read_desc(os.path.join(descdir, letter + '.json')))
            print(f'  {letter}: {len(files)} files')
        except Fault as e:
            print(f'letterart: {e}', file=sys.stderr)
            faults += 1
    return 1 if faults else 0


if __name__ == '__main__':
    try:
        sys.exit(main(sys.argv[1:]))
    except Fault as e:
        print(f'letterart: {e}', file=sys.stderr)
        sys.exit(1)
