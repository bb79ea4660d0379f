#include "platform/registry_hive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QStringList>
#include <QVector>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QLatin1String kSignature("Windows Registry Editor Version 5.00");
const QLatin1String kLineEnd("\r\n");
const QLatin1Char kSeparator('\\');

const char *const kRootNames[] = {"HKEY_CURRENT_USER", "HKEY_CLASSES_ROOT", "HKEY_LOCAL_MACHINE"};

struct HiveValue {
    QString name;          // empty: the key's default value
    bool isString = true;
    QString data;          // the text, when isString
    QStringList rawLines;  // otherwise the lines as read, written back verbatim
};

struct HiveKey {
    QString path;    // full path, spelled as when created
    QString folded;  // the path for case-insensitive comparison
    QVector<HiveValue> values;
};

struct Hive {
    QVector<HiveKey> keys;
};

QString fold(const QString &text)
{
    return text.toCaseFolded();
}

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

// A key path as the public calls give it, checked once.
struct KeyName {
    QStringList parts;
    QString path;
    QString folded;
    bool valid = false;

    bool isRoot() const { return parts.size() == 1; }
};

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

// ---- reading ----

QString stripCr(const QString &line)
{
    return line.endsWith(QLatin1Char('\r')) ? line.left(line.size() - 1) : line;
}

int skipSpaces(const QString &line, int pos)
{
    while (pos < line.size() && (line.at(pos) == QLatin1Char(' ') || line.at(pos) == QLatin1Char('\t')))
        ++pos;
    return pos;
}

// Reads a quoted, escaped string starting at the opening quote; pos ends
// behind the closing quote. False when the line ends first.
bool parseQuoted(const QString &line, int &pos, QString &out)
{
    out.clear();
    ++pos;
    while (pos < line.size()) {
        const QChar c = line.at(pos++);
        if (c == QLatin1Char('"'))
            return true;
        if (c != kSeparator) {
            out += c;
            continue;
        }
        if (pos >= line.size())
            return false;
        const QChar escaped = line.at(pos++);
        if (escaped == QLatin1Char('n'))
            out += QLatin1Char('\n');
        else if (escaped == QLatin1Char('r'))
            out += QLatin1Char('\r');
        else if (escaped == kSeparator || escaped == QLatin1Char('"'))
            out += escaped;
        else
            out += kSeparator + QString(escaped);
    }
    return false;
}

// "dword:", "hex:", "hex(2):", "qword:" ... : some type tag and a colon.
bool hasTypeTag(const QString &line, int pos)
{
    const int start = pos;
    while (pos < line.size()) {
        const QChar c = line.at(pos);
        if (c == QLatin1Char(':'))
            return pos > start;
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != QLatin1Char('(') && c != QLatin1Char(')')
            && c != QLatin1Char('_'))
            return false;
        ++pos;
    }
    return false;
}

bool continuesOnNextLine(const QString &line)
{
    int end = line.size();
    while (end > 0 && line.at(end - 1).isSpace())
        --end;
    return end > 0 && line.at(end - 1) == kSeparator;
}

// A line that starts something new ends a broken continuation, so a cut-off
// hex value cannot swallow the entries after it.
bool canBeContinuation(const QString &line)
{
    const QString trimmed = line.trimmed();
    if (trimmed.isEmpty())
        return false;
    const QChar first = trimmed.at(0);
    return first != QLatin1Char('[') && first != QLatin1Char('"') && first != QLatin1Char('@')
        && first != QLatin1Char(';');
}

// Parses the value that begins at lines[index]. Returns the index of its last
// line, or -1 when the line cannot be parsed.
int parseValue(const QStringList &lines, int index, HiveValue &value)
{
    const QString line = stripCr(lines.at(index));
    int pos = skipSpaces(line, 0);
    if (pos >= line.size())
        return -1;
    if (line.at(pos) == QLatin1Char('@')) {
        value.name.clear();
        ++pos;
    } else if (line.at(pos) == QLatin1Char('"')) {
        if (!parseQuoted(line, pos, value.name))
            return -1;
    } else {
        return -1;
    }
    pos = skipSpaces(line, pos);
    if (pos >= line.size() || line.at(pos) != QLatin1Char('='))
        return -1;
    pos = skipSpaces(line, pos + 1);

    if (pos < line.size() && line.at(pos) == QLatin1Char('"')) {
        value.isString = true;
        if (!parseQuoted(line, pos, value.data) || skipSpaces(line, pos) != line.size())
            return -1;
        return index;
    }
    if (!hasTypeTag(line, pos))
        return -1;
    value.isString = false;
    value.rawLines = QStringList{line};
    int last = index;
    while (continuesOnNextLine(value.rawLines.last()) && last + 1 < lines.size()
           && canBeContinuation(lines.at(last + 1))) {
        ++last;
        value.rawLines.append(stripCr(lines.at(last)));
    }
    return last;
}

int findKey(const Hive &hive, const QString &folded)
{
    for (int i = 0; i < hive.keys.size(); ++i)
        if (hive.keys.at(i).folded == folded)
            return i;
    return -1;
}

int findValue(const HiveKey &key, const QString &name)
{
    for (int i = 0; i < key.values.size(); ++i)
        if (key.values.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Returns the index of the key named by a header line, adding it when new,
// or -1 for a damaged header or a deletion entry ("[-...]").
int takeHeader(Hive &hive, const QString &trimmed)
{
    if (trimmed.size() < 3 || !trimmed.endsWith(QLatin1Char(']')) || trimmed.at(1) == QLatin1Char('-'))
        return -1;
    const QString path = trimmed.mid(1, trimmed.size() - 2);
    if (path.split(kSeparator).contains(QString()))
        return -1;
    const QString folded = fold(path);
    const int existing = findKey(hive, folded);
    if (existing >= 0)
        return existing;
    hive.keys.append(HiveKey{path, folded, {}});
    return hive.keys.size() - 1;
}

void putValue(HiveKey &key, HiveValue value)
{
    const int existing = findValue(key, value.name);
    if (existing >= 0)
        key.values[existing] = std::move(value);
    else
        key.values.append(std::move(value));
}

// Anything that is not a key header or a value of a valid header is skipped:
// the signature line, comments, garbage, and values whose key is unknown.
Hive parseHive(const QString &text)
{
    Hive hive;
    const QStringList lines = text.split(QLatin1Char('\n'));
    int current = -1;
    for (int i = 0; i < lines.size(); ++i) {
        const QString trimmed = lines.at(i).trimmed();
        if (trimmed.startsWith(QLatin1Char('['))) {
            current = takeHeader(hive, trimmed);
            continue;
        }
        if (current < 0 || trimmed.isEmpty())
            continue;
        HiveValue value;
        const int last = parseValue(lines, i, value);
        if (last < 0)
            continue;
        putValue(hive.keys[current], std::move(value));
        i = last;
    }
    return hive;
}

QString decodeHive(const QByteArray &bytes)
{
    QStringConverter::Encoding encoding = QStringConverter::Utf8;
    if (bytes.startsWith("\xFF\xFE"))
        encoding = QStringConverter::Utf16LE;
    else if (bytes.startsWith("\xFE\xFF"))
        encoding = QStringConverter::Utf16BE;
    QStringDecoder decoder(encoding);
    return decoder.decode(bytes);
}

// ---- writing ----

QString quoted(const QString &text)
{
    QString out;
    out.reserve(text.size() + 2);
    out += QLatin1Char('"');
    for (const QChar c : text) {
        if (c == kSeparator)
            out += QLatin1String("\\\\");
        else if (c == QLatin1Char('"'))
            out += QLatin1String("\\\"");
        else if (c == QLatin1Char('\n'))
            out += QLatin1String("\\n");
        else if (c == QLatin1Char('\r'))
            out += QLatin1String("\\r");
        else
            out += c;
    }
    out += QLatin1Char('"');
    return out;
}

QByteArray serializeHive(const Hive &hive)
{
    QString out = kSignature + kLineEnd + kLineEnd;
    for (const HiveKey &key : hive.keys) {
        out += QLatin1Char('[') + key.path + QLatin1Char(']') + kLineEnd;
        for (const HiveValue &value : key.values) {
            if (value.isString)
                out += (value.name.isEmpty() ? QStringLiteral("@") : quoted(value.name)) + QLatin1Char('=')
                    + quoted(value.data) + kLineEnd;
            else
                out += value.rawLines.join(kLineEnd) + kLineEnd;
        }
        out += kLineEnd;
    }
    return out.toUtf8();
}

// ---- the file ----

enum class ReadStatus { Ok, Missing, Failed };

ReadStatus readHiveFile(const QString &path, QByteArray &bytes)
{
    bytes.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QFileInfo::exists(path) ? ReadStatus::Failed : ReadStatus::Missing;
    bytes = file.readAll();
    return file.error() == QFileDevice::NoError ? ReadStatus::Ok : ReadStatus::Failed;
}

// Like mkdir -p, but every folder we create is private to the user.
bool makePrivateFolder(const QString &folder)
{
    if (QFileInfo(folder).isDir())
        return true;
    const QString parent = QFileInfo(folder).absolutePath();
    if (parent != folder && !makePrivateFolder(parent))
        return false;
    if (::mkdir(QFile::encodeName(folder).constData(), 0700) == 0)
        return true;
    // Another instance may have made it meanwhile; a file of that name is no folder.
    return errno == EEXIST && QFileInfo(folder).isDir();
}

// Holds flock() on "<hive>.lock" for its lifetime; closing the descriptor
// releases the lock, also when the process dies.
class HiveLock {
public:
    explicit HiveLock(const QString &hivePath)
    {
        const QByteArray lockPath = QFile::encodeName(hivePath + QStringLiteral(".lock"));
        fd = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0)
            return;
        while (::flock(fd, LOCK_EX) != 0) {
            if (errno != EINTR) {
                ::close(fd);
                fd = -1;
                return;
            }
        }
    }
    ~HiveLock()
    {
        if (fd >= 0)
            ::close(fd);
    }
    HiveLock(const HiveLock &) = delete;
    HiveLock &operator=(const HiveLock &) = delete;

    bool held() const { return fd >= 0; }

private:
    int fd = -1;
};

bool writeAll(int fd, const QByteArray &bytes)
{
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, static_cast<size_t>(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        left -= written;
    }
    return true;
}

void syncFolder(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// A reader sees either the old file or the new one, never a partial write.
bool replaceAtomically(const QString &path, const QByteArray &bytes)
{
    const QByteArray target = QFile::encodeName(path);
    QByteArray temporary = target + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        return false;
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    bool ok = writeAll(fd, bytes) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temporary.constData(), target.constData()) == 0;
    if (!ok) {
        ::unlink(temporary.constData());
        return false;
    }
    syncFolder(QFileInfo(path).absolutePath());
    return true;
}

// A hive kept elsewhere through a symbolic link (a dotfiles folder) stays
// linked: the new file replaces the link's target, not the link.
QString writeTarget(const QString &path)
{
    const QFileInfo info(path);
    return info.isSymLink() && info.exists() ? info.canonicalFilePath() : path;
}

enum class Edit { Refused, Unchanged, Changed };

template <typename EditFn>
bool updateHive(const QString &path, EditFn edit)
{
    if (!makePrivateFolder(QFileInfo(path).absolutePath()))
        return false;
    HiveLock lock(path);
    if (!lock.held())
        return false;
    QByteArray before;
    // A file we cannot read must never be replaced by what little we know.
    if (readHiveFile(path, before) == ReadStatus::Failed)
        return false;
    Hive hive = parseHive(decodeHive(before));
    switch (edit(hive)) {
    case Edit::Refused:
        return false;
    case Edit::Unchanged:
        return true;
    case Edit::Changed:
        break;
    }
    const QByteArray after = serializeHive(hive);
    return after == before || replaceAtomically(writeTarget(path), after);
}

bool loadHive(const QString &path, Hive &hive)
{
    QByteArray bytes;
    if (readHiveFile(path, bytes) == ReadStatus::Failed)
        return false;
    hive = parseHive(decodeHive(bytes));
    return true;
}

bool keyExistsIn(const Hive &hive, const KeyName &name)
{
    if (name.isRoot())
        return true;
    for (const HiveKey &key : hive.keys)
        if (isInTree(key.folded, name.folded))
            return true;
    return false;
}

// New keys go behind the last key of their parent's tree, so the file stays
// grouped the way an export would be.
int insertionIndex(const Hive &hive, const QString &parentFolded)
{
    int at = -1;
    for (int i = 0; i < hive.keys.size(); ++i)
        if (isInTree(hive.keys.at(i).folded, parentFolded))
            at = i;
    return at < 0 ? hive.keys.size() : at + 1;
}

// Creates the key and its missing parents (the root itself only when it is
// the key); returns the key's index. A new key takes the spelling of the
// parents that exist, as a subkey in Windows hangs below its parent.
int ensureKey(Hive &hive, const KeyName &name, bool &changed)
{
    QString path = rootSpelling(name.parts.first());
    int index = name.isRoot() ? findKey(hive, fold(path)) : -1;
    if (name.isRoot() && index < 0) {
        index = hive.keys.size();
        hive.keys.append(HiveKey{path, fold(path), {}});
        changed = true;
    }
    for (int i = 1; i < name.parts.size(); ++i) {
        const QString parent = path;
        path += kSeparator + name.parts.at(i);
        const QString folded = fold(path);
        index = findKey(hive, folded);
        if (index >= 0) {
            path = hive.keys.at(index).path;
            continue;
        }
        index = insertionIndex(hive, fold(parent));
        hive.keys.insert(index, HiveKey{path, folded, {}});
        changed = true;
    }
    return index;
}

} // namespace

QString RegistryHive::DefaultPath()
{
    QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (config.isEmpty())
        config = QDir::homePath() + QStringLiteral("/.config");
    return config + QStringLiteral("/orvane/registry.reg");
}

RegistryHive::RegistryHive(const QString &path)
    : filePath(path)
{
}

bool RegistryHive::keyExists(const QString &key) const
{
    const KeyName name = keyNameOf(key);
    Hive hive;
    return name.valid && loadHive(filePath, hive) && keyExistsIn(hive, name);
}

RegistryHive::Lookup RegistryHive::readValue(const QString &key, const QString &valueName, QString *data) const
{
    const KeyName name = keyNameOf(key);
    if (!name.valid)
        return Lookup::NoKey;
    Hive hive;
    if (!loadHive(filePath, hive))
        return Lookup::Error;
    if (!keyExistsIn(hive, name))
        return Lookup::NoKey;
    const int keyIndex = findKey(hive, name.folded);
    if (keyIndex < 0)
        return Lookup::NoValue;
    const HiveKey &hiveKey = hive.keys.at(keyIndex);
    const int valueIndex = findValue(hiveKey, valueName);
    if (valueIndex < 0)
        return Lookup::NoValue;
    const HiveValue &value = hiveKey.values.at(valueIndex);
    if (!value.isString)
        return Lookup::NotString;
    if (data)
        *data = value.data;
    return Lookup::String;
}

bool RegistryHive::setString(const QString &key, const QString &valueName, const QString &data)
{
    const KeyName name = keyNameOf(key);
    if (!name.valid)
        return false;
    return updateHive(filePath, [&](Hive &hive) {
        bool changed = false;
        HiveKey &hiveKey = hive.keys[ensureKey(hive, name, changed)];
        const int existing = findValue(hiveKey, valueName);
        if (existing >= 0 && hiveKey.values.at(existing).isString && hiveKey.values.at(existing).data == data)
            return changed ? Edit::Changed : Edit::Unchanged;
        HiveValue value;
        value.name = existing >= 0 ? hiveKey.values.at(existing).name : valueName;
        value.data = data;
        putValue(hiveKey, std::move(value));
        return Edit::Changed;
    });
}

bool RegistryHive::createKey(const QString &key)
{
    const KeyName name = keyNameOf(key);
    if (!name.valid)
        return false;
    return updateHive(filePath, [&](Hive &hive) {
        bool changed = false;
        ensureKey(hive, name, changed);
        return changed ? Edit::Changed : Edit::Unchanged;
    });
}

bool RegistryHive::deleteValue(const QString &key, const QString &valueName)
{
    const KeyName name = keyNameOf(key);
    // Checked before locking, so deleting from a hive that is not there
    // creates no folder and no lock file.
    if (!name.valid || !keyExists(key))
        return false;
    return updateHive(filePath, [&](Hive &hive) {
        if (!keyExistsIn(hive, name))
            return Edit::Refused;
        const int keyIndex = findKey(hive, name.folded);
        if (keyIndex < 0)
            return Edit::Unchanged;
        const int valueIndex = findValue(hive.keys.at(keyIndex), valueName);
        if (valueIndex < 0)
            return Edit::Unchanged;
        hive.keys[keyIndex].values.removeAt(valueIndex);
        return Edit::Changed;
    });
}

bool RegistryHive::deleteKeyTree(const QString &key)
{
    const KeyName name = keyNameOf(key);
    if (!name.valid || name.isRoot() || !keyExists(key))
        return false;
    return updateHive(filePath, [&](Hive &hive) {
        const auto removed = hive.keys.removeIf([&](const HiveKey &k) { return isInTree(k.folded, name.folded); });
        return removed > 0 ? Edit::Changed : Edit::Refused;
    });
}
