#!/usr/bin/env python3
"""Writes a HEIF picture made of a 2 x 2 grid of 64 x 64 tiles, shown 120 x 100:
the top tiles from TOP.heic, the bottom ones from BOTTOM.heic (each a single
64 x 64 HEVC picture, e.g. from heif-enc), as phones store their photos.

    make-heif-grid.py TOP.heic BOTTOM.heic OUT.heic [CANVAS_W CANVAS_H [stated]]

The canvas size may be given to make a damaged grid (a canvas far larger than
the picture the file states, 120 x 100); with "stated" the file states the
canvas size as the picture's size too (a huge picture in a tiny file).

    make-heif-grid.py TOP.heic OUT.heic --repeat ROWS COLS

writes a grid of ROWS x COLS cells that all name the one tile of TOP.heic: a
picture of few bytes that has its tile decoded once for each cell."""
import struct
import sys


def boxes(data):
    at = 0
    while at + 8 <= len(data):
        size, kind = struct.unpack_from('>I4s', data, at)
        size = size or len(data) - at
        yield kind, data[at + 8:at + size]
        at += size


def box(kind, payload):
    return struct.pack('>I4s', 8 + len(payload), kind) + payload


def full(kind, version, flags, payload):
    return box(kind, struct.pack('>I', version << 24 | flags) + payload)


def tile(path):
    """The hvcC property and the coded bytes of a single-picture HEIC."""
    data = open(path, 'rb').read()
    meta = next(p for k, p in boxes(data) if k == b'meta')[4:]
    parts = dict(boxes(meta))
    ipco = dict(boxes(dict(boxes(parts[b'iprp']))[b'ipco']))
    iloc = parts[b'iloc']
    # Version 0 with 4-byte fields: one item whose one extent is its data.
    assert iloc[0] == 0 and iloc[4] == 0x44 and iloc[5] >> 4 in (0, 4)
    at = 4 + 2 + 2 + 2 + 2
    base = 0
    if iloc[5] >> 4 == 4:
        base, = struct.unpack_from('>I', iloc, at)
        at += 4
    count, offset, length = struct.unpack_from('>HII', iloc, at)
    assert count == 1
    return ipco[b'hvcC'], data[base + offset:base + offset + length]


def repeated(top, out, rows, cols):
    hvcc, coded = tile(top)
    cells = rows * cols
    canvas = (cols * 64, rows * 64)
    grid = struct.pack('>BBBBHH', 0, 0, rows - 1, cols - 1, *canvas)
    ftyp = box(b'ftyp', b'heic' + struct.pack('>I', 0) + b'mif1heic')
    hdlr = full(b'hdlr', 0, 0, struct.pack('>I', 0) + b'pict' + bytes(12) + b'\0')
    pitm = full(b'pitm', 0, 0, struct.pack('>H', 2))
    iinf = full(b'iinf', 0, 0, struct.pack('>H', 2) +
                full(b'infe', 2, 1, struct.pack('>HH', 1, 0) + b'hvc1\0') +
                full(b'infe', 2, 0, struct.pack('>HH', 2, 0) + b'grid\0'))
    iref = full(b'iref', 0, 0, box(b'dimg', struct.pack('>HH', 2, cells) +
                                   struct.pack('>H', 1) * cells))
    ispe = lambda w, h: full(b'ispe', 0, 0, struct.pack('>II', w, h))
    ipco = box(b'ipco', box(b'hvcC', hvcc) + ispe(64, 64) + ispe(*canvas))
    ipma = full(b'ipma', 0, 0, struct.pack('>I', 2) + struct.pack('>HBBB', 1, 2, 0x81, 2) +
                struct.pack('>HBB', 2, 1, 3))
    iprp = box(b'iprp', ipco + ipma)
    idat = box(b'idat', grid)

    def layout(mdat_at):
        entries = struct.pack('>HHHHII', 1, 0, 0, 1, mdat_at + 8, len(coded))
        entries += struct.pack('>HHHHII', 2, 1, 0, 1, 0, len(grid))
        iloc = full(b'iloc', 1, 0, struct.pack('>BBH', 0x44, 0x00, 2) + entries)
        return full(b'meta', 0, 0, hdlr + pitm + iinf + iloc + iref + iprp + idat)

    meta = layout(0)
    meta = layout(len(ftyp) + len(meta))
    open(out, 'wb').write(ftyp + meta + box(b'mdat', coded))


def main():
    if sys.argv[3:4] == ['--repeat']:
        repeated(sys.argv[1], sys.argv[2], int(sys.argv[4]), int(sys.argv[5]))
        return
    top, bottom, out = sys.argv[1:4]
    canvas = tuple(int(v) for v in sys.argv[4:6]) or (120, 100)
    shown = canvas if sys.argv[6:7] == ['stated'] else (120, 100)
    tiles = [tile(top), tile(top), tile(bottom), tile(bottom)]
    grid = struct.pack('>BBBBHH', 0, 0, 1, 1, *canvas)
    ftyp = box(b'ftyp', b'heic' + struct.pack('>I', 0) + b'mif1heic')
    hdlr = full(b'hdlr', 0, 0, struct.pack('>I', 0) + b'pict' + bytes(12) + b'\0')
    pitm = full(b'pitm', 0, 0, struct.pack('>H', 5))
    infe = b''.join(full(b'infe', 2, 1, struct.pack('>HH', i, 0) + b'hvc1\0') for i in range(1, 5))
    infe += full(b'infe', 2, 0, struct.pack('>HH', 5, 0) + b'grid\0')
    iinf = full(b'iinf', 0, 0, struct.pack('>H', 5) + infe)
    iref = full(b'iref', 0, 0, box(b'dimg', struct.pack('>HH4H', 5, 4, 1, 2, 3, 4)))
    ispe = lambda w, h: full(b'ispe', 0, 0, struct.pack('>II', w, h))
    ipco = box(b'ipco', box(b'hvcC', tiles[0][0]) + box(b'hvcC', tiles[2][0]) + ispe(64, 64) +
               ispe(*shown))
    # Tiles: their hvcC (essential) and size; the grid: its size.
    ipma = full(b'ipma', 0, 0, struct.pack('>I', 5) + b''.join(
        struct.pack('>HBBB', i, 2, 0x80 | (1 if i < 3 else 2), 3) for i in range(1, 5)) +
        struct.pack('>HBB', 5, 1, 4))
    iprp = box(b'iprp', ipco + ipma)
    idat = box(b'idat', grid)

    def layout(mdat_at):
        # Version 1: tiles in the file (method 0), the grid in idat (method 1).
        entries = b''
        at = mdat_at + 8
        for i, (_, coded) in enumerate(tiles, 1):
            entries += struct.pack('>HHHHII', i, 0, 0, 1, at, len(coded))
            at += len(coded)
        entries += struct.pack('>HHHHII', 5, 1, 0, 1, 0, len(grid))
        iloc = full(b'iloc', 1, 0, struct.pack('>BBH', 0x44, 0x00, 5) + entries)
        return full(b'meta', 0, 0, hdlr + pitm + iinf + iloc + iref + iprp + idat)

    meta = layout(0)
    meta = layout(len(ftyp) + len(meta))
    mdat = box(b'mdat', b''.join(coded for _, coded in tiles))
    open(out, 'wb').write(ftyp + meta + mdat)


if __name__ == '__main__':
    main()
