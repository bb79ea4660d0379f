#include "shell/desktop_files.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QXmlStreamWriter>

#include <algorithm>
#include <utility>

namespace desktopfiles {

const char kManagedKey[] = "X-Orvane-Managed";

namespace {

const QByteArray kDefaultGroup = QByteArrayLiteral("Default Applications");

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// A line without its '\n'; a CR before it belongs to the line end, not the text.
QByteArray content(const QByteArray &line)
{
    return line.endsWith('\r') ? line.left(line.size() - 1) : line;
}

// Strips blanks and tabs only. A CR counts as text here, so a raw line has to pass through content
// first, or "[Group]\r" would not end in ']'.
QByteArray trimmedBlanks(const QByteArray &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text.at(begin)))
        ++begin;
    while (end > begin && isBlank(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

bool isBlankLine(const QByteArray &line)
{
    return trimmedBlanks(content(line)).isEmpty();
}

// The group a header line opens, or nothing for any other line.
std::optional<QByteArray> groupHeader(const QByteArray &line)
{
    // The name is taken as it stands between the brackets, so "[ Default Applications ]" is a
    // different group. "[]" opens a group with an empty name.
    const QByteArray text = trimmedBlanks(content(line));
    if (text.size() >= 2 && text.startsWith('[') && text.endsWith(']'))
        return text.mid(1, text.size() - 2);
    return std::nullopt;
}

struct KeyLine {
    QByteArray key;
    QByteArray value;
};

// Splits at the first '=', so a value may hold more of them: "a=b=c" gives "a" and "b=c". Headers
// are not told apart here, "[x=y]" would pass as a key, so code that follows groups asks
// groupHeader first.
std::optional<KeyLine> keyLine(const QByteArray &line)
{
    const QByteArray text = content(line);
    const QByteArray trimmed = trimmedBlanks(text);
    if (trimmed.isEmpty() || trimmed.startsWith('#'))
        return std::nullopt;
    const qsizetype equals = text.indexOf('=');
    if (equals < 0)
        return std::nullopt;
    return KeyLine{trimmedBlanks(text.left(equals)), trimmedBlanks(text.mid(equals + 1))};
}

bool sameKey(const QByteArray &a, const QByteArray &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The file as lines without their '\n', remembering whether it ended in one.
struct Lines {
    QList<QByteArray> lines;
    bool finalNewline = false;
    QByteArray cr;  // "\r" in a file written with CR LF

    explicit Lines(const QByteArray &text)
    {
        // split would make one empty line of an empty text, and a group added to it would then
        // start on the second line.
        if (text.isEmpty())
            return;
        lines = text.split('\n');
        // split leaves an empty piece behind a final '\n': "a\nb\n" gives "a", "b" and "".
        // Dropping it makes every index stand for a real line, and joined puts the newline back.
        if (text.endsWith('\n')) {
            lines.removeLast();
            finalNewline = true;
        }
        if (!lines.isEmpty() && lines.first().endsWith('\r'))
            cr = QByteArrayLiteral("\r");
    }

    QByteArray joined() const
    {
        QByteArray text = lines.join('\n');
        // Without the test for lines, a text whose last line was removed would come out as a lone
        // newline instead of empty.
        if (finalNewline && !lines.isEmpty())
            text += '\n';
        return text;
    }

    // Index of the header of the group that holds line i, or -1.
    qsizetype headerOf(qsizetype i) const
    {
        for (qsizetype j = i; j >= 0; --j) {
            if (groupHeader(lines.at(j)))
                return j;
        }
        return -1;
    }

    // One past the last line of the group whose header is at h.
    qsizetype groupEnd(qsizetype h) const
    {
        qsizetype end = h + 1;
        while (end < lines.size() && !groupHeader(lines.at(end)))
            ++end;
        return end;
    }

    // Finds the lines that set the type, across all groups of that name in case the file repeats
    // it. Group names must match exactly, keys in any case. The indices ascend, and the callers
    // rely on that: last() is the line that counts, and walking the list backwards removes lines
    // without shifting those still to come.
    QList<qsizetype> defaultLines(const QByteArray &mimeType) const
    {
        QList<qsizetype> found;
        bool inDefaults = false;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (const std::optional<QByteArray> group = groupHeader(lines.at(i))) {
                inDefaults = *group == kDefaultGroup;
                continue;
            }
            if (!inDefaults)
                continue;
            const std::optional<KeyLine> key = keyLine(lines.at(i));
            if (key && sameKey(key->key, mimeType))
                found.append(i);
        }
        return found;
    }
};

bool typeNameCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.';
}

} // namespace

ExtensionFault extensionFault(const QString &extension)
{
    if (extension.isEmpty() || extension == QLatin1String(".") || extension == QLatin1String(".."))
        return ExtensionFault::Empty;
    if (extension.contains(QLatin1Char('/')))
        return ExtensionFault::Slash;
    if (!fitsDesktopEntry(extension) || extension.contains(QLatin1Char('\t')) || extension.contains(QLatin1Char('\n'))
        || extension.contains(QLatin1Char('\r')) || extension.contains(QChar(0)))
        return ExtensionFault::ControlCharacter;
    // The shortest name with it is "." followed by it.
    constexpr qsizetype nameMax = 255;
    if (QFile::encodeName(extension).size() + 1 > nameMax)
        return ExtensionFault::TooLong;
    return ExtensionFault::None;
}

bool fitsDesktopEntry(const QString &text)
{
    return std::none_of(text.cbegin(), text.cend(), [](QChar c) {
        return (c.unicode() < 0x20 && c != QLatin1Char('\t') && c != QLatin1Char('\n')
                && c != QLatin1Char('\r'))
               || c.unicode() == 0x7f;
    });
}

QString escapeStringValue(const QString &text)
{
    QString escaped;
    escaped.reserve(text.size() + 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\\'))
            escaped += QLatin1String("\\\\");
        else if (c == QLatin1Char('\n'))
            escaped += QLatin1String("\\n");
        else if (c == QLatin1Char('\t'))
            escaped += QLatin1String("\\t");
        else if (c == QLatin1Char('\r'))
            escaped += QLatin1String("\\r");
        else if (c == QLatin1Char(' ') && i == 0)
            escaped += QLatin1String("\\s");
        else
            escaped += c;
    }
    return escaped;
}

bool isPlainArgument(const QString &argument)
{
    static const QString reserved = QStringLiteral(" \t\n\r\"'\\><~|&;$*?#()`%");
    return !argument.isEmpty() && fitsDesktopEntry(argument)
           && std::none_of(argument.cbegin(), argument.cend(), [](QChar c) { return reserved.contains(c); });
}

QString execArgument(const QString &argument)
{
    if (isPlainArgument(argument))
        return argument;
    QString quoted = QStringLiteral("\"");
    for (const QChar c : argument) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$')
            || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        if (c == QLatin1Char('%'))
            quoted += QLatin1Char('%');
        quoted += c;
    }
    quoted += QLatin1Char('"');
    // The string escapes come last: readers undo them before the quoting.
    return escapeStringValue(quoted);
}

namespace {

// "Name[de]" is a translation of "Name".
QByteArray baseKey(const QByteArray &key)
{
    const qsizetype bracket = key.indexOf('[');
    return bracket < 0 ? key : key.left(bracket);
}

bool isOurKey(const QByteArray &key)
{
    static const QList<QByteArray> ours{"Exec", "TryExec", "Icon", "MimeType", "NoDisplay", kManagedKey};
    return ours.contains(baseKey(key));
}

// The key lines of an entry's [Desktop Entry] group, with their keys.
QList<std::pair<QByteArray, KeyLine>> entryGroupKeys(const QByteArray &text)
{
    QList<std::pair<QByteArray, KeyLine>> keys;
    bool inEntry = false;
    for (const QByteArray &line : Lines(text).lines) {
        if (const std::optional<QByteArray> group = groupHeader(line)) {
            inEntry = *group == "Desktop Entry";
            continue;
        }
        const std::optional<KeyLine> key = keyLine(line);
        if (inEntry && key)
            keys.append({content(line), *key});
    }
    return keys;
}

} // namespace

QByteArray desktopEntryText(const QByteArray &installedEntry, const DesktopEntry &entry)
{
    QByteArray text = "[Desktop Entry]\n";
    bool sawType = false;
    for (const auto &[line, key] : entryGroupKeys(installedEntry)) {
        if (isOurKey(key.key))
            continue;
        sawType = sawType || key.key == "Type";
        text += line + '\n';
    }
    if (!sawType)
        text += "Type=Application\n";
    const auto add = [&text](const char *key, const QString &value) {
        if (!value.isEmpty())
            text += QByteArray(key) + '=' + value.toUtf8() + '\n';
    };
    add("Icon", escapeStringValue(entry.icon));
    add("Exec", execArgument(entry.launcher.isEmpty() ? entry.programPath : entry.launcher) + QStringLiteral(" %f"));
    add("TryExec", escapeStringValue(entry.programPath));
    if (!entry.mimeTypes.isEmpty())
        add("MimeType", entry.mimeTypes.join(QLatin1Char(';')) + QLatin1Char(';'));
    if (entry.noDisplay)
        add("NoDisplay", QStringLiteral("true"));
    add(kManagedKey, QStringLiteral("true"));
    return text;
}

QStringList entryMimeTypes(const QByteArray &text)
{
    QStringList types;
    for (const auto &entryKey : entryGroupKeys(text)) {
        const KeyLine &key = entryKey.second;
        if (key.key == "MimeType") {
            types.clear();
            for (const QByteArray &type : key.value.split(';')) {
                if (!trimmedBlanks(type).isEmpty())
                    types.append(QString::fromUtf8(trimmedBlanks(type)));
            }
        }
    }
    return types;
}

bool isManagedEntry(const QByteArray &text)
{
    const Lines lines(text);
    // The marker counts in any group and with blanks around the '=', but key and value must match
    // in case: "True" is not ours.
    return std::any_of(lines.lines.cbegin(), lines.lines.cend(), [](const QByteArray &line) {
        const std::optional<KeyLine> key = keyLine(line);
        return key && key->key == kManagedKey && key->value == "true";
    });
}

std::optional<QByteArray> defaultApplications(const QByteArray &text, const QByteArray &mimeType)
{
    const Lines lines(text);
    const QList<qsizetype> found = lines.defaultLines(mimeType);
    if (found.isEmpty())
        return std::nullopt;
    // defaultLines returns only lines that keyLine accepts, so there is a value to take.
    return keyLine(lines.lines.at(found.last()))->value;
}

QByteArray withDefaultApplications(const QByteArray &text, const QByteArray &mimeType,
                                   const std::optional<QByteArray> &value)
{
    Lines lines(text);
    const QList<qsizetype> found = lines.defaultLines(mimeType);

    if (value) {
        if (!found.isEmpty()) {
            const qsizetype last = found.last();
            const QByteArray key = keyLine(lines.lines.at(last))->key;
            const QByteArray lineEnd = lines.lines.at(last).endsWith('\r') ? QByteArrayLiteral("\r") : QByteArray();
            lines.lines[last] = key + '=' + *value + lineEnd;
            for (qsizetype i = found.size() - 2; i >= 0; --i)
                lines.lines.removeAt(found.at(i));
            return lines.joined();
        }
        const QByteArray newLine = mimeType + '=' + *value + lines.cr;
        // The search runs on to the end, so of repeated groups the last one takes the key, in step
        // with the last key being the one that counts.
        qsizetype header = -1;
        for (qsizetype i = 0; i < lines.lines.size(); ++i) {
            const std::optional<QByteArray> group = groupHeader(lines.lines.at(i));
            if (group && *group == kDefaultGroup)
                header = i;
        }
        if (header >= 0) {
            // After the group's last line that is not blank, so the blank
            // lines that part it from the next group stay where they were.
            qsizetype at = lines.groupEnd(header);
            // With the header at 0, a key at 1, a blank line at 2 and the next header at 3, this
            // goes from 3 back to 2. The lower bound keeps the key below the header when the group
            // holds nothing but blank lines.
            while (at > header + 1 && isBlankLine(lines.lines.at(at - 1)))
                --at;
            lines.lines.insert(at, newLine);
            // The new line became the file's last one, so it is closed with a newline even if the
            // file had none before.
            if (at == lines.lines.size() - 1)
                lines.finalNewline = true;
            return lines.joined();
        }
        // An element holding just cr is a blank line in the file's own style of line ends.
        if (!lines.lines.isEmpty() && !isBlankLine(lines.lines.last()))
            lines.lines.append(lines.cr);
        lines.lines.append(QByteArrayLiteral("[Default Applications]") + lines.cr);
        lines.lines.append(newLine);
        lines.finalNewline = true;
        return lines.joined();
    }

    if (found.isEmpty())
        return text;
    QList<qsizetype> headers;
    for (qsizetype i = found.size() - 1; i >= 0; --i) {
        const qsizetype header = lines.headerOf(found.at(i));
        if (!headers.contains(header))
            headers.append(header);
        lines.lines.removeAt(found.at(i));
    }
    // Headers were collected from the bottom up, so removing a group leaves
    // the indices of the ones above it valid.
    for (const qsizetype header : headers) {
        const qsizetype end = lines.groupEnd(header);
        // A comment is not a blank line, so a group that still holds one stays.
        bool empty = true;
        for (qsizetype i = header + 1; i < end && empty; ++i)
            empty = isBlankLine(lines.lines.at(i));
        if (!empty)
            continue;
        qsizetype begin = header;
        // A group that ended the file takes the blank lines before it along,
        // so adding and removing the same key gives the file back as it was.
        if (end == lines.lines.size()) {
            while (begin > 0 && isBlankLine(lines.lines.at(begin - 1)))
                --begin;
        }
        lines.lines.erase(lines.lines.begin() + begin, lines.lines.begin() + end);
    }
    return lines.joined();
}

QList<QByteArray> desktopIds(const QByteArray &value)
{
    QList<QByteArray> ids;
    for (const QByteArray &part : value.split(';')) {
        const QByteArray id = trimmedBlanks(part);
        if (!id.isEmpty())
            ids.append(id);
    }
    return ids;
}

// The last id gets its ';' too; an empty list gives an empty value.
QByteArray joinDesktopIds(const QList<QByteArray> &ids)
{
    QByteArray value;
    for (const QByteArray &id : ids)
        value += id + ';';
    return value;
}

QString ownMimeTypeName(const QString &extension)
{
    const QByteArray bytes = extension.toLower().toUtf8();
    QString subtype = QStringLiteral("x-orvane-");
    // Type names stay within 127 characters, as the MIME rules ask; the
    // database writes each type to a file named after it. A longer one is
    // cut and told apart by a hash of the whole extension.
    constexpr qsizetype maxSubtype = 127;
    const QString hash = QLatin1Char('-')
                         + QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex().left(16));
    for (const char c : bytes) {
        const QString part = typeNameCharacter(c)
                ? QString(QLatin1Char(c))
                : QStringLiteral("_%1").arg(static_cast<unsigned char>(c), 2, 16, QLatin1Char('0'));
        if (subtype.size() + part.size() > maxSubtype) {
            while (subtype.size() + hash.size() > maxSubtype)
                subtype.chop(1);
            // A cut escape would read as another character.
            const qsizetype underscore = subtype.lastIndexOf(QLatin1Char('_'));
            if (underscore >= subtype.size() - 2)
                subtype.truncate(underscore);
            subtype += hash;
            break;
        }
        subtype += part;
    }
    return QStringLiteral("text/") + subtype;
}

QString globPattern(const QString &extension)
{
    QString pattern = QStringLiteral("*.");
    for (const QChar c : extension) {
        // Inside brackets these characters lose their meaning: "a*b" gives "*.a[*]b".
        if (c == QLatin1Char('*') || c == QLatin1Char('?') || c == QLatin1Char('['))
            pattern += QLatin1Char('[') + c + QLatin1Char(']');
        else
            pattern += c;
    }
    return pattern;
}

QByteArray mimePackageText(const QList<OwnMimeType> &types)
{
    QByteArray text;
    QXmlStreamWriter xml(&text);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    // Written before the element is opened, so the declaration lands on mime-info.
    xml.writeDefaultNamespace(QStringLiteral("http://www.freedesktop.org/standards/shared-mime-info"));
    xml.writeStartElement(QStringLiteral("mime-info"));
    for (const OwnMimeType &type : types) {
        xml.writeStartElement(QStringLiteral("mime-type"));
        xml.writeAttribute(QStringLiteral("type"), type.name);
        xml.writeTextElement(QStringLiteral("comment"), type.comment);
        // An empty element still accepts attributes until the next element is written, so the type
        // below belongs to sub-class-of and not to mime-type.
        xml.writeEmptyElement(QStringLiteral("sub-class-of"));
        xml.writeAttribute(QStringLiteral("type"), QStringLiteral("text/plain"));
        xml.writeEmptyElement(QStringLiteral("glob"));
        xml.writeAttribute(QStringLiteral("pattern"), type.pattern);
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    return text;
}

QString templatesDirFrom(const QByteArray &userDirs, const QString &home)
{
    QString found;
    const Lines lines(userDirs);
    for (const QByteArray &line : lines.lines) {
        const std::optional<KeyLine> key = keyLine(line);
        if (!key || key->key != "XDG_TEMPLATES_DIR")
            continue;
        // The shell syntax the file is written in: a double-quoted word with
        // backslash escapes, or a bare word.
        QByteArray word;
        const QByteArray &value = key->value;
        if (value.startsWith('"')) {
            for (qsizetype i = 1; i < value.size() && value.at(i) != '"'; ++i) {
                // The byte after a backslash is taken as it is, so an escaped quote does not end
                // the word. A backslash at the very end stands for itself.
                if (value.at(i) == '\\' && i + 1 < value.size())
                    ++i;
                word += value.at(i);
            }
        } else {
            word = value.split(' ').first();
        }
        const QString path = QString::fromUtf8(word);
        // "$HOME/Vorlagen" with the home /home/u gives /home/u/Vorlagen; the slash in the test
        // keeps "$HOMEPAGE/x" out. A path of neither form is skipped, so an earlier usable line
        // stands; otherwise the last one wins.
        if (path == QLatin1String("$HOME") || path.startsWith(QLatin1String("$HOME/")))
            found = QDir::cleanPath(home + path.mid(5));
        else if (path.startsWith(QLatin1Char('/')))
            found = QDir::cleanPath(path);
    }
    return found;
}

} // namespace desktopfiles
