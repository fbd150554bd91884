"""Drawing helpers shared by every picture of the card.

Keyed pictures (sprite frames, overlays) are drawn straight onto a magenta canvas with Pillow's
aliased shapes, so every pixel is either exactly the key or one of the palette colours below.
Opaque pictures (JPEG backgrounds) are drawn at SUPERSAMPLE times their size and shrunk, which
smooths their edges.
"""

from PIL import Image, ImageDraw

KEY = (255, 0, 255)
SUPERSAMPLE = 3

# The card's palette: warm, few colours, each with a darker tone for shading.
OUTLINE = (58, 36, 24)
WHITE = (255, 251, 240)
SKIN = (246, 196, 140)
SKIN_SHADE = (222, 160, 104)
CHEEK = (240, 138, 100)
SHIRT = (232, 100, 60)
SHIRT_SHADE = (190, 70, 44)
TROUSERS = (64, 108, 181)
TROUSERS_SHADE = (44, 78, 140)
SHOE = (107, 59, 34)
BEANIE = (76, 175, 106)
BEANIE_SHADE = (50, 130, 78)
MOUTH = (122, 32, 32)
TONGUE = (226, 96, 84)
COLD_SKIN = (168, 216, 240)
COLD_SKIN_SHADE = (118, 176, 214)
ICE = (214, 244, 255)
ICE_SHADE = (150, 206, 236)
GLOW = (255, 236, 120)
GLOW_RIM = (255, 250, 200)
BUG_BODY = (140, 200, 70)
BUG_SHADE = (96, 150, 48)
WING = (200, 236, 250)
FRIDGE_DARK = (22, 30, 48)
YELLOW = (250, 206, 84)
NIGHT = (40, 44, 92)


def keyed_canvas(width, height):
    return Image.new("RGB", (width, height), KEY)


def is_near_key(rgb):
    """A colour that reads as a pink fringe around a keyed figure: not the key, but with red and
    blue both well above green, as a blend of the key with the figure would be."""
    r, g, b = rgb
    return rgb != KEY and min(r, b) >= g + 64


def check_keyed(image, name):
    """Fails when a keyed picture holds a near-magenta pixel or has no key pixel at all."""
    colours = image.getcolors(maxcolors=1 << 16) or []
    fringe = [c for _, c in colours if is_near_key(c)]
    if fringe:
        raise SystemExit(f"{name}: near-magenta colours {fringe[:4]}")
    if KEY not in [c for _, c in colours]:
        raise SystemExit(f"{name}: no key colour")


class Pen:
    """Outlined cartoon shapes on one ImageDraw; coordinates are scaled by `scale`."""

    def __init__(self, image, scale=1, outline=OUTLINE, width=2):
        self.draw = ImageDraw.Draw(image)
        self.s = scale
        self.outline = outline
        self.w = width

    def _box(self, cx, cy, rx, ry):
        s = self.s
        return [round((cx - rx) * s), round((cy - ry) * s), round((cx + rx) * s) - 1,
                round((cy + ry) * s) - 1]

    def _pts(self, points):
        return [(round(x * self.s), round(y * self.s)) for x, y in points]

    def ellipse(self, cx, cy, rx, ry, fill, outline=True):
        box = self._box(cx, cy, rx, ry)
        if outline:
            self.draw.ellipse(box, fill=fill, outline=self.outline, width=round(self.w * self.s))
        else:
            self.draw.ellipse(box, fill=fill)

    def polygon(self, points, fill, outline=True):
        pts = self._pts(points)
        self.draw.polygon(pts, fill=fill)
        if outline:
            self.polyline(points + points[:1], self.outline, self.w)

    def polyline(self, points, colour, width):
        pts = self._pts(points)
        w = max(1, round(width * self.s))
        self.draw.line(pts, fill=colour, width=w, joint="curve")
        r = w / 2
        if w > 2:
            for x, y in (pts[0], pts[-1]):
                self.draw.ellipse([x - r, y - r, x + r - 1, y + r - 1], fill=colour)

    def limb(self, points, fill, width):
        """A thick rounded stroke with an outline: arms, legs, letters."""
        self.polyline(points, self.outline, width + 2 * self.w)
        self.polyline(points, fill, width)

    def rect(self, x0, y0, x1, y1, fill, outline=True, radius=0):
        box = [round(x0 * self.s), round(y0 * self.s), round(x1 * self.s) - 1,
               round(y1 * self.s) - 1]
        kw = dict(fill=fill)
        if outline:
            kw.update(outline=self.outline, width=round(self.w * self.s))
        self.draw.rounded_rectangle(box, radius=round(radius * self.s), **kw)

    def arc(self, cx, cy, rx, ry, start, end, colour, width):
        self.draw.arc(self._box(cx, cy, rx, ry), start, end, fill=colour,
                      width=max(1, round(width * self.s)))


def supersampled(width, height, background):
    """A canvas SUPERSAMPLE times larger, with a Pen that draws in picture coordinates."""
    image = Image.new("RGB", (width * SUPERSAMPLE, height * SUPERSAMPLE), background)
    return image, Pen(image, scale=SUPERSAMPLE)


def shrink(image):
    w, h = image.size
    return image.resize((w // SUPERSAMPLE, h // SUPERSAMPLE), Image.LANCZOS)


def vertical_gradient(image, top, bottom, y0=0, y1=None):
    """Fills rows y0..y1 (pixels of `image`) with a blend from `top` to `bottom`."""
    draw = ImageDraw.Draw(image)
    y1 = image.size[1] if y1 is None else y1
    span = max(1, y1 - y0 - 1)
    for y in range(y0, y1):
        t = (y - y0) / span
        colour = tuple(round(a + (b - a) * t) for a, b in zip(top, bottom))
        draw.line([(0, y), (image.size[0], y)], fill=colour)
