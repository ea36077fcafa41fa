#!/usr/bin/python3
# An independent listener for the English speech: PocketSphinx with Debian's en-us model hears every clip
# padded with 0.5 s of silence. The picture words, the letter names and the scene words each against a
# grammar of their own set; the phrases by free decoding, scored by word error rate. Prints the figures and
# every miss, and fails when a set falls under its bar.
#   listen.py RESOURCES_DIR [WORK_DIR]
import os
import re
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import texts  # noqa: E402

MODEL = '/usr/share/pocketsphinx/model/en-us'
PAD_S = 0.5
# At least this many of each set are heard as said; the phrases' word error rate at most this.
BARS = {'words': 144, 'letters': 23, 'scene words': 25}
MAX_WER = 0.20

# The letter names as the model's phones (its dictionary spells letters as words of their own).
LETTER_PHONES = {
    'A': 'EY', 'B': 'B IY', 'C': 'S IY', 'D': 'D IY', 'E': 'IY', 'F': 'EH F', 'G': 'JH IY', 'H': 'EY CH',
    'I': 'AY', 'J': 'JH EY', 'K': 'K EY', 'L': 'EH L', 'M': 'EH M', 'N': 'EH N', 'O': 'OW', 'P': 'P IY',
    'Q': 'K Y UW', 'R': 'AA R', 'S': 'EH S', 'T': 'T IY', 'U': 'Y UW', 'V': 'V IY', 'W': 'D AH B AH L Y UW',
    'X': 'EH K S', 'Y': 'W AY', 'Z': 'Z IY',
}
EXTRA_PHONES = {'numbat': ['N AH M B AE T']}

res = sys.argv[1]
work = tempfile.mkdtemp(prefix='listen-', dir=sys.argv[2] if len(sys.argv) > 2 else None)


def model_dictionary():
    prons = {}
    for line in open(os.path.join(MODEL, 'cmudict-en-us.dict'), encoding='utf-8'):
        word, phones = line.split(None, 1)
        prons.setdefault(word.split('(')[0], []).append(phones.strip())
    return prons


PRONS = model_dictionary()


def grammar(name, items, phones_of):
    """A JSGF grammar of the items (each one alternative) and a dictionary of just their words."""
    d = os.path.join(work, name.replace(' ', '_'))
    with open(d + '.dict', 'w') as f:
        seen = set()
        for item in items:
            for w in item.split():
                if w in seen:
                    continue
                seen.add(w)
                for i, p in enumerate(phones_of(w)):
                    f.write(f'{w if i == 0 else f"{w}({i + 1})"} {p}\n')
    with open(d + '.jsgf', 'w') as f:
        f.write('#JSGF V1.0;\ngrammar set;\npublic <item> = ' + ' | '.join(items) + ' ;\n')
    return ['-dict', d + '.dict', '-jsgf', d + '.jsgf']


def hear(clip, args):
    wav = os.path.join(work, clip.replace('/', '_') + '.wav')
    # sox's repeatable dither: the same clip is always heard the same.
    subprocess.run(['sox', '-R', os.path.join(res, clip + '.ogg'), '-r', '16000', '-c', '1', '-b', '16', wav,
                    'pad', str(PAD_S), str(PAD_S)], check=True)
    out = subprocess.run(['pocketsphinx_continuous', '-infile', wav, '-hmm', os.path.join(MODEL, 'en-us'),
                          '-logfn', '/dev/null'] + args, capture_output=True, text=True).stdout
    return ' '.join(out.split())


def words_of(text):
    # The model's dictionary spells the American way.
    return re.sub(r"[^a-z' -]", ' ', text.lower().replace('colour', 'color')).replace(' - ', ' ').split()


def edit_distance(a, b):
    d = list(range(len(b) + 1))
    for i in range(1, len(a) + 1):
        prev, d[0] = d[0], i
        for j in range(1, len(b) + 1):
            cur = d[j]
            d[j] = min(d[j] + 1, d[j - 1] + 1, prev + (a[i - 1] != b[j - 1]))
            prev = cur
    return d[len(b)]


names = texts.picture_names()
scene_words = [w for w, _ in texts.LETTER_SCENES.values()]
by_phones = lambda w: PRONS.get(w) or EXTRA_PHONES[w]
sets = {
    'words': ([(f'Sound/{n}', n) for n in names], grammar('words', names, by_phones)),
    'letters': ([(f'Sound/Letters/{l}', l) for l in texts.ALPHABET],
                grammar('letters', list(texts.ALPHABET), lambda l: [LETTER_PHONES[l]])),
    'scene words': ([(f'Sound/LetterScenes/{l}/word', w) for l, (w, _) in texts.LETTER_SCENES.items()],
                    grammar('scene words', scene_words, by_phones)),
}
phrases = ([(f'Sound/en/praise_{i + 1}', t) for i, t in enumerate(texts.PRAISE_EN)]
           + [(f'Sound/en/wrong_{i + 1}', t) for i, t in enumerate(texts.WRONG_EN)]
           + [(f'Sound/en/{c}', en) for c, (en, _) in list(texts.INSTRUCTIONS.items()) + list(texts.CLOSING.items())])
free = ['-lm', os.path.join(MODEL, 'en-us.lm.bin'), '-dict', os.path.join(MODEL, 'cmudict-en-us.dict')]

failed = False
with ThreadPoolExecutor(max_workers=min(8, os.cpu_count() or 4)) as pool:
    for name, (items, args) in sets.items():
        got = list(pool.map(lambda it: hear(it[0], args), items))
        misses = [f'{want} -> {g or "(nothing)"}' for (_, want), g in zip(items, got) if g != want]
        heard = len(items) - len(misses)
        ok = heard >= BARS[name]
        failed |= not ok
        print(f'  listener, {name}: {heard} of {len(items)} heard (at least {BARS[name]})'
              + ('' if ok else ' FAIL') + ''.join(f'\n    miss: {m}' for m in misses))
    got = list(pool.map(lambda it: hear(it[0], free), phrases))
errors = sum(edit_distance(words_of(t), g.lower().split()) for (_, t), g in zip(phrases, got))
total = sum(len(words_of(t)) for _, t in phrases)
wer = errors / total
ok = wer <= MAX_WER
failed |= not ok
print(f'  listener, phrases: word error rate {100 * wer:.1f}% ({errors} of {total} words; at most '
      f'{100 * MAX_WER:.0f}%)' + ('' if ok else ' FAIL'))
for (_, t), g in zip(phrases, got):
    if words_of(t) != g.lower().split():
        print(f'    heard: "{t}" -> "{g}"')
subprocess.run(['rm', '-rf', work])
sys.exit(1 if failed else 0)
