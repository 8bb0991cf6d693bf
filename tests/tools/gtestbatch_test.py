#!/usr/bin/env python3
"""Tests of tests/common/gtestbatch.py, the batch runner of a cross-built tree's unit tests, with
a stand-in test program run through a stand-in emulator word: the batch run writes the report
(whatever the cases' results) or fails, each case's run answers from the report, and any other
run is the program's own.

Usage: gtestbatch_test.py SOURCE_DIR [unittest arguments]
"""
import os
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

SOURCE = None

# The stand-in test program: logs its words and its directory, writes $STUB_REPORT's text as the
# XML report named by --gtest_output (when $STUB_REPORT is set), exits with $STUB_EXIT.
PROGRAM = r'''
import os, sys
with open(os.environ["LOG"], "a") as log:
    log.write(os.getcwd() + " " + " ".join(sys.argv[1:]) + "\n")
for a in sys.argv[1:]:
    if a.startswith("--gtest_output=xml:") and "STUB_REPORT" in os.environ:
        with open(a[len("--gtest_output=xml:"):], "w") as f:
            f.write(os.environ["STUB_REPORT"])
sys.exit(int(os.environ.get("STUB_EXIT", "0")))
'''

REPORT = """<?xml version="1.0" encoding="UTF-8"?>
<testsuites tests="4" failures="1">
  <testsuite name="Table/Decimals" tests="2">
    <testcase name="Counts/TwoPlaces" value_param="x" status="run" result="completed"
              classname="Table/Decimals"/>
    <testcase name="Counts/Wrong" status="run" result="completed" classname="Table/Decimals">
      <failure message="short message" type=""><![CDATA[decimal_test.cpp:40
Expected equality of these values:
  ndp(x)
    Which is: 3]]></failure>
    </testcase>
  </testsuite>
  <testsuite name="Loader" tests="2">
    <testcase name="Skips" status="run" result="skipped" classname="Loader">
      <skipped message="not here"/>
    </testcase>
    <testcase name="NotRun" status="notrun" result="suppressed" classname="Loader"/>
  </testsuite>
</testsuites>
"""

# Case runs: the case asked for, the exit code, a text that must be in the output.
CASES = [
    ("Table/Decimals.Counts/TwoPlaces", 0, "[       OK ] Table/Decimals.Counts/TwoPlaces"),
    ("Table/Decimals.Counts/Wrong", 1, "Which is: 3"),
    ("Loader.Skips", 0, "[  SKIPPED ] Loader.Skips"),
    ("Loader.NotRun", 1, "not run"),
    ("Loader.Missing", 1, "not in"),
    ("Table/Decimals.Counts", 1, "not in"),
]


class GTestBatch(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory(prefix="threadfind-gtestbatch-")
        self.dir = Path(self.tmp.name)
        (self.dir / "reports").mkdir()
        self.report = self.dir / "reports" / "unit-report.xml"
        self.program = self.dir / "unit_tests"
        self.program.write_text(PROGRAM)
        self.log = self.dir / "log"

    def tearDown(self):
        self.tmp.cleanup()

    def gtestbatch(self, *args, batch=False, report=None, code=0):
        """gtestbatch.py [--batch] --with PYTHON REPORT PROGRAM ARGS..., the stand-in writing
        the report text given and exiting with code."""
        env = dict(os.environ, LOG=str(self.log), STUB_EXIT=str(code))
        if report is not None:
            env["STUB_REPORT"] = report
        return subprocess.run([sys.executable, str(SOURCE / "tests/common/gtestbatch.py"),
                               *(["--batch"] if batch else []), "--with", sys.executable,
                               str(self.report), str(self.program), *args],
                              env=env, cwd=self.dir, capture_output=True, text=True,
                              timeout=60, check=False)

    def calls(self):
        return self.log.read_text().splitlines() if self.log.exists() else []

    def test_batch_writes_the_report_whatever_the_cases_gave(self):
        for code in (0, 1):
            with self.subTest(exit_code=code):
                done = self.gtestbatch(batch=True, report=REPORT, code=code)
                self.assertEqual(done.returncode, 0, done.stdout)
                self.assertEqual(self.report.read_text(), REPORT)
                # Run in the report's folder, the report named relative to it.
                self.assertEqual(self.calls()[-1],
                                 f"{self.report.parent} --gtest_output=xml:{self.report.name}")

    def test_batch_without_a_report_fails_and_leaves_no_old_one(self):
        for code, stale in ((0, False), (3, False), (0, True)):
            with self.subTest(exit_code=code, stale_report=stale):
                if stale:
                    self.report.write_text(REPORT)
                done = self.gtestbatch(batch=True, code=code)
                self.assertNotEqual(done.returncode, 0)
                self.assertIn("wrote no report", done.stdout)
                self.assertFalse(self.report.exists())

    def test_each_case_answers_from_the_report(self):
        self.report.write_text(REPORT)
        for name, code, shown in CASES:
            with self.subTest(name):
                done = self.gtestbatch("--gtest_filter=" + name, "--gtest_also_run_disabled_tests")
                self.assertEqual(done.returncode, code, done.stdout)
                self.assertIn(shown, done.stdout)
        self.assertEqual(self.calls(), [], "a case run started the program")

    def test_a_case_without_a_report_fails(self):
        done = self.gtestbatch("--gtest_filter=Loader.Skips")
        self.assertEqual(done.returncode, 1)
        self.assertIn("no readable report", done.stdout)

    def test_other_runs_are_the_programs_own(self):
        self.report.write_text(REPORT)
        for args in (["--gtest_list_tests"], ["--gtest_filter=Table/*", "--x"],
                     ["--gtest_filter=A.B:C.D"], ["--gtest_filter=-Loader.Skips"]):
            with self.subTest(args=args):
                done = self.gtestbatch(*args, code=5)
                self.assertEqual(done.returncode, 5)
                self.assertEqual(self.calls()[-1], f"{self.dir} " + " ".join(args))


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    SOURCE = Path(sys.argv[1]).resolve()
    unittest.main(argv=[sys.argv[0], *sys.argv[2:]], verbosity=2)
