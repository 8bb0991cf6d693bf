#!/usr/bin/env python3
"""The same keys on the web page and on the Linux build in a real terminal show the same
screen text: the browser test types each case at a fresh page (browser_test.js --screens), and
a tmux pane of 80x25 runs the Linux build on the shipped table with the same keys, one at a time
as a person types them.

    browser_tmux.py NODE PAGEDIR LINUXPROG DATADIR

Exit code 77 (skipped) when tmux is not installed or the browser test skips."""
import json
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
from tmuxpane import TmuxPane  # noqa: E402
import texts  # noqa: E402

SKIP = 77
WAIT = float(os.environ.get("TF_TTY_WAIT", "30"))
HERE = os.path.dirname(os.path.abspath(__file__))

# Each case: the keys (text typed key by key, <Name> one key) and what shows that the program
# has taken the last of them: the menu's prompt last on the screen, `settled` on `count` rows
# (the prompt on the bottom row, for a listing that scrolls).
CASES = [
    {"name": "search by diameter", "tokens": ["a", "0.25", "<Enter>", "<Enter>"],
     "settled": "Name, diam"},
    {"name": "backspace and a reply", "tokens": ["b", "7", "<BSpace>", "6", "<Enter>", "0.5",
                                                 "<Enter>"], "settled": "Name, diam"},
    {"name": "cursor and function keys", "tokens": ["<Up>", "<F1>"],
     "settled": "NOT A VALID OPTION", "count": 2},
    {"name": "menu and pitch", "tokens": ["m", "c", "20", "<Enter>", "0", "<Enter>"],
     "settled": "Name, diam"},
    {"name": "a long listing scrolls", "tokens": ["d", "1", "<Enter>", "30", "<Enter>"],
     "settled": "", "bottom": True},
]

TMUXKEYS = {"<Enter>": "Enter", "<Escape>": "Escape", "<BSpace>": "BSpace", "<Up>": "Up",
            "<F1>": "F1"}


def terminal(prog, datadir, tokens, want):
    pane = TmuxPane(datadir, f"exec {prog}", name="webcmp", wait=WAIT)
    try:
        pane.wait(lambda: pane.lines()[7].startswith(texts.PROMPT.rstrip()), "menu")
        for t in tokens:
            before = pane.screen()
            if t in TMUXKEYS:
                pane.keys(TMUXKEYS[t])
            else:
                for ch in t:
                    pane.type(ch)
            # One key at a time, as typed: the next once this one has shown (every key here
            # changes the screen).
            pane.wait(lambda: pane.screen() != before, f"the screen after {t}")
        try:
            pane.wait(lambda: pane.lines() == want, "the browser's screen")
        except AssertionError as e:
            raise AssertionError(f"{e}\nthe browser's screen:\n" + "\n".join(want)) from None
    finally:
        pane.close()


def main():
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    node, pagedir, prog, datadir = sys.argv[1:]
    if not shutil.which("tmux"):
        print("skipped: tmux not found (Debian package tmux)")
        sys.exit(SKIP)
    tmp = tempfile.mkdtemp(prefix="tf-webcmp-")
    try:
        cases = os.path.join(tmp, "cases.json")
        screens = os.path.join(tmp, "screens.json")
        with open(cases, "w") as f:
            json.dump(CASES, f)
        r = subprocess.run([node, os.path.join(HERE, "browser_test.js"), "--screens", cases,
                            screens, pagedir], timeout=600)
        if r.returncode == SKIP:
            sys.exit(SKIP)
        if r.returncode != 0:
            sys.exit(f"the browser side failed ({r.returncode})")
        with open(screens) as f:
            got = json.load(f)
        failed = 0
        for c in CASES:
            want = got[c["name"]]
            try:
                terminal(os.path.abspath(prog), os.path.abspath(datadir), c["tokens"], want)
                print(f"ok: {c['name']}")
            except AssertionError as e:
                failed += 1
                print(f"FAILED: {c['name']}\n{e}")
        print(f"{len(CASES) - failed} passed, {failed} failed")
        sys.exit(1 if failed else 0)
    finally:
        shutil.rmtree(tmp, ignore_errors=True)


if __name__ == "__main__":
    main()
