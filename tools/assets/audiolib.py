# The one way every clip is finished: mono, 22050 Hz, silence cut (sound within 10 ms of the start),
# loudness set to its kind's target, peaks held under the ceiling, Ogg Vorbis with a serial derived from its
# path (so that an unchanged run writes the same bytes).
import os
import re
import threading
import subprocess
import wave
import zlib

import numpy as np
from scipy.signal import lfilter

RATE = 22050
CEILING_DB = -2.5     # sample peak ceiling before encoding: the codec's overshoot stays under the true peak's
TRUE_PEAK_DB = -1.0   # no clip's true peak (ffmpeg's ebur128, 4x oversampled) goes over this
LEAD_S = 0.010        # kept before the first sound
PAD_S = 0.5           # each clip is measured padded with this much silence on both sides

# Loudness targets in LUFS (ITU-R BS.1770 K-weighted, gated): speech the loudest, so that it carries over
# the music; effects a little under it; the music well under both.
TARGET = {'word': -21.0, 'speech': -20.0, 'effect': -21.0, 'music': -27.0, 'ambience': -30.0}
# Within this of its target every clip's measured loudness lands; the checks allow 1.5 LU around a group.
LEVEL_TOLERANCE = 0.4
# How fast the limiter's gain recovers after a peak. An effect is a few short hits: with speech's slow
# recovery one hit would hold the gain down over the whole of the next, and a tap or a knock could never
# reach its level under the peak ceiling.
RELEASE_S = {'effect': 0.015}
SPEECH_RELEASE_S = 0.06
# The most an effect's peaks are pressed down to reach its level; one that needs more is too sparse, and
# is left quiet for the checks to name.
MAX_PUSH_DB = 8.0


def read_wav(path):
    with wave.open(path, 'rb') as w:
        n, ch, width, rate = w.getnframes(), w.getnchannels(), w.getsampwidth(), w.getframerate()
        raw = w.readframes(n)
    if width != 2:
        raise ValueError(f'{path}: {8 * width}-bit samples, expected 16')
    x = np.frombuffer(raw, dtype='<i2').astype(np.float64) / 32768.0
    return x.reshape(-1, ch).mean(axis=1), rate


def write_wav(path, x, rate=RATE):
    pcm = np.clip(np.round(x * 32767.0), -32767, 32767).astype('<i2')
    with wave.open(path, 'wb') as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(pcm.tobytes())


def resample(path_in, path_out, effects=()):
    """Mono 16-bit at RATE through sox (with its repeatable dither), with further sox effects after."""
    subprocess.run(['sox', '-R', '-V1', path_in, '-r', str(RATE), '-c', '1', '-b', '16', path_out]
                   + list(effects), check=True)


def k_weight(x, rate):
    # The two stages of BS.1770's K filter, from its analogue prototypes by the bilinear transform.
    import math
    f0, g, q = 1681.974450955533, 3.999843853973347, 0.7071752369554196
    k = math.tan(math.pi * f0 / rate)
    vh = 10 ** (g / 20)
    vb = vh ** 0.4996667741545416
    a0 = 1 + k / q + k * k
    b = [(vh + vb * k / q + k * k) / a0, 2 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0]
    a = [1, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0]
    y = lfilter(b, a, x)
    f0, q = 38.13547087602444, 0.5003270373238773
    k = math.tan(math.pi * f0 / rate)
    a0 = 1 + k / q + k * k
    return lfilter([1, -2, 1], [1, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0], y)


def loudness(x, rate):
    """Integrated loudness in LUFS: 400 ms blocks at 75% overlap, absolute and relative gates. A clip
    shorter than a block is measured as one block of its own length."""
    y = k_weight(x, rate) ** 2
    block, hop = int(0.4 * rate), int(0.1 * rate)
    if len(y) <= block:
        powers = np.array([y.mean()])
    else:
        c = np.concatenate([[0.0], np.cumsum(y)])
        starts = np.arange(0, len(y) - block + 1, hop)
        powers = (c[starts + block] - c[starts]) / block
    lk = lambda p: -0.691 + 10 * np.log10(np.maximum(p, 1e-12))
    powers = powers[lk(powers) > -70]
    if len(powers) == 0:
        return -70.0
    rel = lk(powers.mean()) - 10
    gated = powers[lk(powers) > rel]
    return float(lk(gated.mean()))


SOUND_DBFS = -48.0     # a sample above this is sound, for the cut and for the checks


def trim(x, rate, floor_dbfs=SOUND_DBFS, tail_floor_db=-62.0, fade_s=0.04):
    """Cuts the silence at both ends, keeping LEAD_S before the first sample above floor_dbfs (relative to
    full scale for a levelled clip) and, at the end, everything down to tail_floor_db under the peak, so that
    a decay or the hiss of a final /s/ is kept whole; the last fade_s fade to silence. Returns the samples
    and how many were cut at the start."""
    peak = float(np.max(np.abs(x))) if len(x) else 0.0
    above = np.nonzero(np.abs(x) > min(10 ** (floor_dbfs / 20), peak * 0.5))[0]
    if not len(above) or peak <= 0:
        return x.copy(), 0
    start = max(0, int(above[0]) - int(LEAD_S * rate))
    # The end: where a 10 ms running level last stands above the tail floor.
    win = max(1, int(0.01 * rate))
    env = np.sqrt(np.convolve(x * x, np.ones(win) / win, mode='same'))
    tail = np.nonzero(env > peak * 10 ** (tail_floor_db / 20))[0]
    end = min(len(x), int(tail[-1]) + 1 + int(fade_s * rate)) if len(tail) else len(x)
    y = x[start:end].copy()
    return fade_out(y, rate, fade_s), start


def fade_out(y, rate, fade_s):
    """The last fade_s of y fall smoothly to silence (a raised-cosine ramp), and the very last sample is 0."""
    n = min(len(y), int(fade_s * rate))
    if n > 1:
        y[-n:] *= (0.5 * (1 + np.cos(np.linspace(0, np.pi, n)))) ** 2
    return y


def release_for(kind):
    return RELEASE_S.get(kind, SPEECH_RELEASE_S)


def limit(x, rate, ceiling_db=CEILING_DB, release_s=SPEECH_RELEASE_S):
    """Holds peaks under the ceiling with a gain that dips 2 ms ahead of a peak and recovers over release_s,
    instead of lowering the whole clip for one loud sample."""
    ceiling = 10 ** (ceiling_db / 20)
    need = np.minimum(1.0, ceiling / np.maximum(np.abs(x), 1e-12))
    if need.min() >= 1.0:
        return x
    from scipy.ndimage import minimum_filter1d
    ahead = int(0.002 * rate)
    g = minimum_filter1d(need, size=2 * ahead + 1, mode='nearest')
    release = np.exp(-1.0 / (release_s * rate))
    # One-pole recovery: the gain follows a dip at once and climbs back slowly.
    out = np.empty_like(g)
    level = 1.0
    for i, v in enumerate(g):
        level = v if v < level else v + (level - v) * release
        out[i] = level
    return x * np.minimum(out, need)


def padded(x, rate):
    pad = np.zeros(int(PAD_S * rate))
    return np.concatenate([pad, x, pad])


def level(x, rate, kind):
    """Scales to the kind's loudness target (measured padded, as the checks measure it), then limits."""
    gain = 10 ** ((TARGET[kind] - loudness(padded(x, rate), rate)) / 20)
    return limit(x * gain, rate, release_s=release_for(kind))


def measure(path):
    """(integrated loudness in LUFS, true peak in dBTP) of an encoded clip, by ffmpeg's ebur128 filter,
    padded with PAD_S of silence on both sides."""
    ms = int(PAD_S * 1000)
    out = subprocess.run(['ffmpeg', '-nostdin', '-hide_banner', '-nostats', '-i', path, '-af',
                          f'adelay={ms}:all=1,apad=pad_dur={PAD_S},ebur128=peak=true', '-f', 'null', '-'],
                         capture_output=True, text=True, check=True).stderr
    summary = out[out.rindex('Summary:'):]
    lufs = float(re.search(r'I:\s+(-?[0-9.]+|-inf) LUFS', summary).group(1))
    peak = re.search(r'True peak:\s+Peak:\s+(-?[0-9.]+|-inf) dBFS', summary).group(1)
    return lufs, float(peak)


def serial_for(rel):
    return zlib.crc32(rel.encode('utf-8')) % 2147483647


def encode(x, out_ogg, res, work, quality=3, rate=RATE):
    """Writes the samples as Ogg Vorbis at out_ogg; res is the resources folder the serial is keyed on."""
    os.makedirs(os.path.dirname(out_ogg), exist_ok=True)
    tmp = os.path.join(work, 'encode-%d-%d.wav' % (os.getpid(), threading.get_ident()))
    write_wav(tmp, x, rate)
    rel = os.path.relpath(out_ogg, res)
    subprocess.run(['oggenc', '-Q', '-q', str(quality), '--serial', str(serial_for(rel)), '-o', out_ogg, tmp],
                   check=True)
    os.remove(tmp)


def load(path_in, work, effects=()):
    """A recording as samples at RATE, mono."""
    tmp = os.path.join(work, 'load-%d-%d.wav' % (os.getpid(), threading.get_ident()))
    resample(path_in, tmp, effects)
    x, _ = read_wav(tmp)
    os.remove(tmp)
    return x


def encode_checked(x, out_ogg, res, work, kind, rate=RATE, loop=False):
    """Encodes, then measures the file as the checks do and corrects the gain until its loudness is within
    LEVEL_TOLERANCE of the kind's target (a loop or a short effect: within reach of it) and its true peak
    under TRUE_PEAK_DB. An effect is pushed into its limiter (up to MAX_PUSH_DB), whose ceiling comes down
    instead when the true peak is over. Returns the samples encoded."""
    gain_db, ceiling_db = 0.0, CEILING_DB
    push = kind == 'effect' and not loop
    for _ in range(8 if push else 6):
        y = x * 10 ** (gain_db / 20)
        if not loop:
            y = limit(y, rate, ceiling_db, release_for(kind))
        encode(y, out_ogg, res, work, rate=rate)
        lufs, peak = measure(out_ogg)
        over = peak - (TRUE_PEAK_DB - 0.3)
        off = TARGET[kind] - lufs
        if over <= 0 and abs(off) <= LEVEL_TOLERANCE:
            return y
        if push:
            if over > 0:
                ceiling_db -= over + 0.1
            step = min(off, MAX_PUSH_DB - gain_db) if abs(off) > LEVEL_TOLERANCE else 0.0
        else:
            # Louder only as far as the peak allows; quieter whenever the peak is over.
            step = min(off, -over) if over > 0 or off > 0 else off
        if abs(step) < 0.05 and not (push and over > 0):
            return y
        gain_db += step
    return y


def finish_samples(x, out_ogg, res, work, kind='speech', rate=RATE):
    """Levelled, trimmed and encoded under the checks' limits; returns (seconds cut at the start, final
    length in seconds)."""
    # Levelled before the cut, so that what counts as sound is the same for every clip.
    y, cut = trim(level(x, rate, kind), rate)
    y = encode_checked(y, out_ogg, res, work, kind, rate)
    return cut / rate, len(y) / rate


def finish(path_in, out_ogg, res, work, kind='speech', effects=()):
    """Resampled, levelled, trimmed and encoded; returns (seconds cut at the start, final length)."""
    x = load(path_in, work, effects)
    y, cut = trim(level(x, RATE, kind), RATE, fade_s=0.04 if kind == 'speech' else 0.08)
    y = encode_checked(y, out_ogg, res, work, kind)
    return cut / RATE, len(y) / RATE
