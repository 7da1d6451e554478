#!/usr/bin/env python3
"""Makes a Windows icon (.ico) of one image in 16 colours from an XPM picture.

The picture may use at most 15 colours besides "None", which becomes transparent. Only what
the XPM format says is read: a header line "width height colours 1" and "c #RRGGBB" colours.
"""

import argparse
import pathlib
import re
import struct
import sys

PALETTE_SIZE = 16


class PictureError(Exception):
    pass


def read_xpm(path):
    """The picture's width, height, rows of characters, and its colours: character to RGB or
    None for transparent."""
    strings = re.findall(r'"((?:[^"\\]|\\.)*)"', path.read_text(encoding="ascii"))
    if not strings:
        raise PictureError("no XPM strings")
    try:
        width, height, count, per_pixel = (int(field) for field in strings[0].split()[:4])
    except ValueError:
        raise PictureError(f"bad header {strings[0]!r}")
    if per_pixel != 1:
        raise PictureError("only one character a pixel is supported")
    colours = {}
    for line in strings[1 : 1 + count]:
        key, fields = line[0], line[1:].split()
        if len(fields) < 2 or fields[0] != "c":
            raise PictureError(f"colour without a 'c' value: {line!r}")
        value = fields[1]
        if value.lower() == "none":
            colours[key] = None
        elif re.fullmatch(r"#[0-9A-Fa-f]{6}", value):
            colours[key] = tuple(int(value[i : i + 2], 16) for i in (1, 3, 5))
        else:
            raise PictureError(f"colour {value!r} is not #RRGGBB or None")
    rows = strings[1 + count : 1 + count + height]
    if len(rows) != height or any(len(row) != width for row in rows):
        raise PictureError("the rows do not match the header's size")
    if any(pixel not in colours for row in rows for pixel in row):
        raise PictureError("a pixel uses a colour that is not defined")
    return width, height, rows, colours


def ico(width, height, rows, colours):
    """The .ico file's bytes: the directory, then a 4-bit bitmap with its transparency mask."""
    palette = sorted({rgb for rgb in colours.values() if rgb is not None})
    if len(palette) > PALETTE_SIZE - 1:
        raise PictureError(f"{len(palette)} colours: at most {PALETTE_SIZE - 1} fit")
    palette = [(0, 0, 0)] + palette  # index 0 stands under the transparent pixels
    index = {key: 0 if rgb is None else palette.index(rgb) for key, rgb in colours.items()}
    palette += [(0, 0, 0)] * (PALETTE_SIZE - len(palette))

    colour_stride = (width * 4 + 31) // 32 * 4
    mask_stride = (width + 31) // 32 * 4
    colour_bits = bytearray()
    mask_bits = bytearray()
    for row in reversed(rows):  # bitmaps run from the bottom row up
        nibbles = [index[pixel] for pixel in row] + [0] * (colour_stride * 2 - width)
        colour_bits += bytes(nibbles[i] << 4 | nibbles[i + 1] for i in range(0, len(nibbles), 2))
        mask_row = bytearray(mask_stride)
        for x, pixel in enumerate(row):
            if colours[pixel] is None:
                mask_row[x // 8] |= 0x80 >> (x % 8)
        mask_bits += mask_row

    header = struct.pack("<IiiHHIIiiII", 40, width, height * 2, 1, 4, 0,
                         len(colour_bits) + len(mask_bits), 0, 0, PALETTE_SIZE, 0)
    palette_bytes = b"".join(bytes((b, g, r, 0)) for r, g, b in palette)
    image = header + palette_bytes + bytes(colour_bits) + bytes(mask_bits)
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", width % 256, height % 256, PALETTE_SIZE, 0, 1, 4,
                        len(image), 6 + 16)
    return directory + entry + image


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("xpm", type=pathlib.Path)
    parser.add_argument("ico", type=pathlib.Path)
    args = parser.parse_args()
    try:
        data = ico(*read_xpm(args.xpm))
    except (OSError, UnicodeDecodeError, PictureError) as error:
        print(f"{args.xpm}: {error}", file=sys.stderr)
        return 1
    args.ico.parent.mkdir(parents=True, exist_ok=True)
    args.ico.write_bytes(data)
    return 0


if __name__ == "__main__":
    sys.exit(main())
