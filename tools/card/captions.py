"""The card's captions, Captions/<language>.txt: for each clip in the order the show plays them,
its file name, a tab and what is heard, the speaker's name first. The spoken lines come from the
voices' own table (voices.LINES), so that what is said and what is shown are written once.
"""

import os
import sys

import description
import voices

LANGUAGES = ["en", "fr"]
# The closing song has no words; its caption says what plays (in brackets, as captions name
# sounds; the card's fonts have no note sign).
SONG = {"fr": "[Chanson : Joyeux anniversaire]", "en": "[Song: Happy Birthday]"}
# French sets a space before a colon.
SEPARATOR = {"fr": " : ", "en": ": "}


def speaker_name(speakers, language):
    return voices.NAMES[speakers[0] if len(speakers) == 1 else "all"][language]


def caption_lines(language):
    """(clip file name, caption) in play order."""
    lines = []
    for voice, (speakers, french, english, *_) in zip(description.voices_in_play_order(),
                                                     voices.LINES):
        text = {"fr": french, "en": english}[language]
        lines.append((voice, speaker_name(speakers, language) + SEPARATOR[language] + text))
    lines.append((description.the_file_of_kind("song"), SONG[language]))
    return [(os.path.basename(description.on_disk(clip)), text) for clip, text in lines]


def main(card_dir):
    assert len(description.voices_in_play_order()) == len(voices.LINES)
    folder = os.path.join(card_dir, "Captions")
    os.makedirs(folder, exist_ok=True)
    for language in LANGUAGES:
        with open(os.path.join(folder, f"{language}.txt"), "w", encoding="utf-8",
                  newline="\n") as out:
            for clip, text in caption_lines(language):
                out.write(f"{clip}\t{text}\n")


if __name__ == "__main__":
    main(sys.argv[1])
