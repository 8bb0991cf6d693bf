#!/usr/bin/env python3
"""End-to-end tests of threadid: the built program run in a scratch directory on fixture tables
of real parts (standard series and everyday threads, with their form lines), its listing, its
JSON read back by Python's json module, its messages and exit codes.

Usage: threadid_test.py [--with WORD]... [--crlf] [--flat] [--tables-inside] PATH-TO-THREADID
       [unittest args]

--with puts a word before the program (an emulator such as wine or qemu-user); --crlf expects
a Windows program's CR LF line ends; --flat says that the installed tables lie beside the
program (Windows) rather than in ../share/threadfind/; --tables-inside, that the program carries
its installed tables within itself (the browser build), so that no layout of files is tried.
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
from launch import programline  # noqa: E402

PROGRAM = None
LAUNCHER = []
CRLF = False
FLAT = False
TABLES_INSIDE = False
HERE = os.path.dirname(os.path.abspath(__file__))
FIXTURES = os.path.join(HERE, "fixtures")
TABLES = ["--table", "standard.dat", "--table", "everyday.dat"]

DIAMETER_FORMS = ('(accepted: 0.247in, 0.247", 6.2mm, 6,35mm, 1/4in, 5/16", 1-1/2in, '
                  '"1 1/2in", #10)')
PITCH_FORMS = "(accepted: 20tpi, 11.5tpi, 1.25mm)"
USAGE = ("(usage: threadid [OPTION]... DIAMETER [PITCH] | -p PITCH | NAME; "
         "threadid --help lists the options)")


class Run:
    """One run of the program in a fresh directory holding the fixture tables."""

    def __init__(self, args, program=None, setup=None, stdout=None):
        with tempfile.TemporaryDirectory(prefix="threadid-e2e-") as cwd:
            for name in ("standard.dat", "everyday.dat"):
                shutil.copy(os.path.join(FIXTURES, name), cwd)
            if setup is not None:
                setup(cwd)
            # The timeout only guards against a program that never ends; it times nothing.
            p = subprocess.run([*LAUNCHER, program or PROGRAM, *args], cwd=cwd,
                               stdout=stdout if stdout is not None else subprocess.PIPE,
                               stderr=subprocess.PIPE, timeout=60)
            self.raw, self.code = p.stdout or b"", p.returncode
            self.out = self.raw.replace(b"\r\n", b"\n") if CRLF else self.raw
            self.err = p.stderr.replace(b"\r\n", b"\n") if CRLF else p.stderr
            if CRLF:
                # Every line end of a Windows program is CR LF: none is left bare.
                assert b"\n" not in self.raw.replace(b"\r\n", b"")

    def text(self):
        return self.out.decode()

    def json(self):
        return json.loads(self.out.decode("utf-8"))


# Real parts measured with calipers and a pitch gauge: the measurements, the record that must
# come first, the look-alikes it must name, and the exit code.
PARTS = [
    ("quarter-inch bolt", ["0.247in", "20tpi"], "1/4 UNC", {"1/4 BSW"}),
    ("quarter-inch bolt in inch marks", ['0.247"', "20tpi"], "1/4 UNC", {"1/4 BSW"}),
    ("M6 screw", ["5.92mm", "1mm"], "M6x1", {"0 BA"}),
    ("M6 screw, decimal comma", ["5,92mm", "1mm"], "M6x1", {"0 BA"}),
    # A Whitworth nut's bore is 0.186 in: 0.196 in lies within its upward tolerance.
    ("quarter-inch nut", ["--internal", "0.196in", "20tpi"], "1/4 UNC", {"1/4 BSW"}),
    ("M8 nut", ["--nut", "6.72mm", "1.25mm"], "M8x1.25", set()),
    ("M10 bolt", ["9.82mm", "1.5mm"], "M10x1.5", set()),
    ("M10 fine bolt", ["9.85mm", "1.25mm"], "M10x1.25", set()),
    ("M12 bolt", ["11.8mm", "1.75mm"], "M12x1.75", set()),
    ("3/8 bolt as a fraction", ["3/8in", "16tpi"], "3/8 UNC", {"3/8 BSW"}),
    ("1/2 Whitworth bolt", ["0.494in", "12tpi"], "1/2 BSW", set()),
    ("1/2 UNC bolt", ["0.493in", "13tpi"], "1/2 UNC", set()),
    ("5/16 bolt in millimetres", ["7.85mm", "18tpi"], "5/16 UNC", set()),
    ("garden hose coupling", ["1.06in", "11.5tpi"], "3/4 GHT", set()),
    ("faucet aerator", ["0.855in", "27tpi"], "55/64-27 UNS", set()),
    ("microphone stand", ["0.621in", "27tpi"], "5/8-27 UNS", set()),
    ("BSP parallel fitting", ["0.822in", "14tpi"], "G 1/2", {"R 1/2", "1/2 NPT"}),
    ("NPT pipe nipple", ["0.832in", "14tpi"], "1/2 NPT", {"G 1/2", "R 1/2"}),
    ("1/4 NPT fitting", ["13.65mm", "18tpi"], "1/4 NPT", set()),
    ("ACME lead screw", ["0.495in", "10tpi"], "1/2 ACME", set()),
    ("trapezoidal lead screw", ["19.8mm", "4mm"], "Tr20x4", set()),
    ("BA instrument screw", ["4.65mm", "0.81mm"], "2 BA", set()),
    ("PG cable gland", ["15.1mm", "1.41mm"], "PG 9", set()),
    # M5x0.8 is 0.197 in across with 31.75 tpi: the classic mix-up with #10-32.
    ("#10 screw by its number", ["#10", "32tpi"], "#10 UNF", {"M5x0.8"}),
    ("1-1/2in needs a record", ["1-1/2in", "-p", "8tpi"], None, set()),
]


class Parts(unittest.TestCase):
    def test_measured_parts(self):
        for what, args, first, looks in PARTS:
            with self.subTest(what):
                r = Run([*TABLES, "--json", *args])
                got = r.json()
                self.assertEqual(r.err, b"")
                if first is None:
                    self.assertEqual(r.code, 1)
                    self.assertTrue(got and not any(c["within"] for c in got))
                    continue
                self.assertEqual(r.code, 0)
                self.assertEqual(got[0]["name"], first)
                self.assertTrue(got[0]["within"])
                names = {a["name"] for a in got[0]["lookalikes"]}
                self.assertEqual(names, looks)
                # Best first: every record within the tolerance before every one outside it.
                within = [c["within"] for c in got]
                self.assertEqual(within, sorted(within, reverse=True))

    def test_hose_against_pipe_by_diameter_alone(self):
        # With no pitch the hose and the pipe threads of its size all fit: the look-alike lines
        # name the two forms and the two pitches.
        got = Run([*TABLES, "--json", "1.05in"]).json()
        self.assertEqual(got[0]["name"], "3/4 GHT")
        tell = {a["name"]: a["tell"] for a in got[0]["lookalikes"]}
        self.assertEqual(tell["G 3/4"], "55 degree form against 60: a Whitworth gauge fits, "
                         "rounded crests; named by a nominal size, not by its diameter; 14 against "
                         "11.5 tpi")
        self.assertTrue(tell["3/4 NPT"].startswith("taper 1:16: the thread tightens"))

    def test_text_listing(self):
        r = Run([*TABLES, "-n", "3", "0.247in", "20tpi"])
        self.assertEqual(r.code, 0)
        self.assertEqual(r.err, b"")
        self.assertEqual(r.text(), (
            "bolt diameter 0.247 in, pitch 20 tpi: 2 within the tolerance (diameter 4 % under "
            "to 1 % over, pitch 1.5 %)\n"
            "  no.  name          in      mm        tpi      pitch mm  table\n"
            "    1  1/4 UNC      0.2500  6.3500  20.0000  1.2700  standard.dat\n"
            "       diameter -1.20 % (-0.0030 in), pitch +0.00 % (+0.00 tpi)\n"
            "       60 degrees, parallel, series Unified coarse (UNC)\n"
            "       look-alike 20 1/4 BSW (standard.dat): 55 degree form against 60: a "
            "Whitworth gauge fits, rounded crests\n"
            "   20  1/4 BSW      0.2500  6.3500  20.0000  1.2700  standard.dat\n"
            "       diameter -1.20 % (-0.0030 in), pitch +0.00 % (+0.00 tpi)\n"
            "       55 degrees, parallel, series British Standard Whitworth (BSW)\n"
            "       look-alike 1 1/4 UNC (standard.dat): 60 degree form against 55: a 60 "
            "degree (Unified or metric) gauge fits\n"
            "   13  M8x1.25      0.3150  8.0000  20.3200  1.2500  standard.dat  outside the "
            "tolerance\n"
            "       diameter -21.59 % (-0.0680 in), pitch -1.57 % (-0.32 tpi)\n"
            "       60 degrees, parallel, series ISO metric, coarse and fine\n"))

    def test_nut_pipe_and_unknown_form_lines(self):
        nut = Run([*TABLES, "-n", "1", "--internal", "0.196in", "20tpi"]).text()
        self.assertIn("bore +0.06 % (+0.0001 in) from the basic minor diameter 0.1959 in", nut)
        pipe = Run([*TABLES, "-n", "1", "0.822in", "14tpi"]).text()
        self.assertIn("named by a nominal size (pipe, hose, conduit): its figure is the outside "
                      "diameter", pipe)
        self.assertIn("taper 1:16: the thread tightens as it goes in", pipe)
        own = Run([*TABLES, "-n", "2", "7.9mm", "1.25mm"]).text().splitlines()
        self.assertIn("MY M8 STUD", own[5])
        self.assertEqual(own[7], "       form unknown")

    def test_nothing_within_is_exit_one_marked(self):
        r = Run([*TABLES, "-n", "2", "0.6in", "9tpi"])
        self.assertEqual(r.code, 1)
        lines = r.text().splitlines()
        self.assertTrue(lines[0].startswith("bolt diameter 0.6 in, pitch 9 tpi: 0 within"))
        self.assertTrue(lines[2].endswith("outside the tolerance"))

    def test_tolerance_option(self):
        # 9.55 mm is 4.5 % under M10: outside the default, inside -e 5, outside -e 4.5's edge
        # for a bolt that reads over.
        self.assertEqual(Run([*TABLES, "9.55mm", "1.5mm"]).code, 1)
        self.assertEqual(Run([*TABLES, "-e", "5", "9.55mm", "1.5mm"]).code, 0)
        self.assertEqual(Run([*TABLES, "-e5%", "9.55mm", "1.5mm"]).code, 0)
        self.assertEqual(Run([*TABLES, "-e", "2", "9.85mm", "1.5mm"]).code, 0)
        self.assertEqual(Run([*TABLES, "-e", "1", "9.85mm", "1.5mm"]).code, 1)

    def test_count_option(self):
        for n in ("1", "4"):
            with self.subTest(n=n):
                self.assertEqual(len(Run([*TABLES, "--json", "-n", n, "6mm"]).json()), int(n))
        self.assertEqual(len(Run([*TABLES, "--json", "-n3", "6mm"]).json()), 3)

    def test_pitch_only(self):
        got = Run([*TABLES, "--json", "-n", "40", "-p", "1.5mm"]).json()
        within = {c["name"] for c in got if c["within"]}
        self.assertTrue({"M10x1.5"} <= within)
        self.assertNotIn("diameter_off_percent", got[0])
        self.assertEqual(got[0]["pitch_off_percent"], 0)


# Names: the record named first, then the records of its figures in other forms.
NAMES = [
    (["1/4-20"], "1/4 UNC", {"1/4 BSW"}),
    (["1/4 UNC"], "1/4 UNC", {"1/4 BSW"}),
    (["1/4", "bsw"], "1/4 BSW", {"1/4 UNC"}),
    (["M10x1.5"], "M10x1.5", set()),
    (["M10"], "M10x1.5", set()),
    (["m6x1"], "M6x1", {"0 BA"}),
    (["3/4 NPT"], "3/4 NPT", {"G 3/4", "3/4 BSP tap", "R 3/4"}),
    (["3/4", "NPT"], "3/4 NPT", {"G 3/4", "3/4 BSP tap", "R 3/4"}),
    (["G 1/2"], "G 1/2", {"R 1/2", "1/2 NPT"}),
    (["#10-24"], "#10 UNC", set()),
    (["10-32"], "#10 UNF", {"M5x0.8"}),
    (["Tr20x4"], "Tr20x4", set()),
    (["55/64-27 UNS"], "55/64-27 UNS", set()),
]


# The shipped tables, as installed: the standard series and the everyday threads.
SHIPPED = [("standard", os.path.join(HERE, "..", "..", "data", "BOLTSPEC.DAT")),
           ("everyday", os.path.join(HERE, "..", "..", "data", "everyday", "BOLTSPEC.DAT"))]


def shipped(cwd):
    for name, path in SHIPPED:
        shutil.copy(path, os.path.join(cwd, name + ".dat"))


class ShippedTables(unittest.TestCase):
    """The same parts on the tables a user gets, where look-alikes of more series stand beside
    them: the right thread still comes first, and the figures its line shows are the shipped
    table's."""

    def test_measured_parts(self):
        tables = ["--table", "standard.dat", "--table", "everyday.dat"]
        for what, args, first, _ in PARTS:
            if first is None:
                continue
            with self.subTest(what):
                r = Run([*tables, "--json", *args], setup=shipped)
                got = r.json()
                self.assertEqual((r.code, r.err), (0, b""))
                self.assertEqual(got[0]["name"], first)
                self.assertTrue(got[0]["within"])

    def test_everyday_parts_and_their_forms(self):
        tables = ["--table", "standard.dat", "--table", "everyday.dat"]
        hose = Run([*tables, "--json", "1.06in", "11.5tpi"], setup=shipped).json()[0]
        self.assertEqual((hose["name"], hose["table"]), ("3/4 GHT", "everyday.dat"))
        self.assertEqual(hose["form"]["angle_deg"], 60)
        aerator = Run([*tables, "--json", "0.855in", "27tpi"], setup=shipped).json()[0]
        self.assertEqual((aerator["name"], aerator["pitch_tpi"]), ("55/64-27 UNS", 27.0))
        # A garden tap's outlet measured across: the hose thread of its size is a look-alike
        # whose line names both forms.
        tap = Run([*tables, "--json", "1.04in", "14tpi"], setup=shipped).json()
        g = next(c for c in tap if c["name"] == "G 3/4")
        self.assertTrue(g["within"])
        names = {a["name"] for c in tap for a in c["lookalikes"]}
        self.assertIn("3/4 NPT", names)


class Names(unittest.TestCase):
    def test_names(self):
        for args, first, looks in NAMES:
            with self.subTest(args=args):
                r = Run([*TABLES, "--json", *args])
                self.assertEqual(r.code, 0, r.err)
                got = r.json()
                self.assertEqual(got[0]["name"], first)
                self.assertEqual({a["name"] for a in got[0]["lookalikes"]}, looks)
                self.assertTrue(all(c["within"] for c in got))

    def test_name_heading(self):
        lines = Run([*TABLES, "M10x1.5"]).text().splitlines()
        self.assertEqual(lines[0], "named M10x1.5: diameter 10 mm, pitch 1.5 mm: 1 within the "
                                   "tolerance (diameter 4 % under to 1 % over, pitch 1.5 %)")


# Bad arguments: each one line on standard error that names what was wrong, nothing on
# standard output, exit code 2.
BAD = [
    ([], "threadid: nothing to search: no measurement or name " + USAGE),
    (["6.2cm"], 'threadid: diameter "6.2cm": unknown unit ' + DIAMETER_FORMS),
    (["6.2"], 'threadid: diameter "6.2": no unit ' + DIAMETER_FORMS),
    (["0mm"], 'threadid: diameter "0mm": a measurement is more than 0 ' + DIAMETER_FORMS),
    (["0,0in"], 'threadid: diameter "0,0in": a measurement is more than 0 ' + DIAMETER_FORMS),
    (["-6mm"], 'threadid: measurement "-6mm": a measurement is more than 0, never negative '
     + DIAMETER_FORMS),
    (["+6mm"], 'threadid: diameter "+6mm": no sign: a measurement is a plain number '
     + DIAMETER_FORMS),
    (["nan"], 'threadid: argument "nan": neither a measurement nor a thread name of the tables '
     "searched (a diameter such as 0.247in or 6.2mm, or a name such as 1/4-20, M10x1.5 or "
     "3/4 NPT)"),
    (["infmm"], 'threadid: argument "infmm": neither a measurement nor a thread name of the '
     "tables searched (a diameter such as 0.247in or 6.2mm, or a name such as 1/4-20, M10x1.5 "
     "or 3/4 NPT)"),
    (["1e999mm"], 'threadid: diameter "1e999mm": no exponents: write the number out '
     + DIAMETER_FORMS),
    (["9999999999999mm"], 'threadid: diameter "9999999999999mm": too many digits '
     + DIAMETER_FORMS),
    (["3000mm"], 'threadid: diameter "3000mm": larger than any screw thread ' + DIAMETER_FORMS),
    (["1/0in"], 'threadid: diameter "1/0in": not a fraction such as 5/16 ' + DIAMETER_FORMS),
    (["1/4mm"], 'threadid: diameter "1/4mm": a fraction is of an inch, not of a millimetre '
     + DIAMETER_FORMS),
    (["#13"], 'threadid: diameter "#13": a numbered size is #0 to #12 ' + DIAMETER_FORMS),
    (["0.25in", "0.3in"], 'threadid: pitch "0.3in": a pitch is in tpi or mm; a second '
     "diameter is not taken " + PITCH_FORMS),
    (["0.25in", "20"], 'threadid: pitch "20": no unit ' + PITCH_FORMS),
    (["0.25in", "0tpi"], 'threadid: pitch "0tpi": a pitch is more than 0 ' + PITCH_FORMS),
    (["0.25in", "20tpi", "1mm"], 'threadid: argument "1mm": one too many ' + USAGE),
    (["-p", "20tpi", "0.25in", "20tpi"], 'threadid: pitch "20tpi": a second pitch (one pitch '
     "is taken)"),
    (["-p"], "threadid: -p: needs a pitch (accepted: 20tpi, 11.5tpi, 1.25mm)"),
    (["-p", "fine"], 'threadid: pitch "fine": not a number ' + PITCH_FORMS),
    ([""], "threadid: an empty argument: nothing to read " + USAGE),
    (["-x"], 'threadid: option "-x": unknown ' + USAGE),
    (["--metric"], 'threadid: option "--metric": unknown ' + USAGE),
    (["-n", "0", "6mm"], 'threadid: -n "0": not a count of candidates (1 to 100)'),
    (["-n", "101", "6mm"], 'threadid: -n "101": not a count of candidates (1 to 100)'),
    (["-n"], "threadid: -n: not a count of candidates (1 to 100)"),
    (["-e", "0", "6mm"], 'threadid: -e "0": not a tolerance in percent (above 0 and at most '
     "25, such as 4 or 2.5)"),
    (["-e", "nan", "6mm"], 'threadid: -e "nan": not a tolerance in percent (above 0 and at '
     "most 25, such as 4 or 2.5)"),
    (["--table"], "threadid: --table: needs a file (--table FILE)"),
    (["M10x1.5", "-p", "1.5mm"], 'threadid: name "M10x1.5": a name takes no pitch and no '
     "--internal " + USAGE),
    (["x" * 300], "threadid: an argument of 300 bytes: too long, the longest taken is 256 "
     + USAGE),
    (["--table", "missing.dat", "6mm"], "threadid: table missing.dat: No such file or "
     "directory"),
    # The first given table that fails is the one line; the search ends there.
    (["--table", "missing.dat", "--table", "gone.dat", "6mm"], "threadid: table missing.dat: "
     "No such file or directory"),
]


class BadArguments(unittest.TestCase):
    def test_bad_arguments(self):
        for args, message in BAD:
            with self.subTest(args=[a[:20] for a in args]):
                r = Run([*TABLES, *args] if "--table" not in args else args)
                self.assertEqual(r.out, b"")
                self.assertEqual(r.err.decode(), message + "\n")
                self.assertEqual(r.code, 2)

    def test_hundred_kilobyte_argument(self):
        # A Windows command line holds at most 32,767 characters.
        n = 30000 if CRLF else 100000
        r = Run([*TABLES, "1" * n])
        self.assertEqual(r.out, b"")
        self.assertEqual(r.err.decode(), "threadid: an argument of %d bytes: too long, the "
                         "longest taken is 256 %s\n" % (n, USAGE))
        self.assertEqual(r.code, 2)

    def test_bytes_that_are_not_utf8(self):
        if CRLF or TABLES_INSIDE:
            self.skipTest("Windows and Node hand a program its command line as text")
        r = Run([*TABLES, b"6\xffmm"])
        self.assertEqual(r.out, b"")
        self.assertEqual(r.err, b'threadid: argument "6\\xffmm": not UTF-8 text ' +
                         USAGE.encode() + b"\n")
        self.assertEqual(r.code, 2)

    def test_help_and_version(self):
        h = Run(["--help"])
        self.assertEqual(h.code, 0)
        self.assertTrue(h.text().startswith("Usage: threadid [OPTION]... DIAMETER [PITCH]\n"))
        self.assertIn("--internal, --nut", h.text())
        v = Run(["--version"])
        self.assertEqual((v.text(), v.code), ("threadid 1.0.0\n", 0))


def odd_table(cwd):
    # A name with a quote, a backslash, a control byte and a byte that is not UTF-8.
    with open(os.path.join(cwd, "odd.dat"), "wb") as f:
        f.write(b"STARTOFDATA\n; form: 60 degrees, parallel, series \"Q\" \\ \x01 \xe9\n"
                b'Q"\\\x01\xe9 X     0.2500  6.35000 20.000 1.2700\n')


class Json(unittest.TestCase):
    def test_fields(self):
        got = Run([*TABLES, "--json", "-n", "1", "0.247in", "20tpi"]).json()
        self.assertEqual(got[0], {
            "index": 1, "name": "1/4 UNC", "diam_in": 0.25, "pitch_tpi": 20, "diam_mm": 6.35,
            "pitch_mm": 1.27, "table": "standard.dat", "diameter_off_percent": -1.2,
            "diameter_off": -0.003, "diameter_unit": "in", "compared_with": "major diameter",
            "compared_figure": 0.25, "pitch_off_percent": 0, "pitch_off": 0,
            "pitch_unit": "tpi",
            "form": {"angle_deg": 60, "taper": None, "pipe": False,
                     "series": "Unified coarse (UNC)"},
            "within": True,
            "lookalikes": [{"index": 20, "name": "1/4 BSW", "table": "standard.dat",
                            "tell": "55 degree form against 60: a Whitworth gauge fits, "
                                    "rounded crests"}]})

    def test_escapes(self):
        r = Run(["--table", "odd.dat", "--json", "0.25in"], setup=odd_table)
        self.assertTrue(r.out.isascii())  # every odd byte escaped
        got = r.json()
        self.assertEqual(got[0]["name"], 'Q"\\\x01\xe9 X')
        self.assertEqual(got[0]["form"]["series"], '"Q" \\ \x01 \xe9')

    def test_odd_names_in_text(self):
        r = Run(["--table", "odd.dat", "0.25in"], setup=odd_table)
        self.assertIn(b'Q"\\?\xe9 X', r.out)  # a control byte never reaches the terminal

    def test_empty_array(self):
        r = Run(["--table", "odd.dat", "--json", "-p", "1mm"], setup=odd_table)
        self.assertEqual((r.json()[0]["within"], r.code), (False, 1))


def installed(cwd):
    """The program copied into an installed layout under cwd: bin/ and share/threadfind/, or one
    folder on Windows. Returns the program's path."""
    bindir = os.path.join(cwd, "inst") if FLAT else os.path.join(cwd, "inst", "bin")
    tables = bindir if FLAT else os.path.join(cwd, "inst", "share", "threadfind")
    os.makedirs(bindir, exist_ok=True)
    os.makedirs(os.path.join(tables, "everyday"), exist_ok=True)
    prog = os.path.join(bindir, os.path.basename(PROGRAM))
    shutil.copy(PROGRAM, prog)
    shutil.copy(os.path.join(FIXTURES, "standard.dat"), os.path.join(tables, "BOLTSPEC.DAT"))
    shutil.copy(os.path.join(FIXTURES, "everyday.dat"),
                os.path.join(tables, "everyday", "BOLTSPEC.DAT"))
    return prog, tables


class DefaultTables(unittest.TestCase):
    def setUp(self):
        if TABLES_INSIDE:
            self.skipTest("the installed tables are inside the program")

    def run_installed(self, args, change=None, setup=None):
        with tempfile.TemporaryDirectory(prefix="threadid-inst-") as top:
            prog, tables = installed(top)
            if change is not None:
                change(top, tables)
            return Run(args, program=prog, setup=setup)

    def test_standard_and_everyday_by_default(self):
        r = self.run_installed(["-n", "3", "0.822in", "14tpi"])
        self.assertEqual(r.code, 0)
        lines = r.text().splitlines()
        self.assertTrue(lines[2].endswith("  standard"), lines[2])
        self.assertIn("look-alike 5 R 1/2 (everyday)", r.text())

    def test_current_directory_table_too(self):
        def own(cwd):
            with open(os.path.join(cwd, "BOLTSPEC.DAT"), "w") as f:
                f.write("STARTOFDATA\n; form: 60 degrees, parallel, series my own\n"
                        "MY HOSE     1.0625  26.9875 11.500 2.2087\n")
        r = self.run_installed(["-n", "2", "1.06in", "11.5tpi"], setup=own)
        lines = r.text().splitlines()
        self.assertTrue(lines[2].endswith("3/4 GHT      1.0625  26.9870  11.5000  2.2087  "
                                          "everyday"), lines[2])
        self.assertIn("    0  MY HOSE      1.0625  26.9875  11.5000  2.2087  BOLTSPEC.DAT", lines)

    def test_absent_table_skipped_unreadable_told(self):
        def drop_everyday(top, tables):
            os.remove(os.path.join(tables, "everyday", "BOLTSPEC.DAT"))
        r = self.run_installed(["-n", "1", "0.247in", "20tpi"], drop_everyday)
        self.assertEqual((r.err, r.code), (b"", 0))

        def dir_for_standard(top, tables):
            os.remove(os.path.join(tables, "BOLTSPEC.DAT"))
            os.mkdir(os.path.join(tables, "BOLTSPEC.DAT"))
        r = self.run_installed(["-n", "1", "1.06in", "11.5tpi"], dir_for_standard)
        self.assertEqual(r.code, 0)
        err = r.err.decode()
        self.assertEqual(err.count("\n"), 1)
        self.assertTrue(err.startswith("threadid: table "), err)
        self.assertTrue(err.endswith("; searching the others\n"), err)
        self.assertIn("3/4 GHT", r.text())

class Output(unittest.TestCase):
    def test_given_table_unreadable_is_exit_two(self):
        def mkdir(cwd):
            os.mkdir(os.path.join(cwd, "adir.dat"))
        r = Run(["--table", "standard.dat", "--table", "adir.dat", "6mm"], setup=mkdir)
        self.assertEqual(r.out, b"")
        self.assertEqual(r.code, 2)
        self.assertTrue(r.err.startswith(b"threadid: table adir.dat: "), r.err)

    def test_full_device(self):
        if CRLF or not os.path.exists("/dev/full"):
            self.skipTest("needs /dev/full and a program that writes to it directly")
        with open("/dev/full", "wb") as full:
            r = Run([*TABLES, "0.247in", "20tpi"], stdout=full)
        self.assertEqual(r.err, b"threadid: write error: No space left on device\n")
        self.assertEqual(r.code, 2)


if __name__ == "__main__":
    words, given, PROGRAM, rest = programline(sys.argv[1:],
                                              ("--crlf", "--flat", "--tables-inside"), __doc__)
    LAUNCHER.extend(words)
    CRLF = "--crlf" in given
    FLAT = "--flat" in given
    TABLES_INSIDE = "--tables-inside" in given
    unittest.main(argv=[sys.argv[0], *rest], verbosity=2)
