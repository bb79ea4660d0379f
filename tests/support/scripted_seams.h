/*
 * A test fills one of these objects and installs it through the matching seam alias at the end,
 * after which the program's calls arrive here through the platform interfaces. Queued answers are
 * used up in call order, one per call, and an empty queue gives a default at once, so nothing
 * waits for a user. The seam is built from a plain pointer, so the object should outlive it.
 */
#pragma once
// Scripted stand-ins for the desktop seams: they record what the program asked
// and answer from a queue.

#include "platform/seams.h"

#include <QQueue>
#include <QVector>

// One recorded call of show(), which fills it by position: the order of the fields matters.
struct ShownBox {
    QString text;
    QString caption;
    platform::MessageIcon icon;
    platform::MessageButtons buttons;
};

class ScriptedMessageBoxes : public platform::MessageBoxes {
public:
    QVector<ShownBox> shown;
    QQueue<int> answers;       // empty: OK for OK boxes, Cancel otherwise
    // Runs while the box counts as open: the call is already in shown, but its answer is not yet
    // taken, so the hook can still queue one.
    std::function<void()> onShow;

    int show(QWidget *, const QString &text, const QString &caption, platform::MessageIcon icon,
             platform::MessageButtons buttons) override
    {
        shown.append({text, caption, icon, buttons});
        if (onShow)
            onShow();
        // The answer is not checked against the buttons of the box.
        if (!answers.isEmpty())
            return answers.dequeue();
        return buttons == platform::MessageButtons::Ok ? platform::IDOK : platform::IDCANCEL;
    }
};

// Open and save have separate records and queues, so an answer meant for one cannot be used up by
// the other.
class ScriptedFileDialogs : public platform::FileDialogs {
public:
    QVector<platform::FileDialogRequest> openRequests, saveRequests;
    QQueue<platform::FileDialogResult> openAnswers, saveAnswers;

    platform::FileDialogResult open(QWidget *, const platform::FileDialogRequest &request) override
    {
        openRequests.append(request);
        return openAnswers.isEmpty() ? platform::FileDialogResult{} : openAnswers.dequeue();
    }
    platform::FileDialogResult save(QWidget *, const platform::FileDialogRequest &request) override
    {
        saveRequests.append(request);
        return saveAnswers.isEmpty() ? platform::FileDialogResult{} : saveAnswers.dequeue();
    }
};

// Nothing is opened or started; each request is recorded and reported as a success.
class ScriptedDesktop : public platform::Desktop {
public:
    QVector<QUrl> openedUrls;
    QVector<QPair<QString, QStringList>> started;
    bool openUrl(const QUrl &url) override
    {
        openedUrls.append(url);
        return true;
    }
    bool startDetached(const QString &program, const QStringList &arguments) override
    {
        started.append({program, arguments});
        return true;
    }
};

// Font and colour dialogs answered from queues: an empty queue is Cancel.
// The printer dialog is not scripted here and always cancels.
class ScriptedPickerDialogs : public platform::FontColorPrintDialogs {
public:
    QVector<QFont> fontRequests;
    QVector<QColor> colorRequests;
    QQueue<QFont> fontAnswers;
    QQueue<QColor> colorAnswers;

    // The font is both input and output: the proposed one is recorded before the answer replaces
    // it, and Cancel leaves it untouched.
    bool chooseFont(QWidget *, QFont &font) override
    {
        fontRequests.append(font);
        if (fontAnswers.isEmpty())
            return false;
        font = fontAnswers.dequeue();
        return true;
    }
    bool chooseColor(QWidget *, QColor &color) override
    {
        colorRequests.append(color);
        if (colorAnswers.isEmpty())
            return false;
        color = colorAnswers.dequeue();
        return true;
    }
    bool choosePrinter(QWidget *, QPrinter &, const QString &) override { return false; }
};

// Time stands still at when until the test changes it. Set it first, as a default QDateTime is
// invalid.
class FixedClock : public platform::Clock {
public:
    QDateTime when;
    QDateTime now() override { return when; }
};

using MessageBoxSeam = platform::ScopedSeam<platform::MessageBoxes, platform::setMessageBoxes>;
using FileDialogSeam = platform::ScopedSeam<platform::FileDialogs, platform::setFileDialogs>;
using DesktopSeam = platform::ScopedSeam<platform::Desktop, platform::setDesktop>;
using ClockSeam = platform::ScopedSeam<platform::Clock, platform::setClock>;
using PickerDialogSeam = platform::ScopedSeam<platform::FontColorPrintDialogs, platform::setPickerDialogs>;
