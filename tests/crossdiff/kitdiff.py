#!/usr/bin/env python3
"""Differential test of the value kit: the same few thousand generated calls of cf, ndp, vpr and
vin (every type text of the kit's vocabulary, edge values, odd flags, awkward replies) run
through two builds of tests/crossdiff/kitcalls (the build machine's, and a Windows or browser
build's), and every byte compared, up to the CR LF line ends of a Windows build.

Usage: kitdiff.py HOST-KITCALLS [--with WORD]... OTHER-KITCALLS
--with puts a word before OTHER-KITCALLS on its command line (an emulator, one word each).
"""
import itertools
import math
import os
import struct
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
from launch import programline  # noqa: E402

HOST = None
OTHER = []

LETTERS_INT = "diouxX"
LETTERS_FLOAT = "eEfFgGaA"
FLAG_SETS = ["", "-", "+", " ", "#", "0", "+ ", "-0", "#0", "+#", " #", "-+ #0", "00", "++"]
FIELDS = ["", "1", "8", "12", ".0", ".1", ".3", "5.2", "-8", "010", "20.10", "99", ".99", "100"]


def hexof(b):
    return b.hex() if b else "-"


def f64(x):
    return struct.pack("<d", x)


def f32(x):
    return struct.pack("<f", x)


def f64bits(bits):
    return struct.pack("<Q", bits)


def f32bits(bits):
    return struct.pack("<I", bits)


NAN_NEG = f64bits(0xFFF8000000000000)
NAN_POS = f64bits(0x7FF8000000000000)
NAN_PAYLOAD = f64bits(0x7FF0000000000123)

DOUBLES = [f64(x) for x in (
    0.0, -0.0, 1.0, -1.0, 0.138, 6.0, 32.0, 0.25, 1 / 3, 0.1, 0.5, 1.5, 2.5, 0.125, 0.375,
    1234567.5, -25000.0, 12345.678901234, 999999.9999999, 0.9999, 4e-10, 1.5e-20, 0.001,
    0.000047, -0.000047, 123456.0, -1.5e12, 470000.0, 1e10, 1e21, 1e22, 1e100, 1e300,
    1.7976931348623157e308, 2.2250738585072014e-308, 5e-324, 1e-310, 123.456, 9.5, 10.5,
    0.05, 0.005, 1e-23, 1.5e-23, 3e-210, 1e15 + 0.3, 2.0 ** 53, -2.0 ** 63, 65535.9, -2.9, 2.9, 70000.0,
    math.inf, -math.inf)] + [NAN_POS, NAN_NEG, NAN_PAYLOAD]
FLOATS = [f32(x) for x in (
    0.0, -0.0, 1.0, 0.138, 1 / 3, 0.1, 2.5e-7, 3.4028234663852886e38, 1.17549435e-38, 1e-45,
    16777217.0, 123456.789, -0.5, 1e10, math.inf, -math.inf)] + [
    f32bits(0x7FC00000), f32bits(0xFFC00000)]
INT16 = [struct.pack("<h", x) for x in (0, 1, -1, 5, 42, 999, 1000, 1234, 12345, 32767, -32768,
                                         -25000)]
INT32 = [struct.pack("<i", x) for x in (0, 1, -1, 5, 1234, 123456, -123456, 1000000,
                                         2147483647, -2147483648, -25000)]
CHARS = [bytes([b]) for b in (0, 65, 97, 32, 37, 127, 128, 200, 255, 10)]
TEXTS = [b"\0", b"12345\0", b"hello world\0", b"%d %s\0", b"x" * 45 + b"\0"]

# Replies to vin: empty, numbers of every shape scanf meets, texts that only begin like one.
REPLIES = [b"", b"0.25", b"abc", b"  12  ", b"-1", b"+5", b"70000", b"4294967296",
           b"99999999999999999999", b"1e", b"1e5", b"-1.5e-3", b".5", b"5.", b"e5", b"-", b"+",
           b"0x1A", b"0x", b"0x1p3", b"inf", b"-inf", b"infinity", b"infin", b"nan", b"nan(12)",
           b"NAN", b"1e999", b"-1e999", b"1e-400", b"0.25abc", b" ", b"\t7", b"1,5",
           b"12345678901234567890123456789012345678901234567890", b"3.4028236e38", b"A",
           b"1e+", b"-.5E-", b"0x1p", b"0X1.8P", b"0x.", b".e1", b"infi", b"INFINITY", b"infx"]


# Calls where the C libraries were seen to part, each kept whatever the sampling above picks.
FOUND = [(t, v) for t in (b"% u", b"%+u", b"% 010lu", b"%+x", b"% o")
         for v in (INT16[0], INT16[3], INT32[2])] + [
    (t, f64(470000.0)) for t in (b"%-8lg", b"%+8lg", b"% -8lg", b"%08lg", b"%+ 8LG")] + [
    (t, v) for t in (b"lf", b"%+lf", b"% e", b"%-8f", b"%08.2lE", b"%#lg")
    for v in (NAN_NEG, NAN_POS, f64(-math.inf))] + [
    (t, f64(x)) for t in (b"le", b"lg") for x in (1e21, 1e22, 1e39, 1e-23, 1e-210)]


def around_powers_of_ten():
    """10^k for every k of the double range and its two neighbours: where log10 and the powers of
    ten of two C libraries part, the engineering rewrite would."""
    out = []
    for k in range(-323, 309):
        x = float(f"1e{k}")
        for y in (x, math.nextafter(x, 0.0), math.nextafter(x, math.inf)):
            out.append(f64(y))
    return out


def int_types():
    for length in ("", "h", "l", "hh", "ll", "L"):
        for letter in LETTERS_INT + "c":
            yield length + letter


def float_types():
    for length in ("", "l", "h", "L"):
        for letter in LETTERS_FLOAT:
            yield length + letter


def values_for(type_text):
    """Values of the type that the kit's classification gives the text (by its letters)."""
    t = type_text.decode("latin-1")
    if "c" in t:
        return CHARS
    if "s" in t:
        return TEXTS
    floating = any(ch in t for ch in "eEfFgG")
    if floating:
        if "l" in t or "L" in t:
            return DOUBLES
        if "h" in t:
            return INT32  # "h" with a floating letter steps down to the long code
        return FLOATS
    if "l" in t or "L" in t:
        return INT32
    return INT16


def type_texts():
    """The kit's vocabulary: bare and % forms, flags, widths, precisions, texts around them."""
    seen = set()

    def add(t):
        if t not in seen:
            seen.add(t)
            return [t]
        return []

    out = []
    combos = list(itertools.product(FLAG_SETS, FIELDS))
    for n, base in enumerate(itertools.chain(int_types(), float_types(), ["s", "ls", "hs"])):
        out += add(base.encode())
        # Every flag and field for the common conversions, a twelfth of them for the rest.
        every = base in ("d", "u", "x", "c", "s", "lf", "le", "lg")
        for i, (flags, field) in enumerate(combos):
            if every or i % 12 == n % 12:
                out += add(("%" + flags + field + base).encode())
    for t in (b"lf\n", b"\nlf", b"le\n", b"x = %d mm", b"%%%d%%", b"%d%%", b"%5.1lf units",
              b"total: %lu.", b"%le e", b"lfE", b"Lg\n", b"%-12s|", b"%c%%", b"%%s", b"x", b"",
              b"%", b"%%", b"%*d", b"%.*f", b"%n", b"%p", b"%d%d", b"%lf%n", b"%q", b"hh",
              b"%" + b"9" * 3 + b"d", b"d" * 70, b"%d" + b" " * 62, b"%l", b"%hhd", b"%jd",
              b"%zd", b"%td", b"%I64d", b"%'d", b"%1$d", b"%#.0e", b"%#.0f", b"%#g", b"%#x",
              b"%#o", b"%+.0f", b"% .3e", b"%+e", b"%010.3f", b"%-010.3e", b"%.0d", b"%.0x",
              b"%+u", b"% u", b"%+x", b"% o", b"%+c", b"% c", b"%05c", b"%-5c", b"%#c",
              b"%+s", b"%05s", b"%#s", b"%.2s", b"%10.3s", b"%-10s", b"\xe9lf", b"%\xe9d"):
        out += add(t)
    return out


def generate():
    calls = []
    types = type_texts()
    for t in types[::3]:
        calls.append(f"cf {hexof(t)}")
    # A bare type text meets every value of its type; one with a "%" a few of them in turn.
    for n, t in enumerate(types):
        vals = values_for(t)
        if b"%" in t:
            vals = [vals[(n * 5 + k) % len(vals)] for k in range(2)]
        for v in vals:
            if values_for(t) in (DOUBLES, FLOATS):
                calls.append(f"ndp {hexof(t)} {hexof(v)}")
            calls.append(f"vpr - {hexof(t)} {hexof(v)}")
    for t, v in FOUND:
        calls.append(f"vpr - {hexof(t)} {hexof(v)}")
    for v in around_powers_of_ten():
        calls.append(f"vpr - {hexof(b'le')} {hexof(v)}")
    for t in (b"lf", b"%.2lf\n", b"d", b"ld"):
        calls.append(f"vpr {hexof(b'Width')} {hexof(t)} {hexof(values_for(t)[4])}")
    defaults = [0.138, 1.0, 6.0, -1.0, 2.9, -2.9, 300.0, 40000.0, 1e20, -0.0, 1e-7, 3e38, 1e39,
                math.inf, math.nan, 4294967296.5]
    vin_types = [b"lf", b"f", b"le", b"lg", b"E", b"d", b"hd", b"hu", b"u", b"ld", b"lu", b"c",
                 b"x", b"%.2lf", b"lf\n", b"%5d", b"s", b"%Lf", b"%*d", b"%d%d", b"o", b"lx",
                 b"G", b"%+lf", b"% u"]
    for i, (t, r) in enumerate(itertools.product(vin_types, REPLIES)):
        d = defaults[i % len(defaults)]
        unit = [b"in", b"", b"%", b"mm"][i % 4]
        start = b"old\0" if t == b"s" else b"\x11" * 8
        # The reply line and the start of a next one, which vin must leave alone.
        given = r + b"\nnext"
        calls.append(f"vin {hexof(b'Value')} {hexof(t)} {hexof(f64(d))} {hexof(unit)} "
                     f"{hexof(start)} {hexof(given)}")
    for t in vin_types:
        for d in defaults:
            # No reply at all: end of input.
            calls.append(f"vin - {hexof(t)} {hexof(f64(d))} {hexof(b'u')} {hexof(b'')} -")
    return calls


def split_calls(out):
    """The output of a run cut at each call's marker line: {index: bytes}."""
    parts = {}
    for chunk in out.split(b"\n#")[1:]:
        head, _, body = chunk.partition(b"\n")
        parts[int(head.split()[0])] = body
    return parts


class KitDiff(unittest.TestCase):
    def test_same_bytes_for_every_call(self):
        calls = generate()
        self.assertGreater(len(calls), 2000)
        with tempfile.TemporaryDirectory(prefix="threadfind-kitdiff-") as tmp:
            path = os.path.join(tmp, "calls.txt")
            with open(path, "w", encoding="ascii") as f:
                f.write("\n".join(calls) + "\n")
            host = subprocess.run([HOST, path], stdin=subprocess.DEVNULL, capture_output=True,
                                  timeout=300)
            other = subprocess.run([*OTHER, path], stdin=subprocess.DEVNULL,
                                   capture_output=True, timeout=300)
        self.assertEqual(host.returncode, 0, host.stderr)
        self.assertEqual(other.returncode, 0, other.stderr)
        # Every line end of the other build is CR LF when it is a Windows one; a line end
        # written without its CR would be a fault of its own.
        out = other.stdout
        if b"\r\n" in out:
            lf = out.replace(b"\r\n", b"\n")
            self.assertEqual(lf.replace(b"\n", b"\r\n"), out, "a line end without CR")
            out = lf
        a, b = split_calls(b"\n" + host.stdout), split_calls(b"\n" + out)
        self.assertEqual(len(a), len(calls))
        self.assertEqual(sorted(a), sorted(b))
        diffs = [i for i in sorted(a) if a[i] != b[i]]
        report = "".join(f"\n{calls[i]}\n  host:  {a[i]!r}\n  other: {b[i]!r}"
                         for i in diffs[:40])
        self.assertEqual(diffs, [], f"{len(diffs)} of {len(calls)} calls differ:{report}")


if __name__ == "__main__":
    args = sys.argv[1:]
    if not args:
        sys.exit(__doc__)
    HOST = os.path.abspath(args.pop(0))
    words, _, program, rest = programline(args, (), __doc__)
    if rest:
        sys.exit(__doc__)
    OTHER.extend(words + [program])
    unittest.main(argv=sys.argv[:1], verbosity=2)
