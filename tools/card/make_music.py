"""Writes <card>/Music/goiter.xm.

usage: make_music.py CARD_DIR
"""

import os
import sys

import tune_goiter
import xm


def main(card_dir):
    music = os.path.join(card_dir, "Music")
    os.makedirs(music, exist_ok=True)
    with open(os.path.join(music, "goiter.xm"), "wb") as f:
        f.write(xm.write(tune_goiter.module()))


if __name__ == "__main__":
    main(sys.argv[1])
