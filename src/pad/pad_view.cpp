#include "pad/pad_view.h"

#include <QApplication>
#include <QAction>
#include <QElapsedTimer>
#include <QClipboard>
#include <QCursor>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QIcon>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QRawFont>
#include <QScrollBar>
#include <QStyle>
#include <QStyleHints>
#include <QStyleOption>
#include <QTextBoundaryFinder>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

// From this length on, a line of one-cell characters is drawn and measured
// from the part in view instead of from a layout of all of it.
constexpr qsizetype LongLine = 4096;
// Characters of context on each side of a position when grapheme and word
// boundaries are looked up in a long line.
constexpr qsizetype Context = 64;
// Wrapped rows: a document of more lines is counted in the background, and
// a query that must count more at once reports its work, a step at a time.
constexpr int LongCount = 20000;
constexpr int ProgressStep = 4096;
// Lines counted at most in one slice of background counting.
constexpr int SliceLines = 1 << 16;
// Up to this size (and LongCount lines) wrapped rows are counted at once.
constexpr qsizetype CountAtOnce = qsizetype(4) << 20;

enum : quint8 { CellUnknown = 0, CellPlain = 1, CellOther = 2 };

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

bool atWordSeparator(QChar c)
{
    // The characters QTextLayout stops at in word moves besides spaces.
    switch (c.unicode()) {
    case '.': case ',': case '?': case '!': case '@': case '#': case '$': case ':': case ';':
    case '-': case '<': case '>': case '[': case ']': case '(': case ')': case '{': case '}':
    case '=': case '/': case '+': case '%': case '&': case '^': case '*': case '\'': case '"':
    case '`': case '~': case '|': case '\\':
        return true;
    default:
        return false;
    }
}

QString normalizeBreaks(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

} // namespace

PadView::PadView(QWidget *parent)
    : QAbstractScrollArea(parent)
{
    pad.setListener([this](const PadText::Change &change) { textEdited(change); });
    widths.assign(1, -1);
    rows.setCounter([this](int line) { return countLine(line); });
    wrapTimer = new QTimer(this);
    wrapTimer->setSingleShot(true);
    wrapTimer->setInterval(0);
    connect(wrapTimer, &QTimer::timeout, this, &PadView::wrapSlice);
    connect(verticalScrollBar(), &QAbstractSlider::actionTriggered, this, [this](int action) {
        if (action == QAbstractSlider::SliderPageStepAdd || action == QAbstractSlider::SliderPageStepSub)
            scrollPage(action == QAbstractSlider::SliderPageStepAdd, nullptr);
    });
    horizontalScrollBar()->setSingleStep(20);
    verticalScrollBar()->setSingleStep(1);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setCursor(Qt::IBeamCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(true);
    setAttribute(Qt::WA_KeyCompression);
    setAttribute(Qt::WA_InputMethodEnabled);
    setInputMethodHints(Qt::ImhMultiLine);
    fontChanged();
}

PadView::~PadView()
{
    pad.setListener({});
}

void PadView::setPlainText(QString text)
{
    std::vector<qsizetype> none;
    setPlainText(std::move(text), std::move(none));
}

void PadView::setPlainText(QString text, std::vector<qsizetype> lineStarts)
{
    const qsizetype oldCaret = caret;
    const qsizetype oldAnchor = anchor;
    pad.setListener({});
    if (lineStarts.empty())
        pad.setText(std::move(text));
    else
        pad.setText(std::move(text), std::move(lineStarts));
    pad.setListener([this](const PadText::Change &change) { textEdited(change); });
    caret = anchor = 0;
    stickyX = -1;
    layouts.clear();
    cellLines.clear();
    widths.assign(std::size_t(pad.lineCount()), -1);
    widest = 0;
    topLine = topBlock = topSub = 0;
    topFracture = 0;
    resetWrap();
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    adjustScrollBars();
    viewport()->update();
    updateUndoRedo();
    emit textChanged();
    if (oldCaret != caret)
        emit cursorPositionChanged();
    if (oldCaret != oldAnchor) {
        emit copyAvailable(false);
        emit selectionChanged();
    }
}

void PadView::setSelection(qsizetype anchorAt, qsizetype position)
{
    const qsizetype oldCaret = caret;
    const qsizetype oldAnchor = anchor;
    setCaret(anchorAt, position);
    afterUserAction(oldCaret, oldAnchor);
}

QString PadView::selectedText() const
{
    return pad.mid(std::min(caret, anchor), std::abs(caret - anchor));
}

void PadView::setTabStopDistance(qreal distance)
{
    if (distance == tabStop || distance < 0)
        return;
    tabStop = distance;
    resetWrap();
    layouts.clear();
    std::fill(widths.begin(), widths.end(), -1.f);
    widest = 0;
    adjustScrollBars();
    viewport()->update();
}

void PadView::setWordWrap(bool on)
{
    if (on == wrapOn)
        return;
    wrapOn = on;
    // The top line stays at the top; nothing is counted before it is needed.
    const int line = topBlock;
    // Switched off while counting in the background: say it stopped.
    const bool stopped = !on && wrapTimer->isActive();
    if (on) {
        unwrappedPolicies[0] = horizontalScrollBarPolicy();
        unwrappedPolicies[1] = verticalScrollBarPolicy();
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    } else {
        wrapTimer->stop();
        setHorizontalScrollBarPolicy(unwrappedPolicies[0]);
        setVerticalScrollBarPolicy(unwrappedPolicies[1]);
        std::fill(widths.begin(), widths.end(), -1.f);
        widest = 0;
    }
    stickyX = -1;
    pageYValid = false;
    topBlock = line;
    topSub = 0;
    topFracture = 0;
    resetWrap();
    topLine = on ? rows.firstRow(line) : line;
    horizontalScrollBar()->setValue(0);
    adjustScrollBars();
    syncingBar = true;
    verticalScrollBar()->setValue(topLine);
    syncingBar = false;
    if (!on)
        adjustScrollBars();
    viewport()->update();
    if (stopped)
        emit wrapProgress(0, 0);
}

void PadView::setCursorWidth(int width)
{
    caretPixels = std::max(0, width);
    viewport()->update();
}

void PadView::setOverwriteMode(bool on)
{
    overwrite = on;
    viewport()->update();
}

void PadView::setReadOnly(bool on)
{
    readOnly = on;
    setAttribute(Qt::WA_InputMethodEnabled, !on);
    viewport()->update();
}

// ---------------------------------------------------------------- geometry

void PadView::fontChanged()
{
    const QFont f = font();
    // The row height of the plain-text layout: the line's height with its
    // leading, and a negative leading taken off once more.
    QTextLayout probe(QString(), f, viewport());
    probe.beginLayout();
    QTextLine line = probe.createLine();
    line.setLeadingIncluded(true);
    probe.endLayout();
    qreal height = line.height();
    if (line.leading() < 0)
        height += std::ceil(line.leading());
    rowHeight = std::max(1, int(height));
    naturalRowHeight = std::min<qreal>(rowHeight, line.naturalTextRect().height());
    advance = QFontMetricsF(f, viewport()).horizontalAdvance(QLatin1Char(' '));
    advance64 = std::max<qint64>(1, qRound64(advance * 64));
    // Columns follow from x only when the layout puts each character one
    // advance on from the one before: no spacing, no kerning pairs.
    cellsByCount = f.letterSpacing() == 0 && f.wordSpacing() == 0
                   && (!f.kerning() || QRawFont::fromFont(f).fontTable("kern").isEmpty());
    cells.setFont(f, viewport());
    cellLines.clear();
    layouts.clear();
    std::fill(widths.begin(), widths.end(), -1.f);
    widest = 0;
    resetWrap();
}

bool PadView::isCell(QChar c) const
{
    // One glyph of the font's one advance, without shaping or a fallback
    // font: the simple scripts and the common symbols (box drawing, blocks).
    return cells.isCell(c);
}

bool PadView::isCellLine(int line) const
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

std::unique_ptr<QTextLayout> PadView::makeLayout(QString text, qreal x, int preeditAt, bool wrapped) const
{
    auto layout = std::make_unique<QTextLayout>(layoutText(std::move(text)), font(), viewport());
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
    option.setTabStopDistance(tabStop);
    layout->setTextOption(option);
    layout->setCacheEnabled(true);
    // The plain-text layout gives a line the viewport's width less the
    // margins: it wraps there, and it matters to what a selection of the
    // line's end covers.
    const qreal width = viewport()->width() > 0 ? viewport()->width() : qreal(INT_MAX);
    qreal y = 0;
    layout->beginLayout();
    for (;;) {
        QTextLine line = layout->createLine();
        if (!line.isValid())
            break;
        line.setLeadingIncluded(true);
        line.setLineWidth(width - 2 * margin);
        line.setPosition(QPointF(x, y));
        y += line.height();
        if (line.leading() < 0)
            y += std::ceil(line.leading());
    }
    layout->endLayout();
    return layout;
}

QTextLayout *PadView::lineLayout(int line) const
{
    auto it = layouts.find(line);
    if (it != layouts.end())
        return it.value().get();
    if (layouts.size() > 256)
        layouts.clear();
    std::shared_ptr<QTextLayout> layout =
        makeLayout(pad.mid(pad.lineStart(line), pad.lineLength(line)), margin, -1, wrapOn);
    layouts.insert(line, layout);
    return layout.get();
}

// ---------------------------------------------------------------- word wrap

qreal PadView::wrapWidth() const
{
    return viewport()->width() - 2 * margin;
}

const std::vector<qsizetype> *PadView::countedStarts(int line) const
{
    if (!wrapOn || pad.lineLength(line) <= LongLine)
        return nullptr;
    auto it = countStarts.find(line);
    if (it == countStarts.end()) {
        if (countStarts.size() > 64)
            countStarts.clear();
        auto starts = std::make_shared<std::vector<qsizetype>>();
        if (isCellLine(line))
            cells.wrapRows(pad.mid(pad.lineStart(line), pad.lineLength(line)), wrapWidth(), starts.get());
        it = countStarts.insert(line, starts);
    }
    return it.value()->empty() ? nullptr : it.value().get();
}

int PadView::countLine(int line) const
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
        const int counted = cells.wrapRows(text, wrapWidth());
        if (counted > 0)
            return counted;
    }
    return makeLayout(std::move(text), margin, -1, true)->lineCount();
}

void PadView::syncRows() const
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

int PadView::lineRows(int line) const
{
    if (!wrapOn)
        return 1;
    syncRows();
    return rows.exactRowsOf(line);
}

qsizetype PadView::subStart(int line, int sub) const
{
    if (!wrapOn)
        return 0;
    if (const std::vector<qsizetype> *starts = countedStarts(line))
        return (*starts)[std::size_t(std::clamp<qsizetype>(sub, 0, qsizetype(starts->size()) - 1))];
    QTextLayout *layout = lineLayout(line);
    return layout->lineAt(std::clamp(sub, 0, layout->lineCount() - 1)).textStart();
}

qsizetype PadView::subLength(int line, int sub) const
{
    if (!wrapOn)
        return pad.lineLength(line);
    if (const std::vector<qsizetype> *starts = countedStarts(line)) {
        const std::size_t i = std::size_t(sub);
        return (i + 1 < starts->size() ? (*starts)[i + 1] : pad.lineLength(line)) - (*starts)[i];
    }
    return lineLayout(line)->lineAt(sub).textLength();
}

int PadView::subOf(int line, qsizetype column) const
{
    if (!wrapOn)
        return 0;
    // A position belongs to the row it starts, the line's end to its last.
    if (const std::vector<qsizetype> *starts = countedStarts(line))
        return int(std::upper_bound(starts->begin(), starts->end(), column) - starts->begin()) - 1;
    const QTextLine row = lineLayout(line)->lineForTextPosition(int(column));
    return row.isValid() ? row.lineNumber() : 0;
}

PadView::RowLayout PadView::rowLayout(int line, int sub) const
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
                                     makeLayout(pad.mid(key, to - from), margin, -1, true).release()));
    }
    return {it.value().get(), 0, from};
}

void PadView::countThrough(int line) const
{
    if (!wrapOn || line < 0)
        return;
    line = std::min(line, rows.lineCount() - 1);
    if (rows.countedThrough() > line || rows.allCounted())
        return;
    if (reporting || line - rows.countedThrough() < LongCount)
        return;
    // Many lines to count at once: told as work, a few thousand at a time.
    auto *self = const_cast<PadView *>(this);
    reporting = true;
    emit self->workStarted();
    const qint64 total = line + 1;
    while (wrapOn && rows.countedThrough() <= std::min(line, rows.lineCount() - 1) && !rows.allCounted()) {
        rows.countSome(ProgressStep);
        emit self->workProgress(std::min<qint64>(rows.countedThrough(), total), total);
    }
    reporting = false;
    emit self->workFinished();
}

int PadView::firstRowOf(int line) const
{
    if (!wrapOn)
        return line;
    syncRows();
    countThrough(line - 1);
    const int row = rows.exactFirstRow(line);
    refreshTop();
    return row;
}

PadRows::Place PadView::placeOfRow(int row) const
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

void PadView::refreshTop() const
{
    if (wrapOn)
        topLine = rows.firstRow(topBlock) + topSub;
}

qreal PadView::rowY(int line, int sub) const
{
    if (!wrapOn)
        return rowTop(line);
    // Rows near the top are summed from it; others need their lines counted.
    if (line >= topBlock && line - topBlock <= 512) {
        qint64 row = -topSub;
        for (int l = topBlock; l < line; ++l)
            row += lineRows(l);
        return contentTop() + qreal(row + sub) * rowHeight;
    }
    const int first = firstRowOf(line);
    return contentTop() + qreal(qint64(first) + sub - topLine) * rowHeight;
}

qreal PadView::caretX(qsizetype position) const
{
    const int line = pad.lineOf(position);
    const qsizetype column = position - pad.lineStart(line);
    if (!wrapOn)
        return columnX(line, column);
    const RowLayout r = rowLayout(line, subOf(line, column));
    return r.layout->lineAt(r.index).cursorToX(int(column - r.base));
}

qsizetype PadView::positionInRow(int line, int sub, qreal x, bool onCharacter) const
{
    const qsizetype start = pad.lineStart(line);
    if (!wrapOn) {
        if (onCharacter) {
            if (isCellLine(line))
                return start
                       + std::clamp<qsizetype>(qsizetype(std::floor((x - margin) * 64 / advance64)), 0,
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

std::optional<qsizetype> PadView::verticalMove(qsizetype position, bool up, qreal x) const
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

void PadView::resetWrap()
{
    layouts.clear();
    countStarts.clear();
    windows.clear();
    if (!wrapOn)
        return;
    wrappedWidth = viewport()->width();
    rows.reset(pad.lineCount());
    topBlock = std::clamp(topBlock, 0, pad.lineCount() - 1);
    topSub = 0;
    topFracture = 0;
    refreshTop();
    scheduleWrap();
}

void PadView::scheduleWrap()
{
    if (!wrapOn || rows.allCounted())
        return;
    // A small document is counted at once; a large one in slices from the
    // event loop, the scroll bar growing as rows get known.
    if (pad.lineCount() <= LongCount && pad.size() <= CountAtOnce) {
        rows.exactRowCount();
        refreshTop();
        return;
    }
    if (!wrapTimer->isActive())
        wrapTimer->start();
}

void PadView::wrapSlice()
{
    if (!wrapOn || rows.allCounted())
        return;
    QElapsedTimer clock;
    clock.start();
    // At most 25 ms and SliceLines lines a slice: the window keeps answering,
    // and the progress shown moves in steps even where counting is quick.
    for (int lines = 0; !rows.allCounted() && clock.elapsed() < 25 && lines < SliceLines; lines += 256)
        rows.countSome(256);
    refreshTop();
    adjustScrollBars();
    viewport()->update();
    emit wrapProgress(rows.allCounted() ? rows.lineCount() : rows.countedThrough(), rows.lineCount());
    if (!rows.allCounted())
        wrapTimer->start();
}

qreal PadView::columnX(int line, qsizetype column) const
{
    if (isCellLine(line))
        return margin + qreal(column * advance64) / 64;
    return lineLayout(line)->lineAt(0).cursorToX(int(column));
}

qsizetype PadView::columnAt(int line, qreal x) const
{
    if (isCellLine(line)) {
        // As QTextLine::xToCursor decides between the two sides of a glyph.
        const qint64 rel = qRound64((x - margin) * 64);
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

qreal PadView::measureLine(int line) const
{
    if (widths.size() != std::size_t(pad.lineCount())) {
        // The text was replaced behind the view's back: start over.
        widths.assign(std::size_t(pad.lineCount()), -1);
        widest = 0;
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
    widest = std::max(widest, width);
    return width;
}

qreal PadView::topOffset(int line, int sub) const
{
    if (sub > 0 && wrapOn) {
        if (sub > lineRows(line))
            return 0;
        // The bottom of the row above the top one, as laid out: its height
        // follows the glyphs on it and need not be whole pixels.
        const RowLayout r = rowLayout(line, sub - 1);
        const QTextLine row = r.layout->lineAt(r.index);
        return qreal(sub - 1) * rowHeight + row.naturalTextRect().bottom() - row.y();
    }
    return line == 0 && sub == 0 ? -margin : 0;
}

void PadView::moveTop(int line, int sub)
{
    if (line == topBlock && sub == topSub)
        return;
    // The old top's offset as laid out now; a line gone takes no fraction.
    const bool known = topBlock < pad.lineCount();
    const qreal before = known ? topShift() : 0;
    const bool down = line > topBlock || (line == topBlock && sub > topSub);
    topBlock = line;
    topSub = sub;
    if (!known || !viewport()->isVisible() || !viewport()->updatesEnabled()) {
        topFracture = 0; // nothing scrolled: the new offset as it is
        return;
    }
    // The pixels scroll by the move cut towards zero; lines' heights are
    // whole pixels, so only the offsets' fractions decide what is left.
    const qreal move = before - topOffset(line, sub);
    const qreal fraction = move - std::floor(move);
    topFracture = down ? (fraction > 0 ? fraction - 1 : 0) : fraction;
}

int PadView::rowTop(int line) const
{
    return int(contentTop()) + (line - topLine) * rowHeight;
}

void PadView::adjustScrollBars()
{
    if (wrapOn) {
        // QPlainTextEdit's range: rows less those of the last page, which
        // counts the rows of the last lines whose tops fit in the view.
        const int lines = pad.lineCount();
        const int viewHeight = viewport()->height();
        int vmax = 0;
        int pageRows = 0;
        if (isVisible()) {
            const qreal visible = viewHeight - margin - 1;
            qreal y = 0;
            for (int line = lines - 1; line >= 0; --line) {
                const int n = lineRows(line);
                y += qreal(n) * rowHeight + lineBottomExtra(line);
                if (y > visible) {
                    int sub = 0;
                    while (sub < n && qreal(sub) * rowHeight < y - visible)
                        ++sub;
                    pageRows += n - sub;
                    break;
                }
                pageRows += n;
            }
            refreshTop();
            vmax = std::max(0, rows.rowCount() - pageRows);
        } else {
            vmax = std::max(0, rows.rowCount() - 1);
            const int spacing = fontMetrics().lineSpacing();
            pageRows = spacing ? viewHeight / spacing : 0;
        }
        QScrollBar *vbar = verticalScrollBar();
        QScrollBar *hbar = horizontalScrollBar();
        syncingBar = true;
        vbar->setRange(0, vmax);
        vbar->setPageStep(pageRows);
        hbar->setRange(0, 0);
        hbar->setPageStep(viewport()->width());
        vbar->setValue(topLine);
        syncingBar = false;
        if (vbar->value() != topLine) {
            // The top is past the last page: the last page's top takes it.
            const PadRows::Place place = rows.lineOfRow(vbar->value());
            moveTop(place.line, place.row);
            refreshTop();
            viewport()->update();
        }
        return;
    }
    const int lines = pad.lineCount();
    const int viewHeight = viewport()->height();
    // Lines in view and the last page are the ones the plain-text layout has
    // laid out: their widths set the horizontal range.
    for (int line = topLine, y = rowTop(topLine); line < lines && y <= viewHeight; ++line, y += rowHeight)
        measureLine(line);
    int vmax = 0;
    int pageLines = 0;
    if (isVisible()) {
        const qreal visible = viewHeight - margin - 1;
        qreal y = 0;
        for (int line = lines - 1; line >= 0; --line) {
            measureLine(line);
            y += rowHeight + lineBottomExtra(line);
            if (y > visible)
                break;
            ++pageLines;
        }
        vmax = std::max(0, lines - pageLines);
    } else {
        vmax = std::max(0, lines - 1);
        const int spacing = fontMetrics().lineSpacing();
        pageLines = spacing ? viewHeight / spacing : 0;
    }
    QScrollBar *vbar = verticalScrollBar();
    vbar->setRange(0, vmax);
    vbar->setPageStep(pageLines);
    const qreal documentWidth = std::max<qreal>(viewport()->width(), widest + 2 * margin);
    QScrollBar *hbar = horizontalScrollBar();
    hbar->setRange(0, int(documentWidth) - viewport()->width());
    hbar->setPageStep(viewport()->width());
    moveTop(vbar->value(), 0);
    topLine = topBlock;
}

void PadView::setTopRow(int row)
{
    QScrollBar *vbar = verticalScrollBar();
    if (wrapOn && row > vbar->maximum())
        adjustScrollBars(); // rows counted since may have moved the range on
    vbar->setValue(std::clamp(row, 0, vbar->maximum()));
}

void PadView::setTopBlock(int line, int sub)
{
    if (!wrapOn) {
        setTopRow(line);
        return;
    }
    const int row = firstRowOf(line) + sub;
    if (row > verticalScrollBar()->maximum())
        adjustScrollBars();
    if (row <= verticalScrollBar()->maximum() && row != topLine) {
        // The line and row are known: no need to find them from the number.
        moveTop(line, sub);
        topLine = row;
        syncingBar = true;
        verticalScrollBar()->setValue(row);
        syncingBar = false;
        viewport()->update();
        QGuiApplication::inputMethod()->update(Qt::ImCursorRectangle | Qt::ImAnchorRectangle);
        return;
    }
    setTopRow(row);
}

void PadView::setFirstVisibleRow(int row)
{
    if (wrapOn && row >= 0)
        placeOfRow(row); // counts the lines through it
    setTopRow(row);
}

void PadView::scrollContentsBy(int, int)
{
    const int top = verticalScrollBar()->value();
    if (wrapOn) {
        if (!syncingBar && top != topLine) {
            const PadRows::Place place = rows.lineOfRow(top);
            moveTop(place.line, place.row);
            topLine = top;
            lineRows(topBlock);
            refreshTop();
        }
    } else if (top != topLine) {
        moveTop(top, 0);
        topLine = top;
        const int lines = pad.lineCount();
        const int viewHeight = viewport()->height();
        const qreal before = widest;
        for (int line = topLine, y = rowTop(topLine); line < lines && y <= viewHeight; ++line, y += rowHeight)
            measureLine(line);
        if (widest != before)
            adjustScrollBars();
    }
    viewport()->update();
    QGuiApplication::inputMethod()->update(Qt::ImCursorRectangle | Qt::ImAnchorRectangle);
}

void PadView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    if (wrapOn && viewport()->width() != wrappedWidth) {
        resetWrap(); // rows follow the width
    } else {
        layouts.clear(); // a line's width follows the viewport's
        windows.clear();
    }
    adjustScrollBars();
}

void PadView::showEvent(QShowEvent *event)
{
    QAbstractScrollArea::showEvent(event);
    adjustScrollBars();
}

void PadView::changeEvent(QEvent *event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        fontChanged();
        adjustScrollBars();
        viewport()->update();
    } else if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ActivationChange) {
        viewport()->update();
    }
}

QRect PadView::cursorRect() const
{
    const int line = pad.lineOf(caret);
    const qsizetype column = caret - pad.lineStart(line);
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
        return QRectF(x - horizontalScrollBar()->value(), caretTop(rowY(line, sub)), width, rowHeight).toRect();
    }
    const qreal x = columnX(line, column);
    qreal width = 1;
    if (overwrite) {
        if (column < pad.lineLength(line))
            width += columnX(line, column + 1) - x;
        else // QPlainTextEdit measures this space in the default font, not the text's
            width += QFontMetrics(QFont()).horizontalAdvance(QLatin1Char(' '));
    }
    const QRectF r(x - horizontalScrollBar()->value(), caretTop(contentTop() + qreal(line - topLine) * rowHeight),
                   width, rowHeight);
    return r.toRect();
}

std::optional<QPoint> PadView::pointOfPosition(qsizetype position)
{
    if (position < 0 || position > pad.size())
        return std::nullopt;
    const int line = pad.lineOf(position);
    const int sub = subOf(line, position - pad.lineStart(line));
    const qreal y = caretTop(wrapOn ? rowY(line, sub) : rowTop(line));
    return QPointF(caretX(position) - horizontalScrollBar()->value(), y).toPoint();
}

int PadView::rowCount()
{
    if (!wrapOn)
        return pad.lineCount();
    countThrough(pad.lineCount() - 1);
    const int total = rows.exactRowCount();
    refreshTop();
    adjustScrollBars();
    return total;
}

int PadView::rowCountSoFar() const
{
    return wrapOn ? rows.rowCount() : pad.lineCount();
}

bool PadView::hasRow(int row)
{
    if (row < 0)
        return false;
    if (!wrapOn)
        return row < pad.lineCount();
    const PadRows::Place place = placeOfRow(row);
    return rows.firstRow(place.line) + place.row == row;
}

int PadView::rowOfPosition(qsizetype position)
{
    position = std::clamp<qsizetype>(position, 0, pad.size());
    const int line = pad.lineOf(position);
    return firstRowOf(line) + subOf(line, position - pad.lineStart(line));
}

qsizetype PadView::rowStart(int row)
{
    if (!hasRow(row))
        return -1;
    const PadRows::Place place = placeOfRow(row);
    return pad.lineStart(place.line) + subStart(place.line, place.row);
}

qsizetype PadView::rowLength(int row)
{
    if (!hasRow(row))
        return 0;
    const PadRows::Place place = placeOfRow(row);
    return subLength(place.line, place.row);
}

qsizetype PadView::positionAt(const QPoint &point, int *rowHit)
{
    // QPlainTextEdit::cursorForPosition maps the point to whole pixels of
    // the content; its mouse events keep the fraction.
    const qreal shift = topShift();
    return hitAt(QPointF(point.x(), std::trunc(point.y() + shift) - shift), rowHit);
}

qsizetype PadView::hitAt(const QPointF &point, int *rowHit)
{
    // As QPlainTextEdit hits: the line whose rows span the point's y, from
    // the top line on; above a line's rows its start, below them its end.
    const qreal x = point.x() + horizontalScrollBar()->value();
    const int lines = pad.lineCount();
    const qreal pointY = point.y() + topShift(); // the top line's top is 0
    qreal top = 0;
    int line = topBlock;
    qreal height = qreal(lineRows(line)) * rowHeight + lineBottomExtra(line);
    while (line + 1 < lines && top + height <= pointY) {
        top += height;
        ++line;
        height = qreal(lineRows(line)) * rowHeight + lineBottomExtra(line);
    }
    while (line > 0 && top > pointY) {
        --line;
        top -= qreal(lineRows(line)) * rowHeight + lineBottomExtra(line);
    }
    const int n = lineRows(line);
    const qreal y = pointY - top;
    const int sub = int(std::floor(y / rowHeight));
    qsizetype at = 0;
    if (sub < 0)
        at = pad.lineStart(line);
    else if (sub >= n)
        at = pad.lineEnd(line);
    else if (wrapOn && y >= qreal(sub) * rowHeight + naturalRowHeight) // below the row's text, above the next
        at = pad.lineStart(line) + subStart(line, sub) + subLength(line, sub);
    else
        at = positionInRow(line, sub, x, overwrite);
    if (rowHit)
        *rowHit = firstRowOf(line) + std::clamp(sub, 0, n - 1);
    return at;
}

void PadView::ensureVisibleRow(int line, int sub)
{
    // As QPlainTextEdit scrolls a row into view: a row below the view
    // becomes the last whole row, one above it the first.
    const int viewHeight = viewport()->height();
    const qreal y = rowY(line, sub);
    if (y + naturalRowHeight >= viewHeight) {
        const qreal height = viewHeight;
        qreal h = qreal(sub) * rowHeight + naturalRowHeight;
        int block = line;
        int previousVisible = block;
        while (h < height && block > 0) {
            previousVisible = block;
            --block;
            h += qreal(lineRows(block)) * rowHeight;
        }
        const qreal offset = block == 0 ? -margin : 0;
        const int n = lineRows(block);
        int l = 0;
        while (l < n && !(h - offset - qreal(l) * rowHeight <= height))
            ++l;
        if (l >= n) {
            block = previousVisible;
            l = 0;
        }
        setTopBlock(block, l);
    } else if (y < 0) {
        setTopBlock(line, sub);
    }
}

void PadView::ensureCursorVisible()
{
    const QRect visible = viewport()->rect();
    QRect r = cursorRect();
    if (r.top() < visible.top() || r.bottom() > visible.bottom()) {
        const int line = pad.lineOf(caret);
        ensureVisibleRow(line, subOf(line, caret - pad.lineStart(line)));
        r = cursorRect();
    }
    if (!wrapOn && (r.left() < visible.left() || r.right() > visible.right())) {
        const int x = r.center().x() + horizontalScrollBar()->value() - visible.width() / 2;
        horizontalScrollBar()->setValue(x);
    }
}

// ---------------------------------------------------------------- painting

void PadView::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    const qreal offsetX = -horizontalScrollBar()->value();
    QRect clip = event->rect();
    const QRect view = viewport()->rect();
    const qreal documentWidth = wrapOn ? qreal(view.width()) : std::max<qreal>(view.width(), widest + 2 * margin);
    painter.setBrushOrigin(QPointF(offsetX, -topShift()));
    // The right margin stays clear of a selection, as in QPlainTextEdit.
    const int maxX = int(offsetX + documentWidth - margin + 1);
    clip.setRight(std::min(clip.right(), maxX));
    painter.setClipRect(clip);
    painter.setPen(palette().text().color());

    // A drag over the view shows where the drop goes instead of the caret.
    const bool caretShown = (caretOn && hasFocus()) || dropCaret >= 0;
    const int lines = pad.lineCount();
    if (wrapOn) {
        qreal y = contentTop();
        for (int line = topBlock; line < lines && y <= view.height(); ++line) {
            const int first = line == topBlock ? topSub : 0;
            const qreal height = qreal(lineRows(line) - first) * rowHeight + lineBottomExtra(line);
            if (y + height >= clip.top() && y <= clip.bottom())
                drawWrappedLine(painter, line, first, y, clip, caretShown);
            y += height;
        }
        refreshTop();
        return;
    }
    qreal y = contentTop();
    for (int line = topLine; line < lines; ++line) {
        const qreal height = rowHeight + lineBottomExtra(line);
        if (y + height >= clip.top() && y <= clip.bottom())
            drawRow(painter, line, y, clip, caretShown);
        y += height;
        if (y > view.height())
            break;
    }
}

QList<QTextLayout::FormatRange> PadView::selectionsOf(qsizetype start, qsizetype length, bool caretShown) const
{
    QList<QTextLayout::FormatRange> selections;
    const qsizetype selStart = std::min(caret, anchor) - start;
    const qsizetype selEnd = std::max(caret, anchor) - start;
    if (selStart < length + 1 && selEnd > 0 && selEnd > selStart) {
        QTextLayout::FormatRange range;
        range.start = int(selStart);
        range.length = int(selEnd - selStart);
        const QPalette::ColorGroup group = hasFocus() ? QPalette::Active : QPalette::Inactive;
        range.format.setBackground(palette().brush(group, QPalette::Highlight));
        range.format.setForeground(palette().brush(group, QPalette::HighlightedText));
        QStyleOption option;
        option.initFrom(this);
        if (style()->styleHint(QStyle::SH_RichText_FullWidthSelection, &option, this))
            range.format.setProperty(QTextFormat::FullWidthSelection, true);
        selections.append(range);
    }
    const qsizetype shown = shownCaret();
    const bool caretHere = caretShown && shown >= start && shown <= start + length;
    if (caretHere && overwrite && shown != start + length) {
        QTextLayout::FormatRange range;
        range.start = int(shown - start);
        range.length = 1;
        range.format.setForeground(palette().base());
        range.format.setBackground(palette().text());
        selections.append(range);
    }
    return selections;
}

void PadView::drawWrappedLine(QPainter &painter, int line, int firstSub, qreal top, const QRect &clip,
                              bool caretShown)
{
    const qsizetype start = pad.lineStart(line);
    const qsizetype length = pad.lineLength(line);
    const qreal x = -horizontalScrollBar()->value();
    QList<QTextLayout::FormatRange> selections = selectionsOf(start, length, caretShown);
    const qsizetype shown = shownCaret();
    const bool caretHere = caretShown && shown >= start && shown <= start + length;
    const bool blockCaret = caretHere && overwrite && shown != start + length;
    const bool composing = !preedit.isEmpty() && !readOnly && caret >= start && caret <= start + length;
    const std::vector<qsizetype> *starts = countedStarts(line);
    if (!starts) {
        // The whole line's layout, its first row shown at the top given.
        std::unique_ptr<QTextLayout> composed;
        QTextLayout *layout = nullptr;
        if (composing) {
            composed = makeLayout(pad.mid(start, length), margin, int(caret - start), true);
            layout = composed.get();
        } else {
            layout = lineLayout(line);
        }
        const QPointF offset(x, top - qreal(firstSub) * rowHeight);
        layout->draw(&painter, offset, selections, clip);
        if (composing && caretShown)
            layout->drawCursor(&painter, offset, int(caret - start) + preeditCursor, caretPixels);
        else if (caretHere && !blockCaret)
            layout->drawCursor(&painter, offset, int(shown - start), caretPixels);
        return;
    }
    // A long line of cells: each row is laid out with the row after it,
    // which breaks where the whole line does, and only the row is shown.
    const int caretSub = caretHere ? subOf(line, shown - start) : -1;
    const int n = int(starts->size());
    const int viewHeight = viewport()->height();
    // The row above the top one may reach a pixel into the view.
    for (int sub = std::max(0, firstSub - 1); sub < n; ++sub) {
        const qreal y = top + qreal(sub - firstSub) * rowHeight;
        if (y > viewHeight || y > clip.bottom())
            break;
        if (y + rowHeight < clip.top())
            continue;
        const RowLayout r = rowLayout(line, sub);
        QList<QTextLayout::FormatRange> shifted;
        for (const QTextLayout::FormatRange &range : std::as_const(selections)) {
            // A selection from a row above starts before this one's layout.
            const qsizetype s = std::max<qsizetype>(qsizetype(range.start) - r.base, -1);
            const qsizetype e = qsizetype(range.start) + range.length - r.base;
            if (e <= s || e < 0)
                continue;
            QTextLayout::FormatRange o = range;
            o.start = int(s);
            o.length = int(std::min<qsizetype>(e - s, INT_MAX / 2));
            shifted.append(o);
        }
        const QRect band = clip.intersected(QRect(0, int(y), viewport()->width(), rowHeight));
        painter.save();
        painter.setClipRect(band, Qt::IntersectClip);
        const QPointF offset(x, y);
        const bool composingHere = composing && caretSub == sub;
        if (composingHere) {
            const qsizetype to = sub + 2 < n ? (*starts)[std::size_t(sub + 2)] : length;
            std::unique_ptr<QTextLayout> composed =
                makeLayout(pad.mid(start + r.base, to - r.base), margin, int(caret - start - r.base), true);
            composed->draw(&painter, offset, shifted, band);
            if (caretShown)
                composed->drawCursor(&painter, offset, int(caret - start - r.base) + preeditCursor, caretPixels);
        } else {
            r.layout->draw(&painter, offset, shifted, band);
            if (caretSub == sub && !blockCaret)
                r.layout->drawCursor(&painter, offset, int(shown - start - r.base), caretPixels);
        }
        painter.restore();
    }
}

void PadView::drawRow(QPainter &painter, int line, qreal top, const QRect &clip, bool caretShown)
{
    const qsizetype start = pad.lineStart(line);
    const qsizetype length = pad.lineLength(line);
    const QPointF offset(-horizontalScrollBar()->value(), top);

    const QList<QTextLayout::FormatRange> selections = selectionsOf(start, length, caretShown);
    const qsizetype shown = shownCaret();
    const bool caretHere = caretShown && shown >= start && shown <= start + length;
    const bool blockCaret = caretHere && overwrite && shown != start + length;
    const int caretColumn = caretHere && !blockCaret ? int(shown - start) : -1;

    // Text being composed shows at the caret, in a layout of its own.
    const bool composing = !preedit.isEmpty() && !readOnly && caret >= start && caret <= start + length;
    if (!isCellLine(line)) {
        std::unique_ptr<QTextLayout> composed;
        QTextLayout *layout = nullptr;
        if (composing) {
            composed = makeLayout(pad.mid(start, length), margin, int(caret - start));
            layout = composed.get();
        } else {
            layout = lineLayout(line);
        }
        layout->draw(&painter, offset, selections, clip);
        if (composing && caretShown)
            layout->drawCursor(&painter, offset, int(caret - start) + preeditCursor, caretPixels);
        else if (caretColumn >= 0)
            layout->drawCursor(&painter, offset, caretColumn, caretPixels);
        return;
    }

    // A long line of one-cell characters: each character is one advance on
    // from the one before, so the part in view laid out alone and put at its
    // column's x draws the same pixels as the whole line would.
    const auto columnOf = [&](qreal x) {
        const qint64 rel = qint64(std::floor((x - margin) * 64 / advance64));
        return std::clamp<qint64>(rel, 0, length);
    };
    const qsizetype from = std::max<qint64>(0, columnOf(clip.left() - offset.x()) - 2);
    const qsizetype to = std::min<qint64>(length, columnOf(clip.right() + 1 - offset.x()) + 2);
    if (to <= from && caretColumn < 0)
        return;
    const bool composingHere = composing && caret - start >= from && caret - start <= to;
    std::unique_ptr<QTextLayout> part = makeLayout(pad.mid(start + from, to - from),
                                                   margin + qreal(from * advance64) / 64,
                                                   composingHere ? int(caret - start - from) : -1);
    // A selection past the part's end stops there, unless the part ends with
    // the line: then it covers the line's end as it would.
    const qint64 end = to == length ? qint64(INT_MAX) : qint64(to);
    QList<QTextLayout::FormatRange> partSelections;
    for (const QTextLayout::FormatRange &range : selections) {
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
    if (composingHere && caretShown)
        part->drawCursor(&painter, offset, int(caret - start - from) + preeditCursor, caretPixels);
    else if (caretColumn >= from && caretColumn <= to)
        part->drawCursor(&painter, offset, int(caretColumn - from), caretPixels);
}

// ---------------------------------------------------------------- edits

void PadView::textEdited(const PadText::Change &c)
{
    // Caret and anchor follow the text as a QTextCursor would.
    const auto follow = [&](qsizetype p) {
        if (p >= c.position + c.removed)
            return p + c.added - c.removed;
        if (p > c.position)
            return c.position;
        return p;
    };
    caret = follow(caret);
    anchor = follow(anchor);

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
    const qreal before = widest;
    bool shrinking = false;
    for (int i = line; i <= line + c.linesAdded && i < int(widths.size()); ++i) {
        if (widths[std::size_t(i)] >= before)
            shrinking = true;
        widths[std::size_t(i)] = -1;
    }
    if (shrinking || c.linesRemoved) {
        widest = 0;
        for (float w : widths)
            widest = std::max<qreal>(widest, w);
    }
    if (!wrapOn)
        measureLine(line);
    const int top = topLine;
    if (wrapOn) {
        if (topSub >= lineRows(topBlock))
            moveTop(topBlock, lineRows(topBlock) - 1);
        refreshTop();
    }
    adjustScrollBars();
    // Only the edited line changes, unless lines came or went.
    if (c.linesAdded || c.linesRemoved || top != topLine)
        updateLines(line, pad.lineCount());
    else
        updateLines(line, line);
    if (editDepth) {
        textPending = true;
        return;
    }
    emit textChanged();
    // An edit made through text() enters the undo history after this call.
    if (!undoCheckQueued) {
        undoCheckQueued = true;
        QMetaObject::invokeMethod(this, [this] {
            undoCheckQueued = false;
            updateUndoRedo();
        }, Qt::QueuedConnection);
    }
}

void PadView::beginEdit()
{
    ++editDepth;
}

void PadView::endEdit()
{
    if (--editDepth != 0)
        return;
    updateUndoRedo();
    if (textPending) {
        textPending = false;
        emit textChanged();
    }
}

void PadView::updateUndoRedo()
{
    const bool undo = isUndoAvailable();
    const bool redo = isRedoAvailable();
    if (undo != undoShown) {
        undoShown = undo;
        emit undoAvailable(undo);
    }
    if (redo != redoShown) {
        redoShown = redo;
        emit redoAvailable(redo);
    }
}

void PadView::setCaret(qsizetype anchorAt, qsizetype position, bool keepX)
{
    const qsizetype size = pad.size();
    const qsizetype oldFrom = std::min(caret, anchor);
    const qsizetype oldTo = std::max(caret, anchor);
    anchor = std::clamp<qsizetype>(anchorAt, 0, size);
    caret = std::clamp<qsizetype>(position, 0, size);
    if (!keepX)
        stickyX = -1;
    // The rows of the old and the new caret and selection.
    const qsizetype from = std::min(caret, anchor);
    const qsizetype to = std::max(caret, anchor);
    if (oldFrom == from && oldTo == to) {
        updateLines(pad.lineOf(from), pad.lineOf(to));
    } else {
        updateLines(pad.lineOf(std::min(oldFrom, size)), pad.lineOf(std::min(oldTo, size)));
        updateLines(pad.lineOf(from), pad.lineOf(to));
    }
}

void PadView::updateLines(int first, int last)
{
    const int viewHeight = viewport()->height();
    int top = 0;
    int bottom = 0;
    if (wrapOn) {
        // Lines are walked from the top line: only those in view matter.
        if (last < topBlock)
            return;
        qreal y = contentTop() - qreal(topSub) * rowHeight;
        int line = topBlock;
        for (; line < first && y <= viewHeight; ++line)
            y += qreal(lineRows(line)) * rowHeight;
        top = std::max(0, int(y) - 1);
        for (; line <= last && line < pad.lineCount() && y <= viewHeight; ++line)
            y += qreal(lineRows(line)) * rowHeight;
        bottom = last >= pad.lineCount() - 1 ? viewHeight : std::min(viewHeight, int(y) + 1);
    } else {
        top = std::max(0, rowTop(first) - 1);
        bottom = last >= pad.lineCount() - 1 ? viewHeight : std::min(viewHeight, rowTop(last + 1) + 1);
    }
    if (bottom > top && top < viewHeight)
        viewport()->update(QRect(0, top, viewport()->width(), bottom - top));
}

void PadView::afterUserAction(qsizetype oldCaret, qsizetype oldAnchor)
{
    if (caret != oldCaret) {
        pageYValid = false;
        emit cursorPositionChanged();
        QGuiApplication::inputMethod()->update(Qt::ImQueryInput);
    }
    selectionRangeChanged(oldCaret, oldAnchor);
}

void PadView::selectionRangeChanged(qsizetype oldCaret, qsizetype oldAnchor)
{
    const bool had = oldCaret != oldAnchor;
    const bool has = caret != anchor;
    if (had != has)
        emit copyAvailable(has);
    if (had != has || (has && (std::min(caret, anchor) != std::min(oldCaret, oldAnchor)
                               || std::max(caret, anchor) != std::max(oldCaret, oldAnchor))))
        emit selectionChanged();
}

void PadView::replaceSelection(QStringView text, PadText::Merge merge)
{
    const qsizetype from = std::min(caret, anchor);
    const qsizetype to = std::max(caret, anchor);
    beginEdit();
    if (from != to && !text.isEmpty()) {
        pad.beginGroup();
        pad.remove(from, to - from);
        pad.insert(from, text);
        pad.endGroup();
    } else if (from != to) {
        pad.remove(from, to - from);
    } else if (!text.isEmpty()) {
        pad.insert(from, text, merge);
    }
    endEdit();
    setCaret(from + text.size(), from + text.size());
}

void PadView::removeRange(qsizetype from, qsizetype to, PadText::Merge merge)
{
    if (to <= from)
        return;
    beginEdit();
    pad.remove(from, to - from, merge);
    endEdit();
    setCaret(from, from);
}

void PadView::undo()
{
    const qsizetype oldCaret = caret;
    const qsizetype oldAnchor = anchor;
    beginEdit();
    if (const auto change = pad.undo()) {
        // As QTextDocument leaves its cursor: after what the step put back.
        setCaret(change->position + change->added, change->position + change->added);
    }
    endEdit();
    afterUserAction(oldCaret, oldAnchor);
    ensureCursorVisible();
}

void PadView::redo()
{
    const qsizetype oldCaret = caret;
    const qsizetype oldAnchor = anchor;
    beginEdit();
    if (const auto change = pad.redo())
        setCaret(change->position + change->added, change->position + change->added);
    endEdit();
    afterUserAction(oldCaret, oldAnchor);
    ensureCursorVisible();
}

void PadView::insertPlainText(const QString &text)
{
    const qsizetype oldCaret = caret;
    const qsizetype oldAnchor = anchor;
    const QString normalized = normalizeBreaks(text);
    // Like typing it joins the typing before it, unless it breaks a line.
    const bool breaks = normalized.contains(QLatin1Char('\n'));
    replaceSelection(normalized, breaks ? PadText::Merge::None : PadText::Merge::Typing);
    afterUserAction(oldCaret, oldAnchor);
}

QMimeData *PadView::createMimeDataFromSelection() const
{
    auto *data = new QMimeData;
    data->setText(selectedText());
    return data;
}

bool PadView::canInsertFromMimeData(const QMimeData *source) const
{
    return source->hasText() && !source->text().isEmpty();
}

void PadView::insertFromMimeData(const QMimeData *source)
{
    if (readOnly || !source)
        return;
    const QString text = normalizeBreaks(source->text());
    if (text.isEmpty())
        return;
    const qsizetype oldCaret = caret;
    const qsizetype oldAnchor = anchor;
    replaceSelection(text, PadText::Merge::None);
    afterUserAction(oldCaret, oldAnchor);
    ensureCursorVisible();
}

void PadView::copy()
{
    if (hasSelection())
        QGuiApplication::clipboard()->setMimeData(createMimeDataFromSelection());
}

void PadView::cut()
{
    if (readOnly || !hasSelection())
        return;
    copy();
    deleteSelected();
}

void PadView::deleteSelected()
{
    if (readOnly || !hasSelection())
        return;
    const qsizetype oldCaret = caret;
    const qsizetype oldAnchor = anchor;
    replaceSelection(QStringView(), PadText::Merge::None);
    afterUserAction(oldCaret, oldAnchor);
    ensureCursorVisible();
}

void PadView::paste()
{
    pasteFrom(QClipboard::Clipboard);
}

void PadView::pasteFrom(int mode)
{
    if (readOnly)
        return;
    if (const QMimeData *data = QGuiApplication::clipboard()->mimeData(QClipboard::Mode(mode)))
        insertFromMimeData(data);
}

void PadView::setClipboardSelection()
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (hasSelection() && clipboard->supportsSelection())
        clipboard->setMimeData(createMimeDataFromSelection(), QClipboard::Selection);
}

void PadView::selectAll()
{
    const qsizetype oldCaret = caret;
    const qsizetype oldAnchor = anchor;
    setCaret(0, pad.size());
    afterUserAction(oldCaret, oldAnchor);
}

// ---------------------------------------------------------------- moves

qsizetype PadView::nextGrapheme(qsizetype position) const
{
    const int line = pad.lineOf(position);
    const qsizetype end = pad.lineEnd(line);
    if (position >= end)
        return std::min(position + 1, pad.size());
    const qsizetype from = std::max(pad.lineStart(line), position - Context);
    const qsizetype to = std::min(end, position + Context);
    const QString part = pad.mid(from, to - from);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, part);
    finder.setPosition(int(position - from));
    const qsizetype next = finder.toNextBoundary();
    return next < 0 ? to : from + next;
}

qsizetype PadView::previousGrapheme(qsizetype position) const
{
    const int line = pad.lineOf(position);
    const qsizetype start = pad.lineStart(line);
    if (position <= start)
        return std::max<qsizetype>(0, position - 1);
    const qsizetype from = std::max(start, position - Context);
    const qsizetype to = std::min(pad.lineEnd(line), position + Context);
    const QString part = pad.mid(from, to - from);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, part);
    finder.setPosition(int(position - from));
    const qsizetype previous = finder.toPreviousBoundary();
    return previous < 0 ? from : from + previous;
}

qsizetype PadView::nextWord(qsizetype position) const
{
    // QTextLayout's word moves: over a run of separators or of word
    // characters, then over the spaces after it; a line's end goes on to the
    // next line.
    const int line = pad.lineOf(position);
    const qsizetype end = pad.lineEnd(line);
    if (position >= pad.size())
        return position;
    if (position == end)
        return position + 1;
    qsizetype p = position;
    if (atWordSeparator(pad.at(p))) {
        ++p;
        while (p < end && atWordSeparator(pad.at(p)))
            ++p;
    } else {
        while (p < end && !pad.at(p).isSpace() && !atWordSeparator(pad.at(p)))
            ++p;
    }
    while (p < end && pad.at(p).isSpace())
        ++p;
    return p;
}

qsizetype PadView::previousWord(qsizetype position) const
{
    if (position <= 0)
        return 0;
    const int line = pad.lineOf(position);
    const qsizetype start = pad.lineStart(line);
    if (position == start)
        return position - 1;
    qsizetype p = position;
    while (p > start && pad.at(p - 1).isSpace())
        --p;
    if (p > start && atWordSeparator(pad.at(p - 1))) {
        --p;
        while (p > start && atWordSeparator(pad.at(p - 1)))
            --p;
    } else {
        while (p > start && !pad.at(p - 1).isSpace() && !atWordSeparator(pad.at(p - 1)))
            --p;
    }
    return p;
}

qsizetype PadView::moved(Move move, bool *ok) const
{
    *ok = true;
    const int line = pad.lineOf(caret);
    switch (move) {
    case Move::Left:
        return previousGrapheme(caret);
    case Move::Right:
        return nextGrapheme(caret);
    case Move::WordLeft:
        return previousWord(caret);
    case Move::WordRight:
        return nextWord(caret);
    case Move::LineStart:
        if (wrapOn) {
            const qsizetype start = pad.lineStart(line);
            return start + subStart(line, subOf(line, caret - start));
        }
        return pad.lineStart(line);
    case Move::BlockStart:
        return pad.lineStart(line);
    case Move::LineEnd:
        if (wrapOn) {
            // QTextCursor's end of a row: before the space a row ends with,
            // unless it is the line's last row; a row broken inside a word
            // ends where the next begins.
            const qsizetype start = pad.lineStart(line);
            const int sub = subOf(line, caret - start);
            const qsizetype length = subLength(line, sub);
            if (length == 0)
                return pad.lineEnd(line);
            qsizetype to = start + subStart(line, sub) + length;
            if (sub < lineRows(line) - 1 && pad.at(to - 1).isSpace())
                --to;
            return to;
        }
        return pad.lineEnd(line);
    case Move::BlockEnd:
        return pad.lineEnd(line);
    case Move::Start:
        return 0;
    case Move::End:
        return pad.size();
    case Move::Up:
    case Move::Down: {
        const qreal x = stickyX >= 0 ? stickyX : caretX(caret);
        if (wrapOn) {
            const std::optional<qsizetype> to = verticalMove(caret, move == Move::Up, x);
            *ok = to.has_value();
            return to.value_or(caret);
        }
        const int target = move == Move::Up ? line - 1 : line + 1;
        if (target < 0 || target >= pad.lineCount()) {
            *ok = false;
            return caret;
        }
        return pad.lineStart(target) + columnAt(target, x);
    }
    }
    return caret;
}

bool PadView::moveCursor(Move move, bool keep)
{
    // A collapsing Left or Right goes to the selection's edge.
    if (!keep && caret != anchor && (move == Move::Left || move == Move::Right)) {
        const qsizetype to = move == Move::Left ? std::min(caret, anchor) : std::max(caret, anchor);
        setCaret(to, to);
        return true;
    }
    bool ok = false;
    const bool vertical = move == Move::Up || move == Move::Down;
    if (vertical && stickyX < 0)
        stickyX = caretX(caret);
    const qsizetype to = moved(move, &ok);
    if (!ok)
        return false;
    setCaret(keep ? anchor : to, to, vertical);
    return true;
}

void PadView::scrollPage(bool down, qreal *lastY)
{
    // A page down puts the first row not wholly in view at the top; a page
    // up the row a page above the top, as QPlainTextEdit pages. Heights are
    // measured from the top line's top.
    const int lines = pad.lineCount();
    const qreal visibleTop = qreal(topSub) * rowHeight - contentTop();
    const qreal visibleBottom = visibleTop + viewport()->height();
    const auto heightOf = [&](int line) { return qreal(lineRows(line)) * rowHeight + lineBottomExtra(line); };
    if (down) {
        int block = topBlock;
        qreal h = 0;
        qreal height = heightOf(block);
        bool atEnd = false;
        while (h + height <= visibleBottom) {
            if (block + 1 >= lines) {
                atEnd = true;
                if (lastY)
                    *lastY = visibleBottom;
                break;
            }
            h += height;
            ++block;
            height = heightOf(block);
        }
        if (!atEnd) {
            const int n = lineRows(block);
            const qreal diff = visibleBottom - h;
            int sub = 0;
            while (sub < n - 1 && !(qreal(sub) * rowHeight + naturalRowHeight > diff))
                ++sub;
            setTopBlock(block, sub);
        }
    } else {
        const qreal pageTop = visibleTop - viewport()->height();
        int block = topBlock;
        qreal h = 0;
        while (h >= pageTop) {
            if (block == 0) {
                if (topBlock == 0 && topSub == 0 && lastY)
                    *lastY = 0;
                break;
            }
            --block;
            h -= heightOf(block);
        }
        const int n = lineRows(block);
        const qreal diff = pageTop - h;
        int sub = 0;
        while (sub < n && !(qreal(sub) * rowHeight >= diff))
            ++sub;
        if (sub == n) {
            if (block + 1 < lines && block + 1 != topBlock) {
                ++block;
                sub = 0;
            } else {
                --sub;
            }
        }
        setTopBlock(block, sub);
    }
}

void PadView::pageUpDown(bool down, bool keep)
{
    // QPlainTextEdit's page moves: the view scrolls by a page of whole rows
    // and the caret moves by rows, keeping its x, to where it was on screen.
    ensureCursorVisible();
    if (!pageYValid) {
        const int line = pad.lineOf(caret);
        pageY = wrapOn ? rowY(line, subOf(line, caret - pad.lineStart(line))) : cursorRect().top();
    }
    qreal lastY = pageY;
    scrollPage(down, &lastY);
    if (stickyX < 0)
        stickyX = caretX(caret);
    const qreal x = stickyX;
    qsizetype position = caret;
    const auto yOf = [&](qsizetype p) {
        const int line = pad.lineOf(p);
        return rowY(line, subOf(line, p - pad.lineStart(line)));
    };
    if (wrapOn) {
        for (;;) {
            const std::optional<qsizetype> next = verticalMove(position, !down, x);
            if (!next)
                break;
            position = *next;
            if (down ? !(yOf(position) < lastY) : !(yOf(position) > lastY))
                break;
        }
    } else {
        const int lines = pad.lineCount();
        int line = pad.lineOf(caret);
        // The caret's y against the page's, in the coordinates of the new top.
        const auto lineY = [&](int l) { return qreal(l - topLine) * rowHeight + contentTop(); };
        if (down) {
            while (line + 1 < lines) {
                ++line;
                if (lineY(line) >= lastY)
                    break;
            }
        } else {
            while (line > 0) {
                --line;
                if (lineY(line) <= lastY)
                    break;
            }
        }
        if (line != pad.lineOf(caret))
            position = pad.lineStart(line) + columnAt(line, x);
    }
    const qsizetype oldCaret = caret;
    const qsizetype oldAnchor = anchor;
    setCaret(keep ? anchor : position, position, true);
    stickyX = x;
    afterUserAction(oldCaret, oldAnchor);
    pageYValid = true;
    pageY = lastY;
}

// ---------------------------------------------------------------- events

bool PadView::event(QEvent *event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        // Keys the editor handles itself are not left to shortcuts.
        auto *key = static_cast<QKeyEvent *>(event);
        static const QKeySequence::StandardKey own[] = {
            QKeySequence::Copy, QKeySequence::Paste, QKeySequence::Cut, QKeySequence::Redo, QKeySequence::Undo,
            QKeySequence::MoveToNextWord, QKeySequence::MoveToPreviousWord, QKeySequence::MoveToStartOfDocument,
            QKeySequence::MoveToEndOfDocument, QKeySequence::SelectNextWord, QKeySequence::SelectPreviousWord,
            QKeySequence::SelectStartOfLine, QKeySequence::SelectEndOfLine, QKeySequence::SelectStartOfBlock,
            QKeySequence::SelectEndOfBlock, QKeySequence::SelectStartOfDocument, QKeySequence::SelectEndOfDocument,
            QKeySequence::SelectAll, QKeySequence::DeleteStartOfWord, QKeySequence::DeleteEndOfWord,
            QKeySequence::DeleteEndOfLine, QKeySequence::MoveToStartOfLine, QKeySequence::MoveToEndOfLine};
        for (QKeySequence::StandardKey k : own) {
            if (key->matches(k)) {
                key->accept();
                return true;
            }
        }
        if (!readOnly && key->modifiers() == Qt::NoModifier && !key->text().isEmpty()) {
            key->accept();
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

bool PadView::focusNextPrevChild(bool next)
{
    if (!readOnly)
        return false; // Tab is typed
    return QAbstractScrollArea::focusNextPrevChild(next);
}

void PadView::keyPressEvent(QKeyEvent *e)
{
    const qsizetype oldCaret = caret;
    const qsizetype oldAnchor = anchor;

    // The order of QPlainTextEdit and its text control.
    if (e == QKeySequence::SelectPreviousPage || e == QKeySequence::SelectNextPage
        || e == QKeySequence::MoveToPreviousPage || e == QKeySequence::MoveToNextPage) {
        e->accept();
        const bool down = e == QKeySequence::SelectNextPage || e == QKeySequence::MoveToNextPage;
        const bool keep = e == QKeySequence::SelectPreviousPage || e == QKeySequence::SelectNextPage;
        pageUpDown(down, keep);
        if (keep)
            setClipboardSelection();
        restartBlink();
        return;
    }
    if (e == QKeySequence::SelectAll) {
        e->accept();
        selectAll();
        setClipboardSelection();
        return;
    }
    if (e == QKeySequence::Copy) {
        e->accept();
        copy();
        return;
    }

    struct Binding {
        QKeySequence::StandardKey key;
        Move move;
        bool keep;
    };
    static const Binding moves[] = {
        {QKeySequence::MoveToNextChar, Move::Right, false},
        {QKeySequence::MoveToPreviousChar, Move::Left, false},
        {QKeySequence::SelectNextChar, Move::Right, true},
        {QKeySequence::SelectPreviousChar, Move::Left, true},
        {QKeySequence::SelectNextWord, Move::WordRight, true},
        {QKeySequence::SelectPreviousWord, Move::WordLeft, true},
        {QKeySequence::SelectStartOfLine, Move::LineStart, true},
        {QKeySequence::SelectEndOfLine, Move::LineEnd, true},
        {QKeySequence::SelectStartOfBlock, Move::BlockStart, true},
        {QKeySequence::SelectEndOfBlock, Move::BlockEnd, true},
        {QKeySequence::SelectStartOfDocument, Move::Start, true},
        {QKeySequence::SelectEndOfDocument, Move::End, true},
        {QKeySequence::SelectPreviousLine, Move::Up, true},
        {QKeySequence::SelectNextLine, Move::Down, true},
        {QKeySequence::MoveToNextWord, Move::WordRight, false},
        {QKeySequence::MoveToPreviousWord, Move::WordLeft, false},
        {QKeySequence::MoveToEndOfBlock, Move::BlockEnd, false},
        {QKeySequence::MoveToStartOfBlock, Move::BlockStart, false},
        {QKeySequence::MoveToNextLine, Move::Down, false},
        {QKeySequence::MoveToPreviousLine, Move::Up, false},
        {QKeySequence::MoveToStartOfLine, Move::LineStart, false},
        {QKeySequence::MoveToEndOfLine, Move::LineEnd, false},
        {QKeySequence::MoveToStartOfDocument, Move::Start, false},
        {QKeySequence::MoveToEndOfDocument, Move::End, false},
    };
    for (const Binding &b : moves) {
        if (e == b.key) {
            moveCursor(b.move, b.keep);
            ensureCursorVisible();
            afterUserAction(oldCaret, oldAnchor);
            setClipboardSelection();
            e->accept();
            restartBlink();
            return;
        }
    }

    if (readOnly) {
        if (e->key() == Qt::Key_Space) {
            e->accept();
            verticalScrollBar()->triggerAction(e->modifiers() & Qt::ShiftModifier
                                                   ? QAbstractSlider::SliderPageStepSub
                                                   : QAbstractSlider::SliderPageStepAdd);
            return;
        }
        e->ignore();
        QAbstractScrollArea::keyPressEvent(e);
        return;
    }

    using Merge = PadText::Merge;
    const auto deletePrevious = [&] {
        if (hasSelection()) {
            replaceSelection(QStringView(), Merge::None);
        } else if (caret > 0) {
            // One code unit, or both halves of a surrogate pair.
            qsizetype from = caret - 1;
            if (pad.at(from).isLowSurrogate() && from > 0 && pad.at(from - 1).isHighSurrogate())
                --from;
            removeRange(from, caret, Merge::Backspace);
        }
    };
    const auto deleteNext = [&] {
        if (hasSelection())
            replaceSelection(QStringView(), Merge::None);
        else if (caret < pad.size())
            removeRange(caret, nextGrapheme(caret), Merge::Delete);
    };

    if (e->key() == Qt::Key_Backspace && !(e->modifiers() & ~Qt::ShiftModifier)) {
        deletePrevious();
    } else if (e == QKeySequence::InsertParagraphSeparator || e == QKeySequence::InsertLineSeparator) {
        replaceSelection(u"\n", Merge::None);
    } else if (e == QKeySequence::Undo || e == QKeySequence::Redo || e == QKeySequence::Cut
               || e == QKeySequence::Paste) {
        // These send their own signals.
        if (e == QKeySequence::Undo) {
            undo();
        } else if (e == QKeySequence::Redo) {
            redo();
        } else if (e == QKeySequence::Cut) {
            cut();
        } else {
            const bool fromSelection = QGuiApplication::clipboard()->supportsSelection()
                                       && e->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier)
                                       && e->key() == Qt::Key_Insert;
            pasteFrom(fromSelection ? QClipboard::Selection : QClipboard::Clipboard);
        }
        e->accept();
        restartBlink();
        ensureCursorVisible();
        setClipboardSelection();
        return;
    } else if (e == QKeySequence::Delete) {
        deleteNext();
    } else if (e == QKeySequence::Backspace) {
        deletePrevious();
    } else if (e == QKeySequence::DeleteEndOfWord) {
        if (hasSelection())
            replaceSelection(QStringView(), Merge::None);
        else
            removeRange(caret, nextWord(caret), Merge::None);
    } else if (e == QKeySequence::DeleteStartOfWord) {
        if (hasSelection())
            replaceSelection(QStringView(), Merge::None);
        else
            removeRange(previousWord(caret), caret, Merge::None);
    } else if (e == QKeySequence::DeleteEndOfLine) {
        if (hasSelection())
            replaceSelection(QStringView(), Merge::None);
        else
            removeRange(caret, pad.lineEnd(pad.lineOf(caret)), Merge::None);
    } else {
        const QString typed = e->text();
        bool acceptable = !typed.isEmpty();
        if (acceptable) {
            const QChar c = typed.at(0);
            const Qt::KeyboardModifiers mods = e->modifiers();
            if (c.category() == QChar::Other_Format)
                acceptable = true;
            else if (mods == Qt::ControlModifier || mods == (Qt::ShiftModifier | Qt::ControlModifier))
                acceptable = false;
            else
                acceptable = c.isPrint() || c.category() == QChar::Other_PrivateUse
                             || (c.isHighSurrogate() && typed.size() > 1 && typed.at(1).isLowSurrogate())
                             || c == QLatin1Char('\t');
        }
        if (!acceptable) {
            e->ignore();
            QAbstractScrollArea::keyPressEvent(e);
            return;
        }
        if (overwrite && !hasSelection() && caret < pad.lineEnd(pad.lineOf(caret))) {
            beginEdit();
            pad.beginGroup();
            pad.remove(caret, nextGrapheme(caret) - caret);
            pad.insert(caret, typed);
            pad.endGroup();
            endEdit();
            setCaret(caret, caret);
        } else {
            replaceSelection(typed, Merge::Typing);
        }
    }
    e->accept();
    restartBlink();
    ensureCursorVisible();
    afterUserAction(oldCaret, oldAnchor);
    setClipboardSelection();
}

void PadView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const qsizetype oldCaret = caret;
    const qsizetype oldAnchor = anchor;
    const QPoint point = event->position().toPoint();
    const qsizetype at = hitAt(point);
    if (!(event->modifiers() & Qt::ShiftModifier)) {
        setCaret(at, at);
        wordFrom = wordTo = -1;
    } else if (wordFrom >= 0) {
        extendByWords(at, point.x() + horizontalScrollBar()->value());
    } else {
        setCaret(anchor, at);
    }
    dragging = true;
    restartBlink();
    afterUserAction(oldCaret, oldAnchor);
    event->accept();
}

void PadView::mouseMoveEvent(QMouseEvent *event)
{
    inDrag = false;
    if (!dragging || !(event->buttons() & Qt::LeftButton))
        return;
    const qsizetype oldCaret = caret;
    const qsizetype oldAnchor = anchor;
    const QPoint point = event->position().toPoint();
    const qsizetype at = hitAt(point);
    if (wordFrom >= 0)
        extendByWords(at, point.x() + horizontalScrollBar()->value());
    else
        setCaret(anchor, at);
    afterUserAction(oldCaret, oldAnchor);
    // Past the view's edge the view scrolls on its own while the button is down.
    if (event->source() == Qt::MouseEventNotSynthesized) {
        if (viewport()->rect().contains(point))
            autoScroll.stop();
        else if (!autoScroll.isActive())
            autoScroll.start(100, this);
    }
}

void PadView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        if (dragging) {
            dragging = false;
            setClipboardSelection();
        }
        if (autoScroll.isActive()) {
            autoScroll.stop();
            ensureCursorVisible();
        }
    } else if (event->button() == Qt::MiddleButton && !readOnly && QGuiApplication::clipboard()->supportsSelection()) {
        // The X11 selection goes in at the point.
        const qsizetype oldCaret = caret;
        const qsizetype oldAnchor = anchor;
        const qsizetype at = hitAt(event->position().toPoint());
        setCaret(at, at);
        wordFrom = wordTo = -1;
        afterUserAction(oldCaret, oldAnchor);
        pasteFrom(QClipboard::Selection);
        restartBlink();
    }
}

void PadView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const qsizetype oldCaret = caret;
    const qsizetype oldAnchor = anchor;
    const qsizetype at = hitAt(event->position().toPoint());
    if (pad.lineLength(pad.lineOf(at)) > 0) {
        const qsizetype from = wordStart(at);
        setCaret(from, wordEnd(from));
    } else {
        setCaret(at, at);
    }
    wordFrom = hasSelection() ? anchor : -1;
    wordTo = hasSelection() ? caret : -1;
    afterUserAction(oldCaret, oldAnchor);
    setClipboardSelection();
    event->accept();
}

qsizetype PadView::wordStart(qsizetype position) const
{
    // QTextCursor's StartOfWord: from inside a word or just before one to
    // its start; after a space or separator at a line's end nowhere.
    const int line = pad.lineOf(position);
    if (position == pad.lineStart(line))
        return position;
    if (position == pad.lineEnd(line)) {
        const QChar before = pad.at(position - 1);
        if (before.isSpace() || atWordSeparator(before))
            return position;
        return previousWord(position);
    }
    return previousWord(position + 1);
}

qsizetype PadView::wordEnd(qsizetype position) const
{
    // QTextCursor's EndOfWord: over a run of separators or of word characters.
    const qsizetype end = pad.lineEnd(pad.lineOf(position));
    qsizetype p = position;
    if (p < end && atWordSeparator(pad.at(p))) {
        while (p < end && atWordSeparator(pad.at(p)))
            ++p;
    } else {
        while (p < end && !pad.at(p).isSpace() && !atWordSeparator(pad.at(p)))
            ++p;
    }
    return p;
}

void PadView::extendByWords(qsizetype position, qreal x)
{
    // As QPlainTextEdit extends a double click's word: by whole words, to
    // the edge of the word under the mouse nearer to it, keeping the first.
    if (position >= wordFrom && position <= wordTo) {
        setCaret(wordFrom, wordTo);
        return;
    }
    const int line = pad.lineOf(position);
    const qsizetype lineStart = pad.lineStart(line);
    if (position == pad.lineEnd(line) && position > lineStart
        && (pad.at(position - 1).isSpace() || atWordSeparator(pad.at(position - 1))))
        return;
    const qsizetype start = wordStart(position);
    const qsizetype end = wordEnd(start);
    if (end == start)
        return;
    const qreal startX = columnX(line, start - lineStart);
    const qreal endX = columnX(line, end - lineStart);
    if (x < startX || x > endX)
        return;
    setCaret(position < wordTo ? wordTo : wordFrom, x - startX < endX - x ? start : end);
}

void PadView::autoScrollStep()
{
    // Qt's pace: the farther past the edge, the faster.
    QRect visible = viewport()->rect();
    QPoint point;
    if (inDrag) {
        point = dragPos;
        visible.adjust(std::min(visible.width() / 3, 20), std::min(visible.height() / 3, 20),
                       -std::min(visible.width() / 3, 20), -std::min(visible.height() / 3, 20));
    } else {
        const QPoint global = QCursor::pos();
        point = viewport()->mapFromGlobal(global);
        QMouseEvent move(QEvent::MouseMove, point, viewport()->mapTo(viewport()->window(), point), global,
                         Qt::LeftButton, Qt::LeftButton, QGuiApplication::keyboardModifiers());
        mouseMoveEvent(&move);
    }
    const int deltaY = std::max(point.y() - visible.top(), visible.bottom() - point.y()) - visible.height();
    const int deltaX = std::max(point.x() - visible.left(), visible.right() - point.x()) - visible.width();
    int delta = std::max(deltaX, deltaY);
    if (delta < 0)
        return;
    delta = std::max(delta, 7);
    autoScroll.start(4900 / (delta * delta), this);
    if (deltaY > 0)
        verticalScrollBar()->triggerAction(point.y() < visible.center().y() ? QAbstractSlider::SliderSingleStepSub
                                                                             : QAbstractSlider::SliderSingleStepAdd);
    if (deltaX > 0)
        horizontalScrollBar()->triggerAction(point.x() < visible.center().x() ? QAbstractSlider::SliderSingleStepSub
                                                                               : QAbstractSlider::SliderSingleStepAdd);
}

QMenu *PadView::createStandardContextMenu()
{
    auto *menu = new QMenu(this);
    const auto add = [&](const QString &text, QKeySequence::StandardKey key, const QString &name, const QString &icon,
                         bool enabled, void (PadView::*slot)()) {
        QString label = text;
        const QKeySequence shortcut(key);
        if (!shortcut.isEmpty() && !QCoreApplication::testAttribute(Qt::AA_DontShowShortcutsInContextMenus))
            label += QLatin1Char('\t') + shortcut.toString(QKeySequence::NativeText);
        QAction *action = menu->addAction(label);
        connect(action, &QAction::triggered, this, slot);
        action->setEnabled(enabled);
        action->setObjectName(name);
        const QIcon themed = QIcon::fromTheme(icon);
        if (!themed.isNull())
            action->setIcon(themed);
    };
    if (!readOnly) {
        add(tr("&Undo"), QKeySequence::Undo, QStringLiteral("edit-undo"), QStringLiteral("edit-undo"),
            isUndoAvailable(), &PadView::undo);
        add(tr("&Redo"), QKeySequence::Redo, QStringLiteral("edit-redo"), QStringLiteral("edit-redo"),
            isRedoAvailable(), &PadView::redo);
        menu->addSeparator();
        add(tr("Cu&t"), QKeySequence::Cut, QStringLiteral("edit-cut"), QStringLiteral("edit-cut"), hasSelection(),
            &PadView::cut);
    }
    add(tr("&Copy"), QKeySequence::Copy, QStringLiteral("edit-copy"), QStringLiteral("edit-copy"), hasSelection(),
        &PadView::copy);
    if (!readOnly) {
        const QMimeData *data = QGuiApplication::clipboard()->mimeData();
        add(tr("&Paste"), QKeySequence::Paste, QStringLiteral("edit-paste"), QStringLiteral("edit-paste"),
            data && canInsertFromMimeData(data), &PadView::paste);
        add(tr("Delete"), QKeySequence::UnknownKey, QStringLiteral("edit-delete"), QStringLiteral("edit-delete"),
            hasSelection(), &PadView::deleteSelected);
    }
    menu->addSeparator();
    add(tr("Select All"), QKeySequence::SelectAll, QStringLiteral("select-all"), QStringLiteral("edit-select-all"),
        !pad.isEmpty(), &PadView::selectAll);
    return menu;
}

void PadView::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
    event->accept();
}

void PadView::setDropCaret(qsizetype position)
{
    if (position == dropCaret)
        return;
    if (dropCaret >= 0) {
        const int line = pad.lineOf(std::min(dropCaret, pad.size()));
        updateLines(line, line);
    }
    dropCaret = position;
    if (dropCaret >= 0) {
        const int line = pad.lineOf(dropCaret);
        updateLines(line, line);
    }
}

void PadView::dragEnterEvent(QDragEnterEvent *event)
{
    inDrag = true;
    if (readOnly || !canInsertFromMimeData(event->mimeData())) {
        event->ignore(); // left to the window, which may open files
        return;
    }
    setDropCaret(-1);
    event->acceptProposedAction();
}

void PadView::dragMoveEvent(QDragMoveEvent *event)
{
    dragPos = event->position().toPoint();
    if (!autoScroll.isActive())
        autoScroll.start(100, this);
    if (readOnly || !canInsertFromMimeData(event->mimeData())) {
        event->ignore();
        return;
    }
    setDropCaret(hitAt(dragPos));
    event->acceptProposedAction();
}

void PadView::dragLeaveEvent(QDragLeaveEvent *)
{
    inDrag = false;
    autoScroll.stop();
    setDropCaret(-1);
}

void PadView::dropEvent(QDropEvent *event)
{
    inDrag = false;
    autoScroll.stop();
    setDropCaret(-1);
    if (readOnly || !canInsertFromMimeData(event->mimeData())) {
        event->ignore();
        return;
    }
    const qsizetype oldCaret = caret;
    const qsizetype oldAnchor = anchor;
    const qsizetype at = hitAt(event->position().toPoint());
    wordFrom = wordTo = -1;
    // Whatever the insertion does is one undo step.
    beginEdit();
    pad.beginGroup();
    setCaret(at, at);
    afterUserAction(oldCaret, oldAnchor);
    insertFromMimeData(event->mimeData());
    pad.endGroup();
    endEdit();
    ensureCursorVisible();
    event->acceptProposedAction();
}

void PadView::restartBlink()
{
    caretOn = hasFocus();
    blink.stop();
    const int flash = QGuiApplication::styleHints()->cursorFlashTime();
    if (caretOn && flash >= 2)
        blink.start(flash / 2, this);
    const int line = pad.lineOf(caret);
    updateLines(line, line);
}

void PadView::focusInEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusInEvent(event);
    restartBlink();
}

void PadView::focusOutEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusOutEvent(event);
    blink.stop();
    caretOn = false;
    viewport()->update();
}

void PadView::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == blink.timerId()) {
        caretOn = !caretOn;
        viewport()->update(cursorRect().adjusted(-5, 0, 5, 0));
        return;
    }
    if (event->timerId() == autoScroll.timerId()) {
        autoScrollStep();
        return;
    }
    QAbstractScrollArea::timerEvent(event);
}

void PadView::inputMethodEvent(QInputMethodEvent *event)
{
    if (readOnly) {
        event->ignore();
        return;
    }
    const qsizetype oldCaret = caret;
    const qsizetype oldAnchor = anchor;
    if (!event->commitString().isEmpty() || event->replacementLength()) {
        if (event->replacementLength() && !hasSelection()) {
            const qsizetype from = std::clamp<qsizetype>(caret + event->replacementStart(), 0, pad.size());
            const qsizetype to = std::clamp<qsizetype>(from + event->replacementLength(), 0, pad.size());
            setCaret(from, to);
        }
        replaceSelection(event->commitString(), PadText::Merge::Typing);
    }
    preedit = event->preeditString();
    preeditCursor = int(preedit.size());
    preeditFormats.clear();
    for (const QInputMethodEvent::Attribute &a : event->attributes()) {
        if (a.type == QInputMethodEvent::Cursor) {
            preeditCursor = std::clamp(a.start, 0, int(preedit.size()));
        } else if (a.type == QInputMethodEvent::TextFormat) {
            const QTextCharFormat format = qvariant_cast<QTextFormat>(a.value).toCharFormat();
            if (format.isValid())
                preeditFormats.append({a.start, a.length, format});
        }
    }
    event->accept();
    ensureCursorVisible();
    afterUserAction(oldCaret, oldAnchor);
    const int line = pad.lineOf(caret);
    updateLines(line, line);
}

QVariant PadView::inputMethodQuery(Qt::InputMethodQuery query) const
{
    // Surrounding text is the caret's line, or the part of a long line
    // around the caret.
    const int line = pad.lineOf(caret);
    const qsizetype start = pad.lineStart(line);
    const qsizetype end = pad.lineEnd(line);
    const qsizetype from = end - start > LongLine ? std::max(start, caret - LongLine / 2) : start;
    const qsizetype to = end - start > LongLine ? std::min(end, caret + LongLine / 2) : end;
    switch (query) {
    case Qt::ImEnabled:
        return !readOnly;
    case Qt::ImCursorRectangle:
        return cursorRect();
    case Qt::ImAnchorRectangle: {
        const int anchorLine = pad.lineOf(anchor);
        const qreal x = caretX(anchor) - horizontalScrollBar()->value();
        const qreal y = caretTop(rowY(anchorLine, subOf(anchorLine, anchor - pad.lineStart(anchorLine))));
        return QRectF(x, y, 1, rowHeight).toRect();
    }
    case Qt::ImFont:
        return font();
    case Qt::ImCursorPosition:
        return int(caret - from);
    case Qt::ImAnchorPosition:
        return int(std::clamp(anchor, from, to) - from);
    case Qt::ImSurroundingText:
        return pad.mid(from, to - from);
    case Qt::ImCurrentSelection:
        return selectedText();
    case Qt::ImHints:
        return int(inputMethodHints());
    case Qt::ImMaximumTextLength:
        return QVariant();
    case Qt::ImAbsolutePosition:
        return qlonglong(caret);
    case Qt::ImReadOnly:
        return readOnly;
    default:
        return QAbstractScrollArea::inputMethodQuery(query);
    }
}
