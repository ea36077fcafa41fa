#!/usr/bin/python3
# Every spoken clip: English by festival's cmu_us_slt_arctic_hts voice, Russian by its msu_ru_nsh_clunits
# voice with stress checked against espeak-ng; then trimmed, levelled and encoded (audiolib). Writes the
# verses' letter and word moments, from the synthesiser's own word timings, to strings/verses.json.
#   speech.py RESOURCES_DIR STRINGS_DIR WORK_DIR
import json
import os
import re
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import audiolib  # noqa: E402
import texts  # noqa: E402

res, strings_dir, work = sys.argv[1:4]
work = os.path.join(work, 'speech')
os.makedirs(work, exist_ok=True)

INSTRUCTION_RATE = 3.0   # syllables a second, for the games' instructions
PHRASE_RATE = 3.3        # praises, wrong answers, closings and verses: slow, but not dragged
RU_VOWELS = 'аеёиоуыэюя'


def scheme_string(s):
    return '"' + s.replace('\\', '\\\\').replace('"', '\\"') + '"'


# --- what to say --------------------------------------------------------------------------------------------
# Each item: (clip path under resources without extension, text, kind, rate or None)
#   kind 'word' and 'voice': a fixed speaking rate; 'instruction' and 'phrase': the rate is set per clip so
#   that it is spoken at INSTRUCTION_RATE or PHRASE_RATE syllables a second.
english, russian = [], []
for name in texts.picture_names():
    text, rate = texts.WORD_OVERRIDES.get(name, (name, texts.WORD_RATE))
    english.append((f'Sound/{name}', text, 'word', rate))
for letter, spoken in zip(texts.ALPHABET, texts.LETTER_NAMES_EN):
    english.append((f'Sound/Letters/{letter}', spoken, 'word', 0.85))
for i, t in enumerate(texts.PRAISE_EN):
    english.append((f'Sound/en/praise_{i + 1}', t, 'phrase', None))
for i, t in enumerate(texts.WRONG_EN):
    english.append((f'Sound/en/wrong_{i + 1}', t, 'phrase', None))
for i, t in enumerate(texts.PRAISE_RU):
    russian.append((f'Sound/ru/praise_{i + 1}', t, 'phrase', None))
for i, t in enumerate(texts.WRONG_RU):
    russian.append((f'Sound/ru/wrong_{i + 1}', t, 'phrase', None))
for clip, (en, ru) in texts.INSTRUCTIONS.items():
    english.append((f'Sound/en/{clip}', en, 'instruction', None))
    russian.append((f'Sound/ru/{clip}', ru, 'instruction', None))
for clip, (en, ru) in texts.CLOSING.items():
    english.append((f'Sound/en/{clip}', en, 'phrase', None))
    russian.append((f'Sound/ru/{clip}', ru, 'phrase', None))
verse_marks = {}
for letter, (word, verse) in texts.LETTER_SCENES.items():
    english.append((f'Sound/LetterScenes/{letter}/word', word, 'word', 0.8))
    bukva = re.search(r'\[([^\]]+)\]', verse).group(1)
    slovo = re.search(r'\{([^}]+)\}', verse).group(1)
    verse_marks[letter] = (bukva, slovo)
    russian.append((f'Sound/ru/verse_{letter}', verse.replace('[', '').replace(']', '').replace('{', '')
                    .replace('}', ''), 'phrase', None))
for (letter, clip), (text, rate) in texts.SCENE_VOICES.items():
    english.append((f'Sound/LetterScenes/{letter}/{clip}', text, 'word', rate))


def plain(text):
    """The text as the synthesiser gets it: no stress marks, and no dashes or quotes its rules lack."""
    return re.sub(r'[—–«»]', ',', text.replace('+', ''))


# --- Russian stress ------------------------------------------------------------------------------------------
def ru_words(text):
    return [w for w in re.split(r'[^а-яёА-ЯЁ+]+', text) if w.replace('+', '')]


def espeak_stress(words):
    """The stressed vowel (0-based among the word's vowels) that espeak-ng gives each word, or None."""
    out = subprocess.run(['espeak-ng', '-v', 'ru', '-q', '-x', '\n'.join(words)], capture_output=True,
                         text=True, check=True).stdout
    # One clause a line; espeak-ng marks the main stress with ' before the vowel.
    got = [t for t in re.split(r'\s+', out) if t]
    if len(got) != len(words):
        return {w: None for w in words}
    result = {}
    for w, ph in zip(words, got):
        if "'" not in ph:
            result[w] = None
            continue
        # "@-" is espeak-ng's helper vowel before a sonorant, not a syllable of the word.
        before = re.sub(r'@-', '', ph.split("'")[0])
        result[w] = sum(1 for ch in before if ch in 'aAoOeEiIyuUV08@')
    return result


def festival(script, log):
    with open(log, 'w') as f:
        return subprocess.run(['festival', '-b', script], stdout=subprocess.PIPE, stderr=f, text=True,
                              check=True).stdout


def parse_lex(line):
    """('word' pos (((ph ph) 1) ...)) as printed by festival: the syllables and their stresses."""
    m = re.match(r'\("([^"]+)" \S+ (.*)\)$', line.strip())
    if not m:
        return None, None
    syls = re.findall(r'\(\(([^()]*)\) (\d)\)', m.group(2))
    return m.group(1), [(ph, int(st)) for ph, st in syls]


def russian_lexicon(items):
    """festival lexicon entries that move the stress where it differs from the wanted one: the "+" of our
    texts, else espeak-ng's."""
    wanted = {}
    for _, text, _, _ in items:
        for w in ru_words(text):
            lw = w.lower()
            key = lw.replace('+', '')
            if '+' in lw:
                wanted[key] = sum(1 for ch in lw.split('+')[0] if ch in RU_VOWELS)
            else:
                wanted.setdefault(key, None)
    plain_words = sorted(k for k, v in wanted.items() if v is None)
    for w, v in espeak_stress(plain_words).items():
        wanted[w] = v
    script = os.path.join(work, 'ru_lookup.scm')
    with open(script, 'w', encoding='utf-8') as f:
        f.write('(voice_msu_ru_nsh_clunits)\n')
        for w in sorted(wanted):
            f.write(f'(print (lex.lookup {scheme_string(w)} nil))\n')
    entries, changed = [], []
    for line in festival(script, os.path.join(work, 'ru_lookup.log')).splitlines():
        w, syls = parse_lex(line)
        # A word of one syllable has nowhere else to put its stress; festival leaves function words unstressed.
        if not w or len(syls) < 2 or wanted.get(w) is None or wanted[w] >= len(syls):
            continue
        want = wanted[w]
        have = [i for i, (_, st) in enumerate(syls) if st]
        if have == [want]:
            continue
        body = ' '.join(f'(({ph}) {1 if i == want else 0})' for i, (ph, _) in enumerate(syls))
        entries.append(f'(lex.add.entry \'({scheme_string(w)} nil ({body})))')
        changed.append(w)
    return entries, changed


# --- synthesis -----------------------------------------------------------------------------------------------
SCHEME_COMMON = r'''
(define (word-start w) (item.feat w "R:SylStructure.daughter1.daughter1.segment_start"))
(define (report file u)
  (format t "CLIP %s %d" file (length (utt.relation.items u 'Syllable)))
  (mapcar (lambda (w) (format t " %s:%f:%f" (item.name w) (word-start w) (item.feat w 'word_end)))
          (utt.relation.items u 'Word))
  (format t "\n"))
'''


def run_english(items, rates, save):
    script = os.path.join(work, 'en.scm' if save else 'en_measure.scm')
    with open(script, 'w', encoding='utf-8') as f:
        f.write('(voice_cmu_us_slt_arctic_hts)\n' + SCHEME_COMMON)
        for w, syls in texts.LEXICON_EN.items():
            f.write(f"(lex.add.entry '({scheme_string(w)} nil {syls}))\n")
        f.write('(define base_params hts_engine_params)\n')
        for i, (clip, text, _, _) in enumerate(items):
            wav = os.path.join(work, f'en_{i:03d}.wav')
            f.write(f'(set! hts_engine_params (append base_params (list (list "-r" {rates[i]:.3f}))))\n')
            f.write(f'(set! u (SynthText {scheme_string(plain(text))}))\n')
            if save:
                f.write(f'(utt.save.wave u {scheme_string(wav)} \'riff)\n')
            f.write(f'(report {scheme_string(str(i))} u)\n')
    return parse_report(festival(script, script + '.log'))


def run_russian(items, lexicon):
    script = os.path.join(work, 'ru.scm')
    with open(script, 'w', encoding='utf-8') as f:
        f.write('(voice_msu_ru_nsh_clunits)\n' + SCHEME_COMMON + '\n'.join(lexicon) + '\n')
        for i, (clip, text, _, _) in enumerate(items):
            wav = os.path.join(work, f'ru_{i:03d}.wav')
            f.write(f'(set! u (SynthText {scheme_string(plain(text))}))\n')
            f.write(f'(utt.save.wave u {scheme_string(wav)} \'riff)\n(report {scheme_string(str(i))} u)\n')
    return parse_report(festival(script, script + '.log'))


def parse_report(out):
    """index -> (syllables, [(word, start, end)])"""
    result = {}
    for line in out.splitlines():
        if not line.startswith('CLIP '):
            continue
        parts = line.split()
        words = []
        for p in parts[3:]:
            name, start, end = p.rsplit(':', 2)
            words.append((name, float(start), float(end)))
        result[int(parts[1])] = (int(parts[2]), words)
    return result


def speech_span(words):
    voiced = [w for w in words if w[2] > w[1]]
    return (voiced[0][1], voiced[-1][2]) if voiced else (0.0, 0.0)


# English: measure at the voice's own rate, then speak each instruction and phrase at its target rate.
base_rates = [r if r else 1.0 for _, _, _, r in english]
measured = run_english(english, base_rates, save=False)
rates = []
for i, (_, _, kind, rate) in enumerate(english):
    if rate:
        rates.append(rate)
        continue
    syllables, words = measured[i]
    start, end = speech_span(words)
    natural = syllables / max(end - start, 0.1)
    target = INSTRUCTION_RATE if kind == 'instruction' else PHRASE_RATE
    rates.append(min(1.0, max(0.65, target / natural)))
timing_en = run_english(english, rates, save=True)

lexicon, restressed = russian_lexicon(russian)
timing_ru = run_russian(russian, lexicon)


# --- finishing -----------------------------------------------------------------------------------------------
def finish_english(i):
    clip, text, kind, _ = english[i]
    cut, length = audiolib.finish(os.path.join(work, f'en_{i:03d}.wav'), os.path.join(res, clip + '.ogg'), res,
                                  work)
    return clip, length


def russian_tempo(i):
    """The clunits voice speaks at its own pace; sox's tempo (which keeps the pitch) slows it to the target."""
    _, _, kind, _ = russian[i]
    syllables, words = timing_ru[i]
    start, end = speech_span(words)
    natural = syllables / max(end - start, 0.1)
    target = INSTRUCTION_RATE if kind == 'instruction' else PHRASE_RATE
    return min(1.0, max(0.7, target / natural))


def finish_russian(i):
    clip, text, kind, _ = russian[i]
    tempo = russian_tempo(i)
    cut, length = audiolib.finish(os.path.join(work, f'ru_{i:03d}.wav'), os.path.join(res, clip + '.ogg'), res,
                                  work, effects=['tempo', '-s', f'{tempo:.4f}'])
    return clip, length, cut, tempo


with ThreadPoolExecutor(max_workers=os.cpu_count() or 4) as pool:
    done_en = list(pool.map(finish_english, range(len(english))))
    done_ru = list(pool.map(finish_russian, range(len(russian))))


# --- the verses' moments -------------------------------------------------------------------------------------
def first_word(marked):
    return re.sub(r'[^а-яёa-z-]', '', marked.split()[0].replace('+', '').lower())


verses = {}
ru_index = {clip: i for i, (clip, _, _, _) in enumerate(russian)}
for letter, (bukva, slovo) in verse_marks.items():
    i = ru_index[f'Sound/ru/verse_{letter}']
    clip, length, cut, tempo = done_ru[i]
    words = timing_ru[i][1]
    moments = []
    at = 0
    for marked in (bukva, slovo):
        want = first_word(marked)
        while at < len(words) and re.sub(r'[^а-яёa-z-]', '', words[at][0].lower()) != want:
            at += 1
        if at == len(words):
            sys.exit(f'verse {letter}: the synthesiser has no word "{want}"')
        # The synthesiser's time, after the silence cut at the start and the slowing by `tempo`.
        moments.append(round(max(0.0, (words[at][1] - cut) / tempo), 3))
        at += 1
    word = texts.LETTER_SCENES[letter][0]
    verses[letter] = {'clip': clip, 'bukvaDelay': moments[0], 'slovoDelay': moments[1], 'length': round(length, 3),
                      'word': word, 'bukvaClip': f'Sound/Letters/{letter}',
                      'slovoClip': f'Sound/LetterScenes/{letter}/word'}

with open(os.path.join(strings_dir, 'verses.json'), 'w', encoding='utf-8') as f:
    f.write('{ "format": 1,\n  "verses": {\n')
    f.write(',\n'.join(f'    "{k}": ' + json.dumps(v, ensure_ascii=False) for k, v in sorted(verses.items())))
    f.write('\n  } }\n')

print(f'  {len(done_en)} English clips, {len(done_ru)} Russian clips; stress moved in: {", ".join(restressed)}')
