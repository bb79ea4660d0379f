#pragma once

#include "pad/pad_geometry.h"
#include "pad/pad_text.h"

#include <QList>
#include <QPalette>
#include <QRect>
#include <QString>
#include <QTextLayout>

class QPainter;

// What the drawing needs of the view besides the rows.
struct PadDrawState {
    qsizetype caret = 0;
    qsizetype anchor = 0;
    // The caret as drawn: where a drop would go while text is dragged over.
    qsizetype shownCaret = 0;
    bool caretShown = false;
    bool overwrite = false;
    // Text being composed shows at the caret.
    QString preedit;
    int preeditCursor = 0;
    bool preeditCaretShown = true; // an input method may hide it
    QList<QTextLayout::FormatRange> preeditFormats;
    int caretPixels = 1;
    int scrollX = 0;
    QPalette palette;
    QPalette::ColorGroup group = QPalette::Active;
    bool fullWidthSelection = false;
};

// Draws the rows in view as QPlainTextEdit draws its blocks: the text, the
// selection, the caret or the overwrite block, the text being composed.
class PadDrawing {
public:
    PadDrawing(const PadText &text, PadGeometry &geometry, const PadDrawState &state);
    // clip: the viewport's part to draw.
    void paint(QPainter &painter, QRect clip) const;

private:
    QList<QTextLayout::FormatRange> selectionsOf(qsizetype start, qsizetype length) const;
    void drawRow(QPainter &painter, int line, qreal top, const QRect &clip) const;
    void drawWrappedLine(QPainter &painter, int line, int firstSub, qreal top, const QRect &clip) const;

    const PadText &pad;
    PadGeometry &geo;
    const PadDrawState &state;
};
