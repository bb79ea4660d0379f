#pragma once

#include "pad/pad_geometry.h"
#include "pad/pad_text.h"

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QTextLayout>

#include <optional>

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
//
// Where rows stand is a PadGeometry's and drawing them a PadDrawing's; the
// view keeps the caret, the selection, the scroll bars and the edits, and
// takes the input (keys, mouse, input methods, drops, clipboard).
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
    qreal documentMargin() const { return geo.margin(); }
    // Undo, Redo, Cut, Copy, Paste, Delete and Select All as QPlainTextEdit
    // offers them; the caller owns the menu.
    QMenu *createStandardContextMenu();

    // Characters drawn and measured as others (null: as they are); the text
    // keeps its own.
    void setDisplayMap(std::shared_ptr<const PadDisplayMap> map);
    const PadDisplayMap *displayMap() const { return geo.displayMap(); }

    void setTabStopDistance(qreal distance);
    qreal tabStopDistance() const { return geo.tabStop(); }
    // The caret's width in pixels, 1 by default; 0 hides it.
    void setCursorWidth(int width);
    int cursorWidth() const { return caretPixels; }
    void setOverwriteMode(bool on);
    bool overwriteMode() const { return overwrite; }
    // Read-only keeps the caret and selection by keyboard and mouse.
    void setReadOnly(bool on);
    bool isReadOnly() const { return readOnly; }

    bool wordWrap() const { return geo.wrap(); }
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
    int firstVisibleRow() const { return geo.topRow(); }
    void setFirstVisibleRow(int row);
    int firstVisibleLine() const { return geo.topRow(); }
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
    // What a typed key's text inserts, once the view has taken the key as
    // typing: the text itself unless a subclass says otherwise.
    virtual QString typedText(const QString &text) const { return text; }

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
    // The accessibility interface reads the view's text, caret and geometry.
    friend class PadAccessible;

    enum class Move { Left, Right, WordLeft, WordRight, Up, Down, LineStart, LineEnd, BlockStart, BlockEnd, Start, End };

    void textEdited(const PadText::Change &change);
    void fontChanged();
    void adjustScrollBars();
    void setTopLine(int line) { setTopRow(line); }
    void setTopRow(int row);
    void setTopBlock(int line, int sub);
    void ensureVisibleRow(int line, int sub);
    void scrollPage(bool down, qreal *lastY);
    void pageUpDown(bool down, bool keep);
    int scrollX() const;

    // Word wrap: counted at once or in slices from the event loop.
    void resetWrap();
    void scheduleWrap();
    void wrapSlice();

    // The caret as drawn: where a drop would go while text is dragged over.
    qsizetype shownCaret() const { return dropCaret >= 0 ? dropCaret : caret; }
    // The caret position nearest to a point of the viewport as the mouse
    // hits it.
    qsizetype hitAt(const QPointF &viewportPoint, int *row = nullptr);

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
    void extendByWords(qsizetype position, qreal x);
    void setDropCaret(qsizetype position);
    void autoScrollStep();
    // Input methods: a click ends composing; the caret inside what is composed.
    void endComposing();
    QRect preeditCursorRect() const;

    PadText pad;
    PadGeometry geo{pad};
    qsizetype caret = 0;
    qsizetype anchor = 0;
    qreal stickyX = -1; // content x kept by Up/Down and page moves
    bool syncingBar = false;
    bool overwrite = false;
    int caretPixels = 1;
    bool readOnly = false;
    bool caretOn = false;
    bool dragging = false;
    bool pageYValid = false;
    bool textPending = false;
    bool scrollPending = false; // an edit of the action still to reach the scroll bars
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
    bool preeditCaretShown = true; // a zero-length Cursor attribute hides it
    QList<QTextLayout::FormatRange> preeditFormats;

    QTimer *wrapTimer = nullptr;
    Qt::ScrollBarPolicy unwrappedPolicies[2] = {Qt::ScrollBarAsNeeded, Qt::ScrollBarAsNeeded};
};
