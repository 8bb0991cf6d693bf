#!/usr/bin/env python3
"""threadfind in conversation with another program through pipes: the test writes a key, waits
until the prompt that answers it has arrived on the output pipe, and only then writes the reply,
and so on through a few searches. Every prompt must be out before the program waits for its
answer, or the conversation stops; each wait has a time limit, so that a stop fails the test
instead of hanging it.

Usage: conversation_test.py [--with WORD]... [--crlf] PATH-TO-THREADFIND [unittest arguments]

--with puts a word before the program on its command line (an emulator such as wine, one word
each); --crlf expects the line ends of a Windows program, CR LF, for every line end written.
"""
import os
import select
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
from launch import programline  # noqa: E402
from e2e_test import ASK, FIXTURE, HEADING, INVALID, LINE, MENU, PROMPT  # noqa: E402
import texts  # noqa: E402

PROGRAM = None
LAUNCHER = []
CRLF = False

# Seconds one prompt may take to arrive: generous for a loaded machine or an emulator's start,
# and a wait ends as soon as what it waits for is there.
WAIT = float(os.environ.get("TF_CONVERSATION_WAIT", "30"))


# Each option's value prompt and error prompt, as they arrive one at a time.
VALUE = {key: value.encode() for key, (value, _) in texts.VALUE_PROMPTS.items()}
ERROR = {key: error.encode() for key, (_, error) in texts.VALUE_PROMPTS.items()}


def listing(*indices):
    return HEADING + b"".join(LINE[i] for i in indices) + PROMPT


# One conversation: each step is what is written, then what must arrive before the next write.
# A key's answer starts with the line end that ends the choice prompt; replies are not echoed.
SEARCHES = [
    (b"", MENU + PROMPT),
    (b"a", b"\n" + VALUE["a"]),
    (b"0.25\n", ERROR["a"]),
    (b"\n", listing(0, 2)),
    (b"c", b"\n" + VALUE["c"]),
    (b"20\n", ERROR["c"]),
    (b"1\n", listing(0)),
    (b"x", b"\n" + INVALID + MENU + PROMPT),
    (b"b", b"\n" + VALUE["b"]),
    (b"6\n", ERROR["b"]),
    (b"0.5\n", listing(1)),
    (b"d", b"\n" + VALUE["d"]),
    (b"0.25\n", ERROR["d"]),
    (b"\n", listing(4)),
    (b"m", b"\n" + MENU + PROMPT),
]


class Conversation:
    """The program running in a fresh directory, its input and output both pipes."""

    def __init__(self, test):
        self.test = test
        self.dir = tempfile.mkdtemp(prefix="threadfind-conversation-")
        shutil.copy(FIXTURE, os.path.join(self.dir, "BOLTSPEC.DAT"))
        self.proc = subprocess.Popen([*LAUNCHER, PROGRAM], cwd=self.dir, stdin=subprocess.PIPE,
                                     stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        self.out = b""
        self.want = b""

    def close(self):
        if self.proc.poll() is None:
            self.proc.kill()
        self.proc.wait()
        for f in (self.proc.stdin, self.proc.stdout, self.proc.stderr):
            if f and not f.closed:
                try:
                    f.close()
                except BrokenPipeError:
                    pass
        shutil.rmtree(self.dir, ignore_errors=True)

    def write(self, data):
        if data:
            self.proc.stdin.write(data)
            self.proc.stdin.flush()

    def expect(self, text, what):
        """Waits until all that the program has written is the conversation so far and text."""
        self.want += text.replace(b"\n", b"\r\n") if CRLF else text
        end = time.monotonic() + WAIT
        fd = self.proc.stdout.fileno()
        while len(self.out) < len(self.want) and self.want.startswith(self.out):
            left = end - time.monotonic()
            if left <= 0:
                break
            ready, _, _ = select.select([fd], [], [], left)
            if not ready:
                break
            chunk = os.read(fd, 65536)
            if not chunk:
                break
            self.out += chunk
        if self.out != self.want:
            self.test.fail(f"waiting for {what}: got {self.out[len(self.want) - len(text):]!r}"
                           f"\nwanted {text!r} after {len(self.want) - len(text)} bytes")

    def finish(self):
        """The exit code once the program has ended, and what it wrote after the last wait."""
        self.proc.stdin.close()
        try:
            code = self.proc.wait(timeout=WAIT)
        except subprocess.TimeoutExpired:
            self.test.fail("the program did not end")
        return code, self.proc.stdout.read(), self.proc.stderr.read()


class ConversationTest(unittest.TestCase):
    def start(self):
        c = Conversation(self)
        self.addCleanup(c.close)
        return c

    def talk(self, c, steps):
        for n, (write, arrive) in enumerate(steps):
            c.write(write)
            c.expect(arrive, f"step {n} after {write!r}")

    def test_every_prompt_arrives_before_its_answer_is_written(self):
        for name, last, after in [
            ("quit with q", b"q", b"\n"),
            ("quit with Escape", b"\x1b", b"\n"),
            ("end of input at the choice prompt", b"", b"\n"),
        ]:
            with self.subTest(name):
                c = self.start()
                self.talk(c, SEARCHES)
                c.write(last)
                code, rest, err = c.finish()
                self.assertEqual(rest, after.replace(b"\n", b"\r\n") if CRLF else after)
                self.assertEqual((code, err), (0, b""))

    def test_end_of_input_at_a_reply_prompt(self):
        # The open reply takes its default, the search runs, and the end of input then quits.
        c = self.start()
        self.talk(c, SEARCHES[:2])
        code, rest, err = c.finish()
        want = ERROR["a"] + listing(3) + b"\n"
        self.assertEqual(rest, want.replace(b"\n", b"\r\n") if CRLF else want)
        self.assertEqual((code, err), (0, b""))

    def test_keys_written_ahead_are_answered_in_order(self):
        # Two searches written in one go, then a key at a time again: what was written ahead
        # is read in order, and the prompt after it still arrives before the next write.
        c = self.start()
        self.talk(c, [
            (b"", MENU + PROMPT),
            (b"a0.25\n\nc20\n1\n", b"\n" + ASK["a"] + listing(0, 2) + b"\n" + ASK["c"]
             + listing(0)),
            (b"a", b"\n" + VALUE["a"]),
            (b"\n", ERROR["a"]),
            (b"\n", listing(3)),
        ])
        c.write(b"q")
        code, rest, err = c.finish()
        self.assertEqual((code, err), (0, b""))


if __name__ == "__main__":
    words, given, PROGRAM, rest = programline(sys.argv[1:], ("--crlf",), __doc__)
    LAUNCHER.extend(words)
    CRLF = "--crlf" in given
    unittest.main(argv=[sys.argv[0], *rest], verbosity=2)
