/*
 * Turns the bytes of an INI file into a list of raw lines, edits that list and encodes it again as
 * UTF-16 little-endian. Lookups and edits walk the lines through parseLine instead of keeping an
 * index, so text that no edit touches is carried along unchanged. readIniFile decodes under a
 * shared lock. updateIniFile holds an exclusive lock while it reads, runs the caller's edit,
 * copies unreadable content aside and writes. The functions at the end work on the file's
 * leftovers and its owner-write bit.
 */
#include "settings/ini_file.h"

#include "platform/file_lock.h"
#include "platform/safe_write.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Other covers blank lines, comments and anything malformed; edits step over such lines and keep
// them.
enum class LineKind { Other, Section, Entry };

struct ParsedLine {
    LineKind kind = LineKind::Other;
    QString name;   // section name or key
    QString value;  // entry value
};

// Comments and headers are recognised on the trimmed line, but an entry is split on the untrimmed
// one, so that blanks in its value survive: " tab = 8 " gives the name "tab" and the value " 8 ".
ParsedLine parseLine(const QString &line)
{
    ParsedLine parsed;
    const QString trimmed = line.trimmed();
    if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char(';')) || trimmed.startsWith(QLatin1Char('#')))
        return parsed;
    if (trimmed.startsWith(QLatin1Char('['))) {
        const int close = trimmed.indexOf(QLatin1Char(']'));
        // Text after the bracket is ignored. "[]" still counts as a section, with an empty name,
        // and so ends the one before it. An unclosed "[abc" is Other, so the entries below it stay
        // in the previous section.
        if (close > 0) {
            parsed.kind = LineKind::Section;
            parsed.name = trimmed.mid(1, close - 1).trimmed();
        }
        return parsed;
    }
    // The first "=" divides the line: "a=b=c" is key "a" with value "b=c".
    const int equals = line.indexOf(QLatin1Char('='));
    if (equals < 0)
        return parsed;
    parsed.name = line.left(equals).trimmed();
    if (parsed.name.isEmpty())
        return parsed;
    parsed.kind = LineKind::Entry;
    // Values stay verbatim: a path may well begin or end with a blank here.
    parsed.value = line.mid(equals + 1);
    return parsed;
}

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool hasLineBreak(const QString &text)
{
    for (const QChar c : text) {
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            return true;
    }
    return false;
}

// Accepts only keys that parseLine would give back unchanged. A leading "[", ";" or "#" would turn
// the written line into a header or a comment, and outer blanks would be trimmed off.
bool isStorableKey(const QString &key)
{
    if (key.isEmpty() || key != key.trimmed() || hasLineBreak(key) || key.contains(QLatin1Char('=')))
        return false;
    const QChar first = key.at(0);
    return first != QLatin1Char('[') && first != QLatin1Char(';') && first != QLatin1Char('#');
}

// A "]" inside the name would end it early: "a]b" would be read back as "a".
bool isStorableSection(const QString &section)
{
    return !section.isEmpty() && section == section.trimmed() && !hasLineBreak(section)
        && !section.contains(QLatin1Char(']'));
}

// No blank may be added after the "=", because parseLine would take it as part of the value.
QString entryLine(const QString &key, const QString &value)
{
    return key + QLatin1Char('=') + value;
}

} // namespace

namespace {

bool startsWith(const QByteArray &bytes, const char *mark, qsizetype length)
{
    return bytes.size() >= length && std::memcmp(bytes.constData(), mark, static_cast<size_t>(length)) == 0;
}

// Code units are taken as they are, so even a lone surrogate survives a rewrite.
QString utf16Units(const QByteArray &bytes, bool bigEndian)
{
    // The caller has already matched the two-byte mark, so the size is at least 2. An odd last
    // byte is dropped: 7 bytes give (7 - 2) / 2 = 2 units.
    const qsizetype units = (bytes.size() - 2) / 2;
    QString text(units, Qt::Uninitialized);
    const auto *raw = reinterpret_cast<const uchar *>(bytes.constData()) + 2;
    // Position of the high byte within each pair; 1 - high is the low one. In little-endian order
    // 41 00 becomes 0x41 | (0x00 << 8), the letter A.
    const int high = bigEndian ? 0 : 1;
    for (qsizetype i = 0; i < units; ++i)
        text[i] = QChar(static_cast<char16_t>(raw[2 * i + 1 - high] | (raw[2 * i + high] << 8)));
    return text;
}

// Sets the form on every path. Only bytes without a UTF-16 mark can end up as NotText; empty input
// counts as Utf8 with no text.
QString decodeIniBytes(const QByteArray &bytes, IniTextForm &form)
{
    if (startsWith(bytes, "\xFF\xFE", 2)) {
        form = IniTextForm::Utf16LE;
        return utf16Units(bytes, false);
    }
    if (startsWith(bytes, "\xFE\xFF", 2)) {
        form = IniTextForm::Utf16BE;
        return utf16Units(bytes, true);
    }
    const QByteArrayView body = startsWith(bytes, "\xEF\xBB\xBF", 3) ? QByteArrayView(bytes).sliced(3)
                                                                      : QByteArrayView(bytes);
    // The mark was cut off above, so the flag only matters for a second one, which stays in the
    // text as a character.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    const QString text = decoder.decode(body);
    // A NUL never occurs in text a person saved; such bytes are something else.
    if (decoder.hasError() || text.contains(QChar(0))) {
        form = IniTextForm::NotText;
        return QString();
    }
    form = IniTextForm::Utf8;
    return text;
}

} // namespace

IniDocument IniDocument::fromBytes(const QByteArray &bytes, IniTextForm *form)
{
    IniDocument document;
    IniTextForm read = IniTextForm::Utf8;
    const QString text = decodeIniBytes(bytes, read);
    if (form)
        *form = read;

    // CR, LF and the pair CR LF each end one line, so "a\r\nb\n" gives "a" and "b" with no empty
    // line after them.
    qsizetype start = 0;
    const qsizetype length = text.size();
    for (qsizetype i = 0; i < length; ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        document.m_lines.append(text.mid(start, i - start));
        if (c == QLatin1Char('\r') && i + 1 < length && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    // Text after the last line break still counts as a line; toBytes will give it an ending.
    if (start < length)
        document.m_lines.append(text.mid(start));
    return document;
}

QByteArray IniDocument::toBytes() const
{
    // Two units per line are for CR LF. The single line "a=1" makes 5 units, so 2 + 2 * 5 = 12
    // bytes are reserved, exactly what is appended.
    qsizetype units = 0;
    for (const QString &line : m_lines)
        units += line.size() + 2;
    QByteArray bytes;
    bytes.reserve(2 + 2 * units);
    bytes.append(static_cast<char>(0xFF));
    bytes.append(static_cast<char>(0xFE));
    auto put = [&bytes](char16_t unit) {
        bytes.append(static_cast<char>(unit & 0xFF));
        bytes.append(static_cast<char>(unit >> 8));
    };
    for (const QString &line : m_lines) {
        for (const QChar c : line)
            put(c.unicode());
        put(u'\r');
        put(u'\n');
    }
    return bytes;
}

// Sections that repeat a name are searched as if they were one, and the first matching entry wins.
// Entries above the first header belong to no section. The result is left alone when nothing
// matches.
bool IniDocument::value(const QString &section, const QString &key, QString &result) const
{
    bool inSection = false;
    for (const QString &line : m_lines) {
        const ParsedLine parsed = parseLine(line);
        if (parsed.kind == LineKind::Section) {
            inSection = sameName(parsed.name, section);
        } else if (inSection && parsed.kind == LineKind::Entry && sameName(parsed.name, key)) {
            result = parsed.value;
            return true;
        }
    }
    return false;
}

bool IniDocument::setValue(const QString &section, const QString &key, const QString &value)
{
    if (!isStorableSection(section) || !isStorableKey(key) || hasLineBreak(value))
        return false;

    // Where a new key goes: after the last entry of the first such section.
    qsizetype insertAt = -1;
    qsizetype found = -1;
    bool inSection = false;
    bool inFirstSection = false;
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        const ParsedLine parsed = parseLine(m_lines.at(i));
        if (parsed.kind == LineKind::Section) {
            inSection = sameName(parsed.name, section);
            // A negative insertAt means no matching header has been seen yet, so this holds for
            // the first one only. Later sections of the same name are still searched for the key
            // but never move the insertion point.
            inFirstSection = inSection && insertAt < 0;
            if (inFirstSection)
                insertAt = i + 1;
        } else if (inSection && parsed.kind == LineKind::Entry) {
            if (sameName(parsed.name, key)) {
                found = i;
                break;
            }
            // With "[A]", "x=1", "", "[B]", insertAt goes from 1 to 2, so a new key lands above
            // the blank line that separates the sections.
            if (inFirstSection)
                insertAt = i + 1;
        }
    }

    if (found >= 0) {
        // The whole line is replaced, so the key takes the caller's spelling.
        m_lines[found] = entryLine(key, value);
        // Later duplicates would never be read; drop them so the file says one thing.
        bool inLater = true;
        // The scan starts inside a matching section. The index stands still after a removal,
        // because the next line has moved into its place.
        for (qsizetype i = found + 1; i < m_lines.size();) {
            const ParsedLine parsed = parseLine(m_lines.at(i));
            if (parsed.kind == LineKind::Section)
                inLater = sameName(parsed.name, section);
            if (inLater && parsed.kind == LineKind::Entry && sameName(parsed.name, key))
                m_lines.removeAt(i);
            else
                ++i;
        }
        return true;
    }
    // No such section exists, as in an empty document, so the header and its entry go at the end.
    if (insertAt < 0) {
        m_lines.append(QLatin1Char('[') + section + QLatin1Char(']'));
        m_lines.append(entryLine(key, value));
        return true;
    }
    m_lines.insert(insertAt, entryLine(key, value));
    return true;
}

// Covers every section of that name, and leaves the header in place even when its last entry goes.
bool IniDocument::removeValue(const QString &section, const QString &key)
{
    bool removed = false;
    bool inSection = false;
    for (qsizetype i = 0; i < m_lines.size();) {
        const ParsedLine parsed = parseLine(m_lines.at(i));
        if (parsed.kind == LineKind::Section)
            inSection = sameName(parsed.name, section);
        if (inSection && parsed.kind == LineKind::Entry && sameName(parsed.name, key)) {
            m_lines.removeAt(i);
            removed = true;
        } else {
            ++i;
        }
    }
    return removed;
}

namespace {

bool statFile(const QString &path, struct stat &status)
{
    return ::stat(QFile::encodeName(path).constData(), &status) == 0;
}

// The whole of the locked file, read through the lock's own descriptor so
// that it is the very file the lock holds.
IniReadResult readLockedFile(int fd, QByteArray &bytes)
{
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || !(status.st_mode & S_IRUSR))
        return IniReadResult::Failed;
    bytes.clear();
    char chunk[16 * 1024];
    off_t offset = 0;
    for (;;) {
        // One call may return less than the rest of the file, so reading goes on until it returns
        // 0. An interrupted call is repeated at the same offset.
        const ssize_t got = ::pread(fd, chunk, sizeof chunk, offset);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return IniReadResult::Failed;
        }
        if (got == 0)
            return IniReadResult::Read;
        bytes.append(chunk, got);
        offset += got;
    }
}

// A copy under a name nothing has yet; O_EXCL keeps an older copy safe.
bool keepBackup(const QString &path, const QByteArray &bytes, mode_t mode)
{
    // Tries ".bak", then ".1.bak" up to ".999.bak". Only a name already taken leads to the next;
    // any other error gives up.
    for (int n = 0; n < 1000; ++n) {
        const QString name = n == 0 ? path + QStringLiteral(".bak") : path + QStringLiteral(".%1.bak").arg(n);
        const QByteArray encoded = QFile::encodeName(name);
        const int fd = ::open(encoded.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode & 0666);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return false;
        }
        // The copy must be on disk before success is reported, since the caller then replaces the
        // original.
        bool ok = platform::writeAllBytes(fd, bytes) && ::fsync(fd) == 0;
        // close stands first so that it runs even after a failed write.
        ok = ::close(fd) == 0 && ok;
        if (!ok)
            ::unlink(encoded.constData());
        return ok;
    }
    return false;
}

} // namespace

// The document and the form are assigned only on Read; otherwise the caller's objects keep their
// contents.
IniReadResult readIniFile(const QString &path, IniDocument &document, IniTextForm *form)
{
    const platform::FileLock lock(path, platform::FileLock::Mode::Shared);
    if (!lock.held())
        return (lock.error() == ENOENT || lock.error() == ENOTDIR) ? IniReadResult::Missing : IniReadResult::Failed;
    QByteArray bytes;
    const IniReadResult result = readLockedFile(lock.fd(), bytes);
    if (result == IniReadResult::Read)
        document = IniDocument::fromBytes(bytes, form);
    return result;
}

bool writeIniFile(const QString &path, const IniDocument &document)
{
    return platform::writeFileSafely(path, document.toBytes()).ok();
}

// Each step runs only if those before it succeeded. A file just created reads as an empty
// document, so the edit fills it from nothing.
bool updateIniFile(const QString &path, const std::function<bool(IniDocument &)> &edit)
{
    const platform::FileLock lock(path, platform::FileLock::Mode::Exclusive, platform::FileLock::Missing::Create);
    if (!lock.held())
        return false;
    QByteArray bytes;
    struct stat status {};
    bool ok = readLockedFile(lock.fd(), bytes) == IniReadResult::Read && ::fstat(lock.fd(), &status) == 0
        // Checked before any copy is made, so refused writes leave no copies.
        && (status.st_mode & S_IWUSR);
    IniTextForm form = IniTextForm::Utf16LE;
    // Parsed even after a failed read, but ok then keeps the edit and the write from running.
    IniDocument document = IniDocument::fromBytes(bytes, &form);
    ok = ok && edit(document);
    // Comes after the edit, so that a declined change leaves no copy behind. The edit saw an empty
    // document here, and the written file will hold only what it added.
    if (ok && form == IniTextForm::NotText)
        ok = keepBackup(path, bytes, status.st_mode);
    ok = ok && writeIniFile(path, document);
    // A file made only to be locked must not outlive a failed write: its mere
    // presence would choose the INI back end at the next start.
    if (!ok && lock.createdFile())
        ::unlink(QFile::encodeName(path).constData());
    return ok;
}

// Under this lock no updateIniFile call can be halfway through a write, so its temporary is not
// mistaken for a leftover. Without the lock nothing is removed.
void removeStaleIniTemporaries(const QString &path)
{
    const platform::FileLock lock(path, platform::FileLock::Mode::Exclusive);
    if (!lock.held())
        return;
    // Folder and name stem come from the write target rather than from the path as given, because
    // the temporaries are named after that target.
    const QFileInfo target(platform::writeTargetOf(path));
    const QString stem = QFileInfo(platform::temporaryNameStem(target.absoluteFilePath())).fileName();
    platform::removeStaleTemporaries(target.absolutePath(), stem);
}

// A missing file, or something other than a regular file, is not read-only.
bool iniFileIsReadOnly(const QString &path)
{
    struct stat status {};
    return statFile(path, status) && S_ISREG(status.st_mode) && !(status.st_mode & S_IWUSR);
}

void clearIniFileReadOnly(const QString &path)
{
    struct stat status {};
    // Masking with 07777 strips the file type and keeps the other permission bits: 0444 becomes
    // 0644.
    if (statFile(path, status) && S_ISREG(status.st_mode) && !(status.st_mode & S_IWUSR))
        ::chmod(QFile::encodeName(path).constData(), (status.st_mode & 07777) | S_IWUSR);
}
