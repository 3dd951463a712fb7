#!/usr/bin/env python3
"""Writes the libraries a new shared-elements folder starts with.

Usage: makeElements.py <source folder> <target folder>

The target gets the five library folders; "colors" holds the palettes of the source's colour
lists ("16 Standard Colors" and "Soft Colors"), "textureLib" a few textures drawn here as 32-bit
bitmaps, and "textures/diverse" the list that names them. The files are written as the program
writes them: colour and link lists in UTF-8 with a byte-order mark and CR LF line ends.
"""

import os
import struct
import sys

PALETTES = (("standardColors.txt", "16 Standard Colors"), ("softColors.txt", "Soft Colors"))
SIZE = 32


def writeList(path, lines):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as out:
        out.write(b"\xef\xbb\xbf")
        for line in lines:
            out.write(line.encode("utf-8") + b"\r\n")


def writeBmp32(path, pixel):
    """A bottom-up 32-bit bitmap of SIZE x SIZE; pixel(x, y) gives (r, g, b) with y from the top."""
    rows = []
    for y in reversed(range(SIZE)):
        rows.append(b"".join(struct.pack("<BBBB", b, g, r, 255) for r, g, b in (pixel(x, y) for x in range(SIZE))))
    data = b"".join(rows)
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE, 1, 32, 0, len(data), 3780, 3780, 0, 0)
    with open(path, "wb") as out:
        out.write(b"BM" + struct.pack("<IHHI", 14 + len(header) + len(data), 0, 0, 14 + len(header)))
        out.write(header + data)


def mix(a, b, t):
    return tuple(int(round(p + (q - p) * t)) for p, q in zip(a, b))


def checker(x, y):
    return (70, 90, 140) if (x // 8 + y // 8) % 2 else (225, 230, 240)


def stripes(x, y):
    return (200, 60, 50) if (x + y) % 16 < 6 else (250, 235, 215)


def dots(x, y):
    dx, dy = x % 8 - 3.5, y % 8 - 3.5
    return (40, 110, 60) if dx * dx + dy * dy < 6 else (235, 245, 225)


def bricks(x, y):
    row = y // 8
    mortar = y % 8 == 7 or (x + (8 if row % 2 else 0)) % 16 == 15
    return (210, 205, 195) if mortar else mix((160, 70, 45), (185, 95, 60), ((x * 7 + y * 3) % 5) / 4)


def grid(x, y):
    return (90, 120, 180) if x % 8 == 0 or y % 8 == 0 else (250, 250, 255)


def weave(x, y):
    over = (x // 4 + y // 4) % 2
    shade = (x % 4 if over else y % 4) / 3
    return mix((150, 120, 70), (215, 190, 140), shade) if over else mix((110, 85, 50), (175, 150, 105), shade)


TEXTURES = (("Checker", checker), ("Stripes", stripes), ("Dots", dots), ("Bricks", bricks), ("Grid", grid),
            ("Weave", weave))


def textureId(name):
    # Library textures are named by 36-character ids.
    return ("trevix-texture-" + name.lower()).ljust(36, "0")


def main():
    source, target = sys.argv[1], sys.argv[2]
    for sub in ("colors", "symbols", "iconLib", "textures", "textureLib"):
        os.makedirs(os.path.join(target, sub), exist_ok=True)
    for file, folder in PALETTES:
        with open(os.path.join(source, file), encoding="utf-8") as lines:
            entries = [line.strip() for line in lines if line.strip()]
        writeList(os.path.join(target, "colors", folder, "colors.txt"), entries)
    links = []
    for name, pixel in TEXTURES:
        writeBmp32(os.path.join(target, "textureLib", textureId(name) + ".bmp"), pixel)
        links.append(textureId(name) + " " + name)
    writeList(os.path.join(target, "textures", "diverse", "textures.txt"), links)


if __name__ == "__main__":
    main()
