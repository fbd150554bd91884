"""Instrument samples synthesised from sums of harmonics and seeded noise.

Tonal instruments are one cycle of CYCLE frames, looped, tuned so that XM note C-4 sounds at
middle C; their shape over time comes from the instrument's volume envelope. Drums are short
one-shot sounds.
"""

import math
import random

from xm import Instrument, Sample

CYCLE = 128
MIDDLE_C = 261.6256
BASE_RATE = 8363  # the rate at which an XM sample plays C-4 without relative note or finetune


def _tuning(rate):
    """relative note and finetune that make a sample recorded at `rate` play its own pitch."""
    semitones = 12 * math.log2(rate / BASE_RATE)
    relative = round(semitones)
    return relative, round((semitones - relative) * 128)


def _cycle(harmonics):
    """One normalised 16-bit cycle from {harmonic number: amplitude}."""
    wave = [sum(a * math.sin(2 * math.pi * n * i / CYCLE) for n, a in harmonics.items())
            for i in range(CYCLE)]
    peak = max(abs(v) for v in wave)
    return [round(v / peak * 30000) for v in wave]


def tone(name, harmonics, volume, envelope, sustain=None, fadeout=600, vibrato=(0, 0, 0, 0),
         panning=128):
    relative, finetune = _tuning(MIDDLE_C * CYCLE)
    sample = Sample(_cycle(harmonics), bits=16, loop_start=0, loop_length=CYCLE, volume=volume,
                    relative_note=relative, finetune=finetune, panning=panning)
    return Instrument(name, sample, envelope, sustain, fadeout, vibrato)


DRUM_RATE = 22050


def _drum(name, samples, volume):
    relative, finetune = _tuning(DRUM_RATE)
    peak = max(abs(v) for v in samples) or 1
    data = [max(-127, min(127, round(v / peak * 127))) for v in samples]
    return Instrument(name, Sample(data, bits=8, volume=volume, relative_note=relative,
                                   finetune=finetune))


def kick(volume):
    out, phase = [], 0.0
    for i in range(int(DRUM_RATE * 0.22)):
        t = i / DRUM_RATE
        phase += 2 * math.pi * (45 + 110 * math.exp(-t * 30)) / DRUM_RATE
        out.append(math.sin(phase) * math.exp(-t * 14))
    return _drum("kick", out, volume)


def snare(volume, seed=2):
    rng = random.Random(seed)
    out = []
    for i in range(int(DRUM_RATE * 0.18)):
        t = i / DRUM_RATE
        noise = rng.uniform(-1, 1) * math.exp(-t * 22)
        body = math.sin(2 * math.pi * 190 * t) * math.exp(-t * 35) * 0.6
        out.append(noise + body)
    return _drum("snare", out, volume)


def hat(volume, seed=3):
    rng = random.Random(seed)
    out, previous = [], 0.0
    for i in range(int(DRUM_RATE * 0.06)):
        noise = rng.uniform(-1, 1)
        out.append((noise - previous) * math.exp(-i / DRUM_RATE * 70))  # a crude high-pass
        previous = noise
    return _drum("hat", out, volume)
