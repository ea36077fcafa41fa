#!/usr/bin/python3
# Writes a learning record (progress.json, beside a settings.json) for trying out and photographing the
# progress page: "empty" (nothing met yet), "half" (A to M learnt, the rest on the way or not met) or
# "all" (every letter known well), with a week of play time ending today.
#   progress_fixture.py FILE empty|half|all [TODAY]
# TODAY is the local day number (days since 1970-01-01 here); by default this machine's today.
import datetime
import json
import sys

GAMES = ['NaidiBukvu', 'NaidiKartinku', 'NaidiKartinki', 'SostavSlovo', 'Raskraska']
path, kind = sys.argv[1], sys.argv[2]
today = int(sys.argv[3]) if len(sys.argv) > 3 else (datetime.date.today() - datetime.date(1970, 1, 1)).days
values = {}
if kind != 'empty':
    values['RecordFormat'] = 1
    for i, letter in enumerate('ABCDEFGHIJKLMNOPQRSTUVWXYZ'):
        level = 4 if kind == 'all' or i < 13 else [3, 2, 1, 0][i % 4]
        if level == 0:
            continue
        values[f'Level.{letter}'] = level
        values[f'Day.{letter}'] = today - i % 3
        for g, game in enumerate(GAMES):
            asked = level * 2 + (i + g) % 3
            wrong = (4 - level) + (i + g) % 2
            values[f'{game}.{letter}.asked'] = asked
            values[f'{game}.{letter}.rightFirst'] = max(0, asked - wrong)
            values[f'{game}.{letter}.wrong'] = wrong
            values[f'{game}.{letter}.day'] = today - i % 3
    for d, minutes in enumerate([12, 0, 25, 40, 18, 33, 9] if kind == 'half' else [20, 15, 30, 45, 10, 35, 28]):
        if minutes:
            values[f'Played.{today - 6 + d}'] = minutes * 60
with open(path, 'w', encoding='utf-8') as f:
    json.dump({'format': 1, 'values': {k: {'int': v} for k, v in sorted(values.items())}}, f)
    f.write('\n')
