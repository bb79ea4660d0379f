// The main window's keyboard and mouse duties in the editor beyond what the
// editor control does itself: links under the mouse (hand cursor, hint,
// following them), the program's own double-click and Ctrl word-wise
// selection, copy on select, overwrite typing and Escape. Every handler ends
// with the caret part of the status bar.

#include "main/form01_main.h"

#include "editor/Tmemopad.h"
#include "editor/link_open.h"
#include "main/orvane_application.h"
#include "messages/message_boxes.h"
#include "messages/message_table.h"
#include "platform/seams.h"
#include "settings/settings_store.h"

#include <QApplication>
#include <QClipboard>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QToolTip>

#include <algorithm>
#include <cstdlib>

namespace {

// A press and a release closer than this (in both directions) are a click.
constexpr int kClickDistance = 10;

bool followsOn(const QString &mode, QLatin1String word)
{
    return mode == word;
}

// Program-made selections go where X11 users paste them with the middle
// button, as a mouse selection does.
void offerAsPrimarySelection(const TMemoPad &memo)
{
    QClipboard *clipboard = QApplication::clipboard();
    if (clipboard->supportsSelection() && memo.selLength() > 0)
        clipboard->setMimeData(memo.selectionMimeData(), QClipboard::Selection);
}

QPoint clampedInto(const QRect &rect, QPoint point)
{
    point.setX(std::clamp(point.x(), rect.left(), rect.right()));
    point.setY(std::clamp(point.y(), rect.top(), rect.bottom()));
    return point;
}

// The link under a point only when it can be opened: the hand, the hint and
// a click agree with what the desktop is then handed (a found link that is
// no valid URL, such as a host ending in "!", or a file link to a program,
// is no link).
int openableLinkAt(LinkFinder &finder, const QPoint &point, bool wantUrl, bool wantMail)
{
    const int kind = finder.LinkAt(point.x(), point.y(), wantUrl, wantMail);
    if (kind == LinkFinder::Url && !LinkUrl(finder.foundText()).isValid())
        return LinkFinder::NoLink;
    if (kind == LinkFinder::Mail && !LinkUrl(QLatin1String("mailto:") + finder.foundText()).isValid())
        return LinkFinder::NoLink;
    return kind;
}

} // namespace

void TformMain::connectEditorInput()
{
    linkFinder.setEditor(Memo1);
    Memo1->viewport()->installEventFilter(this);
    connect(Memo1, &TMemoPad::keyDown, this, &TformMain::Memo1KeyDown);
    connect(Memo1, &TMemoPad::mouseMove, this, &TformMain::Memo1MouseMove);
    connect(Memo1, &TMemoPad::mouseDown, this, &TformMain::Memo1MouseDown);
    connect(Memo1, &TMemoPad::mouseUp, this, &TformMain::Memo1MouseUp);
    connect(Memo1, &TMemoPad::doubleClicked, this, &TformMain::Memo1DblClick);
}

QString TformMain::LinkHint(int kind)
{
    if (kind != LinkFinder::Url && kind != LinkFinder::Mail)
        return QString();
    const bool url = kind == LinkFinder::Url;
    const QString &mode = url ? settings().urlFollow.value : settings().emailFollow.value;
    Msg label;
    if (followsOn(mode, FollowWord::click))
        label = url ? Msg::string_clickLink : Msg::string_clickMail;
    else if (followsOn(mode, FollowWord::doubleClick))
        label = url ? Msg::string_doubleClickLink : Msg::string_doubleClickMail;
    else if (followsOn(mode, FollowWord::ctrlClick))
        label = url ? Msg::string_ctrlClickLink : Msg::string_ctrlClickMail;
    else
        return QString();
    // Only the caption's backslash-n is a line break; the link stays as found.
    return MessageText(label).replace(QLatin1String("\\n"), QLatin1String("\n")) + linkFinder.foundText();
}

// Hints come from the viewport's tooltip event: the link under the point at
// that moment, shown as plain text for as long as the hint pause allows.
bool TformMain::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Memo1->viewport() && event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const int kind = openableLinkAt(linkFinder, help->pos(),
                                        !followsOn(settings().urlFollow.value, FollowWord::none),
                                        !followsOn(settings().emailFollow.value, FollowWord::none));
        const QString hint = LinkHint(kind);
        if (hint.isEmpty()) {
            QToolTip::hideText();
        } else {
            const QString plain = QLatin1String("<p style='white-space:pre'>")
                + hint.toHtmlEscaped().replace(QLatin1Char('\n'), QLatin1String("<br/>")) + QLatin1String("</p>");
            QToolTip::showText(help->globalPos(), plain, Memo1->viewport(), QRect(), kHintHidePause);
        }
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void TformMain::Memo1MouseMove(QMouseEvent *event)
{
    const QPoint point = event->position().toPoint();
    const int kind = openableLinkAt(linkFinder, point, !followsOn(settings().urlFollow.value, FollowWord::none),
                                    !followsOn(settings().emailFollow.value, FollowWord::none));
    const bool hand = !LinkHint(kind).isEmpty();
    if (hand != handShown) {
        Memo1->viewport()->setCursor(hand ? Qt::PointingHandCursor : Qt::IBeamCursor);
        handShown = hand;
    }
    if (!hand && QToolTip::isVisible())
        QToolTip::hideText();

    // Word-wise drag: from the anchor word to the word under the mouse.
    if (!(event->buttons() & Qt::LeftButton) || !(event->modifiers() & Qt::ControlModifier)
        || anchorStart == -1 || anchorLength == -1)
        return;
    const QPoint inside = clampedInto(Memo1->viewport()->rect(), point);
    int start = 0;
    int length = 0;
    if (!linkFinder.WordAtPoint(inside.x(), inside.y(), start, length))
        return;
    if (start > anchorStart)
        Memo1->setSel(anchorStart, start + length);
    else
        Memo1->setSel(anchorStart + anchorLength, start);
    // The view never scrolls above the line that was first visible when the
    // drag began; the selection stays as it is.
    if (anchorTopLine != -1 && Memo1->firstVisibleLine() < anchorTopLine)
        Memo1->lineScroll(anchorTopLine - Memo1->firstVisibleLine());
}

void TformMain::Memo1MouseDown(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        const QPoint point = event->position().toPoint();
        pressX = point.x();
        pressY = point.y();
        anchorStart = -1;
        anchorLength = -1;
        leftPressSeen = true;
        const int kind = openableLinkAt(linkFinder, point, followsOn(settings().urlFollow.value, FollowWord::ctrlClick),
                                        followsOn(settings().emailFollow.value, FollowWord::ctrlClick));
        if ((event->modifiers() & Qt::ControlModifier) && kind == LinkFinder::NoLink) {
            int start = -1;
            int length = -1;
            if (linkFinder.WordAtPoint(pressX, pressY, start, length)) {
                anchorStart = start;
                anchorLength = length;
            }
            anchorTopLine = Memo1->firstVisibleLine();
        }
    }
    RefreshStatusBar(true);
}

void TformMain::Memo1MouseUp(QMouseEvent *event)
{
    if (SettingIsOn(settings().copyOnSelect) && Memo1->selLength() > 0) {
        const int start = Memo1->selStart();
        const int length = Memo1->selLength();
        const QString text = TMemoPad::clipboardText(Memo1->selText());
        if (!text.isEmpty()) {
            QClipboard *clipboard = QApplication::clipboard();
            // One data object per call: the clipboard takes it over.
            clipboard->setMimeData(Memo1->selectionMimeData());
            // X11 users also paste a mouse selection with the middle button.
            if (clipboard->supportsSelection())
                clipboard->setMimeData(Memo1->selectionMimeData(), QClipboard::Selection);
            Memo1->setSelStart(start + length);
        }
    }

    // Only the release of a left press seen here is a click: the release
    // after a double click must not open a link a second time.
    const QPoint point = event->position().toPoint();
    if (event->button() == Qt::LeftButton && leftPressSeen && std::abs(pressX - point.x()) < kClickDistance
        && std::abs(pressY - point.y()) < kClickDistance) {
        const bool ctrl = event->modifiers() & Qt::ControlModifier;
        const auto wants = [ctrl](const QString &mode) {
            return followsOn(mode, FollowWord::click) || (followsOn(mode, FollowWord::ctrlClick) && ctrl);
        };
        const int kind =
            openableLinkAt(linkFinder, point, wants(settings().urlFollow.value), wants(settings().emailFollow.value));
        if (kind == LinkFinder::Url)
            OpenWithShell(linkFinder.foundText());
        else if (kind == LinkFinder::Mail)
            OpenWithShell(QLatin1String("mailto:") + linkFinder.foundText());
    }
    RefreshStatusBar(true);
    pressX = 0;
    pressY = 0;
    anchorStart = -1;
    anchorLength = -1;
    leftPressSeen = false;
}

void TformMain::Memo1DblClick(QMouseEvent *event)
{
    const QPoint point = event->position().toPoint();
    const int openable = openableLinkAt(linkFinder, point, true, true);
    if (followsOn(settings().urlFollow.value, FollowWord::doubleClick) && openable == LinkFinder::Url)
        OpenWithShell(linkFinder.foundText());
    else if (followsOn(settings().emailFollow.value, FollowWord::doubleClick) && openable == LinkFinder::Mail)
        OpenWithShell(QLatin1String("mailto:") + linkFinder.foundText());

    // A whole link, or the word under the point.
    const int kind = linkFinder.LinkAt(point.x(), point.y(), true, true);
    int start = 0;
    int length = 0;
    if (kind != LinkFinder::NoLink)
        linkFinder.TextOccurrenceAtPoint(point.x(), point.y(), linkFinder.foundText(), start, length);
    else
        linkFinder.WordAtPoint(point.x(), point.y(), start, length);
    if (length > 0) {
        Memo1->setSelStart(start);
        Memo1->setSelLength(length);
        offerAsPrimarySelection(*Memo1);
    }
    RefreshStatusBar(true);
}

void TformMain::Memo1KeyDown(QKeyEvent *event)
{
    // Insert without Shift toggles overwrite typing, with or without Ctrl and
    // Alt (Ctrl+Insert still copies, Shift+Insert pastes), also while the
    // text is read-only so the mode is ready when changes are allowed again.
    // Qt's own overwrite mode replaces one whole character per typed one and
    // inserts at a line end, whatever keyboard layout produced it.
    if (event->key() == Qt::Key_Insert && !(event->modifiers() & Qt::ShiftModifier)) {
        overwriteMode = !overwriteMode;
        Memo1->setOverwriteMode(overwriteMode);
        RefreshStatusBar(false);
    }
    // A held Escape must not close the Find window and then the program.
    if (event->key() == Qt::Key_Escape && !event->isAutoRepeat()) {
        QWidget *find = FindWindow();
        if (find && find->isVisible())
            find->close();
        else if (SettingIsOn(settings().escExits))
            close();
    }
    RefreshStatusBar(true);
}

void TformMain::OpenWithShell(const QString &text)
{
    const QUrl url = LinkUrl(text);
    if (!url.isValid() || !platform::desktop().openUrl(url))
        ErrorBox(tr("This link could not be opened:") + QLatin1Char('\n') + text);
}
