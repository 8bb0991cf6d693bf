#!/usr/bin/env python3
"""threadid's start-up against a program that only prints its usage: the wall time of a whole
search (start, load the shipped tables, rank, list, quit) in pairs of runs, the median of the
pairs' ratios, and the instructions of each run counted by valgrind's callgrind where it is
installed. The usage-only program is built as the menu-only one of compare.py is, so the two
ratios are measured alike. Prints the figures; fails only when a run fails.

Usage: startup.py THREADID USAGEONLY [--pairs N]
"""
import argparse
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

QUERY = ["0.247in", "20tpi"]


def run(argv):
    """One run's wall time in seconds, its output thrown away. Fails on an exit code above 1."""
    null = os.open(os.devnull, os.O_WRONLY)
    try:
        actions = [(os.POSIX_SPAWN_DUP2, null, 1), (os.POSIX_SPAWN_DUP2, null, 2)]
        t0 = time.perf_counter()
        pid = os.posix_spawn(argv[0], argv, os.environ, file_actions=actions)
        _, status = os.waitpid(pid, 0)
        t1 = time.perf_counter()
    finally:
        os.close(null)
    code = os.waitstatus_to_exitcode(status)
    if code not in (0, 1):
        sys.exit(f"{argv[0]} exited with {code}")
    return t1 - t0


def instructions(argv):
    r = subprocess.run(["valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null", *argv],
                       stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, check=False)
    m = re.search(rb"Collected : (\d+)", r.stderr)
    if m is None:
        sys.exit("callgrind printed no instruction count")
    return int(m.group(1))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("threadid")
    ap.add_argument("usageonly")
    ap.add_argument("--pairs", type=int, default=51)
    args = ap.parse_args()
    search = [os.path.abspath(args.threadid), *QUERY]
    usage = [os.path.abspath(args.usageonly)]
    tmp = tempfile.mkdtemp(prefix="threadid-bench-")
    try:
        os.chdir(tmp)  # no BOLTSPEC.DAT here: the installed tables alone
        pairs = []
        for i in range(args.pairs):
            if i % 2 == 0:
                t, u = run(search), run(usage)
            else:
                u, t = run(usage), run(search)
            pairs.append((t, u))
        counts = None
        if shutil.which("valgrind"):
            counts = instructions(search), instructions(usage)
    finally:
        os.chdir("/")
        shutil.rmtree(tmp, ignore_errors=True)
    ratio = statistics.median(t / u for t, u in pairs)
    print(f"threadid {' '.join(QUERY)} against a usage-only program, {args.pairs} pairs:")
    print(f"  threadid median {statistics.median(t for t, _ in pairs) * 1e6:.0f} us, "
          f"usage-only median {statistics.median(u for _, u in pairs) * 1e6:.0f} us")
    print(f"  threadid/usage-only wall time, median of pairs: {ratio:.2f}x "
          f"(target <= 1.10x: {'met' if ratio <= 1.10 else 'MISSED'})")
    if counts is not None:
        print(f"  instructions: threadid {counts[0]:,}, usage-only {counts[1]:,}")
    else:
        print("  valgrind not found (Debian package valgrind): instruction counts left out")


if __name__ == "__main__":
    main()
