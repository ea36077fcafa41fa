#!/usr/bin/python3
# Fails the run, naming the file, on a picture, clip or phrase that is missing, and on a clip that is
# silent, starts after 50 ms of silence, has clipped samples, goes over -1 dBTP, stops while still sounding,
# or sounds more than 1.5 LU off its group's level (ffmpeg's ebur128, each clip padded with 0.5 s of
# silence on both sides): each group of speech and the effects around their median, the backgrounds (music
# beds, the rain) around their fixed distance under the speech. Prints the loudness of each folder and group.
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

# Clips that play looped: their end runs into their start, so they need not fade out.
LOOPS = {'Sound/LetterScenes/E/rain.ogg', 'Sound/LetterScenes/R/pulse.ogg', 'Sound/LetterScenes/U/disco.ogg',
         'Music/standard.ogg', 'Music/winter.ogg'}
END_DB = -30.0      # the last 10 ms of a clip lie this far under its peak, or further
SPREAD_LU = 1.5     # every clip within this of its group's level
names = set(texts.picture_names())
# They go on under whatever is said: they sit a fixed distance under the speech's level (the phrases'
# and verses' median), that of their kind's target under the speech's target.
BACKGROUNDS = {'Music/standard': 'music', 'Music/winter': 'music', 'Sound/LetterScenes/U/disco': 'music',
               'Sound/LetterScenes/V/camel_song': 'music', 'Sound/LetterScenes/E/rain': 'ambience'}
SPEECH = ('English phrases', 'Russian phrases', 'verses')


def level_group(rel):
    clip = rel[:-len('.ogg')]
    if clip in BACKGROUNDS:
        return 'background ' + BACKGROUNDS[clip]
    if clip.startswith('Sound/') and clip[len('Sound/'):] in names:
        return 'words'
    if clip.startswith('Sound/Letters/'):
        return 'letters'
    if clip.startswith('Sound/LetterScenes/') and clip.endswith('/word'):
        return 'scene words'
    if clip.startswith('Sound/en/'):
        return 'English phrases'
    if clip.startswith('Sound/ru/verse_'):
        return 'verses'
    if clip.startswith('Sound/ru/'):
        return 'Russian phrases'
    if clip.startswith('Sound/Effects/') or clip.startswith('Sound/LetterScenes/'):
        return 'effects'
    return None


levels = collections.defaultdict(list)
files = sorted(os.path.relpath(os.path.join(d, f), res) for d, _, fs in os.walk(res) for f in fs if f.endswith('.ogg'))
from concurrent.futures import ThreadPoolExecutor  # noqa: E402
with ThreadPoolExecutor(max_workers=os.cpu_count() or 4) as pool:
    measured = dict(zip(files, pool.map(lambda rel: audiolib.measure(os.path.join(res, rel)), files)))
groups = collections.defaultdict(list)
for rel, (lufs, tp) in measured.items():
    if tp > audiolib.TRUE_PEAK_DB:
        faults.append(f'{rel}: true peak {tp:+.1f} dBTP, over {audiolib.TRUE_PEAK_DB:.0f}')
    g = level_group(rel)
    if g:
        groups[g].append((lufs, rel))
speech_level = float(np.median([l for g in SPEECH for l, _ in groups[g]] or [audiolib.TARGET['speech']]))
for g, items in sorted(groups.items()):
    if g.startswith('background '):
        kind = g[len('background '):]
        under = audiolib.TARGET['speech'] - audiolib.TARGET[kind]
        mid, what = speech_level - under, f'{under:.0f} LU under the speech'
    else:
        mid, what = float(np.median([l for l, _ in items])), 'the median'
    worst = max(abs(l - mid) for l, _ in items)
    print(f'  {g}: {len(items)} clip{"s" if len(items) > 1 else ""} around {mid:.1f} LUFS ({what}), all within {worst:.1f} LU; '
          f'true peaks up to {max(measured[r][1] for _, r in items):+.1f} dBTP')
    for l, rel in items:
        if abs(l - mid) > SPREAD_LU:
            faults.append(f'{rel}: {l:.1f} LUFS, {l - mid:+.1f} LU off its group ({g}, {mid:.1f})')
print(f'  every clip: true peak up to {max(tp for _, tp in measured.values()):+.1f} dBTP')
for rel in files:
    if True:
        path = os.path.join(res, rel)
        pcm = subprocess.run(['sox', '-R', path, '-t', 'raw', '-e', 'signed-integer', '-b', '16', '-c', '1', '-'],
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
        end = np.max(np.abs(s[-int(0.01 * rate):])) / max(1, np.max(np.abs(s)))
        if rel not in LOOPS and 20 * np.log10(max(end, 1e-9)) > END_DB:
            faults.append(f'{rel}: stops while sounding (its last 10 ms at {20 * np.log10(end):.0f} dB of its peak)')
        group = os.path.dirname(rel).split('/')[:2]
        levels['/'.join(group)].append(measured[rel][0])

for group, lufs in sorted(levels.items()):
    print(f'  folder {group}: {len(lufs)} clips, {min(lufs):.1f} to {max(lufs):.1f} LUFS')
for f in faults:
    print('FAULT ' + f, file=sys.stderr)
sys.exit(1 if faults else 0)
