/*
 * Turns file facts, caret and selection numbers and the encoding into the short strings the status
 * bar shows. Nothing is kept between calls: size and write access are read from disk each time,
 * which is why TformMain::RefreshStatusBar asks for them only in its full refresh. The size and
 * encoding texts are empty when there is nothing to show.
 */
#include "main/status_text.h"

#include "messages/message_table.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <unistd.h>

namespace {

// The size in units of `unit`, cut (not rounded) to one decimal.
QString tenthsText(quint32 size, quint32 unit, const char *suffix)
{
    // Widened first: in 32 bits the product would overflow from 429,496,730 bytes on. 1536 bytes
    // in KB give 15360 / 1024 = 15, shown as "1.5 KB ".
    const quint64 tenths = quint64(size) * 10 / unit;
    return QStringLiteral("%1.%2 %3 ")
        .arg(tenths / 10)
        .arg(tenths % 10)
        .arg(QLatin1String(suffix));
}

} // namespace

QString FileSizeTextForSize(quint32 size)
{
    constexpr quint32 kilo = 1024;
    constexpr quint32 mega = 1024 * 1024;
    // Each limit still belongs to the smaller unit: 1024 gives "1024 byte ", 1025 gives "1.0 KB ",
    // and 1048576 gives "1024.0 KB ".
    if (size <= kilo)
        return QStringLiteral("%1 byte ").arg(size);
    if (size <= mega)
        return tenthsText(size, kilo, "KB");
    return tenthsText(size, mega, "MB");
}

QString FileSizeText(const QString &path)
{
    if (path == QLatin1String("0") || path.isEmpty())
        return QString();
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return QString();
    const qint64 size = file.size();
    if (size < 0)
        return QString();
    return FileSizeTextForSize(quint32(quint64(size)));
}

bool IsFileReadOnly(const QString &path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        return false;
    if (!(info.permissions() & QFileDevice::WriteOwner))
        return true;
    // With the effective ids: what a save by this process would meet.
    return ::faccessat(AT_FDCWD, QFile::encodeName(path).constData(), W_OK, AT_EACCESS) != 0;
}

QString CaretPositionText(int line, int column)
{
    return MessageText(Msg::string_statusLine) + QString::number(line + 1)
        + MessageText(Msg::string_statusColumn) + QString::number(column + 1);
}

QString SelectionLengthText(int length, const QString &selectedText)
{
    const QString caption = MessageText(Msg::string_statusSelLength);
    // Tested before the text is looked at: from the limit on RefreshStatusBar passes no text, so
    // no breaks could be counted.
    if (length >= kSelLengthTextLimit)
        return caption + QLatin1Char('-');
    // Each CR LF counts two units but is no character of the text.
    return caption + QString::number(length - 2 * int(selectedText.count(QLatin1Char('\n'))));
}

QString UnicodeIndicatorText(TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Utf8:
    case TextEncoding::Utf8NoMark:
        return QStringLiteral("UTF-8");
    case TextEncoding::Utf16LE:
        return QStringLiteral("UTF-16 LE");
    case TextEncoding::Utf16BE:
        return QStringLiteral("UTF-16 BE");
    default:
        return QString();
    }
}
