#!/usr/bin/env python3
"""Writes a tiny TrueType face (a box for .notdef, "A" a triangle, "B" a square with a hole,
space) for the face loader's fuzz seeds: every table the loader needs, a few hundred bytes."""
import struct
import sys

UPEM = 1000


def glyph(contours):
    """A simple glyph from contours of on-curve points."""
    if not contours:
        return b""
    xs = [x for c in contours for x, _ in c]
    ys = [y for c in contours for _, y in c]
    out = struct.pack(">hhhhh", len(contours), min(xs), min(ys), max(xs), max(ys))
    ends, n = [], 0
    for c in contours:
        n += len(c)
        ends.append(n - 1)
    out += struct.pack(">%dH" % len(ends), *ends)
    out += struct.pack(">H", 0)  # no instructions
    points = [p for c in contours for p in c]
    out += bytes([1] * len(points))  # on curve, long coordinates
    px = py = 0
    dx, dy = b"", b""
    for x, y in points:
        dx += struct.pack(">h", x - px)
        dy += struct.pack(">h", y - py)
        px, py = x, y
    out += dx + dy
    if len(out) % 2:
        out += b"\0"
    return out


glyphs = [
    glyph([[(50, 0), (50, 700), (450, 700), (450, 0)]]),                 # .notdef
    glyph([]),                                                            # space
    glyph([[(0, 0), (300, 700), (600, 0)]]),                              # A
    glyph([[(50, 0), (50, 700), (550, 700), (550, 0)],
           [(150, 100), (450, 100), (450, 600), (150, 600)]]),            # B
]
advances = [500, 250, 600, 600]

glyf = b"".join(glyphs)
offsets = [0]
for g in glyphs:
    offsets.append(offsets[-1] + len(g))
loca = struct.pack(">%dI" % len(offsets), *offsets)

head = struct.pack(">IIIIHHqqhhhhHHhhh", 0x00010000, 0x00010000, 0, 0x5F0F3CF5, 0x000B,
                   UPEM, 0, 0, 0, 0, 600, 700, 0, 8, 2, 1, 0)
hhea = struct.pack(">IhhhHhhhhhhhhhhhH", 0x00010000, 800, -200, 0, 600, 0, 0, 600, 1, 0,
                   0, 0, 0, 0, 0, 0, len(glyphs))
maxp = struct.pack(">IHHHHHHHHHHHHHH", 0x00010000, len(glyphs), 8, 2, 0, 0, 2, 0, 0, 0, 0,
                   0, 0, 0, 0)
hmtx = b"".join(struct.pack(">Hh", a, 0) for a in advances)
# cmap format 4: space, A, B, then the closing segment.
segments = [(32, 32, 1 - 32), (65, 66, 2 - 65), (0xFFFF, 0xFFFF, 1)]
count = len(segments)
fmt4 = struct.pack(">HHHH", count * 2, 4, 1, 2)  # seg count x2, search fields
fmt4 += struct.pack(">%dH" % count, *[s[1] for s in segments]) + b"\0\0"
fmt4 += struct.pack(">%dH" % count, *[s[0] for s in segments])
fmt4 += struct.pack(">%dh" % count, *[s[2] for s in segments])
fmt4 += struct.pack(">%dH" % count, *[0] * count)
fmt4 = struct.pack(">HHH", 4, 6 + len(fmt4), 0) + fmt4
cmap = struct.pack(">HHHHI", 0, 1, 3, 1, 12) + fmt4
post = struct.pack(">IIhhIIIII", 0x00030000, 0, -100, 50, 0, 0, 0, 0, 0)
family = "Tiny".encode("utf-16-be")
name = struct.pack(">HHH", 0, 1, 18) + struct.pack(">HHHHHH", 3, 1, 0x409, 1, len(family), 0)
name += family

tables = {b"cmap": cmap, b"glyf": glyf, b"head": head, b"hhea": hhea, b"hmtx": hmtx,
          b"loca": loca, b"maxp": maxp, b"name": name, b"post": post}
tags = sorted(tables)
out = struct.pack(">IHHHH", 0x00010000, len(tags), 128, 3, len(tags) * 16 - 128)
offset = 12 + 16 * len(tags)
body = b""
for tag in tags:
    data = tables[tag]
    padded = data + b"\0" * (-len(data) % 4)
    checksum = sum(struct.unpack(">%dI" % (len(padded) // 4), padded)) & 0xFFFFFFFF
    out += struct.pack(">4sIII", tag, checksum, offset + len(body), len(data))
    body += padded
sys.stdout.buffer.write(out + body)
