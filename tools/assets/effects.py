#!/usr/bin/python3
# The sound effects, synthesised from tones and noise (numpy), plus a cheer of layered synthetic voices and
# the applause of the General MIDI sound font; all finished by audiolib. Every random draw comes from one
# seeded generator per sound, so each run writes the same files.
#   effects.py RESOURCES_DIR WORK_DIR [CLIP...]     (clips named: only those are made)
import os
import subprocess
import sys

import numpy as np
from scipy.signal import butter, sosfilt

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import audiolib  # noqa: E402

res, work = sys.argv[1:3]
only = set(sys.argv[3:])
work = os.path.join(work, 'effects')
os.makedirs(work, exist_ok=True)
SR = 44100


def t_(d):
    return np.arange(int(d * SR)) / SR


def rng(seed):
    return np.random.default_rng(seed)


def env(d, attack, decay_to_end=True, curve=4.0):
    """Fast rise over `attack` seconds, then an exponential fall to silence at the end."""
    t = t_(d)
    a = np.minimum(1.0, t / max(attack, 1e-4))
    return a * np.exp(-curve * t / d) if decay_to_end else a


def sweep(f0, f1, d, shape='exp'):
    """A sine whose frequency glides from f0 to f1 over d seconds."""
    t = t_(d)
    f = f0 * (f1 / f0) ** (t / d) if shape == 'exp' else f0 + (f1 - f0) * t / d
    return np.sin(2 * np.pi * np.cumsum(f) / SR)


def band(x, lo, hi, order=2):
    return sosfilt(butter(order, [lo, hi], btype='band', fs=SR, output='sos'), x)


def low(x, f, order=2):
    return sosfilt(butter(order, f, btype='low', fs=SR, output='sos'), x)


def high(x, f, order=2):
    return sosfilt(butter(order, f, btype='high', fs=SR, output='sos'), x)


def place(total, *parts):
    """Mixes (start seconds, samples) parts into a buffer of `total` seconds."""
    out = np.zeros(int(total * SR))
    for at, x in parts:
        i = int(at * SR)
        n = min(len(x), len(out) - i)
        out[i:i + n] += x[:n]
    return out


def loop_seam(x, fade=0.25):
    """Makes a loop seamless: the last `fade` seconds are cross-faded into the start, then dropped."""
    n = int(fade * SR)
    head, tail = x[:n].copy(), x[-n:]
    w = np.linspace(0, 1, n)
    x = x[:-n].copy()
    x[:n] = head * w + tail * (1 - w)
    return x


def bell(f, d, partials=((1, 1), (2.76, 0.4), (5.4, 0.2)), decay=6.0):
    t = t_(d)
    return sum(a * np.sin(2 * np.pi * f * k * t) * np.exp(-decay * k ** 0.5 * t / d * 3) for k, a in partials)


# --- the sounds -------------------------------------------------------------------------------------------------
def click():
    # A tone that rings a moment after the tick: a bare 50 ms tick is too brief to be heard at the others' level.
    d = 0.07
    tone = (np.sin(2 * np.pi * 2200 * t_(d)) + 0.3 * np.sin(2 * np.pi * 4400 * t_(d))) * env(d, 0.001, curve=5)
    return tone + 0.5 * band(rng(1).standard_normal(int(d * SR)), 2000, 6000) * env(d, 0.001, curve=14)


def pop():
    d = 0.15
    return sweep(900, 220, d) * env(d, 0.003, curve=6)


def cartoon_pop():
    d = 0.22
    x = sweep(300, 1400, d) * env(d, 0.004, curve=5)
    return x + 0.3 * low(rng(2).standard_normal(int(d * SR)), 2000) * env(d, 0.001, curve=30)


def magic():
    d = 1.0
    notes = [1047, 1319, 1568, 2093, 2637, 3136, 4186]
    parts = [(i * 0.07, bell(f, 0.5) * 0.5) for i, f in enumerate(notes)]
    shimmer = sweep(1200, 4800, 0.9) * (0.5 + 0.5 * np.sin(2 * np.pi * 24 * t_(0.9))) * env(0.9, 0.1, curve=3) * 0.25
    return place(d, (0, shimmer), *parts)


def burst():
    d = 0.25
    n = rng(3).standard_normal(int(d * SR))
    return low(n, 6000) * env(d, 0.0005, curve=14) + sweep(180, 50, d) * env(d, 0.001, curve=10) * 0.8


def whoosh(d=0.5, lo=300, hi=3000, seed=4):
    n = rng(seed).standard_normal(int(d * SR))
    t = t_(d)
    shape = np.sin(np.pi * t / d) ** 2
    # A band that sweeps up and back as the air passes.
    out = np.zeros_like(n)
    steps = 20
    for k in range(steps):
        a, b = k * len(n) // steps, (k + 1) * len(n) // steps
        c = lo + (hi - lo) * np.sin(np.pi * (k + 0.5) / steps)
        out[a:b] = band(n, c * 0.7, c * 1.3)[a:b]
    return out * shape


def fly_back():
    d = 0.35
    return whoosh(d, 500, 2500, 5) * 0.7 + sweep(700, 350, d) * env(d, 0.01, curve=5) * 0.3


def gate_press():
    d = 0.12
    return sweep(660, 520, d) * env(d, 0.002, curve=7) + 0.4 * np.sin(2 * np.pi * 1320 * t_(d)) * env(d, 0.001, curve=12)


def brush():
    d = 0.45
    return whoosh(d, 1500, 6000, 6) * 0.6 + place(d, (0.15, bell(2093, 0.3) * 0.3))


def applause_gm():
    """Program 126 of General MIDI (applause), held three seconds, from the sound font by fluidsynth."""
    mid = os.path.join(work, 'applause.mid')
    write_midi(mid, [(0, 126, 60, 3.0, 110), (0, 126, 64, 3.0, 100), (0, 126, 67, 3.0, 90)])
    wav = os.path.join(work, 'applause_gm.wav')
    subprocess.run(['fluidsynth', '-ni', '-q', '-g', '1.0', '-r', str(SR), '-F', wav, SOUNDFONT, mid],
                   check=True, stdout=subprocess.DEVNULL)
    x, _ = audiolib.read_wav(wav)
    x = x[: int(3.2 * SR)]
    fade = int(1.0 * SR)
    x[-fade:] *= np.linspace(1, 0, fade) ** 2
    return x


def cheer():
    """Children's "yay!": the English voice at several pitches and starts, over applause."""
    scm = os.path.join(work, 'cheer.scm')
    wav = os.path.join(work, 'cheer_voice.wav')
    with open(scm, 'w') as f:
        f.write('(voice_cmu_us_slt_arctic_hts)\n(utt.save.wave (SynthText "Yaaay!") "%s" \'riff)\n' % wav)
    subprocess.run(['festival', '-b', scm], check=True)
    voices = []
    for i, (shift, at) in enumerate([(300, 0.0), (500, 0.04), (150, 0.09), (700, 0.02), (400, 0.12)]):
        out = os.path.join(work, f'cheer_{i}.wav')
        subprocess.run(['sox', '-R', '-V1', wav, '-r', str(SR), '-c', '1', '-b', '16', out, 'pitch', str(shift),
                        'tempo', '-s', str(1.0 + 0.04 * i)], check=True)
        v, _ = audiolib.read_wav(out)
        voices.append((at, v * 0.5))
    crowd = applause_gm()[: int(1.8 * SR)] * 0.5
    crowd[-int(0.6 * SR):] *= np.linspace(1, 0, int(0.6 * SR))
    return place(1.9, (0, crowd), *voices)


def rain():
    d = 6.0
    r = rng(7)
    n = low(high(r.standard_normal(int(d * SR)), 400), 7000) * 0.25
    drops = [(r.uniform(0, d - 0.05), sweep(r.uniform(1500, 4000), r.uniform(3000, 6000), 0.02) * env(0.02, 0.001, curve=6)
              * r.uniform(0.2, 0.7)) for _ in range(260)]
    return loop_seam(place(d, (0, n), *drops))


def clink():
    d = 0.8
    return bell(3100, d, ((1, 1), (1.52, 0.6), (2.43, 0.4), (3.9, 0.2)), decay=4) + place(d, (0.09, bell(3600, 0.6) * 0.5))


def crunch():
    d = 0.6
    r = rng(8)
    parts = []
    for k in range(3):
        at = 0.18 * k
        for _ in range(40):
            parts.append((at + r.uniform(0, 0.12), band(r.standard_normal(200), 1500, 6000) * env(200 / SR, 0.0005, curve=8)
                          * r.uniform(0.3, 1.0)))
    return place(d, *parts)


def lick():
    d = 0.7
    r = rng(9)
    n = r.standard_normal(int(d * SR))
    t = t_(d)
    # A wet, rising band, twice: "slurp, slurp".
    out = np.zeros_like(n)
    for k in range(14):
        a, b = k * len(n) // 14, (k + 1) * len(n) // 14
        c = 600 + 1800 * ((k % 7) / 6)
        out[a:b] = band(n, c * 0.8, c * 1.25)[a:b]
    return out * np.sin(np.pi * (t % 0.35) / 0.35) ** 2


def kick():
    d = 0.3
    return sweep(150, 45, d) * env(d, 0.001, curve=9) + 0.5 * band(rng(10).standard_normal(int(d * SR)), 800, 4000) * env(d, 0.0005, curve=40)


def drop():
    d = 0.7
    fall = sweep(2000, 400, 0.5) * env(0.5, 0.02, decay_to_end=False) * 0.4
    return place(d, (0, fall), (0.5, kick()[: int(0.2 * SR)]))


def jump(f0=250, f1=900, d=0.35):
    t = t_(d)
    f = f0 * (f1 / f0) ** (t / d) * (1 + 0.05 * np.sin(2 * np.pi * 30 * t))
    return np.sin(2 * np.pi * np.cumsum(f) / SR) * env(d, 0.005, curve=3)


def glasses():
    d = 0.7
    return place(d, (0, bell(2637, 0.5) * 0.6), (0.08, bell(3520, 0.5) * 0.5), (0.16, bell(4699, 0.5) * 0.4))


def pencil():
    d = 0.9
    r = rng(11)
    n = band(r.standard_normal(int(d * SR)), 2500, 8000)
    t = t_(d)
    strokes = np.abs(np.sin(2 * np.pi * 3.3 * t)) ** 0.5
    return n * strokes * (0.6 + 0.4 * r.random(len(t)))


def coin():
    d = 0.9
    return place(d, (0, bell(1976, 0.25, ((1, 1), (2, 0.3)), 3)), (0.09, bell(2637, 0.8, ((1, 1), (2, 0.3), (3, 0.1)), 4)))


def bird_song():
    d = 2.4
    r = rng(12)
    parts = []
    at = 0.0
    while at < d - 0.2:
        n = r.integers(2, 6)
        f0 = r.uniform(2500, 4200)
        for k in range(n):
            dur = r.uniform(0.04, 0.09)
            up = r.random() < 0.5
            parts.append((at, sweep(f0, f0 * (1.4 if up else 0.7), dur) * env(dur, 0.005, curve=2) * 0.6))
            at += dur + 0.02
        if r.random() < 0.4:
            trill = 0.25
            tt = t_(trill)
            f = f0 * (1 + 0.15 * np.sin(2 * np.pi * 28 * tt))
            parts.append((at, np.sin(2 * np.pi * np.cumsum(f) / SR) * env(trill, 0.01, curve=2) * 0.5))
            at += trill
        at += r.uniform(0.12, 0.3)
    return place(d, *parts)


def slurp(d=0.8, seed=13):
    r = rng(seed)
    n = r.standard_normal(int(d * SR))
    t = t_(d)
    c = 500 + 1500 * t / d
    out = np.zeros_like(n)
    for k in range(16):
        a, b = k * len(n) // 16, (k + 1) * len(n) // 16
        cc = c[(a + b) // 2]
        out[a:b] = band(n, cc * 0.85, cc * 1.2)[a:b]
    return out * np.sin(np.pi * t / d) ** 0.7 * (0.6 + 0.4 * np.sin(2 * np.pi * 9 * t))


def coffee():
    d = 1.4
    return place(d, (0, slurp(0.8, 13)), (0.95, sweep(300, 180, 0.25) * env(0.25, 0.01, curve=5) * 0.5))


def lipstick():
    d = 0.6
    r = rng(14)
    t = t_(d)
    sq = np.sin(2 * np.pi * np.cumsum(900 + 500 * np.sin(np.pi * t / d)) / SR) * 0.25
    return (band(r.standard_normal(len(t)), 3000, 9000) * 0.6 + sq) * np.sin(np.pi * t / d) ** 2


def perfume():
    d = 0.9
    r = rng(15)
    hiss = high(r.standard_normal(int(0.35 * SR)), 4000) * env(0.35, 0.005, curve=3)
    return place(d, (0, hiss), (0.45, hiss * 0.9))


def knock():
    # Knuckles on wood: the hit and the board's short ring after it.
    d = 0.7
    r = rng(16)
    hit = band(r.standard_normal(int(0.16 * SR)), 200, 1200) * 0.7 * env(0.16, 0.001, curve=14)
    ring = (sweep(220, 150, 0.16) + 0.35 * sweep(470, 400, 0.16)) * env(0.16, 0.001, curve=7)
    one = hit + ring
    return place(d, (0, one), (0.22, one), (0.44, one))


def crack():
    # The shell gives twice, each a snap and a crackle of small breaks after it.
    d = 0.5
    r = rng(17)
    parts = []
    for at, gain in ((0.0, 1.0), (0.16, 0.8)):
        parts.append((at, high(r.standard_normal(int(0.04 * SR)), 1500) * env(0.04, 0.0003, curve=8) * gain))
        parts.append((at, sweep(900, 600, 0.05) * env(0.05, 0.001, curve=6) * 0.4 * gain))
        for _ in range(9):
            parts.append((at + r.uniform(0.01, 0.13), high(r.standard_normal(int(0.008 * SR)), 2000)
                          * env(0.008, 0.0002, curve=6) * r.uniform(0.4, 0.9) * gain))
    return place(d, *parts)


def chick():
    d = 1.2
    peep = lambda: sweep(3800, 2900, 0.11) * env(0.11, 0.008, curve=2)
    return place(d, (0, peep()), (0.3, peep()), (0.6, peep() * 0.9), (0.8, peep() * 0.8))


def step(f=90, seed=18):
    # The thud of a foot and the scuff of the ground under it.
    d = 0.25
    thud = (sweep(f, f * 0.6, d) + 0.4 * low(rng(seed).standard_normal(int(d * SR)), 900)) * env(d, 0.003, curve=10)
    scuff = band(rng(seed + 100).standard_normal(int(d * SR)), 300, 2500) * env(d, 0.004, curve=9) * 0.35
    return thud + scuff


def pulse():
    d = 0.9
    beat = lambda: sweep(70, 45, 0.14) * env(0.14, 0.005, curve=8)
    return loop_seam(place(d + 0.05, (0, beat()), (0.2, beat() * 0.7)), fade=0.05)


def drip():
    d = 0.35
    return place(d, (0, sweep(700, 2200, 0.08) * env(0.08, 0.002, curve=4)), (0.08, bell(1400, 0.2) * 0.15))


def pour():
    d = 2.5
    r = rng(19)
    n = r.standard_normal(int(d * SR))
    t = t_(d)
    bub = sum(band(n, f * 0.9, f * 1.1) * (0.5 + 0.5 * np.sin(2 * np.pi * r.uniform(3, 9) * t + r.uniform(0, 6)))
              for f in (500, 800, 1200, 1900))
    return bub * np.minimum(1, t / 0.1) * np.minimum(1, (d - t) / 0.3)


def volcano():
    d = 2.5
    r = rng(20)
    rumble = low(r.standard_normal(int(d * SR)), 150, 4) * 3
    boom = place(d, (0.6, sweep(90, 35, 1.5) * env(1.5, 0.01, curve=4)))
    t = t_(d)
    return (rumble * np.minimum(1, t / 0.5) + boom) * np.minimum(1, (d - t) / 0.8)


def raisins():
    d = 0.9
    r = rng(21)
    parts = []
    for k in range(4):
        for _ in range(10):
            parts.append((0.2 * k + r.uniform(0, 0.08), low(r.standard_normal(400), 1800) * env(400 / SR, 0.001, curve=6)
                          * r.uniform(0.3, 1)))
    return place(d, *parts)


def typing(seed):
    # Typewriter keys: each a click, the clack of the type bar and the frame's short ring.
    d = 0.5
    r = rng(seed)
    parts = []
    at = 0.0
    while at < d - 0.08:
        g = r.uniform(0.6, 1)
        clack = band(r.standard_normal(int(0.06 * SR)), 1200, 5000) * env(0.06, 0.0005, curve=7)
        body = sweep(r.uniform(420, 520), 330, 0.06) * env(0.06, 0.001, curve=6) * 0.5
        parts.append((at, (clack + body) * g))
        at += r.uniform(0.07, 0.11)
    return place(d, *parts)


def paper():
    d = 1.2
    r = rng(25)
    n = band(r.standard_normal(int(d * SR)), 1200, 7000)
    g = np.repeat(r.uniform(0.1, 1, int(d * 60) + 1), SR // 60)[: len(n)]
    g = low(g, 30)
    return n * g * np.minimum(1, t_(d) / 0.05) * np.minimum(1, (d - t_(d)) / 0.2)


def butterfly():
    d = 1.2
    r = rng(26)
    t = t_(d)
    flap = np.abs(np.sin(2 * np.pi * 7 * t)) ** 3
    return low(r.standard_normal(len(t)), 1200) * flap * np.sin(np.pi * t / d)


# --- letter scenes X to Z -----------------------------------------------------------------------------------
def bubbles():
    """Bloops rising in pitch, a few at a time, as from a fish's mouth."""
    d = 1.2
    r = rng(40)
    parts = []
    for k in range(7):
        f = r.uniform(350, 700)
        parts.append((k * 0.14 + r.uniform(0, 0.04), sweep(f, f * 2.2, 0.07) * env(0.07, 0.003, curve=3) * r.uniform(0.5, 1)))
    return place(d, *parts)


def xray():
    """The x-ray screen switching on: a mains hum that swells, with two bright beeps."""
    d = 1.4
    t = t_(d)
    hum = sum(np.sin(2 * np.pi * 120 * k * t) / k for k in range(1, 8)) * 0.25
    hum = hum * np.minimum(1, t / 0.3) * np.minimum(1, (d - t) / 0.3)
    beep = lambda: np.sin(2 * np.pi * 1760 * t_(0.12)) * env(0.12, 0.004, curve=2)
    return place(d, (0, hum), (0.35, beep() * 0.5), (0.6, beep() * 0.5))


def splash():
    d = 0.8
    r = rng(41)
    n = band(r.standard_normal(int(d * SR)), 500, 6000)
    return n * env(d, 0.01, curve=6) + place(d, (0.05, bubbles()[: int(0.5 * SR)] * 0.4))


def moo():
    """A yak's low grunt: a buzzing voice that falls, its mouth opening and closing (a moving formant)."""
    d = 1.3
    t = t_(d)
    f = 110 - 25 * t / d + 3 * np.sin(2 * np.pi * 5 * t)
    ph = 2 * np.pi * np.cumsum(f) / SR
    voice = sum(np.sin(k * ph) / k for k in range(1, 25))
    out = np.zeros_like(voice)
    # Three slices through a formant that rises ("m") and falls ("oo").
    for lo, hi, w in ((200, 500, 1.0), (500, 900, 0.6), (900, 1500, 0.25)):
        open_ = np.sin(np.pi * np.minimum(1, t / (0.7 * d))) ** (2 if lo > 300 else 1)
        out += band(voice, lo, hi) * w * open_
    return out * np.minimum(1, t / 0.08) * np.minimum(1, (d - t) / 0.25)


def yak_bell():
    """A cowbell swinging on the yak's neck: two knocks of a hollow metal bell."""
    d = 1.2
    hit = lambda: bell(540, 0.6, partials=((1, 1), (1.48, 0.6), (2.1, 0.35), (3.3, 0.15)), decay=5)
    return place(d, (0, hit()), (0.45, hit() * 0.7))


def gallop(d=2.0, seed=42):
    """Hooves on hard ground: clip-clop-clop triplets."""
    r = rng(seed)
    clop = lambda f: (sweep(f, f * 0.7, 0.07) + 0.3 * band(r.standard_normal(int(0.07 * SR)), 800, 3000)) * env(0.07, 0.001, curve=7)
    parts = []
    at = 0.0
    while at < d - 0.1:
        for k, dt in enumerate((0.0, 0.09, 0.17)):
            parts.append((at + dt, clop(r.uniform(380, 520)) * (1 - 0.2 * k)))
        at += 0.42
    return place(d, *parts)


def neigh():
    """A whinny: a high, shaking voice that slides down and fades."""
    d = 1.3
    t = t_(d)
    f = 950 * (0.45 ** (t / d)) * (1 + 0.08 * np.sin(2 * np.pi * 11 * t))
    ph = 2 * np.pi * np.cumsum(f) / SR
    voice = sum(np.sin(k * ph) / k ** 1.5 for k in range(1, 8))
    return band(voice, 300, 4000) * np.minimum(1, t / 0.05) * np.exp(-2.5 * t / d)


# --- the animals' own sounds: each a voice (a tone with its harmonics, shaped by formant bands) or noise ----
def voiced(f, formants, d, seed, breath=0.05):
    """A voice whose pitch follows f (Hz per sample), through formant bands (centre, width, gain)."""
    r = rng(seed)
    ph = 2 * np.pi * np.cumsum(f) / SR
    src = sum(np.sin(k * ph) / k for k in range(1, 16)) + breath * r.standard_normal(len(f))
    return sum(g * band(src, max(60, c - w / 2), c + w / 2) for c, w, g in formants)


def rise_fall(d, up=0.15):
    t = t_(d)
    return np.minimum(1, t / (up * d)) * np.minimum(1, (d - t) / (0.45 * d)) ** 1.5


def chomp():
    """A bite: jaws snap shut on something crisp, twice."""
    r = rng(51)
    parts = []
    for at in (0.0, 0.28):
        snap = sweep(180, 70, 0.09) * env(0.09, 0.001, curve=6)
        crisp = band(r.standard_normal(int(0.12 * SR)), 1200, 5000) * env(0.12, 0.001, curve=7) * 0.6
        parts += [(at, snap), (at + 0.005, crisp)]
    return place(0.6, *parts)


def meow():
    """A cat's "meow": the pitch climbs and falls while the mouth opens (formants rise) and closes."""
    d = 0.75
    t = t_(d)
    f = 520 + 230 * np.sin(np.pi * t / d) ** 0.8
    x = voiced(f, [(900 + 700 * np.sin(np.pi * t.mean() / d), 500, 1.0), (2600, 900, 0.5), (4200, 1200, 0.2)], d, 52)
    return x * rise_fall(d, 0.2)


def quack():
    """A duck's "quack, quack": short nasal buzzes."""
    parts = []
    for k, at in enumerate((0.0, 0.32)):
        d = 0.22
        t = t_(d)
        f = (300 - 60 * t / d) * (1 + 0.03 * np.sin(2 * np.pi * 35 * t))
        x = voiced(f, [(1100, 500, 1.0), (2400, 800, 0.6), (3600, 900, 0.3)], d, 53 + k, breath=0.2)
        parts.append((at, x * rise_fall(d, 0.1) * (1 - 0.15 * k)))
    return place(0.62, *parts)


def growl():
    """A bear's friendly rumbling "hmm-mm"."""
    d = 0.9
    t = t_(d)
    f = 105 * (1 + 0.06 * np.sin(2 * np.pi * 3 * t)) * (1 - 0.12 * t / d)
    rough = 1 + 0.35 * np.sin(2 * np.pi * 27 * t)
    return voiced(f, [(350, 300, 1.0), (900, 500, 0.4)], d, 54, breath=0.15) * rough * rise_fall(d, 0.2)


def trumpet():
    """An elephant's trumpet: a bright, wavering call that climbs."""
    d = 0.9
    t = t_(d)
    f = (380 + 260 * np.minimum(1, t / 0.35)) * (1 + 0.025 * np.sin(2 * np.pi * 7 * t))
    x = voiced(f, [(1300, 900, 1.0), (2600, 1200, 0.8), (4000, 1500, 0.4)], d, 55, breath=0.1)
    return x * rise_fall(d, 0.1)


def rustle(d=0.8, seed=56):
    """Leaves rustling as something moves in a bush: a crackle of many small noises."""
    r = rng(seed)
    parts = []
    for _ in range(70):
        n = int(r.uniform(0.004, 0.02) * SR)
        parts.append((r.uniform(0, d - 0.05), band(r.standard_normal(n), 1800, 7000) * r.uniform(0.2, 1.0)
                      * np.hanning(n)))
    return place(d, *parts) * rise_fall(d, 0.2)


def munch():
    """Chewing leaves: soft, wet crunches, three."""
    r = rng(57)
    parts = []
    for k in range(3):
        for _ in range(25):
            parts.append((0.22 * k + r.uniform(0, 0.1), band(r.standard_normal(300), 600, 3500)
                          * env(300 / SR, 0.0005, curve=6) * r.uniform(0.3, 1.0)))
    return place(0.75, *parts)


def squeak():
    """A hamster's squeak: two quick high chirps."""
    parts = []
    for at, f0, f1 in ((0.0, 2600, 3400), (0.16, 2800, 3700)):
        parts.append((at, sweep(f0, f1, 0.09) * rise_fall(0.09, 0.2)))
    return place(0.3, *parts)


def buzz():
    """A ladybird's wings: a soft buzz that swells and fades."""
    d = 0.8
    t = t_(d)
    f = 190 * (1 + 0.04 * np.sin(2 * np.pi * 6 * t))
    x = voiced(f, [(800, 900, 1.0), (2200, 1200, 0.5)], d, 58, breath=0.1) * (1 + 0.4 * np.sin(2 * np.pi * 38 * t))
    return x * rise_fall(d, 0.3)


# --- General MIDI --------------------------------------------------------------------------------------------
SOUNDFONT = '/usr/share/sounds/sf2/FluidR3_GM.sf2'


def hoot():
    # An owl's "hoo-hoo": two soft falling tones with a breathy edge.
    r = rng(31)
    parts = []
    for at, d, f0 in ((0.0, 0.45, 420), (0.6, 0.7, 400)):
        t = t_(d)
        ph = 2 * np.pi * np.cumsum(np.linspace(f0, f0 * 0.82, len(t))) / SR
        tone = np.sin(ph) + 0.25 * np.sin(2 * ph)
        breath = band(r.standard_normal(len(t)), f0 * 0.8, f0 * 3) * 0.08
        shape = np.sin(np.pi * np.minimum(1.0, t / d)) ** 1.5
        parts.append((at, (tone + breath) * shape))
    return place(1.4, *parts)


def write_midi(path, notes, tempo_us=500000):
    """A one-track MIDI file: notes of (start seconds, program, key, length seconds, velocity), one channel each
    program (channel 9, the drums, never)."""
    ticks = 480  # per beat, at 120 beats a minute
    per_s = ticks * 1e6 / tempo_us
    progs = sorted({p for _, p, _, _, _ in notes})
    chan = {p: (i if i < 9 else i + 1) for i, p in enumerate(progs)}
    events = [(0, bytes([0xC0 | chan[p], p])) for p in progs]
    for at, p, k, d, v in notes:
        events.append((int(at * per_s), bytes([0x90 | chan[p], k, v])))
        events.append((int((at + d) * per_s), bytes([0x80 | chan[p], k, 0])))
    events.sort(key=lambda e: (e[0], e[1][0] & 0xF0 == 0x90))
    data, last = bytearray(b'\x00\xff\x51\x03' + tempo_us.to_bytes(3, 'big')), 0
    for tick, ev in events:
        delta, last = tick - last, tick
        var = [delta & 0x7F]
        while delta > 0x7F:
            delta >>= 7
            var.insert(0, 0x80 | (delta & 0x7F))
        data += bytes(var) + ev
    data += b'\x00\xff\x2f\x00'
    with open(path, 'wb') as f:
        f.write(b'MThd' + (6).to_bytes(4, 'big') + (0).to_bytes(2, 'big') + (1).to_bytes(2, 'big') + ticks.to_bytes(2, 'big'))
        f.write(b'MTrk' + len(data).to_bytes(4, 'big') + bytes(data))


SOUNDS = {
    'Sound/Effects/click': click,
    'Sound/Effects/pop': pop,
    'Sound/Effects/cartoon_pop': cartoon_pop,
    'Sound/Effects/magic': magic,
    'Sound/Effects/applause': applause_gm,
    'Sound/Effects/cheer': cheer,
    'Sound/Effects/burst': burst,
    'Sound/Effects/whoosh': whoosh,
    'Sound/Effects/fly_back': fly_back,
    'Sound/Effects/gate_press': gate_press,
    'Sound/Effects/brush': brush,
    'Sound/LetterScenes/B/butterfly': butterfly,
    'Sound/LetterScenes/E/rain': rain,
    'Sound/LetterScenes/H/clink': clink,
    'Sound/LetterScenes/H/crunch': crunch,
    'Sound/LetterScenes/I/lick': lick,
    'Sound/LetterScenes/I/kick': kick,
    'Sound/LetterScenes/J/drop': drop,
    'Sound/LetterScenes/J/jump': lambda: jump(250, 900),
    'Sound/LetterScenes/J/jump2': lambda: jump(330, 1300, 0.3),
    'Sound/LetterScenes/K/hop': lambda: jump(160, 520, 0.3),
    'Sound/LetterScenes/M/glasses': glasses,
    'Sound/LetterScenes/M/pencil': pencil,
    'Sound/LetterScenes/M/coin': coin,
    'Sound/LetterScenes/N/song': bird_song,
    'Sound/LetterScenes/O/hoot': hoot,
    'Sound/LetterScenes/Q/knock': knock,
    'Sound/LetterScenes/Q/crack': crack,
    'Sound/LetterScenes/Q/chick': chick,
    'Sound/LetterScenes/R/step1': lambda: step(90, 18),
    'Sound/LetterScenes/R/step2': lambda: step(75, 27),
    'Sound/LetterScenes/R/pulse': pulse,
    'Sound/LetterScenes/S/coffee': coffee,
    'Sound/LetterScenes/S/lipstick': lipstick,
    'Sound/LetterScenes/S/perfume': perfume,
    'Sound/LetterScenes/T/drip': drip,
    'Sound/LetterScenes/T/pour': pour,
    'Sound/LetterScenes/V/volcano': volcano,
    'Sound/LetterScenes/V/raisins': raisins,
    'Sound/LetterScenes/W/typing_1': lambda: typing(22),
    'Sound/LetterScenes/W/typing_2': lambda: typing(23),
    'Sound/LetterScenes/W/typing_3': lambda: typing(24),
    'Sound/LetterScenes/W/paper': paper,
    'Sound/LetterScenes/X/bubbles': bubbles,
    'Sound/LetterScenes/X/xray': xray,
    'Sound/LetterScenes/X/splash': splash,
    'Sound/LetterScenes/Y/moo': moo,
    'Sound/LetterScenes/Y/bell': yak_bell,
    'Sound/LetterScenes/Y/step': lambda: step(70, 43),
    'Sound/LetterScenes/Z/gallop': gallop,
    'Sound/LetterScenes/Z/neigh': neigh,
    'Sound/LetterScenes/Z/jump': lambda: jump(200, 800, 0.4),
    'Sound/LetterScenes/A/chomp': chomp,
    'Sound/LetterScenes/B/growl': growl,
    'Sound/LetterScenes/C/meow': meow,
    'Sound/LetterScenes/D/quack': quack,
    'Sound/LetterScenes/E/trumpet': trumpet,
    'Sound/LetterScenes/F/rustle': rustle,
    'Sound/LetterScenes/G/munch': munch,
    'Sound/LetterScenes/H/squeak': squeak,
    'Sound/LetterScenes/L/buzz': buzz,
}
# Loops play again from their start: their ends are already joined, so nothing may be trimmed from them.
LOOPS = {'Sound/LetterScenes/E/rain', 'Sound/LetterScenes/R/pulse'}
# The rain goes on under the verse and the scene's voices: a background, well under the speech.
KIND = {'Sound/LetterScenes/E/rain': 'ambience'}


def make(item):
    clip, fn = item
    x = fn()
    x = x / max(1e-9, np.max(np.abs(x)))
    wav = os.path.join(work, clip.replace('/', '_') + '.wav')
    audiolib.write_wav(wav, x * 0.7, SR)
    kind = KIND.get(clip, 'effect')
    if clip in LOOPS:
        y = audiolib.load(wav, work)
        audiolib.encode_checked(audiolib.level(y, audiolib.RATE, kind), os.path.join(res, clip + '.ogg'), res, work,
                                kind, loop=True)
    else:
        audiolib.finish(wav, os.path.join(res, clip + '.ogg'), res, work, kind=kind)
    return clip


if __name__ == '__main__':
    from concurrent.futures import ThreadPoolExecutor
    with ThreadPoolExecutor(max_workers=os.cpu_count() or 4) as pool:
        done = list(pool.map(make, [i for i in SOUNDS.items() if not only or i[0] in only]))
    print(f'  {len(done)} effects')
