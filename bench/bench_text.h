#pragma once
// Generated text shared by the benchmarks.

#include <QApplication>
#include <QKeyEvent>
#include <QRandomGenerator>
#include <QString>
#include <QWidget>

#include <iterator>

// Lines of 20 to 140 characters, words separated by spaces, so that word wrap
// has real work: roughly a third of the lines wrap at the benchmark's width.
inline QString makeDocument(qsizetype bytes, quint32 seed)
{
    QRandomGenerator random(seed);
    static const QString words[] = {
        QStringLiteral("lorem"), QStringLiteral("ipsum"), QStringLiteral("dolor"), QStringLiteral("sit"),
        QStringLiteral("amet"), QStringLiteral("consectetur"), QStringLiteral("adipiscing"),
        QStringLiteral("elit"), QStringLiteral("sed"), QStringLiteral("do"), QStringLiteral("eiusmod"),
        QStringLiteral("tempor"), QStringLiteral("\u2591\u2592\u2593"), QStringLiteral("http://example.org/x")};
    QString text;
    text.reserve(bytes + 256);
    while (text.size() < bytes) {
        const int target = 20 + int(random.bounded(121));
        const qsizetype lineStart = text.size();
        while (text.size() - lineStart < target) {
            text += words[random.bounded(int(std::size(words)))];
            text += QLatin1Char(' ');
        }
        text += QStringLiteral("\r\n");
    }
    return text;
}

// One line of 2 MB: the document's lines joined by spaces.
inline QString makeLongLine()
{
    QString line = makeDocument(2 * 1000 * 1000, 3);
    line.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    return line;
}

// A key pressed and released, as the keyboard sends it.
inline void sendKey(QWidget *to, int key, Qt::KeyboardModifiers modifiers, const QString &text = QString())
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(to, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(to, &release);
}
