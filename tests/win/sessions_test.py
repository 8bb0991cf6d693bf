#!/usr/bin/env python3
"""Whole sessions of threadfind on the shipped table and on odd data files, run through a Linux
build and through a Windows build: the same bytes up to CR LF line ends, and the same exit codes.
Also that threadfind.exe imports Windows' own DLLs only.

Usage: sessions_test.py OBJDUMP DATA-DIR HOST-THREADFIND [--with WORD]... THREADFIND-EXE
--with puts a word before THREADFIND-EXE on its command line (an emulator, one word each).
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
from launch import programline  # noqa: E402
import texts  # noqa: E402

OBJDUMP = DATA = HOST = None
OTHER = []

# Windows' own DLLs (and the UCRT's API sets); a DLL of the compiler's run-time (libstdc++,
# libgcc, winpthread) would have to be shipped beside the program.
SYSTEM_DLLS = {"kernel32.dll", "msvcrt.dll", "ucrtbase.dll", "user32.dll", "advapi32.dll",
               "ntdll.dll"}

SESSIONS = [
    ("every option with its defaults", b"a\n\nb\n\nc\n\nd\n\nq"),
    ("typed values", b"a0.25\n\nB6\n0.5\nc20\n2\nD1.25\n\nq"),
    ("menu, invalid keys, high bytes", b"mxZ1 \n\x00\x80\xff%\x1b[Aq"),
    ("unreadable and odd replies", b"aabc\nxyz\nb0x1A\ninf\nc1e1\n-5\nd.5\n1e999\nq"),
    ("long replies", b"a" + b"9" * 60 + b"\n" + b"1" * 45 + b"\nq"),
    ("wide error takes everything", b"a1\n100000\nq"),
    ("end of input inside a prompt", b"c28"),
    ("end of input at the choice prompt", b""),
    ("Escape quits", b"\x1bq"),
]


def record(name, din=0.25, dmm=6.35, tpi=20.0, pmm=1.27):
    return b"%-12s%6.4f  %7.4f %6.3f %6.4f" % (name, din, dmm, tpi, pmm)


def with_ctrl_z(table, offset):
    """The table with a Ctrl-Z put in before the byte at offset."""
    return table[:offset] + b"\x1a" + table[offset:]


# Data files whose reading the two C libraries' text modes might tell apart.
TABLES = [
    ("CR LF line ends", b"STARTOFDATA\r\n" + record(b"M6x1", 0.2362, 6, 25.4, 1) + b"\r\n"
     + record(b"1/4-20 UNC") + b"\r\nENDOFDATA\r\n"),
    ("Ctrl-Z ends the file", b"STARTOFDATA\n" + record(b"M6x1", 0.2362, 6, 25.4, 1) + b"\n\x1a"
     + record(b"AFTER") + b"\n"),
    ("lone CR kept in a line", b"STARTOFDATA\n" + record(b"M\rA") + b"\n"),
    ("too many records", b"STARTOFDATA\n" + b"".join(record(b"T%d" % i) + b"\n"
                                                     for i in range(501))),
    ("long lines cut in pieces", b"STARTOFDATA\n" + record(b"LONG") + b" " * 60 + b"x" * 30
     + b"\n"),
    # Ctrl-Z and CR bytes in odd places: the loader's own rules decide, never a text mode.
    ("Ctrl-Z inside a record line", b"STARTOFDATA\n" + record(b"M6x1")[:16] + b"\x1a"
     + record(b"M6x1")[16:] + b"\n" + record(b"AFTER") + b"\n"),
    ("Ctrl-Z inside a name", b"STARTOFDATA\n" + record(b"M\x1aX") + b"\n" + record(b"AFTER")
     + b"\n"),
    ("CR CR LF line ends", b"STARTOFDATA\r\r\n" + record(b"M6x1", 0.2362, 6, 25.4, 1)
     + b"\r\r\n" + record(b"1/4-20 UNC") + b"\r\r\nENDOFDATA\r\r\n" + record(b"LATE") + b"\n"),
    ("CR inside a number", b"STARTOFDATA\n" + record(b"M6x1")[:14] + b"\r" + record(b"M6x1")[15:]
     + b"\n"),
    ("lone CR at the end", b"STARTOFDATA\n" + record(b"M6x1", 0.2362, 6, 25.4, 1) + b"\n"
     + record(b"LAST") + b"\r"),
    ("Ctrl-Z right after a CR", b"STARTOFDATA\n" + record(b"M6x1", 0.2362, 6, 25.4, 1) + b"\r\x1a"
     + record(b"AFTER") + b"\n"),
    # Past the first read block, where a C library reading in text mode has CR LF pairs to
    # translate before it meets the Ctrl-Z: the records after the Ctrl-Z must stay unread.
    ("Ctrl-Z in a record line far into a CR LF table",
     with_ctrl_z(b"STARTOFDATA\r\n" + b"".join(record(b"T%d" % i) + b"\r\n" for i in range(300)),
                 8000)),
    ("Ctrl-Z in a record line far into a LF table",
     with_ctrl_z(b"STARTOFDATA\n" + b"".join(record(b"T%d" % i) + b"\n" for i in range(300)),
                 8000)),
    ("CR LF split by Ctrl-Z", b"STARTOFDATA\n" + record(b"M6x1") + b"\r\x1a\n" + record(b"AFTER")
     + b"\r\n"),
]


def run(command, stdin, table):
    """One run in a fresh directory holding the shipped table (table None), no data file (False)
    or the given bytes."""
    with tempfile.TemporaryDirectory(prefix="threadfind-sessions-") as cwd:
        if table is None:
            shutil.copy(os.path.join(DATA, "BOLTSPEC.DAT"), cwd)
        elif table is not False:
            with open(os.path.join(cwd, "BOLTSPEC.DAT"), "wb") as f:
                f.write(table)
        p = subprocess.run(command, input=stdin, cwd=cwd, capture_output=True, timeout=120)
    return p.stdout, p.stderr, p.returncode


class Sessions(unittest.TestCase):
    def same(self, stdin, table=None):
        out, err, code = run([HOST], stdin, table)
        wout, werr, wcode = run([*OTHER], stdin, table)
        lf = wout.replace(b"\r\n", b"\n")
        self.assertEqual(lf.replace(b"\n", b"\r\n"), wout, "a line end without its CR")
        self.assertEqual(lf, out)
        self.assertEqual((werr, wcode), (err, code))
        return out, code

    def test_sessions_on_the_shipped_table(self):
        for name, stdin in SESSIONS:
            with self.subTest(name):
                out, _ = self.same(stdin)
                self.assertIn(texts.PROMPT.encode(), out)

    def test_data_files(self):
        for name, table in TABLES:
            with self.subTest(name):
                self.same(b"a0.25\n100\nq", table)

    def test_empty_and_missing_data_file(self):
        out, _ = self.same(b"a\n\nq", b"")
        self.assertIn(texts.HEADING.encode(), out)
        self.assertEqual(self.same(b"q", False),
                         (b"FAILED TO OPEN DATA FILE: BOLTSPEC.DAT\n\a", 1))

    def test_only_system_dlls_imported(self):
        dump = subprocess.run([OBJDUMP, "-p", OTHER[-1]], capture_output=True, text=True,
                              timeout=60, check=True).stdout
        dlls = {d.lower() for d in re.findall(r"DLL Name: (\S+)", dump)}
        self.assertIn("kernel32.dll", dlls)
        foreign = {d for d in dlls if d not in SYSTEM_DLLS and not d.startswith("api-ms-win-")}
        self.assertEqual(foreign, set())


if __name__ == "__main__":
    args = sys.argv[1:]
    if len(args) < 4:
        sys.exit(__doc__)
    OBJDUMP, DATA, HOST = args[0], args[1], os.path.abspath(args[2])
    args = args[3:]
    words, _, program, rest = programline(args, (), __doc__)
    if rest:
        sys.exit(__doc__)
    OTHER.extend(words + [program])
    unittest.main(argv=sys.argv[:1], verbosity=2)
