#include "platform/registry_hive_format.h"

#include <QByteArrayView>
#include <QStringList>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace hive_format {

namespace {

const char kSignature[] = "Windows Registry Editor Version 5.00";
const char kOldSignature[] = "REGEDIT4";
const char kLineEnd[] = "\r\n";
const QLatin1Char kSeparator('\\');

const char *const kRootNames[] = {"HKEY_CURRENT_USER", "HKEY_CLASSES_ROOT", "HKEY_LOCAL_MACHINE"};

bool isRootName(const QString &name)
{
    for (const char *root : kRootNames)
        if (name.compare(QLatin1String(root), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString rootSpelling(const QString &name)
{
    for (const char *root : kRootNames)
        if (name.compare(QLatin1String(root), Qt::CaseInsensitive) == 0)
            return QLatin1String(root);
    return name;
}

bool hasLineBreak(const QString &text)
{
    return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
}

} // namespace

QString fold(const QString &text)
{
    return text.toCaseFolded();
}

KeyName keyNameOf(const QString &key)
{
    KeyName name;
    name.parts = key.split(kSeparator);
    name.path = key;
    name.folded = fold(key);
    name.valid = isRootName(name.parts.first()) && !hasLineBreak(key);
    for (const QString &part : name.parts)
        if (part.isEmpty())
            name.valid = false;
    return name;
}

bool isInTree(const QString &folded, const QString &treeFolded)
{
    return folded.size() > treeFolded.size() ? folded.startsWith(treeFolded) && folded.at(treeFolded.size()) == kSeparator
                                             : folded == treeFolded;
}

namespace {

// ---- text that UTF-8 cannot hold ----

// UTF-8, stretched so that every file reads and every string writes without
// loss: a byte that starts no valid sequence reads as U+DC00 + the byte, and a
// surrogate in its three-byte form (ED A0..BF xx) reads as that surrogate.
QString decodeText(const char *data, qsizetype size)
{
    qsizetype i = 0;
    while (i < size && uchar(data[i]) < 0x80)
        ++i;
    if (i == size)
        return QString::fromLatin1(data, size);
    if (QByteArrayView(data, size).isValidUtf8())
        return QString::fromUtf8(data, size);

    QString out;
    out.reserve(size);
    out += QLatin1String(data, i);
    const uchar *p = reinterpret_cast<const uchar *>(data) + i;
    const uchar *const end = reinterpret_cast<const uchar *>(data) + size;
    while (p < end) {
        const uchar lead = *p;
        if (lead < 0x80) {
            out += QChar(lead);
            ++p;
            continue;
        }
        int follow = 0;
        char32_t code = 0;
        char32_t least = 0;
        if (lead >= 0xC2 && lead <= 0xDF) {
            follow = 1;
            code = lead & 0x1F;
            least = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            follow = 2;
            code = lead & 0x0F;
            least = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            follow = 3;
            code = lead & 0x07;
            least = 0x10000;
        }
        bool ok = follow > 0 && end - p > follow;
        for (int k = 1; ok && k <= follow; ++k) {
            ok = (p[k] & 0xC0) == 0x80;
            code = (code << 6) | (p[k] & 0x3F);
        }
        ok = ok && code >= least && code <= 0x10FFFF;
        if (!ok) {
            out += QChar(char16_t(0xDC00 + lead));
            ++p;
            continue;
        }
        if (code >= 0x10000) {
            out += QChar(QChar::highSurrogate(code));
            out += QChar(QChar::lowSurrogate(code));
        } else {
            out += QChar(char16_t(code));
        }
        p += follow + 1;
    }
    return out;
}

QString decodeText(const QByteArray &bytes)
{
    return decodeText(bytes.constData(), bytes.size());
}

// The counterpart of decodeText: a lone surrogate gets its three-byte form.
QByteArray encodeText(QStringView text)
{
    if (text.isValidUtf16())
        return text.toUtf8();
    QByteArray out;
    out.reserve(text.size() * 3);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(text.at(i + 1).unicode())) {
            const char32_t code = QChar::surrogateToUcs4(c, text.at(i + 1).unicode());
            ++i;
            out += char(0xF0 | (code >> 18));
            out += char(0x80 | ((code >> 12) & 0x3F));
            out += char(0x80 | ((code >> 6) & 0x3F));
            out += char(0x80 | (code & 0x3F));
        } else if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

enum class Utf16 { No, LittleEndian, BigEndian };

// Regedit exports UTF-16 with a byte-order mark; a file that lost its mark
// still starts with the signature.
Utf16 utf16Order(const QByteArray &bytes, qsizetype &skip)
{
    skip = 2;
    if (bytes.startsWith("\xFF\xFE"))
        return Utf16::LittleEndian;
    if (bytes.startsWith("\xFE\xFF"))
        return Utf16::BigEndian;
    skip = 0;
    if (bytes.startsWith(QByteArrayView("W\0i\0n\0", 6)) || bytes.startsWith(QByteArrayView("R\0E\0G\0", 6)))
        return Utf16::LittleEndian;
    if (bytes.startsWith(QByteArrayView("\0W\0i\0n", 6)) || bytes.startsWith(QByteArrayView("\0R\0E\0G", 6)))
        return Utf16::BigEndian;
    return Utf16::No;
}

// Code unit by code unit, so a lone surrogate stays what it is.
QString decodeUtf16(const QByteArray &bytes, qsizetype skip, Utf16 order)
{
    const uchar *p = reinterpret_cast<const uchar *>(bytes.constData());
    const qsizetype units = (bytes.size() - skip) / 2;
    QString out(units, Qt::Uninitialized);
    char16_t *to = reinterpret_cast<char16_t *>(out.data());
    for (qsizetype i = 0; i < units; ++i) {
        const uchar first = p[skip + 2 * i];
        const uchar second = p[skip + 2 * i + 1];
        to[i] = order == Utf16::LittleEndian ? char16_t(first | (second << 8)) : char16_t((first << 8) | second);
    }
    // Half a code unit at the end: kept as a byte that is not text.
    if ((bytes.size() - skip) % 2)
        out += QChar(char16_t(0xDC00 + uchar(bytes.back())));
    return out;
}

// Control characters other than the ones text files hold: a file with them
// and with nothing of a hive is no hive.
bool looksBinary(const QByteArray &text)
{
    for (const char c : text) {
        const uchar u = uchar(c);
        if (u < 0x20 && u != '\t' && u != '\n' && u != '\r' && u != '\v' && u != '\f' && u != 0x1A && u != 0x1B)
            return true;
    }
    return false;
}

// ---- lines ----

struct Span {
    qsizetype start = 0;
    qsizetype size = 0;
};

// The line at pos of data[0, end); pos moves behind its line end. A line
// ends at LF, CRs before it belonging to the line end; in a file without any
// LF, an old Mac file, each CR ends a line. A CR inside a line of an LF file
// is part of the line, as another program may have written it into a value.
Span takeLine(const char *data, qsizetype end, qsizetype &pos, bool crEndsLines)
{
    const qsizetype start = pos;
    const char stop = crEndsLines ? '\r' : '\n';
    const void *found = std::memchr(data + pos, stop, size_t(end - pos));
    qsizetype i = found ? static_cast<const char *>(found) - data : end;
    pos = found ? i + 1 : end;
    if (!crEndsLines)
        while (i > start && data[i - 1] == '\r')
            --i;
    return Span{start, i - start};
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

struct Trimmed {
    const char *p;
    qsizetype n;
};

Trimmed trimmed(const char *p, qsizetype n)
{
    while (n > 0 && isBlank(*p)) {
        ++p;
        --n;
    }
    while (n > 0 && isBlank(p[n - 1]))
        --n;
    return {p, n};
}

bool equals(Trimmed t, const char *text)
{
    return QByteArrayView(t.p, t.n) == QByteArrayView(text);
}

// ---- tokens ----

// From the opening quote at pos; returns the position behind the closing
// quote, or -1 when the line ends first.
qsizetype scanQuoted(const char *p, qsizetype n, qsizetype pos)
{
    for (++pos; pos < n; ++pos) {
        if (p[pos] == '"')
            return pos + 1;
        if (p[pos] == '\\' && ++pos >= n)
            return -1;
    }
    return -1;
}

// The text between the quotes of [from, to).
QString unquote(const char *p, qsizetype from, qsizetype to)
{
    QByteArray out;
    out.reserve(to - from);
    for (qsizetype i = from + 1; i < to - 1; ++i) {
        const char c = p[i];
        if (c != '\\') {
            out += c;
            continue;
        }
        const char escaped = p[++i];
        if (escaped == 'n')
            out += '\n';
        else if (escaped == 'r')
            out += '\r';
        else if (escaped == '\\' || escaped == '"')
            out += escaped;
        else {
            out += '\\';
            out += escaped;
        }
    }
    return decodeText(out);
}

// "dword:", "hex:", "hex(2):", "qword:" ... : some type tag and a colon.
bool hasTypeTag(const char *p, qsizetype n, qsizetype pos)
{
    const qsizetype start = pos;
    for (; pos < n; ++pos) {
        const char c = p[pos];
        if (c == ':')
            return pos > start;
        const bool tagChar = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '('
            || c == ')' || c == '_';
        if (!tagChar)
            return false;
    }
    return false;
}

QString valueNameOf(const char *p, const ValueTokens &tokens)
{
    return p[tokens.nameFrom] == '@' ? QString() : unquote(p, tokens.nameFrom, tokens.nameTo);
}

// A header "[path]", also with a comment behind it. Takes the last "]" that
// only blanks or a comment follow, as key names may hold brackets.
bool parseHeader(Trimmed t, QString &path)
{
    if (t.n < 3 || t.p[0] != '[' || t.p[1] == '-')
        return false;
    qsizetype close = -1;
    bool restIsComment = true;  // for the text behind k
    for (qsizetype k = t.n - 1; k >= 1; --k) {
        if (t.p[k] == ']' && restIsComment) {
            close = k;
            break;
        }
        restIsComment = t.p[k] == ';' || (isBlank(t.p[k]) && restIsComment);
    }
    if (close <= 1)
        return false;
    const QByteArrayView inside(t.p + 1, close - 1);
    if (inside.startsWith('\\') || inside.endsWith('\\') || inside.indexOf("\\\\") >= 0)
        return false;
    path = decodeText(inside.data(), inside.size());
    return true;
}

bool continuesOnNextLine(Trimmed t)
{
    return t.n > 0 && t.p[t.n - 1] == '\\';
}

// A line that starts something new ends a broken continuation, so a cut-off
// hex value cannot swallow the entries after it.
bool canBeContinuation(Trimmed t)
{
    if (t.n == 0)
        return false;
    const char first = t.p[0];
    return first != '[' && first != '"' && first != '@' && first != ';';
}

} // namespace

QByteArray quoted(const QString &text)
{
    const QByteArray bytes = encodeText(text);
    QByteArray out;
    out.reserve(bytes.size() + 2);
    out += '"';
    for (const char c : bytes) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '"')
            out += "\\\"";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else
            out += c;
    }
    out += '"';
    return out;
}

bool tokenizeValue(const char *p, qsizetype n, ValueTokens &tokens)
{
    qsizetype pos = 0;
    while (pos < n && isBlank(p[pos]))
        ++pos;
    if (pos >= n)
        return false;
    tokens.nameFrom = pos;
    if (p[pos] == '@') {
        ++pos;
    } else if (p[pos] == '"') {
        pos = scanQuoted(p, n, pos);
        if (pos < 0)
            return false;
    } else {
        return false;
    }
    tokens.nameTo = pos;
    while (pos < n && isBlank(p[pos]))
        ++pos;
    if (pos >= n || p[pos] != '=')
        return false;
    ++pos;
    while (pos < n && isBlank(p[pos]))
        ++pos;
    if (pos < n && p[pos] == '"') {
        tokens.isString = true;
        tokens.dataFrom = pos;
        pos = scanQuoted(p, n, pos);
        if (pos < 0)
            return false;
        tokens.dataTo = pos;
        while (pos < n && isBlank(p[pos]))
            ++pos;
        // Nothing but a comment may follow.
        return pos == n || p[pos] == ';';
    }
    tokens.isString = false;
    return hasTypeTag(p, n, pos);
}

// ---- the parsed hive ----

namespace {

quint32 addUnit(quint32 hash, char16_t unit)
{
    return (hash ^ unit) * 16777619u;
}

const quint32 kHashStart = 2166136261u;

quint32 nameHash(QStringView folded)
{
    quint32 hash = kHashStart;
    for (const QChar c : folded)
        hash = addUnit(hash, c.unicode());
    return hash;
}

// The folded name of the value in line; an ASCII name without escapes, the
// usual case, is hashed straight from its bytes.
quint32 foldedNameHash(const char *line, const ValueTokens &tokens)
{
    if (line[tokens.nameFrom] == '@')
        return kHashStart;
    quint32 hash = kHashStart;
    for (qsizetype i = tokens.nameFrom + 1; i < tokens.nameTo - 1; ++i) {
        const uchar c = uchar(line[i]);
        if (c >= 0x80 || c == '\\')
            return nameHash(fold(valueNameOf(line, tokens)));
        hash = addUnit(hash, char16_t(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c));
    }
    return hash;
}

void addExisting(Hive &hive, const QString &folded)
{
    QString path = folded;
    while (!hive.existing.contains(path)) {
        hive.existing.insert(path);
        const qsizetype cut = path.lastIndexOf(kSeparator);
        if (cut < 0)
            break;
        path.truncate(cut);
    }
}

void appendItem(QByteArray &out, const Hive &hive, const Item &item)
{
    if (item.isFresh) {
        if (item.kind == Kind::Value)
            out += hive.freshLines.at(item.aux);
        else if (item.kind == Kind::Header)
            out += '[' + encodeText(hive.paths.at(item.aux)) + ']';
        out += kLineEnd;
        return;
    }
    const char *data = hive.text.constData();
    const qsizetype end = item.start + item.size;
    qsizetype pos = item.start;
    do {
        const Span line = takeLine(data, end, pos, hive.crEndsLines);
        out.append(data + line.start, line.size);
        out += kLineEnd;
    } while (pos < end);
}

} // namespace

// The values of all keys by key and folded name. Open addressing on a hash of
// the name, so that building it allocates nothing per value; a candidate's
// name is read again from its line to confirm it.
class ValueIndex {
public:
    // Returns the item of the value of that name, or -1.
    template <typename SameName>
    int find(qint32 key, quint32 nameHash, SameName sameName) const
    {
        if (table.empty())
            return -1;
        const quint32 hash = combined(key, nameHash);
        for (size_t i = hash & mask();; i = (i + 1) & mask()) {
            const Slot &slot = table[i];
            if (slot.item < 0)
                return -1;
            if (slot.hash == hash && slot.key == key && sameName(slot.item))
                return slot.item;
        }
    }

    // Room for that many values without growing.
    void reserve(size_t values)
    {
        size_t size = 256;
        while (tooFull(values, size))
            size *= 2;
        if (size > table.size())
            rehash(size);
    }

    // A later value of the same name takes the place of the earlier one.
    template <typename SameName>
    void insert(qint32 key, quint32 nameHash, int item, SameName sameName)
    {
        if (tooFull(used + 1, table.size()))
            rehash(table.empty() ? 256 : table.size() * 2);
        const quint32 hash = combined(key, nameHash);
        for (size_t i = hash & mask();; i = (i + 1) & mask()) {
            Slot &slot = table[i];
            if (slot.item < 0) {
                slot = Slot{hash, key, item};
                ++used;
                return;
            }
            if (slot.hash == hash && slot.key == key && sameName(slot.item)) {
                slot.item = item;
                return;
            }
        }
    }

private:
    struct Slot {
        quint32 hash = 0;
        qint32 key = 0;
        qint32 item = -1;
    };

    // Linear probing stays short below seven tenths full.
    static bool tooFull(size_t values, size_t size) { return values * 10 > size * 7; }
    static quint32 combined(qint32 key, quint32 nameHash) { return nameHash ^ (quint32(key) * 0x9E3779B9u); }
    size_t mask() const { return table.size() - 1; }

    void rehash(size_t size)
    {
        std::vector<Slot> old = std::move(table);
        table.assign(size, Slot());
        for (const Slot &slot : old) {
            if (slot.item < 0)
                continue;
            size_t i = slot.hash & mask();
            while (table[i].item >= 0)
                i = (i + 1) & mask();
            table[i] = slot;
        }
    }

    std::vector<Slot> table;
    size_t used = 0;
};

QByteArrayView firstLineOf(const Hive &hive, const Item &item)
{
    if (item.isFresh && item.kind == Kind::Value)
        return hive.freshLines.at(item.aux);
    const char *data = hive.text.constData();
    qsizetype pos = item.start;
    const Span line = takeLine(data, item.start + item.size, pos, hive.crEndsLines);
    return QByteArrayView(data + line.start, line.size);
}

QString foldedNameOf(const Hive &hive, int item)
{
    const QByteArrayView line = firstLineOf(hive, hive.items.at(item));
    ValueTokens tokens;
    return tokenizeValue(line.data(), line.size(), tokens) ? fold(valueNameOf(line.data(), tokens)) : QString();
}

std::shared_ptr<const Hive> parseHive(const QByteArray &bytes)
{
    auto shared = std::make_shared<Hive>();
    Hive &hive = *shared;
    hive.fileBytes = bytes;
    qsizetype pos = 0;
    qsizetype skip = 0;
    const Utf16 order = utf16Order(bytes, skip);
    if (order != Utf16::No) {
        hive.text = encodeText(decodeUtf16(bytes, skip, order));
    } else {
        hive.text = bytes;
        if (bytes.startsWith("\xEF\xBB\xBF"))
            pos = 3;
    }
    const char *data = hive.text.constData();
    const qsizetype end = hive.text.size();
    qsizetype lineEnds = std::count(data + pos, data + end, '\n');
    hive.crEndsLines = lineEnds == 0 && std::memchr(data + pos, '\r', size_t(end - pos));
    if (hive.crEndsLines)
        lineEnds = std::count(data + pos, data + end, '\r');
    const bool crEndsLines = hive.crEndsLines;
    hive.items.reserve(lineEnds + 1);
    auto values = std::make_shared<ValueIndex>();
    values->reserve(size_t(lineEnds) + 1);

    bool sawHeader = false;
    qint32 key = -1;  // the id of the key whose values follow
    while (pos < end) {
        const Span line = takeLine(data, end, pos, crEndsLines);
        const Trimmed t = trimmed(data + line.start, line.size);
        Item item;
        item.start = line.start;
        item.size = line.size;
        ValueTokens tokens;
        QString path;
        if (t.n == 0) {
            item.kind = Kind::Blank;
        } else if (t.p[0] == '[') {
            sawHeader = true;
            key = -1;
            if (parseHeader(t, path)) {
                item.kind = Kind::Header;
                item.aux = hive.paths.size();
                const QString folded = fold(path);
                hive.paths.append(path);
                auto entry = hive.keys.find(folded);
                if (entry == hive.keys.end())
                    entry = hive.keys.insert(folded, KeyEntry{qint32(hive.keys.size()), {}});
                entry->headers.append(hive.items.size());
                key = entry->id;
                addExisting(hive, folded);
            } else {
                item.kind = Kind::BadHeader;
            }
        } else if (!sawHeader && !hive.hasSignature && (equals(t, kSignature) || equals(t, kOldSignature))) {
            item.kind = Kind::Signature;
            hive.hasSignature = true;
        } else if (key >= 0 && tokenizeValue(data + line.start, line.size, tokens)) {
            item.kind = Kind::Value;
            item.isString = tokens.isString;
            if (!tokens.isString) {
                // Continuation lines: behind a trailing backslash, up to a
                // line that starts something new.
                Span last = line;
                qsizetype next = pos;
                while (next < end && continuesOnNextLine(trimmed(data + last.start, last.size))) {
                    qsizetype after = next;
                    const Span candidate = takeLine(data, end, after, crEndsLines);
                    if (!canBeContinuation(trimmed(data + candidate.start, candidate.size)))
                        break;
                    last = candidate;
                    next = after;
                }
                item.size = last.start + last.size - item.start;
                pos = next;
            }
            const int index = hive.items.size();
            const char *text = data + line.start;
            values->insert(key, foldedNameHash(text, tokens), index, [&](int other) {
                return foldedNameOf(hive, other) == fold(valueNameOf(text, tokens));
            });
        } else {
            item.kind = Kind::Other;
        }
        hive.items.append(item);
    }

    if (hive.keys.isEmpty() && !hive.hasSignature && looksBinary(hive.text)) {
        hive.unparseable = true;
        hive.items.clear();
        hive.paths.clear();
    }
    hive.values = std::move(values);
    return shared;
}

QByteArray serializeHive(const Hive &hive)
{
    QByteArray out;
    out.reserve(hive.text.size() + hive.text.size() / 8 + 256);
    if (!hive.hasSignature) {
        out += kSignature;
        out += kLineEnd;
        out += kLineEnd;
    }
    for (const Item &item : hive.items)
        appendItem(out, hive, item);
    return out;
}

// ---- lookups ----

bool keyExistsIn(const Hive &hive, const KeyName &name)
{
    return name.isRoot() || hive.existing.contains(name.folded);
}

int valueItemOf(const Hive &hive, const QString &keyFolded, const QString &valueName)
{
    const auto key = hive.keys.constFind(keyFolded);
    if (key == hive.keys.cend())
        return -1;
    const QString folded = fold(valueName);
    return hive.values->find(key->id, nameHash(folded), [&](int item) { return foldedNameOf(hive, item) == folded; });
}

QString stringDataOf(const Hive &hive, const Item &item)
{
    const QByteArrayView line = firstLineOf(hive, item);
    ValueTokens tokens;
    if (!tokenizeValue(line.data(), line.size(), tokens) || !tokens.isString)
        return QString();
    return unquote(line.data(), tokens.dataFrom, tokens.dataTo);
}

// ---- changes ----

namespace {

bool startsSection(Kind kind)
{
    return kind == Kind::Header || kind == Kind::BadHeader;
}

int lastHeaderOf(const Hive &hive, const QString &folded)
{
    for (int i = hive.items.size() - 1; i >= 0; --i) {
        const Item &item = hive.items.at(i);
        if (item.kind == Kind::Header && fold(pathOf(hive, item)) == folded)
            return i;
    }
    return -1;
}

// New keys go behind the last key of their parent's tree, so the file stays
// grouped the way an export would be: behind that key's values and the blank
// lines after them, ahead of comments that lead into what follows.
int newKeyPosition(const Hive &hive, const QString &parentFolded)
{
    int last = -1;
    for (int i = 0; i < hive.items.size(); ++i) {
        const Item &item = hive.items.at(i);
        if (item.kind == Kind::Header && isInTree(fold(pathOf(hive, item)), parentFolded))
            last = i;
    }
    if (last < 0)
        return hive.items.size();
    const int end = sectionEnd(hive, last);
    int at = valuePosition(hive, last);
    while (at < end && hive.items.at(at).kind == Kind::Blank)
        ++at;
    return at;
}

Item freshItem(Kind kind, qint32 aux = -1)
{
    Item item;
    item.kind = kind;
    item.isFresh = true;
    item.aux = aux;
    return item;
}

// Inserts "[path]" with a blank line after it (and one before it when the
// line above is not blank); returns the header's position.
int insertKey(Hive &hive, int at, const QString &path)
{
    if (at > 0 && hive.items.at(at - 1).kind != Kind::Blank)
        hive.items.insert(at++, freshItem(Kind::Blank));
    hive.items.insert(at, freshItem(Kind::Header, hive.paths.size()));
    hive.paths.append(path);
    hive.items.insert(at + 1, freshItem(Kind::Blank));
    return at;
}

// The spelling of the first `parts` components of a header below folded.
QString spellingBelow(const Hive &hive, const QString &folded, int parts)
{
    for (const Item &item : hive.items) {
        if (item.kind == Kind::Header && isInTree(fold(pathOf(hive, item)), folded))
            return pathOf(hive, item).section(kSeparator, 0, parts - 1);
    }
    return QString();
}

} // namespace

int sectionEnd(const Hive &hive, int header)
{
    int i = header + 1;
    while (i < hive.items.size() && !startsSection(hive.items.at(i).kind))
        ++i;
    return i;
}

const QString &pathOf(const Hive &hive, const Item &header)
{
    return hive.paths.at(header.aux);
}

// Behind the last value of the section, or right below its header.
int valuePosition(const Hive &hive, int header)
{
    const int end = sectionEnd(hive, header);
    int at = header + 1;
    for (int i = header + 1; i < end; ++i)
        if (hive.items.at(i).kind == Kind::Value)
            at = i + 1;
    return at;
}

Item freshValue(Hive &hive, const QByteArray &line)
{
    Item item = freshItem(Kind::Value, hive.freshLines.size());
    item.isString = true;
    hive.freshLines.append(line);
    return item;
}

// Gives the key and each missing parent a header (the root itself only when
// it is the key); returns the position of the key's header. A parent that
// exists through a subkey's header needs none. A new key takes the spelling
// of the parents that exist, as a subkey in Windows hangs below its parent.
int ensureKey(Hive &hive, const KeyName &name, bool &changed)
{
    QString path = rootSpelling(name.parts.first());
    if (name.isRoot()) {
        const int header = lastHeaderOf(hive, fold(path));
        if (header >= 0)
            return header;
        changed = true;
        return insertKey(hive, hive.items.size(), path);
    }
    int header = -1;
    for (int i = 1; i < name.parts.size(); ++i) {
        const QString parent = path;
        path += kSeparator + name.parts.at(i);
        const QString folded = fold(path);
        header = lastHeaderOf(hive, folded);
        if (header >= 0) {
            path = pathOf(hive, hive.items.at(header));
            continue;
        }
        const bool isTheKey = i == name.parts.size() - 1;
        if (!isTheKey && hive.existing.contains(folded)) {
            path = spellingBelow(hive, folded, i + 1);
            continue;
        }
        header = insertKey(hive, newKeyPosition(hive, fold(parent)), path);
        changed = true;
    }
    return header;
}

void removeMarked(QVector<Item> &items, const QVector<bool> &removed)
{
    QVector<Item> kept;
    kept.reserve(items.size());
    for (int i = 0; i < items.size(); ++i)
        if (!removed.at(i))
            kept.append(items.at(i));
    items = std::move(kept);
}

} // namespace hive_format
