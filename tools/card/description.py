"""The card's description, read from show/card_files.tsv and show/card_beats.tsv: the card's
files as the show names them, what the show does with each, and its beats. The programs read the
same tables; a test of the show holds them against a run of it.

A file's name is a Windows path relative to the card's folder ("Artworks\\bonanniv.jpg");
on_disk() gives where it lies in the folder.
"""

import os

SHOW = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, os.pardir, "show")


def _rows(name):
    """The rows of one table as dictionaries by column name; "-" stays as it is written."""
    with open(os.path.join(SHOW, name), encoding="utf-8") as table:
        lines = [line.rstrip("\r\n") for line in table]
    lines = [line for line in lines if line and not line.startswith("#")]
    header = lines[0].split("\t")
    rows = [dict(zip(header, line.split("\t"))) for line in lines[1:]]
    for row in rows:
        assert len(row) == len(header), f"{name}: {row}"
    return rows


FILES = _rows("card_files.tsv")
BEATS = _rows("card_beats.tsv")


def on_disk(file):
    """Where a file of the card lies in its folder, with '/' between folders."""
    return file.replace("\\", "/")


def files_of_kind(kind):
    return [row["file"] for row in FILES if row["kind"] == kind]


def clip_form(kind):
    """(channels, rate in Hz) that the clips of a kind ("voice", "song") are made in, as the
    table's look column writes it: "mono 22050"."""
    (form,) = {row["look"] for row in FILES if row["kind"] == kind}
    layout, rate = form.split(" ")
    return {"mono": 1, "stereo": 2}[layout], int(rate)


def look(name):
    """The rows of the pictures of one look, in the table's order."""
    return [row for row in FILES if row["look"] == name]


def the_file_of_kind(kind):
    (file,) = files_of_kind(kind)
    return file


def voices_in_play_order():
    voices = set(files_of_kind("voice"))
    return [beat["clip"] for beat in BEATS if beat["clip"] in voices]
