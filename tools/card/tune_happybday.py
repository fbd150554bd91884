""""Happy Birthday" (the melody is in the public domain) as a little waltz in C major: a music
box tune over an oom-pah-pah of bass and pads, played once, ending on a held chord.
Twelve rows make a bar of 3/4; the tune starts with a pick-up of four rows.
"""

import synth
from notes import chord, expand, melodic, tokens
from xm import NOTE_OFF, Cell, Module

MELODY_BOX, BASS, PAD = 1, 2, 3
BAR, PICKUP = 12, 4

MELODY = ("g4:3 g4:1 | a4:4 g4:4 c5:4 | b4:8 g4:3 g4:1 | a4:4 g4:4 d5:4 | c5:8 g4:3 g4:1 |"
          "g5:4 e5:4 c5:4 | b4:4 a4:4 f5:3 f5:1 | e5:4 c5:4 d5:4 | c5:12 | -:12 | r:12")
CHORDS = "C G G C C F G C"  # one per bar after the pick-up
FINAL = [41 + 8, 49 + 4, 49 + 7]  # the held last chord: C3, E4, G4
ROWS = PICKUP + BAR * 10


def instruments():
    return [
        synth.tone("music box", {1: 1, 2: 0.15, 3: 0.3, 4: 0.08}, 54,
                   [(0, 64), (6, 40), (40, 20), (80, 0)]),
        synth.tone("bass", {1: 1, 2: 0.5, 3: 0.2}, 44, [(0, 64), (8, 36), (30, 20)],
                   sustain=2, fadeout=1200),
        synth.tone("pad", {n: 1 / n for n in range(1, 7)}, 20, [(0, 30), (4, 48), (12, 24)],
                   sustain=2, fadeout=900, panning=164),
    ]


def _silence(rows):
    return [Cell() for _ in range(rows)]


def _note_bar(note, instrument):
    return [Cell(note=note, instrument=instrument)] + _silence(BAR - 1)


def _accompaniment():
    """Bass on the first beat of each bar, two pad voices on the second and third."""
    bass, pad1, pad2 = _silence(PICKUP), _silence(PICKUP), _silence(PICKUP)
    for symbol, _ in tokens(CHORDS):
        root, shape = chord(symbol)
        low = 41 + (root - 4) % 12
        bass += _note_bar(low, BASS)
        for column, interval in ((pad1, shape[1]), (pad2, shape[2])):
            beat = [Cell(note=low + 12 + interval, instrument=PAD), Cell(), Cell(),
                    Cell(note=NOTE_OFF)]
            column += _silence(4) + beat + beat
    for column, note in zip((bass, pad1, pad2), FINAL):
        column += _note_bar(note, BASS if column is bass else PAD)
        column += [Cell(note=NOTE_OFF)] + _silence(BAR - 1)
    return bass, pad1, pad2


def module():
    columns = [expand(MELODY, ROWS, melodic(MELODY_BOX)), *_accompaniment()]
    return Module(name="happybday", channels=4,
                  patterns=[[[c[r] for c in columns] for r in range(ROWS)]], order=[0],
                  instruments=instruments(), speed=6, bpm=96, restart=0)
