"""The program's fixed texts as the test scripts expect them, written once: the menu, the choice
prompt, the answer to a key that is no option, the listing's heading, each option's two value
prompts with their defaults; and a record's line as a data file holds it and as the listing
shows it. The texts are str; the scripts that compare bytes encode them (ASCII). texts.h holds the same texts for the C++ tests, fuzz targets and
benchmarks."""

# The menu's lines, as a screen shows them; MENU is what the program writes, a blank line after.
MENU_LINES = [
    "A - Find thread from diameter in inches",
    "B - Find thread from diameter in millimeters",
    "C - Find thread from pitch in tpi (threads per inch)",
    "D - Find thread from pitch in millimeters",
    "M - Display this menu",
    "Q - Quit",
]
MENU = "\n".join(MENU_LINES) + "\n\n"
# The choice prompt; piped, the program ends its line once the key is read.
PROMPT = "(A,B,C,D,M,Q) ? "
# A key that is no option: a bell and the message, then the menu again.
INVALID = "\aNOT A VALID OPTION\n"
HEADING_LINE = "Name, diam (in), pitch (tpi), diam (mm), pitch (mm)"
# The heading as written before a listing: a blank line before it and one after.
HEADING = "\n" + HEADING_LINE + "\n\n"
# Each search option's value prompt and error prompt, showing their defaults.
VALUE_PROMPTS = {
    "a": ("Thread diameter [0.138 in] ? ", "Allowable diameter error [1 %] ? "),
    "b": ("Thread diameter [6 mm] ? ", "Allowable diameter error [1 %] ? "),
    "c": ("Thread pitch [32 tpi] ? ", "Allowable pitch error [1 %] ? "),
    "d": ("Thread pitch [1 mm] ? ", "Allowable pitch error [1 %] ? "),
}
# The two prompts as written one after the other when the replies are piped (not echoed).
ASK = {key: value + error for key, (value, error) in VALUE_PROMPTS.items()}


def record_line(name, diam_in, diam_mm, tpi, pitch_mm):
    """A record as a data file holds it, in the record columns: the name in the first twelve
    (blanks after it), the diameter in inches, in millimetres, the tpi and the pitch in
    millimetres. Bytes for a name given as bytes (names may hold any byte), else str."""
    fields = "%6.4f  %7.4f %6.3f %6.4f\n" % (diam_in, diam_mm, tpi, pitch_mm)
    if isinstance(name, bytes):
        return name.ljust(12) + fields.encode()
    return name.ljust(12) + fields


def listed_line(index, name, diam_in, diam_mm, tpi, pitch_mm):
    """A record as the listing shows it: its index in the table, its name as stored (the twelve
    name columns, blanks kept), then the values in the listing's order (diameter in inches, tpi,
    diameter and pitch in millimetres), four decimals each. The values are given in the data
    file's order, as for record_line."""
    return "%3d:  %s, %.4f, %.4f, %.4f, %.4f\n" % (index, name, diam_in, tpi, diam_mm, pitch_mm)
