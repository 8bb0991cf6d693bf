#!/usr/bin/env python3
"""Configures scratch browser-build trees of the source tree and checks how the page is made:
in a fresh tree every file of the page's folder can be made on its own, before any other (as a
parallel build may make it), and without the page's npm packages the configure step says so
and cpack makes no web zip.

Usage: build_check.py CMAKE CPACK SOURCE-DIR TOOLCHAIN-FILE
"""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

# The page's files that come from its own rules, not from the program's link.
ALONE = ["index.html", "start.js", "screen.js", "keys.js", "table.js", "above.js", "said.js",
         "program.js", "controls.css", "page.css", "termline.js", "bridge.js", "idtext.js",
         "identify.js", "identify.css", "xterm.js", "xterm.css", "xterm-LICENSE", "README.md",
         "LICENSE", "threadfind.txt"]


def run(args, **kw):
    # The timeout only guards against a step that never ends; it times nothing.
    return subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=900,
                          check=False, **kw)


class Build(unittest.TestCase):
    def setUp(self):
        self.tmp = Path(tempfile.mkdtemp(prefix="threadfind-webbuild-"))

    def tearDown(self):
        shutil.rmtree(self.tmp, ignore_errors=True)

    def configure(self, *extra):
        tree = self.tmp / "tree"
        p = run([CMAKE, "-S", str(SOURCE), "-B", str(tree), "-G", "Unix Makefiles",
                 "-DCMAKE_TOOLCHAIN_FILE=" + TOOLCHAIN, "-DBUILD_TESTING=OFF",
                 "-DTHREADFIND_STATIC=OFF", *extra])
        log = p.stdout.decode(errors="replace")
        self.assertEqual(p.returncode, 0, log)
        return tree, log

    def test_each_page_file_alone_in_a_fresh_tree(self):
        if not (SOURCE / "node_modules" / "@xterm" / "xterm" / "lib" / "xterm.js").is_file():
            self.skipTest("no node_modules (npm ci): the page is left out")
        tree, _ = self.configure()
        page = tree / "page"
        for name in ALONE:
            with self.subTest(name):
                shutil.rmtree(page, ignore_errors=True)
                p = run(["make", "-f", "web/CMakeFiles/page.dir/build.make", "page/" + name],
                        cwd=tree)
                self.assertEqual(p.returncode, 0, p.stdout.decode(errors="replace"))
                self.assertTrue((page / name).is_file())

    def test_without_the_packages_no_zip(self):
        empty = self.tmp / "no_modules"
        empty.mkdir()
        tree, log = self.configure("-DTHREADFIND_NODE_MODULES=" + str(empty))
        self.assertIn("run npm ci", log)
        self.assertIn("no web zip", log)
        built = run([CMAKE, "--build", str(tree), "-j3"])
        self.assertEqual(built.returncode, 0, built.stdout.decode(errors="replace"))
        self.assertTrue((tree / "threadfind.js").is_file())
        out = self.tmp / "out"
        made = run([CPACK, "-G", "ZIP", "--config", str(tree / "CPackConfig.cmake"), "-B",
                    str(out)])
        self.assertNotEqual(made.returncode, 0, made.stdout.decode(errors="replace"))
        self.assertEqual(sorted(f.name for f in out.glob("*.zip")), [])


if __name__ == "__main__":
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    CMAKE, CPACK, SOURCE, TOOLCHAIN = (sys.argv[1], sys.argv[2], Path(sys.argv[3]),
                                       os.path.abspath(sys.argv[4]))
    if not shutil.which("make"):
        print("make not found: skipped")
        sys.exit(77)
    unittest.main(argv=sys.argv[:1], verbosity=2)
