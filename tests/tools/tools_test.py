#!/usr/bin/env python3
"""Tests of the test command (tools/test.sh) and its installer of missing packages
(tools/need.sh), run from a copy of tools/ with stand-ins on PATH for the commands that would
look at or change the machine: id (who runs it), dpkg-query (what is installed), apt-get and
sudo (which must only be called as the rows say), cmake and ctest (what gets built). Each
stand-in writes the words it was called with to a log.

Usage: tools_test.py SOURCE_DIR [unittest arguments]
"""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

SOURCE = None

# dpkg-query -W -f='${db:Status-Status}' PKG prints the package's state; a package dpkg has
# never heard of gives nothing and exit code 1.
STUBS = {
    "id": 'echo "$*" >>"$LOG.id"\n[ "$1" = -u ] && echo "$STUB_UID"\n',
    "dpkg-query": (
        'echo "$*" >>"$LOG.dpkg-query"\n'
        'for p; do :; done\n'  # the last word is the package
        'case " $STUB_STATES " in\n'
        '*" $p=installed "*) printf installed ;;\n'
        '*" $p=config-files "*) printf config-files ;;\n'
        '*" $p=not-installed "*) printf not-installed ;;\n'
        '*) exit 1 ;;\n'
        'esac\n'
    ),
    "apt-get": 'echo "apt-get $*" >>"$LOG"\n',
    "sudo": 'echo "sudo $*" >>"$LOG"\n',
    "cmake": 'echo "cmake $*" >>"$LOG"\n',
    "ctest": 'echo "ctest $*" >>"$LOG"\n',
}


def states(installed=(), config_files=(), not_installed=()):
    return " ".join([f"{p}=installed" for p in installed] +
                    [f"{p}=config-files" for p in config_files] +
                    [f"{p}=not-installed" for p in not_installed])


class Sandbox:
    """A copy of tools/ in a scratch tree, and a PATH whose first folder holds the stand-ins."""

    def __init__(self, test, without=()):
        self.dir = Path(tempfile.mkdtemp(prefix="threadfind-tools-"))
        test.addCleanup(shutil.rmtree, self.dir, True)
        shutil.copytree(SOURCE / "tools", self.dir / "tree" / "tools")
        stubs = self.dir / "stubs"
        stubs.mkdir()
        for name, body in STUBS.items():
            if name in without:
                continue
            path = stubs / name
            path.write_text("#!/bin/sh\n" + body)
            path.chmod(0o755)
        self.log = self.dir / "log"
        self.path = str(stubs)

    def run(self, script, *args, uid, installed=(), config_files=(), not_installed=(),
            path_rest=None):
        env = {
            "PATH": self.path + ":" + (os.environ["PATH"] if path_rest is None else path_rest),
            "LOG": str(self.log),
            "STUB_UID": str(uid),
            "STUB_STATES": states(installed, config_files, not_installed),
        }
        done = subprocess.run(["/bin/sh", str(self.dir / "tree" / "tools" / script), *args],
                              cwd=self.dir, env=env, capture_output=True, timeout=60)
        return done

    def calls(self, suffix=""):
        log = Path(str(self.log) + suffix)
        return log.read_text().splitlines() if log.exists() else []


class NeedTests(unittest.TestCase):
    PACKAGES = ["libgtest-dev", "python3", "tmux", "groff-base"]

    def test_missing_packages(self):
        # uid, states, expected exit code, the packages named as missing (in the order asked),
        # and whether apt-get installs them.
        rows = [
            ("user, tmux missing", 1000, dict(installed=["libgtest-dev", "python3",
                                                        "groff-base"]), 1, ["tmux"], False),
            ("user, two missing", 1000, dict(installed=["python3", "groff-base"]), 1,
             ["libgtest-dev", "tmux"], False),
            ("user, removed but configured", 1000,
             dict(installed=["libgtest-dev", "python3", "groff-base"], config_files=["tmux"]),
             1, ["tmux"], False),
            ("user, listed not installed", 1000,
             dict(installed=["libgtest-dev", "python3", "tmux"], not_installed=["groff-base"]),
             1, ["groff-base"], False),
            ("user, all there", 1000, dict(installed=self.PACKAGES), 0, [], False),
            ("root, tmux missing", 0, dict(installed=["libgtest-dev", "python3",
                                                     "groff-base"]), 0, ["tmux"], True),
            ("root, all there", 0, dict(installed=self.PACKAGES), 0, [], False),
        ]
        for name, uid, state, code, missing, installs in rows:
            with self.subTest(name):
                box = Sandbox(self)
                done = box.run("need.sh", *self.PACKAGES, uid=uid, **state)
                self.assertEqual(done.returncode, code, done.stderr)
                err = done.stderr.decode()
                calls = box.calls()
                # Every package is asked of dpkg, each by its own name.
                asked = [c.split()[-1] for c in box.calls(".dpkg-query")]
                self.assertEqual(asked, self.PACKAGES)
                if not missing:
                    self.assertEqual((done.stdout, err, calls), (b"", "", []))
                elif installs:
                    words = " ".join(missing)
                    self.assertEqual(calls, [
                        "apt-get update",
                        "apt-get install -y --no-install-recommends " + words,
                    ])
                    self.assertEqual(err, "")
                else:
                    words = " ".join(missing)
                    self.assertEqual(err, "Missing Debian packages: %s\n"
                                          "Install them, then run this again:\n"
                                          "    sudo apt-get install -y --no-install-recommends"
                                          " %s\n" % (words, words))
                    self.assertEqual(calls, [], "a user's run changes nothing")

    def test_without_dpkg(self):
        # No dpkg-query anywhere on PATH: the packages are named, and the build may go on.
        box = Sandbox(self, without=("dpkg-query",))
        done = box.run("need.sh", "tmux", "groff-base", uid=1000, path_rest="")
        self.assertEqual(done.returncode, 0)
        self.assertEqual(done.stderr,
                         b"need.sh: no dpkg here; the Debian packages the tests use: "
                         b"tmux groff-base\n")
        self.assertEqual(box.calls(), [])


class TestCommandTests(unittest.TestCase):
    TOOLS = ["libgtest-dev", "python3", "tmux", "groff-base"]

    def test_user_with_tmux_missing_builds_nothing(self):
        box = Sandbox(self)
        done = box.run("test.sh", uid=1000, installed=["libgtest-dev", "python3", "groff-base"])
        self.assertNotEqual(done.returncode, 0)
        self.assertIn(b"\n    sudo apt-get install -y --no-install-recommends tmux\n",
                      done.stderr)
        self.assertEqual(box.calls(), [], "nothing configured, built, tested or installed")
        self.assertFalse((box.dir / "tree" / "build").exists())

    def test_builds_and_tests_once_the_tools_are_there(self):
        # (uid, what is installed, the build folder argument, the calls in order)
        rows = [
            ("user, default folder", 1000, self.TOOLS, (), "build", []),
            ("user, own folder", 1000, self.TOOLS, ("out",), "out", []),
            ("root, tmux missing", 0, ["libgtest-dev", "python3", "groff-base"], (), "build",
             ["apt-get update", "apt-get install -y --no-install-recommends tmux"]),
        ]
        for name, uid, installed, args, build, first in rows:
            with self.subTest(name):
                box = Sandbox(self)
                done = box.run("test.sh", *args, uid=uid, installed=installed)
                self.assertEqual(done.returncode, 0, done.stderr)
                calls = box.calls()
                self.assertEqual(calls[:len(first)], first)
                rest = calls[len(first):]
                self.assertEqual(len(rest), 3, calls)
                self.assertEqual(rest[0], "cmake -S . -B " + build)
                self.assertRegex(rest[1], r"^cmake --build %s -j[1-4]$" % build)
                self.assertEqual(rest[2], "ctest --test-dir %s --output-on-failure" % build)
                # The packages asked for are the test tools, as the README names them.
                asked = [c.split()[-1] for c in box.calls(".dpkg-query")]
                self.assertEqual(asked, self.TOOLS)

    def test_a_failed_step_stops_the_rest(self):
        # A configure that fails is neither built nor tested.
        box = Sandbox(self)
        (box.dir / "stubs" / "cmake").write_text(
            '#!/bin/sh\necho "cmake $*" >>"$LOG"\nexit 1\n')
        done = box.run("test.sh", uid=1000, installed=self.TOOLS)
        self.assertNotEqual(done.returncode, 0)
        self.assertEqual(box.calls(), ["cmake -S . -B build"])


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    SOURCE = Path(sys.argv[1]).resolve()
    unittest.main(argv=[sys.argv[0], *sys.argv[2:]], verbosity=2)
