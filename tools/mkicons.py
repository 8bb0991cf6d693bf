#!/usr/bin/env python3
"""Draws the web page's icons (a yellow hexagon nut on the program's green) and writes them as
PNG files into web/: the favicon, the home-screen icons of the manifest (192 and 512 pixels, and
a maskable one whose nut keeps inside the middle circle that any mask leaves), and the
apple-touch-icon. Every edge is smoothed from its exact distance to the pixel's centre, so the
same script always gives the same bytes.

Usage: tools/mkicons.py [--check] [DIR]   (DIR: web/ of this tree by default; --check: compare
with the files there instead of writing them, exit code 1 if any differs)
"""
import math
import struct
import sys
import zlib
from pathlib import Path

GREEN = (0x0b, 0x6b, 0x0b)
YELLOW = (0xff, 0xff, 0x55)

# name: (size, full-bleed). A full-bleed icon fills its square, for a system that cuts its own
# shape out of it (a maskable icon, Apple's home screen), and its nut keeps inside the circle of
# 40 % of the width around the middle that every such shape leaves; the others have rounded
# corners of their own.
ICONS = {
    "favicon.png": (32, False),
    "apple-touch-icon.png": (180, True),
    "icon-192.png": (192, False),
    "icon-512.png": (512, False),
    "icon-maskable-512.png": (512, True),
}


def png(size, pixels):
    """An 8-bit RGBA PNG of size x size pixels, rows given as bytes."""
    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body
                + struct.pack(">I", zlib.crc32(kind + body) & 0xffffffff))

    raw = b"".join(b"\0" + row for row in pixels)
    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def hexagon(x, y, r):
    """Signed distance from (x, y) to a regular hexagon of inner radius r, flat at top and
    bottom, centred on the origin."""
    kx, ky = -math.sqrt(3) / 2, 0.5
    x, y = abs(x), abs(y)
    d = 2 * min(kx * x + ky * y, 0.0)
    x, y = x - d * kx, y - d * ky
    x -= max(-r / math.sqrt(3), min(x, r / math.sqrt(3)))
    y -= r
    return math.copysign(math.hypot(x, y), y)


def roundsquare(x, y, half, corner):
    qx, qy = abs(x) - half + corner, abs(y) - half + corner
    outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
    return outside + min(max(qx, qy), 0.0) - corner


def cover(d):
    """The share of a pixel that a shape covers, from the signed distance of its centre."""
    return min(1.0, max(0.0, 0.5 - d))


def draw(size, full):
    unit = size / 2
    nut = 0.52 if full else 0.66  # the nut's inner radius, a share of half the width
    rows = []
    for j in range(size):
        row = bytearray()
        for i in range(size):
            # Centred coordinates in pixels.
            x, y = i + 0.5 - unit, j + 0.5 - unit
            back = 1.0 if full else cover(roundsquare(x, y, unit, unit * 0.36))
            r = nut * unit
            body = max(hexagon(x, y, r), -(math.hypot(x, y) - r * 0.55))
            ring = abs(math.hypot(x, y) - r * 0.36) - r * 0.07
            shape = cover(min(body, ring))
            alpha = back
            colour = [GREEN[k] * (1 - shape) + YELLOW[k] * shape for k in range(3)]
            row += bytes(round(c) for c in colour) + bytes([round(255 * alpha)])
        rows.append(bytes(row))
    return png(size, rows)


def main(args):
    check = args[:1] == ["--check"]
    if check:
        args = args[1:]
    if len(args) > 1:
        sys.exit(__doc__)
    folder = Path(args[0]) if args else Path(__file__).resolve().parent.parent / "web"
    differ = []
    for name, (size, full) in ICONS.items():
        data = draw(size, full)
        path = folder / name
        if check:
            if not path.is_file() or path.read_bytes() != data:
                differ.append(name)
        else:
            path.write_bytes(data)
    if differ:
        print("not as tools/mkicons.py draws them: " + ", ".join(differ))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
