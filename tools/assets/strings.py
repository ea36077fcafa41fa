#!/usr/bin/python3
# The phrase table, assets/strings/strings.json, in the format the localisation service reads: every
# phrase with its English and its Russian, a text or a clip (a resource path without extension).
#   strings.py STRINGS_DIR
import json
import os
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
