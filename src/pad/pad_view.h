#pragma once

#include "pad/pad_cells.h"
#include "pad/pad_rows.h"
#include "pad/pad_text.h"

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QHash>
#include <QTextLayout>

#include <cmath>
#include <memory>
#include <optional>
#include <vector>

class QMenu;
class QMimeData;
class QTimer;

// A view that shows and edits a PadText, drawn and driven as a QPlainTextEdit
// with the same font, palette and tab stop distance would be: without word
// wrap as in NoWrap mode, with it as in WidgetWidth mode wrapping at word
// boundaries or anywhere. It never lays out a whole long line of plain
// one-cell characters: without wrap such a row is drawn from the part in
// view, and columns and x follow from each other by the font's one advance;
// with wrap its rows follow from character counts. Every row has the same
// height.
//
// Wrapped rows are counted lazily into a PadRows: a query counts the lines
// it needs, and a large document is counted in the background, the scroll
// bar covering the rows known so far.
class PadView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit PadView(QWidget *parent = nullptr);
    ~PadView() override;

    // Edits made through the text show at once; replace the whole text with
    // setPlainText, which also resets the caret and the view.
    PadText &text() { return pad; }
    // Replaces the text: undo cleared, caret at 0, scrolled to the top.
    void setPlainText(QString text);
    // The same with the text's line starts already known (see PadText).
    void setPlainText(QString text, std::vector<qsizetype> lineStarts);
    QString toPlainText() const { return pad.toString(); }

    qsizetype cursorPosition() const { return caret; }
    qsizetype anchorPosition() const { return anchor; }
    void setSelection(qsizetype anchorAt, qsizetype position);
    void setCursorPosition(qsizetype position) { setSelection(position, position); }
    bool hasSelection() const { return caret != anchor; }
    QString selectedText() const;
    // Replaces the selection as one undo step; the caret ends after it.
    void insertPlainText(const QString &text);
    bool isUndoAvailable() const { return pad.canUndo(); }
    bool isRedoAvailable() const { return pad.canRedo(); }
    qreal documentMargin() const { return margin; }
    // Undo, Redo, Cut, Copy, Paste, Delete and Select All as QPlainTextEdit
    // offers them; the caller owns the menu.
    QMenu *createStandardContextMenu();

    void setTabStopDistance(qreal distance);
    qreal tabStopDistance() const { return tabStop; }
    // The caret's width in pixels, 1 by default; 0 hides it.
    void setCursorWidth(int width);
    int cursorWidth() const { return caretPixels; }
    void setOverwriteMode(bool on);
    bool overwriteMode() const { return overwrite; }
    // Read-only keeps the caret and selection by keyboard and mouse.
    void setReadOnly(bool on);
    bool isReadOnly() const { return readOnly; }

    bool wordWrap() const { return wrapOn; }
    void setWordWrap(bool on);

    // Display rows: without wrap a row is a line. rowCount() counts every
    // line; rowCountSoFar() takes the lines not counted yet for one row.
    int rowCount();
    int rowCountSoFar() const;
    bool hasRow(int row); // counts only through that row
    int rowOfPosition(qsizetype position);
    // As QTextLine::textStart and textLength of the row, in text positions;
    // -1 and 0 for a row that does not exist.
    qsizetype rowStart(int row);
    qsizetype rowLength(int row);
    // The first row whose middle is in view, and scrolling a row to the top.
    int firstVisibleRow() const { return topLine; }
    void setFirstVisibleRow(int row);
    int firstVisibleLine() const { return topLine; }
    // The caret's top left at a position, in viewport coordinates, also for
    // rows out of view; none for a position outside the text.
    std::optional<QPoint> pointOfPosition(qsizetype position);

    // The caret in viewport coordinates.
    QRect cursorRect() const;
    // The caret position nearest to a point of the viewport, and its row.
    qsizetype positionAt(const QPoint &viewportPoint, int *row = nullptr);
    void ensureCursorVisible();
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

public slots:
    void undo();
    void redo();
    void cut();
    void copy();
    void paste();
    void selectAll();

signals:
    void textChanged();
    void cursorPositionChanged();
    void selectionChanged();
    // A query that counts many wrapped lines at once: progress in lines. A
    // receiver may process events at workProgress.
    void workStarted();
    void workProgress(qint64 done, qint64 total);
    void workFinished();
    // Wrapped lines of a large document counted in the background so far;
    // done == total at the end, (0, 0) when wrap goes off before it.
    void wrapProgress(qint64 done, qint64 total);
    void copyAvailable(bool yes);
    void undoAvailable(bool available);
    void redoAvailable(bool available);

protected:
    // What copy, cut, a drag and the X11 selection put on the clipboard, and
    // what paste, a drop and a middle click take from it: plain text unless
    // a subclass says otherwise.
    virtual QMimeData *createMimeDataFromSelection() const;
    virtual bool canInsertFromMimeData(const QMimeData *source) const;
    virtual void insertFromMimeData(const QMimeData *source);

    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    // Selects the word at the point.
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void timerEvent(QTimerEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    enum class Move { Left, Right, WordLeft, WordRight, Up, Down, LineStart, LineEnd, BlockStart, BlockEnd, Start, End };
    // A row of a line as a line of a layout: position 0 of the layout is
    // `base` in the line.
    struct RowLayout {
        QTextLayout *layout = nullptr;
        int index = 0;
        qsizetype base = 0;
    };

    void textEdited(const PadText::Change &change);
    void fontChanged();
    void adjustScrollBars();
    void setTopLine(int line) { setTopRow(line); }
    void setTopRow(int row);
    void setTopBlock(int line, int sub);
    void ensureVisibleRow(int line, int sub);
    void scrollPage(bool down, qreal *lastY);
    void pageUpDown(bool down, bool keep);

    bool isCell(QChar c) const;
    bool isCellLine(int line) const;
    QTextLayout *lineLayout(int line) const;
    // preeditAt: where the text being composed goes, -1 none.
    std::unique_ptr<QTextLayout> makeLayout(QString text, qreal x, int preeditAt = -1, bool wrapped = false) const;
    qreal columnX(int line, qsizetype column) const; // content x, margin included
    qsizetype columnAt(int line, qreal x) const;
    qreal measureLine(int line) const;
    void drawRow(QPainter &painter, int line, qreal top, const QRect &clip, bool caretShown);
    void drawWrappedLine(QPainter &painter, int line, int firstSub, qreal top, const QRect &clip, bool caretShown);
    // The caret as drawn: where a drop would go while text is dragged over.
    qsizetype shownCaret() const { return dropCaret >= 0 ? dropCaret : caret; }
    QList<QTextLayout::FormatRange> selectionsOf(qsizetype start, qsizetype length, bool caretShown) const;

    // Word wrap.
    qreal wrapWidth() const;
    void resetWrap();
    void scheduleWrap();
    void wrapSlice();
    int countLine(int line) const;
    void syncRows() const;
    // Row starts of a long line of cells counted without a layout; null
    // when the line is laid out instead.
    const std::vector<qsizetype> *countedStarts(int line) const;
    int lineRows(int line) const; // exact
    qsizetype subStart(int line, int sub) const; // in the line
    qsizetype subLength(int line, int sub) const;
    int subOf(int line, qsizetype column) const;
    RowLayout rowLayout(int line, int sub) const;
    // Counts lines from the top through `line`, reporting work when many.
    void countThrough(int line) const;
    int firstRowOf(int line) const; // exact
    PadRows::Place placeOfRow(int row) const; // exact, clamped
    void refreshTop() const;
    qreal caretX(qsizetype position) const; // content x
    qsizetype positionInRow(int line, int sub, qreal x, bool onCharacter) const;
    qreal rowY(int line, int sub) const; // viewport y of a row's top
    std::optional<qsizetype> verticalMove(qsizetype position, bool up, qreal x) const;

    int rowTop(int line) const; // viewport y of a line's top
    // How far the top line's top stands above the view, as QPlainTextEdit
    // has it: the bottom of the text of the row before the top one (the top
    // margin's negative on the first row), less the fraction of a pixel its
    // last scroll left over. topOffset leaves the fraction out.
    qreal topOffset(int line, int sub) const;
    qreal topShift() const { return topOffset(topBlock, topSub) + topFracture; }
    // The viewport y of the top row's top.
    qreal contentTop() const { return qreal(topSub) * rowHeight - topShift(); }
    // Moves the top as a scroll of QPlainTextEdit does, keeping the fraction.
    void moveTop(int line, int sub);
    // QPlainTextEdit places the caret with the offset cut to whole pixels,
    // while it draws with the fractional one.
    qreal caretTop(qreal y) const { return y + topShift() - std::trunc(topShift()); }
    qreal lineBottomExtra(int line) const { return line == pad.lineCount() - 1 ? margin : 0; }

    // The caret position nearest to a point of the viewport as the mouse
    // hits it.
    qsizetype hitAt(const QPointF &viewportPoint, int *row = nullptr);

    qsizetype nextGrapheme(qsizetype position) const;
    qsizetype previousGrapheme(qsizetype position) const;
    qsizetype nextWord(qsizetype position) const;
    qsizetype previousWord(qsizetype position) const;
    qsizetype moved(Move move, bool *ok) const;
    bool moveCursor(Move move, bool keep);

    void replaceSelection(QStringView text, PadText::Merge merge);
    void removeRange(qsizetype from, qsizetype to, PadText::Merge merge);
    void setCaret(qsizetype anchorAt, qsizetype position, bool keepX = false);
    void afterUserAction(qsizetype oldCaret, qsizetype oldAnchor);
    void updateLines(int first, int last); // repaints their rows in view
    void restartBlink();
    // textChanged is sent once for the edits of one action.
    void beginEdit();
    void endEdit();
    void selectionRangeChanged(qsizetype oldCaret, qsizetype oldAnchor);
    void updateUndoRedo(); // undoAvailable and redoAvailable when they change
    void setClipboardSelection();
    void pasteFrom(int mode); // a QClipboard::Mode
    void deleteSelected();
    qsizetype wordStart(qsizetype position) const;
    qsizetype wordEnd(qsizetype position) const;
    void extendByWords(qsizetype position, qreal x);
    void setDropCaret(qsizetype position);
    void autoScrollStep();

    PadText pad;
    qsizetype caret = 0;
    qsizetype anchor = 0;
    qreal stickyX = -1; // content x kept by Up/Down and page moves
    // The top row, its line and its row in that line. Wrapped rows of lines
    // above may be counted later: the line and sub-row stay, the number
    // follows.
    mutable int topLine = 0;
    mutable int topBlock = 0;
    mutable int topSub = 0;
    // What QPlainTextEdit keeps of a scroll that did not come to whole
    // pixels: its rows stand off the top row's offset by this much.
    mutable qreal topFracture = 0;
    bool syncingBar = false;
    qreal tabStop = 80;
    bool overwrite = false;
    int caretPixels = 1;
    bool readOnly = false;
    bool caretOn = false;
    bool dragging = false;
    bool pageYValid = false;
    bool textPending = false;
    int editDepth = 0;
    qreal pageY = 0;
    QBasicTimer blink;
    bool undoShown = false;
    bool redoShown = false;
    bool undoCheckQueued = false;
    qsizetype dropCaret = -1; // where a drop would go, -1 no drag over the view
    bool inDrag = false;
    QPoint dragPos;
    QBasicTimer autoScroll;
    // The word a double click selected, which a drag then extends by words.
    qsizetype wordFrom = -1;
    qsizetype wordTo = -1;
    QString preedit;
    int preeditCursor = 0;
    QList<QTextLayout::FormatRange> preeditFormats;

    // Geometry of the font, as the plain-text layout has it.
    qreal margin = 4;
    int rowHeight = 0;
    qreal naturalRowHeight = 0; // the row's height before it is rounded up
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
    mutable qreal widest = 0;

    bool wrapOn = false;
    mutable PadRows rows;
    QTimer *wrapTimer = nullptr;
    int wrappedWidth = -1;
    mutable bool reporting = false;
    Qt::ScrollBarPolicy unwrappedPolicies[2] = {Qt::ScrollBarAsNeeded, Qt::ScrollBarAsNeeded};
    mutable QHash<int, std::shared_ptr<std::vector<qsizetype>>> countStarts; // empty: not countable
    // Layouts of rows of long counted lines, each with the row after it, by
    // the row's start in the text.
    mutable QHash<qsizetype, std::shared_ptr<QTextLayout>> windows;
};
