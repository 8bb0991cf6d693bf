#!/usr/bin/env python3
"""Runs a cross-built GoogleTest program's cases in one emulator process (wine, qemu-user) and
answers for each case from that run's XML report, so that ctest still shows every case by name
and result while the emulator starts once per program, not once per case.

Usage: gtestbatch.py --batch [--with WORD]... REPORT PROGRAM
         runs every case of PROGRAM once, writing REPORT (removed first); succeeds when the
         report is written, whatever the cases' results, which the case runs tell
       gtestbatch.py [--with WORD]... REPORT PROGRAM --gtest_filter=SUITE.CASE [ARG]...
         that case's result in REPORT: its failures printed and exit 1 when it failed, a
         "[  SKIPPED ]" line when it was skipped, an error when the report lacks it
       gtestbatch.py [--with WORD]... REPORT PROGRAM [ARG]...
         any other run (the listing of the cases when ctest discovers them): PROGRAM itself
--with puts a word before PROGRAM on its command line (the emulator, one word each).
"""
import os
import subprocess
import sys
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from launch import programline  # noqa: E402


def batch(words, report, program):
    """One run of every case; the report is written in its own folder, by a relative name, which
    an emulated Windows program reads as the Linux path does."""
    if os.path.exists(report):
        os.remove(report)
    done = subprocess.run(words + [program, "--gtest_output=xml:" + os.path.basename(report)],
                          cwd=os.path.dirname(report), check=False)
    if not os.path.isfile(report):
        print(f"gtestbatch: {program} wrote no report (exit code {done.returncode})")
        return done.returncode or 1
    return 0


def case(report, name):
    """The result of the case SUITE.CASE in the report."""
    try:
        root = ET.parse(report).getroot()
    except (OSError, ET.ParseError) as e:
        print(f"gtestbatch: no readable report {report}: {e}")
        return 1
    for tc in root.iter("testcase"):
        if tc.get("classname") + "." + tc.get("name") != name:
            continue
        failures = tc.findall("failure")
        for f in failures:
            print(f.text or f.get("message"))
        if failures:
            print(f"[  FAILED  ] {name}")
            return 1
        if tc.find("skipped") is not None or tc.get("result") == "skipped":
            print(f"[  SKIPPED ] {name}")
            return 0
        if tc.get("status") == "notrun":
            print(f"gtestbatch: {name} was not run in the batch")
            return 1
        print(f"[       OK ] {name}")
        return 0
    print(f"gtestbatch: {name} is not in {report}")
    return 1


def main():
    words, given, report, rest = programline(sys.argv[1:], ("--batch",), __doc__)
    if not rest:
        sys.exit(__doc__)
    program, args = os.path.abspath(rest[0]), rest[1:]
    if "--batch" in given:
        return batch(words, report, program)
    filters = [a[len("--gtest_filter="):] for a in args if a.startswith("--gtest_filter=")]
    if len(filters) == 1 and not any(c in filters[0] for c in "*?:-"):
        return case(report, filters[0])
    return subprocess.run(words + [program] + args, check=False).returncode


if __name__ == "__main__":
    sys.exit(main())
