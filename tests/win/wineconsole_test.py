#!/usr/bin/env python3
"""threadfind.exe on wine's terminal console, in a tmux pane: the screen cleared to bright yellow
on green with the menu and the prompt at the top, keys that act without echo and without Enter,
cursor keys that are one invalid key each, and Escape that ends the program with exit code 0;
whole sessions typed in one burst, answered in order.

Usage: wineconsole_test.py [--with WORD]... THREADFIND
--with puts a word before the program on its command line (the emulator, one word each).
Exit code 77 (skipped) when tmux is not installed or no emulator is given.

Wine's terminal console holds a lone ESC byte until the next byte arrives, so Escape is sent
twice, in one go: wine reads the pair as Escape with Alt, which must end the program too.
"""
import os
import re
import shlex
import shutil
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
from launch import programline  # noqa: E402
import texts  # noqa: E402
from tmuxpane import TmuxPane  # noqa: E402

# Seconds any one wait may take: wine starts slowly on a loaded machine, and a wait ends as soon
# as what it looks for is on the screen.
WAIT = float(os.environ.get("TF_TTY_WAIT", "60"))
POLL = 0.1

LAUNCHER = []
PROGRAM = None

MENU = texts.MENU_LINES + [""]
PROMPT = texts.PROMPT.rstrip()
ROWS = 60  # tall enough that the whole session stays on one screen


FIXTURE = (
    "Thread table for the console test\n"
    "STARTOFDATA\n"
    + texts.record_line("1/4-20 UNC", 0.25, 6.35, 20, 1.27)
    + texts.record_line("M6x1", 0.2362, 6.0, 25.4, 1.0)
    + texts.record_line("1/4-28 UNF", 0.25, 6.35, 28, 0.9071)
    + "ENDOFDATA\n"
)
SGR = re.compile(r"\x1b\[([0-9;]*)m")
END = "threadfind-exit="


class Pane(TmuxPane):
    """A pane that runs the program and then reports its exit status."""

    def __init__(self, cwd, command):
        # The marker may share its line with an ESC byte that the terminal echoes after the
        # program ends, so it is looked for anywhere in a line.
        line = f"{shlex.join(command)}; echo \"{END}$?\"; sleep {int(WAIT) * 4}"
        super().__init__(cwd, line, name="wine", rows=ROWS, wait=WAIT, poll=POLL)

    def settle(self):
        """Waits until the screen has not changed for a while, so that a count taken next sees
        everything that one key brought."""
        last, since = None, time.monotonic()
        end = since + WAIT
        while time.monotonic() < end:
            now = self.screen()
            if now != last:
                last, since = now, time.monotonic()
            elif time.monotonic() - since > 1.0:
                return now
            time.sleep(POLL)
        raise AssertionError("the screen never settled")


HEADING = ["", texts.HEADING_LINE, ""]
LISTED = [
    "  0:  1/4-20 UNC  , 0.2500, 20.0000, 6.3500, 1.2700",
    "  1:  M6x1        , 0.2362, 25.4000, 6.0000, 1.0000",
    "  2:  1/4-28 UNF  , 0.2500, 28.0000, 6.3500, 0.9071",
]

# Sessions typed faster than the program reads them (a paste): the keys, the screen below the
# first choice prompt once the q has ended the program.
BURSTS = [
    ("one search and quit", "a0.25\r\rq", [
        "Thread diameter [0.138 in] ? 0.25",
        "Allowable diameter error [1 %] ?",
        *HEADING, LISTED[0], LISTED[2], PROMPT,
    ]),
    ("two searches and quit", "a0.25\r\rb6\r0.5\rq", [
        "Thread diameter [0.138 in] ? 0.25",
        "Allowable diameter error [1 %] ?",
        *HEADING, LISTED[0], LISTED[2], PROMPT,
        "Thread diameter [6 mm] ? 6",
        "Allowable diameter error [1 %] ? 0.5",
        *HEADING, LISTED[1], PROMPT,
    ]),
]


class WineConsole(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="tf-wine-data-")
        with open(os.path.join(self.dir, "BOLTSPEC.DAT"), "w", encoding="ascii") as f:
            f.write(FIXTURE)
        self.addCleanup(shutil.rmtree, self.dir, True)

    def start(self):
        pane = Pane(self.dir, [*LAUNCHER, PROGRAM])
        self.addCleanup(pane.close)
        pane.wait(lambda: pane.lines()[7] == PROMPT, "the choice prompt")
        return pane

    def test_bursts_answered_in_order(self):
        for name, keys, after in BURSTS:
            with self.subTest(name):
                p = self.start()
                p.type(keys)
                p.wait(lambda: END in p.screen(), "the program's end")
                lines = p.lines()
                end = next(n for n, l in enumerate(lines) if END in l)
                self.assertEqual(lines[:end], MENU + [PROMPT] + after)
                self.assertEqual(re.findall(END + r"(\d+)", p.screen()), ["0"])
                p.close()

    def test_session_from_menu_to_escape(self):
        p = self.start()
        self.assertEqual(p.lines()[:8], MENU + [PROMPT])

        # Bright yellow (93) on green (42) from the first cell on, and no other colour anywhere
        # in the whole screen, its blank cells included.
        shown = p.tmux("capture-pane", "-p", "-e", "-N")
        self.assertTrue(shown.startswith("\x1b["), repr(shown[:40]))
        codes = {c for m in SGR.finditer(shown) for c in m.group(1).split(";")}
        self.assertEqual(codes, {"93", "42"}, repr(shown[:200]))
        self.assertEqual(len(p.lines()), ROWS)

        # A key acts at once and is not echoed: the prompt's line stays as it was.
        p.type("a")
        p.wait(lambda: p.lines()[8].startswith("Thread"), "the diameter prompt")
        self.assertEqual(p.lines()[7], PROMPT)
        self.assertEqual(p.lines()[8], "Thread diameter [0.138 in] ?")

        # A reply is a line, echoed and ended by Enter.
        p.type("0.25")
        p.keys("Enter")
        p.wait(lambda: p.lines()[9].startswith("Allowable"), "the error prompt")
        self.assertEqual(p.lines()[8], "Thread diameter [0.138 in] ? 0.25")
        p.keys("Enter")
        p.wait(lambda: p.screen().count(PROMPT) == 2, "the listing")
        listed = p.lines()[9:17]
        self.assertEqual(listed, [
            "Allowable diameter error [1 %] ?",
            "",
            "Name, diam (in), pitch (tpi), diam (mm), pitch (mm)",
            "",
            "  0:  1/4-20 UNC  , 0.2500, 20.0000, 6.3500, 1.2700",
            "  2:  1/4-28 UNF  , 0.2500, 28.0000, 6.3500, 0.9071",
            PROMPT,
            "",
        ])

        # Each cursor key is one key: one bell and message, the menu again, and the program runs on.
        for n, key in enumerate(("Up", "Left"), start=1):
            p.keys(key)
            p.wait(lambda: p.screen().count("NOT A VALID OPTION") >= n, f"the answer to {key}")
            screen = p.settle()
            self.assertEqual(screen.count("NOT A VALID OPTION"), n, screen)
            self.assertEqual(screen.count(PROMPT), 2 + n, screen)
        self.assertNotIn(END, p.screen())

        p.keys("Escape", "Escape")
        p.wait(lambda: END in p.screen(), "the program's end")
        self.assertEqual(re.findall(END + r"(\d+)", p.screen()), ["0"])
        self.assertEqual(p.screen().count("NOT A VALID OPTION"), 2)


def main():
    global PROGRAM
    words, _, PROGRAM, rest = programline(sys.argv[1:], (), __doc__)
    if rest:
        sys.exit(__doc__)
    LAUNCHER.extend(words)
    if shutil.which("tmux") is None:
        print("skipped: tmux is not installed")
        sys.exit(77)
    if not LAUNCHER:
        print("skipped: no emulator to run a Windows program with (wine not found)")
        sys.exit(77)
    unittest.main(argv=sys.argv[:1], verbosity=2)


if __name__ == "__main__":
    main()
