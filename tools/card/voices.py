"""The spoken lines of the card and the voice of each speaker, read by espeak-ng in French.

tl is the visitor, rk the one who lives in the fridge, bebetes the little lights of the freezer.
Each clip is synthesised, shaped with sox (pitch, echo, chorus), trimmed of the silence at both
ends, normalised and encoded with lame (mp3.py).
"""

import os
import subprocess
import sys
import tempfile

import description
import mp3

# espeak-ng voice, pitch (0-99), speed (words per minute), then sox effects.
SPEAKERS = {
    "tl": dict(voice="fr+m3", pitch=62, speed=150, effects=[]),
    "rk": dict(voice="fr+m7", pitch=22, speed=125,
               effects=["pitch", "-250", "echo", "0.8", "0.7", "35", "0.3"]),
    "bebetes": dict(voice="fr+f2", pitch=95, speed=175,
                    effects=["pitch", "600", "chorus", "0.6", "0.9", "50", "0.4", "0.25", "2",
                             "-t", "60", "0.32", "0.4", "1.3", "-s"]),
}

# The speakers' names as captions write them before a line, in each caption language.
NAMES = {
    "tl": {"fr": "Le garçon", "en": "Boy"},
    "rk": {"fr": "Le frigo", "en": "Fridge"},
    "bebetes": {"fr": "Les lumières", "en": "Lights"},
    "all": {"fr": "Tous", "en": "All"},
}

# The card's spoken lines, for the voices in the order the show plays them (the card's
# description names their files) and for its captions: speaker(s), the French the voices read,
# its English, and optionally settings of this line that replace the speaker's. A clip read by
# several speakers mixes their voices.
LINES = [
    (["tl"], "Bonjour ! Il y a quelqu'un dans ce frigo ?", "Hello! Is anybody in this fridge?"),
    (["rk"], "Bonjour, bonjour. Oui, moi. J'habite ici.", "Hello, hello. Yes, me. I live here."),
    (["tl"], "Tu me donnes quelque chose de frais ? J'ai trop chaud.",
     "Could you give me something cold? I'm too hot."),
    (["rk"], "Un peu trop frais pour toi, peut-être.", "A bit too cold for you, maybe."),
    (["tl"], "Oh, j'ai l'habitude. Donne !", "Oh, I'm used to it. Give it here!"),
    (["rk"], "Tiens. Bois doucement.", "Here. Drink it slowly."),
    (["tl"], "Aaaaaaaah ! Haaa !", "Aaaaaaaah! Haaa!", dict(speed=70)),
    (["tl"], "Glups.", "Gulp."),
    (["tl"], "A blou blou blou blou ! Brrrr !", "Blub blub blub blub! Brrrr!"),
    (["rk"], "Je te l'avais dit.", "I told you so."),
    (["tl"], "Je peux y aller, moi aussi, là-dedans ?", "Can I go in there too?"),
    (["rk"], "Où ça ?", "Where?"),
    (["tl"], "Dans ton congélo, avec les petites lumières !",
     "Into your freezer, with the little lights!"),
    (["rk"], "Viens. Elles t'attendent.", "Come. They're waiting for you."),
    (["bebetes"], "Bonjour ! Bonjour ! Bienvenue chez les lumières !",
     "Hello! Hello! Welcome to the lights!"),
    (["tl"], "Oh ! Bonjour, les petites lumières !", "Oh! Hello, little lights!"),
    (["tl", "rk", "bebetes"], "Nopa Lum !", "Nopa Lum!"),
]

CHANNELS, RATE = description.clip_form("voice")
# Silence below 0.3 % of full scale at either end is cut; 40 ms of it is kept as a soft edge.
TRIM = ["silence", "1", "0.01", "0.3%", "reverse", "silence", "1", "0.01", "0.3%", "reverse",
        "pad", "0.04", "0.04"]
# lame's variable bitrate, level 0 (best) to 9: at 6 the voices take about 43 kbps and keep their
# whole band, up to 11 kHz (at 9 lame would cut it at 7 kHz).
VOICE_QUALITY = 6


def run(cmd):
    subprocess.run(cmd, check=True)


def speak(speaker, text, path, settings):
    """One speaker's reading of `text`, shaped, as a mono WAV at RATE."""
    s = dict(SPEAKERS[speaker], **settings)
    raw = path + ".raw.wav"
    run(["espeak-ng", "-v", s["voice"], "-p", str(s["pitch"]), "-s", str(s["speed"]), "-w", raw,
         text])
    run(["sox", "-R", raw, "-r", str(RATE), "-c", str(CHANNELS), "-b", "16", path] + s["effects"])
    os.remove(raw)


def make_clip(path, work, speakers, text, settings=None):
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
    mp3.encode(final, path, VOICE_QUALITY)


def main(card_dir):
    voices = description.voices_in_play_order()
    assert len(voices) == len(LINES), f"{len(LINES)} lines for {len(voices)} voices"
    with tempfile.TemporaryDirectory() as work:
        for voice, (speakers, french, _english, *settings) in zip(voices, LINES):
            path = os.path.join(card_dir, description.on_disk(voice))
            os.makedirs(os.path.dirname(path), exist_ok=True)
            make_clip(path, work, speakers, french, *settings)


if __name__ == "__main__":
    main(sys.argv[1])
