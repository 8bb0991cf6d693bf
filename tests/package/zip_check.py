#!/usr/bin/env python3
"""Makes a zip with cpack from a cross-built tree, into a scratch folder, and checks it as a user
receives it: its name, the files in its one folder, the manual page as plain text; then unpacks
it and runs the program in it through the given launcher from an empty directory, where it must
find the table it comes with, and from a directory with a table of its own, which must win.

win64, the Windows zip: threadfind.exe beside BOLTSPEC.DAT and the everyday table's folder,
run under wine from elsewhere and in that folder, its listing lines checked. web, the web page's zip: besides, its size, that every file the page names lies beside
it and that it names nothing elsewhere, the terminal library's licence; threadfind.js run under
Node and compared with the Linux build HOST-THREADFIND (DATA-DIR: the shipped table's folder),
also in the everyday table's folder.

Usage: zip_check.py [--no-manual] [--with WORD]... CPACK BUILD_DIR win64
       zip_check.py [--no-manual] [--with WORD]... CPACK BUILD_DIR web HOST-THREADFIND DATA-DIR
(the version is read from the build tree; --no-manual: the tree was configured without groff,
so the zip holds no manual page; --with puts a word before the program, one word each)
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

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
from launch import programline  # noqa: E402

SOURCE = Path(__file__).resolve().parent.parent.parent
STDIN = b"b\n\nq"
# A garden tap's outlet measured across, which the everyday table holds.
EVERYDAY_STDIN = b"b26.44\n\nq"
MANUAL = True
LAUNCHER = []


class Zip:
    """What both zips must be; a subclass names its files, its program and its own checks."""
    SUFFIX = None
    FILES = None
    PROGRAM = None
    TIMEOUT = None

    @classmethod
    def setUpClass(cls):
        cls.tmp = Path(tempfile.mkdtemp(prefix="threadfind-zip-"))
        made = subprocess.run([CPACK, "-G", "ZIP", "--config", str(BUILD / "CPackConfig.cmake"),
                               "-B", str(cls.tmp / "out")], stdout=subprocess.PIPE,
                              stderr=subprocess.STDOUT, timeout=600, check=False)
        cls.log = made.stdout.decode(errors="replace")
        cls.name = "threadfind-%s-%s" % (VERSION, cls.SUFFIX)
        cls.zip = cls.tmp / "out" / (cls.name + ".zip")
        cls.folder = cls.tmp / "unpacked" / cls.name
        if cls.zip.is_file():
            with zipfile.ZipFile(cls.zip) as z:
                z.extractall(cls.tmp / "unpacked")

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp, ignore_errors=True)

    def setUp(self):
        self.assertTrue(self.zip.is_file(), "no %s.zip:\n%s" % (self.name, self.log))

    def files(self):
        return sorted(f for f in self.FILES if MANUAL or not f.endswith(".txt"))

    def run_in(self, cwd, stdin=STDIN):
        # The timeout only guards against a program that never ends; it times nothing.
        p = subprocess.run(LAUNCHER + [str(self.folder / self.PROGRAM)], input=stdin, cwd=cwd,
                           stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                           timeout=self.TIMEOUT, check=False)
        return p.stdout, p.returncode

    def directory(self, name, table=None):
        d = self.tmp / name
        d.mkdir()
        if table is not None:
            (d / "BOLTSPEC.DAT").write_bytes(table)
        return d

    def test_files_in_one_folder(self):
        with zipfile.ZipFile(self.zip) as z:
            names = sorted(n for n in z.namelist() if not n.endswith("/"))
        self.assertEqual(names, ["%s/%s" % (self.name, f) for f in self.files()])

    def test_manual_as_plain_text(self):
        if not MANUAL:
            self.skipTest("configured without groff: no manual page in the zip")
        text = (self.folder / "threadfind.txt").read_bytes()
        self.assertTrue(text.startswith(b"THREADFIND(1)"), text[:80])
        self.assertIn(b"FAILED TO OPEN DATA FILE: BOLTSPEC.DAT", text)
        self.assertTrue(all(b < 128 and (b >= 32 or b in b"\n\t") for b in text),
                        "only printable ASCII, no overstriking or escape sequences")


class WindowsZip(Zip, unittest.TestCase):
    SUFFIX = "win64"
    FILES = ["BOLTSPEC.DAT", "CHANGELOG.md", "LICENSE", "README.md", "everyday/BOLTSPEC.DAT",
             "threadfind.exe", "threadfind.txt", "threadid.exe", "threadid.txt"]
    PROGRAM = "threadfind.exe"
    TIMEOUT = 300
    M6 = b":  M6x1        , 0.2362, 25.4000, 6.0000, 1.0000\r\n"
    OWN_TABLE = b"STARTOFDATA\r\nOWN M6      0.2362    6.000  25.40  1.000\r\n"
    OWN_LINE = b"  0:  OWN M6      , 0.2362, 25.4000, 6.0000, 1.0000\r\n"
    TAP = b":  3/4 BSP tap , 1.0410, 14.0000, 26.4410, 1.8143\r\n"

    def test_finds_table_beside_program_from_another_directory(self):
        cwd = self.directory("elsewhere")
        out, code = self.run_in(cwd)
        self.assertEqual(code, 0)
        self.assertIn(self.M6, out)
        self.assertEqual(os.listdir(cwd), [])

    def test_threadid_finds_table_beside_it(self):
        cwd = self.directory("threadid")
        p = subprocess.run(LAUNCHER + [str(self.folder / "threadid.exe"), "5.92mm", "1mm"],
                           cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                           timeout=self.TIMEOUT, check=False)
        self.assertEqual((p.returncode, p.stderr), (0, b""))
        self.assertIn(b"  111  M6x1         0.2362  6.0000  25.4000  1.0000  standard\r\n",
                      p.stdout)
        if MANUAL:
            self.assertTrue((self.folder / "threadid.txt").read_bytes().startswith(b"THREADID(1)"))

    def test_current_directory_table_wins(self):
        out, code = self.run_in(self.directory("own", self.OWN_TABLE))
        self.assertEqual(code, 0)
        self.assertIn(self.OWN_LINE, out)
        self.assertNotIn(self.M6, out)

    def test_everyday_table_in_its_folder(self):
        folder = self.folder / "everyday"
        self.assertEqual((folder / "BOLTSPEC.DAT").read_bytes(),
                         (SOURCE / "data" / "everyday" / "BOLTSPEC.DAT").read_bytes())
        out, code = self.run_in(folder, EVERYDAY_STDIN)
        self.assertEqual(code, 0)
        self.assertIn(self.TAP, out)


class WebZip(Zip, unittest.TestCase):
    SUFFIX = "web"
    FILES = ["LICENSE", "README.md", "above.js", "apple-touch-icon.png", "bridge.js",
             "controls.css", "favicon.png", "icon-192.png", "icon-512.png",
             "icon-maskable-512.png", "identify.css", "identify.js", "idtext.js", "index.html",
             "keys.js", "manifest.webmanifest", "offline.js", "page.css", "program.js", "said.js",
             "screen.js", "start.js", "sw.js", "table.js", "termline.js", "threadfind.js",
             "threadfind.txt", "threadidweb.js", "xterm-LICENSE", "xterm.css", "xterm.js",
             "everyday/BOLTSPEC.DAT"]
    PROGRAM = "threadfind.js"
    TIMEOUT = 120
    # Unpacked, the page must stay small enough for a phone on a slow link.
    MAXSIZE = 1536 * 1024
    OWN_TABLE = b"STARTOFDATA\nOWN M6      0.2362    6.000  25.40  1.000\n"

    def linux(self, cwd, stdin=STDIN):
        p = subprocess.run([HOST], input=stdin, cwd=cwd, capture_output=True, timeout=60,
                           check=False)
        return p.stdout, p.returncode

    def test_size_unpacked(self):
        total = sum(f.stat().st_size for f in self.folder.rglob("*") if f.is_file())
        self.assertLessEqual(total, self.MAXSIZE)

    def test_page_names_only_files_beside_it(self):
        html = (self.folder / "index.html").read_text(encoding="utf-8")
        named = re.findall(r'\b(?:src|href)\s*=\s*"([^"]*)"', html)
        self.assertIn("threadfind.js", named)
        self.assertIn("xterm.js", named)
        for ref in named:
            if ref.startswith("#"):
                continue  # a view of the page itself
            with self.subTest(ref):
                self.assertNotRegex(ref, r"^[a-z][a-z0-9+.-]*:|^//|^/", "a request elsewhere")
                self.assertTrue((self.folder / ref).is_file(), "missing beside the page")

    def test_identify_module_answers(self):
        # The Identify view's module, as the page loads it from the zip, with its tables inside.
        script = ("require(process.argv[1])().then((m) => console.log(JSON.parse(m.ccall("
                  "'threadid_json', 'string', ['string', 'string', 'number'],"
                  " ['0.247in', '20tpi', 0]))[0].name))")
        p = subprocess.run(LAUNCHER + ["-e", script, str(self.folder / "threadidweb.js")],
                           capture_output=True, timeout=self.TIMEOUT, check=False)
        self.assertEqual((p.returncode, p.stdout), (0, b"1/4 UNC\n"), p.stderr)

    def test_licence_of_the_terminal_library(self):
        text = (self.folder / "xterm-LICENSE").read_text(encoding="utf-8")
        self.assertIn("Permission is hereby granted, free of charge", text)
        self.assertIn("xterm.js", text)

    def test_carried_table_from_an_empty_directory(self):
        empty = self.directory("empty")
        shipped = self.directory("shipped")
        shutil.copy(DATA / "BOLTSPEC.DAT", shipped)
        out, code = self.run_in(empty)
        self.assertEqual((out, code), self.linux(shipped))
        self.assertIn(b"M6x1", out)
        self.assertEqual(os.listdir(empty), [])

    def test_current_directory_table_wins(self):
        own = self.directory("own", self.OWN_TABLE)
        out, code = self.run_in(own)
        self.assertEqual((out, code), self.linux(own))
        self.assertIn(b"OWN M6", out)

    def test_everyday_table_in_its_folder(self):
        folder = self.folder / "everyday"
        self.assertEqual((folder / "BOLTSPEC.DAT").read_bytes(),
                         (DATA / "everyday" / "BOLTSPEC.DAT").read_bytes())
        out, code = self.run_in(folder, EVERYDAY_STDIN)
        self.assertEqual((out, code), self.linux(DATA / "everyday", EVERYDAY_STDIN))
        self.assertIn(b"3/4 BSP tap", out)


if __name__ == "__main__":
    words, given, CPACK, rest = programline(sys.argv[1:], ("--no-manual",), __doc__)
    LAUNCHER.extend(words)
    MANUAL = "--no-manual" not in given
    if rest[1:2] == ["win64"] and len(rest) == 2:
        case = WindowsZip
    elif rest[1:2] == ["web"] and len(rest) == 4:
        case = WebZip
        HOST, DATA = os.path.abspath(rest[2]), Path(rest[3])
    else:
        sys.exit(__doc__)
    BUILD = Path(rest[0])
    VERSION = re.search(r'^set\(CPACK_PACKAGE_VERSION "([^"]*)"\)$',
                        (BUILD / "CPackConfig.cmake").read_text(), re.M).group(1)
    unittest.main(argv=sys.argv[:1], defaultTest=case.__name__, verbosity=2)
