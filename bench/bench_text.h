#pragma once
// Generated text shared by the benchmarks.

#include <QRandomGenerator>
#include <QString>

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
