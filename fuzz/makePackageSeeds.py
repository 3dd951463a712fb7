#!/usr/bin/env python3
"""Writes the made seeds of fuzz_package into fuzz/seeds/fuzz_package/: cabinets of several folders
and of many entries, stored and MSZIP, and the hostile shapes the reader refuses (folders that
share one chain of data blocks, entries that overlap, entries that straddle a block boundary), each
small enough for the fuzzer's default input length."""
import os
import struct
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "seeds", "fuzz_package")


def checksum(data, seed):
    """The XOR of the little-endian 32-bit words, the short last one read high byte first."""
    s = seed
    whole = len(data) // 4 * 4
    for i in range(0, whole, 4):
        s ^= struct.unpack_from("<I", data, i)[0]
    tail = 0
    for b in data[whole:]:
        tail = (tail << 8) | b
    return s ^ tail


def mszip(data):
    c = zlib.compressobj(9, zlib.DEFLATED, -15)
    return b"CK" + c.compress(data) + c.flush()


def cabinet(folders, entries, shared=0):
    """folders: (compressed, [block bytes]) each; entries: (name, size, offset, folder) each;
    shared: further folders that point at the first folder's blocks."""
    files = b""
    for name, size, offset, folder in entries:
        files += struct.pack("<IIHHHH", size, offset, folder, 0x5A21, 0x6000, 0xA0) + name.encode() + b"\0"
    count = len(folders) + shared
    files_offset = 36 + 8 * count
    data_offset = files_offset + len(files)
    data, starts = b"", []
    for compressed, blocks in folders:
        starts.append(data_offset + len(data))
        for b in blocks:
            packed = mszip(b) if compressed else b
            sizes = struct.pack("<HH", len(packed), len(b))
            data += struct.pack("<I", checksum(sizes, checksum(packed, 0))) + sizes + packed
    head = b"MSCF" + struct.pack("<IIIII", 0, data_offset + len(data), 0, files_offset, 0)
    head += bytes([3, 1]) + struct.pack("<HHHHH", count, len(entries), 0, 0, 0)
    for i in range(count):
        compressed, blocks = folders[i if i < len(folders) else 0]
        head += struct.pack("<IHH", starts[i if i < len(folders) else 0], len(blocks), 1 if compressed else 0)
    return head + files + data


def write(name, data):
    assert len(data) <= 4096, name
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(data)


def main():
    os.makedirs(OUT, exist_ok=True)
    text = b"LibFocs doc bytes " * 4
    write("folders.cab", cabinet([(True, [text]), (False, [b"stored ", b"folder"])],
                                 [("LibFocs\\a.fc", 30, 0, 0), ("LibFocs\\b.fc", len(text) - 30, 30, 0),
                                  ("imgLeaves\\c.svg.gz", 7, 0, 1), ("d", 6, 7, 1)]))
    zeros = bytes(0x8000)
    write("entries.cab", cabinet([(True, [zeros, zeros])],
                                 [("e%d" % i, 0x1000, 0x1000 * i, 0) for i in range(7)] +
                                 [("across", 0x10000 - 0x7000, 0x7000, 0)]))
    write("sharedFolders.cab", cabinet([(False, [b""] * 400)], [], shared=15))
    write("overlapping.cab", cabinet([(True, [bytes(0x2000)])], [("o%d" % i, 0x2000, 0, 0) for i in range(16)]))
    write("straddling.cab", cabinet([(True, [zeros, zeros])],
                                    [("s%d" % i, 2, 0x7FFF, 0) for i in range(40)] + [("all", 0x10000, 0, 0)]))


if __name__ == "__main__":
    main()
