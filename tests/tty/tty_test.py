#!/usr/bin/env python3
# Real-terminal test: runs the key probe and threadfind inside a tmux pane and checks what only a
# terminal shows: the cleared yellow-on-green screen, no echo, Escape against cursor keys (also
# when a key's sequence comes in parts), keys taken from a pipe while the output is on the
# terminal, bursts typed ahead with the terminal's own editing characters (and edited further at
# the prompt) and a paste longer than the reader's queue, and the terminal's modes after every
# way out. Exit code 77 (skipped) when tmux is not installed.
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import termios
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
import texts  # noqa: E402
from tmuxpane import TmuxPane  # noqa: E402

# Seconds any one wait may take: CI machines are slow and shared, and a wait ends as soon as the
# text it looks for is on the screen.
WAIT = float(os.environ.get("TF_TTY_WAIT", "30"))
POLL = 0.05

PROBE = os.environ.get("TF_KEYPROBE", "")
APP = os.environ.get("TF_THREADFIND", "")


FIXTURE = (
    "Thread table for the terminal test\n"
    "STARTOFDATA\n"
    "; name      in      mm     tpi    mm\n"
    + texts.record_line("#6-32 UNC", 0.138, 3.5052, 32, 0.7938)
    + texts.record_line("1/4-20 UNC", 0.25, 6.35, 20, 1.27)
    + texts.record_line("1/4-28 UNF", 0.25, 6.35, 28, 0.9071)
    + texts.record_line("M6x1.0", 0.2362, 6.0, 25.4, 1.0)
    + "ENDOFDATA\n"
)

MENU = texts.MENU_LINES + [""]
PROMPT = texts.PROMPT

SGR = re.compile(r"\x1b\[([0-9;]*)m")


class Pane(TmuxPane):
    """An 80x25 pane running an interactive dash, which leaves the terminal's modes alone, so
    whatever a program leaves behind is what the next command sees."""

    def __init__(self, cwd):
        shell = shutil.which("dash") or "/bin/sh"
        super().__init__(cwd, f"env PS1='$ ' ENV= {shell} -i", name="tty", wait=WAIT, poll=POLL,
                         join=True)
        self.marks = 0
        self.shellname = os.path.basename(shell)
        self.wait(lambda: self.lines()[0].startswith("$"), "the shell prompt")
        self.tty = self.tmux("display-message", "-p", "#{pane_tty}").strip()

    def coloured(self):
        return self.tmux("capture-pane", "-p", "-e")

    def cursor(self):
        x, y = self.tmux("display-message", "-p", "#{cursor_x} #{cursor_y}").split()
        return int(x), int(y)

    def waittext(self, pattern):
        found = []

        def ok():
            m = re.search(pattern, self.screen(), re.M)
            if m:
                found.append(m)
            return m is not None

        self.wait(ok, repr(pattern))
        return found[0]

    def clear(self):
        """Empties the screen so that waits see only what comes next."""
        self.type("printf '\\033[H\\033[2J'")
        self.keys("Enter")
        self.wait(lambda: self.lines()[0] == "$" and not any(self.lines()[1:]), "a clear screen")

    def run(self, cmd):
        """Starts cmd in the shell; finish() gives its exit status once the shell is back."""
        self.type(cmd)
        self.keys("Enter")

    def finish(self):
        # The status is asked for as a command of its own: a job that ends by Ctrl-C takes the
        # rest of its command line with it.
        self.wait(lambda: self.tmux("display-message", "-p", "#{pane_current_command}").strip()
                  == self.shellname and [l for l in self.lines() if l][-1] == "$",
                  "the shell prompt back")
        self.marks += 1
        self.type(f'echo "end{self.marks} rc=$?"')
        self.keys("Enter")
        return int(self.waittext(rf"^end{self.marks} rc=(\d+)$").group(1))

    def shell(self, cmd):
        """Runs cmd to its end and gives its output lines as shown, wrapped lines joined."""
        self.clear()
        self.run(cmd)
        self.finish()
        out = self.lines()
        return out[1:out.index(f'$ echo "end{self.marks} rc=$?"')]

    def modes(self):
        """The pane terminal's local modes, read from outside the pane."""
        fd = os.open(self.tty, os.O_RDONLY | os.O_NOCTTY)
        try:
            lflag = termios.tcgetattr(fd)[3]
        finally:
            os.close(fd)
        return {"echo": bool(lflag & termios.ECHO), "icanon": bool(lflag & termios.ICANON),
                "isig": bool(lflag & termios.ISIG)}

    def waitmodes(self, **want):
        self.wait(lambda: all(self.modes()[k] == v for k, v in want.items()), f"modes {want}")


class TermTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="tf-tty-run-")
        self.addCleanup(shutil.rmtree, self.dir, True)
        self.pane = Pane(self.dir)
        self.addCleanup(self.pane.close)
        self.before = self.pane.shell("stty -g")

    def assertModesAsBefore(self):
        self.assertEqual(self.pane.shell("stty -g"), self.before)
        flags = set(re.split(r"[\s;]+", " ".join(self.pane.shell("stty -a"))))
        self.assertLessEqual({"echo", "icanon", "isig"}, flags)

    def assertKeyMode(self):
        self.pane.waitmodes(echo=False, icanon=False)
        self.assertTrue(self.pane.modes()["isig"], "Ctrl-C must stay a signal")


class ProbeTest(TermTest):
    """The key reader alone, through a probe that prints each code and the modes after it."""

    def start(self, cmd=None):
        self.pane.clear()
        self.pane.run(cmd or PROBE)
        self.pane.waittext(r"^probe ready$")
        self.assertKeyMode()

    def probelines(self):
        out = self.pane.lines()
        i = len(out) - 1 - out[::-1].index("probe ready")
        return [l for l in out[i + 1:] if l]

    def test_each_key_gives_one_code(self):
        # tmux sends these as: a byte, CSI A, SS3 P, CSI 1 5 ~, CSI 1 ; 5 A, ESC x, lone ESC.
        cases = [("x", 120), ("Up", 0), ("F1", 0), ("F5", 0), ("C-Up", 0), ("M-x", 0),
                 ("C-a", 1), ("Escape", 27), ("Down", 0), ("Escape", 27)]
        self.start()
        for n, (key, _) in enumerate(cases, 1):
            self.pane.keys(key)
            self.pane.wait(lambda: len(self.probelines()) >= n, f"the code of {key}")
            self.assertKeyMode()
        self.pane.keys("q")
        self.assertEqual(self.pane.finish(), 0)
        want = [f"key {code} echo 1 icanon 1" for _, code in cases] + ["key 113 echo 1 icanon 1"]
        # Exactly one line per key and nothing echoed between them.
        self.assertEqual(self.probelines()[:len(want)], want)
        self.assertModesAsBefore()

    def test_escape_sequence_split_by_a_pause_is_one_key(self):
        # A slow link or a loaded machine may hand a key's sequence over in parts: the rest
        # that follows its ESC within a few tens of milliseconds still belongs to the one key.
        # tmux's own timer (run-shell -d) makes the pause, so that no process start adds to it.
        cases = [("CSI after ESC", "\x1b", "[A"), ("SS3 after ESC", "\x1b", "OP"),
                 ("CSI parameters after ESC [", "\x1b[1", ";5A"),
                 ("sequence after ESC ESC", "\x1b\x1b", "[B")]
        self.start()
        for name, head, tail in cases:
            with self.subTest(name):
                # A plain x after each one marks where its codes end.
                before = len(self.probelines())
                self.pane.tmux("send-keys", "-l", head, ";", "run-shell", "-d", "0.01", ";",
                               "send-keys", "-l", tail + "x")
                # Waits for the new lines by their count: the last line alone is the previous
                # row's x until the probe has read this row's keys.
                self.pane.wait(lambda: len(self.probelines()) >= before + 2 and
                               self.probelines()[-1] == "key 120 echo 1 icanon 1",
                               f"the codes of {name}")
                self.assertEqual(self.probelines()[before:],
                                 ["key 0 echo 1 icanon 1", "key 120 echo 1 icanon 1"])
        self.pane.keys("q")
        self.assertEqual(self.pane.finish(), 0)

    def test_lone_escape_arrives_within_a_bounded_time(self):
        # Measured against a plain key's round trip through tmux, so that a slow machine
        # shows in both; the reader's own wait for the rest of a sequence is far below this.
        bound = 1.0
        self.start()
        took = {}
        for n, key in enumerate(["x", "Escape"], 1):
            start = time.monotonic()
            self.pane.keys(key)
            self.pane.wait(lambda: len(self.probelines()) >= n, f"the code of {key}")
            took[key] = time.monotonic() - start
        self.assertEqual(self.probelines(), ["key 120 echo 1 icanon 1", "key 27 echo 1 icanon 1"])
        self.assertLess(took["Escape"] - took["x"], bound, took)
        self.pane.keys("q")
        self.assertEqual(self.pane.finish(), 0)

    def test_line_read_after_a_key_has_echo_and_editing(self):
        self.start()
        self.pane.keys("l")
        self.pane.waittext(r"^line\?$")
        self.pane.waitmodes(echo=True, icanon=True)
        self.pane.type("hello wox")
        self.pane.keys("BSpace")
        self.pane.type("rld")
        self.pane.keys("Enter")
        self.pane.waittext(r"^line \[hello world\]$")
        self.assertIn("line? hello world", self.pane.lines())
        self.pane.keys("q")
        self.assertEqual(self.pane.finish(), 0)

    def test_typed_ahead_keys_are_kept_in_order(self):
        # Sent one at a time, each part may arrive during a key wait or between two, when the
        # terminal itself echoes it; so only the probe's own reports are compared, in order.
        self.start()
        self.pane.type("ab")
        self.pane.keys("l")
        self.pane.type("cd")
        self.pane.keys("Enter")
        self.pane.waittext(r"line \[cd\]$")
        self.pane.keys("q")
        self.assertEqual(self.pane.finish(), 0)
        reports = re.findall(r"key \d+ echo \d icanon \d|line \[[^\]]*\]",
                             "\n".join(self.probelines()))
        self.assertEqual(reports, ["key 97 echo 1 icanon 1", "key 98 echo 1 icanon 1",
                                   "key 108 echo 1 icanon 1", "line [cd]",
                                   "key 113 echo 1 icanon 1"])

    def test_keys_and_line_in_one_burst(self):
        # All of it arrives while the first key is awaited, so none of it was echoed: the line
        # read shows its typed-ahead part as it takes it, and applies the erase character.
        for name, burst, line, shown in [
            ("plain", "ablcd\r", "cd", "line? cd"),
            ("an erase in the line", "ablcx\x7fd\r", "cd", "line? cd"),
            ("erases past the line's start", "abl\x7f\x7fcd\r", "cd", "line? cd"),
            ("the line's only character erased", "ablx\x7fcd\r", "cd", "line? cd"),
            ("an erased two-byte character", "abl\u00e9\x7fcd\r", "cd", "line? cd"),
            ("an empty line", "abl\r", "", "line?"),
        ]:
            with self.subTest(name):
                self.start()
                self.pane.type(burst)
                self.pane.waittext(r"^line \[.*\]$")
                self.pane.keys("q")
                self.assertEqual(self.pane.finish(), 0)
                self.assertEqual(self.probelines()[:6], [
                    "key 97 echo 1 icanon 1", "key 98 echo 1 icanon 1",
                    "key 108 echo 1 icanon 1", shown, f"line [{line}]",
                    "key 113 echo 1 icanon 1"])

    def test_setscreen_clears_to_yellow_on_green(self):
        self.start()
        self.pane.keys("s")
        self.pane.wait(lambda: not any(self.pane.lines()), "a cleared screen")
        self.assertEqual(self.pane.cursor(), (0, 0))
        self.pane.keys("x")
        self.pane.wait(lambda: self.pane.lines()[0] == "key 120 echo 1 icanon 1", "the key line")
        first = self.pane.coloured().split("\n")[0]
        codes = set(";".join(SGR.findall(first.split("key")[0])).split(";"))
        self.assertEqual(codes, {"93", "42"}, repr(first))
        self.pane.keys("q")
        self.assertEqual(self.pane.finish(), 0)

    def test_signal_restores_modes_then_takes_default_action(self):
        for how, sig in [("C-c", signal.SIGINT), ("kill", signal.SIGTERM),
                         ("kill", signal.SIGHUP), ("C-\\", signal.SIGQUIT)]:
            with self.subTest(signal=sig.name):
                self.start(f"ulimit -c 0; sh -c 'echo pid=$$; exec {PROBE}'")
                pid = int(self.pane.waittext(r"^pid=(\d+)$").group(1))
                if how == "kill":
                    os.kill(pid, sig)
                else:
                    self.pane.keys(how)
                self.assertEqual(self.pane.finish(), 128 + sig)
                self.assertModesAsBefore()

    def suspend_and_resume(self, times):
        # Each Ctrl-Z of the same wait, not only the first, must stop with the shell's modes
        # back whole, and each fg must find the wait in key mode again; the key after the last
        # resume is read as one key.
        self.start()
        for n in range(1, times + 1):
            with self.subTest(suspend=n):
                self.pane.keys("C-z")
                # The screen is cleared by each stop's stty below, so this Stopped is new.
                self.pane.waittext(r"Stopped")
                self.pane.waitmodes(echo=True, icanon=True)
                self.assertTrue(self.pane.modes()["isig"])
                self.assertEqual(self.pane.shell("stty -g"), self.before)
                self.pane.type("fg")
                self.pane.keys("Enter")
                self.assertKeyMode()
        self.pane.keys("x")
        self.pane.waittext(r"^key 120 echo 1 icanon 1$")
        self.pane.keys("q")
        self.assertEqual(self.pane.finish(), 0)
        self.assertModesAsBefore()

    def test_suspend_gives_shell_its_modes_and_resume_waits_again(self):
        self.suspend_and_resume(1)

    def test_every_suspend_of_one_key_wait_gives_the_shell_its_modes(self):
        self.suspend_and_resume(3)

class PipeTest(unittest.TestCase):
    """Off a terminal: no control sequence at all, and each byte of the input is one key."""

    def probe(self, data):
        r = subprocess.run([PROBE], input=data, capture_output=True, timeout=WAIT)
        self.assertEqual(r.returncode, 0)
        return r.stdout.decode()

    def test_bytes_are_keys_and_screen_setup_writes_nothing(self):
        for name, data, codes in [
            ("setscreen then an arrow key's bytes", b"s\x1b[Aq", [115, 27, 91, 65, 113]),
            ("end of input", b"x", [120, -1]),
            ("high byte and NUL", b"\xff\x00q", [255, 0, 113]),
        ]:
            with self.subTest(name):
                self.assertEqual(self.probe(data), "probe ready\n" + "".join(
                    f"key {c} echo 0 icanon 0\n" for c in codes))

    def test_line_after_a_key_comes_from_the_same_stream(self):
        self.assertEqual(self.probe(b"lhello\nq"), "probe ready\nkey 108 echo 0 icanon 0\n"
                         "line? line [hello]\nkey 113 echo 0 icanon 0\n")


class AppTest(TermTest):
    """threadfind on a terminal, with a small data file in its working directory."""

    def setUp(self):
        super().setUp()
        with open(os.path.join(self.dir, "BOLTSPEC.DAT"), "w") as f:
            f.write(FIXTURE)

    def start(self):
        self.pane.clear()
        self.pane.run(APP)
        self.pane.wait(lambda: self.pane.lines()[7] == PROMPT.rstrip(), "the choice prompt")
        self.assertKeyMode()

    def test_session_from_menu_to_escape(self):
        self.start()
        # Cleared and homed: the menu starts on the top line, the shell's lines are gone.
        self.assertEqual(self.pane.lines()[:8], MENU + [PROMPT.rstrip()])
        self.assertEqual(self.pane.cursor(), (len(PROMPT), 7))
        first = self.pane.coloured().split("\n")[0]
        self.assertEqual(set(";".join(SGR.findall(first.split("A -")[0])).split(";")),
                         {"93", "42"}, repr(first))

        self.pane.keys("a")
        self.pane.waittext(r"^Thread diameter \[0\.138 in\] \?$")
        self.pane.waitmodes(echo=True, icanon=True)
        self.assertEqual(self.pane.lines()[7], PROMPT.rstrip(), "the menu key is not echoed")
        self.pane.type("0.25")
        self.pane.keys("Enter")
        self.pane.waittext(r"^Allowable diameter error \[1 %\] \?$")
        self.pane.keys("Enter")
        self.pane.wait(lambda: self.pane.lines()[15] == PROMPT.rstrip(), "the next prompt")
        self.assertEqual(self.pane.lines()[8:16], [
            "Thread diameter [0.138 in] ? 0.25",
            "Allowable diameter error [1 %] ?",
            "",
            "Name, diam (in), pitch (tpi), diam (mm), pitch (mm)",
            "",
            "  1:  1/4-20 UNC  , 0.2500, 20.0000, 6.3500, 1.2700",
            "  2:  1/4-28 UNF  , 0.2500, 28.0000, 6.3500, 0.9071",
            PROMPT.rstrip(),
        ])
        self.assertKeyMode()

        self.pane.keys("Up")
        self.pane.wait(lambda: self.pane.lines()[24] == PROMPT.rstrip(), "the menu again")
        self.assertEqual(self.pane.lines()[15:25],
                         [PROMPT.rstrip(), "NOT A VALID OPTION"] + MENU + [PROMPT.rstrip()])
        self.assertKeyMode()

        self.pane.keys("Escape")
        self.assertEqual(self.pane.finish(), 0)
        # The colours stay as the program set them: nothing after it resets them.
        codes = set(";".join(SGR.findall(self.pane.coloured())).split(";"))
        self.assertEqual(codes, {"93", "42"})
        self.assertModesAsBefore()

    def test_ctrl_d_at_a_prompt_ends_only_that_reply(self):
        self.start()
        self.pane.keys("a")
        self.pane.waittext(r"^Thread diameter \[0\.138 in\] \?$")
        self.pane.keys("C-d")
        # The default stands and the next prompt still reads a line of its own.
        self.pane.waittext(r"^Thread diameter \[0\.138 in\] \? Allowable diameter error \[1 %\] \?$")
        self.pane.waitmodes(echo=True, icanon=True)
        self.pane.type("43")
        self.pane.keys("Enter")
        self.pane.wait(lambda: self.pane.lines()[14] == PROMPT.rstrip(), "the next prompt")
        self.assertEqual(self.pane.lines()[8:15], [
            "Thread diameter [0.138 in] ? Allowable diameter error [1 %] ? 43",
            "",
            "Name, diam (in), pitch (tpi), diam (mm), pitch (mm)",
            "",
            "  0:  #6-32 UNC   , 0.1380, 32.0000, 3.5052, 0.7938",
            "  3:  M6x1.0      , 0.2362, 25.4000, 6.0000, 1.0000",
            PROMPT.rstrip(),
        ])
        self.pane.keys("q")
        self.assertEqual(self.pane.finish(), 0)
        self.assertModesAsBefore()

    def test_piped_keys_with_output_on_the_terminal(self):
        # Standard input decides how keys are read: from a pipe they are bytes of the same
        # stream as the replies, even when the output goes to the terminal.
        self.pane.clear()
        self.pane.run(f"printf 'a0.25\\n\\nb6\\n\\nq' | {APP}")
        self.assertEqual(self.pane.finish(), 0)
        out = self.pane.lines()
        self.assertEqual(out[:out.index(f'$ echo "end{self.pane.marks} rc=$?"')], MENU + [
            PROMPT.rstrip(),
            "Thread diameter [0.138 in] ? Allowable diameter error [1 %] ?",
            "Name, diam (in), pitch (tpi), diam (mm), pitch (mm)",
            "",
            "  1:  1/4-20 UNC  , 0.2500, 20.0000, 6.3500, 1.2700",
            "  2:  1/4-28 UNF  , 0.2500, 28.0000, 6.3500, 0.9071",
            PROMPT.rstrip(),
            "Thread diameter [6 mm] ? Allowable diameter error [1 %] ?",
            "Name, diam (in), pitch (tpi), diam (mm), pitch (mm)",
            "",
            "  3:  M6x1.0      , 0.2362, 25.4000, 6.0000, 1.0000",
            PROMPT.rstrip(),
        ])
        self.assertModesAsBefore()

    def test_burst_is_read_in_typed_order(self):
        # A paste, or keys typed ahead while a listing is written: keys and replies arrive in
        # one go while the key reader waits, and each must still reach its own prompt, with the
        # typed-ahead part of a reply shown and its erase character (DEL) applied as the
        # terminal's line editing would have done.
        quarter = ["  1:  1/4-20 UNC  , 0.2500, 20.0000, 6.3500, 1.2700",
                   "  2:  1/4-28 UNF  , 0.2500, 28.0000, 6.3500, 0.9071"]
        metric = ["  3:  M6x1.0      , 0.2362, 25.4000, 6.0000, 1.0000"]
        for name, burst, listed, shown in [
            ("one search, then quit", "a0.25\r\rq", quarter,
             ["Thread diameter [0.138 in] ? 0.25", "Allowable diameter error [1 %] ?"]),
            ("two searches, then quit", "a0.25\r\rb6\r0.5\rq", quarter + metric,
             ["Thread diameter [0.138 in] ? 0.25", "Thread diameter [6 mm] ? 6",
              "Allowable diameter error [1 %] ? 0.5"]),
            ("an erased digit in a reply", "a0.2\x7f25\r\rq", quarter,
             ["Thread diameter [0.138 in] ? 0.25"]),
            ("erases past the reply's start", "b\x7f\x7f6x\x7f\r0.5\rq", metric,
             ["Thread diameter [6 mm] ? 6", "Allowable diameter error [1 %] ? 0.5"]),
            ("a reply killed with Ctrl-U", "a0.3\x150.25\r\rq", quarter,
             ["Thread diameter [0.138 in] ? 0.25"]),
            ("a word erased with Ctrl-W", "a0.3x\x1725\r\rq", quarter,
             ["Thread diameter [0.138 in] ? 0.25"]),
            ("a reply's start handed over with Ctrl-D", "a0.\x0425\r\rq", quarter,
             ["Thread diameter [0.138 in] ? 0.25"]),
        ]:
            with self.subTest(name):
                # A pane of its own, so that one row's leftovers reach no other.
                self.pane = Pane(self.dir)
                self.addCleanup(self.pane.close)
                self.start()
                self.pane.type(burst)
                self.assertEqual(self.pane.finish(), 0)
                out = self.pane.lines()
                self.assertEqual([l for l in out if re.match(r"^ +\d+: ", l)], listed)
                for line in shown:
                    self.assertIn(line, out)
                self.assertNotIn("NOT A VALID OPTION", out)
                self.assertModesAsBefore()

    def test_typed_ahead_reply_edited_at_its_prompt(self):
        # Typed ahead, then edited at the prompt: the terminal's erase reaches the characters
        # typed ahead, as it would had they been typed at the prompt; and a reply typed ahead and
        # erased to nothing leaves its prompt on the screen while the program waits.
        self.start()
        self.pane.type("a0.25")
        self.pane.waittext(r"^Thread diameter \[0\.138 in\] \? 0\.25$")
        for _ in range(4):
            self.pane.type("\x7f")
        self.pane.waittext(r"^Thread diameter \[0\.138 in\] \?$")
        self.pane.type("\r\r")
        self.pane.waittext(r"^  0:  #6-32 UNC ")
        self.pane.type("a1\x7f")
        self.pane.wait(lambda: self.pane.lines().count("Thread diameter [0.138 in] ?") == 2,
                       "the second search's prompt")
        self.pane.type("0.25\r\rq")
        self.assertEqual(self.pane.finish(), 0)
        out = self.pane.lines()
        self.assertEqual([l for l in out if re.match(r"^ +\d+: ", l)], [
            "  0:  #6-32 UNC   , 0.1380, 32.0000, 3.5052, 0.7938",
            "  1:  1/4-20 UNC  , 0.2500, 20.0000, 6.3500, 1.2700",
            "  2:  1/4-28 UNF  , 0.2500, 28.0000, 6.3500, 0.9071"])
        self.assertModesAsBefore()

    def test_typed_ahead_erase_is_the_terminals_own(self):
        # The erase character is whatever the terminal has been told: after stty erase ^H a
        # Ctrl-H typed ahead erases, and DEL would be a byte like any other.
        self.pane.shell("stty erase '^H'")
        self.before = self.pane.shell("stty -g")
        self.start()
        self.pane.type("a0.2\x0825\r\rq")
        self.assertEqual(self.pane.finish(), 0)
        out = self.pane.lines()
        self.assertIn("Thread diameter [0.138 in] ? 0.25", out)
        self.assertEqual([l for l in out if re.match(r"^ +\d+: ", l)], [
            "  1:  1/4-20 UNC  , 0.2500, 20.0000, 6.3500, 1.2700",
            "  2:  1/4-28 UNF  , 0.2500, 28.0000, 6.3500, 0.9071"])
        self.assertModesAsBefore()

    def test_paste_longer_than_the_terminals_line(self):
        # Longer than the terminal's own line, pasted in one go while a key is awaited: the
        # reply is shown whole with its line end, once, as if it had been typed, so that the
        # next prompt starts a row of its own and the keys after it still count. (A paste longer
        # than the reader's queue is left to tests/platform: how much of it the terminal echoes
        # itself depends on when the kernel moves it into the terminal's buffer.)
        self.start()
        zeros = "0" * 6000
        self.pane.tmux("set-buffer", "--", "a0.25" + zeros + "\r\rq")
        self.pane.tmux("paste-buffer", "-d")
        self.assertEqual(self.pane.finish(), 0)
        out = self.pane.lines()
        self.assertIn("Allowable diameter error [1 %] ?", out)
        self.assertEqual([l for l in out if re.match(r"^ +\d+: ", l)], [
            "  1:  1/4-20 UNC  , 0.2500, 20.0000, 6.3500, 1.2700",
            "  2:  1/4-28 UNF  , 0.2500, 28.0000, 6.3500, 0.9071"])
        # The rows that scrolled off the screen are in the pane's history.
        history = [l.rstrip() for l in
                   self.pane.tmux("capture-pane", "-p", "-J", "-S", "-").split("\n")]
        self.assertEqual([l for l in history if "00000" in l],
                         ["Thread diameter [0.138 in] ? 0.25" + zeros])
        self.assertModesAsBefore()

    def test_typed_ahead_reply_echoed_with_output_redirected(self):
        # The terminal's own echo shows on the terminal wherever the output goes, and so does
        # the echo of what was typed ahead; the file gets the program's output alone.
        self.pane.clear()
        self.pane.run(f"{APP} > listing.txt")
        self.assertKeyMode()
        self.pane.type("a0.2\x7f25\r\rq")
        self.assertEqual(self.pane.finish(), 0)
        out = self.pane.lines()
        self.assertEqual(out[1:3], ["0.25", ""])
        with open(os.path.join(self.dir, "listing.txt")) as f:
            text = f.read()
        self.assertIn("? Allowable diameter error [1 %] ? \n", text)
        self.assertEqual(re.findall(r"^ +\d+: .*$", text, re.M), [
            "  1:  1/4-20 UNC  , 0.2500, 20.0000, 6.3500, 1.2700",
            "  2:  1/4-28 UNF  , 0.2500, 28.0000, 6.3500, 0.9071"])
        self.assertModesAsBefore()

    def test_ctrl_c_ends_with_modes_back(self):
        self.start()
        self.pane.keys("C-c")
        self.assertEqual(self.pane.finish(), 128 + signal.SIGINT)
        self.assertModesAsBefore()


def main():
    names = sys.argv[1:]
    if shutil.which("tmux") is None and any(not n.startswith("PipeTest") for n in names):
        print("SKIP: tmux is not installed, so there is no terminal to drive "
              "(apt-get install tmux)")
        return 77
    need = {"PipeTest": PROBE, "ProbeTest": PROBE, "AppTest": APP}
    for n in names:
        prog = need.get(n.split(".")[0])
        if not prog or not os.access(prog, os.X_OK):
            print(f"{n}: no program to test at {prog!r} (TF_KEYPROBE, TF_THREADFIND)")
            return 2
    suite = unittest.defaultTestLoader.loadTestsFromNames(names, sys.modules[__name__])
    ok = unittest.TextTestRunner(verbosity=2).run(suite).wasSuccessful()
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
