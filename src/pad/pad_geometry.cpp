#include "pad/pad_geometry.h"

#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QRawFont>
#include <QWidget>

#include <algorithm>
#include <climits>

namespace {

// From this length on, a line of one-cell characters is drawn and measured
// from the part in view instead of from a layout of all of it.
constexpr qsizetype LongLine = 4096;
// Wrapped rows: a document of more lines is counted in the background, and
// a query that must count more at once reports its work, a step at a time.
constexpr int LongCount = 20000;
constexpr int ProgressStep = 4096;
// Lines counted at most in one slice of background counting.
constexpr int SliceLines = 1 << 16;
// Up to this size (and LongCount lines) wrapped rows are counted at once.
constexpr qsizetype CountAtOnce = qsizetype(4) << 20;

// A QTextLayout would end its line at these; the view keeps them in the line
// and lays out a stand-in instead (the same ones the QTextDocument editor uses).
QString layoutText(QString text)
{
    for (QChar &c : text) {
        if (c == QChar::LineSeparator)
            c = QChar(0xFDD0);
        else if (c == QChar::ParagraphSeparator)
            c = QChar(0xFDD1);
    }
    return text;
}

} // namespace

PadGeometry::PadGeometry(const PadText &text)
    : pad(text)
{
    widths.assign(1, -1);
    rows.setCounter([this](int line) { return countLine(line); });
}

int PadGeometry::viewWidth() const
{
    return surface ? surface->width() : fixedSize.width();
}

int PadGeometry::viewHeight() const
{
    return surface ? surface->height() : fixedSize.height();
}

void PadGeometry::setFont(const QFont &f)
{
    textFont = f;
    // The row height of the plain-text layout: the line's height with its
    // leading, and a negative leading taken off once more.
    QTextLayout probe(QString(), f, surface);
    probe.beginLayout();
    QTextLine line = probe.createLine();
    line.setLeadingIncluded(true);
    probe.endLayout();
    qreal height = line.height();
    if (line.leading() < 0)
        height += std::ceil(line.leading());
    rowPixels = std::max(1, int(height));
    rowAscent = line.ascent();
    rowStep = height;
    rowNatural = line.naturalTextRect().height();
    naturalRowPixels = std::min<qreal>(rowPixels, line.naturalTextRect().height());
    advance = QFontMetricsF(f, surface).horizontalAdvance(QLatin1Char(' '));
    advance64 = std::max<qint64>(1, qRound64(advance * 64));
    // Columns follow from x only when the layout puts each character one
    // advance on from the one before: no spacing, no kerning pairs.
    cellsByCount = f.letterSpacing() == 0 && f.wordSpacing() == 0
                   && (!f.kerning() || QRawFont::fromFont(f).fontTable("kern").isEmpty());
    cells.setFont(f, surface);
    cellLines.clear();
    layouts.clear();
    std::fill(widths.begin(), widths.end(), -1.f);
    widestLine = 0;
    resetWrap();
}

void PadGeometry::setDisplayMap(std::shared_ptr<const PadDisplayMap> map)
{
    shownAs = std::move(map);
    // Widths, cells and rows all follow from what is drawn.
    setFont(textFont);
}

void PadGeometry::setTabStop(qreal distance)
{
    tabDistance = distance;
    resetWrap();
    layouts.clear();
    forgetWidths();
}

void PadGeometry::forgetWidths()
{
    std::fill(widths.begin(), widths.end(), -1.f);
    widestLine = 0;
}

void PadGeometry::textReplaced()
{
    layouts.clear();
    cellLines.clear();
    widths.assign(std::size_t(pad.lineCount()), -1);
    widestLine = 0;
    resetTop();
    resetWrap();
}

void PadGeometry::resized()
{
    layouts.clear(); // a line's width follows the viewport's
    windows.clear();
}

bool PadGeometry::widthChanged() const
{
    return wrapOn && viewWidth() != wrappedWidth;
}

bool PadGeometry::isCellLine(int line) const
{
    const qsizetype length = pad.lineLength(line);
    if (length <= LongLine || !cellsByCount)
        return false;
    auto it = cellLines.find(line);
    if (it != cellLines.end())
        return it.value() == 1;
    bool plain = true;
    pad.forEachPiece(pad.lineStart(line), length, [&](QStringView piece) {
        for (qsizetype i = 0; plain && i < piece.size(); ++i)
            plain = isCell(piece[i]);
    });
    cellLines.insert(line, plain ? 1 : 0);
    return plain;
}

std::unique_ptr<QTextLayout> PadGeometry::makeLayout(QString text, qreal x, bool wrapped, int preeditAt,
                                                     const QString &preedit,
                                                     const QList<QTextLayout::FormatRange> &preeditFormats) const
{
    auto layout = std::make_unique<QTextLayout>(layoutText(shown(std::move(text))), textFont, surface);
    if (preeditAt >= 0) {
        layout->setPreeditArea(preeditAt, preedit);
        QList<QTextLayout::FormatRange> formats;
        for (QTextLayout::FormatRange range : preeditFormats) {
            range.start += preeditAt;
            formats.append(range);
        }
        layout->setFormats(formats);
    }
    QTextOption option;
    option.setWrapMode(wrapped ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    option.setTabStopDistance(tabDistance);
    layout->setTextOption(option);
    layout->setCacheEnabled(true);
    // The plain-text layout gives a line the viewport's width less the
    // margins: it wraps there, and it matters to what a selection of the
    // line's end covers.
    const qreal width = viewWidth() > 0 ? viewWidth() : qreal(INT_MAX);
    qreal y = 0;
    layout->beginLayout();
    for (;;) {
        QTextLine line = layout->createLine();
        if (!line.isValid())
            break;
        line.setLeadingIncluded(true);
        line.setLineWidth(width - 2 * documentMargin);
        // Every row takes the font's height, also one that a fallback font
        // makes taller (block art must join, and caret, hit tests and the
        // scroll range count fixed rows): its baseline stays the font's.
        line.setPosition(QPointF(x, y + rowAscent - line.ascent()));
        y += rowStep;
    }
    layout->endLayout();
    return layout;
}

bool PadGeometry::hasTallRow(const QTextLayout &layout) const
{
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        if (line.ascent() > rowAscent + 0.01 || line.height() > rowStep + 0.01)
            return true;
    }
    return false;
}

QTextLayout *PadGeometry::lineLayout(int line) const
{
    auto it = layouts.find(line);
    if (it != layouts.end())
        return it.value().get();
    if (layouts.size() > 256)
        layouts.clear();
    std::shared_ptr<QTextLayout> layout =
        makeLayout(pad.mid(pad.lineStart(line), pad.lineLength(line)), documentMargin, wrapOn);
    layouts.insert(line, layout);
    return layout.get();
}

// ---------------------------------------------------------------- word wrap

qreal PadGeometry::wrapWidth() const
{
    return viewWidth() - 2 * documentMargin;
}

const std::vector<qsizetype> *PadGeometry::countedStarts(int line) const
{
    if (!wrapOn || pad.lineLength(line) <= LongLine)
        return nullptr;
    auto it = countStarts.find(line);
    if (it == countStarts.end()) {
        if (countStarts.size() > 64)
            countStarts.clear();
        auto starts = std::make_shared<std::vector<qsizetype>>();
        if (isCellLine(line))
            cells.wrapRows(shown(pad.mid(pad.lineStart(line), pad.lineLength(line))), wrapWidth(), starts.get());
        it = countStarts.insert(line, starts);
    }
    return it.value()->empty() ? nullptr : it.value().get();
}

int PadGeometry::countLine(int line) const
{
    if (!wrapOn)
        return 1;
    const qsizetype length = pad.lineLength(line);
    if (length > LongLine) {
        if (const std::vector<qsizetype> *starts = countedStarts(line))
            return int(starts->size());
    }
    auto it = layouts.find(line);
    if (it != layouts.end())
        return it.value()->lineCount();
    QString text = pad.mid(pad.lineStart(line), length);
    if (length <= LongLine) {
        const int counted = cells.wrapRows(shown(text), wrapWidth());
        if (counted > 0)
            return counted;
    }
    return makeLayout(std::move(text), documentMargin, true)->lineCount();
}

void PadGeometry::syncRows() const
{
    if (wrapOn && rows.lineCount() != pad.lineCount()) {
        // The text was replaced behind the view's back: count it again.
        layouts.clear();
        countStarts.clear();
        windows.clear();
        rows.reset(pad.lineCount());
        topBlock = std::clamp(topBlock, 0, pad.lineCount() - 1);
        topSub = 0;
        topFracture = 0;
        refreshTop();
    }
}

int PadGeometry::lineRows(int line) const
{
    if (!wrapOn)
        return 1;
    syncRows();
    return rows.exactRowsOf(line);
}

qsizetype PadGeometry::subStart(int line, int sub) const
{
    if (!wrapOn)
        return 0;
    if (const std::vector<qsizetype> *starts = countedStarts(line))
        return (*starts)[std::size_t(std::clamp<qsizetype>(sub, 0, qsizetype(starts->size()) - 1))];
    QTextLayout *layout = lineLayout(line);
    return layout->lineAt(std::clamp(sub, 0, layout->lineCount() - 1)).textStart();
}

qsizetype PadGeometry::subLength(int line, int sub) const
{
    if (!wrapOn)
        return pad.lineLength(line);
    if (const std::vector<qsizetype> *starts = countedStarts(line)) {
        const std::size_t i = std::size_t(sub);
        return (i + 1 < starts->size() ? (*starts)[i + 1] : pad.lineLength(line)) - (*starts)[i];
    }
    return lineLayout(line)->lineAt(sub).textLength();
}

int PadGeometry::subOf(int line, qsizetype column) const
{
    if (!wrapOn)
        return 0;
    // A position belongs to the row it starts, the line's end to its last.
    if (const std::vector<qsizetype> *starts = countedStarts(line))
        return int(std::upper_bound(starts->begin(), starts->end(), column) - starts->begin()) - 1;
    const QTextLine row = lineLayout(line)->lineForTextPosition(int(column));
    return row.isValid() ? row.lineNumber() : 0;
}

int PadGeometry::subOfPosition(qsizetype position) const
{
    const int line = pad.lineOf(position);
    return subOf(line, position - pad.lineStart(line));
}

PadGeometry::RowLayout PadGeometry::rowLayout(int line, int sub) const
{
    const std::vector<qsizetype> *starts = countedStarts(line);
    if (!starts)
        return {lineLayout(line), sub, 0};
    // The row laid out with the row after it breaks where the whole line
    // does, and is drawn and hit as a row that is not its line's last.
    const std::size_t i = std::size_t(sub);
    const qsizetype from = (*starts)[i];
    const qsizetype to = i + 2 < starts->size() ? (*starts)[i + 2] : pad.lineLength(line);
    const qsizetype key = pad.lineStart(line) + from;
    auto it = windows.find(key);
    if (it == windows.end()) {
        if (windows.size() > 512)
            windows.clear();
        it = windows.insert(key, std::shared_ptr<QTextLayout>(
                                     makeLayout(pad.mid(key, to - from), documentMargin, true).release()));
    }
    return {it.value().get(), 0, from};
}

void PadGeometry::countThrough(int line) const
{
    if (!wrapOn || line < 0)
        return;
    line = std::min(line, rows.lineCount() - 1);
    if (rows.countedThrough() > line || rows.allCounted())
        return;
    if (reporting || line - rows.countedThrough() < LongCount)
        return;
    // Many lines to count at once: told as work, a few thousand at a time.
    reporting = true;
    if (workStarted)
        workStarted();
    const qint64 total = line + 1;
    while (wrapOn && rows.countedThrough() <= std::min(line, rows.lineCount() - 1) && !rows.allCounted()) {
        rows.countSome(ProgressStep);
        if (workProgress)
            workProgress(std::min<qint64>(rows.countedThrough(), total), total);
    }
    reporting = false;
    if (workFinished)
        workFinished();
}

int PadGeometry::firstRowOf(int line) const
{
    if (!wrapOn)
        return line;
    syncRows();
    countThrough(line - 1);
    const int row = rows.exactFirstRow(line);
    refreshTop();
    return row;
}

PadRows::Place PadGeometry::placeOfRow(int row) const
{
    if (!wrapOn)
        return {std::clamp(row, 0, pad.lineCount() - 1), 0};
    syncRows();
    // Lines not counted yet take one row: the row's line is no further down
    // than that estimate.
    if (!reporting && rows.lineOfRow(row).line - rows.countedThrough() >= LongCount)
        countThrough(rows.lineOfRow(row).line);
    const PadRows::Place place = rows.exactLineOfRow(row);
    refreshTop();
    return place;
}

void PadGeometry::resetWrap()
{
    layouts.clear();
    countStarts.clear();
    windows.clear();
    if (!wrapOn)
        return;
    wrappedWidth = viewWidth();
    rows.reset(pad.lineCount());
    topBlock = std::clamp(topBlock, 0, pad.lineCount() - 1);
    topSub = 0;
    topFracture = 0;
    refreshTop();
}

bool PadGeometry::countsAtOnce() const
{
    return pad.lineCount() <= LongCount && pad.size() <= CountAtOnce;
}

void PadGeometry::countAll()
{
    rows.exactRowCount();
    refreshTop();
}

std::pair<qint64, qint64> PadGeometry::countSlice()
{
    QElapsedTimer clock;
    clock.start();
    // At most 25 ms and SliceLines lines a slice: the window keeps answering,
    // and the progress shown moves in steps even where counting is quick.
    for (int lines = 0; !rows.allCounted() && clock.elapsed() < 25 && lines < SliceLines; lines += 256)
        rows.countSome(256);
    refreshTop();
    return {rows.allCounted() ? rows.lineCount() : rows.countedThrough(), rows.lineCount()};
}

int PadGeometry::rowCount()
{
    if (!wrapOn)
        return pad.lineCount();
    countThrough(pad.lineCount() - 1);
    const int total = rows.exactRowCount();
    refreshTop();
    return total;
}

bool PadGeometry::hasRow(int row)
{
    if (row < 0)
        return false;
    if (!wrapOn)
        return row < pad.lineCount();
    const PadRows::Place place = placeOfRow(row);
    return rows.firstRow(place.line) + place.row == row;
}

int PadGeometry::rowOfPosition(qsizetype position)
{
    position = std::clamp<qsizetype>(position, 0, pad.size());
    const int line = pad.lineOf(position);
    return firstRowOf(line) + subOf(line, position - pad.lineStart(line));
}

qsizetype PadGeometry::rowStart(int row)
{
    if (!hasRow(row))
        return -1;
    const PadRows::Place place = placeOfRow(row);
    return pad.lineStart(place.line) + subStart(place.line, place.row);
}

qsizetype PadGeometry::rowLength(int row)
{
    if (!hasRow(row))
        return 0;
    const PadRows::Place place = placeOfRow(row);
    return subLength(place.line, place.row);
}

// ---------------------------------------------------------------- x and columns

qreal PadGeometry::columnX(int line, qsizetype column) const
{
    if (isCellLine(line))
        return documentMargin + qreal(column * advance64) / 64;
    return lineLayout(line)->lineAt(0).cursorToX(int(column));
}

qsizetype PadGeometry::columnAt(int line, qreal x) const
{
    if (isCellLine(line)) {
        // As QTextLine::xToCursor decides between the two sides of a glyph.
        const qint64 rel = qRound64((x - documentMargin) * 64);
        if (rel <= 0)
            return 0;
        qint64 column = rel / advance64;
        const qint64 rest = rel % advance64;
        if (advance64 - rest < rest)
            ++column;
        return std::min<qsizetype>(column, pad.lineLength(line));
    }
    return lineLayout(line)->lineAt(0).xToCursor(x, QTextLine::CursorBetweenCharacters);
}

qreal PadGeometry::measureLine(int line) const
{
    if (widths.size() != std::size_t(pad.lineCount())) {
        // The text was replaced behind the view's back: start over.
        widths.assign(std::size_t(pad.lineCount()), -1);
        widestLine = 0;
        layouts.clear();
        cellLines.clear();
    }
    float &known = widths[std::size_t(line)];
    if (known >= 0)
        return known;
    qreal width = 0;
    if (isCellLine(line)) {
        // Unwrapped, Qt's natural width of a line counts its trailing spaces.
        width = qreal(pad.lineLength(line) * advance64) / 64;
    } else {
        width = lineLayout(line)->lineAt(0).naturalTextWidth();
    }
    known = float(width);
    widestLine = std::max(widestLine, width);
    return width;
}

qreal PadGeometry::documentWidth() const
{
    return wrapOn ? qreal(viewWidth()) : std::max<qreal>(viewWidth(), widestLine + 2 * documentMargin);
}

qreal PadGeometry::caretX(qsizetype position) const
{
    const int line = pad.lineOf(position);
    const qsizetype column = position - pad.lineStart(line);
    if (!wrapOn)
        return columnX(line, column);
    const RowLayout r = rowLayout(line, subOf(line, column));
    return r.layout->lineAt(r.index).cursorToX(int(column - r.base));
}

qsizetype PadGeometry::positionInRow(int line, int sub, qreal x, bool onCharacter) const
{
    const qsizetype start = pad.lineStart(line);
    if (!wrapOn) {
        if (onCharacter) {
            if (isCellLine(line))
                return start
                       + std::clamp<qsizetype>(qsizetype(std::floor((x - documentMargin) * 64 / advance64)), 0,
                                               pad.lineLength(line));
            return start + lineLayout(line)->lineAt(0).xToCursor(x, QTextLine::CursorOnCharacter);
        }
        return start + columnAt(line, x);
    }
    const RowLayout r = rowLayout(line, sub);
    return start + r.base
           + r.layout->lineAt(r.index).xToCursor(x, onCharacter ? QTextLine::CursorOnCharacter
                                                               : QTextLine::CursorBetweenCharacters);
}

std::optional<qsizetype> PadGeometry::verticalMove(qsizetype position, bool up, qreal x) const
{
    // QTextCursor's Up and Down: the row above or below, at the x kept.
    int line = pad.lineOf(position);
    int sub = subOf(line, position - pad.lineStart(line));
    if (up) {
        if (sub > 0) {
            --sub;
        } else if (line > 0) {
            --line;
            sub = lineRows(line) - 1;
        } else {
            return std::nullopt;
        }
    } else {
        if (sub + 1 < lineRows(line)) {
            ++sub;
        } else if (line + 1 < pad.lineCount()) {
            ++line;
            sub = 0;
        } else {
            return std::nullopt;
        }
    }
    return positionInRow(line, sub, x, false);
}
