"""A tmux server of its own (own socket and socket directory, no user configuration) with one
pane, for the tests that need a real terminal: the terminal tests of the POSIX build and the
console test of the Windows build under wine."""
import os
import shutil
import subprocess
import tempfile
import time


class TmuxPane:
    """One pane of `cols` x `rows` running `command` (a shell command line) in `cwd`. Every
    tmux call and every wait gives up after `wait` seconds; a wait ends as soon as what it looks
    for is on the screen. With `join`, lines that the terminal wrapped are read joined."""

    def __init__(self, cwd, command, *, name, rows=25, cols=80, wait=30.0, poll=0.05, join=False):
        self.waitlimit = wait
        self.poll = poll
        self.join = join
        self.tmp = tempfile.mkdtemp(prefix=f"tf-{name}-")
        self.env = {k: v for k, v in os.environ.items() if k not in ("TMUX", "TMUX_PANE")}
        self.env["TMUX_TMPDIR"] = self.tmp
        self.sock = f"tf{name}{os.getpid()}n{id(self)}"
        self.tmux("new-session", "-d", "-x", str(cols), "-y", str(rows), "-c", cwd, command)

    def tmux(self, *args):
        r = subprocess.run(["tmux", "-L", self.sock, "-f", "/dev/null", *args], env=self.env,
                           capture_output=True, text=True, timeout=self.waitlimit)
        if r.returncode != 0:
            raise AssertionError(f"tmux {' '.join(args)}: {r.stderr.strip()}")
        return r.stdout

    def close(self):
        subprocess.run(["tmux", "-L", self.sock, "kill-server"], env=self.env,
                       capture_output=True, timeout=self.waitlimit)
        shutil.rmtree(self.tmp, ignore_errors=True)

    def keys(self, *names):
        self.tmux("send-keys", *names)

    def type(self, text):
        self.tmux("send-keys", "-l", text)

    def lines(self):
        args = ["capture-pane", "-p"] + (["-J"] if self.join else [])
        return [l.rstrip() for l in self.tmux(*args).split("\n")[:-1]]

    def screen(self):
        return "\n".join(self.lines())

    def wait(self, ok, what):
        """Waits until ok() holds; a screen too short for what ok() reads counts as not yet."""
        end = time.monotonic() + self.waitlimit
        while True:
            try:
                if ok():
                    return
            except (IndexError, ValueError):
                pass
            if time.monotonic() > end:
                raise AssertionError(
                    f"no {what} within {self.waitlimit}s; screen:\n{self.screen()}")
            time.sleep(self.poll)

