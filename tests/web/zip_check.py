#!/usr/bin/env python3
"""Makes the web page's zip with cpack from a browser build's tree, into a scratch folder, and
checks it: its name, the files in its one folder, its size, that every file the page names lies
beside it and that it names nothing elsewhere, the terminal library's licence; then runs the
unpacked threadfind.js under Node from an empty directory, where it must find the table it
carries, and from a directory with a table of its own, which must win; both compared with the
Linux build.

Usage: zip_check.py [--no-manual] CPACK BUILD_DIR HOST-THREADFIND DATA-DIR NODE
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

FILES = ["LICENSE", "README.md", "apple-touch-icon.png", "favicon.png", "icon-192.png",
         "icon-512.png", "icon-maskable-512.png", "index.html", "manifest.webmanifest",
         "offline.js", "page.css", "page.js", "sw.js", "termline.js", "threadfind.js",
         "threadfind.txt", "xterm-LICENSE", "xterm.css", "xterm.js"]
# Unpacked, the page must stay small enough for a phone on a slow link.
MAXSIZE = 1536 * 1024
OWN_TABLE = b"STARTOFDATA\nOWN M6      0.2362    6.000  25.40  1.000\n"
STDIN = b"b\n\nq"


def linux(cwd):
    p = subprocess.run([HOST], input=STDIN, cwd=cwd, capture_output=True, timeout=60,
                       check=False)
    return p.stdout, p.returncode


class Zip(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = Path(tempfile.mkdtemp(prefix="threadfind-webzip-"))
        made = subprocess.run([CPACK, "-G", "ZIP", "--config", str(BUILD / "CPackConfig.cmake"),
                               "-B", str(cls.tmp / "out")], stdout=subprocess.PIPE,
                              stderr=subprocess.STDOUT, timeout=600, check=False)
        cls.log = made.stdout.decode(errors="replace")
        cls.name = "threadfind-%s-web" % VERSION
        cls.zip = cls.tmp / "out" / (cls.name + ".zip")
        cls.unpacked = cls.tmp / "unpacked"
        cls.folder = cls.unpacked / cls.name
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
        p = subprocess.run([NODE, str(self.folder / "threadfind.js")], input=STDIN, cwd=cwd,
                           capture_output=True, timeout=120, check=False)
        return p.stdout, p.returncode

    def test_files_in_one_folder(self):
        with zipfile.ZipFile(self.zip) as z:
            names = sorted(n for n in z.namelist() if not n.endswith("/"))
        self.assertEqual(names, ["%s/%s" % (self.name, f) for f in FILES])

    def test_size_unpacked(self):
        total = sum(f.stat().st_size for f in self.folder.rglob("*") if f.is_file())
        self.assertLessEqual(total, MAXSIZE)

    def test_page_names_only_files_beside_it(self):
        html = (self.folder / "index.html").read_text(encoding="utf-8")
        named = re.findall(r'\b(?:src|href)\s*=\s*"([^"]*)"', html)
        self.assertIn("threadfind.js", named)
        self.assertIn("xterm.js", named)
        for ref in named:
            with self.subTest(ref):
                self.assertNotRegex(ref, r"^[a-z][a-z0-9+.-]*:|^//|^/", "a request elsewhere")
                self.assertTrue((self.folder / ref).is_file(), "missing beside the page")

    def test_licence_of_the_terminal_library(self):
        text = (self.folder / "xterm-LICENSE").read_text(encoding="utf-8")
        self.assertIn("Permission is hereby granted, free of charge", text)
        self.assertIn("xterm.js", text)

    def test_manual_as_plain_text(self):
        if not MANUAL:
            self.skipTest("configured without groff: no manual page in the zip")
        text = (self.folder / "threadfind.txt").read_bytes()
        self.assertTrue(text.startswith(b"THREADFIND(1)"), text[:80])
        self.assertTrue(all(b < 128 and (b >= 32 or b in b"\n\t") for b in text),
                        "only printable ASCII, no overstriking or escape sequences")

    def test_carried_table_from_an_empty_directory(self):
        empty = self.tmp / "empty"
        empty.mkdir()
        shipped = self.tmp / "shipped"
        shipped.mkdir()
        shutil.copy(DATA / "BOLTSPEC.DAT", shipped)
        out, code = self.run_in(empty)
        self.assertEqual((out, code), linux(shipped))
        self.assertIn(b"M6x1", out)
        self.assertEqual(os.listdir(empty), [])

    def test_current_directory_table_wins(self):
        own = self.tmp / "own"
        own.mkdir()
        (own / "BOLTSPEC.DAT").write_bytes(OWN_TABLE)
        out, code = self.run_in(own)
        self.assertEqual((out, code), linux(own))
        self.assertIn(b"OWN M6", out)


if __name__ == "__main__":
    args = sys.argv[1:]
    MANUAL = True
    if args[:1] == ["--no-manual"]:
        MANUAL = False
        FILES.remove("threadfind.txt")
        args = args[1:]
    if len(args) != 5:
        sys.exit(__doc__)
    CPACK, BUILD, HOST, DATA, NODE = (args[0], Path(args[1]), os.path.abspath(args[2]),
                                      Path(args[3]), args[4])
    VERSION = re.search(r'^set\(CPACK_PACKAGE_VERSION "([^"]*)"\)$',
                        (BUILD / "CPackConfig.cmake").read_text(), re.M).group(1)
    unittest.main(argv=sys.argv[:1], verbosity=2)
