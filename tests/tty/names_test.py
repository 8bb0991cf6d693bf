#!/usr/bin/env python3
"""Names that hold control sequences, on a real terminal and through a pipe: threadfind lists a
table whose names carry a title sequence (OSC 2 ... BEL) and a clear-screen-and-home sequence.
In a tmux pane the pane's title stays, the menu and the heading stay on the screen, and no ESC
or BEL byte of a name reaches the terminal (the bytes it received are caught with tmux
pipe-pane); piped, the names' bytes are listed as the table holds them. Exit code 77 (skipped)
when tmux is not installed and a terminal case was asked for.

Usage: names_test.py [unittest names]   (TF_THREADFIND: the program)
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
import texts  # noqa: E402
from tmuxpane import TmuxPane  # noqa: E402

WAIT = float(os.environ.get("TF_TTY_WAIT", "30"))
APP = os.environ.get("TF_THREADFIND", "")

TITLE = b"\x1b]2;PWNED\x07"  # sets the terminal's title
CLEAR = b"\x1b[2J\x1b[H"  # clears the screen and homes the cursor


FIXTURE = (b"Names with control sequences\nSTARTOFDATA\n"
           + texts.record_line(TITLE, 0.25, 6.35, 20, 1.27)
           + texts.record_line(CLEAR, 0.25, 6.35, 28, 0.9071)
           + b"ENDOFDATA\n")

HEADING = texts.HEADING_LINE
PROMPT = texts.PROMPT
SESSION = b"a0.25\n\nq"

# The listing as each output gets it: on a terminal each control character is a "?", one for
# one; through a pipe the names' bytes are as stored.
ONTERM = ["  0:  ?]2;PWNED?  , 0.2500, 20.0000, 6.3500, 1.2700",
          "  1:  ?[2J?[H     , 0.2500, 28.0000, 6.3500, 0.9071"]
PIPED = (b"  0:  " + TITLE + b"  , 0.2500, 20.0000, 6.3500, 1.2700\n"
         b"  1:  " + CLEAR + b"     , 0.2500, 28.0000, 6.3500, 0.9071\n")


class Scratch(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="tf-names-")
        self.addCleanup(shutil.rmtree, self.dir, True)
        with open(os.path.join(self.dir, "BOLTSPEC.DAT"), "wb") as f:
            f.write(FIXTURE)


class PipedNames(Scratch):
    def test_names_bytes_unchanged(self):
        r = subprocess.run([APP], input=SESSION, cwd=self.dir, capture_output=True, timeout=30)
        self.assertEqual(r.returncode, 0)
        heading = b"\n" + HEADING.encode() + b"\n\n"
        self.assertIn(heading + PIPED + PROMPT.encode(), r.stdout)
        self.assertEqual(r.stdout.count(TITLE), 1)
        self.assertEqual(r.stdout.count(CLEAR), 1)


class TerminalNames(Scratch):
    def setUp(self):
        super().setUp()
        shell = shutil.which("dash") or "/bin/sh"
        self.pane = TmuxPane(self.dir, f"env PS1='$ ' ENV= {shell} -i", name="names", wait=WAIT)
        self.addCleanup(self.pane.close)
        self.pane.wait(lambda: self.pane.lines()[0].startswith("$"), "the shell prompt")
        self.received = os.path.join(self.dir, "received")

    def title(self):
        return self.pane.tmux("display-message", "-p", "#{pane_title}").strip()

    def test_control_characters_do_not_reach_the_terminal(self):
        title = self.title()
        self.pane.tmux("pipe-pane", "-O", f"cat > {self.received}")
        self.pane.type(f"{APP}; echo status=$?")
        self.pane.keys("Enter")
        self.pane.wait(lambda: self.pane.lines()[7] == PROMPT.rstrip(), "the choice prompt")
        self.pane.keys("a")
        self.pane.wait(lambda: self.pane.lines()[8].startswith("Thread diameter"),
                       "the diameter prompt")
        self.pane.type("0.25")
        self.pane.keys("Enter")
        self.pane.wait(lambda: self.pane.lines()[9].startswith("Allowable"), "the error prompt")
        self.pane.keys("Enter")
        self.pane.wait(lambda: self.pane.lines()[15] == PROMPT.rstrip(), "the next prompt")
        # Nothing cleared the screen: the menu is still on top, the listing below its heading.
        lines = self.pane.lines()
        self.assertEqual(lines[0], texts.MENU_LINES[0])
        self.assertEqual(lines[10:16], ["", HEADING, ""] + ONTERM + [PROMPT.rstrip()])
        self.assertEqual(self.title(), title)
        self.pane.keys("q")
        self.pane.wait(lambda: "status=0" in self.pane.lines(), "the program's end")
        self.pane.tmux("pipe-pane")

        # What the terminal received between the heading and the next prompt: the listing.
        got = b""
        end = time.monotonic() + WAIT
        while time.monotonic() < end and b"status=0" not in got:
            with open(self.received, "rb") as f:
                got = f.read()
            time.sleep(0.05)
        start = got.index(HEADING.encode())
        listing = got[start:got.index(PROMPT.encode(), start)]
        self.assertEqual(listing.count(b"\x1b"), 0, repr(listing))
        self.assertEqual(listing.count(b"\x07"), 0, repr(listing))
        self.assertIn("\r\n".join(ONTERM).encode(), listing)


def main():
    names = sys.argv[1:] or ["PipedNames", "TerminalNames"]
    if not APP or not os.access(APP, os.X_OK):
        print(f"no program to test at {APP!r} (TF_THREADFIND)")
        return 2
    if shutil.which("tmux") is None and any(n.startswith("TerminalNames") for n in names):
        print("SKIP: tmux is not installed, so there is no terminal to drive "
              "(apt-get install tmux)")
        return 77
    suite = unittest.defaultTestLoader.loadTestsFromNames(names, sys.modules[__name__])
    ok = unittest.TextTestRunner(verbosity=2).run(suite).wasSuccessful()
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
