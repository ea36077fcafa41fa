#!/usr/bin/python3
# Contact sheets to look at every picture as each game shows it, and every letter scene, in one glance each:
#   tools/contact_sheets.py [pictures] [letters]      both when neither is named
# writes into docs/screenshots/contact/:
#   pictures-find-the-letter.jpg, pictures-find-the-picture.jpg, pictures-pictures-to-letters.jpg,
#   pictures-compose-the-word.jpg: the 146 pictures, each drawn by SDL_image (as the program draws SVG) at the
#   size the game gives it, on what the game puts behind it there: the stretch of the background under it
#   (Find the letter, Compose the word), inside the white frame (Find the picture), on the white card
#   (Pictures to letters); each tile then scaled to one size, under its name.
#   letters-at-4s.jpg: the 26 letter scenes as the program draws them 4 s in (build/release/zoravik, or
#   ZORAVIK=path; the software renderer, seed 1).
# Needs ImageMagick, gcc and SDL2_image's headers (tools/assets/deps.sh installs them).
import os
import subprocess
import sys
import tempfile

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
res = os.path.join(root, 'assets', 'resources')
out_dir = os.path.join(root, 'docs', 'screenshots', 'contact')
program = os.environ.get('ZORAVIK', os.path.join(root, 'build', 'release', 'zoravik'))
font = '/usr/share/fonts/truetype/andika/Andika-Regular.ttf'

# Where each game draws its picture on a 1280x800 screen (80 pixels a world unit, the origin in the middle):
# the centre in world units, the picture's side and what lies under it ('frame' or 'card', with its side).
GAMES = [
    ('find-the-letter', 'Find the letter', (0, 1.1), 4.0, None, 0),
    ('find-the-picture', 'Find the picture', (-1.8, -2.2), 2.2, 'frame', 3.3),
    ('pictures-to-letters', 'Pictures to letters', (0, -2.9), 3.2 * 0.8, 'card', 3.2),   # shown at 0.8
    ('compose-the-word', 'Compose the word', (0, 2.05), 3.0, None, 0),
]
PX = 80
TILE = 180   # each tile's side on the sheet


def run(cmd):
    subprocess.run(cmd, check=True)


def names():
    rows = []
    for line in open(os.path.join(root, 'tools', 'assets', 'pictures.tsv'), encoding='utf-8'):
        if line.startswith('#') or not line.strip():
            continue
        rows.append(line.split('\t')[0])
    return rows


def svgrender(tmp):
    exe = os.path.join(tmp, 'svgrender')
    flags = subprocess.run(['pkg-config', '--cflags', '--libs', 'sdl2', 'SDL2_image'], check=True,
                           capture_output=True, text=True).stdout.split()
    run(['gcc', '-O2', '-o', exe, os.path.join(root, 'tools', 'assets', 'svgrender.c')] + flags)
    return exe


def render(exe, size, out, files):
    os.makedirs(out, exist_ok=True)
    run([exe, str(size), out] + files)


def pictures(tmp):
    exe = svgrender(tmp)
    pics = names()
    files = [os.path.join(res, n + '.svg') for n in pics]
    screen = os.path.join(tmp, 'screen.png')
    # The background as the games stretch it over a 1280x800 screen.
    run(['convert', os.path.join(res, 'UI', 'background.png'), '-resize', '1280x800!', screen])
    os.makedirs(out_dir, exist_ok=True)
    for slug, title, (cx, cy), side, under, under_side in GAMES:
        pic_px = round(side * PX)
        render(exe, pic_px, os.path.join(tmp, f'{slug}-pics'), files)
        box = round(max(side, under_side) * PX) + 24
        x0 = round(640 + cx * PX - box / 2)
        y0 = round(400 - cy * PX - box / 2)
        base = os.path.join(tmp, f'{slug}-base.png')
        run(['convert', screen, '-crop', f'{box}x{box}+{x0}+{y0}', '+repage', base])
        if under == 'frame':
            render(exe, round(under_side * PX), os.path.join(tmp, 'frame'),
                   [os.path.join(res, 'UI', 'Game', 'frame.svg')])
            run(['convert', base, os.path.join(tmp, 'frame', 'frame.png'), '-gravity', 'center', '-composite', base])
        elif under == 'card':
            run(['convert', base, '(', os.path.join(res, 'UI', 'card.png'), '-resize',
                 f'{round(under_side * PX)}x{round(under_side * PX)}!', ')', '-gravity', 'center', '-composite', base])
        tiles = []
        for n in pics:
            tile = os.path.join(tmp, f'{slug}-tiles', n + '.png')
            os.makedirs(os.path.dirname(tile), exist_ok=True)
            run(['convert', base, os.path.join(tmp, f'{slug}-pics', n + '.png'), '-gravity', 'center',
                 '-composite', '-resize', f'{TILE}x{TILE}', tile])
            tiles += ['-label', n, tile]
        sheet = os.path.join(out_dir, f'pictures-{slug}.jpg')
        run(['montage', '-font', font, '-pointsize', '18', '-background', '#DCE3EA', '-fill', '#333333',
             '-title', f'{title}: the {len(pics)} pictures as the game shows them', '-tile', '13x',
             '-geometry', f'{TILE}x{TILE}+4+4'] + tiles + ['-strip', '-quality', '82', sheet])
        print(os.path.relpath(sheet, root), f'{os.path.getsize(sheet) // 1024} KiB')


def letters(tmp):
    frames = []
    for l in 'ABCDEFGHIJKLMNOPQRSTUVWXYZ':
        f = os.path.join(tmp, f'{l}-4.png')
        run([program, '--screenshot', f, '--scene', l, '--at', '4', '--seed', '1', '--lang', 'English',
             '--renderer', 'software', '--prefs', os.path.join(tmp, 'prefs.json'), '--assets',
             os.path.join(root, 'assets')])
        frames += ['-label', f'{l} at 4 s', f]
    os.makedirs(out_dir, exist_ok=True)
    sheet = os.path.join(out_dir, 'letters-at-4s.jpg')
    run(['montage', '-font', font, '-pointsize', '22', '-background', '#DCE3EA', '-fill', '#333333',
         '-tile', '5x', '-geometry', '480x300+6+6'] + frames + ['-strip', '-quality', '82', sheet])
    print(os.path.relpath(sheet, root), f'{os.path.getsize(sheet) // 1024} KiB')


if __name__ == '__main__':
    what = sys.argv[1:] or ['pictures', 'letters']
    if any(w not in ('pictures', 'letters') for w in what):
        sys.exit('usage: contact_sheets.py [pictures] [letters]')
    with tempfile.TemporaryDirectory() as tmp:
        for w in what:
            (pictures if w == 'pictures' else letters)(tmp)
