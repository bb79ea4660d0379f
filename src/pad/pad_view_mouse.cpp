// The view's mouse: clicks, double clicks and drags, scrolling past the
// edge, drops, the middle button's X11 selection and the context menu.
#include "pad/pad_view.h"

#include "pad/pad_moves.h"

#include <QAction>
#include <QClipboard>
#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QIcon>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>

#include <algorithm>

using namespace PadMoves;

void PadView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // A click ends what an input method was composing, as in Qt's editor.
    endComposing();
    // The pair is read after endComposing and handed to afterUserAction at the end, so what gets
    // compared there is the state just before the click and just after it.
    const qsizetype oldCaret = caret;
    const qsizetype oldAnchor = anchor;
    const QPoint point = event->position().toPoint();
    const qsizetype at = hitAt(point);
    // A press on the selection is where QPlainTextEdit would start dragging
    // it: it sets the caret only on the release, and scrolls for neither.
    const bool onSelection = hasSelection() && at >= std::min(caret, anchor) && at <= std::max(caret, anchor);
    // Without Shift, anchor and caret both go to the click and the selection is gone. With Shift
    // the anchor stays, and the selection grows by characters, or by words if a double click left
    // a word in wordFrom and wordTo.
    if (!(event->modifiers() & Qt::ShiftModifier)) {
        setCaret(at, at);
        wordFrom = wordTo = -1;
    } else if (wordFrom >= 0) {
        // The scroll bar's value turns the viewport's x into one counted from the start of the
        // lines, which is what extendByWords compares with the column positions.
        extendByWords(at, point.x() + horizontalScrollBar()->value());
    } else {
        setCaret(anchor, at);
    }
    dragging = true;
    // As QPlainTextEdit, an editable view brings the caret a click put
    // wholly into view; a drag then scrolls only past the edge.
    if (!readOnly && !onSelection)
        ensureCursorVisible();
    restartBlink();
    afterUserAction(oldCaret, oldAnchor);
    event->accept();
}

// Extends the selection during a left-button drag. autoScrollStep calls it too, with an event it
// makes itself, so that the selection follows the text while the mouse rests outside the view.
void PadView::mouseMoveEvent(QMouseEvent *event)
{
    // A plain mouse move means no drop is hovering, so autoScrollStep goes back to following the
    // cursor instead of dragPos.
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
        // The timer is started just once per trip outside. Restarting it on each move would put
        // off the next step for as long as the mouse kept moving, and would undo the pace
        // autoScrollStep has set.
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
        // A running timer means the drag ended past the edge, where the caret may be out of view;
        // other releases leave the scroll position alone.
        if (autoScroll.isActive()) {
            autoScroll.stop();
            ensureCursorVisible();
        }
    } else if (event->button() == Qt::MiddleButton && !readOnly && QGuiApplication::clipboard()->supportsSelection()) {
        // The X11 selection goes in at the point.
        const qsizetype oldCaret = caret;
        const qsizetype oldAnchor = anchor;
        const qsizetype at = hitAt(event->position().toPoint());
        // pasteFrom takes no position, so the caret has to be at the point first. The move is
        // reported before the paste, as a change of its own.
        setCaret(at, at);
        wordFrom = wordTo = -1;
        afterUserAction(oldCaret, oldAnchor);
        pasteFrom(QClipboard::Selection);
        restartBlink();
    }
}

// Selects the word at the point and remembers it in wordFrom and wordTo, so that a later Shift
// click, and the drag that follows it, extend by whole words.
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
        // The end is looked up from the word's start rather than from the click, so both edges
        // belong to the same word. An empty line has no word and just gets the caret.
        const qsizetype from = wordStart(pad, at);
        setCaret(from, wordEnd(pad, from));
    } else {
        setCaret(at, at);
    }
    // The anchor is the word's start and the caret its end here, so wordFrom stays below wordTo.
    // With nothing selected both are -1, which means there is no word to extend from.
    wordFrom = hasSelection() ? anchor : -1;
    wordTo = hasSelection() ? caret : -1;
    afterUserAction(oldCaret, oldAnchor);
    setClipboardSelection();
    event->accept();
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
    // At a line's end behind a space or separator there is no word under the mouse, and the
    // selection stays as it was. The check against lineStart keeps position - 1 from reaching into
    // the line before.
    if (position == pad.lineEnd(line) && position > lineStart
        && (pad.at(position - 1).isSpace() || atWordSeparator(pad.at(position - 1))))
        return;
    const qsizetype start = wordStart(pad, position);
    const qsizetype end = wordEnd(pad, start);
    if (end == start)
        return;
    const qreal startX = geo.columnX(line, start - lineStart);
    const qreal endX = geo.columnX(line, end - lineStart);
    if (x < startX || x > endX)
        return;
    // Positions inside the first word have returned already, so below wordTo means before it, and
    // the anchor becomes its far edge. With a first word at 10 to 15 and the mouse at 22 in a word
    // at 20 to 26, the anchor is 10. If that word spans x 140 to 182 and x is 155, then 15 is less
    // than 27 and the caret goes to 20.
    setCaret(position < wordTo ? wordTo : wordFrom, x - startX < endX - x ? start : end);
}

void PadView::autoScrollStep()
{
    // Qt's pace: the farther past the edge, the faster.
    QRect visible = viewport()->rect();
    QPoint point;
    if (inDrag) {
        point = dragPos;
        // For a drop the scrolling starts inside the view, in a band of 20 pixels along each edge.
        // A small view gives up at most a third per side: at 30 pixels wide the band is 10.
        visible.adjust(std::min(visible.width() / 3, 20), std::min(visible.height() / 3, 20),
                       -std::min(visible.width() / 3, 20), -std::min(visible.height() / 3, 20));
    } else {
        const QPoint global = QCursor::pos();
        point = viewport()->mapFromGlobal(global);
        QMouseEvent move(QEvent::MouseMove, point, viewport()->mapTo(viewport()->window(), point), global,
                         Qt::LeftButton, Qt::LeftButton, QGuiApplication::keyboardModifiers());
        mouseMoveEvent(&move);
    }
    // The result is how far the point lies past the nearer edge, and negative inside. In a view
    // 400 high, y = 409 gives 409 - 400 = 9, and y = 200 gives a negative number.
    const int deltaY = std::max(point.y() - visible.top(), visible.bottom() - point.y()) - visible.height();
    const int deltaX = std::max(point.x() - visible.left(), visible.right() - point.x()) - visible.width();
    int delta = std::max(deltaX, deltaY);
    if (delta < 0)
        return;
    // The floor of 7 keeps the divisor above zero and the slowest pace at 4900 / 49 = 100 ms. At
    // 14 pixels the interval is 25 ms, and from 71 on it is 0.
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
    // The shortcut is only written into the label behind a tab; the action itself gets none, so it
    // cannot compete with the view's key handling. UnknownKey gives an empty sequence and so a
    // bare label.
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
        // The clipboard may have no data to offer, so the pointer is tested before
        // canInsertFromMimeData sees it.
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
    // popup returns at once while the menu is still open, so the menu has to delete itself when it
    // closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
    event->accept();
}

// Moves the mark that shows where a drop would go; -1 means none. Both the line it leaves and the
// line it enters are repainted, the old one before dropCaret is overwritten.
void PadView::setDropCaret(qsizetype position)
{
    if (position == dropCaret)
        return;
    if (dropCaret >= 0) {
        // The text may have become shorter since the mark was set, so the old position is cut to
        // its present size before the line is looked up.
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
    // Kept for autoScrollStep, which runs between these events and has no position of its own
    // during a drop.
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
    // The drop's state is cleared before the data is examined, so a refused drop leaves neither a
    // running timer nor a drop mark behind.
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
    // The insertion shifts positions, so a word remembered from a double click would no longer
    // match the text.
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
