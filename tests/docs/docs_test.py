#!/usr/bin/env python3
"""Checks of what the README and the manual page show against the tree and the program: the
README's folder list against the tracked folders, every record line shown (README, manual page,
the shipped table's preamble) against the column format that each of them gives and against
what the program loads from it, the size of the shipped table that each states, and every piped
command line shown against the program's whole output for the searches that its text says it
makes, and the series of both shipped tables named in each.

Usage: docs_test.py THREADFIND SOURCE_DIR [unittest arguments]
(the folder list is checked where git is on PATH and SOURCE_DIR is a git work tree)
"""
import json
import re
import shutil
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

PROGRAM = None
SOURCE = None
GIT = None


def read(name):
    return (SOURCE / name).read_text(encoding="utf-8")


def readme_blocks():
    """The README's code blocks (lines indented by four blanks), each without its indent."""
    blocks, block = [], []
    for line in read("README.md").splitlines() + [""]:
        if line.startswith("    ") or (block and line == ""):
            block.append(line[4:])
        elif block:
            blocks.append("\n".join(block).rstrip("\n"))
            block = []
    return blocks


def man_examples():
    """The manual page's .EX blocks, with the escapes they use turned into their characters."""
    page = read("man/threadfind.1")
    out = []
    for body in re.findall(r"^\.EX\n(.*?)^\.EE$", page, re.M | re.S):
        out.append(body.replace("\\(aq", "'").replace("\\e", "\\").rstrip("\n"))
    return out


def preamble():
    table = read("data/BOLTSPEC.DAT")
    return table[:table.index("STARTOFDATA")]


# The column table as each document writes it: (first position, last position, width).
README_COLUMN = re.compile(r"^ +(\d+) to (\d+) +(\d+) +\S")
MAN_COLUMN = re.compile(r"^(\d+)\\\(en(\d+)\t(\d+)\t")


def columns(text, pattern):
    return [tuple(int(g) for g in m.groups())
            for m in (pattern.match(line) for line in text.splitlines()) if m]


# A record line as a reader would see it: a name, then four decimal numbers.
RECORD = re.compile(r"^ *(\S.{11}) *\d+\.\d+ +\d+\.\d+ +\d+\.\d+ +\d+\.\d+$")


def shown_records(text):
    return [line for line in text.splitlines() if RECORD.match(line)]


def table_records():
    """The shipped table's record lines, without their leading blanks."""
    lines = read("data/BOLTSPEC.DAT").splitlines()
    body = lines[lines.index("STARTOFDATA") + 1:lines.index("ENDOFDATA")]
    return [line.strip() for line in body if line.strip() and not line.lstrip().startswith(";")]


def run(stdin, cwd):
    return subprocess.run([PROGRAM], input=stdin, cwd=cwd, capture_output=True, timeout=60)


class FolderList(unittest.TestCase):
    def setUp(self):
        if not (GIT and (SOURCE / ".git").exists()):
            self.skipTest("the tracked files are git's to tell: no git, or no git work tree")

    def listed(self):
        """The README's Layout block: the top-level folders and the folders under tests/."""
        text = read("README.md")
        layout = text[text.index("## Layout"):]
        layout = layout[:layout.index("\n## ", 1)]
        top = re.findall(r"^    (\.?[\w-]+)/ ", layout, re.M)
        under = re.findall(r"^      ([\w-]+)/ ", layout, re.M)
        return top, under

    def files(self):
        return subprocess.run([GIT, "-C", str(SOURCE), "ls-files"], capture_output=True,
                              check=True, text=True).stdout.splitlines()

    def tracked(self):
        files = self.files()
        top = {f.split("/")[0] for f in files if "/" in f}
        under = {f.split("/")[1] for f in files if f.startswith("tests/") and f.count("/") >= 2}
        return top, under

    def test_every_tracked_folder_listed_and_nothing_else(self):
        top, under = self.listed()
        tracked_top, tracked_under = self.tracked()
        self.assertIn("tests", tracked_top)
        self.assertEqual(len(top), len(set(top)), "a folder listed twice")
        self.assertEqual(len(under), len(set(under)), "a tests/ folder listed twice")
        self.assertEqual(set(top), tracked_top)
        self.assertEqual(set(under), tracked_under)

    def test_files_named_in_the_list_are_where_it_says(self):
        """A file the Layout block names (a word with an extension, such as launch.py) is a
        tracked file of the folder whose entry names it, or of the top of the tree."""
        text = read("README.md")
        layout = text[text.index("## Layout"):]
        layout = layout[:layout.index("\n## ", 1)]
        files = set(self.files())
        folder, named = None, []
        for line in layout.splitlines():
            entry = re.match(r"^    (\.?[\w-]+)/ |^      ([\w-]+)/ ", line)
            if entry:
                folder = entry.group(1) or "tests/" + entry.group(2)
            elif not line.startswith("          "):
                folder = None
            if folder:
                named += [(folder, name) for name in
                          re.findall(r"\b[\w-]+\.(?:py|h|cpp|cmake|sh|js|html|md|DAT)\b", line)]
        self.assertIn(("tests/common", "launch.py"), named)
        for folder, name in named:
            with self.subTest(folder=folder, name=name):
                self.assertTrue(folder + "/" + name in files or name in files,
                                f"{name} is no file of {folder}/")


class Presets(unittest.TestCase):
    def test_build_trees_named_after_their_presets(self):
        """Each configuration of CMakePresets.json builds into build-<preset> (the default one
        into build), and CONTRIBUTING.md's table gives every preset with that tree."""
        presets = {p["name"]: p for p in json.loads(read("CMakePresets.json"))["configurePresets"]}

        def binarydir(name):
            """The preset's own binaryDir, else the first one it inherits."""
            p = presets[name]
            inherits = p.get("inherits", [])
            found = [binarydir(i) for i in ([inherits] if isinstance(inherits, str) else inherits)]
            return next((d for d in [p.get("binaryDir")] + found if d), None)

        def tree(name):
            return (binarydir(name) or "").replace("${presetName}", name)

        listed = dict(re.findall(r"^\| `([\w-]+)` \| `([\w-]+)` \|", read("CONTRIBUTING.md"), re.M))
        shown = {name: tree(name) for name, p in presets.items() if not p.get("hidden")}
        self.assertIn("windows", shown)
        for name, binary in shown.items():
            with self.subTest(preset=name):
                want = "build" if name == "default" else "build-" + name
                self.assertEqual(binary, "${sourceDir}/" + want)
                self.assertEqual(listed.get(name), want)
        self.assertEqual(set(listed), set(shown))


class RecordLines(unittest.TestCase):
    def documents(self):
        """(name, the column table it gives as (first position, width), the record lines it
        shows)."""
        readme = read("README.md")
        page = read("man/threadfind.1")
        docs = [
            ("README.md", columns(readme, README_COLUMN),
             [l for b in readme_blocks() for l in shown_records(b)]),
            ("man/threadfind.1", columns(page, MAN_COLUMN),
             [l for b in man_examples() for l in shown_records(b)]),
            ("the shipped table's preamble", columns(preamble(), README_COLUMN),
             shown_records(preamble())),
        ]
        return [(name, [(first, width) for first, _, width in cols], lines)
                for name, cols, lines in docs]

    def test_each_document_gives_one_format(self):
        # Five fields, each as wide as its positions say, the same in every document.
        formats = {}
        for name, pattern, text in [("README.md", README_COLUMN, read("README.md")),
                                    ("man/threadfind.1", MAN_COLUMN, read("man/threadfind.1")),
                                    ("preamble", README_COLUMN, preamble())]:
            cols = columns(text, pattern)
            with self.subTest(name):
                self.assertEqual(len(cols), 5, cols)
                for first, last, width in cols:
                    self.assertEqual(last - first + 1, width, cols)
            formats[name] = tuple(cols)
        self.assertEqual(len(set(formats.values())), 1, formats)

    def fields_at_columns(self, line, cols):
        """Each field of the line (from its first character that is not blank) where cols put
        it, each number ending in the last position of its field, blanks between the fields."""
        line = line.lstrip(" ")
        words = line[cols[0][1]:].split()
        self.assertEqual(len(words), 4, line)
        self.assertEqual(cols[0][0], 0, "the name starts the line")
        for (at, width), word in zip(cols[1:], words):
            self.assertEqual(line[at:at + width].lstrip(), word,
                             "%r: %s is not in positions %d to %d" %
                             (line, word, at, at + width - 1))
        used = set()
        for at, width in cols:
            used.update(range(at, at + width))
        self.assertEqual(len(line), max(used) + 1, line)
        self.assertTrue(all(line[i] == " " for i in range(len(line)) if i not in used), line)

    def test_shown_lines_put_each_field_in_its_columns(self):
        for name, cols, lines in self.documents():
            with self.subTest(name):
                self.assertGreaterEqual(len(lines), 1, "%s shows no record line" % name)
                for line in lines:
                    self.fields_at_columns(line, cols)

    def test_the_format_is_the_shipped_tables(self):
        # The shipped table's lines are checked through the loader elsewhere; here they check
        # the format that the documents give.
        cols = self.documents()[0][1]
        records = table_records()
        self.assertGreater(len(records), 400)
        for line in records:
            self.fields_at_columns(line, cols)

    def test_the_program_loads_what_the_line_shows(self):
        # A table of the shown line alone, searched by its own inch diameter with no error: the
        # listing gives the four numbers as the line shows them.
        for name, _, lines in self.documents():
            for line in lines:
                with self.subTest(name, line=line):
                    record = line.lstrip(" ")
                    thread = record[:12]
                    din, dmm, tpi, pmm = record[12:].split()
                    with tempfile.TemporaryDirectory(prefix="threadfind-docs-") as cwd:
                        Path(cwd, "BOLTSPEC.DAT").write_text(
                            "STARTOFDATA\n" + line + "\nENDOFDATA\n", encoding="ascii")
                        done = run(("a%s\n0\nq" % din).encode(), cwd)
                    shown = "  0:  %s, %.4f, %.4f, %.4f, %.4f\n" % (
                        thread, float(din), float(tpi), float(dmm), float(pmm))
                    self.assertEqual(done.returncode, 0)
                    self.assertIn("\n\n" + shown + "(A,B,C,D,M,Q) ? ", done.stdout.decode())


class Commands(unittest.TestCase):
    """Every `printf ... | threadfind` that the documents show, run as shown on the shipped
    table, must make exactly the searches that its text says it makes."""

    # The command as shown, and its searches: (key, value, error) as the prompts read the
    # replies, None where a reply keeps the default (Enter alone, or no number at its start).
    ROWS = [
        ("printf 'a0.25\\n\\nq' | ../build/app/threadfind", [("a", "0.25", None)]),
        ("printf 'a0.25\\n\\nq' | threadfind", [("a", "0.25", None)]),
        # A fraction reads as its whole number, a decimal comma ends the number, a typo keeps
        # the default.
        ("printf 'a3/8\\n\\nq' | ../build/app/threadfind", [("a", "3", None)]),
        ("printf 'b6,35\\n\\nq' | ../build/app/threadfind", [("b", "6", None)]),
        ("printf 'ao.25\\n\\nq' | ../build/app/threadfind", [("a", None, None)]),
        # A measured 1/4-20 bolt: nothing within the default 1 %, the 1/4 threads within 3 %.
        ("printf 'a0.247\\n\\nq' | ../build/app/threadfind", [("a", "0.247", None)]),
        ("printf 'a0.247\\n3\\nq' | ../build/app/threadfind", [("a", "0.247", "3")]),
        ("printf 'a0.247\\n3\\nq' | threadfind", [("a", "0.247", "3")]),
        ("printf 'b6\\n0.5\\nd1.25\\n\\nq' | ../build/app/threadfind",
         [("b", "6", "0.5"), ("d", "1.25", None)]),
        ("printf 'c20\\n\\n' | threadfind", [("c", "20", None)]),
        ("printf 'b6\\n1\\nq' | threadfind", [("b", "6", "1")]),
    ]
    # Which field of a record each key compares, as the manual page's MENU says.
    FIELD = {"a": 1, "b": 3, "c": 2, "d": 4}  # in (name, diam_in, tpi, diam_mm, pitch_mm)

    def shown(self):
        """Every piped command line of the README (in code blocks and in backticks) and of
        the manual page's examples, without the comment after it."""
        readme = read("README.md")
        texts = readme_blocks() + re.findall(r"`([^`\n]*)`", readme) + man_examples()
        found = []
        for text in texts:
            for line in text.splitlines():
                m = re.match(r"^(printf '[^']*' \| \S*threadfind)\b", line.strip())
                if m:
                    found.append(m.group(1))
        return found

    def test_every_shown_command_has_its_row(self):
        self.assertEqual(sorted(set(self.shown())), sorted(cmd for cmd, _ in self.ROWS))

    def expected(self, searches):
        page = read("man/threadfind.1")
        prompts = {}
        for key, first, second in re.findall(r"^([ABCD])\t([^\t]+\?)\t([^\t]+\?)$", page, re.M):
            prompts[key.lower()] = (first + " ", second + " ")
        heading = re.search(r"^\.EX\n(Name, [^\n]*)\n\.EE$", page, re.M).group(1)
        session = next(b for b in readme_blocks() if b.startswith("A - "))
        menu = session[:session.index("(A,B,C,D,M,Q) ?")]
        prompt = "(A,B,C,D,M,Q) ? "
        records = [(r[:12], float(r[12:18]), float(r[28:34]), float(r[20:27]), float(r[35:41]))
                   for r in table_records()]
        out = menu + prompt + "\n"
        for key, value, error in searches:
            first, second = prompts[key]
            default = float(re.search(r"\[(\S+) ", first).group(1))
            err = float(re.search(r"\[(\S+) ", second).group(1)) if error is None else float(error)
            v = default if value is None else float(value)
            lo, hi = 1 - err / 100, 1 + err / 100
            out += first + second + "\n" + heading + "\n\n"
            for i, rec in enumerate(records):
                f = rec[self.FIELD[key]]
                if v >= lo * f and v <= hi * f:
                    out += "%3d:  %s, %.4f, %.4f, %.4f, %.4f\n" % ((i,) + rec)
            out += prompt + "\n"
        return out

    def test_commands_make_the_searches_they_say(self):
        for command, searches in self.ROWS:
            with self.subTest(command):
                keys = subprocess.run(["printf", re.match(r"printf '([^']*)'", command).group(1)],
                                      capture_output=True, check=True).stdout
                done = run(keys, SOURCE / "data")
                self.assertEqual(done.stdout.decode(), self.expected(searches))
                self.assertEqual((done.returncode, done.stderr), (0, b""))


class TableSize(unittest.TestCase):
    # Where each document says how many records the shipped table holds and how many of the
    # program's 500 are left: (document, its text, the words around the two figures).
    ROWS = [
        ("README.md", lambda: read("README.md"),
         r"The shipped table \((\d+) records, which leaves (\d+) for threads of your own"),
        ("man/threadfind.1", lambda: read("man/threadfind.1"),
         r"(\d+) threads in all, which leaves (\d+) of the 500 records"),
        ("the shipped table's preamble", preamble,
         r"this table holds (\d+), which leaves (\d+) for threads of your own"),
    ]

    def test_each_document_gives_the_tables_count(self):
        count = len(table_records())
        for name, text, words in self.ROWS:
            with self.subTest(name):
                m = re.search(words, " ".join(text().split()))
                self.assertIsNotNone(m, "%s does not say how large the table is" % name)
                self.assertEqual((int(m.group(1)), int(m.group(2))), (count, 500 - count))


class FamiliesNamed(unittest.TestCase):
    """The README and the manual page name the series of both shipped tables, as their form
    lines give them ("series British taper pipe (R)"), and say how the everyday one is used."""

    def series(self, table):
        lines = read(table).splitlines()
        return {m.group(1) for line in lines
                for m in [re.search(r"^; form: .*, series .*\(([A-Z][A-Z0-9]*)\)$", line)] if m}

    def test_each_document_names_every_series(self):
        standard, everyday = self.series("data/BOLTSPEC.DAT"), self.series(
            "data/everyday/BOLTSPEC.DAT")
        self.assertGreaterEqual(len(standard), 10)
        self.assertGreaterEqual(len(everyday), 15)
        for name in ("README.md", "man/threadfind.1"):
            text = read(name).replace("\\-", "-")
            for abbreviation in sorted(standard | everyday):
                with self.subTest(name, series=abbreviation):
                    self.assertTrue(re.search(r"\b%s\b" % abbreviation, text),
                                    "%s does not name %s" % (name, abbreviation))
            with self.subTest(name, how="run in its folder"):
                self.assertIn("share/threadfind/everyday/BOLTSPEC.DAT", text)
                self.assertIn("cd /usr/share/threadfind/everyday && threadfind", text)


class MeasuredRatio(unittest.TestCase):
    def test_measured_search_ratio_lies_in_its_stated_range(self):
        row = next(l for l in read("README.md").splitlines() if "mawk time / threadfind" in l)
        m = re.search(r"\| ([\d.]+)x \(from ([\d.]+)x to ([\d.]+)x ", row)
        self.assertIsNotNone(m, row)
        median, low, high = (float(g) for g in m.groups())
        self.assertLessEqual(low, median)
        self.assertLessEqual(median, high)


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    PROGRAM = str(Path(sys.argv[1]).resolve())
    SOURCE = Path(sys.argv[2]).resolve()
    GIT = shutil.which("git")
    unittest.main(argv=[sys.argv[0], *sys.argv[3:]], verbosity=2)
