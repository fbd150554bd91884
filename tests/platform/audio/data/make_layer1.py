#!/usr/bin/env python3
"""Writes an MPEG-1 Layer I stream for the audio tests (no encoder we use writes Layer I):
48 kHz mono at 128 kbit/s, so every frame is 128 bytes and holds 384 samples. One subband
carries a rising saw pattern, the others are silent.

Usage: make_layer1.py FRAMES OUT.mp3
"""
import sys

FRAME_BYTES = 128
SUBBANDS = 32
SAMPLES_PER_SUBBAND = 12
LOUD_SUBBAND = 1
LOUD_ALLOCATION = 3  # four bits a sample
SCALE_FACTOR = 12


class Bits:
    def __init__(self):
        self.bits = []

    def put(self, value, count):
        self.bits += [(value >> i) & 1 for i in range(count - 1, -1, -1)]

    def to_bytes(self, size):
        bits = self.bits + [0] * (size * 8 - len(self.bits))
        return bytes(int("".join(map(str, bits[i:i + 8])), 2) for i in range(0, len(bits), 8))


def frame(number):
    out = Bits()
    # Sync, MPEG-1, Layer I, no CRC; 128 kbit/s, 48 kHz, no padding; mono, original.
    out.put(0xFFF, 12), out.put(1, 1), out.put(3, 2), out.put(1, 1)
    out.put(4, 4), out.put(1, 2), out.put(0, 1), out.put(0, 1)
    out.put(3, 2), out.put(0, 2), out.put(0, 1), out.put(1, 1), out.put(0, 2)
    allocation = [0] * SUBBANDS
    allocation[LOUD_SUBBAND] = LOUD_ALLOCATION
    for bits in allocation:
        out.put(bits, 4)
    for bits in allocation:
        if bits:
            out.put(SCALE_FACTOR, 6)
    for sample in range(SAMPLES_PER_SUBBAND):
        for bits in allocation:
            if bits:
                out.put((number + sample) % (1 << (bits + 1)), bits + 1)
    return out.to_bytes(FRAME_BYTES)


def main():
    frames, path = int(sys.argv[1]), sys.argv[2]
    with open(path, "wb") as out:
        out.write(b"".join(frame(n) for n in range(frames)))


if __name__ == "__main__":
    main()
