#!/usr/bin/python3
# Contact sheets of the colouring book's 26 pages as the program draws them at 1280x800, with their brushes:
#   tools/colouring_sheets.py [--coloured] [LETTERS]
# writes docs/screenshots/contact/colouring-a-m.jpg and colouring-n-z.jpg (with --coloured, every part
# coloured: colouring-coloured-a-m.jpg, -n-z.jpg); with LETTERS (say NIJX), only those pages, each as a full
# screenshot colouring-page-L.png in the work folder. build/release/zoravik (or ZORAVIK=path), the
# software renderer, seed 1, fresh settings each page; a page is reached by pressing Next.
import json
import os
import subprocess
import sys
import tempfile

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
program = os.environ.get('ZORAVIK', os.path.join(root, 'build', 'release', 'zoravik'))
out_dir = os.path.join(root, 'docs', 'screenshots', 'contact')
work = os.environ.get('ZV_ASSETS_WORK', os.path.join(root, 'build', 'assets-work'))
font = '/usr/share/fonts/truetype/andika/Andika-Regular.ttf'
STEP = 0.7   # seconds between presses of Next: a change takes 0.5


def parts(letter):
    """The number of parts of a page: one 0 or 1 each in its stored page."""
    prefab = json.load(open(os.path.join(root, 'assets', 'resources', f'Kartinka_{letter}.prefab.json')))
    n = 0

    def walk(o):
        nonlocal n
        n += any(c.get('type') == 'RaskrasMenya' for c in o.get('components', []))
        for ch in o.get('children', []):
            walk(ch)
    walk(prefab['root'])
    return n


def shot(letter, coloured, out, tmp):
    k = ord(letter) - ord('A')
    prefs = os.path.join(tmp, f'prefs_{letter}.json')
    values = {'Language': {'string': 'English'}}
    if coloured:
        values[f'Raskrashen_{letter}'] = {'string': '1' * parts(letter)}
    with open(prefs, 'w') as f:
        json.dump({'format': 1, 'values': values}, f)
    script = os.path.join(tmp, f'script_{letter}.txt')
    with open(script, 'w') as f:
        for i in range(k):
            f.write(f'{1.0 + STEP * i:.2f} tap Next\n')
    at = 1.0 + STEP * k + 2.0
    subprocess.run([program, '--screenshot', out, '--at', f'{at:.2f}', '--scene', 'Raskraska', '--prefs', prefs,
                    '--script', script, '--seed', '1', '--renderer', 'software', '--assets',
                    os.path.join(root, 'assets')], check=True)


args = [a for a in sys.argv[1:] if a != '--coloured']
coloured = '--coloured' in sys.argv[1:]
with tempfile.TemporaryDirectory() as tmp:
    if args:
        os.makedirs(work, exist_ok=True)
        for letter in args[0].upper():
            out = os.path.join(work, f'colouring-page-{letter}{"-coloured" if coloured else ""}.png')
            shot(letter, coloured, out, tmp)
            print(out)
        sys.exit(0)
    name = 'colouring-coloured' if coloured else 'colouring'
    for half, letters in (('a-m', 'ABCDEFGHIJKLM'), ('n-z', 'NOPQRSTUVWXYZ')):
        tiles = []
        for letter in letters:
            png = os.path.join(tmp, f'{letter}.png')
            shot(letter, coloured, png, tmp)
            tile = os.path.join(tmp, f'{letter}_tile.png')
            # The picture and its brushes, without the corner buttons.
            subprocess.run(['convert', png, '-crop', '700x790+290+0', '+repage', '-resize', '490x', tile], check=True)
            tiles += ['-label', letter, tile]
        sheet = os.path.join(out_dir, f'{name}-{half}.jpg')
        subprocess.run(['montage', '-font', font, '-pointsize', '18', '-background', '#E3E8EC', '-tile', '5x',
                        '-geometry', '+6+6'] + tiles + ['-quality', '88', sheet], check=True)
        print(sheet)
