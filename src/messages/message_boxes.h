#pragma once
// The one routine every message box of the program goes through, and its four
// front doors. All carry the caption "Orvane"; "\n" and "\r" written as two
// characters in a message become real line breaks.

#include "platform/seams.h"

#include <QString>

class QWidget;

using platform::MessageButtons;

// Returns the pressed button as platform::IDOK / IDYES / IDNO / IDCANCEL.
int ShowMessageBox(const QString &text, const QString &caption, platform::MessageIcon icon,
                   MessageButtons buttons);

int ErrorBox(const QString &text, MessageButtons buttons = MessageButtons::Ok);
int WarningBox(const QString &text, MessageButtons buttons = MessageButtons::Ok);
int InfoBox(const QString &text, MessageButtons buttons = MessageButtons::Ok);
int QuestionBox(const QString &text, MessageButtons buttons = MessageButtons::YesNo);

// Straight to the platform's box with the information icon and the caption
// "Orvane", leaving the Find window open: for the few messages it raises itself.
int FindWindowInfoBox(const QString &text);

// Backslash-n and backslash-r, as two characters each, become LF and CR.
QString ConvertMessageLineBreaks(const QString &text);

// The window the boxes are parented to, and the Find window that is closed
// before any box is shown. Both are registered at start-up.
void SetMessageBoxParent(QWidget *mainWindow);
void SetFindWindow(QWidget *findWindow);
QWidget *FindWindow();
