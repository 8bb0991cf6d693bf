#!/usr/bin/env python3
"""Instructions that threadfind executes, counted by valgrind's callgrind: for a start, load of
the table and quit, and for each search of a piped session (the searches of compare.py, near the
table's own values). A search's count is the difference between a session of 2N searches and one
of N, divided by N, so start-up and the first searches on each field (which order the records)
stay out of it. Instruction counts hardly change with the machine's load, unlike times; the
speed devices' comments in the sources quote these figures.

Usage: instructions.py THREADFIND DATAFILE [--searches N]
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

import compare


def instructions(prog, stdin_path):
    """The instructions callgrind counts for one run with stdin_path as its input."""
    with open(stdin_path, "rb") as fin:
        r = subprocess.run(["valgrind", "--tool=callgrind", "--callgrind-out-file=callgrind.out",
                            prog], stdin=fin, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                           check=True)
    m = re.search(rb"Collected : (\d+)", r.stderr)
    if m is None:
        sys.exit("callgrind printed no instruction count")
    return int(m.group(1))


def session(path, qs):
    with open(path, "w") as f:
        f.write("".join(f"{k}{v}\n{e}\n" for k, v, e in qs) + "q")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("threadfind")
    ap.add_argument("datafile")
    ap.add_argument("--searches", type=int, default=1000)
    args = ap.parse_args()
    if shutil.which("valgrind") is None:
        print("valgrind not found (Debian package valgrind): instruction counts left out")
        return
    prog = os.path.abspath(args.threadfind)
    datafile = os.path.abspath(args.datafile)
    n = args.searches
    compare.SEARCHES = 2 * n
    qs = compare.queries(datafile)
    tmp = tempfile.mkdtemp(prefix="threadfind-instructions-")
    try:
        shutil.copy(datafile, os.path.join(tmp, "BOLTSPEC.DAT"))
        os.chdir(tmp)
        with open("quit.in", "w") as f:
            f.write("q")
        session("short.in", qs[:n])
        session("long.in", qs)
        start = instructions(prog, "quit.in")
        short = instructions(prog, "short.in")
        long = instructions(prog, "long.in")
    finally:
        os.chdir("/")
        shutil.rmtree(tmp, ignore_errors=True)
    print(f"start, load the shipped table, quit: {start:,} instructions")
    print(f"one search of a piped session (prompts, replies, search, listing): "
          f"{(long - short) / n:,.0f} instructions")


if __name__ == "__main__":
    main()
