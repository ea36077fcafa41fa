#!/usr/bin/python3
# The phrase table, assets/strings/strings.json, in the format the localisation service reads: every
# phrase with its English and its Russian, a text or a clip (a resource path without extension).
#   strings.py STRINGS_DIR [RUSSIAN_TABLE.md]
# With a second argument it also writes the Russian texts for a reader: every phrase, and the verses with the
# stress of each word marked as ru_stress.txt gives it.
import json
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import texts  # noqa: E402

out = os.path.join(sys.argv[1], 'strings.json')
phrases = {}
for name, (en, ru) in texts.INTERFACE.items():
    phrases[name] = {'English': en, 'Russian': ru}


def clip_phrase(name, clip, en_text, ru_text):
    phrases[name] = {'English': {'text': en_text, 'clip': f'Sound/en/{clip}'},
                     'Russian': {'text': ru_text, 'clip': f'Sound/ru/{clip}'}}


for i, (en, ru) in enumerate(zip(texts.PRAISE_EN, texts.PRAISE_RU)):
    clip_phrase(f'Praise{i + 1}', f'praise_{i + 1}', en, ru)
for i, (en, ru) in enumerate(zip(texts.WRONG_EN, texts.WRONG_RU)):
    clip_phrase(f'Wrong{i + 1}', f'wrong_{i + 1}', en, ru)
# Instructions and closings by a phrase name made from their clip's: find_the_letter -> FindTheLetter,
# instruction_colouring_book -> InstructionColouringBook.
for clip, (en, ru) in list(texts.INSTRUCTIONS.items()) + list(texts.CLOSING.items()):
    clip_phrase(''.join(p.capitalize() for p in clip.split('_')), clip, en, ru)

with open(out, 'w', encoding='utf-8') as f:
    f.write('{ "format": 1,\n  "phrases": {\n')
    f.write(',\n'.join(f'    {json.dumps(k, ensure_ascii=False)}: {json.dumps(v, ensure_ascii=False)}'
                       for k, v in phrases.items()))
    f.write('\n  } }\n')
print(f'  {len(phrases)} phrases')


def stressed(text):
    """The text with an acute accent on the stressed vowel of every word of two or more syllables."""
    marks = {}
    for line in open(os.path.join(texts.HERE, 'ru_stress.txt'), encoding='utf-8'):
        w = line.strip()
        if w and not w.startswith('#') and '+' in w:
            i = w.index('+')
            marks[w.replace('+', '')] = i
    vowels = 'аеёиоуыэюяАЕЁИОУЫЭЮЯ'

    def one(m):
        w = m.group(0)
        at = marks.get(w.lower())
        if at is None or sum(1 for ch in w if ch in vowels) < 2 or 'ё' in w.lower():
            return w
        return w[:at + 1] + '\u0301' + w[at + 1:]
    return re.sub(r'[а-яёА-ЯЁ]+', one, text)


# What the second reading of the Russian texts changed, for the record in the readers' table.
READING_CHANGES = [
    '`InstructionPicturesToLetters`: «Перенеси каждую картинку к первой букве её слова!» became «Перенеси '
    'каждую картинку к букве, с которой начинается её название!»: a picture has a name (название), not a '
    'word, and the sentence now says it as `FindTheLetter` does.',
    'Verse I: «Мяч, и гол!» became «Мяч — и гол!»: a dash, not a comma, before the «и» that joins the two '
    '(said the same: the voice is given the dash as a comma).',
    'Verse Y: «Буква Y в горах живёт. yak, лохматый бык, идёт.» said that the letter lives in the mountains; '
    'it became «Буква Y! В горах, где лёд, yak, лохматый бык, живёт.», the yak of the snowy peaks the scene '
    'shows, in the other verses\' form (the letter, then a line, then the word and its rhyme).',
]

if len(sys.argv) > 2:
    rows = ['# Russian texts', '',
            'Every Russian text of the app, from `tools/assets/texts.py`; made by `tools/assets/strings.py`. In the '
            'spoken texts an accent marks the stressed vowel of each word of two or more syllables, as the voice '
            'is given it (`tools/assets/ru_stress.txt`; ё is always stressed). In the verses the English letter '
            'and word, in Latin letters, are said by the English voice.', '',
            '## Spoken phrases', '', '| phrase | English | Russian |', '|---|---|---|']
    for name, v in phrases.items():
        if isinstance(v['English'], dict):
            rows.append(f"| `{name}` | {v['English']['text']} | {stressed(v['Russian']['text'])} |")
    rows += ['', '## The letter scenes\' verses', '', '| letter | word | verse |', '|---|---|---|']
    for letter, (word, verse) in texts.LETTER_SCENES.items():
        rows.append(f"| {letter} | {word} | {stressed(verse.replace('[', '**').replace(']', '**').replace('{', '*').replace('}', '*'))} |")
    rows += ['', '## Interface texts', '', '| phrase | English | Russian |', '|---|---|---|']
    for name, v in phrases.items():
        if not isinstance(v['English'], dict):
            cell = lambda t: t.replace('\n', ' / ').replace('|', '\\|')
            rows.append(f"| `{name}` | {cell(v['English'])} | {cell(v['Russian'])} |")
    rows += ['', '## Readings', '',
             'Every text here has been read twice through as a Russian-speaking parent reads to a four-year-old: '
             'grammar, agreement, aspect, word order, ё, each marked stress, punctuation, the verses\' rhymes and '
             'metre, and each verse against its scene as it looks at 4 s. The second reading changed:', '']
    rows += [f'- {change}' for change in READING_CHANGES]
    with open(sys.argv[2], 'w', encoding='utf-8') as f:
        f.write('\n'.join(rows) + '\n')
