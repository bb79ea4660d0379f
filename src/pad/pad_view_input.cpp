// The view's input: keys and caret moves, pages, the clipboard and the X11
// selection, focus and the caret's blink (the mouse, drops and the context
// menu in pad_view_mouse.cpp, input methods in pad_view_input_method.cpp).
#include "pad/pad_view.h"

#include "pad/pad_moves.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QStyleHints>
#include <QTimer>

#include <algorithm>

namespace {

QString normalizeBreaks(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

} // namespace

using namespace PadMoves;

// ---------------------------------------------------------------- clipboard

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

qsizetype PadView::moved(Move move, bool *ok) const
{
    *ok = true;
    const int line = pad.lineOf(caret);
    switch (move) {
    case Move::Left:
        return previousGrapheme(pad, caret);
    case Move::Right:
        return nextGrapheme(pad, caret);
    case Move::WordLeft:
        return previousWord(pad, caret);
    case Move::WordRight:
        return nextWord(pad, caret);
    case Move::LineStart:
        if (geo.wrap()) {
            const qsizetype start = pad.lineStart(line);
            return start + geo.subStart(line, geo.subOf(line, caret - start));
        }
        return pad.lineStart(line);
    case Move::BlockStart:
        return pad.lineStart(line);
    case Move::LineEnd:
        if (geo.wrap()) {
            // QTextCursor's end of a row: before the space a row ends with,
            // unless it is the line's last row; a row broken inside a word
            // ends where the next begins.
            const qsizetype start = pad.lineStart(line);
            const int sub = geo.subOf(line, caret - start);
            const qsizetype length = geo.subLength(line, sub);
            if (length == 0)
                return pad.lineEnd(line);
            qsizetype to = start + geo.subStart(line, sub) + length;
            if (sub < geo.lineRows(line) - 1 && pad.at(to - 1).isSpace())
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
        const qreal x = stickyX >= 0 ? stickyX : geo.caretX(caret);
        if (geo.wrap()) {
            const std::optional<qsizetype> to = geo.verticalMove(caret, move == Move::Up, x);
            *ok = to.has_value();
            return to.value_or(caret);
        }
        const int target = move == Move::Up ? line - 1 : line + 1;
        if (target < 0 || target >= pad.lineCount()) {
            *ok = false;
            return caret;
        }
        return pad.lineStart(target) + geo.columnAt(target, x);
    }
    }
    return caret;
}

bool PadView::moveCursor(Move move, bool keep)
{
    // In a right-to-left line Left goes on in the text and Right back, and
    // so do the word moves, as QTextCursor has them.
    if (move == Move::Left || move == Move::Right || move == Move::WordLeft || move == Move::WordRight) {
        const int line = pad.lineOf(caret);
        if (!geo.isCellLine(line) && PadMoves::isRightToLeft(pad, line)) {
            static const Move mirrored[] = {Move::Right, Move::Left, Move::WordRight, Move::WordLeft};
            move = mirrored[int(move)];
        }
    }
    // A collapsing Left or Right goes to the selection's edge.
    if (!keep && caret != anchor && (move == Move::Left || move == Move::Right)) {
        const qsizetype to = move == Move::Left ? std::min(caret, anchor) : std::max(caret, anchor);
        setCaret(to, to);
        return true;
    }
    // Selecting up from the first row or down from the last goes on to the
    // text's start or end.
    if (keep && (move == Move::Up || move == Move::Down)) {
        const int line = pad.lineOf(caret);
        const int sub = geo.subOfPosition(caret);
        if (move == Move::Up && line == 0 && sub == 0)
            move = Move::Start;
        else if (move == Move::Down && line == pad.lineCount() - 1 && sub == geo.lineRows(line) - 1)
            move = Move::End;
    }
    bool ok = false;
    const bool vertical = move == Move::Up || move == Move::Down;
    if (vertical && stickyX < 0)
        stickyX = geo.caretX(caret);
    const qsizetype to = moved(move, &ok);
    if (!ok)
        return false;
    setCaret(keep ? anchor : to, to, vertical);
    return true;
}

void PadView::pageUpDown(bool down, bool keep)
{
    // QPlainTextEdit's page moves: the view scrolls by a page of whole rows
    // and the caret moves by rows, keeping its x, to where it was on screen.
    ensureCursorVisible();
    if (!pageYValid) {
        const int line = pad.lineOf(caret);
        pageY = geo.wrap() ? geo.rowY(line, geo.subOf(line, caret - pad.lineStart(line))) : cursorRect().top();
    }
    qreal lastY = pageY;
    scrollPage(down, &lastY);
    if (stickyX < 0)
        stickyX = geo.caretX(caret);
    const qreal x = stickyX;
    qsizetype position = caret;
    // As a QTextCursor move, one past the first or last row leaves the
    // selection alone; any other collapses it unless it is kept.
    bool stepped = false;
    if (geo.wrap()) {
        for (;;) {
            // A row move can land where it started (the end of a row that
            // does not end with a space is the next row's start): as a
            // QTextCursor move that did not move, it ends the page.
            const std::optional<qsizetype> next = geo.verticalMove(position, !down, x);
            if (!next)
                break;
            stepped = true;
            if (*next == position)
                break;
            position = *next;
            const qreal y = geo.positionY(position);
            if (down ? !(y < lastY) : !(y > lastY))
                break;
        }
    } else {
        const int lines = pad.lineCount();
        int line = pad.lineOf(caret);
        // The caret's y against the page's, in the coordinates of the new top.
        const auto lineY = [&](int l) { return qreal(l - geo.topRow()) * geo.rowHeight() + geo.contentTop(); };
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
        stepped = line != pad.lineOf(caret);
        if (stepped)
            position = pad.lineStart(line) + geo.columnAt(line, x);
    }
    const qsizetype oldCaret = caret;
    const qsizetype oldAnchor = anchor;
    setCaret(keep || !stepped ? anchor : position, position, true);
    stickyX = x;
    // As QPlainTextEdit sets its cursor at the end: a caret row the page
    // left partly out of view comes into it.
    ensureCursorVisible();
    afterUserAction(oldCaret, oldAnchor);
    // The caret's place on screen stays what it was before the first page
    // move, also where the text's end or start pulled this one further.
    pageYValid = true;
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
        } else {
            // As QPlainTextEdit, the key takes the caret's x anew even where
            // it has nothing to delete.
            stickyX = geo.caretX(caret);
        }
    };
    const auto deleteNext = [&] {
        if (hasSelection())
            replaceSelection(QStringView(), Merge::None);
        else if (caret < pad.size())
            removeRange(caret, nextGrapheme(pad, caret), Merge::Delete);
        else
            stickyX = geo.caretX(caret);
    };

    if (e->key() == Qt::Key_Backspace && !(e->modifiers() & ~Qt::ShiftModifier)) {
        deletePrevious();
    } else if (e == QKeySequence::InsertParagraphSeparator || e == QKeySequence::InsertLineSeparator) {
        // QPlainTextEdit takes one undo more for a break typed with the
        // caret in an empty line, which changes nothing and puts the caret
        // after the break.
        if (pad.lineLength(pad.lineOf(caret)) == 0)
            pad.recordEmptyStep(caret + 1);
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
            removeRange(caret, nextWord(pad, caret), Merge::None);
    } else if (e == QKeySequence::DeleteStartOfWord) {
        if (hasSelection())
            replaceSelection(QStringView(), Merge::None);
        else
            removeRange(previousWord(pad, caret), caret, Merge::None);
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
            // Left to the window, as QPlainTextEdit leaves a key it does not
            // edit with: an editable view does not scroll by arrow keys.
            e->ignore();
            return;
        }
        const QString inserted = typedText(typed);
        if (overwrite && !hasSelection() && caret < pad.lineEnd(pad.lineOf(caret))) {
            // One replacement that merges with the typing before it, so that
            // one undo brings back every character typed over.
            const qsizetype at = caret;
            beginEdit();
            pad.replace(at, nextGrapheme(pad, at) - at, inserted, Merge::Typing);
            endEdit();
            setCaret(at + inserted.size(), at + inserted.size());
        } else {
            replaceSelection(inserted, Merge::Typing);
        }
    }
    e->accept();
    restartBlink();
    ensureCursorVisible();
    afterUserAction(oldCaret, oldAnchor);
    setClipboardSelection();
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
