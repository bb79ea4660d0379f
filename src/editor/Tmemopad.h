#pragma once

#include "pad/pad_view.h"

#include <QColor>
#include <QFont>
#include <QPoint>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QKeyEvent;
class QMimeData;
class QMouseEvent;
class QTextDocument;

// The editor control. It speaks the old multi-line edit control's contract in
// the program's units, so that every other part can keep its arithmetic:
//
// - A character index ("unit") counts every line break as the two characters
//   CR LF. The text keeps one '\n' a break, so unit = position + line of the
//   position, and the way back is a binary search over the line starts; both
//   cost O(log n).
// - A line index counts display lines: a line without word wrap, every
//   wrapped row with word wrap. The view counts wrapped rows lazily, from the
//   top down to the line a query needs, and the rest in the background.
// - The whole text goes out with CR LF breaks. Text the program sets
//   (setText, the program's own replacements) breaks lines only at CR LF,
//   lone CR and lone LF, so a file's bytes survive an unedited save; U+2028,
//   U+2029 and every other character stay characters of their line. Typed,
//   pasted, dropped or input-method text turns U+2028 and U+2029 into line
//   breaks as well, as a user typing Shift+Enter means one. U+00A0 and every
//   other character pass unchanged.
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
class TMemoPad : public PadView {
    Q_OBJECT
public:
    // The line list returns at most this many characters of a line.
    static constexpr int MaxLineRead = 4096;
    // setText of a text longer than this reports its progress in steps of
    // this many characters.
    static constexpr int TextPiece = 1 << 20;
    // A wrap query that must count more lines than this reports progress.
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
    // A text whose breaks are LF already, with its line starts as the loader
    // found them (0, then the position after each LF): no walk over the text.
    // Empty starts are found by the store.
    void setText(QString text, std::vector<qsizetype> lineStarts);
    int textLength() const; // in units, O(1)
    // The text as the store keeps it (LF breaks), in at most two pieces, in
    // order and without a copy: for writers of large texts.
    void forEachTextPiece(const std::function<void(QStringView)> &visit) const;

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
    // Line `line` of the text without word wrap, whole.
    QString textLine(int line) const;
    // Units [startUnit, endUnit) with CR LF breaks, read in place.
    QString textRange(int startUnit, int endUnit) const;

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
    // glyphs it is drawn with (see nfo_clipboard.h), and typed text is mapped
    // the other way as pasted text is.
    void setNfoClipboard(bool on) { nfoClipboardOn = on; }
    bool nfoClipboard() const { return nfoClipboardOn; }
    // In the NFO profile some characters are drawn as the font's stand-ins
    // (see nfo_display.h): the map for the document, null for none. It is
    // applied while the font holds the stand-ins.
    void setNfoDisplay(std::shared_ptr<const PadDisplayMap> map);
    // A text as the editor draws it, for the parts that draw it elsewhere.
    QString shownText(QString text) const;
    // The selection as copy, cut, drag and copy-on-select hand it out.
    QMimeData *selectionMimeData() const { return createMimeDataFromSelection(); }

    int tabStops() const { return tabChars; }
    void setTabStops(int characters); // one stop every n character widths
    QColor textColor() const;
    void setTextColor(const QColor &color);
    QColor backgroundColor() const;
    void setBackgroundColor(const QColor &color);

    // The text as a text document laid out as the editor lays it out (its
    // font, tab stops and the characters it draws), for the parts that draw
    // it elsewhere; null when it holds more than `maxCharacters` characters.
    std::unique_ptr<QTextDocument> toTextDocument(int maxCharacters) const;

    // Conversions between units and text positions.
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

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void changeEvent(QEvent *event) override;
    QMimeData *createMimeDataFromSelection() const override;
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;
    QString typedText(const QString &text) const override;

private:
    const PadText &store() const { return const_cast<TMemoPad *>(this)->PadView::text(); }
    PadText &store() { return PadView::text(); }
    PadView &view() const { return *const_cast<TMemoPad *>(this); }
    void applyTabStops();
    void applyNfoDisplay();

    int tabChars = 8;
    bool nfoClipboardOn = false;
    std::shared_ptr<const PadDisplayMap> nfoDisplay;
};
