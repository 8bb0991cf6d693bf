#!/usr/bin/env python3
"""Makes the Debian package with cpack from a build tree, into a scratch folder, and checks it:
its name, its control fields (no Depends for a static program; the Maintainer that the tree was
configured with), the files and their modes, the manual page, copyright and changelog as Debian's
policy has them; then unpacks it into a scratch root with dpkg-deb and runs the unpacked program
from an empty directory, and in the everyday table's folder. With --lintian, Debian's lintian must find no error in it (warnings are
printed).

Usage: deb_check.py [--lintian] CPACK BUILD_DIR
(the version and the link form are read from the build tree)
"""
import gzip
import os
import re
import shutil
import stat
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

MANUAL = "usr/share/man/man1/threadfind.1.gz"
M6 = b":  M6x1        , 0.2362, 25.4000, 6.0000, 1.0000\n"
# A garden tap's outlet, which the everyday table holds.
TAP = b":  3/4 BSP tap , 1.0410, 14.0000, 26.4410, 1.8143\n"
FILES = {
    # path in the package: mode
    "usr/bin/threadfind": 0o755,
    "usr/share/threadfind/BOLTSPEC.DAT": 0o644,
    "usr/share/threadfind/everyday/BOLTSPEC.DAT": 0o644,
    MANUAL: 0o644,
    "usr/share/doc/threadfind/copyright": 0o644,
    "usr/share/doc/threadfind/changelog.gz": 0o644,
    "usr/share/doc/threadfind/CHANGELOG.md": 0o644,
}
# The static program only: lintian's override for its tag on a PIE that names no library.
OVERRIDES = "usr/share/lintian/overrides/threadfind"


def out(cmd, **kw):
    return subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, check=False,
                          timeout=600, **kw)


class Deb(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = Path(tempfile.mkdtemp(prefix="threadfind-deb-"))
        made = out([CPACK, "-G", "DEB", "--config", str(BUILD / "CPackConfig.cmake"),
                    "-B", str(cls.tmp)])
        cls.log = made.stdout.decode(errors="replace")
        arch = out(["dpkg", "--print-architecture"]).stdout.decode().strip()
        cls.deb = cls.tmp / ("threadfind_%s_%s.deb" % (VERSION, arch))
        cls.root = cls.tmp / "root"
        if cls.deb.is_file():
            out(["dpkg-deb", "-x", str(cls.deb), str(cls.root)])

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp, ignore_errors=True)

    def setUp(self):
        self.assertTrue(self.deb.is_file(), "no %s:\n%s" % (self.deb.name, self.log))

    def field(self, name):
        return out(["dpkg-deb", "-f", str(self.deb), name]).stdout.decode().strip()

    def test_control_fields(self):
        self.assertEqual(self.field("Package"), "threadfind")
        self.assertEqual(self.field("Version"), VERSION)
        self.assertEqual(self.field("Section"), "utils")
        self.assertEqual(self.field("Maintainer"), MAINTAINER)
        depends = self.field("Depends")
        if STATIC:
            self.assertEqual(depends, "")
        else:
            self.assertIn("libc6", depends)

    def test_files_and_modes(self):
        listed = out(["dpkg-deb", "-c", str(self.deb)]).stdout.decode().splitlines()
        files = [l.split()[-1][2:] for l in listed if not l.startswith("d")]  # "./usr/..."
        expected = dict(FILES, **({OVERRIDES: 0o644} if STATIC else {}))
        self.assertEqual(sorted(files), sorted(expected))
        for path, mode in expected.items():
            with self.subTest(path):
                self.assertEqual(stat.S_IMODE((self.root / path).stat().st_mode), mode)
        self.assertTrue(all(l.split()[1] == "root/root" for l in listed), listed)

    def test_documents(self):
        doc = self.root / "usr/share/doc/threadfind"
        self.assertEqual(gzip.decompress((self.root / MANUAL).read_bytes()),
                         (SOURCE / "man/threadfind.1").read_bytes())
        copyright_text = (doc / "copyright").read_text()
        self.assertTrue(copyright_text.startswith("Format: https://www.debian.org/doc/"))
        self.assertIn("License: Expat\n Permission is hereby granted", copyright_text)
        changelog = gzip.decompress((doc / "changelog.gz").read_bytes()).decode()
        self.assertTrue(changelog.startswith("threadfind (%s) unstable;" % VERSION), changelog)
        # dpkg reads the changelog as it reads any Debian changelog.
        parsed = out(["dpkg-parsechangelog", "-l", "-", "-S", "Version"],
                     input=changelog.encode()) if shutil.which("dpkg-parsechangelog") else None
        if parsed is not None:
            self.assertEqual(parsed.stdout.decode().strip(), VERSION)
        self.assertIn("\n -- %s  " % MAINTAINER, changelog)

    def test_unpacked_program_runs_from_empty_directory(self):
        with tempfile.TemporaryDirectory() as cwd:
            run = subprocess.run([str(self.root / "usr/bin/threadfind")], input=b"b\n\nq",
                                 cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                 timeout=60, check=False)
            self.assertEqual(run.returncode, 0)
            self.assertIn(M6, run.stdout)
            self.assertEqual(os.listdir(cwd), [])

    def test_unpacked_program_reads_everyday_table_in_its_folder(self):
        folder = self.root / "usr/share/threadfind/everyday"
        self.assertEqual((folder / "BOLTSPEC.DAT").read_bytes(),
                         (SOURCE / "data/everyday/BOLTSPEC.DAT").read_bytes())
        run = subprocess.run([str(self.root / "usr/bin/threadfind")], input=b"b26.44\n\nq",
                             cwd=folder, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                             timeout=60, check=False)
        self.assertEqual(run.returncode, 0)
        self.assertIn(TAP, run.stdout)
        self.assertNotIn(M6, run.stdout)

    @unittest.skipUnless("--lintian" in sys.argv, "lintian asked for with --lintian")
    def test_lintian_finds_no_error(self):
        done = out(["lintian", "--fail-on", "error", str(self.deb)])
        report = done.stdout.decode(errors="replace")
        print(report, file=sys.stderr)
        self.assertEqual(done.returncode, 0, report)
        # The static program's tag is overridden, with the reason beside it, not reported.
        self.assertNotIn("shared-library-lacks-prerequisites", report)

if __name__ == "__main__":
    args = [a for a in sys.argv[1:] if a != "--lintian"]
    if len(args) != 2:
        sys.exit(__doc__)
    CPACK, BUILD = args[0], Path(args[1])
    VERSION = re.search(r'^set\(CPACK_PACKAGE_VERSION "([^"]*)"\)$',
                        (BUILD / "CPackConfig.cmake").read_text(), re.M).group(1)
    STATIC = re.search(r"^THREADFIND_LINKS_STATIC:INTERNAL=ON$",
                       (BUILD / "CMakeCache.txt").read_text(), re.M) is not None
    # The package build's setting, as the tree was configured with it.
    MAINTAINER = re.search(r"^THREADFIND_MAINTAINER:STRING=(.*)$",
                           (BUILD / "CMakeCache.txt").read_text(), re.M).group(1)
    SOURCE = Path(__file__).resolve().parent.parent.parent
    unittest.main(argv=sys.argv[:1], verbosity=2)
