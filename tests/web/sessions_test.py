#!/usr/bin/env python3
"""Whole sessions of threadfind through a Linux build and through threadfind.js under Node: the
same bytes on standard output and standard error and the same exit codes, on the shipped table
and on odd data files; a conversation over pipes in which every prompt arrives before its reply
is written; the shipped table found inside threadfind.js when the directory has none.

Usage: sessions_test.py DATA-DIR HOST-THREADFIND NODE THREADFIND-JS
"""
import os
import select
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
import texts  # noqa: E402

DATA = HOST = NODE = PROGRAM = None

SESSIONS = [
    ("every option with its defaults", b"a\n\nb\n\nc\n\nd\n\nq"),
    ("typed values", b"a0.25\n\nB6\n0.5\nc20\n2\nD1.25\n\nq"),
    ("menu, invalid keys, high bytes", b"mxZ1 \n\x00\x80\xff%\x1b[Aq"),
    ("unreadable and odd replies", b"aabc\nxyz\nb0x1A\ninf\nc1e1\n-5\nd.5\n1e999\nq"),
    ("replies that only begin like a number", b"a1e\n1e+\nb0x1p\n0x.\nc.e1\ninfi\nq"),
    ("long replies", b"a" + b"9" * 60 + b"\n" + b"1" * 45 + b"\nq"),
    ("wide error takes everything", b"a1\n100000\nq"),
    ("end of input inside a prompt", b"c28"),
    ("end of input at the choice prompt", b""),
    ("Escape quits", b"\x1bq"),
    # Far more output than one write gathers, and input that arrives in several reads.
    ("many searches", b"".join(b"a0.%d\n50\n" % (i % 10) for i in range(300)) + b"q"),
]


def record(name, din=0.25, dmm=6.35, tpi=20.0, pmm=1.27):
    return texts.record_line(name, din, dmm, tpi, pmm).rstrip(b"\n")


# Data files whose bytes a text stream or a text decoder could alter on the way out.
TABLES = [
    ("CR LF line ends", b"STARTOFDATA\r\n" + record(b"M6x1", 0.2362, 6, 25.4, 1) + b"\r\n"
     + record(b"1/4-20 UNC") + b"\r\nENDOFDATA\r\n"),
    ("high bytes and a NUL in names", b"STARTOFDATA\n" + record(b"\xe9\xff\x80 UNC")
     + b"\n" + record(b"A\x00B") + b"\n" + record(b"\xc3\xa9 \x1b") + b"\n"),
    ("Ctrl-Z in the file", b"STARTOFDATA\n" + record(b"M6x1", 0.2362, 6, 25.4, 1) + b"\n\x1a"
     + record(b"AFTER") + b"\n"),
    ("too many records", b"STARTOFDATA\n" + b"".join(record(b"T%d" % i) + b"\n"
                                                     for i in range(501))),
    ("long lines cut in pieces", b"STARTOFDATA\n" + record(b"LONG") + b" " * 60 + b"x" * 30
     + b"\n"),
]


def web():
    return [NODE, PROGRAM]


def run(command, stdin, table):
    """One run in a fresh directory holding the shipped table (table None), no data file (False)
    or the given bytes."""
    with tempfile.TemporaryDirectory(prefix="threadfind-websessions-") as cwd:
        if table is None:
            shutil.copy(os.path.join(DATA, "BOLTSPEC.DAT"), cwd)
        elif table is not False:
            with open(os.path.join(cwd, "BOLTSPEC.DAT"), "wb") as f:
                f.write(table)
        # The timeout only guards against a program that never ends; it times nothing.
        p = subprocess.run(command, input=stdin, cwd=cwd, capture_output=True, timeout=120)
        files = sorted(os.listdir(cwd))
    return p.stdout, p.stderr, p.returncode, files


class Sessions(unittest.TestCase):
    def same(self, stdin, table=None):
        host = run([HOST], stdin, table)
        other = run(web(), stdin, table)
        self.assertEqual(other[0], host[0])
        self.assertEqual(other[1:], host[1:])
        return host

    def test_sessions_on_the_shipped_table(self):
        for name, stdin in SESSIONS:
            with self.subTest(name):
                out, _, _, _ = self.same(stdin)
                self.assertIn(texts.PROMPT.encode(), out)

    def test_data_files(self):
        for name, table in TABLES:
            with self.subTest(name):
                self.same(b"a0.25\n100\nq", table)

    def test_empty_data_file(self):
        out, _, _, _ = self.same(b"a\n\nq", b"")
        self.assertIn(texts.HEADING.encode(), out)

    def test_shipped_table_inside_the_program(self):
        # With no data file in the directory the program reads its installed table; the one in
        # threadfind.js is the shipped one, as a copy of it in the directory would show.
        stdin = b"a0.25\n\nc20\n\nq"
        host = run([HOST], stdin, None)
        other = run(web(), stdin, False)
        self.assertEqual(other[:3], host[:3])
        self.assertGreater(host[0].count(b"\n"), 20)
        self.assertEqual(other[3], [])


class Conversation(unittest.TestCase):
    """A caller that writes each key or reply only once the prompt that asks for it is out:
    any prompt held back in an output buffer would leave both sides waiting."""

    def test_every_prompt_arrives_before_its_reply(self):
        PROMPT = texts.PROMPT.encode()
        ASKED = [p.encode() for p in texts.VALUE_PROMPTS["a"]]
        steps = [
            (None, PROMPT),
            (b"a", ASKED[0]),
            (b"0.25\n", ASKED[1]),
            (b"\n", b"1/4 UNC"),
            (None, PROMPT),
            (b"x", texts.INVALID.encode()),
            (None, PROMPT),
            (b"q", None),
        ]
        with tempfile.TemporaryDirectory(prefix="threadfind-webtalk-") as cwd:
            shutil.copy(os.path.join(DATA, "BOLTSPEC.DAT"), cwd)
            p = subprocess.Popen(web(), cwd=cwd, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                 stderr=subprocess.DEVNULL)
            try:
                seen = b""
                for send, want in steps:
                    if send is not None:
                        p.stdin.write(send)
                        p.stdin.flush()
                    if want is None:
                        continue
                    while want not in seen:
                        # A guard against a deadlock, not a measurement.
                        ready, _, _ = select.select([p.stdout], [], [], 30)
                        self.assertTrue(ready, f"no {want!r} after {seen[-200:]!r}")
                        chunk = os.read(p.stdout.fileno(), 65536)
                        self.assertNotEqual(chunk, b"", f"output ended before {want!r}")
                        seen += chunk
                    seen = seen[seen.index(want) + len(want):]
                p.stdin.close()
                self.assertEqual(p.wait(timeout=30), 0)
                self.assertEqual(seen + p.stdout.read(), b"\n")
            finally:
                if p.poll() is None:
                    p.kill()
                    p.wait()


if __name__ == "__main__":
    args = sys.argv[1:]
    if len(args) != 4:
        sys.exit(__doc__)
    DATA, HOST, NODE, PROGRAM = args[0], os.path.abspath(args[1]), args[2], os.path.abspath(args[3])
    unittest.main(argv=sys.argv[:1], verbosity=2)
