#!/usr/bin/env python3
"""Writes the hand-assembled metafile fixtures of the canvas tests, field by field from the
record layouts of the EMF and WMF formats.

one-picture.emf   header, two state records, one STRETCHDIBITS of a 2x2 24-bit picture, EOF
two-pictures.emf  the same with the picture record twice
placeable.wmf     placeable header (inch 0), WMF header, window, a red brush, a rectangle, EOF
"""
import struct

def record(kind, body):
    body += b"\0" * (-len(body) % 4)
    return struct.pack("<II", kind, 8 + len(body)) + body

def emf(records):
    bounds = struct.pack("<iiii", 0, 0, 1, 1)
    frame = struct.pack("<iiii", 0, 0, 52, 52)  # 0.01 mm: 2 pixels at 96 dpi
    def header(total, count):
        body = bounds + frame + struct.pack("<IIIIHHIIIiiiiIIIii",
            0x464D4520, 0x10000, total, count, 1, 0, 0, 0, 0,
            1920, 1080, 508, 286, 0, 0, 0, 508000, 286000)
        return record(1, body)
    eof = record(14, struct.pack("<III", 0, 16, 20))
    size = len(header(0, 0)) + sum(map(len, records)) + len(eof)
    return header(size, len(records) + 2) + b"".join(records) + eof

def picture():
    # 2x2, 24 bits, bottom-up: bottom row blue, white; top row red, green.
    info = struct.pack("<IiiHHIIiiII", 40, 2, 2, 1, 24, 0, 16, 0, 0, 0, 0)
    rows = bytes([255, 0, 0, 255, 255, 255, 0, 0]) + bytes([0, 0, 255, 0, 255, 0, 0, 0])
    fixed = 80
    body = struct.pack("<iiii", 0, 0, 1, 1)
    body += struct.pack("<iiiiiiIIIIIIii", 0, 0, 0, 0, 2, 2, fixed, len(info), fixed + len(info), len(rows),
                        0, 0x00CC0020, 2, 2)
    return record(81, body + info + rows)

state = [record(17, struct.pack("<I", 1)), record(18, struct.pack("<I", 1))]  # SETMAPMODE, SETBKMODE
open("one-picture.emf", "wb").write(emf(state + [picture()]))
open("two-pictures.emf", "wb").write(emf(state + [picture(), picture()]))

def wrec(function, *words):
    return struct.pack("<IH", 3 + len(words), function) + struct.pack("<%dh" % len(words), *words)

body = (wrec(0x020B, 0, 0)             # SETWINDOWORG y, x
        + wrec(0x020C, 100, 200)       # SETWINDOWEXT y, x
        + struct.pack("<IHHIH", 7, 0x02FC, 0, 0x0000FF, 0)  # CREATEBRUSHINDIRECT solid red
        + wrec(0x012D, 0)              # SELECTOBJECT 0
        + wrec(0x041B, 75, 150, 25, 50)  # RECTANGLE bottom, right, top, left
        + wrec(0x0000))                # EOF
words = (18 + len(body)) // 2
header = struct.pack("<HHHIHIH", 1, 9, 0x0300, words, 1, 7, 0)
place = struct.pack("<IHhhhhHI", 0x9AC6CDD7, 0, 0, 0, 200, 100, 0, 0)
checksum = 0
for (w,) in struct.iter_unpack("<H", place):
    checksum ^= w
open("placeable.wmf", "wb").write(place + struct.pack("<H", checksum) + header + body)
