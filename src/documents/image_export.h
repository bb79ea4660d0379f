#pragma once
// The whole document as a picture: every line drawn as the editor draws it
// (its font, colours, tab stops and line wrap), one image pixel per pixel of
// the editor, with no caret, selection or margin, so that an NFO becomes a
// picture that can be shared anywhere.
//
// Size limits: a picture is at most kMaxSide pixels wide and high and holds
// at most kMaxPixels pixels (about 256 MB at four bytes a pixel); many image viewers
// and libraries give up beyond 32767 pixels a side. With the built-in NFO
// font (8 x 16 pixels a cell) that is 2047 rows. A document of more than
// kMaxCharacters characters is refused before any line is laid out: a picture
// within the limits never holds that many legible characters, and laying out
// more would itself cost a lot of memory.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QSize>
#include <QString>
#include <QTextOption>

class QPlainTextEdit;
class TMemoPad;
class QTextDocument;

namespace imageexport {

constexpr int kMaxSide = 32767;
constexpr qint64 kMaxPixels = 64000000;
constexpr int kMaxCharacters = 2000000;

// How the editor lays out and paints its lines.
struct Style {
    QFont font;
    QTextOption option;    // tab stops, wrap mode and flags of the editor's lines
    qreal lineWidth = 0;   // the width a line may take before it wraps; 0: no wrap
    QColor text = Qt::black;
    QColor background = Qt::white;
    int dpiX = 96;         // the editor's logical resolution, for point-sized fonts
    int dpiY = 96;
};

// The editor's style as it is now.
Style editorStyle(const QPlainTextEdit &editor);
Style editorStyle(const TMemoPad &editor);

enum class Result {
    Ok,
    Empty,      // nothing to draw
    TooLarge,   // beyond the limits above; `size` tells how far
    WriteFailed
};

struct Picture {
    Result result = Result::Empty;
    // The picture's size. A document refused before every line was measured
    // has only the side that ran over, as a lower bound, and 0 for the other;
    // one refused by its character count has neither.
    QSize size;
    QImage image;  // set when result is Ok
};

// Draws the document's lines, one image row of text per display row. A last
// empty line after the final line break is not drawn: it only ends the line
// before it. `document` is the editor's own, whose blocks hold exactly the
// characters the editor draws.
Picture render(const QTextDocument &document, const Style &style);

// Writes the picture as a PNG file, replacing `path` only once the whole file
// is written. On failure `error` says why.
Result writePng(const QImage &image, const QString &path, QString *error);

// The file name the export suggests: the document's path with its extension
// replaced by ".png" ("/art/release.nfo" -> "/art/release.png"); empty when
// there is no file ("0").
QString suggestedFileName(const QString &currentFile);

// The message that refuses a picture beyond the limits.
QString tooLargeMessage(const QSize &size);

} // namespace imageexport
