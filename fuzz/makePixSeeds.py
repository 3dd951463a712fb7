#!/usr/bin/env python3
"""Writes the picture seeds of fuzz_pixReader into fuzz/seeds/fuzz_pixReader/: small PNGs (RGBA,
RGB with a transparent colour, palette with alpha) and GIFs (plain, with a transparent index).
The BMP seeds and the packed DIBs (BMP seeds without their 14-byte file header) are copied from
fuzz_bmp's seeds."""
import os
import struct
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "seeds", "fuzz_pixReader")


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def png(w, h, colour_type, rows, extra=b""):
    ihdr = struct.pack(">IIBBBBB", w, h, 8, colour_type, 0, 0, 0)
    raw = b"".join(b"\0" + r for r in rows)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + extra + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b"")


def gif(transparent):
    # 2 x 2 pixels of a two-colour palette, LZW with a minimum code size of 2.
    head = b"GIF89a" + struct.pack("<HHBBB", 2, 2, 0x80, 0, 0) + b"\xff\x00\x00\x00\x00\xff"
    gce = b"\x21\xf9\x04\x01\x00\x00\x01\x00" if transparent else b""
    image = b"\x2c" + struct.pack("<HHHHB", 0, 0, 2, 2, 0)
    # clear (4), 0, 1, 1, 0, end (5) in 3-bit codes
    codes, bits, acc, n = [4, 0, 1, 1, 0, 5], 3, 0, 0
    data = bytearray()
    for c in codes:
        acc |= c << n
        n += bits
        while n >= 8:
            data.append(acc & 0xFF)
            acc >>= 8
            n -= 8
    if n:
        data.append(acc & 0xFF)
    return head + gce + image + b"\x02" + bytes([len(data)]) + bytes(data) + b"\x00\x3b"


def main():
    os.makedirs(OUT, exist_ok=True)
    seeds = {
        "rgba.png": png(2, 2, 6, [b"\x10\x20\x30\xff\x40\x50\x60\x80", b"\x00\x00\x00\x00\xff\xff\xff\xff"]),
        "trns.png": png(2, 1, 2, [b"\xff\x00\xff\x10\x20\x30"], chunk(b"tRNS", b"\x00\xff\x00\x00\x00\xff")),
        "palette.png": png(2, 1, 3, [b"\x00\x01"], chunk(b"PLTE", b"\xff\x00\x00\x00\x00\xff") + chunk(b"tRNS", b"\x80")),
        "plain.gif": gif(False),
        "transparent.gif": gif(True),
    }
    for name, data in seeds.items():
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
