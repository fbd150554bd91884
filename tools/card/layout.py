"""Where the greeting renderer keeps its texts off the card's final picture: the boxes no text may
cover, read from its layout table (programs/greeting/card_layout.cpp), so that the birthday scene
draws its cake and balloons inside them and the two cannot drift apart.
"""

import os
import re

TABLE = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, os.pardir,
                     "programs", "greeting", "card_layout.cpp")

# One row of kKeepOut: "{20, 330, 92, 480},    // blue balloon"
_ROW = re.compile(r"^\s*\{(\d+), (\d+), (\d+), (\d+)\},\s*//\s*(.+?)\s*$")


def keep_out():
    """The table's boxes by name ("cake", "blue balloon"...): (left, top, right, bottom)."""
    with open(TABLE, encoding="utf-8") as table:
        text = table.read()
    start = text.index("kKeepOut[] = {")
    rows = text[start:text.index("};", start)].splitlines()[1:]
    boxes = {}
    for row in rows:
        match = _ROW.match(row)
        if match:
            boxes[match.group(5)] = tuple(int(match.group(i)) for i in range(1, 5))
    assert len(boxes) == len(rows), f"rows of kKeepOut not read: {rows}"
    return boxes
