#!/usr/bin/env python3
# Installs the build into a temporary prefix with `cmake --install` and checks the three files
# that it must place: the program, the shipped table and the manual page, and that the
# installed program finds M6 in the installed table.
# Usage: install_check.py CMAKE BUILD_DIR SOURCE_DIR BINDIR DATADIR MANDIR

import os
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path


class Install(unittest.TestCase):
    def test_installs_program_table_and_manual(self):
        env = {k: v for k, v in os.environ.items() if k != "DESTDIR"}
        with tempfile.TemporaryDirectory() as tmp:
            prefix = Path(tmp)
            done = subprocess.run(
                [CMAKE, "--install", BUILD, "--prefix", str(prefix)], env=env,
                stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=120, check=False,
            )
            self.assertEqual(done.returncode, 0, done.stdout.decode(errors="replace"))

            program = prefix / BINDIR / "threadfind"
            table = prefix / DATADIR / "threadfind" / "BOLTSPEC.DAT"
            manual = prefix / MANDIR / "man1" / "threadfind.1"
            self.assertTrue(program.is_file() and os.access(program, os.X_OK), program)
            self.assertEqual(table.read_bytes(), (SOURCE / "data" / "BOLTSPEC.DAT").read_bytes())
            self.assertEqual(manual.read_bytes(), (SOURCE / "man" / "threadfind.1").read_bytes())

            # Started where the manual says, the installed program reads the installed table.
            run = subprocess.run(
                [str(program)], input=b"b\n\nq", cwd=table.parent, stdout=subprocess.PIPE,
                stderr=subprocess.PIPE, timeout=60, check=False,
            )
            self.assertEqual(run.returncode, 0)
            self.assertIn(b":  M6x1        , 0.2362, 25.4000, 6.0000, 1.0000\n", run.stdout)


if __name__ == "__main__":
    if len(sys.argv) != 7:
        sys.exit("usage: install_check.py CMAKE BUILD_DIR SOURCE_DIR BINDIR DATADIR MANDIR")
    CMAKE, BUILD = sys.argv[1], sys.argv[2]
    SOURCE, BINDIR, DATADIR, MANDIR = Path(sys.argv[3]), sys.argv[4], sys.argv[5], sys.argv[6]
    unittest.main(argv=sys.argv[:1], verbosity=2)
