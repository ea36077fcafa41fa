#!/usr/bin/python3
# Frames of the letter scenes as the program draws them, and contact sheets of them.
#   tools/letter_frames.py frames [--at 3,4,5] [--lang English] [L ...]
#       screenshots each named letter scene (all that exist when none is named) at the given seconds into
#       docs/screenshots/letters/<L>-<t>.png, 640 by 400
#   tools/letter_frames.py sheet OUT.png [--at 4] L ...
#       tiles the frames <L>-<t>.png of the named letters, each under its letter, into OUT.png
#       (docs/letters-a-m.png is `sheet docs/letters-a-m.png A B C D E F G H I J K L M`)
# The program is build/debug/zoravik (ZORAVIK=path for another); a frame is the software renderer's, seed 1.
import os
import re
import subprocess
import sys
import tempfile

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
frames_dir = os.path.join(root, 'docs', 'screenshots', 'letters')
program = os.environ.get('ZORAVIK', os.path.join(root, 'build', 'debug', 'zoravik'))


def times_of(text):
    out = []
    for t in text.split(','):
        if not re.fullmatch(r'\d{1,3}(\.\d{1,3})?', t):
            sys.exit(f'letter_frames: "{t}" is not a time in seconds')
        out.append(t)
    return out


def label(t):
    return t.rstrip('0').rstrip('.') if '.' in t else t


def letters_of(args):
    for l in args:
        if not re.fullmatch(r'[A-Z]', l):
            sys.exit(f'letter_frames: "{l}" is not a capital letter')
    return args


def frames(args):
    times, lang, letters = ['3', '4', '5'], 'English', []
    while args:
        a = args.pop(0)
        if a == '--at' and args:
            times = times_of(args.pop(0))
        elif a == '--lang' and args and args[0] in ('English', 'Russian'):
            lang = args.pop(0)
        else:
            letters.append(a)
    letters = letters_of(letters) or [c for c in 'ABCDEFGHIJKLMNOPQRSTUVWXYZ'
                                      if os.path.exists(os.path.join(root, 'assets', 'scenes', c + '.json'))]
    os.makedirs(frames_dir, exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        for l in letters:
            for t in times:
                full = os.path.join(tmp, f'{l}-{t}.png')
                subprocess.run([program, '--screenshot', full, '--scene', l, '--at', t, '--seed', '1', '--lang', lang,
                                '--renderer', 'software', '--prefs', os.path.join(tmp, 'prefs.json')], check=True)
                out = os.path.join(frames_dir, f'{l}-{label(t)}.png')
                subprocess.run(['montage', full, '-geometry', '640x400+0+0', '-define', 'png:exclude-chunks=date,time',
                                'PNG24:' + out], check=True)
                print(os.path.relpath(out, root))


def sheet(args):
    if not args:
        sys.exit('letter_frames: sheet OUT.png [--at 4] L ...')
    out, t, letters = args.pop(0), '4', []
    while args:
        a = args.pop(0)
        if a == '--at' and args:
            t = times_of(args.pop(0))[0]
        else:
            letters.append(a)
    letters = letters_of(letters)
    font = '/usr/share/fonts/truetype/andika/Andika-Regular.ttf'
    cmd = ['montage', '-font', font, '-pointsize', '22', '-background', '#DCE3EA', '-fill', '#333333',
           '-tile', '4x', '-geometry', '400x250+8+6']
    for l in letters:
        f = os.path.join(frames_dir, f'{l}-{label(t)}.png')
        if not os.path.exists(f):
            sys.exit(f'letter_frames: no frame {os.path.relpath(f, root)} (make it with "frames --at {t} {l}")')
        cmd += ['-label', f'{l} at {label(t)} s', f]
    subprocess.run(cmd + ['-define', 'png:exclude-chunks=date,time', 'PNG24:' + out], check=True)
    print(out)


if __name__ == '__main__':
    if len(sys.argv) < 2 or sys.argv[1] not in ('frames', 'sheet'):
        sys.exit('usage: letter_frames.py frames [--at 3,4,5] [--lang English] [L ...] | sheet OUT.png [--at 4] L ...')
    (frames if sys.argv[1] == 'frames' else sheet)(sys.argv[2:])
