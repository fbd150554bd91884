"""A readable note form for tunes, turned into XM pattern cells.

A line is a series of tokens, each one event and its length in rows: "e5:4" plays E5 for four
rows, "f#4:2" and "bb3:2" take a sharp or a flat, "r:4" stops the note (key off), "-:4" holds
what is sounding. A token without ":n" keeps the previous length. "|" marks a bar and is ignored.
Drum lines use letters that name instruments ("k:4 s:4"). Chords are written "C:16 Am:8 G7:8".
"""

from xm import C4, NOTE_OFF, Cell

PITCH_CLASSES = {"c": 0, "d": 2, "e": 4, "f": 5, "g": 7, "a": 9, "b": 11}


def note_number(name):
    """The XM note number of a pitch such as "c4" (middle C), "f#5" or "bb3"."""
    pc = PITCH_CLASSES[name[0].lower()]
    rest = name[1:]
    if rest.startswith("#"):
        pc, rest = pc + 1, rest[1:]
    elif rest.startswith("b") and len(rest) > 1:
        pc, rest = pc - 1, rest[1:]
    return C4 + pc + 12 * (int(rest) - 4)


def tokens(line):
    """(symbol, rows) for each token of a line."""
    length = 1
    for token in line.replace("|", " ").split():
        symbol, _, rows = token.partition(":")
        if rows:
            length = int(rows)
        yield symbol, length


def expand(line, rows, event):
    """A column of `rows` cells: event(symbol) gives the cell that starts each token, or None to
    hold. Fails when the line does not fill the pattern exactly."""
    column = []
    for symbol, length in tokens(line):
        column.append(event(symbol) or Cell())
        column.extend(Cell() for _ in range(length - 1))
    if len(column) != rows:
        raise ValueError(f"{len(column)} rows instead of {rows}: {line}")
    return column


def melodic(instrument, volume=0):
    def event(symbol):
        if symbol == "-":
            return None
        if symbol == "r":
            return Cell(note=NOTE_OFF)
        return Cell(note=note_number(symbol), instrument=instrument,
                    volume=0x10 + volume if volume else 0)
    return event


def drums(kit):
    """kit: {letter: (instrument, volume or 0)}; "." is a rest."""
    def event(symbol):
        if symbol in (".", "-"):
            return None
        instrument, volume = kit[symbol]
        return Cell(note=C4, instrument=instrument, volume=0x10 + volume if volume else 0)
    return event


CHORD_SHAPES = {"": (0, 4, 7), "m": (0, 3, 7), "7": (0, 4, 7, 10), "m7": (0, 3, 7, 10)}


def chord(symbol):
    """(root pitch class, intervals) of a chord symbol such as "C", "Am", "G7", "F#m"."""
    root = PITCH_CLASSES[symbol[0].lower()]
    rest = symbol[1:]
    if rest[:1] in ("#", "b"):
        root += 1 if rest[0] == "#" else -1
        rest = rest[1:]
    return root % 12, CHORD_SHAPES[rest]
