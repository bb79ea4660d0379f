#pragma once

#include "editor/pad_text.h"

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QHash>
#include <QTextLayout>

#include <array>
#include <memory>
#include <vector>

// A view that shows and edits a PadText without word wrap, drawn and driven
// as a QPlainTextEdit in NoWrap mode with the same font, palette and tab stop
// distance would be. It never lays out a whole long line of plain one-cell
// characters: such a row is drawn from the part in view, and columns and x
// follow from each other by the font's one advance. Every line is one row
// of the same height.
class QMenu;
class QMimeData;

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
    void setOverwriteMode(bool on);
    bool overwriteMode() const { return overwrite; }
    // Read-only keeps the caret and selection by keyboard and mouse.
    void setReadOnly(bool on);
    bool isReadOnly() const { return readOnly; }

    // The caret in viewport coordinates.
    QRect cursorRect() const;
    // The caret position nearest to a point of the viewport.
    qsizetype positionAt(const QPoint &viewportPoint) const;
    void ensureCursorVisible();
    int firstVisibleLine() const { return topLine; }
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
    enum class Move { Left, Right, WordLeft, WordRight, Up, Down, LineStart, LineEnd, Start, End };

    void textEdited(const PadText::Change &change);
    void fontChanged();
    void adjustScrollBars();
    void setTopLine(int line);
    void ensureVisibleLine(int line);
    void scrollPage(bool down, qreal *lastY);
    void pageUpDown(bool down, bool keep);

    bool isCell(QChar c) const;
    bool isCellLine(int line) const;
    QTextLayout *lineLayout(int line) const;
    // preeditAt: where the text being composed goes, -1 none.
    std::unique_ptr<QTextLayout> makeLayout(QString text, qreal x, int preeditAt = -1) const;
    qreal columnX(int line, qsizetype column) const; // content x, margin included
    qsizetype columnAt(int line, qreal x) const;
    qreal measureLine(int line) const;
    void drawRow(QPainter &painter, int line, qreal top, const QRect &clip, bool caretShown);

    int rowTop(int line) const; // viewport y of a line's top
    qreal contentTop() const { return topLine == 0 ? margin : 0; }
    qreal lineBottomExtra(int line) const { return line == pad.lineCount() - 1 ? margin : 0; }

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
    int topLine = 0;
    qreal tabStop = 80;
    bool overwrite = false;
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
    qreal advance = 0;
    qint64 advance64 = 0; // advance in 1/64 px, as the layout adds it up
    bool cellsByCount = false;

    // Whole-line layouts of the lines near the view.
    mutable QHash<int, std::shared_ptr<QTextLayout>> layouts;
    // Which lines are long lines of one-cell characters: -1 unknown.
    mutable QHash<int, int> cellLines;
    mutable std::array<quint8, 65536> cellClass{};
    // Natural widths of the lines measured so far (-1 not yet), as the
    // plain-text layout knows only the lines it has laid out.
    mutable std::vector<float> widths;
    mutable qreal widest = 0;
};
