"""Writes the program's icon, the birthday cake of the card's last picture on a rounded tile,
as <dir>/nopalum-<size>.png for each size a desktop asks for.

usage: make_icon.py DIR

The icon is drawn on a 100-unit grid, SUPERSAMPLE times larger than its size in pixels, and
shrunk with its transparency premultiplied, so its edges stay smooth and free of dark halos.
"""

import os
import sys

from PIL import Image, ImageDraw

from canvas import GLOW, OUTLINE, SUPERSAMPLE, WHITE, YELLOW, Pen, vertical_gradient

SIZES = (48, 128, 256)
GRID = 100

# The colours of the birthday picture: its warm sky, the cake's sponge and icing, the candles.
SKY_TOP = (255, 214, 150)
SKY_BOTTOM = (246, 140, 110)
SPONGE = (250, 226, 200)
ICING = (240, 150, 160)
CANDLES = ((90, 150, 230), YELLOW, (76, 175, 106))
FLAME = (255, 170, 60)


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
    pen = Pen(image, scale=scale, width=2.5)
    pen.rect(0, 0, GRID, GRID, None, radius=20)
    # The cake on its plate, three candles with their flames.
    pen.ellipse(50, 84, 40, 7, WHITE)
    pen.rect(16, 50, 84, 84, SPONGE, radius=6)
    pen.rect(16, 50, 84, 62, ICING, radius=6)
    for i, x in enumerate((29, 50, 71)):
        pen.rect(x - 4, 24, x + 4, 51, CANDLES[i])
        pen.ellipse(x, 15, 5, 8, FLAME)
        pen.ellipse(x, 17, 2.5, 4, GLOW, outline=False)
    pen.polyline([(22, 70), (78, 70)], OUTLINE, 1.5)
    return image.convert("RGBa").resize((size, size), Image.LANCZOS).convert("RGBA")


def main(out_dir):
    os.makedirs(out_dir, exist_ok=True)
    for size in SIZES:
        icon(size).save(os.path.join(out_dir, f"nopalum-{size}.png"), "PNG", optimize=True)


if __name__ == "__main__":
    main(sys.argv[1])
