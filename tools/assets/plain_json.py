#!/usr/bin/python3
# Rewrites hand-edited JSON data files in the one style the tree keeps them in, with the same values:
# two-space indents; a list or object that fits on its line (at most 100 columns, no deeper than two
# levels) on one line; each number as the shortest decimal that is the same single-precision float,
# so that a sum's float artefact (0.8999999999999999) is written 0.9. The engine reads every number
# of these files as a single-precision float: what it reads does not change by a bit.
#   plain_json.py FILE...          rewrites the files in place
#   plain_json.py --check FILE...  exits 1, naming the files that are not written so
import json
import struct
import sys

WIDTH = 100


def single(x):
    return struct.unpack('f', struct.pack('f', x))[0]


def number(v):
    if isinstance(v, bool) or not isinstance(v, float):
        return json.dumps(v)
    if repr(v).endswith('.0'):
        return repr(v)
    # The shortest decimal that is the same single-precision number.
    for digits in range(1, 18):
        s = f'{v:.{digits}g}'
        if single(float(s)) == single(v):
            break
    if 'e' in s:
        s = repr(float(s))
    return s if ('.' in s or 'e' in s or float(s) != int(float(s))) else str(int(float(s)))


def depth(v):
    if isinstance(v, dict):
        return 1 + max((depth(x) for x in v.values()), default=0)
    if isinstance(v, list):
        return 1 + max((depth(x) for x in v), default=0)
    return 0


def inline(v):
    if isinstance(v, dict):
        if not v:
            return '{}'
        return '{ ' + ', '.join(json.dumps(k, ensure_ascii=False) + ': ' + inline(x) for k, x in v.items()) + ' }'
    if isinstance(v, list):
        if not v:
            return '[]'
        return '[' + ', '.join(inline(x) for x in v) + ']'
    if isinstance(v, str):
        return json.dumps(v, ensure_ascii=False)
    if v is None:
        return 'null'
    return number(v)


def write(v, indent, lead):
    one = inline(v)
    if not isinstance(v, (dict, list)) or (depth(v) <= 2 and indent + lead + len(one) <= WIDTH):
        return one
    pad = ' ' * (indent + 2)
    if isinstance(v, dict):
        items = []
        for k, x in v.items():
            key = json.dumps(k, ensure_ascii=False) + ': '
            items.append(pad + key + write(x, indent + 2, len(key)))
        return '{\n' + ',\n'.join(items) + '\n' + ' ' * indent + '}'
    items = [pad + write(x, indent + 2, 0) for x in v]
    return '[\n' + ',\n'.join(items) + '\n' + ' ' * indent + ']'


def plain(text):
    return write(json.loads(text), 0, 0) + '\n'


def main(args):
    check = args[:1] == ['--check']
    files = args[1:] if check else args
    wrong = []
    for f in files:
        with open(f, encoding='utf-8') as fh:
            text = fh.read()
        out = plain(text)
        if out != text:
            wrong.append(f)
            if not check:
                with open(f, 'w', encoding='utf-8') as fh:
                    fh.write(out)
    if check and wrong:
        print('not in the plain style (tools/assets/plain_json.py FILE rewrites it): ' + ' '.join(wrong), file=sys.stderr)
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
