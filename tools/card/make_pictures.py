"""Writes every picture of the card into <card>/Artworks.

usage: make_pictures.py CARD_DIR
"""

import io
import os
import sys

from PIL import Image

import figure
import scenes
from canvas import check_keyed

JPEG_QUALITY = 90


def save_jpeg(image, path):
    image.save(path, "JPEG", quality=JPEG_QUALITY, subsampling=0, optimize=True)


def decoded_jpeg(image):
    """The picture as a JPEG decoder sees it after saving."""
    data = io.BytesIO()
    save_jpeg(image, data)
    data.seek(0)
    return Image.open(data).convert("RGB")


def save_png(image, path, keyed):
    if keyed:
        check_keyed(image, os.path.basename(path))
    image.save(path, "PNG", optimize=True)


def main(card_dir):
    art = os.path.join(card_dir, "Artworks")
    os.makedirs(art, exist_ok=True)

    def jpeg(name, image):
        assert image.size == (scenes.W, scenes.H), name
        save_jpeg(image, os.path.join(art, name))

    def png(name, image, keyed=True):
        save_png(image, os.path.join(art, name), keyed)

    jpeg("vd-nopalum-1erp-fond.jpg", scenes.house_evening())
    for i, frame in enumerate(scenes.intro_frames(), start=1):
        png(f"vd-nopalum-1erp-{i:02d}.png", frame)

    kitchen = scenes.fridge_kitchen()
    jpeg("vd-nopalum-fondfrigo.jpg", kitchen)
    for i, frame in enumerate(scenes.eyes_frames(decoded_jpeg(kitchen)), start=1):
        png(f"vd-nopalum-2ep-yeuxrk{i:02d}.png", frame, keyed=False)
    for name, frame in figure.frames().items():
        png(f"vd-nopalum-2ep-{name}.png", frame)

    jpeg("vd-nopalum-3ep-fond.jpg", scenes.fridge_inside())
    png("vd-nopalum-3ep-main.png", scenes.cold_hand())
    png("vd-nopalum-4ep-Main.PNG", scenes.bugs())
    jpeg("vd-nopalum-5ep-lum.jpg", scenes.freezer_cave())
    jpeg("vd-nopalum-nopalumslogan.jpg", scenes.slogan())
    jpeg("bonanniv.jpg", scenes.birthday())


if __name__ == "__main__":
    main(sys.argv[1])
