#!/usr/bin/python3
# The interface pieces (card, star, balloon, puff, play button, background), drawn with no library beyond
# zlib. The balloon is white and light grey, so that a tint gives its colour.
#   ui.py RESOURCES_DIR   writes RESOURCES_DIR/UI/*.png
import math
import os
import struct
import sys
import zlib

res = sys.argv[1]


def chunk(kind, data):
    return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))


def png(path, w, h, colour_type, rows, extra=b''):
    raw = b''.join(b'\x00' + r for r in rows)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'wb') as f:
        f.write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, colour_type, 0, 0, 0))
                + extra + chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))


def png_rgba(path, w, h, pixel):
    """pixel(x, y) gives straight (not premultiplied) r, g, b, a floats from 0 to 1 at a pixel centre."""
    rows = []
    for y in range(h):
        row = bytearray()
        for x in range(w):
            row.extend(min(255, max(0, int(round(c * 255)))) for c in pixel(x + 0.5, y + 0.5))
        rows.append(bytes(row))
    png(path, w, h, 6, rows)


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


ui = os.path.join(res, 'UI')
png_rgba(os.path.join(ui, 'card.png'), 256, 320, card)
png_rgba(os.path.join(ui, 'star.png'), 256, 256, star)
png_rgba(os.path.join(ui, 'balloon.png'), 256, 320, balloon)
png_rgba(os.path.join(ui, 'puff.png'), 64, 64, puff)
png_rgba(os.path.join(ui, 'button_play.png'), 256, 256, button_play)
background()
