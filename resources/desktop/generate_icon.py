#!/usr/bin/python3
"""Draws Orvane's icon: a page in the NFO profile's blue with rows of block
art on it, on a 16 x 16 pixel grid. Writes the scalable SVG and the PNG sizes
of the hicolor theme, each grid pixel an exact square of pixels, so every size
stays as crisp as the block art it shows.

Only the standard library is used. The files it writes are committed, so
neither the build nor CI needs this script; run it again after changing the
drawing:

    /usr/bin/python3 resources/desktop/generate_icon.py
"""

import os
import struct
import zlib

GRID = 16
SIZES = (16, 32, 48, 64, 128, 256)

COLOURS = {
    "#": (0x17, 0x1C, 0x36),  # outline
    "b": (0x31, 0x3D, 0x73),  # the NFO profile's paper
    "f": (0xAA, 0xB3, 0xDD),  # folded corner
    "w": (0xFF, 0xFF, 0xFF),  # full block
    "l": (0xC5, 0xCB, 0xE8),  # the shades, light to dark
    "m": (0x8A, 0x94, 0xC8),
    "d": (0x5A, 0x66, 0x99),
}

# The page with its folded corner; "." is transparent.
PAGE = [
    "................",
    "..#########.....",
    "..#bbbbbbb##....",
    "..#bbbbbbb#f#...",
    "..#bbbbbbb#ff#..",
    "..#bbbbbbb####..",
    "..#bbbbbbbbbb#..",
    "..#bbbbbbbbbb#..",
    "..#bbbbbbbbbb#..",
    "..#bbbbbbbbbb#..",
    "..#bbbbbbbbbb#..",
    "..#bbbbbbbbbb#..",
    "..#bbbbbbbbbb#..",
    "..#bbbbbbbbbb#..",
    "..############..",
    "................",
]

# Rows of block art: (row, first column, last column, colour).
ART = [
    (3, 4, 8, "w"),
    (5, 4, 7, "w"),
    (7, 4, 11, "w"),
    (9, 4, 6, "w"),
    (9, 8, 11, "w"),
    (11, 4, 5, "w"),
    (11, 6, 7, "l"),
    (11, 8, 9, "m"),
    (11, 10, 11, "d"),
]


def grid():
    cells = [list(row) for row in PAGE]
    assert len(cells) == GRID and all(len(row) == GRID for row in cells)
    for row, first, last, colour in ART:
        for column in range(first, last + 1):
            assert cells[row][column] == "b", (row, column)
            cells[row][column] = colour
    return cells


def runs(cells):
    """Each row's runs of one colour: (row, first column, length, colour)."""
    for y, row in enumerate(cells):
        x = 0
        while x < GRID:
            colour = row[x]
            end = x
            while end < GRID and row[end] == colour:
                end += 1
            if colour != ".":
                yield y, x, end - x, colour
            x = end


def svg(cells):
    lines = [
        '<?xml version="1.0" encoding="UTF-8"?>',
        '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" '
        'viewBox="0 0 %d %d" shape-rendering="crispEdges">' % (GRID * 16, GRID * 16, GRID, GRID),
    ]
    for y, x, length, colour in runs(cells):
        lines.append('  <rect x="%d" y="%d" width="%d" height="1" fill="#%02x%02x%02x"/>'
                     % ((x, y, length) + COLOURS[colour]))
    lines.append("</svg>")
    return "\n".join(lines) + "\n"


def png(cells, size):
    scale = size // GRID
    assert scale * GRID == size
    raw = bytearray()
    for y in range(size):
        raw.append(0)  # no filter
        for x in range(size):
            colour = cells[y // scale][x // scale]
            raw.extend(COLOURS[colour] + (255,) if colour != "." else (0, 0, 0, 0))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def main():
    folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), "icons")
    os.makedirs(folder, exist_ok=True)
    cells = grid()
    with open(os.path.join(folder, "orvane.svg"), "w", encoding="utf-8") as f:
        f.write(svg(cells))
    for size in SIZES:
        with open(os.path.join(folder, "orvane-%d.png" % size), "wb") as f:
            f.write(png(cells, size))


if __name__ == "__main__":
    main()
