#pragma once
// The reference for what a cell of the built-in NFO font must show: the 8 x 16
// glyphs of the VGA console fonts the font is generated from, read straight
// from Debian's PSF files (console-setup-linux) with their Unicode tables, and
// picked as resources/fonts/README.md says. Nothing here goes through Qt's
// text layout or the font file.

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QString>

#include <array>

namespace consolefont {

// 16 rows, one byte a row, the leftmost pixel in the high bit.
using Bitmap = std::array<quint8, 16>;

// The Unicode character of code page 437's byte b (0x01-0x1F and 0x7F: the
// classic symbols).
char16_t cp437Glyph(int byte);

// The glyph of byte b in the 16-row font; false with `error` set when the
// console fonts cannot be read.
bool glyphOfByte(int byte, Bitmap *bitmap, QString *error);

// Which pixels of the 8 x 16 cell with its top left at (x, y) are ink: the
// ones nearer to `ink` than to `paper`.
Bitmap cellAt(const QImage &image, int x, int y, QColor ink, QColor paper);

// The rows of a bitmap as "#." text, for failure messages.
QString picture(const Bitmap &bitmap);

} // namespace consolefont
