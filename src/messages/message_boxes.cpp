/*
 * Funnels the program's messages into the platform's box, adding caption, parent and real line
 * breaks on the way. The four front doors differ in icon and default buttons and meet in
 * ShowMessageBox, which first closes a visible Find window; FindWindowInfoBox goes around that
 * step. The parent and the Find window are shared state, to be registered before the first box.
 */
#include "messages/message_boxes.h"

#include <QPointer>
#include <QWidget>

namespace {

// A QPointer turns null by itself when its widget is destroyed, so a late box gets no dangling
// parent.
QPointer<QWidget> &boxParent()
{
    static QPointer<QWidget> parent;
    return parent;
}

QPointer<QWidget> &findWindow()
{
    static QPointer<QWidget> window;
    return window;
}

const QString &programCaption()
{
    static const QString caption = QStringLiteral("Orvane");
    return caption;
}

} // namespace

QString ConvertMessageLineBreaks(const QString &text)
{
    QString result = text;
    // The literal is a backslash and an n, two characters that become one LF; a real line feed in
    // the text passes unchanged.
    result.replace(QLatin1String("\\n"), QLatin1String("\n"));
    result.replace(QLatin1String("\\r"), QLatin1String("\r"));
    return result;
}

int ShowMessageBox(const QString &text, const QString &caption, platform::MessageIcon icon,
                   MessageButtons buttons)
{
    // A box must never hide behind the floating Find window or mix with it.
    if (QWidget *find = findWindow(); find && find->isVisible())
        find->close();
    return platform::messageBoxes().show(boxParent(), ConvertMessageLineBreaks(text), caption,
                                         icon, buttons);
}

int ErrorBox(const QString &text, MessageButtons buttons)
{
    return ShowMessageBox(text, programCaption(), platform::MessageIcon::Error, buttons);
}

int WarningBox(const QString &text, MessageButtons buttons)
{
    return ShowMessageBox(text, programCaption(), platform::MessageIcon::Warning, buttons);
}

int InfoBox(const QString &text, MessageButtons buttons)
{
    return ShowMessageBox(text, programCaption(), platform::MessageIcon::Information, buttons);
}

int QuestionBox(const QString &text, MessageButtons buttons)
{
    return ShowMessageBox(text, programCaption(), platform::MessageIcon::Question, buttons);
}

int FindWindowInfoBox(const QString &text)
{
    // Falls back to the main parent once the Find window is gone. data() gives both branches the
    // same plain pointer type.
    return platform::messageBoxes().show(findWindow() ? findWindow().data() : boxParent().data(),
                                         text, programCaption(),
                                         platform::MessageIcon::Information, MessageButtons::Ok);
}

void SetMessageBoxParent(QWidget *mainWindow) { boxParent() = mainWindow; }
void SetFindWindow(QWidget *window) { findWindow() = window; }
QWidget *FindWindow() { return findWindow(); }
