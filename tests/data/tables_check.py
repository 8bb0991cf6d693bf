#!/usr/bin/env python3
# Reads the shipped tables as a reader of their form lines does (each "; form:" comment gives
# the form of the records after it), and checks the form of every record of the standard table
# against its series.
# Usage: tables_check.py DATA_DIR

import re
import sys
import unittest
from pathlib import Path


def parse_form(text):
    """(angle, taper, pipe, series) of a form line's text after "form:"; None for unknown."""
    text = text.strip()
    if text == "unknown":
        return None
    fields = [f.strip() for f in text.split(",")]
    angle = re.fullmatch(r"(\d+(?:\.\d+)?) degrees", fields[0])
    if not angle:
        raise ValueError(f"no angle in form {text!r}")
    if fields[1] == "parallel":
        taper = None
    else:
        m = re.fullmatch(r"taper 1:(\d+)", fields[1])
        if not m:
            raise ValueError(f"neither parallel nor taper in form {text!r}")
        taper = int(m.group(1))
    rest = fields[2:]
    pipe = bool(rest) and rest[0] == "pipe"
    rest = rest[1:] if pipe else rest
    if not rest or not rest[0].startswith("series "):
        raise ValueError(f"no series in form {text!r}")
    series = ", ".join(rest)[len("series "):]
    return angle.group(1), taper, pipe, series


def read_table(path):
    """The records in order, each as (name, the four figure fields as written, its form)."""
    records, form, indata = [], None, False
    for raw in path.read_text(encoding="ascii").splitlines():
        line = raw.strip()
        if not indata:
            indata = "STARTOFDATA" in line
            continue
        if "ENDOFDATA" in line:
            break
        if line.startswith(";"):
            comment = line[1:].lstrip()
            if comment.startswith("form:"):
                form = parse_form(comment[len("form:"):])
        elif line:
            records.append((line[:12].rstrip(), (line[12:18].strip(), line[20:27].strip(),
                                                 line[28:34].strip(), line[35:41].strip()), form))
    return records


def lines_of(path):
    return path.read_text(encoding="ascii").splitlines()


# The standard table's series, each told by its names, with its form: angle, taper on the
# diameter (1:N, or None for parallel), pipe (named by a nominal size), the series' name.
STANDARD_FORMS = [
    (r"#?[\d/-]+ UNC", ("60", None, False, "Unified coarse (UNC)")),
    (r"#?[\d/-]+ UNF", ("60", None, False, "Unified fine (UNF)")),
    (r"#?[\d/-]+ UNEF", ("60", None, False, "Unified extra fine (UNEF)")),
    (r"M[\d.]+x[\d.]+", ("60", None, False, "ISO metric (M)")),
    (r"[\d/-]+ BSW", ("55", None, False, "British Standard Whitworth (BSW)")),
    (r"[\d/-]+ BSF", ("55", None, False, "British Standard Fine (BSF)")),
    (r"G [\d/-]+", ("55", None, True, "British Standard Pipe (G)")),
    (r"[\d/-]+ NPT", ("60", 16, True, "American taper pipe (NPT)")),
    (r"\d+ BA", ("47.5", None, False, "British Association (BA)")),
    (r"[\d/-]+ ACME", ("29", None, False, "ACME general purpose")),
    (r"Tr\d+x[\d.]+", ("30", None, False, "Metric trapezoidal (Tr)")),
    (r"PG [\d.]+", ("80", None, True, "Steel conduit (PG)")),
]


class FormLines(unittest.TestCase):
    def test_reader_takes_each_field(self):
        rows = [
            ("60 degrees, parallel, series Unified coarse (UNC)",
             ("60", None, False, "Unified coarse (UNC)")),
            (" 55 degrees , taper 1:16 , pipe , series British taper pipe (R), ISO 7-1",
             ("55", 16, True, "British taper pipe (R), ISO 7-1")),
            ("47.5 degrees, parallel, series British Association (BA)",
             ("47.5", None, False, "British Association (BA)")),
            ("unknown", None),
        ]
        for text, want in rows:
            with self.subTest(text):
                self.assertEqual(parse_form(text), want)


class StandardTable(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.path = DATA / "BOLTSPEC.DAT"
        cls.records = read_table(cls.path)

    def test_every_record_has_its_series_form(self):
        self.assertEqual(len(self.records), 488)
        for name, _, form in self.records:
            with self.subTest(name):
                forms = [f for pattern, f in STANDARD_FORMS if re.fullmatch(pattern, name)]
                self.assertEqual(len(forms), 1, "not one series of its own")
                self.assertEqual(form, forms[0])

    def test_form_line_directly_after_each_family_heading(self):
        # Each family opens with a blank line and its heading comment, then its form line.
        lines = lines_of(self.path)
        start = lines.index("STARTOFDATA")
        forms = [i for i, line in enumerate(lines) if line.startswith("; form:")]
        headings = [i + 1 for i in range(start, len(lines) - 1)
                    if lines[i] == "" and lines[i + 1].startswith("; ")
                    and i + 1 not in forms]
        self.assertEqual(len(headings), 13)
        self.assertEqual(forms, [i + 1 for i in headings])
        for i in forms:
            self.assertLess(len(lines[i]), 80, lines[i])


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: tables_check.py DATA_DIR")
    DATA = Path(sys.argv[1])
    unittest.main(argv=sys.argv[:1], verbosity=2)
