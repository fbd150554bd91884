"""A writer for FastTracker 2 extended modules (XM, version 1.04).

A module is a list of patterns (rows of cells, one cell per channel), an order list that plays
them, and instruments of one sample each with an optional volume envelope. Patterns are packed;
sample data is delta-encoded, 8 or 16 bits. The song restarts at `restart` when it ends, which
is how a module loops.
"""

import struct
from dataclasses import dataclass, field
from typing import List, Optional, Tuple

NOTE_OFF = 97
C4 = 49  # the XM note number of middle C


@dataclass
class Cell:
    note: int = 0  # 1 (C-0) .. 96, NOTE_OFF, or 0 for none
    instrument: int = 0  # 1-based, 0 for none
    volume: int = 0  # the volume column byte (0x10 + 0..64 sets the volume), 0 for none
    effect: int = 0
    param: int = 0


@dataclass
class Sample:
    data: List[int]  # signed PCM, -32768..32767 for 16 bits, -128..127 for 8 bits
    bits: int = 16
    loop_start: int = 0  # in sample frames
    loop_length: int = 0  # 0: no loop
    volume: int = 64
    finetune: int = 0  # 1/128 of a semitone, -128..127
    relative_note: int = 0  # semitones added to every note
    panning: int = 128


@dataclass
class Instrument:
    name: str
    sample: Sample
    envelope: List[Tuple[int, int]] = field(default_factory=list)  # (tick, volume 0..64)
    sustain: Optional[int] = None  # envelope point held while the note is on
    fadeout: int = 0  # volume fade per tick after note off, 0..0xFFF
    vibrato: Tuple[int, int, int, int] = (0, 0, 0, 0)  # type, sweep, depth, rate


@dataclass
class Module:
    name: str
    channels: int
    patterns: List[List[List[Cell]]]  # pattern -> row -> channel
    order: List[int]
    instruments: List[Instrument]
    speed: int = 6  # ticks per row
    bpm: int = 125
    restart: int = 0  # order position the song continues at after its end
    tracker: str = "nopalum card tools"


def _text(s, size):
    return s.encode("ascii")[:size].ljust(size, b" ")


def _pack_cell(cell):
    fields = [cell.note, cell.instrument, cell.volume, cell.effect, cell.param]
    mask = 0x80
    out = bytearray()
    for bit, value in enumerate(fields):
        if value:
            mask |= 1 << bit
            out.append(value)
    return bytes([mask]) + bytes(out)


def _pattern(rows, channels):
    data = bytearray()
    for row in rows:
        if len(row) != channels:
            raise ValueError(f"a row has {len(row)} cells for {channels} channels")
        for cell in row:
            data += _pack_cell(cell)
    if not 1 <= len(rows) <= 256 or len(data) > 0xFFFF:
        raise ValueError("pattern too long")
    return struct.pack("<IBHH", 9, 0, len(rows), len(data)) + bytes(data)


def _deltas(sample):
    bits = sample.bits
    mask, fmt = (0xFFFF, "<h") if bits == 16 else (0xFF, "<b")
    limit = 1 << (bits - 1)
    out = bytearray()
    previous = 0
    for value in sample.data:
        if not -limit <= value < limit:
            raise ValueError("sample value out of range")
        delta = (value - previous) & mask
        out += struct.pack(fmt, delta - (mask + 1) if delta >= limit else delta)
        previous = value
    return bytes(out)


def _instrument(inst):
    s = inst.sample
    width = s.bits // 8
    points = inst.envelope[:12]
    env = b"".join(struct.pack("<HH", x, y) for x, y in points).ljust(48, b"\0")
    env_type = (1 if points else 0) | (2 if inst.sustain is not None else 0)
    header = (struct.pack("<I", 263) + _text(inst.name, 22) + struct.pack("<BH", 0, 1) +
              struct.pack("<I", 40) + bytes(96) + env + bytes(48) +
              struct.pack("<BBBBBBBB", len(points), 0, inst.sustain or 0, 0, 0, 0, 0, 0) +
              struct.pack("<BB", env_type, 0) + struct.pack("<BBBB", *inst.vibrato) +
              struct.pack("<HH", inst.fadeout, 0))
    header = header.ljust(263, b"\0")
    loop_type = 1 if s.loop_length else 0
    sample_header = struct.pack("<IIIBbBBbB", len(s.data) * width, s.loop_start * width,
                                s.loop_length * width, s.volume, s.finetune,
                                loop_type | (0x10 if s.bits == 16 else 0), s.panning,
                                s.relative_note, 0) + _text(inst.name, 22)
    return header + sample_header + _deltas(s)


def write(module):
    """The module as the bytes of an XM file."""
    if not module.order or max(module.order) >= len(module.patterns):
        raise ValueError("order names a missing pattern")
    header = (b"Extended Module: " + _text(module.name, 20) + b"\x1a" +
              _text(module.tracker, 20) + struct.pack("<H", 0x0104) +
              struct.pack("<IHHHHHHHH", 276, len(module.order), module.restart,
                          module.channels, len(module.patterns), len(module.instruments), 1,
                          module.speed, module.bpm) +
              bytes(module.order).ljust(256, b"\0"))
    body = b"".join(_pattern(p, module.channels) for p in module.patterns)
    return header + body + b"".join(_instrument(i) for i in module.instruments)
