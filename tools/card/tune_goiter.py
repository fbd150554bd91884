"""The card's background tune: a cheerful loop in C major, 8 patterns of 4 bars at 125 BPM
(about 61 s). The last pattern ends on G7 and the song restarts at its first pattern, so the
loop has no seam. Melody and drums are written out; bass, arpeggio and pads follow the chords.
"""

import synth
from notes import chord, drums, expand, melodic, tokens
from xm import NOTE_OFF, Cell, Module

ROWS = 64  # four bars of sixteen rows
MIX = 0.45  # the whole tune's level: it plays under the voices

# Instruments, 1-based in this order.
LEAD, ARP, BASS, PAD, KICK, SNARE, HAT = range(1, 8)


def _scaled(instrument):
    instrument.sample.volume = round(instrument.sample.volume * MIX)
    return instrument


def instruments():
    return [_scaled(i) for i in (
        synth.tone("lead", {1: 1, 2: 0.25, 3: 0.33, 5: 0.12}, 40,
                   [(0, 0), (2, 64), (10, 44), (40, 36)], sustain=2, fadeout=900,
                   vibrato=(0, 24, 3, 12)),
        synth.tone("arp bell", {1: 1, 2: 0.4, 4: 0.2}, 26, [(0, 64), (8, 26), (30, 0)],
                   panning=88),
        synth.tone("bass", {1: 1, 2: 0.5, 3: 0.2}, 48, [(0, 64), (6, 40), (24, 30)],
                   sustain=2, fadeout=2000),
        synth.tone("pad", {n: 1 / n for n in range(1, 7)}, 16,
                   [(0, 0), (16, 64), (40, 50)], sustain=2, fadeout=300, panning=168),
        synth.kick(52),
        synth.snare(34),
        synth.hat(20),
    )]


# Each section: chords (one per bar, or two of 8 rows), lead melody, kick/snare line.
BEAT = "k:4 s:4 k:2 k:2 s:4"
FILL = "k:2 s:2 k:2 s:2 s:2 s:2 s:2 s:2"
SECTIONS = {
    "intro": dict(
        chords="C:16 Am:16 F:16 G:16",
        lead="r:64",
        drums=f"{BEAT} | {BEAT} | {BEAT} | k:4 s:4 s:2 s:2 s:2 s:2"),
    "A": dict(
        chords="C:16 Am:16 F:16 G:16",
        lead="e5:4 g5:2 e5:2 c5:4 d5:2 e5:2 | c5:4 a4:2 c5:2 e5:6 r:2 |"
             "f5:4 a5:2 f5:2 e5:2 d5:2 c5:4 | d5:6 b4:2 g4:4 r:4",
        drums=f"{BEAT} | {BEAT} | {BEAT} | {BEAT}"),
    "A2": dict(
        chords="C:16 Am:16 Dm:8 G:8 C:16",
        lead="e5:4 g5:2 e5:2 c6:4 b5:2 a5:2 | a5:4 e5:2 c5:2 e5:6 r:2 |"
             "f5:4 d5:2 f5:2 b5:4 a5:2 g5:2 | c6:8 g5:4 r:4",
        drums=f"{BEAT} | {BEAT} | {BEAT} | {FILL}"),
    "B": dict(
        chords="F:16 G:16 Em:16 Am:16",
        lead="a5:2 g5:2 f5:2 a5:2 c6:6 r:2 | b5:2 a5:2 g5:2 b5:2 d6:6 r:2 |"
             "b5:4 g5:2 e5:2 g5:4 b5:4 | a5:8 e5:4 c5:4",
        drums=f"{BEAT} | {BEAT} | {BEAT} | {BEAT}"),
    "B2": dict(
        chords="F:16 G:16 Am:16 G:16",
        lead="a5:2 g5:2 f5:2 a5:2 c6:6 r:2 | d6:2 c6:2 b5:2 a5:2 g5:6 r:2 |"
             "c6:4 b5:2 a5:2 e5:4 a5:4 | g5:8 b5:4 d6:4",
        drums=f"{BEAT} | {BEAT} | {BEAT} | {FILL}"),
    "C": dict(
        chords="Am:16 F:16 C:16 G:16",
        lead="e5:8 a5:8 | f5:8 c6:8 | e6:6 d6:2 c6:4 g5:4 | b5:8 d6:8",
        drums="k:8 s:8 | k:8 s:8 | k:8 s:8 | k:4 s:4 k:4 s:4"),
    "D": dict(
        chords="F:16 G:16 C:16 G7:16",
        lead="c6:2 a5:2 f5:2 a5:2 c6:4 a5:4 | b5:2 g5:2 d5:2 g5:2 b5:4 d6:4 |"
             "e6:4 c6:2 g5:2 e5:4 g5:4 | f5:4 d5:2 b4:2 g4:4 r:4",
        drums=f"{BEAT} | {BEAT} | {BEAT} | {FILL}"),
}
ORDER = ["intro", "A", "A2", "B", "B2", "A", "C", "D"]
HATS = "h:2 " * 32
KIT = {"k": (KICK, 0), "s": (SNARE, 0), "h": (HAT, 0), "o": (HAT, 36)}


def _bass_note(pc, octave_shift=0):
    return 41 + (pc - 4) % 12 + 12 * octave_shift  # E2 (note 41) .. D#3


def _chord_columns(chords):
    """Bass, arpeggio and two pad voices that follow the chord line."""
    bass, arp, pad1, pad2 = [], [], [], []
    for symbol, length in tokens(chords):
        root, shape = chord(symbol)
        low = _bass_note(root)
        fifth = low + 7
        figure = ([(low, 3), (NOTE_OFF, 1), (low + 12, 2), (low, 2), (fifth, 3), (NOTE_OFF, 1),
                   (low + 12, 2), (fifth, 2)] if length == 16 else
                  [(low, 3), (NOTE_OFF, 1), (low + 12, 2), (fifth, 2)])
        for note, rows in figure:
            bass.append(Cell(note=note, instrument=BASS if note != NOTE_OFF else 0))
            bass.extend(Cell() for _ in range(rows - 1))
        # Arpeggio: the chord's third and fifth above the root, every tick, a note per beat.
        third, fifth_up = shape[1], shape[2]
        for row in range(length):
            cell = Cell(effect=0x0, param=third << 4 | fifth_up)
            if row % 4 == 0:
                cell.note, cell.instrument = low + 24, ARP
            arp.append(cell)
        pad1.append(Cell(note=low + 12 + shape[1], instrument=PAD))
        pad2.append(Cell(note=low + 12 + shape[2], instrument=PAD))
        for column in (pad1, pad2):
            column.extend(Cell() for _ in range(length - 1))
    return bass, arp, pad1, pad2


def _pattern(section, first):
    lead = expand(section["lead"], ROWS, melodic(LEAD))
    kick_snare = expand(section["drums"], ROWS, drums(KIT))
    hats = expand(HATS, ROWS, drums(KIT))
    columns = [lead, *_chord_columns(section["chords"]), kick_snare, hats]
    for column in columns:
        if len(column) != ROWS:
            raise ValueError("a chord line does not fill its pattern")
    if first:  # speed and tempo at the top of the song, so every loop starts alike
        kick_snare[0].effect, kick_snare[0].param = 0xF, 6
        hats[0].effect, hats[0].param = 0xF, 125
    return [[column[row] for column in columns] for row in range(ROWS)]


def module():
    names = list(dict.fromkeys(ORDER))
    patterns = [_pattern(SECTIONS[name], first=(name == ORDER[0])) for name in names]
    return Module(name="goiter", channels=7, patterns=patterns,
                  order=[names.index(n) for n in ORDER], instruments=instruments(), speed=6,
                  bpm=125, restart=0)
