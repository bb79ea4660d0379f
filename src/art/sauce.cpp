/*
 * Looks for a metadata record in the last 128 bytes of a byte array and works out where the text
 * before it ends. SplitSauce goes backwards from the end: it checks the identifier, decodes the
 * fields at their fixed offsets, then steps over the comment block and the end-of-file byte. The
 * SauceRecord methods interpret the stored numbers afterwards, and look at dataType first because
 * it decides what fileType, flags and tInfo mean.
 */
#include "art/sauce.h"

#include "platform/codecs.h"

#include <QCoreApplication>
#include <QDate>
#include <QLocale>

#include <iterator>

namespace {

constexpr qsizetype kRecordSize = 128;
constexpr qsizetype kCommentSize = 64;

quint16 word(const char *at)
{
    // The low byte comes first whatever the machine's own order: bytes 0x50 0x01 give 0x0150,
    // which is 336. Without the quint8 casts a signed char above 0x7F would spread its sign into
    // the high byte.
    return quint16(quint8(at[0]) | (quint8(at[1]) << 8));
}

quint32 dword(const char *at)
{
    return quint32(word(at)) | (quint32(word(at + 2)) << 16);
}

// Fields are padded with blanks or NULs, and written in code page 437.
QString field(const char *at, qsizetype size)
{
    qsizetype length = 0;
    // The first NUL ends the field even if more bytes follow it. Blanks then go only from the end,
    // so blanks inside a title stay.
    while (length < size && at[length] != '\0')
        ++length;
    while (length > 0 && at[length - 1] == ' ')
        --length;
    return decodeCodePage(QByteArray(at, length), 437);
}

QString sauceText(const char *text)
{
    return QCoreApplication::translate("SauceRecord", text);
}

} // namespace

bool SauceRecord::iceColors() const
{
    return (dataType == 1 || dataType == 5) && (flags & 1);
}

int SauceRecord::columns() const
{
    if (dataType == 1) {
        // ASCII, ANSi, ANSiMation, PCBoard, Avatar and TundraDraw give the width.
        switch (fileType) {
        case 0: case 1: case 2: case 4: case 5: case 8:
            return tInfo[0];
        default:
            return 0;
        }
    }
    // Binary text stores half the width in the file type.
    if (dataType == 5)
        return fileType * 2;
    if (dataType == 6)
        return tInfo[0];
    return 0;
}

QString SauceRecord::dataTypeText() const
{
    static const char *const types[] = {
        QT_TRANSLATE_NOOP("SauceRecord", "None"),       QT_TRANSLATE_NOOP("SauceRecord", "Character"),
        QT_TRANSLATE_NOOP("SauceRecord", "Bitmap"),     QT_TRANSLATE_NOOP("SauceRecord", "Vector"),
        QT_TRANSLATE_NOOP("SauceRecord", "Audio"),      QT_TRANSLATE_NOOP("SauceRecord", "Binary text"),
        QT_TRANSLATE_NOOP("SauceRecord", "XBin"),       QT_TRANSLATE_NOOP("SauceRecord", "Archive"),
        QT_TRANSLATE_NOOP("SauceRecord", "Executable"),
    };
    // Format names are names, not words to translate.
    static const char *const characterTypes[] = {"ASCII", "ANSi",   "ANSiMation", "RIPScript", "PCBoard",
                                                 "Avatar", "HTML", "Source",     "TundraDraw"};
    // dataType can be any byte the file holds, so it is checked before it indexes the table: 9
    // gives "Unknown (9)".
    if (dataType >= std::size(types))
        return sauceText(QT_TRANSLATE_NOOP("SauceRecord", "Unknown (%1)")).arg(dataType);
    QString text = sauceText(types[dataType]);
    if (dataType == 1 && fileType < std::size(characterTypes))
        text += QStringLiteral(" (%1)").arg(QLatin1String(characterTypes[fileType]));
    return text;
}

QString SauceRecord::dateText() const
{
    const QDate day = QDate::fromString(date, QStringLiteral("yyyyMMdd"));
    if (date.size() == 8 && day.isValid())
        return QLocale().toString(day, QLocale::ShortFormat);
    return date;
}

SauceSplit SplitSauce(const QByteArray &bytes)
{
    SauceSplit split;
    // Set before the first check, so that each early return reports the whole input as text.
    split.bodyLength = bytes.size();
    if (bytes.size() < kRecordSize)
        return split;
    const qsizetype recordAt = bytes.size() - kRecordSize;
    const char *r = bytes.constData() + recordAt;
    if (!bytes.mid(recordAt, 7).startsWith("SAUCE00"))
        return split;

    SauceRecord record;
    record.title = field(r + 7, 35);
    record.author = field(r + 42, 20);
    record.group = field(r + 62, 20);
    record.date = field(r + 82, 8);
    record.fileSize = dword(r + 90);
    record.dataType = quint8(r[94]);
    record.fileType = quint8(r[95]);
    for (int i = 0; i < 4; ++i)
        record.tInfo[i] = word(r + 96 + 2 * i);
    const int commentLines = quint8(r[104]);
    record.flags = quint8(r[105]);
    record.fontName = field(r + 106, 22);

    qsizetype start = recordAt;
    if (commentLines > 0) {
        // The block is the 5 bytes "COMNT" and then 64 bytes a line: 2 lines put its start 5 + 128
        // = 133 bytes before the record. A negative start means the file is too short to hold it.
        const qsizetype blockAt = recordAt - 5 - commentLines * kCommentSize;
        if (blockAt < 0 || bytes.mid(blockAt, 5) != "COMNT")
            return split;
        for (int line = 0; line < commentLines; ++line)
            record.comments.append(field(bytes.constData() + blockAt + 5 + line * kCommentSize, kCommentSize));
        start = blockAt;
    }
    // Just one 0x1A is taken off; one before it stays in the text. The test for start > 0 keeps
    // the index from becoming -1 when the trailer fills the whole file.
    if (start > 0 && bytes.at(start - 1) == '\x1a')
        --start;
    split.found = true;
    split.bodyLength = start;
    split.record = record;
    return split;
}
