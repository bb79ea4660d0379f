// The view's input methods: composing in place, committing, and what an
// input method asks of the text around the caret.
#include "pad/pad_view.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QScrollBar>

#include <algorithm>

namespace {

// Surrounding text given to an input method in a long line: this much
// around the caret.
constexpr qsizetype LongLine = 4096;

} // namespace

void PadView::inputMethodEvent(QInputMethodEvent *event)
{
    if (readOnly) {
        event->ignore();
        return;
    }
    // As Qt's editor takes it: what comes in first replaces the selection,
    // then the commit replaces its range around the caret, then a Selection
    // attribute selects in the caret's line, and the rest is composed.
    const bool input = !event->commitString().isEmpty() || event->preeditString() != preedit
                       || event->replacementLength() > 0;
    if (!input && event->attributes().isEmpty()) {
        event->ignore();
        return;
    }
    const qsizetype oldCaret = caret;
    const qsizetype oldAnchor = anchor;
    beginEdit();
    // A commit starts an undo step that typing after it joins, as in Qt's
    // editor; with the text it replaces it is one step.
    const bool commits = !event->commitString().isEmpty() || event->replacementLength() > 0;
    const bool replaces = (input && hasSelection()) || event->replacementLength() > 0;
    if (commits || replaces)
        pad.beginGroup();
    if (commits && !replaces)
        pad.endGroup();
    if (input && hasSelection())
        replaceSelection(QStringView(), PadText::Merge::None);
    if (commits) {
        const qsizetype from = std::clamp<qsizetype>(caret + event->replacementStart(), 0, pad.size());
        const qsizetype to = std::clamp<qsizetype>(from + event->replacementLength(), from, pad.size());
        if (to > from)
            pad.remove(from, to - from);
        // The caret follows the text; at the commit's place it goes after it.
        if (!event->commitString().isEmpty())
            pad.insert(from, event->commitString(), PadText::Merge::Typing);
    }
    if (replaces)
        pad.endGroup();
    for (const QInputMethodEvent::Attribute &a : event->attributes()) {
        if (a.type == QInputMethodEvent::Selection) {
            const qsizetype lineStart = pad.lineStart(pad.lineOf(caret));
            setCaret(lineStart + a.start, lineStart + a.start + a.length);
        }
    }
    endEdit();
    if (input)
        preedit = event->preeditString();
    preeditCursor = int(event->preeditString().size());
    preeditCaretShown = true;
    preeditFormats.clear();
    for (const QInputMethodEvent::Attribute &a : event->attributes()) {
        if (a.type == QInputMethodEvent::Cursor) {
            preeditCursor = std::clamp(a.start, 0, int(preedit.size()));
            preeditCaretShown = a.length != 0;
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
    QGuiApplication::inputMethod()->update(Qt::ImCursorRectangle);
}

void PadView::endComposing()
{
    if (preedit.isEmpty())
        return;
    // The input method commits what it has; what it leaves is dropped.
    QGuiApplication::inputMethod()->commit();
    if (preedit.isEmpty())
        return;
    preedit.clear();
    preeditFormats.clear();
    preeditCursor = 0;
    preeditCaretShown = true;
    const int line = pad.lineOf(caret);
    updateLines(line, line);
}

QRect PadView::preeditCursorRect() const
{
    // Where the caret inside the text being composed stands.
    QRect rect = cursorRect();
    if (preedit.isEmpty() || readOnly)
        return rect;
    const int line = pad.lineOf(caret);
    const qsizetype column = caret - pad.lineStart(line);
    if (geo.isCellLine(line) || geo.countedStarts(line)) {
        rect.translate(qRound(QFontMetricsF(font(), viewport()).horizontalAdvance(preedit.left(preeditCursor))), 0);
        return rect;
    }
    const std::unique_ptr<QTextLayout> composed =
        geo.makeLayout(pad.mid(pad.lineStart(line), pad.lineLength(line)), geo.margin(), geo.wrap(), int(column),
                       preedit, preeditFormats);
    const int at = int(column) + preeditCursor;
    const QTextLine row = composed->lineForTextPosition(at);
    if (!row.isValid())
        return rect;
    const int caretRow = composed->lineForTextPosition(int(column)).lineNumber();
    const qreal x = row.cursorToX(at) - scrollX();
    rect.moveTo(QPointF(x, rect.top() + qreal(row.lineNumber() - caretRow) * geo.rowHeight()).toPoint());
    return rect;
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
        return preeditCursorRect();
    case Qt::ImAnchorRectangle:
        return geo.anchorRect(anchor, scrollX());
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
    case Qt::ImTextBeforeCursor:
    case Qt::ImTextAfterCursor: {
        // As Qt's editor answers: the caret's line up to or from the caret,
        // and whole lines before or after it until there are 1024
        // characters; of a long line the part near the caret.
        constexpr qsizetype Wanted = 1024;
        const bool before = query == Qt::ImTextBeforeCursor;
        QString result = before ? pad.mid(from, caret - from) : pad.mid(caret, to - caret);
        for (int l = line; result.size() < Wanted;) {
            l += before ? -1 : 1;
            if (l < 0 || l >= pad.lineCount())
                break;
            const qsizetype s = pad.lineStart(l);
            const qsizetype n = std::min(pad.lineLength(l), LongLine / 2);
            if (before)
                result.prepend(pad.mid(pad.lineEnd(l) - n, n) + QLatin1Char('\n'));
            else
                result += QLatin1Char('\n') + pad.mid(s, n);
        }
        return result;
    }
    default:
        return QAbstractScrollArea::inputMethodQuery(query);
    }
}
