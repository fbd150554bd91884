"""Writes the program's icon, the birthday cake of the card's last picture on a rounded tile,
as <dir>/nopalum-<size>.png for each size a desktop asks for, and as <dir>/nopalum.svg, the
same drawing for any size.

usage: make_icon.py DIR

The icon is one list of shapes on a 100-unit grid, drawn by two painters. The PNG painter draws
it SUPERSAMPLE times larger than its size in pixels and shrinks it with its transparency
premultiplied, so its edges stay smooth and free of dark halos. The SVG painter writes the same
shapes as SVG elements, each outline inside its shape as Pillow draws it.
"""

import os
import sys

from PIL import Image, ImageDraw

from canvas import GLOW, OUTLINE, SUPERSAMPLE, WHITE, YELLOW, Pen, vertical_gradient

SIZES = (48, 128, 256)
GRID = 100
TILE_RADIUS = 20
OUTLINE_WIDTH = 2.5

# The colours of the birthday picture: its warm sky, the cake's sponge and icing, the candles.
SKY_TOP = (255, 214, 150)
SKY_BOTTOM = (246, 140, 110)
SPONGE = (250, 226, 200)
ICING = (240, 150, 160)
CANDLES = ((90, 150, 230), YELLOW, (76, 175, 106))
FLAME = (255, 170, 60)


def shapes():
    """The drawing over the tile, in order: (Pen method, its arguments, its keyword arguments)."""
    drawing = [
        ("rect", (0, 0, GRID, GRID, None), {"radius": TILE_RADIUS}),  # the tile's outline
        # The cake on its plate, three candles with their flames.
        ("ellipse", (50, 84, 40, 7, WHITE), {}),
        ("rect", (16, 50, 84, 84, SPONGE), {"radius": 6}),
        ("rect", (16, 50, 84, 62, ICING), {"radius": 6}),
    ]
    for i, x in enumerate((29, 50, 71)):
        drawing += [
            ("rect", (x - 4, 24, x + 4, 51, CANDLES[i]), {}),
            ("ellipse", (x, 15, 5, 8, FLAME), {}),
            ("ellipse", (x, 17, 2.5, 4, GLOW), {"outline": False}),
        ]
    drawing.append(("polyline", ([(22, 70), (78, 70)], OUTLINE, 1.5), {}))
    return drawing


def _tile(size):
    """The rounded tile, filled with the sky's gradient, on a transparent canvas."""
    sky = Image.new("RGBA", (size, size))
    vertical_gradient(sky, SKY_TOP, SKY_BOTTOM)
    mask = Image.new("L", (size, size), 0)
    ImageDraw.Draw(mask).rounded_rectangle([0, 0, size - 1, size - 1], radius=size * 0.2,
                                           fill=255)
    image = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    image.paste(sky, (0, 0), mask)
    return image


def icon(size):
    scale = size * SUPERSAMPLE / GRID
    image = _tile(size * SUPERSAMPLE)
    pen = Pen(image, scale=scale, width=OUTLINE_WIDTH)
    for verb, args, options in shapes():
        getattr(pen, verb)(*args, **options)
    return image.convert("RGBa").resize((size, size), Image.LANCZOS).convert("RGBA")


def _colour(rgb):
    return "none" if rgb is None else "#%02x%02x%02x" % rgb


def _number(value):
    return f"{value:g}"


class SvgPen:
    """The Pen's shapes as SVG elements on the grid; an outline lies inside its shape."""

    def __init__(self):
        self.elements = []
        self.w = OUTLINE_WIDTH

    def _outlined(self, outline):
        if not outline:
            return 'stroke="none"', 0
        return f'stroke="{_colour(OUTLINE)}" stroke-width="{_number(self.w)}"', self.w / 2

    def rect(self, x0, y0, x1, y1, fill, outline=True, radius=0):
        stroke, inset = self._outlined(outline)
        corner = f' rx="{_number(max(radius - inset, 0))}"' if radius else ""
        self.elements.append(
            f'<rect x="{_number(x0 + inset)}" y="{_number(y0 + inset)}" '
            f'width="{_number(x1 - x0 - 2 * inset)}" height="{_number(y1 - y0 - 2 * inset)}"'
            f'{corner} fill="{_colour(fill)}" {stroke}/>')

    def ellipse(self, cx, cy, rx, ry, fill, outline=True):
        stroke, inset = self._outlined(outline)
        self.elements.append(
            f'<ellipse cx="{_number(cx)}" cy="{_number(cy)}" rx="{_number(rx - inset)}" '
            f'ry="{_number(ry - inset)}" fill="{_colour(fill)}" {stroke}/>')

    def polyline(self, points, colour, width):
        coordinates = " ".join(f"{_number(x)},{_number(y)}" for x, y in points)
        self.elements.append(
            f'<polyline points="{coordinates}" fill="none" stroke="{_colour(colour)}" '
            f'stroke-width="{_number(width)}" stroke-linecap="round" stroke-linejoin="round"/>')


def svg_icon():
    pen = SvgPen()
    for verb, args, options in shapes():
        getattr(pen, verb)(*args, **options)
    body = "\n  ".join(pen.elements)
    return f"""<?xml version="1.0" encoding="UTF-8"?>
<svg xmlns="http://www.w3.org/2000/svg" width="{GRID}" height="{GRID}" viewBox="0 0 {GRID} {GRID}">
  <title>Nopa Lum!</title>
  <defs>
    <linearGradient id="sky" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="{_colour(SKY_TOP)}"/>
      <stop offset="1" stop-color="{_colour(SKY_BOTTOM)}"/>
    </linearGradient>
  </defs>
  <rect width="{GRID}" height="{GRID}" rx="{TILE_RADIUS}" fill="url(#sky)"/>
  {body}
</svg>
"""


def main(out_dir):
    os.makedirs(out_dir, exist_ok=True)
    for size in SIZES:
        icon(size).save(os.path.join(out_dir, f"nopalum-{size}.png"), "PNG", optimize=True)
    with open(os.path.join(out_dir, "nopalum.svg"), "w", encoding="utf-8") as svg:
        svg.write(svg_icon())


if __name__ == "__main__":
    main(sys.argv[1])
