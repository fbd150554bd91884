"""Writes the card's closing song (Sfx/happybday.mp3): the birthday waltz written as a module by our XM writer,
rendered by openmpt123 at 44100 Hz stereo, trimmed and encoded with lame.

usage: make_happybday.py CARD_DIR
"""

import os
import subprocess
import sys
import tempfile

import description
import mp3
import tune_happybday
import xm
from voices import TRIM

# The song is one synthesiser waltz, nearly all of it below 4 kHz: at this level of lame's variable
# bitrate it takes about 95 kbps, 40 dB above its coding noise.
SONG_QUALITY = 5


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
        mp3.encode(final, song, SONG_QUALITY)


if __name__ == "__main__":
    main(sys.argv[1])
