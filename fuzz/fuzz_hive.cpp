// The registry hive on any file: reads never fail as a whole, and a change
// writes back every line it does not concern (or keeps a file that is no
// hive under another name), and what it stored reads back.

#include "platform/registry_hive.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace {

QByteArrayList linesOf(QByteArray bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    // LF ends a line, with any CRs before it (CR CR LF is a line end too);
    // CR alone only in a file without LF.
    const bool crOnly = !bytes.contains('\n');
    if (crOnly)
        bytes.replace('\r', '\n');
    QByteArrayList lines = bytes.split('\n');
    for (QByteArray &line : lines) {
        while (line.endsWith('\r'))
            line.chop(1);
    }
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

bool isSubsequence(const QByteArrayList &part, const QByteArrayList &whole)
{
    qsizetype j = 0;
    for (const QByteArray &line : part) {
        while (j < whole.size() && whole[j] != line)
            ++j;
        if (j == whole.size())
            return false;
        ++j;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir scratch;
    const QString path = scratch.filePath(QStringLiteral("registry.reg"));
    for (const QString &name : QDir(scratch.path()).entryList(QDir::Files))
        QFile::remove(scratch.filePath(name));
    const QByteArray original(reinterpret_cast<const char *>(data), qsizetype(size));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(original) != original.size())
            abort();
    }

    RegistryHive hive(path);
    const QString key = QStringLiteral("HKEY_CURRENT_USER\\Software\\Orvane\\Fuzz");
    hive.readValue(QStringLiteral("HKEY_CURRENT_USER\\Software\\Orvane"), QStringLiteral("wordWrap"));
    if (!hive.setString(key, QStringLiteral("value"), QStringLiteral("a\"b\\c\r\nd\u00e9")))
        abort();
    QString back;
    if (hive.readValue(key, QStringLiteral("value"), &back) != RegistryHive::Lookup::String
        || back != QStringLiteral("a\"b\\c\r\nd\u00e9"))
        abort();

    const QStringList moved = QDir(scratch.path()).entryList({QStringLiteral("registry.reg.damaged-*")}, QDir::Files);
    if (!moved.isEmpty()) {
        // A file that is no hive is kept whole under its new name.
        QFile kept(scratch.filePath(moved.first()));
        if (!kept.open(QIODevice::ReadOnly) || kept.readAll() != original)
            abort();
        return 0;
    }
    // UTF-16 files (by their mark, or by the signature a file that lost it
    // starts with) are rewritten as UTF-8, so their lines are compared only
    // by the read above.
    for (const QByteArrayView start : {QByteArrayView("\xFF\xFE"), QByteArrayView("\xFE\xFF"),
                                       QByteArrayView("W\0i\0n\0", 6), QByteArrayView("R\0E\0G\0", 6),
                                       QByteArrayView("\0W\0i\0n", 6), QByteArrayView("\0R\0E\0G", 6)}) {
        if (original.startsWith(start))
            return 0;
    }
    QFile written(path);
    if (!written.open(QIODevice::ReadOnly))
        abort();
    QByteArrayList before = linesOf(original);
    // A line of the value set above may change.
    before.removeIf([](const QByteArray &line) { return line.trimmed().toLower().startsWith("\"value\""); });
    if (!isSubsequence(before, linesOf(written.readAll())))
        abort();
    return 0;
}
