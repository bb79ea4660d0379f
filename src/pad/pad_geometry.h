#pragma once

#include "pad/pad_cells.h"
#include "pad/pad_display.h"
#include "pad/pad_rows.h"
#include "pad/pad_text.h"

#include <QFont>
#include <QHash>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QTextLayout>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QWidget;

// Where the rows of a PadText stand as QPlainTextEdit with the same font and
// tab stops lays them out: the rows of each line (wrapped lazily into a
// PadRows), the top row and the fraction of a pixel a scroll left, the y of
// rows and the x of positions, hit tests and caret rectangles, the scroll
// range and where a page or a scroll into view puts the top.
//
// It lays out for a surface widget (the view's viewport), whose size and
// visibility it reads; without one it uses the size set, so tests can ask it
// without a widget. Positions are the text's; x and y are the viewport's,
// less the horizontal scroll the caller passes (content x where so named).
class PadGeometry {
public:
    // A row of a line as a line of a layout: position 0 of the layout is
    // `base` in the line.
    struct RowLayout {
        QTextLayout *layout = nullptr;
        int index = 0;
        qsizetype base = 0;
    };
    // A vertical scroll range as QPlainTextEdit sets it.
    struct Range {
        int maximum = 0;
        int page = 0;
    };

    explicit PadGeometry(const PadText &text);

    void setSurface(QWidget *widget) { surface = widget; }
    void setViewSize(QSize size) { fixedSize = size; }
    int viewWidth() const;
    int viewHeight() const;

    // Each of these drops what was laid out; wrapped rows count again.
    void setFont(const QFont &font);
    const QFont &font() const { return textFont; }
    void setTabStop(qreal distance);
    qreal tabStop() const { return tabDistance; }
    // Characters laid out, measured and counted as others (null: as they
    // are); positions stay the text's.
    void setDisplayMap(std::shared_ptr<const PadDisplayMap> map);
    const PadDisplayMap *displayMap() const { return shownAs.get(); }
    QString shown(QString text) const { return shownAs ? shownAs->shown(std::move(text)) : text; }
    void setWrap(bool on) { wrapOn = on; }
    bool wrap() const { return wrapOn; }
    qreal margin() const { return documentMargin; }
    int rowHeight() const { return rowPixels; }
    // Whether a layout has a row taller than the font's, from a fallback
    // font: its drawing is kept to its own rows.
    bool hasTallRow(const QTextLayout &layout) const;
    qreal naturalRowHeight() const { return naturalRowPixels; }

    // Told while a query counts many wrapped lines at once.
    std::function<void()> workStarted;
    std::function<void(qint64 done, qint64 total)> workProgress;
    std::function<void()> workFinished;

    // The whole text was replaced: everything laid out goes, the top is the
    // first row.
    void textReplaced();
    // An edit of the text, as the text reports it.
    void applyChange(const PadText::Change &change);
    // The surface's size changed: layouts follow its width, and so do the
    // wrapped rows when widthChanged.
    bool widthChanged() const;
    void resized();
    // Widths are measured again as lines are laid out.
    void forgetWidths();
    // Every wrapped row counts again, at the surface's width.
    void resetWrap();
    // Whether the wrapped rows are counted at once rather than in slices.
    bool countsAtOnce() const;
    bool allCounted() const { return !wrapOn || rows.allCounted(); }
    void countAll();
    // Counts for at most 25 ms; the lines counted so far and of all.
    std::pair<qint64, qint64> countSlice();

    // Display rows: without wrap a row is a line.
    int rowCount();
    int rowCountSoFar() const { return wrapOn ? rows.rowCount() : pad.lineCount(); }
    bool hasRow(int row);
    int rowOfPosition(qsizetype position);
    qsizetype rowStart(int row);
    qsizetype rowLength(int row);

    int lineRows(int line) const; // exact
    qsizetype subStart(int line, int sub) const; // in the line
    qsizetype subLength(int line, int sub) const;
    int subOf(int line, qsizetype column) const;
    int subOfPosition(qsizetype position) const;
    RowLayout rowLayout(int line, int sub) const;
    // Row starts of a long line of cells counted without a layout; null
    // when the line is laid out instead.
    const std::vector<qsizetype> *countedStarts(int line) const;
    bool isCellLine(int line) const;
    bool isCell(QChar c) const { return cells.isCell(shownAs ? (*shownAs)(c) : c); }
    QTextLayout *lineLayout(int line) const;
    // A layout of one line's text put at x; preeditAt is where the text
    // being composed goes, -1 none.
    std::unique_ptr<QTextLayout> makeLayout(QString text, qreal x, bool wrapped, int preeditAt = -1,
                                            const QString &preedit = QString(),
                                            const QList<QTextLayout::FormatRange> &preeditFormats = {}) const;
    int firstRowOf(int line) const; // exact
    // Counting nothing: lines not counted yet take one row.
    int firstRowSoFar(int line) const { return wrapOn ? rows.firstRow(line) : line; }
    PadRows::Place placeOfRowSoFar(int row) const { return rows.lineOfRow(row); }
    PadRows::Place placeOfRow(int row) const; // exact, clamped
    // Natural width of a line, and of the widest measured so far.
    qreal measureLine(int line) const;
    qreal widest() const { return widestLine; }
    qreal documentWidth() const;

    qreal columnX(int line, qsizetype column) const; // content x, margin included
    // In a long line of cells: the column a content x falls in, unclamped,
    // and a column's content x.
    qint64 cellColumnAt(qreal x) const { return qint64(std::floor((x - documentMargin) * 64 / advance64)); }
    qreal cellX(qsizetype column) const { return documentMargin + qreal(column * advance64) / 64; }
    qsizetype columnAt(int line, qreal x) const;
    qreal caretX(qsizetype position) const; // content x
    qsizetype positionInRow(int line, int sub, qreal x, bool onCharacter) const;
    // QTextCursor's Up and Down at a content x; none past the first or last row.
    std::optional<qsizetype> verticalMove(qsizetype position, bool up, qreal x) const;

    // The top row, its line and its row in that line.
    int topRow() const { return topLine; }
    int topRowLine() const { return topBlock; }
    int topRowSub() const { return topSub; }
    void resetTop();
    // The line's first row at the top, no fraction; the row number follows.
    void placeTop(int line);
    // Moves the top as a scroll of QPlainTextEdit does, keeping the fraction.
    void moveTop(int line, int sub);
    void setTopRowNumber(int row) { topLine = row; }
    void refreshTop() const;
    // The scroll bar moved to this row; true when a line newly in view
    // widened the document.
    bool scrolledTo(int row);

    qreal rowY(int line, int sub) const; // viewport y of a row's top
    qreal positionY(qsizetype position) const;
    int rowTop(int line) const; // viewport y of a line's top, unwrapped
    // How far the top line's top stands above the view, as QPlainTextEdit
    // has it: the bottom of the text of the row before the top one (the top
    // margin's negative on the first row), less the fraction of a pixel its
    // last scroll left over. topOffset leaves the fraction out.
    qreal topOffset(int line, int sub) const;
    qreal topShift() const { return topOffset(topBlock, topSub) + topFracture; }
    // The viewport y of the top row's top.
    qreal contentTop() const { return qreal(topSub) * rowPixels - topShift(); }
    // QPlainTextEdit places the caret with the offset cut to whole pixels,
    // while it draws with the fractional one.
    qreal caretTop(qreal y) const { return y + topShift() - std::trunc(topShift()); }
    qreal lineBottomExtra(int line) const { return line == pad.lineCount() - 1 ? documentMargin : 0; }

    QRect cursorRect(qsizetype position, bool overwrite, int scrollX) const;
    QRect anchorRect(qsizetype position, int scrollX) const;
    std::optional<QPoint> pointOfPosition(qsizetype position, int scrollX);
    // The caret position nearest to a point as the mouse hits it, and the
    // row; onCharacter as an overwrite caret hits.
    qsizetype hitAt(const QPointF &point, int scrollX, bool onCharacter, int *row = nullptr);
    // As QPlainTextEdit::cursorForPosition: the point in whole pixels of the content.
    qsizetype positionAt(const QPoint &point, int scrollX, bool onCharacter, int *row = nullptr);

    // The vertical range; visible: whether the view is shown, as the last
    // page is measured only then.
    Range verticalRange(bool visible);
    // The top that scrolls a row into view, none when it is in view.
    std::optional<PadRows::Place> topToShow(int line, int sub) const;
    // The top a page down or up gives. lastY: where the page's caret row
    // goes when the view cannot scroll further.
    std::optional<PadRows::Place> pageTop(bool down, qreal *lastY) const;
    // The band of viewport y the rows of these lines cover: top, bottom.
    std::pair<int, int> bandOfLines(int first, int last) const;

private:
    qreal wrapWidth() const;
    int countLine(int line) const;
    void syncRows() const;
    // Counts lines from the top through `line`, reporting work when many.
    void countThrough(int line) const;

    const PadText &pad;
    QWidget *surface = nullptr;
    QSize fixedSize;
    QFont textFont;
    qreal tabDistance = 80;
    bool wrapOn = false;
    std::shared_ptr<const PadDisplayMap> shownAs;

    // The top row, its line and its row in that line. Wrapped rows of lines
    // above may be counted later: the line and sub-row stay, the number
    // follows.
    mutable int topLine = 0;
    mutable int topBlock = 0;
    mutable int topSub = 0;
    // What QPlainTextEdit keeps of a scroll that did not come to whole
    // pixels: its rows stand off the top row's offset by this much.
    mutable qreal topFracture = 0;

    // Geometry of the font, as the plain-text layout has it.
    qreal documentMargin = 4;
    int rowPixels = 0;
    qreal naturalRowPixels = 0; // the row's height before it is rounded up
    // A row of the font as laid out: its ascent and the step to the next.
    qreal rowAscent = 0;
    qreal rowStep = 0;
    qreal rowNatural = 0;
    qreal advance = 0;
    qint64 advance64 = 0; // advance in 1/64 px, as the layout adds it up
    bool cellsByCount = false;

    // Whole-line layouts of the lines near the view.
    mutable QHash<int, std::shared_ptr<QTextLayout>> layouts;
    // Which lines are long lines of one-cell characters: -1 unknown.
    mutable QHash<int, int> cellLines;
    mutable PadCells cells;
    // Natural widths of the lines measured so far (-1 not yet), as the
    // plain-text layout knows only the lines it has laid out.
    mutable std::vector<float> widths;
    mutable qreal widestLine = 0;

    mutable PadRows rows;
    int wrappedWidth = -1;
    mutable bool reporting = false;
    mutable QHash<int, std::shared_ptr<std::vector<qsizetype>>> countStarts; // empty: not countable
    // Layouts of rows of long counted lines, each with the row after it, by
    // the row's start in the text.
    mutable QHash<qsizetype, std::shared_ptr<QTextLayout>> windows;
};
