"""The spoken lines of the card and the voice of each speaker, read by espeak-ng in French.

tl is the visitor, rk the one who lives in the fridge, bebetes the little lights of the freezer.
Each clip is synthesised, shaped with sox (pitch, echo, chorus), trimmed of the silence at both
ends, normalised and encoded with lame.
"""

import os
import subprocess
import sys
import tempfile

# espeak-ng voice, pitch (0-99), speed (words per minute), then sox effects.
SPEAKERS = {
    "tl": dict(voice="fr+m3", pitch=62, speed=150, effects=[]),
    "rk": dict(voice="fr+m7", pitch=22, speed=125,
               effects=["pitch", "-250", "echo", "0.8", "0.7", "35", "0.3"]),
    "bebetes": dict(voice="fr+f2", pitch=95, speed=175,
                    effects=["pitch", "600", "chorus", "0.6", "0.9", "50", "0.4", "0.25", "2",
                             "-t", "60", "0.32", "0.4", "1.3", "-s"]),
}

# File name, speaker(s), text, and optionally settings of this line that replace the speaker's.
# A clip read by several speakers mixes their voices.
LINES = [
    ("01tl-Bonjour.mp3", ["tl"], "Bonjour ! Il y a quelqu'un dans ce frigo ?"),
    ("02rk-Bonjour.mp3", ["rk"], "Bonjour, bonjour. Oui, moi. J'habite ici."),
    ("03tl-tumdonnes.mp3", ["tl"], "Tu me donnes quelque chose de frais ? J'ai trop chaud."),
    ("04rk-1peutrop.mp3", ["rk"], "Un peu trop frais pour toi, peut-être."),
    ("05tl-habitude.mp3", ["tl"], "Oh, j'ai l'habitude. Donne !"),
    ("06rk-tiens.mp3", ["rk"], "Tiens. Bois doucement."),
    ("07tl-aaaaah.mp3", ["tl"], "Aaaaaaaah ! Haaa !", dict(speed=70)),
    ("08tl-glups.mp3", ["tl"], "Glups."),
    ("09tl-ablublu.mp3", ["tl"], "A blou blou blou blou ! Brrrr !"),
    ("10rk-jtavaisdit.mp3", ["rk"], "Je te l'avais dit."),
    ("11tl-jpeuxyaller.mp3", ["tl"], "Je peux y aller, moi aussi, là-dedans ?"),
    ("12rk-ouça.mp3", ["rk"], "Où ça ?"),
    ("13tl-dtc.mp3", ["tl"], "Dans ton congélo, avec les petites lumières !"),
    ("14rk-viens.mp3", ["rk"], "Viens. Elles t'attendent."),
    ("15bebetes-Bonjour.mp3", ["bebetes"], "Bonjour ! Bonjour ! Bienvenue chez les lumières !"),
    ("16tl-Bonjour2.mp3", ["tl"], "Oh ! Bonjour, les petites lumières !"),
    ("17nopalum.mp3", ["tl", "rk", "bebetes"], "Nopa Lum !"),
]

RATE = 22050
# Silence below 0.3 % of full scale at either end is cut; 40 ms of it is kept as a soft edge.
TRIM = ["silence", "1", "0.01", "0.3%", "reverse", "silence", "1", "0.01", "0.3%", "reverse",
        "pad", "0.04", "0.04"]
LAME = ["lame", "--quiet", "-m", "m", "-b", "64", "--resample", "22.05"]


def run(cmd):
    subprocess.run(cmd, check=True)


def speak(speaker, text, path, settings):
    """One speaker's reading of `text`, shaped, as a mono WAV at RATE."""
    s = dict(SPEAKERS[speaker], **settings)
    raw = path + ".raw.wav"
    run(["espeak-ng", "-v", s["voice"], "-p", str(s["pitch"]), "-s", str(s["speed"]), "-w", raw,
         text])
    run(["sox", "-R", raw, "-r", str(RATE), "-c", "1", "-b", "16", path] + s["effects"])
    os.remove(raw)


def make_clip(sfx_dir, work, name, speakers, text, settings=None):
    parts = []
    for speaker in speakers:
        part = os.path.join(work, f"{speaker}.wav")
        speak(speaker, text, part, settings or {})
        parts.append(part)
    mixed = os.path.join(work, "mixed.wav")
    if len(parts) == 1:
        os.replace(parts[0], mixed)
    else:
        run(["sox", "-R", "-m"] + parts + [mixed])
    final = os.path.join(work, "final.wav")
    run(["sox", "-R", mixed, final] + TRIM + ["norm", "-1"])
    run(LAME + [final, os.path.join(sfx_dir, name)])


def main(card_dir):
    sfx_dir = os.path.join(card_dir, "Sfx")
    os.makedirs(sfx_dir, exist_ok=True)
    with tempfile.TemporaryDirectory() as work:
        for line in LINES:
            make_clip(sfx_dir, work, *line)


if __name__ == "__main__":
    main(sys.argv[1])
