"""Makes the page's copies of the card's fonts lighter to download, drawing exactly as before.

    python3 greeting_font_slimming.py SITE_FONTS_FOLDER

Every .ttf file in the folder is rewritten in place by fontTools' subsetter with every character,
glyph and OpenType feature kept, less what the renderer never reads: the hinting programs (it
draws unhinted outlines), the glyph names and the digital signature.
"""

import pathlib
import sys

from fontTools import subset
from fontTools.ttLib import TTFont


def kept_options() -> subset.Options:
    """The subsetter's options: every feature, name and outline kept, less the hinting, the glyph
    names and the digital signature."""
    options = subset.Options()
    options.unicodes = "*"
    options.glyphs = "*"
    options.layout_features = ["*"]
    options.layout_scripts = ["*"]
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    options.name_legacy = True
    options.legacy_kern = True
    options.notdef_outline = True
    options.hinting = False
    options.glyph_names = False
    options.drop_tables += ["DSIG"]
    return options


def slim(path: pathlib.Path) -> None:
    font = TTFont(path, recalcTimestamp=False)  # the same bytes from every build
    subsetter = subset.Subsetter(kept_options())
    subsetter.populate(unicodes=font.getBestCmap().keys(), glyphs=font.getGlyphOrder())
    subsetter.subset(font)
    font.save(path)


def main() -> int:
    if len(sys.argv) != 2:
        print("usage: greeting_font_slimming.py SITE_FONTS_FOLDER", file=sys.stderr)
        return 2
    for path in sorted(pathlib.Path(sys.argv[1]).glob("*.ttf")):
        slim(path)
    return 0


if __name__ == "__main__":
    sys.exit(main())
