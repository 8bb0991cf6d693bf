#!/usr/bin/env python3
# Installs the build into a temporary prefix with `cmake --install`, checks the files that it
# must place (the program, the shipped tables, the manual page), and runs the installed program
# from directories that hold no table, a table of their own, or a directory of the table's
# name, with the tree where it was installed, moved elsewhere, or without its table, and in the
# everyday table's folder.
# Usage: install_check.py CMAKE BUILD_DIR SOURCE_DIR BINDIR DATADIR MANDIR PROGRAM
# (PROGRAM: the program in the build tree, which has no installed table beside it.)

import gzip
import os
import shutil
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
import texts  # noqa: E402

MENU = texts.MENU.encode()
M6 = b":  M6x1        , 0.2362, 25.4000, 6.0000, 1.0000\n"
# A garden tap's outlet measured across (option B, 26.44 mm, 1 %), which the everyday table holds.
EVERYDAY_KEYS = b"b26.44\n\nq"
TAP = b":  3/4 BSP tap , 1.0410, 14.0000, 26.4410, 1.8143\n"
FAILED = b"FAILED TO OPEN DATA FILE: BOLTSPEC.DAT\n\a"
# A table of one record that the shipped table does not hold, for a current directory's own.
OWN_TABLE = b"STARTOFDATA\nOWN M6      0.2362    6.000  25.40  1.000\n"
OWN_LINE = b"  0:  OWN M6      , 0.2362, 25.4000, 6.0000, 1.0000\n"


def run(program, cwd, keys=b"b\n\nq"):
    """Option B with its default (6 mm, 1 %), or other keys, then quit; the output and the
    exit code."""
    # The timeout only guards against a program that never ends; it times nothing.
    p = subprocess.run([str(program)], input=keys, cwd=cwd, stdout=subprocess.PIPE,
                       stderr=subprocess.PIPE, timeout=60, check=False)
    return p.stdout, p.returncode


class Installed(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = Path(tempfile.mkdtemp(prefix="threadfind-install-"))
        cls.prefix = cls.tmp / "prefix"
        env = {k: v for k, v in os.environ.items() if k != "DESTDIR"}
        done = subprocess.run([CMAKE, "--install", BUILD, "--prefix", str(cls.prefix)], env=env,
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=120,
                              check=False)
        cls.install_log = done.stdout.decode(errors="replace")
        cls.install_code = done.returncode

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp, ignore_errors=True)

    def setUp(self):
        self.assertEqual(self.install_code, 0, self.install_log)

    def tree(self, name):
        """A copy of the installed tree in a folder of its own, as if moved or unpacked there."""
        dest = self.tmp / name
        shutil.copytree(self.prefix, dest, symlinks=True)
        self.addCleanup(shutil.rmtree, dest, True)
        return dest

    def emptydir(self):
        d = Path(tempfile.mkdtemp(prefix="cwd-", dir=self.tmp))
        self.addCleanup(shutil.rmtree, d, True)
        return d

    def test_installs_program_table_and_manual(self):
        program = self.prefix / BINDIR / "threadfind"
        table = self.prefix / DATADIR / "threadfind" / "BOLTSPEC.DAT"
        manual = self.prefix / MANDIR / "man1" / "threadfind.1.gz"
        self.assertTrue(program.is_file() and os.access(program, os.X_OK), program)
        self.assertEqual(table.read_bytes(), (SOURCE / "data" / "BOLTSPEC.DAT").read_bytes())
        self.assertEqual(gzip.decompress(manual.read_bytes()),
                         (SOURCE / "man" / "threadfind.1").read_bytes())

    def test_everyday_table_read_in_its_folder(self):
        folder = self.prefix / DATADIR / "threadfind" / "everyday"
        self.assertEqual((folder / "BOLTSPEC.DAT").read_bytes(),
                         (SOURCE / "data" / "everyday" / "BOLTSPEC.DAT").read_bytes())
        out, code = run(self.prefix / BINDIR / "threadfind", folder, EVERYDAY_KEYS)
        self.assertEqual(code, 0)
        self.assertIn(TAP, out)
        self.assertNotIn(M6, out)

    def test_table_found_from_any_directory(self):
        # Installed, moved, or reached through a link in another folder: the table is found
        # beside the program itself, wherever that now is, from a directory without a table.
        moved = self.tree("moved") / BINDIR / "threadfind"
        links = self.emptydir()
        (links / "threadfind").symlink_to(self.prefix / BINDIR / "threadfind")
        for name, program in (("installed", self.prefix / BINDIR / "threadfind"),
                              ("moved", moved), ("linked", links / "threadfind")):
            with self.subTest(name):
                cwd = self.emptydir()
                out, code = run(program, cwd)
                self.assertEqual(code, 0)
                self.assertTrue(out.startswith(MENU), out[:200])
                self.assertIn(M6, out)
                self.assertEqual(os.listdir(cwd), [])

    def test_current_directory_table_wins(self):
        cwd = self.emptydir()
        (cwd / "BOLTSPEC.DAT").write_bytes(OWN_TABLE)
        out, code = run(self.prefix / BINDIR / "threadfind", cwd)
        self.assertEqual(code, 0)
        self.assertIn(OWN_LINE, out)
        self.assertNotIn(M6, out)

    def test_unreadable_current_table_gives_way_to_installed(self):
        # A directory of the table's name opens on POSIX but gives read errors: it is no table.
        cwd = self.emptydir()
        (cwd / "BOLTSPEC.DAT").mkdir()
        out, code = run(self.prefix / BINDIR / "threadfind", cwd)
        self.assertEqual(code, 0)
        self.assertIn(M6, out)
        self.assertNotIn(FAILED, out)

    def test_no_table_anywhere_fails_as_before(self):
        bare = self.tree("bare")
        (bare / DATADIR / "threadfind" / "BOLTSPEC.DAT").unlink()
        unreadable = self.tree("unreadable")
        table = unreadable / DATADIR / "threadfind" / "BOLTSPEC.DAT"
        table.unlink()
        table.mkdir()
        # A program whose folder has room in the path buffer (4096 bytes) while the installed
        # table's path beside it does not: no installed table, never a cut path or a crash.
        deep = self.tmp / "deep"
        room = 4076 - len(str(deep))
        deep = deep.joinpath(*(["d" * 99] * (room // 100)), "e" * max(room % 100, 1))
        deep.mkdir(parents=True)
        shutil.copy(self.prefix / BINDIR / "threadfind", deep / "threadfind")
        self.addCleanup(shutil.rmtree, self.tmp / "deep", True)
        self.assertLess(len(str(deep / "threadfind")), 4096)
        self.assertGreaterEqual(len(str(deep / "../share/threadfind/BOLTSPEC.DAT")), 4096)
        cases = (
            ("build tree", PROGRAM, False),
            ("path too long", deep / "threadfind", False),
            ("installed table removed", bare / BINDIR / "threadfind", False),
            ("installed table removed, directory in cwd", bare / BINDIR / "threadfind", True),
            ("both tables directories", unreadable / BINDIR / "threadfind", True),
        )
        for name, program, dir_in_cwd in cases:
            with self.subTest(name):
                cwd = self.emptydir()
                if dir_in_cwd:
                    (cwd / "BOLTSPEC.DAT").mkdir()
                out, code = run(program, cwd)
                self.assertEqual((out, code), (FAILED, 0))


if __name__ == "__main__":
    if len(sys.argv) != 8:
        sys.exit("usage: install_check.py CMAKE BUILD_DIR SOURCE_DIR BINDIR DATADIR MANDIR PROGRAM")
    CMAKE, BUILD = sys.argv[1], sys.argv[2]
    SOURCE, BINDIR, DATADIR, MANDIR = Path(sys.argv[3]), sys.argv[4], sys.argv[5], sys.argv[6]
    PROGRAM = Path(sys.argv[7])
    unittest.main(argv=sys.argv[:1], verbosity=2)
