#!/usr/bin/env python3
"""Writes a tiny XM module for the audio tests: two channels, one 8-row pattern played once
(about 0.48 s at speed 3 and 125 BPM), one instrument with a looped square-wave sample.

Usage: make_xm.py OUT.xm
"""
import struct
import sys

ROWS = 8
CHANNELS = 2
SPEED = 3
BPM = 125
NOTE_C4 = 49
NOTE_G4 = 56
SET_VOLUME_48 = 0x10 + 48


def header(pattern_count, instrument_count):
    order = bytes([0]) + bytes(255)
    fields = struct.pack("<IHHHHHHHH", 276, 1, 0, CHANNELS, pattern_count, instrument_count,
                         1, SPEED, BPM)  # flags 1: linear frequency table
    return (b"Extended Module: " + b"audio test".ljust(20, b"\0") + b"\x1a" +
            b"make_xm.py".ljust(20, b"\0") + struct.pack("<H", 0x0104) + fields + order)


def pattern():
    empty = bytes([0x80])  # packed: nothing on this channel
    rows = []
    for row in range(ROWS):
        cells = []
        for channel in range(CHANNELS):
            if row == 0 and channel == 0:
                cells.append(bytes([NOTE_C4, 1, SET_VOLUME_48, 0, 0]))
            elif row == 4 and channel == 1:
                cells.append(bytes([NOTE_G4, 1, SET_VOLUME_48, 0, 0]))
            else:
                cells.append(empty)
        rows.append(b"".join(cells))
    data = b"".join(rows)
    return struct.pack("<IBHH", 9, 0, ROWS, len(data)) + data


def instrument():
    wave = [96] * 16 + [-96] * 16  # one period of a square wave, 8-bit signed
    deltas, previous = bytearray(), 0
    for value in wave:
        deltas.append((value - previous) & 0xFF)
        previous = value
    head = struct.pack("<I", 263) + b"square".ljust(22, b"\0") + bytes([0]) + struct.pack("<H", 1)
    head += struct.pack("<I", 40) + bytes(96) + bytes(48) + bytes(48)
    head = head.ljust(263, b"\0")
    sample = struct.pack("<IIIBbBBbB", len(wave), 0, len(wave), 64, 0, 1, 128, 0, 0)
    sample += b"square".ljust(22, b"\0")
    return head + sample + bytes(deltas)


def main():
    with open(sys.argv[1], "wb") as out:
        out.write(header(1, 1) + pattern() + instrument())


if __name__ == "__main__":
    main()
