/*
 * Turns a grid of cells into an image by stamping one mask per byte value in two colours. render
 * asks ArtGlyphs for the cell size, refuses a picture beyond the limits before its pixels are
 * allocated, gathers the colours to choose between a colour table and plain RGB, and fills the
 * image cell by cell. ArtGlyphs settles the font's layout once and draws a mask when its byte
 * first turns up, so repeated characters cost no new drawing.
 */
#include "art/art_picture.h"

#include "platform/codecs.h"

#include <QFontMetrics>
#include <QGlyphRun>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QRawFont>

#include <algorithm>
#include <cmath>

namespace {

// Code page 437 draws symbols for the control bytes.
constexpr char16_t kControlSymbols[32] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
    0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
    0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
};

// Glyph 0 is the font's sign for a missing character, so it serves as "not found" here.
quint32 glyphFor(const QRawFont &raw, QChar character)
{
    const QList<quint32> indexes = raw.glyphIndexesForString(QString(character));
    return indexes.isEmpty() ? 0 : indexes.constFirst();
}

} // namespace

QChar ArtGlyphs::characterOf(quint8 byte, bool builtInLayout)
{
    if (builtInLayout)
        return decodeCodePage(QByteArray(1, char(byte)), kCodePageWestern).at(0);
    if (byte < 0x20)
        return QChar(kControlSymbols[byte]);
    // A control character in Unicode, but code page 437 draws a house for it.
    if (byte == 0x7F)
        return QChar(0x2302);
    return decodeCodePage(QByteArray(1, char(byte)), 437).at(0);
}

ArtGlyphs::ArtGlyphs(const QFont &font)
    : raw(QRawFont::fromFont(font))
{
    // Only the built-in fonts hold symbols at the control characters, and
    // they keep every glyph where code page 1252 puts its byte.
    builtInLayout = glyphFor(raw, QChar(0x01)) != 0;
    const QFontMetrics metrics(font);
    // One size serves the whole grid: the width of an M, at least one pixel. What a glyph has
    // outside it is cut off in the mask.
    cell = QSize(std::max(1, metrics.horizontalAdvance(QLatin1Char('M'))), std::max(1, metrics.height()));
    baseline = metrics.ascent();
}

// The reference stays good as long as this object does: the masks sit in a fixed array, and a
// finished one is not changed again.
const std::vector<quint8> &ArtGlyphs::mask(quint8 byte)
{
    if (made[byte])
        return masks[byte];
    // Set before the search, so a byte without a glyph is not looked up again. Its mask stays all
    // zeros and shows as background.
    made[byte] = true;
    std::vector<quint8> &bits = masks[byte];
    bits.assign(size_t(cell.width()) * size_t(cell.height()), 0);

    quint32 glyph = glyphFor(raw, characterOf(byte, builtInLayout));
    if (glyph == 0)
        glyph = glyphFor(raw, characterOf(byte, !builtInLayout));
    if (glyph == 0 || byte == ' ')
        return bits;

    QImage image(cell, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Qt::white);
    QGlyphRun run;
    run.setRawFont(raw);
    run.setGlyphIndexes({glyph});
    // A glyph run is placed by its baseline, so y is the ascent and not 0.
    run.setPositions({QPointF(0, baseline)});
    painter.drawGlyphRun(QPointF(0, 0), run);
    painter.end();
    for (int y = 0; y < cell.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        // The image began transparent, so alpha alone tells ink from background.
        for (int x = 0; x < cell.width(); ++x)
            bits[size_t(y) * size_t(cell.width()) + size_t(x)] = qAlpha(line[x]) >= 128 ? 1 : 0;
    }
    return bits;
}

namespace artpicture {

imageexport::Picture render(const AnsiScreen &screen, const QFont &font, bool forExport)
{
    imageexport::Picture picture;
    if (screen.rows <= 0 || screen.columns <= 0)
        return picture;
    ArtGlyphs glyphs(font);
    const QSize cell = glyphs.cellSize();
    const qint64 width = qint64(screen.columns) * cell.width();
    const qint64 height = qint64(screen.rows) * cell.height();
    // Set before the checks, so a caller can name the size when the picture is refused. The
    // products are 64 bits wide and capped only to fit QSize.
    picture.size = QSize(int(std::min<qint64>(width, INT_MAX)), int(std::min<qint64>(height, INT_MAX)));
    const bool sideTooLong = forExport && (width > imageexport::kMaxSide || height > imageexport::kMaxSide);
    if (sideTooLong || width * height > imageexport::kMaxPixels) {
        picture.result = imageexport::Result::TooLarge;
        return picture;
    }
    // Art has few colours: a picture with a colour table is a quarter of the
    // memory and is written as PNG much faster.
    QHash<QRgb, int> slot;
    QList<QRgb> table;
    for (const AnsiCell &c : screen.cells) {
        for (const QRgb colour : {c.foreground, c.background}) {
            // Stops at 257 entries: the one too many shows that a table will not do, and further
            // colours need no counting.
            if (table.size() <= 256 && !slot.contains(colour)) {
                slot.insert(colour, int(table.size()));
                table.append(0xFF000000u | colour);
            }
        }
    }
    const bool indexed = table.size() <= 256;
    // QImage leaves new pixels uninitialised; the loops below cover them all, as the width is
    // exactly columns * cw and the height rows * ch.
    picture.image = QImage(int(width), int(height), indexed ? QImage::Format_Indexed8 : QImage::Format_RGB32);
    if (picture.image.isNull()) {
        picture.result = imageexport::Result::TooLarge;
        return picture;
    }
    if (indexed)
        picture.image.setColorTable(table);
    const int cw = cell.width();
    const int ch = cell.height();
    for (int row = 0; row < screen.rows; ++row) {
        for (int column = 0; column < screen.columns; ++column) {
            const AnsiCell &c = screen.at(column, row);
            const std::vector<quint8> &bits = glyphs.mask(c.glyph);
            if (indexed) {
                // With at most 256 entries in the table, an index fits the one byte of a pixel.
                const uchar ink = uchar(slot.value(c.foreground));
                const uchar paper = uchar(slot.value(c.background));
                for (int y = 0; y < ch; ++y) {
                    uchar *line = picture.image.scanLine(row * ch + y) + column * cw;
                    const quint8 *on = bits.data() + size_t(y) * size_t(cw);
                    for (int x = 0; x < cw; ++x)
                        line[x] = on[x] ? ink : paper;
                }
                continue;
            }
            const QRgb ink = 0xFF000000u | c.foreground;
            const QRgb paper = 0xFF000000u | c.background;
            for (int y = 0; y < ch; ++y) {
                // Cast before adding, so column * cw counts pixels of four bytes here, not single
                // bytes as in the indexed case.
                QRgb *line = reinterpret_cast<QRgb *>(picture.image.scanLine(row * ch + y)) + column * cw;
                const quint8 *on = bits.data() + size_t(y) * size_t(cw);
                for (int x = 0; x < cw; ++x)
                    line[x] = on[x] ? ink : paper;
            }
        }
    }
    picture.result = imageexport::Result::Ok;
    return picture;
}

} // namespace artpicture
