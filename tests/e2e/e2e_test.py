#!/usr/bin/env python3
"""End-to-end tests of threadfind: run the built program in a scratch directory with a small
data file and piped input, and compare every byte it writes and its exit code.

Usage: e2e_test.py [--with WORD]... [--crlf] [--table-inside] PATH-TO-THREADFIND [unittest args]

--with puts a word before the program on its command line (an emulator such as wine, one word
each); --crlf expects the line ends of a Windows program, CR LF, for every line end written;
--table-inside says that the program carries its installed table within itself (the browser
build), so that a directory without a data file still has a table.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
from launch import programline  # noqa: E402
import texts  # noqa: E402

PROGRAM = None
LAUNCHER = []
CRLF = False
TABLE_INSIDE = False
FIXTURE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fixtures", "BOLTSPEC.DAT")

MENU = texts.MENU.encode()
PROMPT = texts.PROMPT.encode()
# The prompt answered with one key: the key is not echoed, the program ends the line.
ASKED = PROMPT + b"\n"
INVALID = texts.INVALID.encode()
HEADING = texts.HEADING.encode()

# The fixture's records as the listing shows them.
LINE = [
    b"  0:  1/4-20 UNC  , 0.2500, 20.0000, 6.3500, 1.2700\n",
    b"  1:  M6x1        , 0.2362, 25.4000, 6.0000, 1.0000\n",
    b"  2:  1/4-28 UNF  , 0.2500, 28.0000, 6.3500, 0.9070\n",
    b"  3:  #6-32 UNC   , 0.1380, 32.0000, 3.5050, 0.7940\n",
    b"  4:  M1          , 0.0394, 101.6000, 1.0000, 0.2500\n",
]

# Each option's two prompts as written before its replies are read.
ASK = {key: ask.encode() for key, ask in texts.ASK.items()}


def listing(*indices):
    return HEADING + b"".join(LINE[i] for i in indices)


def record_line(name):
    return texts.record_line(name, 0.25, 6.35, 20, 1.27)


class Run:
    """One run of the program in a fresh directory."""

    def __init__(self, stdin, datafile=FIXTURE, data=None, args=()):
        with tempfile.TemporaryDirectory(prefix="threadfind-e2e-") as cwd:
            if data is not None:
                with open(os.path.join(cwd, "BOLTSPEC.DAT"), "wb") as f:
                    f.write(data)
            elif datafile is not None:
                shutil.copy(datafile, os.path.join(cwd, "BOLTSPEC.DAT"))
            # The timeout only guards against a program that never ends; it times nothing.
            p = subprocess.run([*LAUNCHER, PROGRAM, *args], input=stdin, cwd=cwd,
                               capture_output=True, timeout=30)
            self.raw, self.err, self.code = p.stdout, p.stderr, p.returncode
            # Compared with the LF form below once every line end is known to be the platform's.
            self.out = self.raw.replace(b"\r\n", b"\n") if CRLF else self.raw
            self.files = sorted(os.listdir(cwd))


class Case(unittest.TestCase):
    def check(self, stdin, expected, code=0, **kw):
        r = Run(stdin, **kw)
        if CRLF:
            self.assertEqual(r.raw, expected.replace(b"\n", b"\r\n"))
        self.assertEqual(r.out, expected)
        self.assertEqual(r.code, code)
        self.assertEqual(r.err, b"")
        return r


class QuitTests(Case):
    def test_quit_keys(self):
        # Q, q and Escape end the program right after the prompt's line end.
        for key in (b"q", b"Q", b"\x1b"):
            with self.subTest(key=key):
                self.check(key + b"a\n\n", MENU + ASKED)

    def test_end_of_input_quits(self):
        # A closed pipe at the choice prompt takes the quit step instead of looping.
        self.check(b"", MENU + ASKED)

    def test_end_of_input_after_search(self):
        # The error prompt meets the end of input and takes its default; then the program quits.
        self.check(b"a0.25", MENU + ASKED + ASK["a"] + listing(0, 2) + ASKED)

    def test_arguments_ignored(self):
        self.check(b"q", MENU + ASKED, args=("--help", "x"))

    def test_writes_no_files(self):
        r = self.check(b"a\n\nq", MENU + ASKED + ASK["a"] + listing(3) + ASKED)
        self.assertEqual(r.files, ["BOLTSPEC.DAT"])


class MenuTests(Case):
    def test_m_shows_menu_again(self):
        self.check(b"mMq", MENU + ASKED + MENU + ASKED + MENU + ASKED)

    def test_invalid_keys(self):
        # Enter, blank, digit, other letters, control and high codes: bell, message, menu.
        for key in (b"\n", b" ", b"1", b"x", b"Z", b"\x00", b"\x01", b"\x80", b"\xff", b"%"):
            with self.subTest(key=key):
                self.check(key + b"q", MENU + ASKED + INVALID + MENU + ASKED)

    def test_several_invalid_keys_in_a_row(self):
        self.check(b"xy\nQ", MENU + (ASKED + INVALID + MENU) * 3 + ASKED)


class SearchTests(Case):
    def test_defaults(self):
        # Enter alone at both prompts searches with the option's defaults; upper case alike.
        cases = {"a": (3,), "b": (1,), "c": (3,), "d": (1,)}
        for key, listed in cases.items():
            for k in (key, key.upper()):
                with self.subTest(key=k):
                    self.check(k.encode() + b"\n\nq",
                               MENU + ASKED + ASK[key] + listing(*listed) + ASKED)

    def test_typed_values(self):
        cases = [
            (b"a0.25\n\n", "a", (0, 2)),
            (b"B6.35\n0\n", "b", (0, 2)),
            (b"c28\n5\n", "c", (2,)),
            (b"D0.25\n\n", "d", (4,)),
            (b"C101.6\n0.5\n", "c", (4,)),
            (b"a0.3\n100\n", "a", (0, 1, 2)),
            (b"a0.25abc\n1.0\n", "a", (0, 2)),
            (b"b6.35\n-1\n", "b", ()),
        ]
        for stdin, key, listed in cases:
            with self.subTest(stdin=stdin):
                self.check(stdin + b"q", MENU + ASKED + ASK[key] + listing(*listed) + ASKED)

    def test_unreadable_replies_take_defaults(self):
        self.check(b"aabc\nxyz\nq", MENU + ASKED + ASK["a"] + listing(3) + ASKED)

    def test_nothing_matches(self):
        self.check(b"c7\n\nq", MENU + ASKED + ASK["c"] + listing() + ASKED)

    def test_searches_follow_each_other_without_menu(self):
        # After a listing the choice prompt comes at once; the previous reply does not carry over.
        self.check(b"a0.25\n\nA\n\nmq",
                   MENU + ASKED + ASK["a"] + listing(0, 2) + ASKED + ASK["a"] + listing(3) +
                   ASKED + MENU + ASKED)


class DataFileTests(Case):
    def test_no_data_file(self):
        if TABLE_INSIDE:
            self.skipTest("the program carries its installed table")
        self.check(b"a\n\nq", b"FAILED TO OPEN DATA FILE: BOLTSPEC.DAT\n\a", code=1,
                   datafile=None)

    def _table(self, n, start=b"STARTOFDATA\n"):
        body = b"".join(record_line(b"T%d" % i) for i in range(n))
        return start + body + b"ENDOFDATA\n" + record_line(b"AFTER")

    def test_too_many_records(self):
        self.check(b"q", b"More than maximum (500) data items in data file\n\a", code=1,
                   data=self._table(501))

    def test_exactly_full_table(self):
        # The last of 500 records shows its index in three columns.
        expected_last = b"499:  T499        , 0.2500, 20.0000, 6.3500, 1.2700\n"
        r = Run(b"d1.27\n0\nq", data=self._table(500))
        self.assertEqual(r.code, 0)
        self.assertTrue(r.out.startswith(MENU + ASKED + ASK["d"] + HEADING +
                                         b"  0:  T0          , 0.2500"))
        self.assertTrue(r.out.endswith(expected_last + ASKED))
        self.assertEqual(r.out.count(b"\n"), 7 + 1 + 3 + 500 + 1)

    def test_empty_table(self):
        self.check(b"a\n\nq", MENU + ASKED + ASK["a"] + listing() + ASKED,
                   data=b"no start line here\n" + record_line(b"M6"))


class PipedNameTests(Case):
    """Through a pipe a name is listed with the table's bytes, control characters and all (on
    a terminal they are shown as "?": tests/tty/names_test.py)."""

    def test_names_bytes_unchanged(self):
        names = [b"\x1b]2;TITLE\x07", b"\x1b[2J\x1b[H", b"A\x01B\x1fC\x7f", b"TAB\tIN",
                 b"CR\rIN", b"\x80\x9b\xc3\xa9\xff", b"\x1b[31mRED"]
        for name in names:
            with self.subTest(name=name):
                line = b"  0:  %-12s, 0.2500, 20.0000, 6.3500, 1.2700\n" % name
                self.check(b"a0.25\n\nq", MENU + ASKED + ASK["a"] + HEADING + line + ASKED,
                           data=b"STARTOFDATA\n" + record_line(name) + b"ENDOFDATA\n")


@unittest.skipUnless(CRLF or "--crlf" in sys.argv, "text-mode input is a Windows matter")
class TextModeTests(Case):
    """A Windows program reads its input in text mode: CR LF is one line end."""

    def test_crlf_replies_read_as_lf_replies(self):
        for lf in (b"a0.25\n2\nq", b"b\n\nc28\n5\nq", b"d0.25\n\n"):
            with self.subTest(stdin=lf):
                self.assertEqual(Run(lf.replace(b"\n", b"\r\n")).raw, Run(lf).raw)

    def test_crlf_at_the_choice_prompt_is_one_key(self):
        # Enter gives one key, as on a console; the CR does not arrive as a key of its own.
        self.check(b"\r\nq", MENU + ASKED + INVALID + MENU + ASKED)

    def test_ctrl_z_ends_the_input(self):
        # As in every text-mode read on Windows: nothing after it is read, and the end of input
        # quits.
        self.check(b"x\x1axq", MENU + ASKED + INVALID + MENU + ASKED)
        self.check(b"a0.25\x1a\nq", MENU + ASKED + ASK["a"] + listing(0, 2) + ASKED)


if __name__ == "__main__":
    words, given, PROGRAM, rest = programline(sys.argv[1:], ("--crlf", "--table-inside"), __doc__)
    LAUNCHER.extend(words)
    CRLF = "--crlf" in given
    TABLE_INSIDE = "--table-inside" in given
    unittest.main(argv=[sys.argv[0], *rest], verbosity=2)
