#!/usr/bin/env python3
# Runs threadfind on the shipped table, one search at a time (the defaults of the diameter
# searches, and a lead screw, an ACME screw, a conduit thread and a large metric thread), and on
# the everyday table in its own folder (a garden tap's outlet, the faucets' pitch), and
# compares the whole dialogue, byte for byte, with the threads that each search must find; the
# manual page's sample listing and the README's short session must be what the program writes.
# Usage: shipped_run.py THREADFIND DATA_DIR MANPAGE README

import os
import subprocess
import sys
import unittest
from pathlib import Path

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
import texts  # noqa: E402

MENU, PROMPT, HEADING = texts.MENU, texts.PROMPT, texts.HEADING

# key, the value typed (empty: the default), the two prompts as they show the defaults, and
# the threads within the default 1 % of the value.
CASES = [
    (
        "a", "",
        "Thread diameter [0.138 in] ? Allowable diameter error [1 %] ? ",
        ["#6 UNC", "#6 UNF", "M3.5x0.6", "M3.5x0.35"],
    ),
    (
        "b", "",
        "Thread diameter [6 mm] ? Allowable diameter error [1 %] ? ",
        ["M6x1", "M6x0.75", "0 BA"],
    ),
    (
        "d", "4",
        "Thread pitch [1 mm] ? Allowable pitch error [1 %] ? ",
        ["M36x4", "M39x4", "M42x4", "M45x4", "M48x4", "M52x4", "M55x4", "M56x4", "M58x4",
         "M60x4", "M62x4", "M64x4", "M65x4", "M68x4", "Tr16x4", "Tr18x4", "Tr20x4", "M70x4",
         "M72x4", "M75x4", "M76x4", "M80x4", "M85x4", "M90x4", "M95x4", "M100x4"],
    ),
    (
        "c", "10",
        "Thread pitch [32 tpi] ? Allowable pitch error [1 %] ? ",
        ["3/4 UNC", "3/4 BSW", "1 BSF", "1/2 ACME"],
    ),
    (
        "b", "20.4",
        "Thread diameter [6 mm] ? Allowable diameter error [1 %] ? ",
        ["PG 13.5"],
    ),
    (
        "b", "76",
        "Thread diameter [6 mm] ? Allowable diameter error [1 %] ? ",
        ["3 UNC", "3 BSW", "3 BSF", "3 ACME", "M76x6", "M76x4", "M76x3", "M76x2", "M76x1.5"],
    ),
]

# The same, in the everyday table's folder: a garden tap's outlet measured across, which the
# pipe threads under their other names and the hose threads of about its size share; the
# 27 tpi of faucets and aerators and of the smallest pipe sizes.
EVERYDAY_CASES = [
    (
        "b", "26.44",
        "Thread diameter [6 mm] ? Allowable diameter error [1 %] ? ",
        ["3/4 BSP tap", "3/4 NPSH", "R 3/4", "3/4 NPTF", "3/4 NPSM"],
    ),
    (
        "c", "27",
        "Thread pitch [32 tpi] ? Allowable pitch error [1 %] ? ",
        ["1/4-27 UNS", "5/8-27 UNS", "3/4-27 UNS", "13/16-27 UNS", "55/64-27 UNS",
         "15/16-27 UNS", "1/16 NPTF", "1/8 NPTF", "1/8 NPSM", "1/8 IPS"],
    ),
]


def records(path):
    """(name as stored, diam_in, tpi, diam_mm, pitch_mm) of each record line, by column."""
    out, indata = [], False
    for line in path.read_text(encoding="ascii").splitlines():
        line = line.strip()
        if "STARTOFDATA" in line:
            indata = True
        elif not indata:
            continue
        elif "ENDOFDATA" in line:
            break
        elif line and not line.startswith(";"):
            out.append(
                (line[0:12], float(line[12:18]), float(line[28:34]), float(line[20:27]),
                 float(line[35:41]))
            )
    return out


def listing(table, names):
    lines = []
    for i, (name, din, tpi, dmm, pmm) in enumerate(table):
        if name.rstrip() in names:
            lines.append(texts.listed_line(i, name, din, dmm, tpi, pmm))
    if len(lines) != len(names):
        raise AssertionError(f"not every one of {names} is in the table once")
    return "".join(lines)


class ShippedTable(unittest.TestCase):
    def run_keys(self, keys, folder=None):
        return subprocess.run(
            [PROGRAM], input=keys.encode(), cwd=folder or DATA_DIR, stdout=subprocess.PIPE,
            stderr=subprocess.PIPE, timeout=60, check=False,
        )

    def test_searches_list_their_threads(self):
        for folder, cases in ((DATA_DIR, CASES), (DATA_DIR / "everyday", EVERYDAY_CASES)):
            table = records(folder / "BOLTSPEC.DAT")
            for key, value, prompts, names in cases:
                with self.subTest(folder=folder.name, option=key, value=value):
                    # The key and its value, Enter for the default error, then quit.
                    done = self.run_keys(key + value + "\n\nq", folder)
                    expected = (MENU + PROMPT + "\n" + prompts + HEADING
                                + listing(table, names) + PROMPT + "\n")
                    self.assertEqual(done.stdout.decode("ascii", "replace"), expected)
                    self.assertEqual(done.stderr, b"")
                    self.assertEqual(done.returncode, 0)

    def test_manual_page_shows_the_real_listing(self):
        table = records(DATA_DIR / "BOLTSPEC.DAT")
        page = MANPAGE.read_text(encoding="ascii")
        for line in listing(table, CASES[0][3]).splitlines():
            self.assertTrue("\n" + line + "\n" in page, f"manual page lacks: {line}")

    def test_readme_session_is_the_real_one(self):
        # The README's short session: A, 0.25, Enter for the default error, as a terminal shows
        # it: the piped dialogue with each reply echoed after its prompt, the block running
        # from the menu to the next choice prompt, blanks at line ends left out.
        done = self.run_keys("a0.25\n\nq")
        out = done.stdout.decode("ascii", "replace")
        first, second = texts.VALUE_PROMPTS["a"]
        self.assertIn(first + second, out)
        screen = out.replace(first + second, first + "0.25\n" + second + "\n", 1)
        screen = screen[:screen.rindex(PROMPT) + len(PROMPT)]
        readme = README.read_text(encoding="utf-8")
        lines = readme[readme.index("## A short session"):].splitlines()
        block = []
        for line in lines[lines.index("    " + MENU.splitlines()[0]):]:
            if line and not line.startswith("    "):
                break
            block.append(line[4:])
        while block and block[-1] == "":
            block.pop()
        self.assertEqual(block, [line.rstrip() for line in screen.splitlines()])


if __name__ == "__main__":
    if len(sys.argv) != 5:
        sys.exit("usage: shipped_run.py THREADFIND DATA_DIR MANPAGE README")
    PROGRAM, DATA_DIR, MANPAGE = sys.argv[1], Path(sys.argv[2]), Path(sys.argv[3])
    README = Path(sys.argv[4])
    unittest.main(argv=sys.argv[:1], verbosity=2)
