#pragma once
// Base of the suites that open and save files through a real main window:
// scripted file dialogs and clock on top of MainWindowTest, a western system
// code page unless a test says otherwise, and the small file helpers.

#include "main/form01_main.h"
#include "platform/codecs.h"
#include "platform/safe_write.h"
#include "support/main_window_test.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <csignal>

#include <sys/wait.h>
#include <unistd.h>

inline QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

inline void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

// Bytes that differ from those of another `first` at every position, so
// that a file holding part of each shows it.
inline QByteArray letterRun(char first, int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        bytes[i] = char(first + i % 23);
    return bytes;
}

// Saves `bytes` over `path` in place in a child process, in writes of 4 KiB
// (a copy of the old bytes first), and has the child send itself `signal`
// before write number `stopAt`. Returns once the child has stopped or died.
struct ChildSave {
    pid_t pid = -1;  // -1: not started
    int status = 0;  // as waitpid() gives it
};
inline ChildSave saveInPlaceInChild(const QString &path, const QByteArray &bytes, int stopAt, int signal)
{
    const pid_t child = ::fork();
    if (child < 0)
        return {};
    if (child == 0) {
        platform::SafeWriteTestHooks hooks;
        hooks.chunk = 4096;
        hooks.forceInPlace = true;
        hooks.step = [stopAt, signal](int step) {
            if (step == stopAt)
                ::raise(signal);
        };
        platform::setSafeWriteTestHooks(&hooks);
        platform::writeFileSafely(path, bytes);
        ::_exit(0);
    }
    ChildSave save;
    if (::waitpid(child, &save.status, WUNTRACED) == child)
        save.pid = child;
    return save;
}

inline QString documentFixture(const char *name)
{
    return QStringLiteral(ORVANE_FIXTURES "/document_io/") + QLatin1String(name);
}

class DocumentWindowTest : public MainWindowTest {
protected:
    std::unique_ptr<ScriptedFileDialogs> dialogs;
    std::unique_ptr<FixedClock> fixedClock;
    std::unique_ptr<FileDialogSeam> dialogSeam;
    std::unique_ptr<ClockSeam> clockSeam;

    // For init(): withFonts puts the built-in font files into the program folder.
    void startDocumentTest(bool withFonts = false)
    {
        startWindowTest(withFonts);
        dialogs = std::make_unique<ScriptedFileDialogs>();
        fixedClock = std::make_unique<FixedClock>();
        fixedClock->when = QDateTime(QDate(2024, 3, 9), QTime(15, 7, 42));
        dialogSeam = std::make_unique<FileDialogSeam>(dialogs.get());
        clockSeam = std::make_unique<ClockSeam>(fixedClock.get());
        SetSystemAnsiCodePageOverride(1252);
    }

    // For cleanup().
    void stopDocumentTest()
    {
        SetSystemAnsiCodePageOverride(0);
        clockSeam.reset();
        dialogSeam.reset();
        stopWindowTest();
        if (dir) {
            // Read-only files left by a test must not stop the folder's removal.
            for (const QString &name : QDir(dir->path()).entryList(QDir::Files))
                QFile::setPermissions(dir->filePath(name), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        }
        dir.reset();
    }

    // A writable copy of a fixture in the test's folder.
    QString copied(const char *name, const QString &as = QString())
    {
        const QString target = dir->filePath(as.isEmpty() ? QLatin1String(name) : as);
        QFile::remove(target);
        if (!QFile::copy(documentFixture(name), target))
            return QString();
        QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        return target;
    }

    // File, Open..., the file chosen with the encoding at `position`.
    void open(TformMain &form, const QString &path, int position = 0)
    {
        dialogs->openAnswers.enqueue({true, path, 0, position});
        form.Open1Click();
    }

    // File, Save As..., the file chosen with the encoding at `position`.
    bool saveAs(TformMain &form, const QString &path, int position)
    {
        dialogs->saveAnswers.enqueue({true, path, 0, position});
        return form.SaveDocumentAs();
    }

    QString errorTexts() const
    {
        QStringList texts;
        for (const ShownBox &box : boxes->shown)
            texts << box.text;
        return texts.join(QLatin1String(" | "));
    }
};
