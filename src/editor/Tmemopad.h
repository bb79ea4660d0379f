#pragma once

#include "editor/pad_cells.h"

#include <QColor>
#include <QFont>
#include <QPlainTextEdit>
#include <QPoint>
#include <QString>
#include <QTextBlock>
#include <QTextLayout>

#include <functional>
#include <optional>
#include <vector>

class PadDocumentLayout;
class QKeyEvent;
class QMimeData;
class QTimer;
class QMouseEvent;
class QPainter;

// The editor control. It speaks the old multi-line edit control's contract in
// the program's units, so that every other part can keep its arithmetic:
//
// - A character index ("unit") counts every line break as the two characters
//   CR LF. unit = Qt position + block number; the way back is a binary search
//   over the blocks. Both cost O(log n) (findBlock, blockNumber and
//   findBlockByNumber are tree look-ups), never a walk over the text.
// - A line index counts display lines: a block without word wrap, every
//   wrapped row with word wrap. Wrapped rows come from the block layouts of
//   our document layout (PadDocumentLayout, Qt's plain-text layout at a width
//   we set), or are counted from the characters, lazily from the top up to
//   the block a query needs; the count of rows before a block is then
//   QTextBlock::firstLineNumber(), which the document keeps as a tree sum, so
//   a query after the first costs O(log n). An edit only re-lays out the
//   blocks it touched; a width, font, tab or wrap change starts from the top
//   again (as the old control re-wrapped everything).
// - The whole text goes out with CR LF breaks. Text the program sets
//   (setText, the program's own replacements) breaks lines only at CR LF,
//   lone CR and lone LF, so a file's bytes survive an unedited save.
//   U+2028, U+2029 and the two characters the text document keeps for frames
//   (U+FDD0, U+FDD1) would break a block or a display line there, so they
//   are kept in the document as stand-ins from the Private Use Area that the
//   text does not hold, and every read (text, selText, lineText, the
//   clipboard) gives the real characters back. Typed, pasted, dropped or
//   input-method text turns U+2028 and U+2029 into line breaks as well, as
//   a user typing Shift+Enter means one. U+00A0 and every other character
//   pass unchanged.
//
// Input events: keyDown/keyUp are emitted before the editor handles the key;
// mouseDown/mouseMove/mouseUp after it (the caret has moved by then), with
// positions in viewport coordinates, which are the "client coordinates" of
// charFromPos and posFromChar. Mouse tracking is on, so mouseMove arrives
// without a pressed button. A double click only emits doubleClicked: no word
// selection, no press, no triple-click; its release still emits mouseUp. A
// press inside the selection places the caret: there is no text drag, so
// every press has its release. A receiver that must swallow a key installs
// an event filter on the editor.
//
// Clipboard: copy, cut and drag put plain text with "\n" breaks on the
// clipboard, as Linux programs expect (clipboardText converts a selText()
// result the same way). Paste and drop accept text only; a drag that carries
// local files is refused here so that it reaches the main window's drop
// handling.
class TMemoPad : public QPlainTextEdit {
    Q_OBJECT
public:
    // The line list returns at most this many characters of a line.
    static constexpr int MaxLineRead = 4096;
    // U+2028, U+2029, U+FDD0, U+FDD1: kept as characters of their line.
    static constexpr int SeparatorCount = 4;
    // setText takes the text in pieces of this many characters and reports
    // its progress after each when there is more than one.
    static constexpr int TextPiece = 1 << 20;
    // A wrap query that must lay out more lines than this reports progress.
    static constexpr int LongWrap = 20000;

    struct CharPosition {
        int index = -1; // character index, -1 when no character was found
        int line = -1;  // display line of the point
    };

    explicit TMemoPad(QWidget *parent = nullptr);

    // Whole text (CR LF breaks). setText clears undo, puts the caret at the
    // start, scrolls to the top and emits textChanged.
    QString text() const;
    void setText(QString text);
    int textLength() const; // in units, O(1)

    // Line list: at most MaxLineRead characters per line; the count leaves out
    // a last line that is empty. isListLine(i) is i < lineCount() without
    // wrapping the whole document first.
    int lineCount() const;
    bool isListLine(int line) const;
    QString lineText(int line) const;
    void deleteLine(int line); // one undo step, caret at the line's start
    // The lines of the text as they are without word wrap, each cut to
    // MaxLineRead characters, the same list lineText gives unwrapped; read in
    // place, without an unwrapped copy of the document.
    void forEachTextLine(const std::function<void(const QString &)> &visit) const;

    // Selection in units. setSelStart: caret there, nothing selected, no
    // scrolling. setSelLength: select from the start, then scroll the caret
    // into view. setSel: anchor at start, caret at end, no scrolling.
    int selStart() const;
    void setSelStart(int start);
    int selLength() const;
    void setSelLength(int length);
    QString selText() const;
    void setSel(int start, int end);

    // Edit-control queries. A negative index or line means the line of the
    // selection start (lineFromChar) or of the caret (lineIndex, lineLength).
    int lineFromChar(int index) const;
    int lineIndex(int line) const;  // -1 when the line does not exist
    int lineLength(int index) const;
    int getLineCount() const;       // at least 1
    CharPosition charFromPos(const QPoint &viewportPoint) const;
    std::optional<QPoint> posFromChar(int index) const;
    int firstVisibleLine() const;
    void lineScroll(int lines);
    void scrollCaret();

    // The program's own edits (case commands, Delete Line, Replace, time
    // stamps): units [startUnit, endUnit) become `text` as one undo step,
    // with the first visible line kept. The caret ends after the new text.
    void replaceRange(int startUnit, int endUnit, const QString &text);

    // In the NFO profile the clipboard carries the text as the code page 437
    // glyphs it is drawn with (see nfo_clipboard.h).
    void setNfoClipboard(bool on) { nfoClipboardOn = on; }
    bool nfoClipboard() const { return nfoClipboardOn; }
    // The selection as copy, cut, drag and copy-on-select hand it out.
    QMimeData *selectionMimeData() const { return createMimeDataFromSelection(); }

    // Shadows the non-virtual base function so that a read-only editor keeps a
    // caret and keyboard selection, as the old control did.
    void setReadOnly(bool readOnly);

    bool wordWrap() const;
    void setWordWrap(bool on); // wrap on: vertical scroll bar only; off: both
    // Word wrap belongs to the editor's own document layout; these shadow the
    // base functions, whose relayout would give every line a layout object.
    LineWrapMode lineWrapMode() const { return wordWrap() ? WidgetWidth : NoWrap; }
    void setLineWrapMode(LineWrapMode mode) { setWordWrap(mode != NoWrap); }
    int tabStops() const { return tabChars; }
    void setTabStops(int characters); // one stop every n character widths
    QColor textColor() const;
    void setTextColor(const QColor &color);
    QColor backgroundColor() const;
    void setBackgroundColor(const QColor &color);

    // Whether long unwrapped lines are drawn from their part in view (on by
    // default); off, Qt draws every line whole, to compare against.
    void setLongRowsInPart(bool on) { longRowsInPart = on; viewport()->update(); }

    // Conversions between units and Qt positions.
    int unitFromPosition(int position) const;
    int positionFromUnit(int unit) const;

    // Between any two such characters Qt's line breaking has no break
    // opportunity: a run of them wraps only at spaces or anywhere.
    static bool breaksOnlyAtSpaces(QChar c);

    // Taken by value: a string handed over is converted in its own memory.
    static QString normalizeLineBreaks(QString text); // breaks -> "\n"
    static QString withCrLf(QString text);            // breaks -> CR LF
    static QString clipboardText(QString text);       // breaks -> "\n"

signals:
    void doubleClicked(QMouseEvent *event);
    void keyDown(QKeyEvent *event);
    void keyUp(QKeyEvent *event);
    void mouseDown(QMouseEvent *event);
    void mouseMove(QMouseEvent *event);
    void mouseUp(QMouseEvent *event);
    // Long work inside the editor: setText of more than one piece (progress in
    // characters) and a wrap query that lays out many lines (progress in
    // lines). A receiver may process events at workProgress: the editor
    // picks up from wherever that leaves it.
    void workStarted();
    void workProgress(qint64 done, qint64 total);
    void workFinished();
    // Word wrap of a large document goes on in the background: lines of
    // `total` wrapped so far; done == total at the end.
    void wrapProgress(qint64 done, qint64 total);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    QMimeData *createMimeDataFromSelection() const override;
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    struct BlockRow {
        QTextBlock block;
        int row = 0;
    };

    void onContentsChange(int from, int charsRemoved, int charsAdded);
    void applyTabStops();
    void dropLoneBlockLayout();
    static constexpr int LongLine = 65536;
    void keepLongLineGlyphs(qsizetype textSize);
    void resetWrapIndex() const;
    void syncWrapIndex() const;
    void layOutThrough(int blockNumber) const;
    void countRows(QTextBlock block, bool edited) const;
    int rowsByCount(QStringView text) const;
    void announceRows() const;
    mutable bool rowsChanged = false; // counts set since the editor heard of them
    const QTextLayout *rowLayout(const QTextBlock &block) const;
    void scheduleWrap() const;
    void wrapInBackground();
    QTimer *wrapTimer = nullptr;
    bool composing = false; // input-method text is shown at the caret
    // Lines longer than this are drawn from the part in view (unwrapped).
    static constexpr int PaintInPartFrom = 16384;
    bool longRowsInPart = true;
    struct PartLine {
        int number = -1;
        int revision = -1;
        QFont font;
        bool plain = false;
        bool tabs = false; // with none, a column's x is arithmetic
    };
    mutable PartLine partLineCheck; // the last long line drawn in part
    bool drawRowInPart(QPainter &painter, const QTextBlock &block, const QPointF &offset,
                       const QList<QTextLayout::FormatRange> &selections, int caret, const QRect &clip) const;

    QTextBlock blockOfUnit(int unit, int *offset) const;
    int blockStartUnit(const QTextBlock &block) const;
    int firstLineOf(const QTextBlock &block) const;
    int rowCount(const QTextBlock &block) const;
    int rowOfOffset(const QTextBlock &block, int offset) const;
    int rowStart(const QTextBlock &block, int row) const;
    int rowLength(const QTextBlock &block, int row) const;
    std::optional<BlockRow> rowOfLine(int line) const;
    QString documentText(const QTextBlock &block, int start, int length) const;
    // The selection with U+2029 between lines, as the document holds it.
    static constexpr int LargeSelection = 1 << 20;
    QString selectionAsStored() const;
    void setCursorWithoutScrolling(const QTextCursor &cursor);
    // Puts the stand-ins in place of the separators, choosing the missing
    // ones; avoidDocument keeps the current text's characters out of the
    // choice (for an insertion).
    QString hideSeparators(QString text, bool avoidDocument);
    QString showSeparators(QString text) const;
    qreal blockTop(const QTextBlock &block) const;

    PadDocumentLayout *padLayout = nullptr;
    bool wrapping = false;
    int tabChars = 8;
    bool nfoClipboardOn = false;
    char16_t standIns[SeparatorCount] = {}; // 0: none chosen

    // Lazy wrap index: blocks [0, laidOutBlocks) carry their wrapped layout;
    // [dirtyFirst, dirtyLast] were edited since and get laid out again first.
    mutable bool reportingWrap = false;
    mutable int sentinelBlock = -1; // first indexed block of several rows
    // Which characters take exactly one cell of the font, found out as met.
    mutable PadCells cells;
    mutable bool cellsSet = false;
    mutable bool cellRowsByCount = false; // see rowsByCount
    void syncCellFont() const;
    bool allPlainCells(QStringView text, bool tabsToo) const;
    mutable int laidOutBlocks = 0;
    mutable int dirtyFirst = -1;
    mutable int dirtyLast = -1;
    mutable int indexWidth = -1;
    mutable bool indexWraps = false;
    int knownBlockCount = 1;
};
