"""The program's fixed texts as the test scripts expect them, read from texts.json beside this
file (which the C++ and JavaScript tests read too): the menu, the choice prompt, the answer to a
key that is no option, the listing's heading, each option's two value prompts with their
defaults; and a record's line as a data file holds it and as the listing shows it. The texts
are str; the scripts that compare bytes encode them (ASCII)."""
import json
import os

with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "texts.json"),
          encoding="ascii") as _f:
    _TEXTS = json.load(_f)

# The menu as the program writes it, a blank line after it; MENU_LINES as a screen shows it.
MENU = _TEXTS["menu"]
MENU_LINES = MENU.rstrip("\n").split("\n")
# The choice prompt; piped, the program ends its line once the key is read.
PROMPT = _TEXTS["prompt"]
# A key that is no option: a bell and the message, then the menu again.
INVALID = _TEXTS["invalid"]
# The heading as written before a listing: a blank line before it and one after.
HEADING = _TEXTS["heading"]
HEADING_LINE = HEADING.strip("\n")
# Each search option's value prompt and error prompt, showing their defaults.
VALUE_PROMPTS = {key: tuple(asked) for key, asked in _TEXTS["questions"].items()}
# The two prompts as written one after the other when the replies are piped (not echoed).
ASK = {key: value + error for key, (value, error) in VALUE_PROMPTS.items()}


def record_line(name, diam_in, diam_mm, tpi, pitch_mm):
    """A record as a data file holds it, in the record columns: the name in the first twelve
    (blanks after it), the diameter in inches, in millimetres, the tpi and the pitch in
    millimetres. Bytes for a name given as bytes (names may hold any byte), else str."""
    fields = (name, diam_in, diam_mm, tpi, pitch_mm)
    if isinstance(name, bytes):
        return _TEXTS["record_line"].encode() % fields
    return _TEXTS["record_line"] % fields


def listed_line(index, name, diam_in, diam_mm, tpi, pitch_mm):
    """A record as the listing shows it: its index in the table, its name as stored (the twelve
    name columns, blanks kept), then the values in the listing's order (diameter in inches, tpi,
    diameter and pitch in millimetres), four decimals each. The values are given in the data
    file's order, as for record_line."""
    return _TEXTS["listed_line"] % (index, name, diam_in, tpi, diam_mm, pitch_mm)
