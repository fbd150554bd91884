"""Draws the card's default greeting ("Joyeux anniversaire !", to nobody in particular) on its
last picture with the card tool's own greeting renderer (nopalum-card greet), from the picture
without text that make_pictures.py wrote; greet writes the picture and the greeting file.

usage: make_greeting.py CARD_DIR NOPALUM_CARD
"""

import os
import subprocess
import sys

import description
from make_pictures import GREETED_LOOK

GREETING_FILE = "Greeting/greeting.txt"


def main(card_dir, program):
    (picture,) = [row["file"] for row in description.look(GREETED_LOOK)]
    # Written anew, so that greet keeps no replaced copy of them in the card.
    for name in (description.on_disk(picture), GREETING_FILE):
        path = os.path.join(card_dir, name)
        if os.path.exists(path):
            os.remove(path)
    subprocess.run([program, "greet", card_dir, "--to", ""], check=True,
                   stdout=subprocess.DEVNULL)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
