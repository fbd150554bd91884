"""Writes the card's music module (Music/goiter.xm).

usage: make_music.py CARD_DIR
"""

import os
import sys

import description
import tune_goiter
import xm


def main(card_dir):
    music = os.path.join(card_dir, description.on_disk(description.the_file_of_kind("music")))
    os.makedirs(os.path.dirname(music), exist_ok=True)
    with open(music, "wb") as f:
        f.write(xm.write(tune_goiter.module()))


if __name__ == "__main__":
    main(sys.argv[1])
