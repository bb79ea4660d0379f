// settings.ini on any bytes: what is read comes back out of a write line for
// line, and a change keeps every line of other keys as it was.

#include "settings/ini_file.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    IniTextForm form = IniTextForm::NotText;
    const IniDocument read = IniDocument::fromBytes(bytes, &form);
    if (form == IniTextForm::NotText && !read.lines().isEmpty())
        abort();

    // Written in our form and read again, nothing changes.
    IniTextForm again = IniTextForm::NotText;
    const IniDocument reread = IniDocument::fromBytes(read.toBytes(), &again);
    if (again != IniTextForm::Utf16LE || reread.lines() != read.lines())
        abort();

    // A change touches one line at most (or adds a section and the entry).
    IniDocument changed = read;
    const QString section = QStringLiteral("Settings"), key = QStringLiteral("wordWrap");
    if (!changed.setValue(section, key, QStringLiteral("1")))
        abort();
    QString value;
    if (!changed.value(section, key, value) || value != QLatin1String("1"))
        abort();
    // Every other line stays as it was; entries of that key may collapse into
    // one, and a missing section is added at the end.
    const auto others = [&key](const QStringList &lines) {
        QStringList kept;
        for (const QString &line : lines) {
            const QString name = line.section(QLatin1Char('='), 0, 0).trimmed();
            if (!line.contains(QLatin1Char('=')) || name.compare(key, Qt::CaseInsensitive) != 0)
                kept << line;
        }
        return kept;
    };
    const QStringList before = others(read.lines());
    const QStringList after = others(changed.lines());
    if (after != before && after != before + QStringList{QLatin1Char('[') + section + QLatin1Char(']')})
        abort();
    return 0;
}
