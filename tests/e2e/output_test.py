#!/usr/bin/env python3
"""End-to-end tests of threadfind's standard output when it cannot be written: a full device, a
closed stream, a reader gone with SIGPIPE ignored or at its default, and a normal run into a file.
The program must end at the first failure with one line on standard error and exit code 2, and
write nothing on standard error when its output is fine.

Usage: output_test.py [--with WORD]... [--windows] [--no-sigpipe] PATH-TO-THREADFIND
                      [unittest arguments]

--with puts a word before the program on its command line (an emulator such as wine, one word
each); --windows says the program is a Windows one, whose C library names errors in its own words;
--no-sigpipe says the program runs where SIGPIPE is always ignored (Node.js ignores it whatever it
inherits), so a reader gone is a write error there too.
"""
import errno
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
from launch import programline  # noqa: E402

PROGRAM = None
LAUNCHER = []
WINDOWS = False
NO_SIGPIPE = False
FIXTURE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fixtures", "BOLTSPEC.DAT")
# Only a guard against a program that never ends; nothing here is timed.
HANG = 60

SHORT = b"a\n\nb6\n\nq"  # a session whose whole output fits in one stream buffer
LONG = b"a\n\n" * 20000 + b"q"  # far more output than any buffer, and input far past the end


def record_line(i):
    return b"T%-11d0.2500    6.350  20.00  1.270\n" % i


OVERFULL = b"STARTOFDATA\n" + b"".join(record_line(i) for i in range(501))


def message(code):
    """The line that names a write error: the C library's own words for it on Linux; a Windows C
    library has words of its own, so there only the line's start is known."""
    if WINDOWS:
        return None
    return b"threadfind: write error: " + os.strerror(code).encode() + b"\n"


class Scratch:
    """A fresh directory holding the fixture table (table None), no table (False) or the given
    bytes as the table."""

    def __init__(self, table=None):
        self.table = table

    def __enter__(self):
        self.dir = tempfile.mkdtemp(prefix="threadfind-output-")
        path = os.path.join(self.dir, "BOLTSPEC.DAT")
        if self.table is None:
            shutil.copy(FIXTURE, path)
        elif self.table is not False:
            with open(path, "wb") as f:
                f.write(self.table)
        return self.dir

    def __exit__(self, *exc):
        shutil.rmtree(self.dir)


def keysfile(cwd, keys):
    """The keys in a file, opened for the program's standard input: its offset, shared with
    the program, tells afterwards how much of the input the program read."""
    path = os.path.join(cwd, "keys")
    with open(path, "wb") as f:
        f.write(keys)
    return open(path, "rb")


def run_to(stdout, keys, table=None, close_stdout=False):
    """Runs the program with standard output on the given file object (or closed); returns the
    exit code, standard error and the number of input bytes the program read."""
    with Scratch(table) as cwd:
        with keysfile(cwd, keys) as stdin:
            p = subprocess.run([*LAUNCHER, PROGRAM], stdin=stdin, stdout=stdout,
                               stderr=subprocess.PIPE, cwd=cwd, timeout=HANG,
                               preexec_fn=(lambda: os.close(1)) if close_stdout else None)
            read = os.lseek(stdin.fileno(), 0, os.SEEK_CUR)
    return p.returncode, p.stderr, read


class FailedOutput(unittest.TestCase):
    def assertFailed(self, code, err, errcode):
        self.assertEqual(code, 2)
        want = message(errcode)
        if want is None:
            self.assertTrue(err.startswith(b"threadfind: write error: "), err)
            self.assertEqual(err.count(b"\n"), 1, err)
            self.assertTrue(err.endswith(b"\n"), err)
        else:
            self.assertEqual(err, want)

    def test_full_device(self):
        # (name, keys, table): a session written only at its end, one written many times
        # over, and the two messages that the loading writes before any menu.
        rows = [
            ("short session", SHORT, None),
            ("long session", LONG, None),
            ("too many records", b"q", OVERFULL),
            ("no table", b"q", False),
        ]
        for name, keys, table in rows:
            with self.subTest(name), open("/dev/full", "wb") as full:
                code, err, read = run_to(full, keys, table)
                self.assertFailed(code, err, errno.ENOSPC)
                # The program stops at the failure: most of a long input is never read.
                if keys is LONG:
                    self.assertLess(read, len(LONG) // 2)

    def test_closed_output(self):
        for name, keys in [("short session", SHORT), ("long session", LONG)]:
            with self.subTest(name):
                code, err, read = run_to(None, keys, close_stdout=True)
                self.assertFailed(code, err, errno.EBADF)
                if keys is LONG:
                    self.assertLess(read, len(LONG) // 2)

    def reader_gone(self, sigpipe):
        """Endless keys in, the first bytes out read and the reading end closed; returns the
        exit code and standard error."""
        def child():
            signal.signal(signal.SIGPIPE, sigpipe)

        p = subprocess.Popen([*LAUNCHER, PROGRAM], stdin=subprocess.PIPE,
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE, cwd=self.cwd,
                             preexec_fn=child)

        def feed():
            try:
                while True:
                    p.stdin.write(b"a\n" * 512)
                    p.stdin.flush()
            except (BrokenPipeError, OSError, ValueError):
                pass

        feeder = threading.Thread(target=feed, daemon=True)
        feeder.start()
        self.assertEqual(len(p.stdout.read(10)), 10)
        p.stdout.close()
        try:
            code = p.wait(timeout=HANG)  # its one line fits in the pipe: no read needed first
        finally:
            if p.poll() is None:
                p.kill()
                p.wait()
        err = p.stderr.read()
        p.stderr.close()
        try:
            p.stdin.close()
        except OSError:
            pass
        feeder.join(HANG)
        return code, err

    def test_reader_gone(self):
        with Scratch() as self.cwd:
            code, err = self.reader_gone(signal.SIG_IGN)
        self.assertFailed(code, err, errno.EPIPE)

    def test_reader_gone_sigpipe_default(self):
        if WINDOWS:
            self.skipTest("no SIGPIPE on Windows")
        if NO_SIGPIPE:
            self.skipTest("SIGPIPE is ignored where the program runs")
        # The system ends the program, as it ends any filter whose reader is gone.
        with Scratch() as self.cwd:
            code, err = self.reader_gone(signal.SIG_DFL)
        self.assertEqual((code, err), (-signal.SIGPIPE, b""))

    def test_normal_run_into_a_file(self):
        for name, keys in [("short session", SHORT), ("long session", LONG)]:
            with self.subTest(name), tempfile.TemporaryFile() as out:
                code, err, read = run_to(out, keys)
                self.assertEqual((code, err), (0, b""))
                self.assertEqual(read, len(keys))
                out.seek(0)
                written = out.read()
                # The same bytes as the same session written to a pipe.
                with Scratch() as cwd:
                    piped = subprocess.run([*LAUNCHER, PROGRAM], input=keys, cwd=cwd,
                                           capture_output=True, timeout=HANG)
                self.assertEqual((piped.returncode, piped.stderr), (0, b""))
                self.assertEqual(written, piped.stdout)
                self.assertTrue(written.endswith(b"(A,B,C,D,M,Q) ? " + (b"\r\n" if WINDOWS
                                                                        else b"\n")))


if __name__ == "__main__":
    words, given, PROGRAM, rest = programline(sys.argv[1:], ("--windows", "--no-sigpipe"),
                                              __doc__)
    LAUNCHER.extend(words)
    WINDOWS = "--windows" in given
    NO_SIGPIPE = "--no-sigpipe" in given
    unittest.main(argv=[sys.argv[0], *rest], verbosity=2)
