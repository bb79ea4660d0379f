#include "settings/ini_file.h"

#include <QFile>
#include <QSaveFile>

#include <cerrno>

#include <sys/stat.h>

namespace {

enum class LineKind { Other, Section, Entry };

struct ParsedLine {
    LineKind kind = LineKind::Other;
    QString name;   // section name or key
    QString value;  // entry value
};

ParsedLine parseLine(const QString &line)
{
    ParsedLine parsed;
    const QString trimmed = line.trimmed();
    if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char(';')) || trimmed.startsWith(QLatin1Char('#')))
        return parsed;
    if (trimmed.startsWith(QLatin1Char('['))) {
        const int close = trimmed.indexOf(QLatin1Char(']'));
        if (close > 0) {
            parsed.kind = LineKind::Section;
            parsed.name = trimmed.mid(1, close - 1).trimmed();
        }
        return parsed;
    }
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

bool isStorableKey(const QString &key)
{
    if (key.isEmpty() || key != key.trimmed() || hasLineBreak(key) || key.contains(QLatin1Char('=')))
        return false;
    const QChar first = key.at(0);
    return first != QLatin1Char('[') && first != QLatin1Char(';') && first != QLatin1Char('#');
}

bool isStorableSection(const QString &section)
{
    return !section.isEmpty() && section == section.trimmed() && !hasLineBreak(section)
        && !section.contains(QLatin1Char(']'));
}

QString entryLine(const QString &key, const QString &value)
{
    return key + QLatin1Char('=') + value;
}

} // namespace

IniDocument IniDocument::fromBytes(const QByteArray &bytes)
{
    IniDocument document;
    if (bytes.size() < 2 || static_cast<uchar>(bytes.at(0)) != 0xFF || static_cast<uchar>(bytes.at(1)) != 0xFE)
        return document;

    // Code units are taken as they are, so even a lone surrogate survives a rewrite.
    const qsizetype units = (bytes.size() - 2) / 2;
    QString text(units, Qt::Uninitialized);
    const auto *raw = reinterpret_cast<const uchar *>(bytes.constData()) + 2;
    for (qsizetype i = 0; i < units; ++i)
        text[i] = QChar(static_cast<char16_t>(raw[2 * i] | (raw[2 * i + 1] << 8)));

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
    if (start < length)
        document.m_lines.append(text.mid(start));
    return document;
}

QByteArray IniDocument::toBytes() const
{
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
            inFirstSection = inSection && insertAt < 0;
            if (inFirstSection)
                insertAt = i + 1;
        } else if (inSection && parsed.kind == LineKind::Entry) {
            if (sameName(parsed.name, key)) {
                found = i;
                break;
            }
            if (inFirstSection)
                insertAt = i + 1;
        }
    }

    if (found >= 0) {
        m_lines[found] = entryLine(key, value);
        // Later duplicates would never be read; drop them so the file says one thing.
        bool inLater = true;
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
    if (insertAt < 0) {
        m_lines.append(QLatin1Char('[') + section + QLatin1Char(']'));
        m_lines.append(entryLine(key, value));
        return true;
    }
    m_lines.insert(insertAt, entryLine(key, value));
    return true;
}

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

} // namespace

IniReadResult readIniFile(const QString &path, IniDocument &document)
{
    struct stat status {};
    if (!statFile(path, status))
        return (errno == ENOENT || errno == ENOTDIR) ? IniReadResult::Missing : IniReadResult::Failed;
    if (!S_ISREG(status.st_mode) || !(status.st_mode & S_IRUSR))
        return IniReadResult::Failed;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return IniReadResult::Failed;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return IniReadResult::Failed;
    document = IniDocument::fromBytes(bytes);
    return IniReadResult::Read;
}

bool writeIniFile(const QString &path, const IniDocument &document)
{
    struct stat status {};
    if (statFile(path, status) && (!S_ISREG(status.st_mode) || !(status.st_mode & S_IWUSR)))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = document.toBytes();
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool iniFileIsReadOnly(const QString &path)
{
    struct stat status {};
    return statFile(path, status) && S_ISREG(status.st_mode) && !(status.st_mode & S_IWUSR);
}

void clearIniFileReadOnly(const QString &path)
{
    struct stat status {};
    if (statFile(path, status) && S_ISREG(status.st_mode) && !(status.st_mode & S_IWUSR))
        ::chmod(QFile::encodeName(path).constData(), (status.st_mode & 07777) | S_IWUSR);
}
