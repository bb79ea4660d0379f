#pragma once
// Driving a PadView and a QPlainTextEdit alike in the view's tests: focus,
// pictures, keys, block art and a time bound on each step.

#include "pad/pad_view.h"
#include "support/test_font.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPlainTextEdit>
#include <QString>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QWidget>
#include <QtTest>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

inline void focus(QWidget *widget)
{
    widget->activateWindow();
    QApplication::setActiveWindow(widget);
    widget->setFocus();
    QTRY_VERIFY(widget->hasFocus());
}

inline QImage grabbed(QWidget *widget, bool focused)
{
    if (focused)
        focus(widget);
    QApplication::processEvents();
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Where two images differ, for the failure message.
inline QString firstDifference(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return QStringLiteral("sizes differ");
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return QStringLiteral("first difference at %1,%2").arg(x).arg(y);
    return QString();
}

// Keys as text: "type:abc" types its characters one event each (a surrogate
// pair as one), anything else is a key sequence such as "Ctrl+Shift+Left".
inline void press(QWidget *widget, const QString &token)
{
    if (token.startsWith(QLatin1String("type:"))) {
        const QString text = token.mid(5);
        for (qsizetype i = 0; i < text.size(); ++i) {
            const qsizetype n = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
            const QString unit = text.mid(i, n);
            i += n - 1;
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, unit);
            QApplication::sendEvent(widget, &press);
            QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, unit);
            QApplication::sendEvent(widget, &release);
        }
        return;
    }
    const QKeyCombination combination = QKeySequence::fromString(token)[0];
    QTest::keyClick(widget, combination.key(), combination.keyboardModifiers());
}

// Rows of block art: the blocks, the box drawing characters, cycled.
inline QString blockArtLine(int columns)
{
    QString line;
    for (int i = 0; i < columns; ++i)
        line += i % 2 ? QChar(0x2580 + (i / 2) % 32) : QChar(0x2500 + (i / 2) % 128);
    return line;
}

// A bound on each step of a test: a step that has not returned in time
// prints what it was and ends the process, so a hang fails the test at
// once instead of holding up the suite until its timeout.
class StepWatchdog {
public:
    explicit StepWatchdog(int seconds = 10)
        : bound(seconds)
        , thread([this] { watch(); })
    {
    }
    ~StepWatchdog()
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
        }
        wake.notify_all();
        thread.join();
    }
    // Starts the bound for a step, named for the message.
    void step(const QString &what)
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            current = what.toStdString();
            ++serial;
            running = true;
        }
        wake.notify_all();
    }
    void done()
    {
        std::lock_guard<std::mutex> lock(mutex);
        running = false;
    }

private:
    void watch()
    {
        std::unique_lock<std::mutex> lock(mutex);
        while (!stopping) {
            if (!running) {
                wake.wait(lock);
                continue;
            }
            const quint64 watched = serial;
            if (!wake.wait_for(lock, bound, [&] { return stopping || !running || serial != watched; })) {
                std::fprintf(stderr, "FAIL! step did not return within %lld s: %s\n",
                             static_cast<long long>(bound.count()), current.c_str());
                std::fflush(stderr);
                std::_Exit(3);
            }
        }
    }

    std::chrono::seconds bound;
    std::mutex mutex;
    std::condition_variable wake;
    std::string current;
    quint64 serial = 0;
    bool running = false;
    bool stopping = false;
    std::thread thread;
};
