"""The visitor: one keyed 100 x 150 figure facing right, in its walking, talking, standing and
shivering poses. Every frame shares the size so the sprite's frames line up."""

from canvas import (BEANIE, BEANIE_SHADE, CHEEK, COLD_SKIN, COLD_SKIN_SHADE, ICE, ICE_SHADE,
                    MOUTH, OUTLINE, SHIRT, SHIRT_SHADE, SHOE, SKIN, SKIN_SHADE, TONGUE, TROUSERS,
                    TROUSERS_SHADE, WHITE, Pen, keyed_canvas)

WIDTH, HEIGHT = 100, 150


def _leg(pen, hip_x, stride, lift, cloth):
    """One leg from the hip; stride moves the foot forward (+) or back (-)."""
    foot_x = hip_x + stride
    foot_y = 139 - lift
    pen.limb([(hip_x, 112), ((hip_x + foot_x) / 2, 126 - lift / 2), (foot_x, foot_y)],
             cloth, 9)
    pen.ellipse(foot_x + 4, foot_y + 4, 9, 5.5, SHOE)


def _arm(pen, shoulder_x, swing, skin, sleeve):
    hand_x, hand_y = shoulder_x + swing, 104 - abs(swing) * 0.25
    pen.limb([(shoulder_x, 78), (shoulder_x + swing * 0.5, 92), (hand_x, hand_y)], sleeve, 8)
    pen.ellipse(hand_x, hand_y + 2, 5.5, 5.5, skin)


def _mouth(pen, shape, x, y):
    if shape == "smile":
        pen.arc(x, y - 4, 8, 6, 20, 160, OUTLINE, 2)
    elif shape == "chatter":
        pen.rect(x - 8, y - 3, x + 8, y + 4, WHITE, radius=2)
        pen.polyline([(x - 8, y + 0.5), (x + 8, y + 0.5)], OUTLINE, 1)
        for tx in (x - 4, x, x + 4):
            pen.polyline([(tx, y - 3), (tx, y + 4)], OUTLINE, 1)
    else:  # an open mouth; shape is its height in pixels
        open_h = shape
        pen.ellipse(x, y, 7 + open_h * 0.3, max(2, open_h / 2), MOUTH)
        if open_h >= 6:
            pen.ellipse(x + 1, y + open_h / 2 - 2.5, 4, 2, TONGUE, outline=False)


def draw_visitor(legs=(0, 0), lifts=(0, 0), arms=(0, 0), mouth="smile", look=(0, 0), cold=False,
                 shift=(0, 0), bob=0, blink=False):
    """One frame. legs/lifts: stride and lift of the back and front leg; arms: swing of the back
    and front arm; shift: the whole figure moved (shivering); bob: the body raised."""
    image = keyed_canvas(WIDTH, HEIGHT)
    pen = Pen(image)
    dx, dy = shift
    skin, skin_shade = (COLD_SKIN, COLD_SKIN_SHADE) if cold else (SKIN, SKIN_SHADE)

    def at(x, y):
        return x + dx, y + dy - bob

    # Back arm and back leg first, in a shaded tone.
    x, _ = at(36, 0)
    _leg(pen, x + 4, legs[0], lifts[0], TROUSERS_SHADE)
    _arm(pen, x, arms[0], skin_shade, SHIRT_SHADE)

    # Body.
    x, y = at(50, 0)
    pen.rect(x - 19, y + 68, x + 19, y + 116, TROUSERS, radius=8)
    pen.rect(x - 20, y + 66, x + 20, y + 106, SHIRT, radius=10)
    pen.rect(x - 18, y + 98, x + 18, y + 104, SHIRT_SHADE, outline=False)
    pen.ellipse(x + 6, y + 84, 4, 4, (250, 200, 80))  # a button badge
    pen.draw.rectangle([x - 18, y + 104, x + 18, y + 105], fill=OUTLINE)

    # Front leg and front arm.
    _leg(pen, x + 6, legs[1], lifts[1], TROUSERS)
    if cold:  # arms hugged across the chest
        pen.limb([(x - 14, y + 78), (x + 2, y + 92), (x + 14, y + 84)], SHIRT, 8)
        pen.ellipse(x + 15, y + 83, 5.5, 5.5, skin)
    else:
        _arm(pen, x + 10, arms[1], skin, SHIRT)

    # Head, facing right.
    hx, hy = at(52, 38)
    pen.ellipse(hx, hy, 28, 29, skin)
    pen.ellipse(hx - 27, hy + 2, 5, 7, skin)  # ear
    pen.ellipse(hx + 27, hy + 6, 5, 4.5, skin)  # nose
    if not cold:
        pen.ellipse(hx - 14, hy + 10, 5, 3.5, CHEEK, outline=False)
        pen.ellipse(hx + 17, hy + 13, 4, 3, CHEEK, outline=False)
    for ex in (hx - 2, hx + 15):
        if blink:
            pen.polyline([(ex - 5, hy - 1), (ex + 5, hy - 1)], OUTLINE, 2)
        else:
            pen.ellipse(ex, hy - 2, 5.5, 7, WHITE)
            pen.ellipse(ex + 2 + look[0], hy - 1 + look[1], 2.5, 3.5, OUTLINE, outline=False)
    _mouth(pen, mouth, hx + 10, hy + 17)

    # Beanie with its pompom.
    pen.polygon([(hx - 28, hy - 6), (hx - 24, hy - 22), (hx - 8, hy - 31), (hx + 10, hy - 31),
                 (hx + 24, hy - 22), (hx + 28, hy - 8)], BEANIE)
    pen.rect(hx - 30, hy - 12, hx + 30, hy - 3, BEANIE_SHADE, radius=3)
    pen.ellipse(hx - 2, hy - 33, 7, 6, WHITE if not cold else ICE)
    if cold:
        for ix in (hx - 26, hx - 19, hx + 24):
            pen.polygon([(ix, hy - 3), (ix + 5, hy - 3), (ix + 2.5, hy + 5)], ICE_SHADE)
    return image


# Walking: back-and-forth pendulum of the legs; the middle of the walk is the standing frame.
WALK = {
    "marche01": dict(legs=(-12, 12), lifts=(3, 0), arms=(10, -10), bob=0),
    "marche02": dict(legs=(-6, 6), lifts=(1, 0), arms=(5, -5), bob=1),
    "base": dict(),
    "marche04": dict(legs=(6, -6), lifts=(0, 1), arms=(-5, 5), bob=1),
    "marche05": dict(legs=(12, -12), lifts=(0, 3), arms=(-10, 10), bob=0),
}
TALK = {
    "bla01": dict(mouth=8, arms=(0, 6)),
    "bla02": dict(mouth=4, arms=(0, 10)),
    "bla03": dict(mouth=10, arms=(0, 14), look=(0, -1)),
    "bla04": dict(mouth=3, arms=(0, 8)),
    "bla05": dict(mouth=7, arms=(0, 4), blink=True),
}
SHIVER = {
    "brr01": dict(cold=True, mouth="chatter", shift=(-2, 0)),
    "brr02": dict(cold=True, mouth=4, shift=(1, 1)),
    "brr03": dict(cold=True, mouth="chatter", shift=(-1, -1), look=(-1, 0)),
    "brr04": dict(cold=True, mouth=3, shift=(2, 0)),
    "brr05": dict(cold=True, mouth="chatter", shift=(0, 1), blink=True),
}


def frames():
    """Every visitor picture by the last part of its file name."""
    return {name: draw_visitor(**pose) for table in (WALK, TALK, SHIVER)
            for name, pose in table.items()}
