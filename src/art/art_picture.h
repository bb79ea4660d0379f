#pragma once
// ANSI art as a picture: every cell of an AnsiScreen drawn with the code
// page 437 glyph of its byte from the NFO font, in its foreground colour on
// its background colour. The rendered view and the PNG export both show
// this picture, so they always agree. QtGui only, no widgets.

#include "art/ansi_screen.h"
#include "documents/image_export.h"

#include <QFont>
#include <QRawFont>
#include <QSize>

#include <array>
#include <vector>

// The glyphs of one font as masks of one cell each, made once.
class ArtGlyphs {
public:
    explicit ArtGlyphs(const QFont &font);

    QSize cellSize() const { return cell; }
    // Cell-sized, row by row, one byte a pixel: non-zero where ink goes.
    const std::vector<quint8> &mask(quint8 byte);

    // The character the font holds the glyph of byte `byte` at: the built-in
    // NFO fonts store it where code page 1252 decodes the byte; other fonts
    // have it at its Unicode code point.
    static QChar characterOf(quint8 byte, bool builtInLayout);

private:
    QRawFont raw;
    bool builtInLayout = false;
    QSize cell;
    int baseline = 0;
    std::array<std::vector<quint8>, 256> masks;
    std::array<bool, 256> made{};
};

namespace artpicture {

// `forExport`: within the limits of an exported picture (kMaxSide a side);
// otherwise the view's, which has no limit on a side, only on all pixels.
imageexport::Picture render(const AnsiScreen &screen, const QFont &font, bool forExport);

} // namespace artpicture
