#!/usr/bin/env python3
"""Makes the Windows zip with cpack from a cross-built tree, into a scratch folder, and checks it:
its name, the files in its one folder, the manual page as plain text; then unpacks it into a
second folder and runs threadfind.exe there through the given launcher (wine) from a third,
empty directory, which must find the table beside the program, and from a directory with a
table of its own, which must win.

Usage: zip_check.py [--no-manual] CPACK BUILD_DIR LAUNCHER...
(the version is read from the build tree; --no-manual: the tree was configured without groff,
so the zip holds no manual page)
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest
import zipfile
from pathlib import Path

M6 = b":  M6x1        , 0.2362, 25.4000, 6.0000, 1.0000\r\n"
OWN_TABLE = b"STARTOFDATA\r\nOWN M6      0.2362    6.000  25.40  1.000\r\n"
OWN_LINE = b"  0:  OWN M6      , 0.2362, 25.4000, 6.0000, 1.0000\r\n"
FILES = ["BOLTSPEC.DAT", "CHANGELOG.md", "LICENSE", "README.md", "threadfind.exe",
         "threadfind.txt"]
MANUAL = True


class Zip(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = Path(tempfile.mkdtemp(prefix="threadfind-zip-"))
        made = subprocess.run([CPACK, "-G", "ZIP", "--config", str(BUILD / "CPackConfig.cmake"),
                               "-B", str(cls.tmp / "out")], stdout=subprocess.PIPE,
                              stderr=subprocess.STDOUT, timeout=600, check=False)
        cls.log = made.stdout.decode(errors="replace")
        cls.name = "threadfind-%s-win64" % VERSION
        cls.zip = cls.tmp / "out" / (cls.name + ".zip")
        cls.unpacked = cls.tmp / "unpacked"
        if cls.zip.is_file():
            with zipfile.ZipFile(cls.zip) as z:
                z.extractall(cls.unpacked)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp, ignore_errors=True)

    def setUp(self):
        self.assertTrue(self.zip.is_file(), "no %s.zip:\n%s" % (self.name, self.log))

    def run_in(self, cwd):
        # The timeout only guards against a program that never ends; it times nothing.
        p = subprocess.run(LAUNCHER + [str(self.unpacked / self.name / "threadfind.exe")],
                           input=b"b\n\nq", cwd=cwd, stdout=subprocess.PIPE,
                           stderr=subprocess.DEVNULL, timeout=300, check=False)
        return p.stdout, p.returncode

    def test_files_in_one_folder(self):
        with zipfile.ZipFile(self.zip) as z:
            names = sorted(n for n in z.namelist() if not n.endswith("/"))
        self.assertEqual(names, ["%s/%s" % (self.name, f) for f in FILES])

    def test_manual_as_plain_text(self):
        if not MANUAL:
            self.skipTest("configured without groff: no manual page in the zip")
        text = (self.unpacked / self.name / "threadfind.txt").read_bytes()
        self.assertTrue(text.startswith(b"THREADFIND(1)"), text[:80])
        self.assertIn(b"FAILED TO OPEN DATA FILE: BOLTSPEC.DAT", text)
        self.assertTrue(all(b < 128 and (b >= 32 or b in b"\n\t") for b in text),
                        "only printable ASCII, no overstriking or escape sequences")

    def test_finds_table_beside_program_from_another_directory(self):
        cwd = self.tmp / "elsewhere"
        cwd.mkdir()
        out, code = self.run_in(cwd)
        self.assertEqual(code, 0)
        self.assertIn(M6, out)
        self.assertEqual(os.listdir(cwd), [])

    def test_current_directory_table_wins(self):
        cwd = self.tmp / "own"
        cwd.mkdir()
        (cwd / "BOLTSPEC.DAT").write_bytes(OWN_TABLE)
        out, code = self.run_in(cwd)
        self.assertEqual(code, 0)
        self.assertIn(OWN_LINE, out)
        self.assertNotIn(M6, out)


if __name__ == "__main__":
    args = sys.argv[1:]
    if args[:1] == ["--no-manual"]:
        MANUAL = False
        FILES.remove("threadfind.txt")
        args = args[1:]
    if len(args) < 3:
        sys.exit(__doc__)
    CPACK, BUILD, LAUNCHER = args[0], Path(args[1]), args[2:]
    VERSION = re.search(r'^set\(CPACK_PACKAGE_VERSION "([^"]*)"\)$',
                        (BUILD / "CPackConfig.cmake").read_text(), re.M).group(1)
    unittest.main(argv=sys.argv[:1], verbosity=2)
