"""PNG and ICO files written with zlib and struct alone."""

import struct
import zlib


def _chunk(tag, data):
    body = tag + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def _paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def _filtered(rows, bpp):
    """Each row with the filter whose output has the smallest sum of absolute
    signed bytes (the usual heuristic); ties go to the lower filter type."""
    out = bytearray()
    prev = bytes(len(rows[0]))
    for row in rows:
        n = len(row)
        cands = []
        for ft in range(5):
            f = bytearray(n)
            for i in range(n):
                a = row[i - bpp] if i >= bpp else 0
                b = prev[i]
                c = prev[i - bpp] if i >= bpp else 0
                if ft == 0:
                    p = 0
                elif ft == 1:
                    p = a
                elif ft == 2:
                    p = b
                elif ft == 3:
                    p = (a + b) >> 1
                else:
                    p = _paeth(a, b, c)
                f[i] = (row[i] - p) & 255
            cost = sum(v if v < 128 else 256 - v for v in f)
            cands.append((cost, ft, f))
        cost, ft, f = min(cands, key=lambda t: (t[0], t[1]))
        out.append(ft)
        out += f
        prev = row
    return bytes(out)


def png_bytes(width, height, rows, alpha, fast=False):
    """rows: `height` byte strings of RGBA (alpha) or RGB pixels. `fast` skips
    the row filters (large pictures of flat colour need none)."""
    bpp = 4 if alpha else 3
    assert len(rows) == height and all(len(r) == width * bpp for r in rows)
    ihdr = struct.pack(">IIBBBBB", width, height, 8, 6 if alpha else 2, 0, 0, 0)
    raw = b"".join(b"\0" + bytes(r) for r in rows) if fast else _filtered(rows, bpp)
    data = zlib.compress(raw, 9)
    return (b"\x89PNG\r\n\x1a\n" + _chunk(b"IHDR", ihdr) + _chunk(b"IDAT", data)
            + _chunk(b"IEND", b""))


def ico_bytes(images):
    """images: list of (size, rgba rows). Sizes up to 64 are stored as 32-bit
    DIBs with an AND mask (every Windows version reads them); 256 as PNG."""
    entries = []
    blobs = []
    for size, rows in images:
        if size >= 256:
            blob = png_bytes(size, size, rows, True)
        else:
            hdr = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0,
                              size * size * 4, 0, 0, 0, 0)
            xor = bytearray()
            for row in reversed(rows):
                for x in range(size):
                    r, g, b, a = row[4 * x:4 * x + 4]
                    xor += bytes((b, g, r, a))
            stride = ((size + 31) // 32) * 4
            mask = bytearray()
            for row in reversed(rows):
                line = bytearray(stride)
                for x in range(size):
                    if row[4 * x + 3] == 0:
                        line[x >> 3] |= 0x80 >> (x & 7)
                mask += line
            blob = hdr + bytes(xor) + bytes(mask)
        entries.append(size)
        blobs.append(blob)
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, blob in zip(entries, blobs):
        dim = 0 if size >= 256 else size
        out += struct.pack("<BBBBHHII", dim, dim, 0, 0, 1, 32, len(blob), offset)
        offset += len(blob)
    return out + b"".join(blobs)
