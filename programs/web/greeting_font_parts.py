"""Makes a Latin part of each of the page's faces that also draws other alphabets, so that a
greeting in a Latin alphabet downloads only that part, and says which characters each part draws.

    python3 greeting_font_parts.py SITE_FONTS_FOLDER TABLE.js

For every .ttf file in the folder (already slimmed by greeting_font_slimming.py) that draws the
letters A to z and more than the Latin characters below, NAME.latin.ttf is written beside it: the
same glyphs, metrics, kerning and OpenType features for the Latin characters, the other alphabets
(Greek, Cyrillic, ...) left out. The part's characters are appended to TABLE.js (made by
greeting_font_table) as NopaLumGreetingFonts.parts: greeting.js hands the renderer a face's Latin
part, under the face's own name, only when the whole face draws nothing more of the texts.
"""

import json
import pathlib
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

from greeting_font_slimming import kept_options

PART_SUFFIX = ".latin.ttf"

# The characters of the Latin part: the European languages written in Latin letters, with their
# punctuation, digits, currency signs and combining diacritics.
LATIN = (
    (0x0000, 0x024F),  # Basic Latin, Latin-1, Latin Extended-A and B
    (0x0250, 0x036F),  # IPA extensions (the schwa), spacing modifiers, combining diacritics
    (0x1E00, 0x1E9F),  # Latin Extended Additional, less the Vietnamese letters
    (0x2000, 0x206F),  # General Punctuation
    (0x20A0, 0x20CF),  # Currency Symbols
    (0x2122, 0x2122),  # trade mark sign
    (0xFB00, 0xFB06),  # Latin ligatures
)
# Whether a face is worth a Latin part: it draws every one of these.
LATIN_LETTERS = [*range(ord("A"), ord("Z") + 1), *range(ord("a"), ord("z") + 1)]


def is_latin(character: int) -> bool:
    return any(first <= character <= last for first, last in LATIN)


def ranges(characters) -> list:
    """[[first, last], ...] of the sorted characters."""
    found = []
    for character in sorted(characters):
        if found and found[-1][1] == character - 1:
            found[-1][1] = character
        else:
            found.append([character, character])
    return found


def make_part(path: pathlib.Path):
    """The characters of PATH's Latin part, written beside it; None when it needs none."""
    font = TTFont(path, recalcTimestamp=False)  # the same bytes from every build
    characters = font.getBestCmap().keys()
    latin = [character for character in characters if is_latin(character)]
    if len(latin) == len(characters) or not set(LATIN_LETTERS) <= set(latin):
        return None
    subsetter = subset.Subsetter(kept_options())
    subsetter.populate(unicodes=latin)
    subsetter.subset(font)
    font.save(path.with_name(path.name[: -len(".ttf")] + PART_SUFFIX))
    return latin


def main() -> int:
    if len(sys.argv) != 3:
        print("usage: greeting_font_parts.py SITE_FONTS_FOLDER TABLE.js", file=sys.stderr)
        return 2
    folder, table = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    for stale in folder.glob("*" + PART_SUFFIX):
        stale.unlink()
    parts = {}
    for path in sorted(folder.glob("*.ttf")):
        latin = make_part(path)
        if latin is not None:
            part = path.name[: -len(".ttf")] + PART_SUFFIX
            parts[path.name] = {"file": part, "coverage": ranges(latin)}
    with table.open("a", encoding="ascii") as script:
        script.write(
            "// Each face's Latin part (greeting_font_parts.py): its file and the characters it\n"
            "// draws, as [first, last] ranges.\n"
            f"globalThis.NopaLumGreetingFonts.parts = {json.dumps(parts, separators=(',', ':'))};\n"
        )
    return 0


if __name__ == "__main__":
    sys.exit(main())
