# The one way every clip is finished: mono, 22050 Hz, silence cut (sound within 10 ms of the start),
# loudness set to its kind's target, peaks held under the ceiling, Ogg Vorbis with a serial derived from its
# path (so that an unchanged run writes the same bytes).
import os
import threading
import subprocess
import wave
import zlib

import numpy as np
from scipy.signal import lfilter

RATE = 22050
CEILING_DB = -1.5     # peak ceiling before encoding; the codec's overshoot stays under full scale
LEAD_S = 0.010        # kept before the first sound

# Loudness targets in LUFS (ITU-R BS.1770 K-weighted, gated): speech the loudest, so that it carries over
# the music; effects a little under it; the music well under both.
TARGET = {'speech': -18.0, 'effect': -20.0, 'music': -26.0}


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


def trim(x, rate, floor_dbfs=SOUND_DBFS, tail_s=0.06):
    """Cuts the silence at both ends of levelled samples, keeping LEAD_S before the first sound; returns the
    samples and how many were cut at the start."""
    above = np.nonzero(np.abs(x) > 10 ** (floor_dbfs / 20))[0]
    if not len(above):
        return x.copy(), 0
    start = max(0, int(above[0]) - int(LEAD_S * rate))
    end = min(len(x), int(above[-1]) + int(tail_s * rate))
    y = x[start:end].copy()
    fade = min(len(y), int(0.005 * rate))
    if fade:
        y[-fade:] *= np.linspace(1, 0, fade)
    return y, start


def limit(x, rate, ceiling_db=CEILING_DB):
    """Holds peaks under the ceiling with a gain that dips 2 ms ahead of a peak and recovers over 60 ms,
    instead of lowering the whole clip for one loud sample."""
    ceiling = 10 ** (ceiling_db / 20)
    need = np.minimum(1.0, ceiling / np.maximum(np.abs(x), 1e-12))
    if need.min() >= 1.0:
        return x
    from scipy.ndimage import minimum_filter1d
    ahead = int(0.002 * rate)
    g = minimum_filter1d(need, size=2 * ahead + 1, mode='nearest')
    release = np.exp(-1.0 / (0.06 * rate))
    # One-pole recovery: the gain follows a dip at once and climbs back slowly.
    out = np.empty_like(g)
    level = 1.0
    for i, v in enumerate(g):
        level = v if v < level else v + (level - v) * release
        out[i] = level
    return x * np.minimum(out, need)


def level(x, rate, kind):
    """Scales to the kind's loudness target, then limits."""
    gain = 10 ** ((TARGET[kind] - loudness(x, rate)) / 20)
    return limit(x * gain, rate)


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


def finish(path_in, out_ogg, res, work, kind='speech', effects=()):
    """Resampled, levelled, trimmed and encoded; returns (seconds cut at the start, final length)."""
    tmp = os.path.join(work, 'finish-%d-%d.wav' % (os.getpid(), threading.get_ident()))
    resample(path_in, tmp, effects)
    x, rate = read_wav(tmp)
    os.remove(tmp)
    # Levelled before the cut, so that what counts as sound is the same for every clip.
    y, cut = trim(level(x, rate, kind), rate)
    encode(y, out_ogg, res, work)
    return cut / rate, len(y) / rate
