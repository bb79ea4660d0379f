#include "documents/dropped_files.h"

#include "documents/document_files.h"
#include "documents/shell_links.h"
#include "main/form01_main.h"
#include "messages/message_boxes.h"
#include "platform/file_names.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QTimer>

QString FirstDroppedFile(const QList<QUrl> &urls)
{
    // From the URL's bytes: a name that is no UTF-8 must not become
    // another name with U+FFFD in it, which the load then refuses.
    for (const QUrl &url : urls) {
        const QString path = platform::LocalFileOfUrl(url);
        if (!path.isEmpty())
            return path;
    }
    return QString();
}

namespace {

// Accepts a drag that carries a local file, as a copy (or a link), never as
// a move: a file manager deletes the source of an accepted move. Refused
// while a modal window is up or an earlier drop still waits to be opened.
bool acceptFileDrag(QDropEvent *event, bool busy)
{
    const Qt::DropActions possible = event->possibleActions();
    if (busy || QApplication::activeModalWidget() || !event->mimeData()
        || FirstDroppedFile(event->mimeData()->urls()).isEmpty()
        || !(possible & (Qt::CopyAction | Qt::LinkAction))) {
        event->ignore();
        return false;
    }
    event->setDropAction(possible & Qt::CopyAction ? Qt::CopyAction : Qt::LinkAction);
    event->accept();
    return true;
}

} // namespace

void TformMain::dragEnterEvent(QDragEnterEvent *event)
{
    acceptFileDrag(event, dropPending);
}

void TformMain::dragMoveEvent(QDragMoveEvent *event)
{
    acceptFileDrag(event, dropPending);
}

void TformMain::dropEvent(QDropEvent *event)
{
    if (!acceptFileDrag(event, dropPending))
        return;
    DropFiles(FirstDroppedFile(event->mimeData()->urls()));
}

void TformMain::DropFiles(const QString &path)
{
    dropPending = true;
    QTimer::singleShot(0, this, [this, path] { OpenDroppedFile(path); });
}

void TformMain::OpenDroppedFile(const QString &path)
{
    // Resolved before the save prompt: a broken shortcut is reported
    // without asking about a document that will stay anyway.
    const ShortcutTarget target = ResolveShortcut(path, ShortcutKindOf(path));
    if (!target.ok)
        ErrorBox(OpenErrorText(path, target.reason));
    else if (AskToSaveChanges())
        LoadDocument(target.path, QString());
    dropPending = false;
}
