"""Packs a card folder for the web page: OUT/card.data holds every file of the card, one after
another, and OUT/card.json says where each one lies, so that the page can write them into a
module's file system under /card before the show starts.

usage: pack_card.py CARD_DIR OUT_DIR

card.json: {"size": <bytes of card.data>,
            "files": [{"path": "Artworks/a.jpg", "offset": <bytes>, "size": <bytes>}, ...]}
Paths are relative to the card folder, with "/" between components, in sorted order. Every regular
file is packed (symbolic links are followed); a name that is not UTF-8 is refused, since the page
could not write it under the same name.
"""

import json
import os
import sys


def card_files(card_dir):
    """Answers the card's files as (path relative to the card, path on disk), sorted."""
    found = []
    for folder, _, names in os.walk(card_dir, followlinks=True):
        for name in names:
            on_disk = os.path.join(folder, name)
            if not os.path.isfile(on_disk):
                continue
            relative = os.path.relpath(on_disk, card_dir).replace(os.sep, "/")
            try:
                relative.encode("utf-8")
            except UnicodeEncodeError:
                sys.exit(f"pack_card.py: {on_disk!r}: the file name is not UTF-8")
            found.append((relative, on_disk))
    return sorted(found)


def manifest_text(size, entries):
    """card.json with one line per file, so that a person can read it."""
    lines = ",\n".join("  " + json.dumps(entry, ensure_ascii=False) for entry in entries)
    return f'{{"size": {size}, "files": [\n{lines}\n]}}\n'


def pack(card_dir, out_dir):
    if not os.path.isdir(card_dir):
        sys.exit(f"pack_card.py: {card_dir}: not a folder")
    files = card_files(card_dir)
    os.makedirs(out_dir, exist_ok=True)
    entries = []
    offset = 0
    data_path = os.path.join(out_dir, "card.data")
    with open(data_path + ".part", "wb") as data:
        for relative, on_disk in files:
            with open(on_disk, "rb") as source:
                contents = source.read()
            data.write(contents)
            entries.append({"path": relative, "offset": offset, "size": len(contents)})
            offset += len(contents)
    manifest_path = os.path.join(out_dir, "card.json")
    with open(manifest_path + ".part", "w", encoding="utf-8") as manifest:
        manifest.write(manifest_text(offset, entries))
    # Each replaces the previous pack only once it is whole.
    os.replace(data_path + ".part", data_path)
    os.replace(manifest_path + ".part", manifest_path)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    pack(sys.argv[1], sys.argv[2])
