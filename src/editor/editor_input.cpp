// The main window's keyboard and mouse duties in the editor beyond what the
// editor control does itself: overwrite typing, Escape, copy on select, and
// opening links.

#include "main/form01_main.h"

#include "editor/Tmemopad.h"
#include "editor/link_open.h"
#include "messages/message_boxes.h"
#include "platform/seams.h"
#include "settings/settings_store.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMouseEvent>

void TformMain::Memo1KeyDown(QKeyEvent *event)
{
    const Qt::KeyboardModifiers modifiers =
        event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    // Insert alone toggles overwrite typing; Ctrl+Insert and Shift+Insert
    // stay copy and paste. Qt's own overwrite mode replaces one whole
    // character per typed one and inserts at a line end, whatever keyboard
    // layout produced it.
    if (event->key() == Qt::Key_Insert && modifiers == Qt::NoModifier && !Memo1->isReadOnly()) {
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

void TformMain::Memo1MouseUp(QMouseEvent *)
{
    if (SettingIsOn(settings().copyOnSelect) && Memo1->selLength() > 0) {
        const int start = Memo1->selStart();
        const int length = Memo1->selLength();
        const QString text = TMemoPad::clipboardText(Memo1->selText());
        if (!text.isEmpty()) {
            QClipboard *clipboard = QApplication::clipboard();
            clipboard->setText(text);
            // X11 users also paste a mouse selection with the middle button.
            if (clipboard->supportsSelection())
                clipboard->setText(text, QClipboard::Selection);
            Memo1->setSelStart(start + length);
        }
    }
    RefreshStatusBar(true);
}

void TformMain::OpenWithShell(const QString &text)
{
    const QUrl url = LinkUrl(text);
    if (!url.isValid() || !platform::desktop().openUrl(url))
        ErrorBox(tr("This link could not be opened:") + QLatin1Char('\n') + text);
}
