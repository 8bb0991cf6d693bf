#!/usr/bin/env python3
"""Runs a Windows program with a console of its own and passes on its exit code: its standard
streams are a pseudo-terminal, which wine makes the program's terminal console. What the
program writes is copied to standard output, its terminal's control sequences stripped.

Usage: onconsole.py [--with WORD]... PROGRAM [ARG]...
--with puts a word before the program on its command line (the emulator, one word each).
Exit code 77 (skipped) when no emulator is given.
"""
import fcntl
import os
import re
import select
import struct
import subprocess
import sys
import termios
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
from launch import programline  # noqa: E402

# Seconds the whole run may take: wine starts slowly on a loaded machine.
LIMIT = float(os.environ.get("TF_CONSOLE_LIMIT", "300"))
# Wine's console moves the cursor over blanks instead of writing them.
FORWARD = re.compile(rb"\x1b\[([0-9]*)C")
CONTROL = re.compile(rb"\x1b\[[0-?]*[ -/]*[@-~]|\x1b\][^\x07\x1b]*(\x07|\x1b\\)|\x1b[()][0-9A-Za-z]|\x1b[=>]")


def plain(data):
    """What the terminal shows of data, as text: blanks for the cursor's moves forward, the other
    control sequences and the CR of each line end left out."""
    data = FORWARD.sub(lambda m: b" " * int(m.group(1) or b"1"), data)
    return CONTROL.sub(b"", data).replace(b"\r", b"")


def main():
    words, _, program, args = programline(sys.argv[1:], (), __doc__)
    if not words:
        print("skipped: no emulator to run a Windows program with (wine not found)")
        sys.exit(77)
    master, slave = os.openpty()
    # A screen of a known size, wide enough that no line of the program's report is wrapped.
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 50, 200, 0, 0))
    proc = subprocess.Popen([*words, program, *args], stdin=slave, stdout=slave, stderr=slave,
                            start_new_session=True)
    os.close(slave)
    end = time.monotonic() + LIMIT
    pending = b""
    while True:
        left = end - time.monotonic()
        if left <= 0:
            proc.kill()
            print(f"onconsole: no end within {LIMIT}s", flush=True)
            break
        ready, _, _ = select.select([master], [], [], min(left, 0.5))
        if ready:
            try:
                chunk = os.read(master, 65536)
            except OSError:  # every writer of the terminal has gone
                chunk = b""
            if not chunk:
                break
            pending += chunk
            # Whole lines only, so that no control sequence is cut in two.
            lines, _, pending = pending.rpartition(b"\n")
            if lines:
                sys.stdout.buffer.write(plain(lines + b"\n"))
                sys.stdout.flush()
        elif proc.poll() is not None:
            break
    sys.stdout.buffer.write(plain(pending))
    os.close(master)
    sys.exit(proc.wait())


if __name__ == "__main__":
    main()
