/*
 * Paints the visible part of a text through QTextLayout, with its selection, its caret and any
 * text being composed. A paint walks down from the geometry's top line, adding up heights, and
 * draws the lines that meet the clip, by one routine when wrapping and another when not. Both take
 * selection ranges counted from the line's start. Ordinary lines are drawn from a layout of the
 * whole line; long lines of equal cells are cut into rows or into the columns in view, and ranges
 * and carets are then shifted to the start of that piece.
 */
#include "pad/pad_drawing.h"

#include <QPainter>

#include <algorithm>
#include <climits>
#include <cmath>

PadDrawing::PadDrawing(const PadText &text, PadGeometry &geometry, const PadDrawState &drawState)
    : pad(text)
    , geo(geometry)
    , state(drawState)
{
}

// The clip is taken by value because it is narrowed here, and the narrowed copy decides which
// lines are drawn. Vertical positions come from adding up line heights from contentTop, so a line
// outside the clip is skipped for drawing but must still add its height.
void PadDrawing::paint(QPainter &painter, QRect clip) const
{
    const qreal offsetX = -state.scrollX;
    const QRect view(0, 0, geo.viewWidth(), geo.viewHeight());
    // The brush origin moves with the scrolled text, so a textured or gradient brush keeps its
    // place against the text instead of against the viewport.
    painter.setBrushOrigin(QPointF(offsetX, -geo.topShift()));
    // The right margin stays clear of a selection, as in QPlainTextEdit.
    const int maxX = int(offsetX + geo.documentWidth() - geo.margin() + 1);
    clip.setRight(std::min(clip.right(), maxX));
    painter.setClipRect(clip);
    painter.setPen(state.palette.text().color());

    const int lines = pad.lineCount();
    const int rowHeight = geo.rowHeight();
    if (geo.wrap()) {
        qreal y = geo.contentTop();
        for (int line = geo.topRowLine(); line < lines && y <= view.height(); ++line) {
            // Only the top line can start partway through. With 5 rows of 16 pixels and topRowSub
            // 2, it takes up 3 * 16 = 48 pixels plus its bottom extra; later lines count from row
            // 0.
            const int first = line == geo.topRowLine() ? geo.topRowSub() : 0;
            const qreal height = qreal(geo.lineRows(line) - first) * rowHeight + geo.lineBottomExtra(line);
            if (y + height >= clip.top() && y <= clip.bottom())
                drawWrappedLine(painter, line, first, y, clip);
            y += height;
        }
        // The loop reads topRowLine again for each line, so the top is refreshed only once the
        // walk is over.
        geo.refreshTop();
        return;
    }
    qreal y = geo.contentTop();
    // Without wrapping a line is one row, so the top row's number serves directly as a line
    // number.
    for (int line = geo.topRow(); line < lines; ++line) {
        const qreal height = rowHeight + geo.lineBottomExtra(line);
        if (y + height >= clip.top() && y <= clip.bottom())
            drawRow(painter, line, y, clip);
        y += height;
        if (y > view.height())
            break;
    }
}

// Ranges are relative to start and are not cut to the line. For a line at 100, a selection from 90
// to 103 gives start -10 and length 13; callers that draw only a piece of a line do the cutting.
QList<QTextLayout::FormatRange> PadDrawing::selectionsOf(qsizetype start, qsizetype length) const
{
    QList<QTextLayout::FormatRange> selections;
    const qsizetype selStart = std::min(state.caret, state.anchor) - start;
    const qsizetype selEnd = std::max(state.caret, state.anchor) - start;
    // A selection that starts at the line's end still counts, since it covers the line break: in a
    // line of 5, one from 5 to 9 gives a range at 5. One that ends exactly at the line's start
    // (selEnd 0) gives none, and neither does an empty one.
    if (selStart < length + 1 && selEnd > 0 && selEnd > selStart) {
        QTextLayout::FormatRange range;
        range.start = int(selStart);
        range.length = int(selEnd - selStart);
        range.format.setBackground(state.palette.brush(state.group, QPalette::Highlight));
        range.format.setForeground(state.palette.brush(state.group, QPalette::HighlightedText));
        if (state.fullWidthSelection)
            range.format.setProperty(QTextFormat::FullWidthSelection, true);
        selections.append(range);
    }
    const qsizetype shown = state.shownCaret;
    // Both ends are included, because a caret may stand after the last character. The line break
    // takes one position, so a line at 10 of length 5 owns 10 to 15 and the next starts at 16; no
    // caret shows on two lines.
    const bool caretHere = state.caretShown && shown >= start && shown <= start + length;
    // The overwrite caret is a range over one character with text and background colours swapped.
    // At the line's end there is no character to cover, so the callers draw a thin caret there. It
    // is appended after the selection so that it is painted over it.
    if (caretHere && state.overwrite && shown != start + length) {
        QTextLayout::FormatRange range;
        range.start = int(shown - start);
        range.length = 1;
        range.format.setForeground(state.palette.base());
        range.format.setBackground(state.palette.text());
        selections.append(range);
    }
    return selections;
}

// The top given is the y of row firstSub, not of the line's first row, so rows above it have
// smaller y values. Whether the geometry has counted row starts for the line decides between one
// layout for everything and one per row.
void PadDrawing::drawWrappedLine(QPainter &painter, int line, int firstSub, qreal top, const QRect &clip) const
{
    const qsizetype start = pad.lineStart(line);
    const qsizetype length = pad.lineLength(line);
    const qsizetype caret = state.caret;
    const qreal x = -state.scrollX;
    const int rowHeight = geo.rowHeight();
    QList<QTextLayout::FormatRange> selections = selectionsOf(start, length);
    const qsizetype shown = state.shownCaret;
    const bool caretHere = state.caretShown && shown >= start && shown <= start + length;
    const bool blockCaret = caretHere && state.overwrite && shown != start + length;
    // Composition follows the real caret, while the drawn caret follows shownCaret; the two are
    // tested separately.
    const bool composing = !state.preedit.isEmpty() && caret >= start && caret <= start + length;
    const std::vector<qsizetype> *starts = geo.countedStarts(line);
    if (!starts) {
        // The whole line's layout, its first row shown at the top given.
        std::unique_ptr<QTextLayout> composed;
        // Points either to the temporary layout that composed owns or to the one the geometry
        // hands out, so composed has to live until drawing is done.
        QTextLayout *layout = nullptr;
        if (composing) {
            composed = geo.makeLayout(pad.mid(start, length), geo.margin(), true, int(caret - start), state.preedit,
                                      state.preeditFormats);
            layout = composed.get();
        } else {
            layout = geo.lineLayout(line);
        }
        // The layout begins at the line's first row, so it is moved up by the rows scrolled off:
        // with firstSub 2, rows of 16 and top 0 it is drawn at -32, which puts row 2 at 0.
        const QPointF offset(x, top - qreal(firstSub) * rowHeight);
        // A row from a fallback font draws into its own rows only.
        const bool tall = geo.hasTallRow(*layout);
        if (tall) {
            painter.save();
            const qreal height = qreal(geo.lineRows(line) - firstSub) * rowHeight;
            painter.setClipRect(QRectF(0, top, geo.viewWidth(), height), Qt::IntersectClip);
        }
        layout->draw(&painter, offset, selections, clip);
        // The composed text sits in the layout at the caret, so its own cursor is counted on from
        // there: caret at 4 in the line and preeditCursor 2 give position 6.
        if (composing && state.caretShown && state.preeditCaretShown)
            layout->drawCursor(&painter, offset, int(caret - start) + state.preeditCursor, state.caretPixels);
        else if (caretHere && !blockCaret && !composing)
            layout->drawCursor(&painter, offset, int(shown - start), state.caretPixels);
        if (tall)
            painter.restore();
        return;
    }
    // A long line of cells: each row is laid out with the row after it,
    // which breaks where the whole line does, and only the row is shown.
    const int caretSub = caretHere ? geo.subOf(line, shown - start) : -1;
    const int n = int(starts->size());
    const int viewHeight = geo.viewHeight();
    // The row above the top one may reach a pixel into the view.
    for (int sub = std::max(0, firstSub - 1); sub < n; ++sub) {
        const qreal y = top + qreal(sub - firstSub) * rowHeight;
        // Rows only go further down from here, so the first one below the view or the clip ends
        // the loop; a row above the clip is merely skipped.
        if (y > viewHeight || y > clip.bottom())
            break;
        if (y + rowHeight < clip.top())
            continue;
        const PadGeometry::RowLayout r = geo.rowLayout(line, sub);
        QList<QTextLayout::FormatRange> shifted;
        for (const QTextLayout::FormatRange &range : std::as_const(selections)) {
            // A selection from a row above starts before this one's layout.
            const qsizetype s = std::max<qsizetype>(qsizetype(range.start) - r.base, -1);
            const qsizetype e = qsizetype(range.start) + range.length - r.base;
            if (e <= s || e < 0)
                continue;
            QTextLayout::FormatRange o = range;
            o.start = int(s);
            // The cap keeps start plus length within an int when the layout adds them.
            o.length = int(std::min<qsizetype>(e - s, INT_MAX / 2));
            shifted.append(o);
        }
        // The layout also holds the following row, so the clip is cut to a band one row high;
        // without it that row would be painted here as well.
        const QRect band = clip.intersected(QRect(0, int(y), geo.viewWidth(), rowHeight));
        painter.save();
        painter.setClipRect(band, Qt::IntersectClip);
        const QPointF offset(x, y);
        const bool composingHere = composing && caretSub == sub;
        if (composingHere) {
            // Ends where the row after next starts, so the composed layout covers the same two
            // rows. With starts 0, 80, 160 and 240, row 1 runs to 240, while rows 2 and 3 run to
            // the line's end.
            const qsizetype to = sub + 2 < n ? (*starts)[std::size_t(sub + 2)] : length;
            std::unique_ptr<QTextLayout> composed =
                geo.makeLayout(pad.mid(start + r.base, to - r.base), geo.margin(), true,
                               int(caret - start - r.base), state.preedit, state.preeditFormats);
            composed->draw(&painter, offset, shifted, band);
            if (state.caretShown && state.preeditCaretShown)
                composed->drawCursor(&painter, offset, int(caret - start - r.base) + state.preeditCursor,
                                     state.caretPixels);
        } else {
            r.layout->draw(&painter, offset, shifted, band);
            if (caretSub == sub && !blockCaret)
                r.layout->drawCursor(&painter, offset, int(shown - start - r.base), state.caretPixels);
        }
        painter.restore();
    }
}

void PadDrawing::drawRow(QPainter &painter, int line, qreal top, const QRect &clip) const
{
    const qsizetype start = pad.lineStart(line);
    const qsizetype length = pad.lineLength(line);
    const qsizetype caret = state.caret;
    const QPointF offset(-state.scrollX, top);

    const QList<QTextLayout::FormatRange> selections = selectionsOf(start, length);
    const qsizetype shown = state.shownCaret;
    const bool caretHere = state.caretShown && shown >= start && shown <= start + length;
    const bool blockCaret = caretHere && state.overwrite && shown != start + length;
    // A column of -1 means no thin caret: either none is on this line or it is drawn as a block
    // through the selections.
    const int caretColumn = caretHere && !blockCaret ? int(shown - start) : -1;

    // Text being composed shows at the caret, in a layout of its own.
    const bool composing = !state.preedit.isEmpty() && caret >= start && caret <= start + length;
    if (!geo.isCellLine(line)) {
        std::unique_ptr<QTextLayout> composed;
        QTextLayout *layout = nullptr;
        if (composing) {
            composed = geo.makeLayout(pad.mid(start, length), geo.margin(), false, int(caret - start), state.preedit,
                                      state.preeditFormats);
            layout = composed.get();
        } else {
            layout = geo.lineLayout(line);
        }
        const bool tall = geo.hasTallRow(*layout);
        if (tall) {
            painter.save();
            painter.setClipRect(QRectF(0, top, geo.viewWidth(), geo.rowHeight()), Qt::IntersectClip);
        }
        layout->draw(&painter, offset, selections, clip);
        if (composing && state.caretShown && state.preeditCaretShown)
            layout->drawCursor(&painter, offset, int(caret - start) + state.preeditCursor, state.caretPixels);
        else if (caretColumn >= 0 && !composing)
            layout->drawCursor(&painter, offset, caretColumn, state.caretPixels);
        if (tall)
            painter.restore();
        return;
    }

    // A long line of one-cell characters: each character is one advance on
    // from the one before, so the part in view laid out alone and put at its
    // column's x draws the same pixels as the whole line would.
    const auto columnOf = [&](qreal x) { return std::clamp<qint64>(geo.cellColumnAt(x), 0, length); };
    // Two spare columns on each side let ink that reaches out of its cell show at the clip's edge.
    // Columns 100 to 180 in view of a line of 5000 give the part from 98 to 182.
    const qsizetype from = std::max<qint64>(0, columnOf(clip.left() - offset.x()) - 2);
    // QRect's right() is the last pixel inside, so the clip's edge is one further.
    const qsizetype to = std::min<qint64>(length, columnOf(clip.right() + 1 - offset.x()) + 2);
    // An empty line gives 0 for both ends, yet goes on when it has a caret to draw.
    if (to <= from && caretColumn < 0)
        return;
    const bool composingHere = composing && caret - start >= from && caret - start <= to;
    // The part's left edge is the x of its first column, so the offset stays the same as for a
    // whole line.
    std::unique_ptr<QTextLayout> part =
        geo.makeLayout(pad.mid(start + from, to - from), geo.cellX(from), false,
                       composingHere ? int(caret - start - from) : -1, state.preedit, state.preeditFormats);
    // A selection past the part's end stops there, unless the part ends with
    // the line: then it covers the line's end as it would.
    const qint64 end = to == length ? qint64(INT_MAX) : qint64(to);
    QList<QTextLayout::FormatRange> partSelections;
    for (const QTextLayout::FormatRange &range : selections) {
        // For a part from 98 to 182, a selection from 50 to 120 is cut to 98 to 120 and becomes
        // start 0, length 22. The sums are 64-bit so that start plus length cannot overflow.
        const qint64 s = std::max<qint64>(range.start, from);
        const qint64 e = std::min<qint64>(qint64(range.start) + range.length, end);
        if (e <= s)
            continue;
        QTextLayout::FormatRange o = range;
        o.start = int(s - from);
        o.length = int(e - s);
        partSelections.append(o);
    }
    part->draw(&painter, offset, partSelections, clip);
    // Positions count from the part's first column: caret column 120, from 98 and preeditCursor 2
    // give 24.
    if (composingHere && state.caretShown && state.preeditCaretShown)
        part->drawCursor(&painter, offset, int(caret - start - from) + state.preeditCursor, state.caretPixels);
    else if (!composingHere && caretColumn >= from && caretColumn <= to)
        part->drawCursor(&painter, offset, int(caretColumn - from), state.caretPixels);
}
