"""The card's backgrounds (opaque, JPEG) and its keyed overlays and small sprites (PNG).

Backgrounds are drawn supersampled with smooth edges; keyed pictures are drawn aliased onto
magenta. Random details (stars, confetti, snow) come from generators with fixed seeds.
"""

import math
import random


from canvas import (BUG_BODY, BUG_SHADE, FRIDGE_DARK, GLOW, GLOW_RIM, ICE, ICE_SHADE, MOUTH,
                    OUTLINE, SHIRT, WHITE, WING, YELLOW, Pen, keyed_canvas, shrink, supersampled,
                    vertical_gradient)
import layout
from letters import draw_centred, text_width

W, H = 640, 480

# The eyes of the one who lives in the fridge: a patch drawn unkeyed where the card's description
# places it, inside the fridge's gap, which the kitchen picture keeps one flat dark colour.
EYES_SIZE = (60, 30)
FRIDGE_GAP = (316, 138, 404, 412)


def _gradient_canvas(top, bottom, horizon=None):
    image, pen = supersampled(W, H, top)
    s = pen.s
    vertical_gradient(image, top, bottom, 0, (horizon or H) * s)
    return image, pen


def _stars(pen, rng, count, box, colour=WHITE):
    x0, y0, x1, y1 = box
    for _ in range(count):
        x, y, r = rng.uniform(x0, x1), rng.uniform(y0, y1), rng.choice((0.8, 1.0, 1.4))
        pen.ellipse(x, y, r, r, colour, outline=False)


def fridge_kitchen():
    """The kitchen with the fridge whose door stands ajar on a dark inside."""
    image, pen = _gradient_canvas((252, 232, 178), (246, 210, 150), 392)
    # Tiles behind the counter, floor.
    for x in range(0, W, 32):
        pen.polyline([(x, 250), (x, 392)], (232, 196, 140), 1)
    for y in range(250, 392, 32):
        pen.polyline([(0, y), (W, y)], (232, 196, 140), 1)
    pen.rect(-4, 388, W + 4, H + 4, (200, 116, 78))
    for row, y in enumerate(range(392, H, 22)):
        for col, x in enumerate(range(-40 + (row % 2) * 40, W, 80)):
            pen.rect(x, y, x + 40, y + 22, (222, 150, 100), outline=False)
    pen.polyline([(0, 390), (W, 390)], OUTLINE, 3)

    # Window with curtains and a little sun.
    pen.rect(40, 56, 200, 196, (150, 206, 240), radius=4)
    pen.ellipse(150, 100, 18, 18, YELLOW, outline=False)
    pen.ellipse(80, 150, 40, 16, WHITE, outline=False)
    pen.polyline([(120, 58), (120, 194)], OUTLINE, 3)
    pen.polyline([(42, 126), (198, 126)], OUTLINE, 3)
    pen.polygon([(30, 46), (78, 46), (56, 210), (30, 210)], SHIRT)
    pen.polygon([(162, 46), (210, 46), (210, 210), (184, 210)], SHIRT)
    pen.rect(24, 40, 216, 52, (160, 96, 60), radius=4)

    # Counter on the left, with a cake tin and a plant.
    pen.rect(-6, 262, 250, 392, (176, 110, 70), radius=2)
    pen.rect(-6, 252, 256, 270, (236, 220, 200), radius=3)
    for x in (10, 130):
        pen.rect(x, 286, x + 104, 380, (198, 132, 86), radius=4)
        pen.ellipse(x + 52, 302, 10, 4, (120, 70, 40))
    pen.rect(150, 214, 196, 254, (110, 170, 190), radius=6)
    pen.ellipse(60, 230, 22, 22, (96, 170, 90))
    pen.rect(44, 228, 76, 256, (200, 110, 70), radius=3)

    # A garland across the wall.
    for i, x in enumerate(range(220, 640, 28)):
        colour = ((232, 100, 60), (250, 206, 84), (76, 175, 106), (90, 150, 230))[i % 4]
        pen.polygon([(x, 14), (x + 22, 14), (x + 11, 36)], colour)
    pen.polyline([(214, 14), (640, 14)], OUTLINE, 2)

    # The fridge: body, freezer door, the dark gap and the main door standing ajar.
    pen.rect(284, 36, 500, 428, (236, 238, 230), radius=14)
    pen.rect(292, 46, 492, 128, (246, 248, 242), radius=8)
    pen.rect(310, 104, 370, 112, (170, 176, 184), radius=4)
    pen.rect(FRIDGE_GAP[0], FRIDGE_GAP[1], FRIDGE_GAP[2], FRIDGE_GAP[3], FRIDGE_DARK,
             radius=4)
    for y in (300, 360):  # dim shelves far below where the eyes look out
        pen.polyline([(322, y), (398, y)], (52, 66, 96), 3)
    pen.polygon([(404, 134), (532, 120), (532, 432), (404, 416)], (246, 248, 242))
    pen.polygon([(404, 134), (420, 132), (420, 418), (404, 416)], (206, 210, 204))
    pen.rect(500, 220, 512, 320, (170, 176, 184), radius=5)
    # Magnets and a child's drawing on the door.
    pen.polygon([(440, 160), (492, 154), (494, 214), (442, 220)], WHITE)
    pen.ellipse(466, 180, 12, 12, YELLOW)
    pen.ellipse(452, 354, 8, 8, (90, 150, 230))
    pen.ellipse(478, 380, 8, 8, (232, 100, 60))
    # Shadow under the fridge.
    pen.ellipse(400, 432, 130, 8, (170, 96, 64), outline=False)
    return shrink(image)


def eyes_frames(decoded_kitchen, x, y):
    """The seven eye frames, cut at (x, y) from the kitchen picture as the program will decode
    it, so the patch around the eyes matches the picture it is drawn over."""
    patch = decoded_kitchen.crop((x, y, x + EYES_SIZE[0], y + EYES_SIZE[1]))
    w, h = patch.size
    looks = [(0, 0, 1.0), (-3, 0, 1.0), (3, 0, 1.0), (0, 0, 0.45), (0, 0, 0.0), (0, -3, 1.0),
             (0, 3, 1.0)]
    frames = []
    for dx, dy, open_ratio in looks:
        layer, pen = supersampled(w, h, (0, 0, 0))
        mask, mask_pen = supersampled(w, h, (0, 0, 0))
        for ex in (18, 42):
            if open_ratio == 0:
                pen.polyline([(ex - 9, 15), (ex + 9, 15)], (255, 236, 120), 2)
                mask_pen.polyline([(ex - 9, 15), (ex + 9, 15)], (255, 255, 255), 2)
                continue
            ry = 9 * open_ratio
            pen.ellipse(ex, 15, 10, ry, GLOW_RIM, outline=False)
            pen.ellipse(ex, 15, 8.5, max(ry - 1.5, 1), GLOW, outline=False)
            px, py = ex + dx, 15 + dy * open_ratio
            pen.ellipse(px, py, 3.5, min(4.5, ry), FRIDGE_DARK, outline=False)
            if open_ratio == 1:  # a glint that makes the eyes alive
                pen.ellipse(px + 1.2, py - 1.8, 1.2, 1.2, WHITE, outline=False)
            mask_pen.ellipse(ex, 15, 10, ry, (255, 255, 255), outline=False)
        frame = patch.copy()
        frame.paste(shrink(layer), (0, 0), shrink(mask).convert("L"))
        frames.append(frame)
    return frames


def house_evening():
    """Outside at dusk: the house, its lit windows, the garden."""
    rng = random.Random(1)
    image, pen = _gradient_canvas((52, 52, 110), (250, 168, 110), 360)
    _stars(pen, rng, 50, (0, 0, W, 200))
    pen.ellipse(560, 70, 30, 30, (255, 244, 210), outline=False)
    pen.ellipse(572, 62, 26, 26, (96, 92, 150), outline=False)  # a crescent moon
    pen.ellipse(150, 420, 360, 120, (70, 120, 70))
    pen.ellipse(560, 430, 260, 110, (84, 138, 76))
    pen.rect(-4, 400, W + 4, H + 4, (96, 150, 80), outline=False)
    # The house.
    pen.rect(330, 220, 560, 410, (236, 190, 130))
    pen.polygon([(310, 226), (445, 130), (580, 226)], (190, 74, 54))
    pen.rect(500, 140, 526, 196, (160, 96, 60))
    for x in (352, 470):
        pen.rect(x, 256, x + 62, 318, (255, 222, 120), radius=3)
        pen.polyline([(x + 31, 256), (x + 31, 318)], OUTLINE, 3)
        pen.polyline([(x, 287), (x + 62, 287)], OUTLINE, 3)
    pen.rect(420, 330, 466, 410, (140, 80, 50), radius=6)
    pen.ellipse(458, 372, 3, 3, YELLOW)
    # A tree and a fence.
    pen.rect(150, 290, 170, 412, (120, 76, 46))
    pen.ellipse(160, 260, 56, 50, (76, 140, 80))
    pen.ellipse(130, 236, 30, 28, (96, 160, 90))
    for x in range(0, W, 24):
        pen.rect(x, 392, x + 14, 436, (236, 220, 190), radius=3)
    pen.rect(-4, 404, W + 4, 412, (236, 220, 190), outline=False)
    return shrink(image)


def fridge_inside():
    """Inside the fridge, seen by the visitor: cold light, shelves, food."""
    image, pen = _gradient_canvas((228, 244, 252), (150, 200, 230))
    pen.rect(20, 20, 620, 470, (206, 232, 246), radius=20)
    pen.ellipse(320, 40, 60, 12, WHITE, outline=False)  # the lamp
    for y in (190, 350):
        pen.rect(24, y, 616, y + 10, (176, 214, 236))
    # Top shelf: milk, cheese, jam jars.
    pen.rect(380, 80, 430, 190, WHITE, radius=8)
    pen.rect(392, 64, 418, 84, (90, 150, 230))
    pen.polygon([(460, 190), (590, 190), (590, 140)], YELLOW)
    for x, colour in ((120, (200, 60, 60)), (190, (240, 150, 40))):
        pen.rect(x, 126, x + 52, 190, colour, radius=6)
        pen.rect(x - 2, 116, x + 54, 130, (236, 236, 236), radius=3)
    # Lower shelf: a cake and a bowl of fruit.
    pen.rect(380, 290, 560, 350, (250, 226, 200), radius=6)
    pen.rect(380, 290, 560, 306, (240, 150, 160), radius=6)
    for x in (420, 470, 520):
        pen.ellipse(x, 286, 7, 7, (210, 50, 60))
    pen.ellipse(150, 330, 70, 24, (90, 150, 230))
    for x, colour in ((120, (240, 150, 40)), (160, (120, 190, 80)), (190, (210, 50, 60))):
        pen.ellipse(x, 312, 18, 18, colour)
    # Frost in the corners.
    rng = random.Random(3)
    for _ in range(40):
        x, y = rng.choice(((rng.uniform(20, 120), rng.uniform(380, 470)),
                           (rng.uniform(520, 620), rng.uniform(380, 470))))
        pen.ellipse(x, y, 6, 6, WHITE, outline=False)
    return shrink(image)


def freezer_cave():
    """Deep in the freezer, where the little lights live."""
    rng = random.Random(5)
    image, pen = _gradient_canvas((16, 24, 64), (70, 120, 180))
    _stars(pen, rng, 70, (0, 0, W, 330), (200, 230, 255))
    for i, y in enumerate((150, 200)):  # an aurora, brighter towards its middle
        points = [(x, y + 30 * math.sin(x / 90 + i * 2)) for x in range(-20, W + 40, 20)]
        for width, colour in ((34, (30, 62, 104)), (20, (40, 96, 128)), (8, (70, 150, 150))):
            pen.polyline(points, colour, width)
    for _ in range(9):  # far-away little lights
        x, y = rng.uniform(40, 600), rng.uniform(120, 380)
        pen.ellipse(x, y, 9, 9, (70, 110, 120), outline=False)
        pen.ellipse(x, y, 5, 5, (200, 220, 140), outline=False)
        pen.ellipse(x, y, 2.5, 2.5, GLOW_RIM, outline=False)
    for x in range(-20, W + 40, 46):  # icicles
        length = rng.uniform(40, 110)
        pen.polygon([(x, -4), (x + 40, -4), (x + 20, length)], ICE_SHADE)
    pen.ellipse(160, 520, 300, 110, ICE)
    pen.ellipse(520, 510, 240, 100, (236, 248, 255))
    for _ in range(14):  # glowing crystals on the snow
        x, y = rng.uniform(20, 620), rng.uniform(420, 470)
        pen.polygon([(x - 6, y), (x, y - 16), (x + 6, y), (x, y + 6)], (170, 220, 250))
    return shrink(image)


def bugs():
    """The little lights: three glowing bugs that greet, drawn small (160 x 120); the show also
    stretches them to the whole screen."""
    image = keyed_canvas(160, 120)
    pen = Pen(image)
    for cx, cy, r in ((40, 44, 16), (92, 76, 20), (132, 34, 13)):
        pen.ellipse(cx - r * 0.7, cy - r * 0.9, r * 0.7, r * 0.45, WING)
        pen.ellipse(cx + r * 0.5, cy - r * 1.0, r * 0.6, r * 0.4, WING)
        pen.ellipse(cx - r * 0.9, cy + r * 0.5, r * 0.75, r * 0.65, GLOW_RIM)  # glowing tail
        pen.ellipse(cx - r * 0.9, cy + r * 0.5, r * 0.5, r * 0.42, GLOW, outline=False)
        pen.ellipse(cx, cy, r, r * 0.9, BUG_BODY)
        pen.ellipse(cx + r * 0.2, cy + r * 0.4, r * 0.55, r * 0.3, BUG_SHADE, outline=False)
        for ex in (cx - r * 0.35, cx + r * 0.35):
            pen.ellipse(ex, cy - r * 0.2, r * 0.28, r * 0.34, WHITE, outline=False)
            pen.ellipse(ex + 1, cy - r * 0.15, r * 0.12, r * 0.16, OUTLINE, outline=False)
        pen.ellipse(cx, cy + r * 0.42, r * 0.22, r * 0.2, MOUTH, outline=False)
        pen.polyline([(cx - 3, cy - r * 0.85), (cx - 7, cy - r * 1.45)], OUTLINE, 1)
        pen.polyline([(cx + 3, cy - r * 0.85), (cx + 7, cy - r * 1.45)], OUTLINE, 1)
        pen.ellipse(cx - 7, cy - r * 1.45, 1.5, 1.5, GLOW, outline=False)
        pen.ellipse(cx + 7, cy - r * 1.45, 1.5, 1.5, GLOW, outline=False)
    return image


def intro_frames():
    """Seven frames of three fireflies looping over the garden sky, with short sparkle trails."""
    frames = []
    for step in range(7):
        image = keyed_canvas(340, 240)
        pen = Pen(image)
        for k, (cx, cy, rx, ry) in enumerate(((100, 80, 60, 40), (220, 120, 80, 50),
                                             (150, 170, 56, 32))):
            for trail in range(4, -1, -1):
                a = 2 * math.pi * (step - trail * 0.35) / 7 + k * 2.1
                x, y = cx + rx * math.cos(a), cy + ry * math.sin(a)
                if trail:
                    size = 4.5 - trail * 0.7
                    pen.ellipse(x, y, size, size, GLOW if trail < 3 else GLOW_RIM,
                                outline=False)
                else:
                    wing = 6 if step % 2 else 3
                    pen.ellipse(x - 5, y - 10, 6, wing, WING)
                    pen.ellipse(x + 6, y - 10, 6, wing, WING)
                    pen.ellipse(x, y, 11, 11, GLOW_RIM)
                    pen.ellipse(x, y, 7, 7, GLOW, outline=False)
                    pen.ellipse(x + 3, y - 2, 3, 3, BUG_BODY)
        frames.append(image)
    return frames


def cold_hand():
    """The hand from the fridge holding out an icy glass, reaching out of a frosty cloud."""
    image = keyed_canvas(420, 340)
    pen = Pen(image)
    arm = (120, 104, 196)
    arm_shade = (92, 78, 160)
    pen.limb([(60, 60), (140, 130), (230, 190)], arm, 46)
    pen.limb([(70, 78), (140, 140)], arm_shade, 10)
    # The glass with its drink and ice cubes, then the fingers around it.
    pen.polygon([(240, 120), (330, 120), (318, 300), (252, 300)], (232, 246, 252))
    pen.polygon([(244, 170), (326, 170), (318, 296), (252, 296)], (80, 170, 230), outline=False)
    pen.rect(256, 180, 282, 206, ICE, radius=3)
    pen.rect(290, 196, 314, 222, ICE, radius=3)
    pen.polyline([(262, 134), (256, 280)], WHITE, 4)
    pen.polyline([(300, 100), (310, 160)], (232, 100, 60), 6)  # a straw
    pen.ellipse(228, 196, 36, 32, arm)
    for y in (178, 202, 226):
        pen.limb([(236, y), (276, y + 4)], arm, 14)
    pen.limb([(220, 172), (254, 156)], arm, 13)  # thumb
    # Frosty cloud where the arm comes from.
    rng = random.Random(7)
    for cx, cy, r in ((40, 40, 40), (90, 30, 32), (30, 96, 30), (96, 80, 26), (140, 40, 22)):
        pen.ellipse(cx, cy, r, r * 0.8, ICE)
    for _ in range(12):
        x, y = rng.uniform(10, 140), rng.uniform(10, 110)
        pen.ellipse(x, y, 5, 4, WHITE, outline=False)
    for _ in range(8):  # drops of frost falling from the glass
        x, y = rng.uniform(250, 330), rng.uniform(306, 330)
        pen.ellipse(x, y, 3, 3, ICE_SHADE)
    return image


def _title(pen, text, baseline, size, fill, margin=36):
    """Large outlined letters centred on the picture, shrunk to fit between the margins."""
    size = min(size, size * (W - 2 * margin) / text_width(text, size))
    draw_centred(pen, text, W / 2, baseline, size, fill, size * 0.15)


def slogan():
    rng = random.Random(11)
    image, pen = _gradient_canvas((20, 26, 70), (86, 60, 130))
    _stars(pen, rng, 90, (0, 0, W, H), (220, 230, 255))
    for _ in range(18):
        x, y = rng.uniform(20, 620), rng.uniform(300, 460)
        pen.ellipse(x, y, 7, 7, GLOW_RIM, outline=False)
        pen.ellipse(x, y, 4, 4, GLOW, outline=False)
    pen.w = 3
    _title(pen, "Nopa Lum!", 270, 110, GLOW)
    return shrink(image)


# Room left around the cake and each balloon inside its box of the greeting's layout.
KEEP_OUT_MARGIN = 2
BALLOON_HEIGHT = 44 / 34  # of its width
CAKE_HALF_WIDTH = 110


def _balloon(pen, box, colour):
    """A balloon at the top of its box, its string down to the bottom of the picture."""
    left, top, right, _ = box
    x, rx = (left + right) / 2, (right - left) / 2 - KEEP_OUT_MARGIN
    ry = rx * BALLOON_HEIGHT
    y = top + KEEP_OUT_MARGIN + ry
    pen.polyline([(x, y + ry), (x + 6, y + ry + 66)], OUTLINE, 2)
    pen.ellipse(x, y, rx, ry, colour)
    pen.ellipse(x - 12, y - 16, 8, 12, WHITE, outline=False)


def _cake(pen, box):
    """The cake on its plate, the flames of its candles at the top of its box."""
    left, top, right, _ = box
    x, plate = (left + right) / 2, (right - left) / 2 - KEEP_OUT_MARGIN
    flames = top + KEEP_OUT_MARGIN + 10
    pen.rect(x - CAKE_HALF_WIDTH, flames + 50, x + CAKE_HALF_WIDTH, flames + 140,
             (250, 226, 200), radius=10)
    pen.rect(x - CAKE_HALF_WIDTH, flames + 50, x + CAKE_HALF_WIDTH, flames + 74,
             (240, 150, 160), radius=10)
    pen.ellipse(x, flames + 142, plate, 10, WHITE)
    for i, candle in enumerate(range(int(x) - 76, int(x) + 100, 36)):
        pen.rect(candle, flames + 10, candle + 10, flames + 52,
                 ((90, 150, 230), YELLOW, (76, 175, 106))[i % 3])
        pen.ellipse(candle + 5, flames, 6, 10, (255, 170, 60))
        pen.ellipse(candle + 5, flames + 3, 3, 5, GLOW, outline=False)


def birthday():
    """The card's last picture without its text: confetti, balloons and the cake, where the
    greeting's layout keeps the texts off them. The greeting is drawn on it by the card tool."""
    rng = random.Random(13)
    image, pen = _gradient_canvas((255, 214, 150), (246, 140, 110))
    for _ in range(120):  # confetti
        x, y = rng.uniform(0, W), rng.uniform(0, H)
        colour = rng.choice(((232, 100, 60), (90, 150, 230), (76, 175, 106), (250, 206, 84),
                             WHITE))
        pen.rect(x, y, x + 8, y + 5, colour, outline=False)
    boxes = layout.keep_out()
    for name, colour in (("blue balloon", (90, 150, 230)), ("green balloon", (76, 175, 106)),
                         ("red balloon", (232, 100, 60)), ("yellow balloon", (250, 206, 84))):
        _balloon(pen, boxes[name], colour)
    _cake(pen, boxes["cake"])
    return shrink(image)
