#!/usr/bin/env python3
"""Writes the seeds of fuzz_bmp into fuzz/seeds/fuzz_bmp/: small BMP files of every header kind
(core 12, info 40, v4 108, v5 124 bytes), of 1, 4, 8, 16, 24 and 32 bits a pixel, with colour masks,
bottom-up and top-down, and run-length encoded (4 and 8 bits)."""
import os
import struct

W, H = 3, 2
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "seeds", "fuzz_bmp")


def rows_of(bits, pixel_bytes, w=W, h=H):
    stride = ((w * bits + 31) // 32) * 4
    out = b""
    for y in range(h):
        row = pixel_bytes(y)
        out += row + b"\0" * (stride - len(row))
    return out


def packed(bits, values):
    """Packs palette indices of `bits` bits, leftmost in the high bits."""
    out, acc, n = bytearray(), 0, 0
    for v in values:
        acc = (acc << bits) | v
        n += bits
        if n == 8:
            out.append(acc)
            acc, n = 0, 0
    if n:
        out.append(acc << (8 - n))
    return bytes(out)


def pixels(bits):
    if bits <= 8:
        colours = min(1 << bits, 4)
        return lambda y: packed(bits, [(x + y) % colours for x in range(W)])
    if bits == 16:
        return lambda y: b"".join(struct.pack("<H", (x * 0x1F + y * 0x3E0) & 0x7FFF) for x in range(W))
    if bits == 24:
        return lambda y: b"".join(bytes([x * 80, y * 120, 200]) for x in range(W))
    return lambda y: b"".join(bytes([x * 80, y * 120, 200, 255 - 100 * x]) for x in range(W))


def palette(bits, entry_size):
    if bits > 8:
        return b""
    colours = [(0, 0, 0), (255, 255, 255), (0, 0, 255), (0, 255, 0)][: min(1 << bits, 4)]
    colours += [(128, 128, 128)] * ((1 << bits) - len(colours))
    return b"".join(bytes([b, g, r]) + (b"\0" if entry_size == 4 else b"") for (r, g, b) in colours)


def info_header(size, bits, compression=0, height=H, image=0, masks=(0, 0, 0, 0), used=0):
    h = struct.pack("<IiiHHIIiiII", size, W, height, 1, bits, compression, image, 2835, 2835, used, 0)
    if size >= 52:
        h += struct.pack("<III", *masks[:3])
    if size >= 56:
        h += struct.pack("<I", masks[3])
    if size >= 108:
        h += struct.pack("<I", 0x73524742) + b"\0" * 36 + struct.pack("<III", 0, 0, 0)  # sRGB
    if size >= 124:
        h += struct.pack("<IIII", 4, 0, 0, 0)  # intent, no profile
    return h


def bmp(info, extra, data):
    offset = 14 + len(info) + len(extra)
    return b"BM" + struct.pack("<IHHI", offset + len(data), 0, 0, offset) + info + extra + data


def write(name, data):
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(data)


os.makedirs(OUT, exist_ok=True)
for bits in (1, 4, 8, 16, 24, 32):
    data = rows_of(bits, pixels(bits))
    write(f"info{bits}.bmp", bmp(info_header(40, bits, image=len(data)), palette(bits, 4), data))
    write(f"info{bits}_topdown.bmp", bmp(info_header(40, bits, height=-H), palette(bits, 4), data))
    if bits <= 24:
        core = struct.pack("<IHHHH", 12, W, H, 1, bits)
        write(f"core{bits}.bmp", bmp(core, palette(bits, 3), data))
    for size in (108, 124):
        write(f"v{4 if size == 108 else 5}_{bits}.bmp", bmp(info_header(size, bits), palette(bits, 4), data))

# Colour masks: 16-bit 5-6-5, 32-bit with and without an alpha mask, after a 40-byte header and inside v5.
rgb565 = rows_of(16, lambda y: b"".join(struct.pack("<H", (x << 11) | (y << 5) | 31) for x in range(W)))
write("bitfields16.bmp", bmp(info_header(40, 16, 3), struct.pack("<III", 0xF800, 0x07E0, 0x001F), rgb565))
data32 = rows_of(32, pixels(32))
write("bitfields32.bmp", bmp(info_header(40, 32, 3), struct.pack("<III", 0xFF0000, 0xFF00, 0xFF), data32))
write("alphabitfields32.bmp",
      bmp(info_header(40, 32, 6), struct.pack("<IIII", 0xFF0000, 0xFF00, 0xFF, 0xFF000000), data32))
write("v5_masks32.bmp", bmp(info_header(124, 32, 3, masks=(0xFF00, 0xFF0000, 0xFF000000, 0xFF)), b"", data32))
write("v4_masks16.bmp", bmp(info_header(108, 16, 3, masks=(0x7C00, 0x03E0, 0x001F, 0x8000)), b"", rgb565))

# Run-length encoded: runs, an absolute run, a delta, end of line and end of bitmap.
rle8 = bytes([3, 1, 0, 0, 0, 3, 2, 0, 1, 0, 0, 1]) + bytes([0, 2, 1, 0]) + bytes([0, 1])
write("rle8.bmp", bmp(info_header(40, 8, 1, image=len(rle8)), palette(8, 4), rle8))
rle4 = bytes([3, 0x12, 0, 0, 0, 3, 0x31, 0x20, 0, 0]) + bytes([0, 1])
write("rle4.bmp", bmp(info_header(40, 4, 2, image=len(rle4)), palette(4, 4), rle4))
# A palette shorter than the bits allow, and a 32-bit picture with partial alpha for the
# premultiplied branch.
short_palette = info_header(40, 8, used=2)
write("info8_twocolours.bmp", bmp(short_palette, palette(1, 4), rows_of(8, lambda y: bytes([0, 1, 5]))))
translucent = rows_of(32, lambda y: b"".join(bytes([40, 80, 120, 127 * x]) for x in range(W)))
write("info32_translucent.bmp", bmp(info_header(40, 32), b"", translucent))
