"""The card's own lettering: rounded strokes on a grid, drawn with a Pen as outlined limbs.

Glyphs sit on a baseline at y = 0 with y growing upwards; capitals are 10 units tall, small
letters 6, descenders reach -3.5. Each glyph is (advance, [stroke, ...]) and a stroke a list of
points.
"""

import math


def arc(cx, cy, rx, ry, start, end, steps=14):
    """Points on an ellipse from angle `start` to `end` (degrees, counter-clockwise, y up)."""
    return [(cx + rx * math.cos(math.radians(start + (end - start) * i / steps)),
             cy + ry * math.sin(math.radians(start + (end - start) * i / steps)))
            for i in range(steps + 1)]


def dot(x, y):
    return [(x, y), (x, y + 0.01)]


GLYPHS = {
    " ": (3.0, []),
    "!": (2.0, [[(1, 10), (1, 3.2)], dot(1, 0)]),
    "J": (6.0, [[(5, 10), (5, 2.5)] + arc(2.5, 2.5, 2.5, 2.5, 0, -180)[1:]]),
    "L": (5.5, [[(0, 10), (0, 0), (5, 0)]]),
    "N": (7.0, [[(0, 0), (0, 10), (6, 0), (6, 10)]]),
    "a": (6.0, [arc(2.5, 3, 2.5, 3, 0, 360, 24), [(5, 6), (5, 0)]]),
    "e": (6.0, [[(0.2, 3), (5, 3)] + arc(2.5, 3, 2.5, 3, 0, 320, 22)[1:]]),
    "i": (2.0, [[(1, 6), (1, 0)], dot(1, 8.6)]),
    "m": (9.0, [[(0, 0), (0, 6)], [(0, 3.5)] + arc(2, 3.5, 2, 2.5, 180, 0)[1:] + [(4, 0)],
                [(4, 3.5)] + arc(6, 3.5, 2, 2.5, 180, 0)[1:] + [(8, 0)]]),
    "n": (6.0, [[(0, 0), (0, 6)], [(0, 3.5)] + arc(2.5, 3.5, 2.5, 2.5, 180, 0)[1:] + [(5, 0)]]),
    "o": (6.0, [arc(2.5, 3, 2.5, 3, 0, 360, 24)]),
    "p": (6.0, [[(0, 6), (0, -3.5)], arc(2.5, 3, 2.5, 3, 0, 360, 24)]),
    "r": (4.5, [[(0, 0), (0, 6)], [(0, 3)] + arc(3, 3, 3, 3, 180, 80, 8)[1:]]),
    "s": (5.5, arc(2.4, 4.5, 2.2, 1.5, 20, 270, 10) + arc(2.4, 1.5, 2.2, 1.5, 90, -160, 10)[1:]),
    "u": (6.0, [[(0, 6), (0, 2.5)] + arc(2.5, 2.5, 2.5, 2.5, 180, 360)[1:], [(5, 6), (5, 0)]]),
    "v": (6.0, [[(0, 6), (2.5, 0), (5, 6)]]),
    "x": (6.0, [[(0, 6), (5, 0)], [(0, 0), (5, 6)]]),
    "y": (6.0, [[(0, 6), (2.5, 0)], [(5, 6), (0.8, -3.5)]]),
}
# "s" is one stroke, not a list of strokes: wrap it.
GLYPHS["s"] = (GLYPHS["s"][0], [GLYPHS["s"][1]])

GAP = 1.6  # units between two glyphs


def text_width(text, size):
    """Width in pixels of `text` drawn with capitals `size` pixels tall."""
    unit = size / 10
    return sum((GLYPHS[c][0] + GAP) * unit for c in text) - GAP * unit


def draw_text(pen, text, x, baseline, size, fill, stroke):
    """Draws `text` starting at x on `baseline` (picture coordinates)."""
    unit = size / 10
    for c in text:
        advance, strokes = GLYPHS[c]
        for points in strokes:
            pen.limb([(x + px * unit, baseline - py * unit) for px, py in points], fill, stroke)
        x += (advance + GAP) * unit
    return x


def draw_centred(pen, text, centre_x, baseline, size, fill, stroke):
    draw_text(pen, text, centre_x - text_width(text, size) / 2, baseline, size, fill, stroke)
