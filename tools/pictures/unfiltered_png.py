#!/usr/bin/env python3
"""Writes PNG pictures again, in place, with every row stored unfiltered (filter type 0).

The renderer filters rows to compress them; on the kiosk's flat backgrounds that buys a few kilobytes at most
(often nothing), while undoing the filters is half of what a decode costs, and the kiosk decodes each background
at start-up. The pixels, the header and the other chunks stay as they are. Usage: unfiltered_png.py FILE...
"""
import struct
import sys
import zlib

SIGNATURE = b"\x89PNG\r\n\x1a\n"
CHANNELS = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}


def chunks(data):
    if not data.startswith(SIGNATURE):
        raise ValueError("not a PNG file")
    at = len(SIGNATURE)
    while at < len(data):
        (length,) = struct.unpack(">I", data[at : at + 4])
        yield data[at + 4 : at + 8], data[at + 8 : at + 8 + length]
        at += 12 + length


def unfiltered_rows(raw, width, height, pixel_bytes, row_bytes):
    rows = []
    previous = bytearray(row_bytes)
    for r in range(height):
        start = r * (row_bytes + 1)
        kind = raw[start]
        row = bytearray(raw[start + 1 : start + 1 + row_bytes])
        if kind == 1:
            for x in range(pixel_bytes, row_bytes):
                row[x] = (row[x] + row[x - pixel_bytes]) & 0xFF
        elif kind == 2:
            row = bytearray((a + b) & 0xFF for a, b in zip(row, previous))
        elif kind == 3:
            for x in range(row_bytes):
                left = row[x - pixel_bytes] if x >= pixel_bytes else 0
                row[x] = (row[x] + ((left + previous[x]) >> 1)) & 0xFF
        elif kind == 4:
            for x in range(row_bytes):
                a = row[x - pixel_bytes] if x >= pixel_bytes else 0
                b = previous[x]
                c = previous[x - pixel_bytes] if x >= pixel_bytes else 0
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                row[x] = (row[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 0xFF
        elif kind != 0:
            raise ValueError("unknown row filter %d" % kind)
        rows.append(bytes(row))
        previous = row
    return rows


def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)


def rewrite(path):
    with open(path, "rb") as f:
        data = f.read()
    parts = list(chunks(data))
    width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", parts[0][1])
    if interlace != 0:
        raise ValueError("%s: interlaced pictures are left as they are" % path)
    bits = CHANNELS[colour] * depth
    pixel_bytes = max(1, bits // 8)
    row_bytes = (width * bits + 7) // 8
    rows = unfiltered_rows(
        zlib.decompress(b"".join(body for kind, body in parts if kind == b"IDAT")), width, height, pixel_bytes, row_bytes
    )
    pixels = zlib.compress(b"".join(b"\0" + row for row in rows), 9)
    out = bytearray(SIGNATURE)
    for kind, body in parts:
        if kind == b"IDAT":
            continue
        if kind == b"IEND":
            out += chunk(b"IDAT", pixels)
        out += chunk(kind, body)
    with open(path, "wb") as f:
        f.write(out)


if __name__ == "__main__":
    for name in sys.argv[1:]:
        rewrite(name)
