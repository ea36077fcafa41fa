#!/usr/bin/python3
# Fails the run, naming the file, on a picture, clip or phrase that is missing, and on a clip that is
# silent, starts after 50 ms of silence or has clipped samples; prints the loudness of each folder.
#   check.py ASSETS_DIR
import collections
import json
import os
import subprocess
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import audiolib  # noqa: E402
import texts  # noqa: E402

assets = sys.argv[1]
res = os.path.join(assets, 'resources')
faults = []


def exists(path, exts):
    return any(os.path.exists(os.path.join(res, path + e)) for e in exts)


for name in texts.picture_names():
    if not exists(name, ('.svg', '.png')):
        faults.append(f'picture {name}: missing')
    if not exists('Sound/' + name, ('.ogg',)):
        faults.append(f'word {name}: missing')
for letter in texts.ALPHABET:
    if not exists('Sound/Letters/' + letter, ('.ogg',)):
        faults.append(f'letter {letter}: missing')
table = json.load(open(os.path.join(assets, 'strings', 'strings.json'), encoding='utf-8'))
for phrase, langs in table['phrases'].items():
    for lang in ('English', 'Russian'):
        v = langs.get(lang)
        if v is None:
            faults.append(f'phrase {phrase}: no {lang}')
        elif isinstance(v, dict) and 'clip' in v and not exists(v['clip'], ('.ogg',)):
            faults.append(f'phrase {phrase} ({lang}): no clip {v["clip"]}')
verses = json.load(open(os.path.join(assets, 'strings', 'verses.json'), encoding='utf-8'))['verses']
for letter, v in verses.items():
    for key in ('clip', 'bukvaClip', 'slovoClip'):
        if not exists(v[key], ('.ogg',)):
            faults.append(f'verse {letter}: no clip {v[key]}')
    if not 0 <= v['bukvaDelay'] < v['slovoDelay'] < v['length']:
        faults.append(f'verse {letter}: moments {v["bukvaDelay"]}, {v["slovoDelay"]} do not fit its {v["length"]} s')

levels = collections.defaultdict(list)
for d, _, files in os.walk(res):
    for f in sorted(files):
        if not f.endswith('.ogg'):
            continue
        path = os.path.join(d, f)
        rel = os.path.relpath(path, res)
        pcm = subprocess.run(['sox', path, '-t', 'raw', '-e', 'signed-integer', '-b', '16', '-c', '1', '-'],
                             capture_output=True, check=True).stdout
        s = np.frombuffer(pcm, dtype='<i2').astype(np.int32)
        rate = int(subprocess.run(['soxi', '-r', path], capture_output=True, text=True).stdout)
        if len(s) == 0 or np.sqrt(np.mean((s / 32768.0) ** 2)) < 0.003:
            faults.append(f'{rel}: silent')
            continue
        lead = np.argmax(np.abs(s) > 130) / rate  # the first sample above -48 dBFS, where the cut counts sound from
        if lead >= 0.05:
            faults.append(f'{rel}: starts after {lead * 1000:.0f} ms of silence')
        clipped = int(np.sum((s >= 32767) | (s <= -32767)))
        if clipped:
            faults.append(f'{rel}: {clipped} clipped samples')
        group = os.path.dirname(rel).split('/')[:2]
        levels['/'.join(group)].append(audiolib.loudness(s / 32768.0, rate))

for group, lufs in sorted(levels.items()):
    print(f'  {group}: {len(lufs)} clips, {min(lufs):.1f} to {max(lufs):.1f} LUFS')
for f in faults:
    print('FAULT ' + f, file=sys.stderr)
sys.exit(1 if faults else 0)
