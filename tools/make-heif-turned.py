#!/usr/bin/env python3
"""Writes a single HEIF picture with a rotation property (irot) for its decoder
to apply, as cameras that store the picture as captured mark it: the coded
picture of IN.heic (a single HEVC picture, e.g. from heif-enc) turned
QUARTERS quarter turns anticlockwise (0-3).

    make-heif-turned.py IN.heic OUT.heic QUARTERS"""
import os
import runpy
import struct
import sys

# The box writers and the tile reader of the grid tool beside this one.
grid = runpy.run_path(os.path.join(os.path.dirname(os.path.abspath(__file__)), 'make-heif-grid.py'))
box, full, tile, boxes = grid['box'], grid['full'], grid['tile'], grid['boxes']


def size_of(path):
    """The width and height the picture's ispe property states."""
    data = open(path, 'rb').read()
    meta = next(p for k, p in boxes(data) if k == b'meta')[4:]
    ipco = dict(boxes(dict(boxes(dict(boxes(meta))[b'iprp']))[b'ipco']))
    return struct.unpack_from('>II', ipco[b'ispe'], 4)


def main():
    source, out, quarters = sys.argv[1], sys.argv[2], int(sys.argv[3])
    hvcc, coded = tile(source)
    width, height = size_of(source)
    ftyp = box(b'ftyp', b'heic' + struct.pack('>I', 0) + b'mif1heic')
    hdlr = full(b'hdlr', 0, 0, struct.pack('>I', 0) + b'pict' + bytes(12) + b'\0')
    pitm = full(b'pitm', 0, 0, struct.pack('>H', 1))
    iinf = full(b'iinf', 0, 0, struct.pack('>H', 1) +
                full(b'infe', 2, 0, struct.pack('>HH', 1, 0) + b'hvc1\0'))
    ipco = box(b'ipco', box(b'hvcC', hvcc) + full(b'ispe', 0, 0, struct.pack('>II', width, height)) +
               box(b'irot', bytes([quarters & 3])))
    # hvcC (essential), the size, the rotation (essential).
    ipma = full(b'ipma', 0, 0, struct.pack('>IHBBBB', 1, 1, 3, 0x81, 2, 0x83))
    iprp = box(b'iprp', ipco + ipma)

    def layout(mdat_at):
        iloc = full(b'iloc', 0, 0, struct.pack('>BBHHHHII', 0x44, 0x00, 1, 1, 0, 1, mdat_at + 8,
                                              len(coded)))
        return full(b'meta', 0, 0, hdlr + pitm + iinf + iloc + iprp)

    meta = layout(0)
    meta = layout(len(ftyp) + len(meta))
    open(out, 'wb').write(ftyp + meta + box(b'mdat', coded))


if __name__ == '__main__':
    main()
