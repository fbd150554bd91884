"""Encodes a clip of the card with lame, then decodes it back to make sure that it keeps its
length in samples and its rate: the show's beats last as long as their clips, and the captions
are timed on them.

The encoder's variable bitrate writes the clip's frame count and padding in a header, which the
show's decoder reads, so the clip decodes to exactly the samples it was made of. The rate is
given to lame, which would otherwise resample at low bitrates.
"""

import os
import subprocess
import wave


def _form(path):
    """(channels, rate, samples per channel) of a WAV file."""
    with wave.open(path) as sound:
        return sound.getnchannels(), sound.getframerate(), sound.getnframes()


def encode(wav, mp3, quality):
    """`wav` as `mp3` at lame's variable-bitrate level `quality` (0 best, 9 smallest)."""
    channels, rate, _ = form = _form(wav)
    subprocess.run(["lame", "--quiet", "-m", "m" if channels == 1 else "j", "-V", str(quality),
                    "--resample", f"{rate / 1000:g}", wav, mp3], check=True)
    decoded = wav + ".decoded.wav"
    subprocess.run(["lame", "--quiet", "--decode", mp3, decoded], check=True)
    kept = _form(decoded)
    os.remove(decoded)
    if kept != form:
        raise SystemExit(f"{mp3}: decodes to {kept} (channels, rate, samples), made of {form}")
