// The top row and what follows from it: the y of rows, hit tests, caret
// rectangles, the scroll range and where pages and scrolls put the top.
#include "pad/pad_geometry.h"

#include <QFontMetrics>
#include <QWidget>

#include <algorithm>

void PadGeometry::resetTop()
{
    topLine = topBlock = topSub = 0;
    topFracture = 0;
}

void PadGeometry::placeTop(int line)
{
    topBlock = line;
    topSub = 0;
    topFracture = 0;
}

void PadGeometry::refreshTop() const
{
    if (wrapOn)
        topLine = rows.firstRow(topBlock) + topSub;
}

void PadGeometry::moveTop(int line, int sub)
{
    if (line == topBlock && sub == topSub)
        return;
    // The old top's offset as laid out now; a line gone takes no fraction.
    const bool known = topBlock < pad.lineCount();
    const qreal before = known ? topShift() : 0;
    const bool down = line > topBlock || (line == topBlock && sub > topSub);
    topBlock = line;
    topSub = sub;
    if (!known || !surface || !surface->isVisible() || !surface->updatesEnabled()) {
        topFracture = 0; // nothing scrolled: the new offset as it is
        return;
    }
    // The pixels scroll by the move cut towards zero; lines' heights are
    // whole pixels, so only the offsets' fractions decide what is left.
    const qreal move = before - topOffset(line, sub);
    const qreal fraction = move - std::floor(move);
    topFracture = down ? (fraction > 0 ? fraction - 1 : 0) : fraction;
}

bool PadGeometry::scrolledTo(int row)
{
    if (wrapOn) {
        const PadRows::Place place = rows.lineOfRow(row);
        moveTop(place.line, place.row);
        topLine = row;
        lineRows(topBlock);
        refreshTop();
        return false;
    }
    moveTop(row, 0);
    topLine = row;
    const int lines = pad.lineCount();
    const int height = viewHeight();
    const qreal before = widestLine;
    for (int line = topLine, y = rowTop(topLine); line < lines && y <= height; ++line, y += rowPixels)
        measureLine(line);
    return widestLine != before;
}

qreal PadGeometry::topOffset(int line, int sub) const
{
    if (sub > 0 && wrapOn) {
        if (sub > lineRows(line))
            return 0;
        // The bottom of the row above the top one, as laid out: its height
        // follows the glyphs on it and need not be whole pixels.
        const RowLayout r = rowLayout(line, sub - 1);
        const QTextLine row = r.layout->lineAt(r.index);
        // A row a fallback font makes taller still ends where the font's do.
        const qreal height = row.ascent() > rowAscent + 0.01 ? rowNatural : row.naturalTextRect().bottom() - row.y();
        return qreal(sub - 1) * rowPixels + height;
    }
    return line == 0 && sub == 0 ? -documentMargin : 0;
}

qreal PadGeometry::rowY(int line, int sub) const
{
    if (!wrapOn)
        return rowTop(line);
    // Rows near the top are summed from it; others need their lines counted.
    if (line >= topBlock && line - topBlock <= 512) {
        qint64 row = -topSub;
        for (int l = topBlock; l < line; ++l)
            row += lineRows(l);
        return contentTop() + qreal(row + sub) * rowPixels;
    }
    const int first = firstRowOf(line);
    return contentTop() + qreal(qint64(first) + sub - topLine) * rowPixels;
}

qreal PadGeometry::positionY(qsizetype position) const
{
    const int line = pad.lineOf(position);
    return rowY(line, subOf(line, position - pad.lineStart(line)));
}

int PadGeometry::rowTop(int line) const
{
    return int(contentTop()) + (line - topLine) * rowPixels;
}

QRect PadGeometry::cursorRect(qsizetype position, bool overwrite, int scrollX) const
{
    const int line = pad.lineOf(position);
    const qsizetype column = position - pad.lineStart(line);
    if (wrapOn) {
        const int sub = subOf(line, column);
        const RowLayout r = rowLayout(line, sub);
        const QTextLine row = r.layout->lineAt(r.index);
        const int at = int(column - r.base);
        const qreal x = row.cursorToX(at);
        qreal width = 1;
        if (overwrite) {
            // As Qt has it, measured against the row's length less its start.
            if (at < row.textLength() - row.textStart())
                width += row.cursorToX(at + 1) - x;
            else
                width += QFontMetrics(QFont()).horizontalAdvance(QLatin1Char(' '));
        }
        return QRectF(x - scrollX, caretTop(rowY(line, sub)), width, rowPixels).toRect();
    }
    const qreal x = columnX(line, column);
    qreal width = 1;
    if (overwrite) {
        if (column < pad.lineLength(line))
            width += columnX(line, column + 1) - x;
        else // QPlainTextEdit measures this space in the default font, not the text's
            width += QFontMetrics(QFont()).horizontalAdvance(QLatin1Char(' '));
    }
    const QRectF r(x - scrollX, caretTop(contentTop() + qreal(line - topLine) * rowPixels), width, rowPixels);
    return r.toRect();
}

QRect PadGeometry::anchorRect(qsizetype position, int scrollX) const
{
    const qreal x = caretX(position) - scrollX;
    return QRectF(x, caretTop(positionY(position)), 1, rowPixels).toRect();
}

std::optional<QPoint> PadGeometry::pointOfPosition(qsizetype position, int scrollX)
{
    if (position < 0 || position > pad.size())
        return std::nullopt;
    const int line = pad.lineOf(position);
    const int sub = subOf(line, position - pad.lineStart(line));
    const qreal y = caretTop(wrapOn ? rowY(line, sub) : rowTop(line));
    return QPointF(caretX(position) - scrollX, y).toPoint();
}

qsizetype PadGeometry::positionAt(const QPoint &point, int scrollX, bool onCharacter, int *rowHit)
{
    // QPlainTextEdit::cursorForPosition maps the point to whole pixels of
    // the content; its mouse events keep the fraction.
    const qreal shift = topShift();
    return hitAt(QPointF(point.x(), std::trunc(point.y() + shift) - shift), scrollX, onCharacter, rowHit);
}

qsizetype PadGeometry::hitAt(const QPointF &point, int scrollX, bool onCharacter, int *rowHit)
{
    // As QPlainTextEdit hits: the line whose rows span the point's y, from
    // the top line on; above a line's rows its start, below them its end.
    const qreal x = point.x() + scrollX;
    const int lines = pad.lineCount();
    const qreal pointY = point.y() + topShift(); // the top line's top is 0
    qreal top = 0;
    int line = topBlock;
    qreal height = qreal(lineRows(line)) * rowPixels + lineBottomExtra(line);
    while (line + 1 < lines && top + height <= pointY) {
        top += height;
        ++line;
        height = qreal(lineRows(line)) * rowPixels + lineBottomExtra(line);
    }
    while (line > 0 && top > pointY) {
        --line;
        top -= qreal(lineRows(line)) * rowPixels + lineBottomExtra(line);
    }
    const int n = lineRows(line);
    const qreal y = pointY - top;
    const int sub = int(std::floor(y / rowPixels));
    qsizetype at = 0;
    if (sub < 0)
        at = pad.lineStart(line);
    else if (sub >= n)
        at = pad.lineEnd(line);
    else if (wrapOn && y >= qreal(sub) * rowPixels + naturalRowPixels) // below the row's text, above the next
        at = pad.lineStart(line) + subStart(line, sub) + subLength(line, sub);
    else
        at = positionInRow(line, sub, x, onCharacter);
    if (rowHit)
        *rowHit = firstRowOf(line) + std::clamp(sub, 0, n - 1);
    return at;
}

PadGeometry::Range PadGeometry::verticalRange(bool visible)
{
    const int lines = pad.lineCount();
    const int height = viewHeight();
    Range range;
    if (wrapOn) {
        // QPlainTextEdit's range: rows less those of the last page, which
        // counts the rows of the last lines whose tops fit in the view.
        if (visible) {
            const qreal shown = height - documentMargin - 1;
            qreal y = 0;
            for (int line = lines - 1; line >= 0; --line) {
                const int n = lineRows(line);
                y += qreal(n) * rowPixels + lineBottomExtra(line);
                if (y > shown) {
                    int sub = 0;
                    while (sub < n && qreal(sub) * rowPixels < y - shown)
                        ++sub;
                    range.page += n - sub;
                    break;
                }
                range.page += n;
            }
            refreshTop();
            range.maximum = std::max(0, rows.rowCount() - range.page);
        } else {
            range.maximum = std::max(0, rows.rowCount() - 1);
            const int spacing = QFontMetrics(textFont, surface).lineSpacing();
            range.page = spacing ? height / spacing : 0;
        }
        return range;
    }
    // Lines in view and the last page are the ones the plain-text layout has
    // laid out: their widths set the horizontal range.
    for (int line = topLine, y = rowTop(topLine); line < lines && y <= height; ++line, y += rowPixels)
        measureLine(line);
    if (visible) {
        const qreal shown = height - documentMargin - 1;
        qreal y = 0;
        for (int line = lines - 1; line >= 0; --line) {
            measureLine(line);
            y += rowPixels + lineBottomExtra(line);
            if (y > shown)
                break;
            ++range.page;
        }
        range.maximum = std::max(0, lines - range.page);
    } else {
        range.maximum = std::max(0, lines - 1);
        const int spacing = QFontMetrics(textFont, surface).lineSpacing();
        range.page = spacing ? height / spacing : 0;
    }
    return range;
}

std::optional<PadRows::Place> PadGeometry::topToShow(int line, int sub) const
{
    // As QPlainTextEdit scrolls a row into view: a row below the view
    // becomes the last whole row, one above it the first.
    const int viewHeightNow = viewHeight();
    const qreal y = rowY(line, sub);
    if (y + naturalRowPixels >= viewHeightNow) {
        const qreal height = viewHeightNow;
        qreal h = qreal(sub) * rowPixels + naturalRowPixels;
        int block = line;
        int previousVisible = block;
        while (h < height && block > 0) {
            previousVisible = block;
            --block;
            h += qreal(lineRows(block)) * rowPixels;
        }
        const qreal offset = block == 0 ? -documentMargin : 0;
        const int n = lineRows(block);
        int l = 0;
        while (l < n && !(h - offset - qreal(l) * rowPixels <= height))
            ++l;
        if (l >= n) {
            block = previousVisible;
            l = 0;
        }
        return PadRows::Place{block, l};
    }
    if (y < 0)
        return PadRows::Place{line, sub};
    return std::nullopt;
}

std::optional<PadRows::Place> PadGeometry::pageTop(bool down, qreal *lastY) const
{
    // A page down puts the first row not wholly in view at the top; a page
    // up the row a page above the top, as QPlainTextEdit pages. Heights are
    // measured from the top line's top.
    const int lines = pad.lineCount();
    const qreal visibleTop = qreal(topSub) * rowPixels - contentTop();
    const qreal visibleBottom = visibleTop + viewHeight();
    const auto heightOf = [&](int line) { return qreal(lineRows(line)) * rowPixels + lineBottomExtra(line); };
    if (down) {
        int block = topBlock;
        qreal h = 0;
        qreal height = heightOf(block);
        while (h + height <= visibleBottom) {
            if (block + 1 >= lines) {
                if (lastY)
                    *lastY = visibleBottom;
                return std::nullopt;
            }
            h += height;
            ++block;
            height = heightOf(block);
        }
        const int n = lineRows(block);
        const qreal diff = visibleBottom - h;
        int sub = 0;
        while (sub < n - 1 && !(qreal(sub) * rowPixels + naturalRowPixels > diff))
            ++sub;
        return PadRows::Place{block, sub};
    }
    const qreal pageTopY = visibleTop - viewHeight();
    int block = topBlock;
    qreal h = 0;
    while (h >= pageTopY) {
        if (block == 0) {
            if (topBlock == 0 && topSub == 0 && lastY)
                *lastY = 0;
            break;
        }
        --block;
        h -= heightOf(block);
    }
    const int n = lineRows(block);
    const qreal diff = pageTopY - h;
    int sub = 0;
    while (sub < n && !(qreal(sub) * rowPixels >= diff))
        ++sub;
    if (sub == n) {
        if (block + 1 < lines && block + 1 != topBlock) {
            ++block;
            sub = 0;
        } else {
            --sub;
        }
    }
    return PadRows::Place{block, sub};
}

std::pair<int, int> PadGeometry::bandOfLines(int first, int last) const
{
    const int height = viewHeight();
    int top = 0;
    int bottom = 0;
    if (wrapOn) {
        // Lines are walked from the top line: only those in view matter.
        if (last < topBlock)
            return {0, 0};
        qreal y = contentTop() - qreal(topSub) * rowPixels;
        int line = topBlock;
        for (; line < first && y <= height; ++line)
            y += qreal(lineRows(line)) * rowPixels;
        top = std::max(0, int(y) - 1);
        for (; line <= last && line < pad.lineCount() && y <= height; ++line)
            y += qreal(lineRows(line)) * rowPixels;
        bottom = last >= pad.lineCount() - 1 ? height : std::min(height, int(y) + 1);
    } else {
        top = std::max(0, rowTop(first) - 1);
        bottom = last >= pad.lineCount() - 1 ? height : std::min(height, rowTop(last + 1) + 1);
    }
    return {top, bottom};
}

void PadGeometry::applyChange(const PadText::Change &c)
{
    const int line = c.line;
    windows.clear();
    if (wrapOn) {
        // Only the lines the edit touched are counted again.
        rows.applyChange(c);
        // As in QPlainTextEdit the top stays the same line number.
        topBlock = std::clamp(topBlock, 0, pad.lineCount() - 1);
    }
    if (c.linesAdded || c.linesRemoved) {
        layouts.clear();
        cellLines.clear();
        countStarts.clear();
        const auto at = widths.begin() + line + 1;
        if (c.linesRemoved)
            widths.erase(at, at + c.linesRemoved);
        if (c.linesAdded)
            widths.insert(widths.begin() + line + 1, std::size_t(c.linesAdded), -1.f);
    } else {
        layouts.remove(line);
        countStarts.remove(line);
        auto it = cellLines.find(line);
        if (it != cellLines.end() && it.value() == 1 && c.added) {
            // The line stays one of plain cells when what came in is plain.
            bool plain = true;
            const QString added = pad.mid(c.position, c.added);
            for (QChar ch : added) {
                if (!isCell(ch)) {
                    plain = false;
                    break;
                }
            }
            if (!plain)
                cellLines.erase(it);
        }
    }
    const qreal before = widestLine;
    bool shrinking = false;
    for (int i = line; i <= line + c.linesAdded && i < int(widths.size()); ++i) {
        if (widths[std::size_t(i)] >= before)
            shrinking = true;
        widths[std::size_t(i)] = -1;
    }
    if (shrinking || c.linesRemoved) {
        widestLine = 0;
        for (float w : widths)
            widestLine = std::max<qreal>(widestLine, w);
    }
    if (!wrapOn)
        measureLine(line);
    if (wrapOn) {
        if (topSub >= lineRows(topBlock))
            moveTop(topBlock, lineRows(topBlock) - 1);
        refreshTop();
    }
}
