/*
 * Decodes file names through Qt first and falls back to a UTF-8 scan of its own when Qt's text
 * does not encode back to the same bytes. The scan turns each invalid byte into a lone surrogate,
 * which the round-trip check then rejects and the display function replaces. Local URL paths join
 * the same route once their percent escapes are bytes. The argument list is process-wide state
 * without a lock, so it must be set before other threads read it.
 */
#include "platform/file_names.h"

#include <QCoreApplication>
#include <QFile>
#include <QUrl>

namespace platform {

namespace {

bool g_argumentsSet = false;
QStringList g_arguments;

// Only bytes from 0x80 up are escaped, so the results lie in U+DC80 to U+DCFF: 0xE9 becomes
// U+DCE9.
constexpr char16_t kEscapeBase = 0xDC00;

// The length of the valid UTF-8 sequence at bytes[i], or 0 when there is none.
int utf8SequenceAt(const QByteArray &bytes, qsizetype i)
{
    const auto b = [&](qsizetype k) { return uchar(bytes.at(k)); };
    const uchar first = b(i);
    int length = 0;
    if (first < 0x80)
        return 1;
    if (first >= 0xC2 && first <= 0xDF)
        length = 2;
    else if (first >= 0xE0 && first <= 0xEF)
        length = 3;
    else if (first >= 0xF0 && first <= 0xF4)
        length = 4;
    else
        return 0;
    // Checked before any following byte is read, so a sequence cut off at the end counts as
    // invalid.
    if (i + length > bytes.size())
        return 0;
    for (int k = 1; k < length; ++k) {
        if ((b(i + k) & 0xC0) != 0x80)
            return 0;
    }
    const uchar second = b(i + 1);
    // No overlong forms, no surrogates, nothing past U+10FFFF.
    if ((first == 0xE0 && second < 0xA0) || (first == 0xED && second >= 0xA0)
        || (first == 0xF0 && second < 0x90) || (first == 0xF4 && second >= 0x90))
        return 0;
    return length;
}

} // namespace

QString DecodeFileName(const QByteArray &bytes)
{
    const QString plain = QFile::decodeName(bytes);
    if (QFile::encodeName(plain) == bytes)
        return plain;
    QString name;
    name.reserve(bytes.size());
    qsizetype i = 0;
    while (i < bytes.size()) {
        const int length = utf8SequenceAt(bytes, i);
        if (length == 0) {
            name.append(QChar(char16_t(kEscapeBase + uchar(bytes.at(i)))));
            // Moves on by one byte only, so valid text right after a bad byte is still decoded.
            ++i;
            continue;
        }
        name.append(QString::fromUtf8(bytes.constData() + i, length));
        i += length;
    }
    return name;
}

bool FileNameRoundTrips(const QString &name)
{
    return QFile::decodeName(QFile::encodeName(name)) == name;
}

QString DisplayFileName(const QString &name)
{
    QString shown = name;
    for (qsizetype i = 0; i < shown.size(); ++i) {
        // A proper pair is one real character and is stepped over whole.
        if (shown.at(i).isHighSurrogate() && i + 1 < shown.size() && shown.at(i + 1).isLowSurrogate())
            ++i;
        else if (shown.at(i).isSurrogate())
            shown[i] = QChar::ReplacementCharacter;
    }
    return shown;
}

QString LocalFileOfUrl(const QUrl &url)
{
    if (!url.isLocalFile())
        return QString();
    const QString local = url.toLocalFile();
    if (!url.host().isEmpty())
        return local;
    const QByteArray bytes = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    return bytes.isEmpty() ? local : DecodeFileName(bytes);
}

void SetCommandLineArguments(const QStringList &arguments)
{
    g_arguments = arguments;
    g_argumentsSet = true;
}

QStringList CommandLineArguments()
{
    // The flag, not emptiness, decides, so an empty list that was set is returned as such.
    return g_argumentsSet ? g_arguments : QCoreApplication::arguments();
}

} // namespace platform
