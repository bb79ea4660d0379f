/*
 * Turns the stored file-type list into entries and back, and checks what is typed as a new
 * extension. Cleaning and refusal are separate steps: the first drops the characters that separate
 * entries in the text, the second puts into words the faults that cleaning leaves, such as a
 * slash.
 */
#include "options/association_list.h"

#include "shell/desktop_files.h"

#include <QCoreApplication>

QList<AssociationEntry> ParseAssociationEntries(const QString &text)
{
    QList<AssociationEntry> entries;
    QString rest = text;
    for (int round = 0; round < 1000; ++round) {
        if (rest.isEmpty() || rest == QLatin1String("0"))
            break;
        const qsizetype comma = rest.indexOf(QLatin1Char(','));
        if (comma < 0)
            break;
        // Appended before its flag is read, so a text that ends right after the comma, as in
        // "nfo,", still yields an entry, with NFO set.
        entries.append({rest.left(comma), true});
        rest = rest.mid(comma + 1);
        const qsizetype semicolon = rest.indexOf(QLatin1Char(';'));
        if (semicolon < 0)
            break;
        entries.last().nfo = rest.left(semicolon) != QLatin1String("0");
        if (semicolon == rest.size() - 1)
            break;
        rest = rest.mid(semicolon + 1);
    }
    return entries;
}

QString BuildAssociationText(const QList<AssociationEntry> &entries)
{
    QString text;
    for (const AssociationEntry &entry : entries)
        text += entry.extension + (entry.nfo ? QLatin1String(",1;") : QLatin1String(",0;"));
    return text;
}

QString CleanTypedExtension(const QString &typed)
{
    QString extension = typed;
    static const char separators[] = {'.', '*', ';', ','};
    for (int removal = 0; removal < 100; ++removal) {
        qsizetype at = -1;
        // Separators go by kind, not by position: "*.nfo;" loses the dot first, then the star,
        // then the semicolon, which leaves "nfo".
        for (char separator : separators) {
            at = extension.indexOf(QLatin1Char(separator));
            if (at >= 0)
                break;
        }
        if (at < 0)
            break;
        extension.remove(at, 1);
    }
    extension.remove(QLatin1Char(','));
    return extension;
}

QString ExtensionRefusalText(const QString &extension)
{
    switch (desktopfiles::extensionFault(extension)) {
    case desktopfiles::ExtensionFault::Slash:
        return QCoreApplication::translate(
            "TformOptions", "An extension cannot contain \"/\": it separates the folders of a path, so no file name has it.");
    case desktopfiles::ExtensionFault::TooLong:
        return QCoreApplication::translate(
            "TformOptions", "This extension is too long: a file name holds at most 255 bytes, so no file can have it.");
    case desktopfiles::ExtensionFault::ControlCharacter:
        return QCoreApplication::translate("TformOptions", "An extension cannot contain control characters such as tabs.");
    // Empty gives no refusal text, so a caller that must not list an empty extension has to test
    // for it itself.
    case desktopfiles::ExtensionFault::Empty:
    case desktopfiles::ExtensionFault::None:
        break;
    }
    return QString();
}
