#!/usr/bin/python3
# The music: public-domain tunes written in ABC notation (music/*.abc), made into MIDI by abc2midi and
# played by fluidsynth with the General MIDI sound font. Each piece is written out three times; the middle
# copy, cut sample-exactly, is the loop: it begins with the reverberation that the copy before it left, so
# its end runs on into its start without a seam.
#   music.py RESOURCES_DIR WORK_DIR
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import audiolib  # noqa: E402

here = os.path.dirname(os.path.abspath(__file__))
res, work = sys.argv[1:3]
work = os.path.join(work, 'music')
os.makedirs(work, exist_ok=True)
SOUNDFONT = '/usr/share/sounds/sf2/FluidR3_GM.sf2'
SR = 44100

# clip -> (tune file, beats in one copy, beats a minute)
TRACKS = {
    'Music/standard': ('standard.abc', 96, 120),
    'Music/winter': ('winter.abc', 128, 120),
    'Sound/LetterScenes/V/camel_song': ('camel.abc', 32, 100),
    'Sound/LetterScenes/U/disco': ('disco.abc', 64, 120),
}


def tripled(abc):
    """The tune with the body of every voice written three times over."""
    head, body = abc.split('\n%%body\n', 1)
    out = [head]
    for block in re.split(r'\n(?=V:)', body.strip()):
        first, rest = block.split('\n', 1)
        out.append(first + '\n' + '\n'.join([rest.strip()] * 3))
    return '\n'.join(out) + '\n'


def render(clip, tune, beats, bpm):
    name = os.path.splitext(tune)[0]
    abc = os.path.join(work, name + '.abc')
    with open(abc, 'w') as f:
        f.write(tripled(open(os.path.join(here, 'music', tune)).read()))
    mid = os.path.join(work, name + '.mid')
    subprocess.run(['abc2midi', abc, '-o', mid, '-silent'], check=True, stdout=subprocess.DEVNULL)
    wav = os.path.join(work, name + '.wav')
    subprocess.run(['fluidsynth', '-ni', '-q', '-g', '0.5', '-r', str(SR), '-F', wav, SOUNDFONT, mid],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    x, rate = audiolib.read_wav(wav)
    n = beats * 60 * SR // bpm
    if (beats * 60 * SR) % bpm or len(x) < 2 * n:
        sys.exit(f'{tune}: {len(x)} samples, a copy of {n} does not fit three times')
    loop = x[n:2 * n]
    mono = os.path.join(work, name + '.loop.wav')
    audiolib.write_wav(mono, loop, SR)
    small = os.path.join(work, name + '.22k.wav')
    # 44100 to 22050 halves the count exactly, so the loop keeps its length to the sample.
    audiolib.resample(mono, small)
    y, r = audiolib.read_wav(small)
    y = audiolib.level(y, r, 'music')
    if clip in ONE_SHOTS:
        y = audiolib.fade_out(y, r, 0.4)
    audiolib.encode_checked(y, os.path.join(res, clip + '.ogg'), res, work, 'music', rate=r, loop=True)
    return clip, len(y) / r


# Played once and stopped, not looped: its end fades out instead of stopping on a loud sample.
ONE_SHOTS = {'Sound/LetterScenes/V/camel_song'}

for clip, parts in TRACKS.items():
    c, seconds = render(clip, *parts)
    print(f'  {c}: a loop of {seconds:.2f} s')
