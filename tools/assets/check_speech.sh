#!/usr/bin/env bash
# An independent listener for the spoken picture words: PocketSphinx (Debian's pocketsphinx with the
# en-us model), given the 146 names as its only grammar, hears each word clip padded with 0.3 s of silence.
# Prints how many it recognised and each miss as "name -> what it heard". Exit status 0 at 95% or more.
#   tools/assets/check_speech.sh [RESOURCES_DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
res=${1:-$here/../../assets/resources}
model=/usr/share/pocketsphinx/model/en-us
py=/usr/bin/python3
for tool in pocketsphinx_continuous sox "$py"; do
  command -v "$tool" >/dev/null || { echo "check_speech: $tool is missing (tools/assets/deps.sh)" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The grammar and a dictionary of just its words, from the model's dictionary; a word it lacks is
# given here.
"$py" - "$here" "$work" "$model" <<'PY'
import sys
sys.path.insert(0, sys.argv[1])
import texts
work, model = sys.argv[2], sys.argv[3]
names = texts.picture_names()
extra = {'numbat': ['N AH M B AE T']}
prons = {}
for line in open(f'{model}/cmudict-en-us.dict', encoding='utf-8'):
    word, phones = line.split(None, 1)
    prons.setdefault(word.split('(')[0], []).append((word, phones.strip()))
with open(f'{work}/names.dict', 'w') as f:
    for w in sorted({t for n in names for t in n.split()}):
        entries = prons.get(w) or [(w if i == 0 else f'{w}({i + 1})', p) for i, p in enumerate(extra[w])]
        for key, p in entries:
            f.write(f'{key} {p}\n')
with open(f'{work}/names.jsgf', 'w') as f:
    f.write('#JSGF V1.0;\ngrammar names;\npublic <name> = ' + ' | '.join(names) + ' ;\n')
with open(f'{work}/names.txt', 'w') as f:
    f.write('\n'.join(names) + '\n')
PY

heard=0
total=0
misses=()
while IFS= read -r name; do
  total=$((total + 1))
  sox "$res/Sound/$name.ogg" -r 16000 -c 1 -b 16 "$work/in.wav" pad 0.3 0.3
  got=$(pocketsphinx_continuous -infile "$work/in.wav" -hmm "$model/en-us" -dict "$work/names.dict" \
    -jsgf "$work/names.jsgf" -logfn /dev/null 2>/dev/null | tr '\n' ' ' | sed 's/ *$//')
  if [ "$got" = "$name" ]; then
    heard=$((heard + 1))
  else
    misses+=("$name -> ${got:-(nothing)}")
  fi
done <"$work/names.txt"

echo "recognised $heard of $total spoken words ($((100 * heard / total))%)"
for m in "${misses[@]}"; do echo "  miss: $m"; done
[ $((100 * heard)) -ge $((95 * total)) ]
