"""Writes the card's closing song (Sfx/happybday.mp3): the birthday waltz written as a module by our XM writer,
rendered by openmpt123 at 44100 Hz stereo, trimmed and encoded with lame.

usage: make_happybday.py CARD_DIR
"""

import os
import subprocess
import sys
import tempfile

import description
import tune_happybday
import xm
from voices import TRIM


def main(card_dir):
    song = os.path.join(card_dir, description.on_disk(description.the_file_of_kind("song")))
    os.makedirs(os.path.dirname(song), exist_ok=True)
    channels, rate = description.clip_form("song")
    with tempfile.TemporaryDirectory() as work:
        module = os.path.join(work, "happybday.xm")
        with open(module, "wb") as f:
            f.write(xm.write(tune_happybday.module()))
        subprocess.run(["openmpt123", "--quiet", "--render", "--force", "--samplerate", str(rate),
                        "--channels", str(channels), "--no-float", "--dither", "0", "--output-type",
                        "wav", module], check=True)
        final = os.path.join(work, "final.wav")
        subprocess.run(["sox", "-R", module + ".wav", final] + TRIM + ["norm", "-1"],
                       check=True)
        subprocess.run(["lame", "--quiet", "-m", "j", "-b", "128", final, song], check=True)


if __name__ == "__main__":
    main(sys.argv[1])
