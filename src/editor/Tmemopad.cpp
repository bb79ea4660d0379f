#include "editor/Tmemopad.h"

#include "editor/nfo_clipboard.h"
#include "editor/pad_layout.h"

#include <QAbstractTextDocumentLayout>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPainter>
#include <QRawFont>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTextDocument>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <climits>
#include <cmath>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr QChar LineSeparator(0x2028);
constexpr QChar ParagraphSeparator(0x2029);

// An edit touching more blocks than this makes the wrap index start again at
// the edit rather than re-lay out the touched blocks at the next query.
constexpr int MaxDirtyBlocks = 512;

// Characters the text document itself would take as a break (the two frame
// marks are its own), besides CR and LF.
constexpr char16_t kSeparators[TMemoPad::SeparatorCount] = {0x2028, 0x2029, 0xFDD0, 0xFDD1};

// Stand-ins come from the Private Use Area, which no ordinary text uses.
constexpr char16_t kStandInFirst = 0xE000;
constexpr char16_t kStandInLast = 0xF8FF;

int separatorIndex(char16_t c)
{
    // One compare for almost every character.
    if (c < 0x2028)
        return -1;
    for (int i = 0; i < TMemoPad::SeparatorCount; ++i) {
        if (kSeparators[i] == c)
            return i;
    }
    return -1;
}

bool isCrOrLf(QChar c)
{
    return c == QLatin1Char('\r') || c == QLatin1Char('\n');
}

bool isBreakChar(QChar c)
{
    return isCrOrLf(c) || c == LineSeparator || c == ParagraphSeparator;
}

// Every CR LF and lone CR or LF becomes `lineBreak` ("\n" or "\r\n"); with
// `separators` also U+2028 and U+2029. The text may be a whole document: it
// is converted in its own memory, which grows only by the breaks that get
// longer.
QString convertBreaks(QString text, QLatin1String lineBreak, bool separators = true)
{
    const auto isBreak = [separators](QChar c) { return separators ? isBreakChar(c) : isCrOrLf(c); };
    const qsizetype n = text.size();
    const QChar *s = text.constData();
    qsizetype first = 0;
    while (first < n && !isBreak(s[first]))
        ++first;
    if (first == n)
        return text;

    if (lineBreak == QLatin1String("\n")) {
        qsizetype i = first;
        while (i < n && (!isBreak(s[i]) || s[i] == QLatin1Char('\n')))
            ++i;
        if (i == n)
            return text;
        QChar *d = text.data();
        qsizetype kept = i;
        for (; i < n; ++i) {
            QChar c = d[i];
            if (isBreak(c)) {
                if (c == QLatin1Char('\r') && i + 1 < n && d[i + 1] == QLatin1Char('\n'))
                    ++i;
                c = QLatin1Char('\n');
            }
            d[kept++] = c;
        }
        text.truncate(kept);
        return text;
    }

    qsizetype extra = 0;
    for (qsizetype i = first; i < n; ++i) {
        if (!isBreak(s[i]))
            continue;
        if (s[i] == QLatin1Char('\r') && i + 1 < n && s[i + 1] == QLatin1Char('\n')) {
            ++i;
            extra += lineBreak.size() - 2;
        } else {
            extra += lineBreak.size() - 1;
        }
    }
    // Grown in place from the end: a character is read before the breaks
    // written behind it can reach it.
    text.resize(n + extra);
    QChar *d = text.data();
    qsizetype w = n + extra;
    for (qsizetype r = n; r-- > first;) {
        const QChar c = d[r];
        if (!isBreak(c)) {
            d[--w] = c;
            continue;
        }
        if (c == QLatin1Char('\n') && r > 0 && d[r - 1] == QLatin1Char('\r'))
            --r;
        for (qsizetype k = lineBreak.size(); k-- > 0;)
            d[--w] = QLatin1Char(lineBreak[k]);
    }
    return text;
}

qreal characterWidth(const QFont &font)
{
    // A fixed-pitch font's average width can differ from its advance by a
    // fraction of a pixel, which would put tab stops off the character grid.
    const QFontMetricsF metrics(font);
    if (QFontInfo(font).fixedPitch())
        return metrics.horizontalAdvance(QLatin1Char(' '));
    return metrics.averageCharWidth();
}

} // namespace

TMemoPad::TMemoPad(QWidget *parent)
    : QPlainTextEdit(parent)
{
    // A document of our own, laid out by our layout, set up as Qt sets up the
    // one it makes. Qt's side always wraps at the widget's width; whether
    // lines wrap is the document's text option and the layout's width.
    auto *doc = new QTextDocument(this);
    padLayout = new PadDocumentLayout(doc);
    doc->setDocumentLayout(padLayout);
    doc->setTextWidth(-1);
    padLayout->setPaintDevice(viewport());
    doc->setDefaultFont(font());
    setDocument(doc);
    QPlainTextEdit::setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setTabChangesFocus(false);
    viewport()->setMouseTracking(true);
    connect(document(), &QTextDocument::contentsChange, this, &TMemoPad::onContentsChange);
    knownBlockCount = document()->blockCount();
    wrapTimer = new QTimer(this);
    wrapTimer->setSingleShot(true);
    wrapTimer->setInterval(0);
    connect(wrapTimer, &QTimer::timeout, this, &TMemoPad::wrapInBackground);
    applyTabStops();
}

// ---------------------------------------------------------------- conversions

QString TMemoPad::normalizeLineBreaks(QString text)
{
    return convertBreaks(std::move(text), QLatin1String("\n"));
}

QString TMemoPad::withCrLf(QString text)
{
    return convertBreaks(std::move(text), QLatin1String("\r\n"));
}

QString TMemoPad::clipboardText(QString text)
{
    return normalizeLineBreaks(std::move(text));
}

int TMemoPad::textLength() const
{
    const QTextDocument *doc = document();
    return doc->characterCount() - 1 + doc->blockCount() - 1;
}

int TMemoPad::unitFromPosition(int position) const
{
    const QTextDocument *doc = document();
    position = std::clamp(position, 0, doc->characterCount() - 1);
    return position + doc->findBlock(position).blockNumber();
}

int TMemoPad::blockStartUnit(const QTextBlock &block) const
{
    return block.position() + block.blockNumber();
}

QTextBlock TMemoPad::blockOfUnit(int unit, int *offset) const
{
    const QTextDocument *doc = document();
    unit = std::clamp(unit, 0, textLength());
    // The wanted block b has position(b) + b <= unit. The block holding Qt
    // position `unit` bounds b from above; a bound hi gives the lower bound
    // "the block holding unit - hi", and a lower bound lo the upper bound "the
    // block holding unit - lo". Each round narrows the range by about a line
    // length; a binary search finishes what is left.
    const int lastPosition = doc->characterCount() - 1;
    int hi = doc->findBlock(std::min(unit, lastPosition)).blockNumber();
    int lo = doc->findBlock(std::max(0, unit - hi)).blockNumber();
    for (int round = 0; round < 3 && hi - lo > 8; ++round) {
        hi = doc->findBlock(std::max(0, unit - lo)).blockNumber();
        lo = doc->findBlock(std::max(0, unit - hi)).blockNumber();
    }
    while (lo < hi) {
        const int mid = lo + (hi - lo + 1) / 2;
        if (doc->findBlockByNumber(mid).position() + mid <= unit)
            lo = mid;
        else
            hi = mid - 1;
    }
    const QTextBlock block = doc->findBlockByNumber(lo);
    if (offset) {
        // An index on the LF of a CR LF pair counts as the end of the line.
        *offset = std::min(unit - (block.position() + lo), block.length() - 1);
    }
    return block;
}

int TMemoPad::positionFromUnit(int unit) const
{
    int offset = 0;
    const QTextBlock block = blockOfUnit(unit, &offset);
    return block.position() + offset;
}

// ------------------------------------------------------------ the wrap index

bool TMemoPad::wordWrap() const
{
    return wrapping;
}

void TMemoPad::resetWrapIndex() const
{
    laidOutBlocks = 0;
    dirtyFirst = dirtyLast = -1;
    sentinelBlock = -1;
    indexWidth = viewport()->width();
    indexWraps = wordWrap();
    scheduleWrap();
}

void TMemoPad::scheduleWrap() const
{
    // A large document is wrapped in the background in slices short enough
    // to keep the window answering, so that queries far down find it done.
    if (wordWrap() && document()->blockCount() > LongWrap && laidOutBlocks < document()->blockCount())
        wrapTimer->start();
}

void TMemoPad::wrapInBackground()
{
    if (!wordWrap()) {
        emit wrapProgress(0, 0); // switched off: nothing left to do
        return;
    }
    syncWrapIndex();
    const int total = document()->blockCount();
    QElapsedTimer clock;
    clock.start();
    while (laidOutBlocks < total && clock.elapsed() < 25)
        layOutThrough(std::min(total - 1, laidOutBlocks + 255));
    emit wrapProgress(laidOutBlocks, total);
    if (laidOutBlocks < total)
        wrapTimer->start();
}

void TMemoPad::onContentsChange(int from, int charsRemoved, int charsAdded)
{
    Q_UNUSED(charsRemoved);
    const QTextDocument *doc = document();
    const int blocks = doc->blockCount();
    const int delta = blocks - knownBlockCount;
    knownBlockCount = blocks;
    if (partLineCheck.number >= 0) {
        // A key typed into the long line drawn in part keeps it plain when
        // what it added is plain: no second look at megabytes of text.
        const QTextBlock block = doc->findBlock(from);
        if (delta == 0 && partLineCheck.plain && block.blockNumber() == partLineCheck.number
            && from + charsAdded < block.position() + block.length()) {
            syncCellFont();
            bool plain = true;
            for (int i = 0; i < charsAdded && plain; ++i) {
                const QChar c = doc->characterAt(from + i);
                const bool tab = c == QLatin1Char('\t');
                partLineCheck.tabs = partLineCheck.tabs || tab;
                plain = tab || cells.isCell(c);
            }
            partLineCheck.revision = plain ? block.revision() : -1;
        } else if (block.blockNumber() <= partLineCheck.number) {
            partLineCheck.number = -1; // lines may have moved
        }
    }
    if (!wordWrap() || laidOutBlocks == 0) {
        laidOutBlocks = 0;
        dirtyFirst = dirtyLast = -1;
        scheduleWrap();
        return;
    }
    const int first = doc->findBlock(from).blockNumber();
    const int last = doc->findBlock(from + charsAdded).blockNumber();
    const int oldLast = last - delta; // the same block before the change
    if (dirtyFirst >= 0) {
        if (dirtyFirst > oldLast) {
            dirtyFirst += delta;
            dirtyLast += delta;
        } else {
            dirtyFirst = std::min(dirtyFirst, first);
            dirtyLast = std::max(dirtyLast > oldLast ? dirtyLast + delta : dirtyLast, last);
        }
    }
    if (sentinelBlock >= first)
        sentinelBlock = sentinelBlock > oldLast ? sentinelBlock + delta : -1;
    if (laidOutBlocks <= first)
        return;
    if (laidOutBlocks <= oldLast) {
        laidOutBlocks = first;
        scheduleWrap();
    } else {
        laidOutBlocks += delta;
        dirtyFirst = dirtyFirst < 0 ? first : std::min(dirtyFirst, first);
        dirtyLast = std::max(dirtyLast, last);
    }
    if (dirtyFirst >= 0 && dirtyLast - dirtyFirst >= MaxDirtyBlocks) {
        laidOutBlocks = std::min(laidOutBlocks, dirtyFirst);
        dirtyFirst = dirtyLast = -1;
        scheduleWrap();
    }
}

void TMemoPad::syncWrapIndex() const
{
    if (indexWidth != viewport()->width() || indexWraps != wordWrap()) {
        resetWrapIndex();
        return;
    }
    if (laidOutBlocks > knownBlockCount)
        laidOutBlocks = knownBlockCount;
    if (dirtyFirst >= laidOutBlocks)
        dirtyFirst = dirtyLast = -1;
    // A relayout that no event told us about clears every block's layout and
    // counts each block as one row again: the first block of several rows
    // that the index laid out shows it.
    if (sentinelBlock >= 0 && sentinelBlock < laidOutBlocks
        && !(dirtyFirst >= 0 && dirtyFirst <= sentinelBlock && sentinelBlock <= dirtyLast)
        && document()->findBlockByNumber(sentinelBlock).lineCount() <= 1) {
        resetWrapIndex();
        return;
    }
    if (dirtyFirst < 0)
        return;
    QTextBlock block = document()->findBlockByNumber(dirtyFirst);
    const int last = std::min(dirtyLast, laidOutBlocks - 1);
    for (int n = dirtyFirst; n <= last && block.isValid(); ++n, block = block.next())
        countRows(block, true);
    dirtyFirst = dirtyLast = -1;
    announceRows();
}

void TMemoPad::countRows(QTextBlock block, bool edited) const
{
    int rows = 0;
    if (edited && block.layout()->lineCount() > 0) {
        // Qt lays out a line edited alone at once (a typed key): its count
        // is current, and reading it spares a copy of the line at every key.
        rows = block.lineCount();
    } else if (!composing || block != textCursor().block()) {
        // Input-method text being composed is part of its line's layout.
        rows = rowsByCount(block.text());
    }
    if (rows > 0) {
        // Edits elsewhere may have left an old count behind. The count goes
        // into the document's line-number tree without a layout, which Qt
        // makes (with the same count) once the block is drawn.
        if (block.lineCount() != rows) {
            block.setLineCount(rows);
            rowsChanged = true;
        }
    } else {
        // blockBoundingRect lays a block out when it has no layout yet, which
        // also records its row count in the document's line-number tree.
        document()->documentLayout()->blockBoundingRect(block);
        rows = block.lineCount();
    }
    if (rows > 1) {
        const int number = block.blockNumber();
        if (sentinelBlock < 0 || number < sentinelBlock)
            sentinelBlock = number;
    }
}

void TMemoPad::announceRows() const
{
    // Qt's layout tells the editor of a new line count as it lays a block
    // out; counts set without it are told here, once for a batch, so that
    // the scroll bar covers every row.
    if (!rowsChanged)
        return;
    rowsChanged = false;
    QAbstractTextDocumentLayout *layout = document()->documentLayout();
    emit layout->documentSizeChanged(layout->documentSize());
}

const QTextLayout *TMemoPad::rowLayout(const QTextBlock &block) const
{
    QTextLayout *layout = block.layout();
    if (layout->lineCount() == 0)
        document()->documentLayout()->blockBoundingRect(block);
    return layout;
}

bool TMemoPad::breaksOnlyAtSpaces(QChar c)
{
    return PadCells::breaksOnlyAtSpaces(c);
}

// The rows Qt's word wrap gives a line of plain cells, worked out from
// character counts; 0 where only a layout can tell.
int TMemoPad::rowsByCount(QStringView text) const
{
    syncCellFont();
    // The editor gives its layout the viewport's width to wrap at. Counting
    // takes one glyph of one advance per character: no shaping.
    const qreal rowWidth = viewport()->width() - 2 * document()->documentMargin();
    if (!cellRowsByCount) {
        const qreal cellWidth = std::ceil(cells.advance());
        if (cellWidth <= 0 || rowWidth <= 0 || (text.size() + 1) * cellWidth > rowWidth)
            return 0;
        for (const QChar c : text) {
            if (!cells.isCell(c))
                return 0;
        }
        return 1;
    }
    return cells.wrapRows(text, rowWidth);
}

void TMemoPad::syncCellFont() const
{
    const QFont font = document()->defaultFont();
    if (font == cells.font() && cellsSet)
        return;
    cellsSet = true;
    cells.setFont(font);
    // Rows are counted only where the layout places one glyph of one advance
    // per character: no shaping, no kerning pairs, no extra spacing.
    cellRowsByCount = (font.styleStrategy() & QFont::PreferNoShaping) && cells.countable();
}

bool TMemoPad::allPlainCells(QStringView text, bool tabsToo) const
{
    syncCellFont();
    for (const QChar c : text) {
        if (tabsToo && c == QLatin1Char('\t'))
            continue;
        if (!cells.isCell(c))
            return false;
    }
    return true;
}

void TMemoPad::layOutThrough(int blockNumber) const
{
    syncWrapIndex();
    if (blockNumber < laidOutBlocks)
        return;
    auto *self = const_cast<TMemoPad *>(this);
    const bool report = !reportingWrap && blockNumber - laidOutBlocks > LongWrap;
    if (report) {
        reportingWrap = true;
        emit self->workStarted();
    }
    QTextBlock block = document()->findBlockByNumber(laidOutBlocks);
    int sinceReport = 0;
    while (block.isValid() && laidOutBlocks <= blockNumber) {
        countRows(block, false);
        block = block.next();
        ++laidOutBlocks;
        if (report && ++sinceReport == 4096) {
            sinceReport = 0;
            announceRows();
            emit self->workProgress(laidOutBlocks, blockNumber + 1);
            // Events processed meanwhile may have moved the index on or
            // reset it (a width change): carry on from where it stands.
            syncWrapIndex();
            block = document()->findBlockByNumber(laidOutBlocks);
        }
    }
    announceRows();
    if (report) {
        reportingWrap = false;
        emit self->workFinished();
    }
}

int TMemoPad::firstLineOf(const QTextBlock &block) const
{
    if (!wordWrap())
        return block.blockNumber();
    layOutThrough(block.blockNumber());
    return block.firstLineNumber();
}

int TMemoPad::rowCount(const QTextBlock &block) const
{
    if (!wordWrap())
        return 1;
    layOutThrough(block.blockNumber());
    return std::max(1, block.lineCount());
}

// A block of several rows may have been counted without a layout: the rows'
// extents come from its layout, made here if need be.
int TMemoPad::rowOfOffset(const QTextBlock &block, int offset) const
{
    if (offset == 0 || rowCount(block) == 1)
        return 0;
    const QTextLayout *layout = rowLayout(block);
    const QTextLine line = layout->lineForTextPosition(offset);
    return line.isValid() ? line.lineNumber() : layout->lineCount() - 1;
}

int TMemoPad::rowStart(const QTextBlock &block, int row) const
{
    if (row == 0 || rowCount(block) == 1)
        return 0;
    return rowLayout(block)->lineAt(row).textStart();
}

int TMemoPad::rowLength(const QTextBlock &block, int row) const
{
    if (rowCount(block) == 1)
        return block.length() - 1;
    return rowLayout(block)->lineAt(row).textLength();
}

std::optional<TMemoPad::BlockRow> TMemoPad::rowOfLine(int line) const
{
    const QTextDocument *doc = document();
    if (line < 0)
        return std::nullopt;
    if (!wordWrap()) {
        const QTextBlock block = doc->findBlockByNumber(line);
        if (!block.isValid())
            return std::nullopt;
        return BlockRow{block, 0};
    }
    syncWrapIndex();
    // Blocks not laid out yet count one row each, never more than they will
    // have, so the true block of the line is at or before the one found.
    for (;;) {
        QTextBlock block = doc->findBlockByLineNumber(line);
        const int number = block.isValid() ? block.blockNumber() : doc->blockCount() - 1;
        if (number < laidOutBlocks) {
            if (!block.isValid())
                return std::nullopt;
            return BlockRow{block, line - block.firstLineNumber()};
        }
        layOutThrough(number);
    }
}

// ---------------------------------------------------------------- whole text

QString TMemoPad::text() const
{
    return showSeparators(withCrLf(document()->toRawText()));
}

void TMemoPad::setText(QString text)
{
    std::fill(std::begin(standIns), std::end(standIns), char16_t(0));
    text = convertBreaks(std::move(text), QLatin1String("\n"), false);
    QString body = hideSeparators(std::move(text), false);
    dropLoneBlockLayout();
    // setPlainText clears undo, the caret and the scroll position. A document
    // of one block that had one block before is laid out at once after a
    // change, however long its line: starting from two blocks avoids that.
    setPlainText(body.isEmpty() ? QString() : QStringLiteral("\n"));

    QTextDocument *doc = document();
    if (!body.isEmpty()) {
        // Inserted from the end in pieces, each cut off the source at once, so
        // that the text and the document never both hold all of it; inside
        // one edit block, so that the layout hears of the change once, at the
        // end, and the cursor measures no line in between.
        doc->setUndoRedoEnabled(false);
        const qsizetype total = body.size();
        const bool report = total > TextPiece;
        if (report)
            emit workStarted();
        QTextCursor cursor(doc);
        cursor.beginEditBlock();
        cursor.select(QTextCursor::Document);
        cursor.removeSelectedText();
        while (!body.isEmpty()) {
            qsizetype start = std::max<qsizetype>(0, body.size() - TextPiece);
            if (start > 0 && body.at(start).isLowSurrogate())
                --start;
            cursor.setPosition(0);
            cursor.insertText(body.mid(start));
            body.truncate(start);
            body.squeeze();
            if (report)
                emit workProgress(total - body.size(), total);
        }
        dropLoneBlockLayout();
        cursor.endEditBlock();
        doc->setUndoRedoEnabled(true);
        keepLongLineGlyphs(total);
        if (report)
            emit workFinished();
        doc->setModified(false);
        setTextCursor(QTextCursor(doc));
    }
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
}

// ----------------------------------------------------------------- line list

int TMemoPad::getLineCount() const
{
    if (!wordWrap())
        return document()->blockCount();
    layOutThrough(document()->blockCount() - 1);
    return std::max(1, document()->lineCount());
}

int TMemoPad::lineCount() const
{
    const bool lastEmpty = document()->lastBlock().length() == 1;
    return getLineCount() - (lastEmpty ? 1 : 0);
}

bool TMemoPad::isListLine(int line) const
{
    const auto at = rowOfLine(line);
    if (!at)
        return false;
    return !(at->block == document()->lastBlock() && at->block.length() == 1);
}

QString TMemoPad::documentText(const QTextBlock &block, int start, int length) const
{
    if (length <= 0)
        return QString();
    // An ordinary block is copied whole; a huge one is read character by
    // character over the range only (a cursor would lay the line out).
    if (block.length() <= 65536 || length > 65536)
        return showSeparators(block.text().mid(start, length));
    const QTextDocument *doc = document();
    QString text(length, Qt::Uninitialized);
    const int first = block.position() + start;
    for (int i = 0; i < length; ++i)
        text[i] = doc->characterAt(first + i);
    return showSeparators(text);
}

// ------------------------------------------------------ separator stand-ins

QString TMemoPad::hideSeparators(QString text, bool avoidDocument)
{
    const qsizetype n = text.size();
    const char16_t *s = reinterpret_cast<const char16_t *>(text.constData());
    qsizetype first = 0;
    while (first < n && separatorIndex(s[first]) < 0)
        ++first;
    if (first == n)
        return text;

    bool missing = false;
    for (qsizetype i = first; i < n && !missing; ++i) {
        const int k = separatorIndex(s[i]);
        missing = k >= 0 && standIns[k] == 0;
    }
    if (missing) {
        // A stand-in must not stand for anything else: take one that neither
        // this text nor (for an insertion) the document holds.
        std::vector<bool> used(kStandInLast - kStandInFirst + 1, false);
        const auto mark = [&used](const QString &in) {
            for (const QChar c : in) {
                if (c.unicode() >= kStandInFirst && c.unicode() <= kStandInLast)
                    used[c.unicode() - kStandInFirst] = true;
            }
        };
        mark(text);
        if (avoidDocument)
            mark(document()->toRawText());
        for (char16_t c : standIns) {
            if (c)
                used[c - kStandInFirst] = true;
        }
        for (qsizetype i = first; i < n; ++i) {
            const int k = separatorIndex(s[i]);
            if (k < 0 || standIns[k] != 0)
                continue;
            const auto free = std::find(used.begin(), used.end(), false);
            if (free == used.end())
                break; // a text holding every one of 6400 private characters
            *free = true;
            standIns[k] = char16_t(kStandInFirst + (free - used.begin()));
        }
    }
    char16_t *d = reinterpret_cast<char16_t *>(text.data());
    for (qsizetype i = first; i < n; ++i) {
        const int k = separatorIndex(d[i]);
        if (k >= 0 && standIns[k] != 0)
            d[i] = standIns[k];
    }
    return text;
}

QString TMemoPad::showSeparators(QString text) const
{
    char16_t low = 0xFFFF;
    char16_t high = 0;
    for (char16_t c : standIns) {
        if (c) {
            low = std::min(low, c);
            high = std::max(high, c);
        }
    }
    if (high == 0)
        return text;
    const qsizetype n = text.size();
    const char16_t *s = reinterpret_cast<const char16_t *>(text.constData());
    qsizetype i = 0;
    while (i < n && (s[i] < low || s[i] > high))
        ++i;
    if (i == n)
        return text;
    char16_t *d = reinterpret_cast<char16_t *>(text.data());
    for (; i < n; ++i) {
        if (d[i] < low || d[i] > high)
            continue;
        for (int k = 0; k < SeparatorCount; ++k) {
            if (standIns[k] == d[i]) {
                d[i] = kSeparators[k];
                break;
            }
        }
    }
    return text;
}

QString TMemoPad::lineText(int line) const
{
    const auto at = rowOfLine(line);
    if (!at)
        return QString();
    const int start = rowStart(at->block, at->row);
    const int length = std::min(rowLength(at->block, at->row), MaxLineRead);
    return documentText(at->block, start, length);
}

void TMemoPad::forEachTextLine(const std::function<void(const QString &)> &visit) const
{
    const QTextBlock last = document()->lastBlock();
    for (QTextBlock block = document()->firstBlock(); block.isValid(); block = block.next()) {
        if (block == last && block.length() == 1)
            break; // the list leaves out a last line that is empty
        visit(documentText(block, 0, std::min(block.length() - 1, int(MaxLineRead))));
    }
}

void TMemoPad::deleteLine(int line)
{
    const int start = lineIndex(line);
    if (start < 0)
        return;
    int end = lineIndex(line + 1);
    if (end < 0)
        end = start + lineLength(start);
    replaceRange(start, end, QString());
}

void TMemoPad::replaceRange(int startUnit, int endUnit, const QString &text)
{
    const int top = firstVisibleLine();
    QTextCursor cursor(document());
    cursor.setPosition(positionFromUnit(startUnit));
    cursor.setPosition(positionFromUnit(endUnit), QTextCursor::KeepAnchor);
    // One edit block: one Undo brings the old text back, and the document
    // changes only in this range instead of being set anew.
    cursor.beginEditBlock();
    cursor.insertText(hideSeparators(convertBreaks(text, QLatin1String("\n"), false), true));
    cursor.endEditBlock();
    setCursorWithoutScrolling(cursor);
    if (firstVisibleLine() != top)
        lineScroll(top - firstVisibleLine());
}

// ----------------------------------------------------------------- selection

int TMemoPad::selStart() const
{
    return unitFromPosition(textCursor().selectionStart());
}

int TMemoPad::selLength() const
{
    const QTextCursor cursor = textCursor();
    if (!cursor.hasSelection())
        return 0;
    return unitFromPosition(cursor.selectionEnd()) - unitFromPosition(cursor.selectionStart());
}

QString TMemoPad::selText() const
{
    return showSeparators(withCrLf(selectionAsStored()));
}

QString TMemoPad::selectionAsStored() const
{
    // Qt collects a selection a fragment at a time; the whole text it copies
    // in one piece. Most of a large document (Select All, then copy) is cut
    // out of that copy in place, in a third of the time.
    const QTextCursor cursor = textCursor();
    const int from = cursor.selectionStart();
    const int to = cursor.selectionEnd();
    if (to - from < LargeSelection || to - from < document()->characterCount() / 2)
        return cursor.selectedText();
    QString text = document()->toRawText();
    text.truncate(to);
    text.remove(0, from);
    return text;
}

void TMemoPad::setCursorWithoutScrolling(const QTextCursor &cursor)
{
    const int h = horizontalScrollBar()->value();
    const int v = verticalScrollBar()->value();
    setTextCursor(cursor);
    verticalScrollBar()->setValue(v);
    horizontalScrollBar()->setValue(h);
}

void TMemoPad::setSelStart(int start)
{
    QTextCursor cursor(document());
    cursor.setPosition(positionFromUnit(start));
    setCursorWithoutScrolling(cursor);
}

void TMemoPad::setSelLength(int length)
{
    const int start = selStart();
    QTextCursor cursor(document());
    cursor.setPosition(positionFromUnit(start));
    cursor.setPosition(positionFromUnit(std::max(0, start + length)), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
    ensureCursorVisible();
}

void TMemoPad::setSel(int start, int end)
{
    QTextCursor cursor(document());
    cursor.setPosition(positionFromUnit(start));
    cursor.setPosition(positionFromUnit(end), QTextCursor::KeepAnchor);
    setCursorWithoutScrolling(cursor);
}

// ------------------------------------------------------ edit-control queries

int TMemoPad::lineFromChar(int index) const
{
    if (index < 0)
        index = selStart();
    int offset = 0;
    const QTextBlock block = blockOfUnit(index, &offset);
    return firstLineOf(block) + rowOfOffset(block, offset);
}

int TMemoPad::lineIndex(int line) const
{
    if (line < 0)
        line = lineFromChar(unitFromPosition(textCursor().position()));
    const auto at = rowOfLine(line);
    if (!at)
        return -1;
    return blockStartUnit(at->block) + rowStart(at->block, at->row);
}

int TMemoPad::lineLength(int index) const
{
    if (index < 0)
        index = unitFromPosition(textCursor().position());
    int offset = 0;
    const QTextBlock block = blockOfUnit(index, &offset);
    return rowLength(block, rowOfOffset(block, offset));
}

qreal TMemoPad::blockTop(const QTextBlock &block) const
{
    return blockBoundingGeometry(block).translated(contentOffset()).top();
}

TMemoPad::CharPosition TMemoPad::charFromPos(const QPoint &point) const
{
    if (!viewport()->rect().contains(point))
        return {};
    // Walk the visible blocks only: their number is bounded by the view.
    QTextBlock block = firstVisibleBlock();
    if (!block.isValid())
        return {};
    qreal top = blockTop(block);
    for (;;) {
        const qreal bottom = top + blockBoundingRect(block).height();
        const QTextBlock next = block.next();
        if (point.y() < bottom || !next.isValid() || bottom > viewport()->height())
            break;
        block = next;
        top = bottom;
    }
    const QTextLayout *layout = block.layout();
    if (layout->lineCount() == 0)
        return {};
    const QPointF inLayout = QPointF(point) - QPointF(contentOffset().x(), top) - layout->position();
    int row = layout->lineCount() - 1;
    for (int r = 0; r < layout->lineCount(); ++r) {
        if (inLayout.y() < layout->lineAt(r).rect().bottom()) {
            row = r;
            break;
        }
    }
    const QTextLine line = layout->lineAt(row);
    int offset = line.xToCursor(inLayout.x(), QTextLine::CursorBetweenCharacters);
    offset = std::clamp(offset, line.textStart(), line.textStart() + line.textLength());
    CharPosition result;
    result.index = blockStartUnit(block) + offset;
    result.line = firstLineOf(block) + (wordWrap() ? row : 0);
    return result;
}

std::optional<QPoint> TMemoPad::posFromChar(int index) const
{
    if (index < 0 || index >= textLength())
        return std::nullopt;
    int offset = 0;
    const QTextBlock block = blockOfUnit(index, &offset);
    const int row = rowOfOffset(block, offset);
    QTextLayout *layout = block.layout();
    if (layout->lineCount() == 0)
        document()->documentLayout()->blockBoundingRect(block);
    const QTextLine line = layout->lineAt(row);
    const qreal x = contentOffset().x() + layout->position().x() + line.cursorToX(offset);

    // Inside the view the blocks are stacked exactly; outside it every row is
    // taken to be as high as this one, as it is in plain text of one font.
    const QTextBlock first = firstVisibleBlock();
    qreal top = blockTop(first);
    QTextBlock walk = first;
    const int target = block.blockNumber();
    int walkNumber = first.blockNumber();
    while (walk.isValid() && walkNumber < target && top <= viewport()->height()) {
        ++walkNumber;
        top += blockBoundingRect(walk).height();
        walk = walk.next();
    }
    if (walk == block)
        return QPoint(qRound(x), qRound(top + layout->position().y() + line.y()));
    const int firstLine = firstVisibleLine();
    const QTextLayout *firstLayout = first.layout();
    const int topRow = std::min(firstLine - firstLineOf(first), firstLayout->lineCount() - 1);
    const qreal firstRowTop = blockTop(first) + firstLayout->position().y()
                              + (topRow >= 0 ? firstLayout->lineAt(topRow).y() : 0.0);
    const int rowsBelow = firstLineOf(block) + row - firstLine;
    return QPoint(qRound(x), qRound(firstRowTop + rowsBelow * line.height()));
}

int TMemoPad::firstVisibleLine() const
{
    const QTextBlock block = firstVisibleBlock();
    if (!block.isValid())
        return 0;
    if (!wordWrap())
        return block.blockNumber();
    const int first = firstLineOf(block);
    const QTextLayout *layout = block.layout();
    const qreal top = blockTop(block) + layout->position().y();
    for (int r = 0; r < layout->lineCount(); ++r) {
        const QTextLine line = layout->lineAt(r);
        // Qt may leave a pixel of the row above showing; the first row whose
        // middle is in view is the top line.
        if (top + line.y() + line.height() / 2 > 0)
            return first + r;
    }
    return first;
}

void TMemoPad::lineScroll(int lines)
{
    if (lines == 0)
        return;
    int target = std::max(0, firstVisibleLine() + lines);
    auto at = rowOfLine(target);
    if (!at) {
        target = getLineCount() - 1;
        at = rowOfLine(target);
        if (!at)
            return;
    }
    // The scroll bar counts the same display lines once the blocks above the
    // target are laid out.
    const int value = wordWrap() ? at->block.firstLineNumber() + at->row : at->block.blockNumber();
    verticalScrollBar()->setValue(value);
}

void TMemoPad::scrollCaret()
{
    ensureCursorVisible();
}

// ------------------------------------------------------------ appearance

void TMemoPad::setReadOnly(bool readOnly)
{
    QPlainTextEdit::setReadOnly(readOnly);
    if (readOnly)
        setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

void TMemoPad::setWordWrap(bool on)
{
    if (on != wrapping) {
        wrapping = on;
        // The option reaches the layout as a change of the whole document,
        // which drops the block layouts there are and makes none.
        setWordWrapMode(on ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
        padLayout->setWrapWidth(on ? viewport()->width() : 0, viewport()->width());
        ensureCursorVisible();
    }
    // Scroll bars that are always there keep the wrap width from changing
    // when the document grows past one page.
    setHorizontalScrollBarPolicy(on ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    resetWrapIndex();
}

void TMemoPad::setTabStops(int characters)
{
    tabChars = std::max(1, characters);
    applyTabStops();
}

void TMemoPad::dropLoneBlockLayout()
{
    // Qt lays a document of one block out again at once on every text, font
    // or tab change, where a document of many blocks is only marked. That
    // block may be a line of megabytes; without a layout it is laid out when
    // it is next needed, once.
    if (document()->blockCount() == 1)
        document()->firstBlock().clearLayout();
}

void TMemoPad::keepLongLineGlyphs(qsizetype textSize)
{
    // A layout drops its shaped glyphs once laid out, and placing the caret
    // and every paint shape the whole line again: for a line of megabytes
    // that is a quarter of a second each time. Long lines keep them.
    if (textSize <= LongLine)
        return;
    for (QTextBlock block = document()->firstBlock(); block.isValid(); block = block.next()) {
        if (block.length() > LongLine)
            block.layout()->setCacheEnabled(true);
    }
}

void TMemoPad::applyTabStops()
{
    const qreal distance = tabChars * characterWidth(font());
    if (distance == tabStopDistance())
        return;
    dropLoneBlockLayout();
    setTabStopDistance(distance);
    resetWrapIndex();
}

QColor TMemoPad::textColor() const
{
    return palette().color(QPalette::Active, QPalette::Text);
}

void TMemoPad::setTextColor(const QColor &color)
{
    QPalette p = palette();
    p.setColor(QPalette::Text, color);
    setPalette(p);
}

QColor TMemoPad::backgroundColor() const
{
    return palette().color(QPalette::Active, QPalette::Base);
}

void TMemoPad::setBackgroundColor(const QColor &color)
{
    QPalette p = palette();
    p.setColor(QPalette::Base, color);
    setPalette(p);
}

// ---------------------------------------------------------------- events

void TMemoPad::keyPressEvent(QKeyEvent *event)
{
    emit keyDown(event);
    if (event->matches(QKeySequence::InsertLineSeparator)) {
        // Shift+Enter would insert U+2028; every typed break is a plain one.
        QKeyEvent plain(event->type(), event->key(), event->modifiers() & ~Qt::ShiftModifier,
                        event->text(), event->isAutoRepeat(), event->count());
        QPlainTextEdit::keyPressEvent(&plain);
        event->setAccepted(plain.isAccepted());
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void TMemoPad::keyReleaseEvent(QKeyEvent *event)
{
    emit keyUp(event);
    QPlainTextEdit::keyReleaseEvent(event);
}

void TMemoPad::mousePressEvent(QMouseEvent *event)
{
    // The old control had no text drag: a press inside the selection places
    // the caret like any other press. Qt would start a drag there instead,
    // swallow the release and copy the text on Ctrl.
    if (event->button() == Qt::LeftButton && !(event->modifiers() & Qt::ShiftModifier)
        && textCursor().hasSelection()) {
        QTextCursor cursor = textCursor();
        cursor.clearSelection();
        setCursorWithoutScrolling(cursor);
    }
    QPlainTextEdit::mousePressEvent(event);
    emit mouseDown(event);
}

void TMemoPad::mouseMoveEvent(QMouseEvent *event)
{
    QPlainTextEdit::mouseMoveEvent(event);
    emit mouseMove(event);
}

void TMemoPad::mouseReleaseEvent(QMouseEvent *event)
{
    QPlainTextEdit::mouseReleaseEvent(event);
    emit mouseUp(event);
}

void TMemoPad::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
    emit doubleClicked(event);
}

void TMemoPad::inputMethodEvent(QInputMethodEvent *event)
{
    composing = !event->preeditString().isEmpty();
    const QString commit = normalizeLineBreaks(event->commitString());
    if (commit == event->commitString()) {
        QPlainTextEdit::inputMethodEvent(event);
        return;
    }
    QInputMethodEvent normalized(event->preeditString(), event->attributes());
    normalized.setCommitString(commit, event->replacementStart(), event->replacementLength());
    QPlainTextEdit::inputMethodEvent(&normalized);
    event->setAccepted(normalized.isAccepted());
}

// ---------------------------------------------------------------- painting

void TMemoPad::paintEvent(QPaintEvent *event)
{
    // Qt draws every glyph of a line however little of it shows, tens of
    // milliseconds a repaint for a line of megabytes. While such a line is
    // in view the editor paints itself, as Qt would, and draws that line from
    // the part on screen.
    bool longInView = false;
    if (longRowsInPart && !wordWrap()) {
        const int viewHeight = viewport()->height();
        qreal y = contentOffset().y();
        for (QTextBlock block = firstVisibleBlock(); block.isValid() && y <= viewHeight; block = block.next()) {
            if (block.length() > PaintInPartFrom) {
                longInView = true;
                break;
            }
            y += blockBoundingRect(block).height();
        }
    }
    if (!longInView) {
        QPlainTextEdit::paintEvent(event);
        return;
    }

    QPainter painter(viewport());
    QPointF offset(contentOffset());
    QRect clip = event->rect();
    const QRect view = viewport()->rect();
    const bool editable = !isReadOnly();
    const bool caretShown = editable || (textInteractionFlags() & Qt::TextSelectableByKeyboard);
    const qreal maximumWidth = document()->documentLayout()->documentSize().width();
    painter.setBrushOrigin(offset);
    const int maxX = int(offset.x() + std::max<qreal>(view.width(), maximumWidth) - document()->documentMargin()
                         + cursorWidth());
    clip.setRight(std::min(clip.right(), maxX));
    painter.setClipRect(clip);
    const QAbstractTextDocumentLayout::PaintContext context = getPaintContext();
    painter.setPen(context.palette.text().color());

    for (QTextBlock block = firstVisibleBlock(); block.isValid(); block = block.next()) {
        const QRectF r = blockBoundingRect(block).translated(offset);
        QTextLayout *layout = block.layout();
        if (!block.isVisible()) {
            offset.ry() += r.height();
            continue;
        }
        if (r.bottom() >= clip.top() && r.top() <= clip.bottom()) {
            const QBrush background = block.blockFormat().background();
            if (background != Qt::NoBrush) {
                QRectF contents = r;
                contents.setWidth(std::max(r.width(), maximumWidth));
                painter.fillRect(contents, background);
            }
            QList<QTextLayout::FormatRange> selections;
            bool wholeRowSelection = false;
            const int blockStart = block.position();
            const int blockLength = block.length();
            for (const QAbstractTextDocumentLayout::Selection &range : context.selections) {
                const int start = range.cursor.selectionStart() - blockStart;
                const int end = range.cursor.selectionEnd() - blockStart;
                if (start < blockLength && end > 0 && end > start) {
                    QTextLayout::FormatRange o;
                    o.start = start;
                    o.length = end - start;
                    o.format = range.format;
                    selections.append(o);
                } else if (!range.cursor.hasSelection() && range.format.hasProperty(QTextFormat::FullWidthSelection)
                           && block.contains(range.cursor.position())) {
                    const QTextLine line = layout->lineForTextPosition(range.cursor.position() - blockStart);
                    QTextLayout::FormatRange o;
                    o.start = line.textStart();
                    o.length = line.textLength();
                    if (o.start + o.length == blockLength - 1)
                        ++o.length; // the line's end too
                    o.format = range.format;
                    selections.append(o);
                    wholeRowSelection = true;
                }
            }
            const int caret = context.cursorPosition;
            const bool caretHere = caretShown && caret >= blockStart && caret < blockStart + blockLength;
            bool blockCaret = caretHere && overwriteMode() && caret != blockStart + blockLength - 1;
            if (blockCaret) {
                QTextLayout::FormatRange o;
                o.start = caret - blockStart;
                o.length = 1;
                o.format.setForeground(palette().base());
                o.format.setBackground(palette().text());
                selections.append(o);
            }
            const bool inPart = blockLength > PaintInPartFrom && !wholeRowSelection
                                && drawRowInPart(painter, block, offset, selections,
                                                 caretHere && !blockCaret ? caret - blockStart : -1, clip);
            if (!inPart) {
                layout->draw(&painter, offset, selections, clip);
                if ((caretHere && !blockCaret)
                    || (editable && caret < -1 && !layout->preeditAreaText().isEmpty())) {
                    const int at = caret < -1 ? layout->preeditAreaPosition() - (caret + 2) : caret - blockStart;
                    layout->drawCursor(&painter, offset, at, cursorWidth());
                }
            }
        }
        offset.ry() += r.height();
        if (offset.y() > view.height())
            break;
    }
}

bool TMemoPad::drawRowInPart(QPainter &painter, const QTextBlock &block, const QPointF &offset,
                             const QList<QTextLayout::FormatRange> &selections, int caret, const QRect &clip) const
{
    // Only a line of plain one-cell characters: each is one glyph of the
    // font's one advance, so any part of it is drawn exactly as the whole line
    // would draw it there. Tab stops are counted from a layout's start, so the
    // part must hold no tab.
    QTextLayout *layout = block.layout();
    if (layout->lineCount() != 1 || !layout->preeditAreaText().isEmpty())
        return false;
    // Whether the line qualifies is known until it or the font changes: the
    // caret blinks and the view scrolls without a look at every character.
    if (block.blockNumber() != partLineCheck.number || block.revision() != partLineCheck.revision
        || document()->defaultFont() != partLineCheck.font) {
        const QString text = block.text();
        partLineCheck = {block.blockNumber(), block.revision(), document()->defaultFont(),
                         allPlainCells(text, true), text.contains(QLatin1Char('\t'))};
    }
    if (!partLineCheck.plain)
        return false;
    const QTextLine line = layout->lineAt(0);
    const qreal origin = offset.x() + layout->position().x();
    const int length = block.length() - 1;
    // Without tabs and kerning each character is one advance on from the
    // line's start: columns and x follow from each other without walking the
    // glyphs of the line (milliseconds on a line of megabytes, at every
    // repaint). Otherwise Qt finds them.
    const bool arithmetic = !partLineCheck.tabs && cellRowsByCount;
    const qint64 cell = cells.advance64();
    const auto columnAt = [&](qreal x) {
        if (!arithmetic)
            return line.xToCursor(x);
        return int(std::clamp<qint64>(qint64(std::floor((x - line.x()) * 64 / cell)), 0, length));
    };
    const int from = std::max(0, columnAt(clip.left() - origin) - 2);
    const int to = std::min(length, columnAt(clip.right() + 1 - origin) + 2);
    if (to <= from)
        return false;
    QString text(to - from, Qt::Uninitialized);
    const QTextDocument *doc = document();
    for (int i = 0; i < text.size(); ++i)
        text[i] = doc->characterAt(block.position() + from + i);
    if (text.contains(QLatin1Char('\t')))
        return false;

    QTextLayout part(text, document()->defaultFont());
    part.setTextOption(layout->textOption());
    part.beginLayout();
    QTextLine partLine = part.createLine();
    partLine.setLeadingIncluded(true);
    partLine.setLineWidth(line.width());
    partLine.setPosition(QPointF(arithmetic ? line.x() + qreal(from * cell) / 64 : line.cursorToX(from), line.y()));
    part.endLayout();

    // A selection past the part's end stops there, unless the part ends with
    // the line: then it covers the line's end as it would.
    const int end = to == length ? INT_MAX : to;
    QList<QTextLayout::FormatRange> partSelections;
    for (const QTextLayout::FormatRange &range : selections) {
        const int start = std::max(range.start, from);
        const int stop = int(std::min<qint64>(qint64(range.start) + range.length, end));
        if (stop <= start)
            continue;
        QTextLayout::FormatRange o = range;
        o.start = start - from;
        o.length = stop - start;
        partSelections.append(o);
    }
    part.draw(&painter, offset, partSelections, clip);
    if (caret >= from && caret <= to)
        part.drawCursor(&painter, offset, caret - from, cursorWidth());
    return true;
}

void TMemoPad::resizeEvent(QResizeEvent *event)
{
    // The width goes to our layout: Qt's would lay the whole document out
    // again and give every line a layout object on the way, wrapped or not.
    const int width = viewport()->width();
    if (wordWrap() && padLayout->wrapWidth() != width)
        padLayout->setWrapWidth(width, width);
    else if (!wordWrap())
        padLayout->setViewWidth(width);
    if (event->oldSize().width() != event->size().width()) {
        QResizeEvent sameWidth(event->size(),
                               QSize(event->size().width(), event->oldSize().height()));
        QPlainTextEdit::resizeEvent(&sameWidth);
    } else {
        QPlainTextEdit::resizeEvent(event);
    }
    if (wordWrap() && indexWidth != viewport()->width())
        resetWrapIndex();
}

void TMemoPad::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange)
        dropLoneBlockLayout();
    QPlainTextEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        resetWrapIndex();
        applyTabStops();
    }
}

QMimeData *TMemoPad::createMimeDataFromSelection() const
{
    auto *data = new QMimeData;
    const QString text = showSeparators(clipboardText(selectionAsStored()));
    if (nfoClipboardOn)
        SetNfoMimeData(*data, text);
    else
        data->setText(text);
    return data;
}

bool TMemoPad::canInsertFromMimeData(const QMimeData *source) const
{
    if (source->hasUrls()) {
        const QList<QUrl> urls = source->urls();
        if (std::any_of(urls.cbegin(), urls.cend(), [](const QUrl &url) { return url.isLocalFile(); }))
            return false;
    }
    return nfoClipboardOn ? HasNfoPasteText(*source) : source->hasText();
}

void TMemoPad::insertFromMimeData(const QMimeData *source)
{
    if (!(nfoClipboardOn ? HasNfoPasteText(*source) : source->hasText()))
        return;
    // In the NFO profile our own copies come back as they were, and block
    // art from elsewhere as the characters that show it.
    const QString text = nfoClipboardOn ? NfoPasteText(*source) : source->text();
    QTextCursor cursor = textCursor();
    // U+FDD0 and U+FDD1 would break the line like a separator: stand-ins.
    cursor.insertText(hideSeparators(normalizeLineBreaks(text), true));
    setTextCursor(cursor);
    ensureCursorVisible();
}
