#!/usr/bin/python3
# Every spoken clip: English by festival's cmu_us_slt_arctic_hts voice, Russian by its msu_ru_nsh_clunits
# voice with every word's stress from ru_stress.txt; then levelled, trimmed and encoded (audiolib). Speech is
# slowed only by the voice's own duration control and by pauses between its sentences: the waveform is never
# stretched. A Russian verse says its English letter and word in the English voice, and the moments at which
# they begin are written to strings/verses.json for the scene's pulses.
#   speech.py RESOURCES_DIR STRINGS_DIR WORK_DIR
import json
import os
import re
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import audiolib  # noqa: E402
import texts  # noqa: E402

res, strings_dir, work = sys.argv[1:4]
work = os.path.join(work, 'speech')
os.makedirs(work, exist_ok=True)

RU_VOWELS = 'аеёиоуыэюя'
# Silence between the sentences of a clip, and around the English letter and word inside a verse, by the
# punctuation that ends the text before it.
PAUSE = {'.': 0.38, '!': 0.38, '?': 0.38, ':': 0.25, ';': 0.25, ',': 0.16, '': 0.08}
# The English phrases' sentences stand further apart: the listener follows them better so.
PAUSE_SCALE_EN = 1.6


def scheme_string(s):
    return '"' + s.replace('\\', '\\\\').replace('"', '\\"') + '"'


def festival(script, log):
    with open(log, 'w') as f:
        return subprocess.run(['festival', '-b', script], stdout=subprocess.PIPE, stderr=f, text=True,
                              check=True).stdout


def plain(text):
    """The text as the synthesiser gets it: no quotes or dashes its rules lack, hyphenated repeats as words."""
    text = re.sub(r'[«»"]', '', text)
    text = re.sub(r'\s*[—–]\s*', ', ', text)
    return re.sub(r'(?<=\w)-(?=\w)', ' ', text).strip()


def sentences(text):
    """[(sentence, punctuation that ends it)]: a clip is said one sentence at a time, with a pause after each."""
    out = []
    for m in re.finditer(r'[^.!?]+[.!?]*', text):
        s = m.group(0).strip()
        if re.search(r'\w', s):
            end = s.rstrip('»"')[-1:]
            out.append((s, end if end in PAUSE else ''))
    return out


def tail_punct(text):
    t = text.rstrip().rstrip('»"').rstrip()
    return t[-1] if t and t[-1] in PAUSE else ''


# --- what to say --------------------------------------------------------------------------------------------
# A clip is a list of pieces, each a recording of the English or the Russian voice, with a pause after it:
#   clips[path] = [(voice, text, rate, pause_after)], rate for English only (1 is the voice's own pace).
WORD_RATE_LETTER = 0.85
SCENE_WORD_RATE = 0.8
clips = {}
# Words and letters are levelled as words (short, most of their loudness in one syllable); the rest as speech.
word_clips = set()


def english_words(path, text, rate):
    clips[path] = [('en', text, rate, 0.0)]
    word_clips.add(path)


def said_in_sentences(path, voice, text, rate):
    parts = sentences(text)
    scale = PAUSE_SCALE_EN if voice == 'en' else 1.0
    clips[path] = [(voice, s, rate, scale * PAUSE[p] if i < len(parts) - 1 else 0.0) for i, (s, p) in enumerate(parts)]


for name in texts.picture_names():
    text, rate = texts.WORD_OVERRIDES.get(name, (name, texts.WORD_RATE))
    english_words(f'Sound/{name}', text, rate)
for letter, spoken in zip(texts.ALPHABET, texts.LETTER_NAMES_EN):
    english_words(f'Sound/Letters/{letter}', spoken, texts.LETTER_RATES.get(letter, WORD_RATE_LETTER))
phrases_en = []
for i, t in enumerate(texts.PRAISE_EN):
    phrases_en.append((f'Sound/en/praise_{i + 1}', t))
for i, t in enumerate(texts.WRONG_EN):
    phrases_en.append((f'Sound/en/wrong_{i + 1}', t))
for clip, (en, _) in list(texts.INSTRUCTIONS.items()) + list(texts.CLOSING.items()):
    phrases_en.append((f'Sound/en/{clip}', en))
for path, t in phrases_en:
    said_in_sentences(path, 'en', t, texts.PHRASE_RATE_EN)
for i, t in enumerate(texts.PRAISE_RU):
    said_in_sentences(f'Sound/ru/praise_{i + 1}', 'ru', t, None)
for i, t in enumerate(texts.WRONG_RU):
    said_in_sentences(f'Sound/ru/wrong_{i + 1}', 'ru', t, None)
for clip, (_, ru) in list(texts.INSTRUCTIONS.items()) + list(texts.CLOSING.items()):
    said_in_sentences(f'Sound/ru/{clip}', 'ru', ru, None)
for letter, (word, _) in texts.LETTER_SCENES.items():
    text, rate = texts.SCENE_WORD_OVERRIDES.get(word, (word, SCENE_WORD_RATE))
    english_words(f'Sound/LetterScenes/{letter}/word', text, rate)
for (letter, clip), (text, rate) in texts.SCENE_VOICES.items():
    english_words(f'Sound/LetterScenes/{letter}/{clip}', text, rate)

# The verses: Russian sentences around the English letter and word, which are the very recordings of the
# letter's clip and the scene word's clip.
verse_parts = {}
for letter, (word, verse) in texts.LETTER_SCENES.items():
    m = re.fullmatch(r'(.*?)\[([^\]]+)\](.*?)\{([^}]+)\}(.*)', verse)
    if not m or m.group(2) != letter or m.group(4) != word:
        sys.exit(f'verse {letter}: needs [{letter}] and then {{{word}}}')
    before, _, between, _, after = m.groups()
    pieces = []
    for s, p in sentences(before):
        pieces.append(('ru', s, None, PAUSE[p]))
    pieces.append(('ref', f'Sound/Letters/{letter}', None, PAUSE[between.lstrip()[:1]]
                   if between.lstrip()[:1] in PAUSE else PAUSE['']))
    for s, p in sentences(between.lstrip('.!?:;, ')):
        pieces.append(('ru', s, None, PAUSE[p]))
    pieces.append(('ref', f'Sound/LetterScenes/{letter}/word', None, PAUSE[after.lstrip()[:1]]
                   if after.lstrip()[:1] in PAUSE else PAUSE['']))
    for s, p in sentences(after.lstrip('.!?:;, ')):
        pieces.append(('ru', s, None, PAUSE[p]))
    pieces[-1] = pieces[-1][:3] + (0.0,)
    clips[f'Sound/ru/verse_{letter}'] = pieces
    verse_parts[letter] = pieces


# --- Russian stress ------------------------------------------------------------------------------------------
def ru_words(text):
    return [w.lower() for w in re.split(r'[^а-яёА-ЯЁ]+', text) if w]


def read_stress():
    """word -> the stressed vowel (0-based among its vowels), or None for a clitic said unstressed."""
    stress = {}
    for n, line in enumerate(open(os.path.join(texts.HERE, 'ru_stress.txt'), encoding='utf-8')):
        w = line.strip()
        if not w or w.startswith('#'):
            continue
        key = w.replace('+', '')
        vowels = sum(1 for ch in key if ch in RU_VOWELS)
        if w.count('+') > 1 or ('+' in w and w[w.index('+') + 1:][:1] not in RU_VOWELS):
            sys.exit(f'ru_stress.txt:{n + 1}: "{w}": one "+", before a vowel')
        if '+' in w:
            at = sum(1 for ch in w.split('+')[0] if ch in RU_VOWELS)
        elif 'ё' in key:
            at = sum(1 for ch in key.split('ё')[0] if ch in RU_VOWELS)
        elif vowels <= 1:
            at = None
        else:
            sys.exit(f'ru_stress.txt:{n + 1}: "{w}" has {vowels} syllables and no stress')
        stress[key] = at
    return stress


STRESS = read_stress()


def russian_lexicon():
    """festival lexicon entries for every Russian word said: the voice's own phones, our stress."""
    words = sorted({w for pieces in clips.values() for v, t, _, _ in pieces if v == 'ru' for w in ru_words(t)})
    missing = [w for w in words if w not in STRESS]
    if missing:
        sys.exit('speech: no stress in tools/assets/ru_stress.txt for: ' + ', '.join(missing))
    script = os.path.join(work, 'ru_lookup.scm')
    with open(script, 'w', encoding='utf-8') as f:
        f.write('(voice_msu_ru_nsh_clunits)\n')
        for w in words:
            f.write(f'(print (lex.lookup {scheme_string(w)} nil))\n')
    entries = []
    for line in festival(script, os.path.join(work, 'ru_lookup.log')).splitlines():
        m = re.match(r'\("([^"]+)" \S+ (.*)\)$', line.strip())
        if not m:
            continue
        w = m.group(1)
        syls = re.findall(r'\(\(([^()]*)\) \d\)', m.group(2))
        want = STRESS[w]
        vowels = sum(1 for ch in w if ch in RU_VOWELS)
        if len(syls) != max(1, vowels):
            sys.exit(f'speech: the Russian voice splits "{w}" into {len(syls)} syllables')
        body = ' '.join(f'(({ph}) {1 if i == want else 0})' for i, ph in enumerate(syls))
        entries.append(f'(lex.add.entry \'({scheme_string(w)} nil ({body})))')
    if len(entries) != len(words):
        sys.exit('speech: the Russian voice did not look up every word')
    return entries, words


# --- synthesis -----------------------------------------------------------------------------------------------
# Each word's syllables and their stress as the voice said them, to check the Russian stresses.
SCHEME_REPORT = r'''
(define (report tag u)
  (format t "SAID %s" tag)
  (mapcar (lambda (w)
            (format t " %s:" (item.name w))
            (mapcar (lambda (s) (format t "%s" (item.feat s 'stress)))
                    (item.relation.daughters w 'SylStructure)))
          (utt.relation.items u 'Word))
  (format t "\n"))
'''

recordings = {}   # (voice, text, rate) -> wav path
for pieces in clips.values():
    for voice, text, rate, _ in pieces:
        if voice != 'ref':
            recordings.setdefault((voice, text, rate), os.path.join(work, f'{voice}_{len(recordings):04d}.wav'))


def run_english():
    """Each recording by a festival of its own: the voice then says a text the same whatever was said
    before it (the HTS engine carries state from one utterance to the next)."""
    head = '(voice_cmu_us_slt_arctic_hts)\n' + ''.join(
        f"(lex.add.entry '({scheme_string(w)} nil {syls}))\n" for w, syls in texts.LEXICON_EN.items())

    def one(item):
        (voice, text, rate), wav = item
        script = wav[:-len('.wav')] + '.scm'
        with open(script, 'w', encoding='utf-8') as f:
            f.write(head + f'(set! hts_engine_params (append hts_engine_params (list (list "-r" {rate:.3f}))))\n'
                    f'(set! u (SynthText {scheme_string(plain(text))}))\n'
                    f'(utt.save.wave u {scheme_string(wav)} \'riff)\n')
        festival(script, script + '.log')

    with ThreadPoolExecutor(max_workers=os.cpu_count() or 4) as pool:
        list(pool.map(one, [(k, w) for k, w in recordings.items() if k[0] == 'en']))


def run_russian(lexicon):
    script = os.path.join(work, 'ru.scm')
    with open(script, 'w', encoding='utf-8') as f:
        f.write('(voice_msu_ru_nsh_clunits)\n' + SCHEME_REPORT + '\n'.join(lexicon) + '\n')
        for (voice, text, rate), wav in recordings.items():
            if voice != 'ru':
                continue
            f.write(f'(set! u (SynthText {scheme_string(plain(text))}))\n')
            f.write(f'(utt.save.wave u {scheme_string(wav)} \'riff)\n(report {scheme_string(wav)} u)\n')
    said = festival(script, script + '.log')
    # Every word was said with the stress of the dictionary, and no other.
    faults, checked = [], 0
    for line in said.splitlines():
        if not line.startswith('SAID '):
            continue
        checked += 1
        for item in line.split()[2:]:
            w, st = item.rsplit(':', 1)
            w = w.lower()
            if w not in STRESS:
                continue
            want = STRESS[w]
            got = [i for i, c in enumerate(st) if c == '1']
            if got != ([] if want is None else [want]):
                faults.append(f'{w}: said with stress {st}')
    if checked != sum(1 for v, _, _ in recordings if v == 'ru'):
        sys.exit(f'speech: the Russian voice reported {checked} recordings')
    if faults:
        sys.exit('speech: Russian stress not as in ru_stress.txt: ' + '; '.join(sorted(set(faults))))


lexicon, ru_vocabulary = russian_lexicon()
with ThreadPoolExecutor(max_workers=2) as pool:
    jobs = [pool.submit(run_english), pool.submit(run_russian, lexicon)]
    for j in jobs:
        j.result()


# --- finishing -----------------------------------------------------------------------------------------------
def piece_samples(voice, text, rate):
    """A recording at the common rate, its silence cut and its loudness set, so that the pieces of one
    clip match."""
    wav = recordings[(voice, text, rate)]
    x = audiolib.load(wav, work)
    return audiolib.level(audiolib.trim(x, audiolib.RATE)[0], audiolib.RATE, 'word')


samples = {}


def make_clip(path):
    pieces = clips[path]
    parts, marks = [], []
    at = 0.0
    for voice, text, rate, pause in pieces:
        if voice == 'ref':
            # The English letter or word inside a verse: the same recording as that clip.
            ref = clips[text][0]
            x = piece_samples(*ref[:3])
            marks.append(at)
        else:
            x = piece_samples(voice, text, rate)
        parts.append(x)
        at += len(x) / audiolib.RATE
        if pause:
            parts.append(np.zeros(int(round(pause * audiolib.RATE))))
            at += pause
    x = np.concatenate(parts)
    kind = 'word' if path in word_clips else 'speech'
    cut, length = audiolib.finish_samples(x, os.path.join(res, path + '.ogg'), res, work, kind)
    return path, length, [round(max(0.0, m - cut), 3) for m in marks]


with ThreadPoolExecutor(max_workers=os.cpu_count() or 4) as pool:
    done = {p: (length, marks) for p, length, marks in pool.map(make_clip, sorted(clips))}


# --- the verses' moments -------------------------------------------------------------------------------------
verses = {}
for letter, (word, _) in texts.LETTER_SCENES.items():
    length, (bukva, slovo) = done[f'Sound/ru/verse_{letter}']
    verses[letter] = {'clip': f'Sound/ru/verse_{letter}', 'bukvaDelay': bukva, 'slovoDelay': slovo,
                      'length': round(length, 3), 'word': word, 'bukvaClip': f'Sound/Letters/{letter}',
                      'slovoClip': f'Sound/LetterScenes/{letter}/word'}

with open(os.path.join(strings_dir, 'verses.json'), 'w', encoding='utf-8') as f:
    f.write('{ "format": 1,\n  "verses": {\n')
    f.write(',\n'.join(f'    "{k}": ' + json.dumps(v, ensure_ascii=False) for k, v in sorted(verses.items())))
    f.write('\n  } }\n')

n_en = sum(1 for p in clips if not p.startswith('Sound/ru/'))
print(f'  {n_en} English clips, {len(clips) - n_en} Russian clips; {len(ru_vocabulary)} Russian words, '
      f'each with its stress from ru_stress.txt')
