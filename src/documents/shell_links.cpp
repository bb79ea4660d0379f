/*
 * Finds the file a shortcut leads to, for binary Windows shell links and for desktop entries of
 * type Link. ShortcutKindOf chooses the format by file extension; ResolveShortcut then reads a
 * limited number of bytes and passes them to ParseShellLink and shellLinkTarget, or to
 * DesktopLinkTarget. The binary parser reads its numbers and strings through Span, which checks
 * each position against a window of the data. The outcome is a path or a message for the user,
 * except that a desktop entry giving no local file is answered with its own path, so that it opens
 * as text.
 */
#include "documents/shell_links.h"

#include "documents/document_files.h"
#include "platform/codecs.h"
#include "platform/file_names.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <cstring>

namespace {

struct ShellLinks {
    Q_DECLARE_TR_FUNCTIONS(ShellLinks)
};

// ---- Shell Link layout -----------------------------------------------------

constexpr qint64 kHeaderSize = 0x4C;
// 00021401-0000-0000-C000-000000000046 as stored (little-endian fields first).
constexpr unsigned char kLinkClassId[16] = {0x01, 0x14, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00,
                                            0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};

// The first seven bits each announce a section after the header. The sections follow one another
// in this order without a table of positions, so each one present has to be measured to find the
// next.
enum LinkFlag : quint32 {
    HasLinkTargetIdList = 0x01,
    HasLinkInfo = 0x02,
    HasName = 0x04,
    HasRelativePath = 0x08,
    HasWorkingDir = 0x10,
    HasArguments = 0x20,
    HasIconLocation = 0x40,
    IsUnicode = 0x80,
    ForceNoLinkInfo = 0x100,
};

// Both bits may be set, and then both paths are filled in.
enum LinkInfoFlag : quint32 {
    VolumeIdAndLocalBasePath = 0x01,
    CommonNetworkRelativeLinkAndPathSuffix = 0x02,
};

// 28 bytes are the seven fixed fields; 36 bytes add the two Unicode offsets at 28 and 32.
constexpr qint64 kLinkInfoMinHeader = 0x1C;
constexpr qint64 kLinkInfoUnicodeHeader = 0x24;
// 20 bytes are the five fixed fields; the longer form adds two Unicode offsets, the first of them
// at 0x14.
constexpr qint64 kNetworkLinkMinSize = 0x14;
constexpr qint64 kNetworkLinkUnicodeHeader = 0x1C;

// A window onto the bytes: every read names its position inside the window
// and fails, instead of reading on, when the value does not fit.
class Span {
public:
    // Keeps a reference, so the bytes must outlive the window. The range is not checked here:
    // begin and end have to lie within the bytes.
    Span(const QByteArray &bytes, qint64 begin, qint64 end) : data(bytes), from(begin), to(end) {}

    qint64 size() const { return to - from; }

    bool u16(qint64 at, quint32 &value) const
    {
        // In a window of 10 bytes the last good position is 8. A window of less than 2 bytes makes
        // the limit negative, so each position fails.
        if (at < 0 || at > size() - 2)
            return false;
        value = byte(at) | byte(at + 1) << 8;
        return true;
    }

    bool u32(qint64 at, quint32 &value) const
    {
        if (at < 0 || at > size() - 4)
            return false;
        value = byte(at) | byte(at + 1) << 8 | byte(at + 2) << 16 | quint32(byte(at + 3)) << 24;
        return true;
    }

    // Positions in the new window count from its own start. The caller checks beforehand that at
    // and length fit into this one.
    Span sub(qint64 at, qint64 length) const { return Span(data, from + at, from + at + length); }

    // A NUL-terminated string in the system's ANSI code page, which is how
    // Windows writes the non-Unicode fields.
    bool ansiString(qint64 at, QString &text) const
    {
        if (at < 0 || at >= size())
            return false;
        const char *start = data.constData() + from + at;
        // The search ends at the window's edge, so a string without its NUL fails instead of
        // running into the bytes behind.
        const void *nul = std::memchr(start, 0, size_t(size() - at));
        if (!nul)
            return false;
        text = decodeCodePage(QByteArray(start, static_cast<const char *>(nul) - start), kCodePageAnsi);
        return true;
    }

    // A NUL-terminated UTF-16 LE string.
    bool unicodeString(qint64 at, QString &text) const
    {
        text.clear();
        // Ends at the first zero unit; without one, u16 fails at the window's edge, and `text`
        // then holds what was read so far.
        for (qint64 pos = at;; pos += 2) {
            quint32 unit = 0;
            if (!u16(pos, unit))
                return false;
            if (unit == 0)
                return true;
            text.append(QChar(char16_t(unit)));
        }
    }

    // `count` characters of one or two bytes each, not terminated.
    bool countedString(qint64 at, quint32 count, bool unicode, QString &text) const
    {
        // Computed in 64 bits, and for two-byte characters doubled: a count of 5 needs 10 bytes.
        const qint64 length = qint64(count) * (unicode ? 2 : 1);
        // Also catches a position behind the end, where size() - at is negative and even a length
        // of 0 is too much.
        if (at < 0 || length > size() - at)
            return false;
        const char *start = data.constData() + from + at;
        if (!unicode) {
            text = decodeCodePage(QByteArray(start, length), kCodePageAnsi);
            return true;
        }
        text.resize(count);
        for (quint32 i = 0; i < count; ++i) {
            quint32 unit = 0;
            // The result can be ignored, since the length check above covers every unit read here.
            u16(at + 2 * qint64(i), unit);
            text[i] = QChar(char16_t(unit));
        }
        return true;
    }

private:
    // Goes through quint8 because char may be signed: 0xC0 would otherwise widen to 0xFFFFFFC0 and
    // spoil the combined value. The position is not checked here but in the callers.
    quint32 byte(qint64 at) const { return quint8(data.at(from + at)); }

    const QByteArray &data;
    qint64 from;
    qint64 to;
};

// The string an offset field names: the Unicode one when the structure has
// it and it is set, else the ANSI one.
bool offsetString(const Span &span, quint32 ansiOffset, bool hasUnicode, quint32 unicodeOffset,
                  QString &text)
{
    // An offset of 0 means that the string is not given; the structure's own header lies there.
    if (hasUnicode && unicodeOffset != 0)
        return span.unicodeString(unicodeOffset, text);
    return span.ansiString(ansiOffset, text);
}

bool readNetworkName(const Span &info, quint32 offset, QString &name)
{
    quint32 size = 0;
    // The order counts: once u32 has succeeded, offset is at least 4 below the window's size, so
    // the subtraction cannot go negative.
    if (!info.u32(offset, size) || size < kNetworkLinkMinSize || size > info.size() - offset)
        return false;
    const Span link = info.sub(offset, size);
    quint32 nameOffset = 0;
    if (!link.u32(8, nameOffset))
        return false;
    quint32 unicodeOffset = 0;
    // The position of the name reveals the form: at 0x14 it follows the short header directly, and
    // anything later leaves room for the Unicode offsets.
    const bool hasUnicode = nameOffset > kNetworkLinkMinSize && link.size() >= kNetworkLinkUnicodeHeader;
    if (hasUnicode && !link.u32(0x14, unicodeOffset))
        return false;
    return offsetString(link, nameOffset, hasUnicode, unicodeOffset, name);
}

// The offsets count from the start of this structure, which is why `info` must be a window that
// begins there. The local and the network path share one suffix.
bool readLinkInfo(const Span &info, ShellLink &link)
{
    quint32 headerSize = 0, flags = 0, localOffset = 0, networkOffset = 0, suffixOffset = 0;
    // A header of at least 28 bytes that fits the window covers the last field read here, at 24.
    if (!info.u32(4, headerSize) || headerSize < kLinkInfoMinHeader || headerSize > info.size()
        || !info.u32(8, flags) || !info.u32(16, localOffset) || !info.u32(20, networkOffset)
        || !info.u32(24, suffixOffset))
        return false;
    const bool hasUnicode = headerSize >= kLinkInfoUnicodeHeader;
    quint32 localUnicode = 0, suffixUnicode = 0;
    if (hasUnicode && (!info.u32(28, localUnicode) || !info.u32(32, suffixUnicode)))
        return false;

    QString suffix;
    if ((flags & (VolumeIdAndLocalBasePath | CommonNetworkRelativeLinkAndPathSuffix))
        && !offsetString(info, suffixOffset, hasUnicode, suffixUnicode, suffix))
        return false;
    if (flags & VolumeIdAndLocalBasePath) {
        QString base;
        if (!offsetString(info, localOffset, hasUnicode, localUnicode, base))
            return false;
        // Joined without a separator, as the base brings its own: "C:\docs\" and "a.txt" give
        // "C:\docs\a.txt".
        link.localPath = base + suffix;
    }
    if (flags & CommonNetworkRelativeLinkAndPathSuffix) {
        QString share;
        if (!readNetworkName(info, networkOffset, share))
            return false;
        // A share name comes without a closing backslash, so one is put in: "\\srv\pub" and
        // "docs\a.txt" give "\\srv\pub\docs\a.txt".
        link.networkPath = suffix.isEmpty() ? share : share + QLatin1Char('\\') + suffix;
    }
    return true;
}

// ---- desktop entries -----------------------------------------------------------

QString unescapeDesktopValue(const QString &value)
{
    QString text;
    text.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        // A backslash at the very end has nothing to escape and is kept.
        if (c != QLatin1Char('\\') || i + 1 == value.size()) {
            text.append(c);
            continue;
        }
        // Steps over the escaped character as well, so two backslashes followed by "s" become one
        // backslash and "s", not a space.
        switch (value.at(++i).unicode()) {
        case 's': text.append(QLatin1Char(' ')); break;
        case 'n': text.append(QLatin1Char('\n')); break;
        case 't': text.append(QLatin1Char('\t')); break;
        case 'r': text.append(QLatin1Char('\r')); break;
        // Covers the escaped backslash; an unknown escape loses its backslash and keeps the
        // character.
        default: text.append(value.at(i)); break;
        }
    }
    return text;
}

// The path a stored target names here: '\' read as '/', relative to `folder`.
QString pathHere(const QString &stored, const QString &folder)
{
    QString path = stored;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // "..\docs\a.txt" stored in a shortcut in /home/u/links gives /home/u/docs/a.txt. A path that
    // is already absolute ignores the folder.
    return QDir::cleanPath(QDir(folder).absoluteFilePath(path));
}

ShortcutTarget failed(const QString &reason)
{
    ShortcutTarget target;
    target.reason = reason;
    return target;
}

ShortcutTarget found(const QString &path)
{
    ShortcutTarget target;
    target.ok = true;
    target.path = path;
    return target;
}

ShortcutTarget shellLinkTarget(const ShellLink &link, const QString &folder)
{
    if (link.error == ShellLinkError::NotShellLink)
        return failed(ShellLinks::tr("This is not a Windows shortcut."));
    if (link.error == ShellLinkError::Damaged)
        return failed(ShellLinks::tr("The shortcut is damaged: it claims more data than the file holds."));

    // A drive or a share cannot be reached here; the relative path often can,
    // when the shortcut travelled together with its target.
    QString windowsPath;
    // The first path that can be meant for this system wins; whether the file exists is not
    // checked here. With "C:\docs\a.txt" and ".\a.txt" the second is taken, beside the shortcut. A
    // Windows path is remembered only for the message.
    for (const QString &stored : {link.localPath, link.relativePath}) {
        if (stored.isEmpty())
            continue;
        if (IsWindowsOnlyPath(stored)) {
            if (windowsPath.isEmpty())
                windowsPath = stored;
            continue;
        }
        return found(pathHere(stored, folder));
    }
    // The share is used for the message alone, when neither of the other paths gave one.
    if (windowsPath.isEmpty())
        windowsPath = link.networkPath;
    if (!windowsPath.isEmpty())
        return failed(ShellLinks::tr("The shortcut points to %1, a Windows location that does not "
                                     "exist on this system.")
                          .arg(windowsPath));
    return failed(ShellLinks::tr("The shortcut names no file."));
}

} // namespace

ShellLink ParseShellLink(const QByteArray &bytes)
{
    ShellLink link;
    const Span all(bytes, 0, bytes.size());
    quint32 headerSize = 0, flags = 0;
    // The comparison of the class id reads bytes 4 to 19 directly, so the check of the total size
    // must stand before it.
    if (!all.u32(0, headerSize) || headerSize != kHeaderSize || all.size() < kHeaderSize
        || std::memcmp(bytes.constData() + 4, kLinkClassId, sizeof kLinkClassId) != 0
        || !all.u32(20, flags))
        return link;

    // Filled in only once everything fits: a damaged link gives no paths.
    ShellLink read;
    // From here on each early return hands out `link`, marked as damaged and without paths; only
    // the end returns `read`.
    link.error = ShellLinkError::Damaged;
    qint64 pos = kHeaderSize;
    if (flags & HasLinkTargetIdList) {
        quint32 idListSize = 0;
        if (!all.u16(pos, idListSize) || idListSize > all.size() - pos - 2)
            return link;
        // The list itself is not used, only skipped. Its size leaves out its own two bytes: a list
        // of 100 moves the position from 76 to 178.
        pos += 2 + idListSize;
    }
    if (flags & HasLinkInfo) {
        quint32 infoSize = 0;
        // This size, unlike that of the list before it, includes its own field, so the position
        // later moves by infoSize alone.
        if (!all.u32(pos, infoSize) || infoSize < kLinkInfoMinHeader || infoSize > all.size() - pos)
            return link;
        ShellLink info;
        if (!readLinkInfo(all.sub(pos, infoSize), info))
            return link;
        // The section is still parsed and skipped when this bit is set, since the strings come
        // after it; only its paths are left out.
        if (!(flags & ForceNoLinkInfo)) {
            read.localPath = info.localPath;
            read.networkPath = info.networkPath;
        }
        pos += infoSize;
    }
    const bool unicode = flags & IsUnicode;
    // The strings stand in this order, each behind a 16-bit count of characters, not bytes: a
    // count of 5 takes 12 bytes in Unicode and 7 otherwise. Those not needed are read too, as the
    // next one starts where they end.
    for (const quint32 flag : {HasName, HasRelativePath, HasWorkingDir, HasArguments, HasIconLocation}) {
        if (!(flags & flag))
            continue;
        quint32 count = 0;
        QString text;
        if (!all.u16(pos, count) || !all.countedString(pos + 2, count, unicode, text))
            return link;
        pos += 2 + qint64(count) * (unicode ? 2 : 1);
        if (flag == HasRelativePath)
            read.relativePath = text;
    }
    read.error = ShellLinkError::None;
    return read;
}

bool IsWindowsOnlyPath(const QString &path)
{
    // Takes in shares such as "\\srv\pub" and paths from a drive's root such as "\docs".
    if (path.startsWith(QLatin1Char('\\')))
        return true;
    // The limit keeps to ASCII drive letters, since isLetter alone would accept "é:" as well.
    // "C:a.txt", without a backslash, counts too.
    return path.size() >= 2 && path.at(1) == QLatin1Char(':') && path.at(0).isLetter()
        && path.at(0).unicode() < 0x80;
}

// Returns an empty string for whatever is not a link to a local file; ResolveShortcut then falls
// back on the entry's own path.
QString DesktopLinkTarget(const QByteArray &bytes)
{
    // An entry is UTF-8; read otherwise, a name in it would become another.
    if (!QByteArrayView(bytes).isValidUtf8())
        return QString();
    const QString text = QString::fromUtf8(bytes);
    bool inEntry = false;
    bool entrySeen = false;
    QString type, url;
    bool typeSet = false, urlSet = false;
    for (QStringView line : QStringView(text).split(QLatin1Char('\n'))) {
        // Also strips the carriage return that a file with CRLF breaks leaves at the end of each
        // line.
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            // Only the first "[Desktop Entry]" group describes the entry.
            inEntry = !entrySeen && line == QLatin1String("[Desktop Entry]");
            // Stays set once the group was met, so a second group of the same name is passed over,
            // while any other group header turns inEntry off.
            entrySeen = entrySeen || inEntry;
            continue;
        }
        // Splits at the first '=', so further ones stay part of the value.
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (!inEntry || equals < 0)
            continue;
        const QStringView key = line.left(equals).trimmed();
        const QString value = unescapeDesktopValue(line.mid(equals + 1).trimmed().toString());
        // The first value of a key counts, even an empty one, hence the separate flags. Keys with
        // a locale, such as "URL[de]", match neither name.
        if (key == QLatin1String("Type") && !typeSet) {
            type = value;
            typeSet = true;
        } else if (key == QLatin1String("URL") && !urlSet) {
            url = value;
            urlSet = true;
        }
    }
    if (type != QLatin1String("Link"))
        return QString();
    QUrl target(url, QUrl::StrictMode);
    if (!target.isValid() || target.scheme().compare(QLatin1String("file"), Qt::CaseInsensitive) != 0)
        return QString();
    if (target.host().compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        target.setHost(QString());
    if (!target.host().isEmpty())
        return QString();
    const QString local = platform::LocalFileOfUrl(target);
    return local.startsWith(QLatin1Char('/')) ? QDir::cleanPath(local) : QString();
}

ShortcutKind ShortcutKindOf(const QString &path)
{
    // Only the last component matters, so a dot in a folder name is no extension. Without a slash
    // lastIndexOf gives -1, and the name starts at 0.
    const QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A name without a dot has no extension: a file called "lnk" is text.
    if (dot < 0)
        return ShortcutKind::None;
    // The last dot decides, whatever the case: "A.LNK" is a shell link, "a.lnk.txt" is not.
    const QString extension = AsciiLower(name.mid(dot + 1));
    if (extension == QLatin1String("lnk"))
        return ShortcutKind::ShellLink;
    if (extension == QLatin1String("desktop"))
        return ShortcutKind::DesktopLink;
    return ShortcutKind::None;
}

// `problem` collects the first obstacle, and each kind treats it differently: a shell link fails
// with it as the reason, a desktop entry is passed on for opening as text.
ShortcutTarget ResolveShortcut(const QString &path, ShortcutKind kind)
{
    if (kind == ShortcutKind::None)
        return found(path);

    const QFileInfo info(path);
    QString problem;
    QByteArray bytes;
    // The order matters: the file is read only after the checks have excluded folders, oversized
    // files and sources that never end.
    if (!info.exists()) {
        problem = ShellLinks::tr("The file does not exist.");
    } else if (!info.isFile()) {
        problem = ShellLinks::tr("This is not a regular file.");
    } else if (info.size() > kMaxShortcutBytes) {
        problem = ShellLinks::tr("The file is larger than %1 KB, which no shortcut is.")
                      .arg(kMaxShortcutBytes / 1024);
    } else if (!ReadsToAnEnd(path)) {
        problem = ShellLinks::tr("This file never ends: it passes on data as it comes, like a pipe.");
    } else {
        // Asks for one byte more than allowed, so a file that grew after the size check is
        // recognised as too large instead of being parsed cut off.
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            bytes = file.read(kMaxShortcutBytes + 1);
        // Covers a failed open as well as a failed read; in both cases the file's own error text
        // becomes the problem.
        if (!file.isOpen() || file.error() != QFileDevice::NoError)
            problem = file.errorString();
        else if (bytes.size() > kMaxShortcutBytes)
            problem = ShellLinks::tr("The file is larger than %1 KB, which no shortcut is.")
                          .arg(kMaxShortcutBytes / 1024);
    }

    if (kind == ShortcutKind::DesktopLink) {
        // An entry that cannot be read is handed on as it is: opening it as
        // text reports why, like any other file.
        if (!problem.isEmpty())
            return found(path);
        const QString target = DesktopLinkTarget(bytes);
        return found(target.isEmpty() ? path : target);
    }
    if (!problem.isEmpty())
        return failed(problem);
    // The shortcut's own folder is the base, so a relative target does not depend on the current
    // directory.
    return shellLinkTarget(ParseShellLink(bytes), info.absolutePath());
}
