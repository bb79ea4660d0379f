#!/usr/bin/python3
"""Build Orvane's built-in NFO fonts from the VGA console fonts of Debian.

    /usr/bin/python3 resources/fonts/generate_fonts.py            # write fdata.nf, tfdata.nf
    /usr/bin/python3 resources/fonts/generate_fonts.py --check    # compare with the committed files

Needs Debian's python3-fonttools and console-setup-linux (the PSF fonts in
/usr/share/consolefonts).  The output is byte-for-byte reproducible.

fdata.nf   TrueType collection: "VIDUD OVU" and "ASCII", 8x16 cells
tfdata.nf  TrueType font: "ASCII EGA", 8x14 cells

Character map: the code page 437 glyph of byte b sits at the character that
code page 1252 decodes b to (the five bytes 1252 leaves undefined at the C1
control of the same number, bytes 0x01-0x1F at U+0001-U+001F), so a file read
as code page 1252 shows its block art.  Where it collides with nothing, the
glyph is also mapped at its real Unicode code point, so UTF-8 art shows too.
Every glyph also sits at U+F100 + b, a stand-in in the Private Use Area that
the program draws for characters Qt's layout would hide (control and format
characters) or that the map above puts another glyph at (U+00E4 shows the
glyph of byte 0xE4, where a Unicode text means the code page 437 ä).
"""

import argparse
import gzip
import os
import struct
import sys
from io import BytesIO

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib.ttCollection import TTCollection

HERE = os.path.dirname(os.path.abspath(__file__))
CONSOLEFONTS = "/usr/share/consolefonts"

VERSION = "1.000"
# 2000-01-01 00:00:00 UTC in seconds since 1904-01-01, so that the output
# does not depend on the day it is built.
FIXED_TIMESTAMP = 3029529600

# The stand-in of byte b is U+F100 + b.
STAND_IN_BASE = 0xF100

UNITS_PER_PIXEL = 64
CELL_WIDTH = 8

# Sources in order of preference.  The 16-row fonts all carry the same
# design; the Full* one has the true double-line box glyphs and half blocks
# (Uni2/Lat15 substitute single lines for double ones, see
# glyph_from_sources).  The 14-row fonts mix several designs, so the list
# starts with the ones of one design (capitals on rows 3-11) and falls back
# to the others for what those lack.
SOURCES = {
    16: ["FullGreek-VGA16", "Uni2-VGA16", "Lat15-VGA16"],
    14: ["FullCyrSlav-VGA14", "Uni1-VGA14", "CyrSlav-VGA14", "FullGreek-VGA14",
         "Greek-VGA14"],
}

# Box drawing and block elements of the smaller sizes are cut from the 16-row
# set: the 14-row fonts place the double lines inconsistently (some glyphs are
# 16-row ones with the bottom cut off), which breaks the joins of box art.
ART_ROWS = 16
ART_FIRST, ART_LAST = 0x2500, 0x259F

# Unicode of the code page 437 glyphs of bytes 0x00-0x1F and 0x7F (the
# classic symbols); Python's cp437 codec gives control characters there.
CP437_LOW = [
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
]
CP437_HOUSE = 0x2302

# Code page 1252 decoding of 0x80-0x9F; None marks the five undefined bytes,
# which Windows (and Qt's "windows-1252" decoder) map to U+0081 etc.
CP1252_HIGH = [
    0x20AC, None, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, None, 0x017D, None,
    None, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, None, 0x017E, 0x0178,
]

# The pointers of bytes 0x10/0x11, which no console font has: the classic PC
# shape, 7 pixels wide and 11 rows high, starting on row 2.
POINTERS = {
    0x25BA: (2, ["#.......", "##......", "###.....", "####....", "#####...",
                 "#######.", "#####...", "####....", "###.....", "##......",
                 "#......."]),
    0x25C4: (2, [".......#", "......##", ".....###", "....####", "...#####",
                 ".#######", "...#####", "....####", ".....###", "......##",
                 ".......#"]),
}

# Glyphs drawn here, (first row, rows), because no console font has them or
# has them right.  They take precedence over the sources.
HAND_DRAWN = {
    16: {
        **POINTERS,
        # The console font's upper half block has 7 rows over the lower one's
        # 8, leaving a gap where art puts them side by side or one above the
        # other; here they split the cell exactly.
        0x2580: (0, ["########"] * 8),
    },
    14: {
        **POINTERS,
        # Six symbols that the 14-row fonts lack or show with another glyph
        # (n superscript appears as a copyright sign), adapted from the
        # 16-row ones to the 14-row proportions: capitals on rows 3-11,
        # mathematical signs centred on row 7.
        0x20A7: (3, ["######..", ".##..##.", ".#####..", ".##...#.", ".##..##.",
                     ".##.####", ".##..##.", ".##..##.", "####..##"]),
        0x2310: (7, ["#######.", "##......", "##......", "##......"]),
        0x221E: (4, [".###.##.", "##.##.##", "##.##.##", ".##.###."]),
        0x2229: (4, [".#####..", "##...##.", "##...##.", "##...##.", "##...##.",
                     "##...##.", "##...##.", "##...##."]),
        0x2261: (4, ["#######.", "........", "........", "#######.", "........",
                     "........", "#######."]),
        0x207F: (2, ["#.##....", "##.##...", "##.##...", "##.##...", "##.##..."]),
    },
}

FACES = {
    # rows: (ascent, descent) in pixels; the baseline sits under the capitals.
    16: (12, 4),
    14: (12, 2),
}

FONTS = [
    # (file, [(family, PostScript name, rows), ...])
    ("fdata.nf", [("VIDUD OVU", "VIDUDOVU", 16), ("ASCII", "ASCII", 16)]),
    ("tfdata.nf", [("ASCII EGA", "ASCIIEGA", 14)]),
]

COPYRIGHT = (
    "Glyphs from the VGA console fonts of Debian's console-setup, public "
    "domain as console fonts; the VGA set derives from u_vga16.bdf, "
    "Copyright (c) 2000, 2001 by Dmitry Bolkhovityanov (MIT/X11-style "
    "licence). TrueType conversion for Orvane."
)

LICENSE = """\
Copyright (c) 2000, 2001 by Dmitry Bolkhovityanov.  All Rights Reserved.

Permission is hereby granted, free of charge, to any person obtaining a copy
of this software and associated documentation files (the "Software"), to deal
in the Software without restriction, including without limitation the rights
to use, copy, modify, merge, publish, distribute, sublicense, and/or sell
copies of the Software, and to permit persons to whom the Software is
furnished to do so, subject to the following conditions:

The above copyright notice and this permission notice shall be included in
all copies or substantial portions of the Software.

THE SOFTWARE IS PROVIDED "AS IS", WITHOUT WARRANTY OF ANY KIND, EXPRESS OR
IMPLIED, INCLUDING BUT NOT LIMITED TO THE WARRANTIES OF MERCHANTABILITY,
FITNESS FOR A PARTICULAR PURPOSE AND NONINFRINGEMENT.  IN NO EVENT SHALL THE
XFREE86 PROJECT BE LIABLE FOR ANY CLAIM, DAMAGES OR OTHER LIABILITY, WHETHER
IN AN ACTION OF CONTRACT, TORT OR OTHERWISE, ARISING FROM, OUT OF OR IN
CONNECTION WITH THE SOFTWARE OR THE USE OR OTHER DEALINGS IN THE SOFTWARE.

Except as contained in this notice, the name of Dmitry Bolkhovityanov shall
not be used in advertising or otherwise to promote the sale, use or other
dealings in this Software without prior written authorization from the
Dmitry Bolkhovityanov.

All console fonts are public domain by nature; the legacy*.bdf sources of
console-setup were generated automatically from console fonts and are public
domain too (console-setup, /usr/share/doc/console-setup-linux/copyright.fonts.gz)."""


def cp437_unicode(b):
    if b < 0x20:
        return CP437_LOW[b]
    if b == 0x7F:
        return CP437_HOUSE
    return ord(bytes([b]).decode("cp437"))


def cp1252_unicode(b):
    if 0x80 <= b <= 0x9F:
        return CP1252_HIGH[b - 0x80] or b
    return b  # ASCII, C0 controls and 0xA0-0xFF are Latin-1


# --- PSF reading -------------------------------------------------------------

class PsfFont:
    """A PSF1 or PSF2 console font: 8 px wide glyph bitmaps and the Unicode
    table that tells which glyph shows which code point."""

    def __init__(self, path):
        with gzip.open(path) as f:
            data = f.read()
        if data[:2] == b"\x36\x04":
            mode, self.height = data[2], data[3]
            count = 512 if mode & 0x01 else 256
            self.width, header, has_table = 8, 4, bool(mode & 0x06)
            glyph_size = self.height
        else:
            magic, _, header, flags, count, glyph_size, self.height, self.width = \
                struct.unpack_from("<8I", data)
            if magic != 0x864AB572:
                raise ValueError(f"{path}: not a PSF font")
            has_table = bool(flags & 0x01)
        if self.width != CELL_WIDTH:
            raise ValueError(f"{path}: glyphs are {self.width} px wide, not {CELL_WIDTH}")
        self.glyphs = [data[header + i * glyph_size: header + (i + 1) * glyph_size]
                       for i in range(count)]
        self.unicode = {}
        if has_table:
            table = data[header + count * glyph_size:]
            read = self._psf1_entries if data[:2] == b"\x36\x04" else self._psf2_entries
            for index, entries in enumerate(read(table, count)):
                for cp in entries:
                    self.unicode.setdefault(cp, index)
        self.users = {}
        for cp, index in self.unicode.items():
            self.users.setdefault(index, []).append(cp)

    @staticmethod
    def _psf1_entries(table, count):
        pos = 0
        for _ in range(count):
            entries, in_sequence = [], False
            while True:
                (v,) = struct.unpack_from("<H", table, pos)
                pos += 2
                if v == 0xFFFF:
                    break
                if v == 0xFFFE:
                    in_sequence = True  # combining sequences: not single code points
                elif not in_sequence:
                    entries.append(v)
            yield entries

    @staticmethod
    def _psf2_entries(table, count):
        pos = 0
        for _ in range(count):
            end = table.index(b"\xFF", pos)
            singles = table[pos:end].split(b"\xFE")[0]
            yield [ord(ch) for ch in singles.decode("utf-8")]
            pos = end + 1

    def bitmap(self, index):
        """Rows of the glyph as strings of '#' and '.'."""
        return ["".join("#" if byte & (0x80 >> x) else "." for x in range(CELL_WIDTH))
                for byte in self.glyphs[index][:self.height]]


def glyph_from_sources(sources, cp, repertoire, rows):
    """The bitmap for code point cp and where it came from.  A font's glyph
    only counts when it serves no other character of the repertoire and is
    not blank: the console fonts show a character they lack with a look-alike
    (a double line with a single one, a triangle with an arrow), which would
    be a wrong glyph here."""
    if cp in HAND_DRAWN[rows]:
        top, drawn = HAND_DRAWN[rows][cp]
        bitmap = ["." * CELL_WIDTH] * rows
        bitmap[top:top + len(drawn)] = drawn
        return bitmap[:rows], "hand-drawn"
    for font in sources:
        index = font.unicode.get(cp)
        if index is None:
            continue
        bitmap = font.bitmap(index)
        shared = [c for c in font.users[index] if c != cp and c in repertoire]
        if shared or "#" not in "".join(bitmap):
            continue
        return bitmap, font.name
    raise SystemExit(f"no {rows}-row glyph for U+{cp:04X} in any source")


def cropped_art(bitmap16, rows):
    """A box-drawing or block glyph of the 16-row set cut to `rows` rows by
    dropping top and bottom rows that repeat the row one or two further in
    (lines running through, or a shade pattern), so the lines stay where the
    joins expect them and the patterns still tile."""
    cut = len(bitmap16) - rows
    assert cut % 2 == 0, "an odd cut would break two-row shade patterns"
    top, bottom = cut // 2, len(bitmap16) - cut // 2
    for r in range(top):
        assert bitmap16[r] in (bitmap16[r + 1], bitmap16[r + 2]), "art glyph changes at the top"
    for r in range(bottom, len(bitmap16)):
        assert bitmap16[r] in (bitmap16[r - 1], bitmap16[r - 2]), "art glyph changes at the bottom"
    return bitmap16[top:bottom]


# --- outlines ------------------------------------------------------------------

def trace_outline(bitmap, ascent):
    """Contours around the lit pixels, in pixel units with y up and the
    baseline at 0: outer contours clockwise, holes counter-clockwise, no
    overlaps, collinear points merged.  Pixels that touch only at a corner
    get separate contours."""
    rows = len(bitmap)

    def lit(x, r):
        return 0 <= r < rows and 0 <= x < CELL_WIDTH and bitmap[r][x] == "#"

    edges = {}  # start point -> end points; the lit side is on the right

    def add(a, b):
        edges.setdefault(a, []).append(b)

    for r in range(rows):
        top = ascent - r
        for x in range(CELL_WIDTH):
            if not lit(x, r):
                continue
            if not lit(x - 1, r):
                add((x, top - 1), (x, top))
            if not lit(x, r - 1):
                add((x, top), (x + 1, top))
            if not lit(x + 1, r):
                add((x + 1, top), (x + 1, top - 1))
            if not lit(x, r + 1):
                add((x + 1, top - 1), (x, top - 1))

    # Each edge continues with the edge leaving its end point; where two
    # regions meet at a corner there are two, and turning right (towards
    # the lit pixel) keeps the regions apart.
    successor = {}
    for a, ends in edges.items():
        for b in ends:
            following = edges[b]
            if len(following) == 1:
                successor[(a, b)] = (b, following[0])
            else:
                right = (b[0] + (b[1] - a[1]), b[1] - (b[0] - a[0]))
                assert right in following
                successor[(a, b)] = (b, right)

    contours = []
    for edge in sorted(successor):
        if edge not in successor:
            continue
        path = []
        while edge in successor:
            path.append(edge[0])
            edge = successor.pop(edge)
        contours.append(merge_collinear(path))
    return contours


def merge_collinear(path):
    out = []
    n = len(path)
    for i in range(n):
        a, b, c = path[i - 1], path[i], path[(i + 1) % n]
        if (b[0] - a[0]) * (c[1] - b[1]) != (b[1] - a[1]) * (c[0] - b[0]):
            out.append(b)
    return out


def winding_at(contours, px, py):
    """Non-zero winding number of the point (px, py) (y up)."""
    winding = 0
    for contour in contours:
        for (x0, y0), (x1, y1) in zip(contour, contour[1:] + contour[:1]):
            if x0 != x1:
                continue  # horizontal edges never cross a horizontal ray
            if x0 > px and min(y0, y1) < py < max(y0, y1):
                winding += 1 if y1 < y0 else -1
    return winding


def check_outline(bitmap, ascent, contours):
    """Every pixel centre is inside the outline exactly when the pixel is lit,
    with winding +1 (clockwise, no overlap), so rasterising is exact."""
    for r, row in enumerate(bitmap):
        for x, pixel in enumerate(row):
            w = winding_at(contours, x + 0.5, ascent - r - 0.5)
            if w != (1 if pixel == "#" else 0):
                raise SystemExit(f"outline does not match the bitmap at column {x}, row {r}")


def make_glyph(bitmap, ascent):
    contours = trace_outline(bitmap, ascent)
    check_outline(bitmap, ascent, contours)
    pen = TTGlyphPen(None)
    for contour in contours:
        pen.moveTo((contour[0][0] * UNITS_PER_PIXEL, contour[0][1] * UNITS_PER_PIXEL))
        for x, y in contour[1:]:
            pen.lineTo((x * UNITS_PER_PIXEL, y * UNITS_PER_PIXEL))
        pen.closePath()
    return pen.glyph()


# --- fonts ---------------------------------------------------------------------

def glyph_name(b, cp):
    if b == 0:
        return ".null"
    if cp == 0x20:
        return "space"
    return f"uni{cp:04X}"


def load_sources(rows):
    fonts = []
    for name in SOURCES[rows]:
        font = PsfFont(os.path.join(CONSOLEFONTS, name + ".psf.gz"))
        if font.height != rows:
            raise SystemExit(f"{name}: {font.height} rows, expected {rows}")
        font.name = name
        fonts.append(font)
    return fonts


def build_glyph_set(rows):
    """Glyph order, bitmaps and character map shared by the faces of one size."""
    sources = load_sources(rows)
    art_sources = load_sources(ART_ROWS) if rows != ART_ROWS else sources
    repertoire = {cp437_unicode(b) for b in range(256)}
    order, bitmaps, cmap, origin = [".notdef"], {}, {}, {}
    blank = ["." * CELL_WIDTH] * rows
    notdef = ["." * CELL_WIDTH] * rows
    ascent, _ = FACES[rows]
    for r in range(ascent - 9, ascent):
        notdef[r] = ".#####.." if r in (ascent - 9, ascent - 1) else ".#...#.."
    bitmaps[".notdef"] = notdef

    for b in range(256):
        cp = cp437_unicode(b)
        name = glyph_name(b, cp)
        if cp in (0x0000, 0x0020, 0x00A0):
            bitmaps[name] = blank
            origin[cp] = "blank"
        elif rows != ART_ROWS and ART_FIRST <= cp <= ART_LAST:
            art, where = glyph_from_sources(art_sources, cp, repertoire, ART_ROWS)
            bitmaps[name], origin[cp] = cropped_art(art, rows), f"{where}, cropped"
        else:
            bitmaps[name], origin[cp] = glyph_from_sources(sources, cp, repertoire, rows)
        order.append(name)
        cmap[cp1252_unicode(b)] = name
    for b in range(256):
        cp = cp437_unicode(b)
        cmap.setdefault(cp, glyph_name(b, cp))
    for b in range(256):
        cmap[STAND_IN_BASE + b] = glyph_name(b, cp437_unicode(b))
    return order, bitmaps, cmap, origin


def bitmap_top(bitmap, ascent):
    first = next(r for r, row in enumerate(bitmap) if "#" in row)
    return (ascent - first) * UNITS_PER_PIXEL


def build_font(family, ps_name, rows, glyph_set):
    order, bitmaps, cmap, _ = glyph_set
    ascent, descent = FACES[rows]
    upm = (ascent + descent) * UNITS_PER_PIXEL
    advance = CELL_WIDTH * UNITS_PER_PIXEL
    px = UNITS_PER_PIXEL

    fb = FontBuilder(upm, isTTF=True)
    fb.updateHead(created=FIXED_TIMESTAMP, modified=FIXED_TIMESTAMP,
                  fontRevision=float(VERSION),
                  flags=0x000B,  # baseline at y=0, lsb at x=0, integer ppem
                  lowestRecPPEM=rows)
    fb.setupGlyphOrder(order)
    fb.setupCharacterMap(cmap)
    glyphs = {name: make_glyph(bitmaps[name], ascent) for name in order}
    fb.setupGlyf(glyphs)
    metrics = {}
    for name in order:
        g = glyphs[name]
        metrics[name] = (advance, g.xMin if g.numberOfContours else 0)
    fb.setupHorizontalMetrics(metrics)
    fb.setupHorizontalHeader(ascent=ascent * px, descent=-descent * px, lineGap=0)

    x_height = bitmap_top(bitmaps["uni0078"], ascent)
    cap_height = bitmap_top(bitmaps["uni0048"], ascent)
    fb.setupNameTable({
        "copyright": COPYRIGHT,
        "familyName": family,
        "styleName": "Regular",
        "uniqueFontIdentifier": f"Orvane: {family}: {VERSION}",
        "fullName": family,
        "version": f"Version {VERSION}",
        "psName": ps_name,
        "manufacturer": "Orvane",
        "description": (f"Code page 437 screen font, {CELL_WIDTH}x{rows} pixel cells, "
                        "glyphs placed at the code page 1252 characters of their bytes."),
        "licenseDescription": LICENSE,
    })
    fb.setupOS2(
        version=4,
        xAvgCharWidth=advance,
        usWeightClass=400,
        usWidthClass=5,
        fsType=0,  # installable: PDF printing may embed it
        ySubscriptXSize=upm * 5 // 8, ySubscriptYSize=upm * 5 // 8,
        ySubscriptXOffset=0, ySubscriptYOffset=2 * px,
        ySuperscriptXSize=upm * 5 // 8, ySuperscriptYSize=upm * 5 // 8,
        ySuperscriptXOffset=0, ySuperscriptYOffset=5 * px,
        yStrikeoutSize=px,
        yStrikeoutPosition=(x_height // px // 2 + 1) * px,
        panose=dict(bFamilyType=2, bSerifStyle=0, bWeight=5, bProportion=9,
                    bContrast=0, bStrokeVariation=0, bArmStyle=0,
                    bLetterForm=0, bMidline=0, bXHeight=0),
        achVendID="ORVN",
        fsSelection=0x00C0,  # REGULAR | USE_TYPO_METRICS
        usFirstCharIndex=min(cmap),
        usLastCharIndex=min(max(cmap), 0xFFFF),
        sTypoAscender=ascent * px,
        sTypoDescender=-descent * px,
        sTypoLineGap=0,
        usWinAscent=ascent * px,
        usWinDescent=descent * px,
        ulCodePageRange1=1 << 0,   # Latin 1 (1252)
        ulCodePageRange2=1 << 31,  # IBM PC (437)
        sxHeight=x_height,
        sCapHeight=cap_height,
        usDefaultChar=0,
        usBreakChar=0x20,
        usMaxContext=0,
    )
    fb.setupPost(isFixedPitch=1, underlinePosition=-px, underlineThickness=px)
    fb.font.recalcTimestamp = False
    return fb.font


def compile_files():
    glyph_sets = {}
    out = {}
    for filename, faces in FONTS:
        fonts = []
        for family, ps_name, rows in faces:
            if rows not in glyph_sets:
                glyph_sets[rows] = build_glyph_set(rows)
            fonts.append(build_font(family, ps_name, rows, glyph_sets[rows]))
        buf = BytesIO()
        if len(fonts) == 1:
            fonts[0].save(buf)
        else:
            collection = TTCollection()
            collection.fonts = fonts
            collection.save(buf, shareTables=True)
        out[filename] = buf.getvalue()
    return out, glyph_sets


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--check", action="store_true",
                        help="regenerate in memory and compare with the files in place")
    parser.add_argument("--outdir", default=HERE, help="where to write the font files")
    parser.add_argument("--verbose", action="store_true",
                        help="list the glyphs that do not come from the first source")
    args = parser.parse_args()

    files, glyph_sets = compile_files()
    if args.verbose:
        for rows, (_, _, _, origin) in sorted(glyph_sets.items()):
            first = SOURCES[rows][0]
            for cp, where in sorted(origin.items()):
                if where not in (first, "blank"):
                    print(f"{rows} rows: U+{cp:04X} {chr(cp)!r} from {where}")
    status = 0
    for filename, data in files.items():
        path = os.path.join(args.outdir, filename)
        if args.check:
            try:
                with open(path, "rb") as f:
                    same = f.read() == data
            except FileNotFoundError:
                same = False
            print(f"{path}: {'up to date' if same else 'DIFFERS'}")
            status |= 0 if same else 1
        else:
            with open(path, "wb") as f:
                f.write(data)
            print(f"wrote {path} ({len(data)} bytes)")
    return status


if __name__ == "__main__":
    sys.exit(main())
