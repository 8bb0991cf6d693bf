#!/usr/bin/env python3
"""Whole-process benchmarks of threadfind, each against a baseline run pair by pair in one go:

  1. a piped session of 10,000 searches over the shipped table against mawk doing the same
     loading, filtering and printing (bench/search.awk), after checking that both write the
     very same bytes;
  2. start, load the shipped table and quit, against a program that only prints the menu
     (median of paired runs), with the peak memory of both;
  3. the write calls of the session, counted with strace (left out when strace is missing).

Each timed run is started with posix_spawn and reaped with wait4 around a monotonic clock. The
order within a pair alternates, so neither side always runs on a warmer cache. Peak memory comes
from separate runs under PEAKRSS (bench/peakrss.cpp), a tiny static launcher: a child's peak
starts from its parent's resident size at exec, which for this interpreter is tens of MiB.
Prints the ratios; exits non-zero only when a run fails or the outputs differ.

Usage: compare.py THREADFIND MENUONLY PEAKRSS DATAFILE [--pairs N] [--start-pairs N]
"""
import argparse
import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests",
                                "common"))
import texts  # noqa: E402  the program's fixed texts, handed to the awk program

SEARCHES = 10_000


def run(argv, stdin_path, stdout_path=os.devnull):
    """One run's wall time in seconds. Fails on a non-zero exit."""
    fin = os.open(stdin_path, os.O_RDONLY)
    fout = os.open(stdout_path, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644)
    try:
        actions = [(os.POSIX_SPAWN_DUP2, fin, 0), (os.POSIX_SPAWN_DUP2, fout, 1)]
        t0 = time.perf_counter()
        pid = os.posix_spawn(argv[0], argv, os.environ, file_actions=actions)
        _, status = os.waitpid(pid, 0)
        t1 = time.perf_counter()
    finally:
        os.close(fin)
        os.close(fout)
    code = os.waitstatus_to_exitcode(status)
    if code != 0:
        sys.exit(f"{argv[0]} exited with {code}")
    return t1 - t0


def peak(peakrss, argv, stdin_path):
    """One run's peak resident memory in KiB, as the static launcher reports it."""
    with open(stdin_path, "rb") as fin:
        r = subprocess.run([peakrss] + argv, stdin=fin, stdout=subprocess.DEVNULL,
                           stderr=subprocess.PIPE, check=True)
    return int(r.stderr.split()[-1])


def records(datafile):
    """The record lines' four numbers, read by the data file's columns (enough for picking
    realistic search values; the program and the awk program do the real parsing)."""
    out = []
    indata = False
    with open(datafile, "rb") as f:
        for raw in f:
            line = raw.decode("latin-1").strip(" \t\n\v\f\r")
            if "STARTOFDATA" in line:
                indata = True
                continue
            if not indata:
                continue
            if "ENDOFDATA" in line:
                break
            if not line or line.startswith(";"):
                continue

            def num(a, b):
                try:
                    return float(line[a:b])
                except ValueError:
                    return 0.0

            out.append((num(12, 18), num(20, 27), num(28, 34), num(35, 41)))
    return out


def queries(datafile):
    """SEARCHES searches near the table's own values, so that most of them list something."""
    recs = [r for r in records(datafile) if all(v > 0 for v in r)]
    if not recs:
        sys.exit(f"{datafile}: no records to search near")
    rnd = random.Random(5)
    out = []
    for _ in range(SEARCHES):
        k = rnd.randrange(4)
        value = rnd.choice(recs)[k] * rnd.uniform(0.97, 1.03)
        err = rnd.choice(["0.5", "1", "2", "5"])
        out.append(("abcd"[k], f"{value:.4g}", err))
    return out


def writecalls(argv, stdin_path):
    """The write calls that one run makes into a file, as strace counts them; None without
    strace."""
    strace = shutil.which("strace")
    if strace is None:
        return None
    with open(stdin_path, "rb") as fin, open("writes.out", "wb") as fout:
        subprocess.run([strace, "-f", "-qq", "-e", "trace=write", "-o", "writes.txt", *argv],
                       stdin=fin, stdout=fout, check=True)
    with open("writes.txt") as f:
        return sum(1 for line in f if "write(" in line)


def median_ratio(pairs):
    return statistics.median(a / b for a, b in pairs)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("threadfind")
    ap.add_argument("menuonly")
    ap.add_argument("peakrss")
    ap.add_argument("datafile")
    ap.add_argument("--awk", default=shutil.which("mawk") or "/usr/bin/mawk")
    ap.add_argument("--pairs", type=int, default=7, help="pairs of the 10,000-search session")
    ap.add_argument("--start-pairs", type=int, default=51, help="pairs of start-load-quit")
    args = ap.parse_args()
    threadfind = os.path.abspath(args.threadfind)
    menuonly = os.path.abspath(args.menuonly)
    peakrss = os.path.abspath(args.peakrss)
    datafile = os.path.abspath(args.datafile)
    awkprog = os.path.join(os.path.dirname(os.path.abspath(__file__)), "search.awk")

    tmp = tempfile.mkdtemp(prefix="threadfind-bench-")
    try:
        # The program reads BOLTSPEC.DAT from its current directory: this one, for every run.
        shutil.copy(datafile, os.path.join(tmp, "BOLTSPEC.DAT"))
        os.chdir(tmp)
        qs = queries(datafile)
        with open("session.in", "w") as f:
            f.write("".join(f"{k}{v}\n{e}\n" for k, v, e in qs) + "q")
        with open("queries.txt", "w") as f:
            f.write("".join(f"{k} {v} {e}\n" for k, v, e in qs))
        with open("quit.in", "w") as f:
            f.write("q")
        prog = [threadfind]
        # The texts are the tests' own (awk's -v reads no escapes from them: they hold none).
        given = [("menu", texts.MENU), ("choice", texts.PROMPT + "\n"),
                 ("heading", texts.HEADING)]
        given += [("ask_" + key, ask) for key, ask in texts.ASK.items()]
        awk = [args.awk] + [w for name, text in given for w in ("-v", name + "=" + text)]
        awk += ["-f", awkprog, "BOLTSPEC.DAT", "queries.txt"]

        # Same work, same bytes: the awk program must print exactly what the program prints.
        run(prog, "session.in", "prog.out")
        run(awk, "quit.in", "awk.out")
        with open("prog.out", "rb") as a, open("awk.out", "rb") as b:
            pa, pb = a.read(), b.read()
        if pa != pb:
            sys.exit("the awk program and threadfind print different bytes for the session")
        listed = pa.count(b":  ")
        writes = writecalls(prog, "session.in")

        session = []
        for i in range(args.pairs):
            if i % 2 == 0:
                t = run(prog, "session.in")
                a = run(awk, "quit.in")
            else:
                a = run(awk, "quit.in")
                t = run(prog, "session.in")
            session.append((a, t))

        start = []
        mem = []
        for i in range(args.start_pairs):
            if i % 2 == 0:
                t = run(prog, "quit.in")
                m = run([menuonly], "quit.in")
            else:
                m = run([menuonly], "quit.in")
                t = run(prog, "quit.in")
            start.append((t, m))
        for _ in range(11):
            mem.append((peak(peakrss, prog, "quit.in"), peak(peakrss, [menuonly], "quit.in")))

    finally:
        os.chdir("/")
        shutil.rmtree(tmp, ignore_errors=True)

    def verdict(ok):
        return "met" if ok else "MISSED"

    r_session = median_ratio(session)
    r_start = median_ratio(start)
    r_mem = median_ratio(mem)
    print(f"10,000-search session ({len(pa):,} bytes of output, {listed:,} records listed; "
          f"outputs identical), {args.pairs} pairs:")
    print(f"  threadfind median {statistics.median(t for _, t in session) * 1e3:.1f} ms, "
          f"mawk median {statistics.median(a for a, _ in session) * 1e3:.1f} ms")
    print(f"  mawk/threadfind ratio, median of pairs: {r_session:.1f}x "
          f"(target >= 40x: {verdict(r_session >= 40)})")
    if writes is not None:
        print(f"  write calls: {writes:,}, {writes / SEARCHES:.3f} per search "
              f"(target <= 0.2: {verdict(writes / SEARCHES <= 0.2)})")
    print(f"start, load the shipped table, quit, {args.start_pairs} pairs:")
    print(f"  threadfind median {statistics.median(t for t, _ in start) * 1e6:.0f} us, "
          f"menu-only median {statistics.median(m for _, m in start) * 1e6:.0f} us")
    print(f"  threadfind/menu-only wall time, median of pairs: {r_start:.2f}x "
          f"(target <= 1.10x: {verdict(r_start <= 1.10)})")
    print(f"  peak memory: threadfind {statistics.median(t for t, _ in mem)} KiB, "
          f"menu-only {statistics.median(m for _, m in mem)} KiB, ratio {r_mem:.2f}x "
          f"(target <= 1.2x: {verdict(r_mem <= 1.2)})")


if __name__ == "__main__":
    main()
