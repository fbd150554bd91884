"""Writes every picture of the card into <card>/Artworks, each under the name and in the way
(background, keyed or unkeyed) that the card's description gives it; but the last picture
without its text, which goes to <card>/Greeting/background.jpg, for make_greeting.py to draw the
greeting on.

usage: make_pictures.py CARD_DIR
"""

import io
import os
import sys

from PIL import Image

import description
import figure
import scenes
from canvas import check_keyed

# Quality 85 without chroma subsampling: the flat colours and dark outlines of the drawings keep
# their edges (41 dB from the drawing); the show's greeting writes its picture the same way.
JPEG_QUALITY = 85
# A PNG of at most this many colours is written with a palette: the same pixels in a third less.
PALETTE_COLOURS = 256
# The picture the greeting is drawn on, and the look of the card's last picture that it makes.
GREETING_BACKGROUND = "Greeting/background.jpg"
GREETED_LOOK = "birthday"


def save_jpeg(image, path):
    image.save(path, "JPEG", quality=JPEG_QUALITY, subsampling=0, optimize=True)


def decoded_jpeg(image):
    """The picture as a JPEG decoder sees it after saving."""
    data = io.BytesIO()
    save_jpeg(image, data)
    data.seek(0)
    return Image.open(data).convert("RGB")


def paletted(image):
    """The RGB `image` with a palette of exactly its colours, or None when it has more than a
    palette holds. Each colour keeps its value: no quantizing, no dithering."""
    counted = image.getcolors(PALETTE_COLOURS)
    if counted is None:
        return None
    colours = sorted(colour for _count, colour in counted)
    index = {colour: i for i, colour in enumerate(colours)}
    indexed = Image.frombytes("P", image.size, bytes(index[pixel] for pixel in image.getdata()))
    indexed.putpalette([value for colour in colours for value in colour])
    return indexed


def save_png(image, path, keyed):
    if keyed:
        check_keyed(image, os.path.basename(path))
    indexed = paletted(image) if image.mode == "RGB" else None
    if indexed is None:
        image.save(path, "PNG", optimize=True)
        return
    assert indexed.convert("RGB").tobytes() == image.tobytes(), path
    # A few colours pack into 4 bits a pixel (the palette trimmed to them).
    bits = {"bits": 4} if len(indexed.getcolors()) <= 16 else {}
    indexed.save(path, "PNG", optimize=True, **bits)


def _pose(row):
    """A visitor picture's pose: the last part of its file name ("marche01")."""
    return os.path.splitext(row["file"])[0].rsplit("-", 1)[1]


def drawings():
    """Every picture of the card, in a list per look, in the order of the description."""
    kitchen = scenes.fridge_kitchen()
    (eyes_over,) = {row["over"] for row in description.look("eyes")}
    assert description.look("kitchen")[0]["file"] == eyes_over, "the eyes lie on the kitchen"
    eyes = description.look("eyes")[0]
    poses = figure.frames()
    visitor = [poses.pop(_pose(row)) for row in description.look("visitor")]
    assert not poses, f"poses the card does not name: {sorted(poses)}"
    return {
        "house": [scenes.house_evening()],
        "fireflies": scenes.intro_frames(),
        "kitchen": [kitchen],
        "eyes": scenes.eyes_frames(decoded_jpeg(kitchen), int(eyes["x"]), int(eyes["y"])),
        "visitor": visitor,
        "fridge": [scenes.fridge_inside()],
        "hand": [scenes.cold_hand()],
        "lights": [scenes.bugs()],
        "freezer": [scenes.freezer_cave()],
        "slogan": [scenes.slogan()],
        "birthday": [scenes.birthday()],
    }


def main(card_dir):
    art = os.path.join(card_dir, "Artworks")
    os.makedirs(art, exist_ok=True)
    pictures = drawings()
    looks = {row["look"] for row in description.FILES
             if row["kind"] in ("background", "keyed", "unkeyed")}
    assert looks == set(pictures), f"looks drawn and described differ: {looks ^ set(pictures)}"
    for name, images in pictures.items():
        rows = description.look(name)
        assert len(rows) == len(images), f"{name}: {len(images)} pictures for {len(rows)} files"
        for row, image in zip(rows, images):
            path = os.path.join(card_dir, description.on_disk(row["file"]))
            if name == GREETED_LOOK:
                path = os.path.join(card_dir, GREETING_BACKGROUND)
                os.makedirs(os.path.dirname(path), exist_ok=True)
            if row["kind"] == "background":
                assert image.size == (scenes.W, scenes.H), row["file"]
                save_jpeg(image, path)
            else:
                save_png(image, path, keyed=row["kind"] == "keyed")


if __name__ == "__main__":
    main(sys.argv[1])
