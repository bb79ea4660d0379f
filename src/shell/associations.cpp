#include "shell/associations.h"

#include "platform/codecs.h"

#include "shell/desktop_files.h"
#include "shell/desktop_integration.h"
#include "shell/registry.h"

const char kProgId[] = "Orvane";
const char kEditWithVerbKey[] = "\\*\\shell\\Edit with Orvane";
// Never written here, just looked for and deleted.
const char kViewWithVerbKey[] = "\\*\\shell\\View with Orvane";
const char kAppPathsKey[] = "\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\orvane.exe";

namespace {

const RegRoot kClasses = RegRoot::ClassesRoot;

const QString &backupName()
{
    static const QString name = QStringLiteral("Orvane_backup");
    return name;
}

QString extensionKey(const QString &extension)
{
    // The extension comes without its dot: "txt" gives "\.txt".
    return QStringLiteral("\\.") + extension;
}

QString shellNewKey(const QString &extension)
{
    return extensionKey(extension) + QStringLiteral("\\ShellNew");
}

QString progIdKey(const char *below = nullptr)
{
    return QStringLiteral("\\") + QLatin1String(kProgId) + (below ? QLatin1String(below) : QLatin1String());
}

// How the shell starts the program with a file: the path itself unquoted.
QString openCommand(const QString &programPath)
{
    // The quotes keep a file path with spaces in one argument. IsExtensionAssociated compares
    // against this same text, so after a change of its form, associations already stored no longer
    // count as ours.
    return programPath + QStringLiteral(" \"%1\"");
}

bool namesOurProgId(const QString &type)
{
    return AsciiLower(type) == AsciiLower(QLatin1String(kProgId));
}

// Reads a value that may be missing (empty then); false only when it exists
// and cannot be read as text, which the callers treat as a failed step
// rather than overwrite a value they could not keep.
bool readOptional(const QString &key, const QString &name, QString &text)
{
    text.clear();
    // The "0" serves as a test that the value exists, not as a text to compare with; the other
    // lookups with "0" in this file use it the same way.
    if (!RegValueMatches(key, name, kClasses, QStringLiteral("0")))
        return true;
    return RegReadString(key, name, kClasses, text);
}

// The extension key points at our ProgID, its previous type kept as backup.
bool pointExtensionAtProgram(const QString &extension)
{
    const QString key = extensionKey(extension);
    QString previous;
    if (!readOptional(key, QString(), previous))
        return false;
    // The old type is saved before it is overwritten, and a failed backup leaves the extension as
    // it was. Our own ProgID is never saved: associating twice from "txtfile" keeps "txtfile" as
    // the backup, where otherwise the second call would replace it with "Orvane".
    if (!previous.isEmpty() && !namesOurProgId(previous)
        && !RegWriteString(backupName(), previous, key, kClasses))
        return false;
    return RegWriteString(QString(), QLatin1String(kProgId), key, kClasses);
}

bool writeProgId(const QString &programPath)
{
    bool ok = RegWriteString(QString(), QStringLiteral("TXT file"), progIdKey(), kClasses);
    // The write stands before "&& ok" so that it runs even when an earlier one failed; the other
    // way round, the first failure would skip the rest.
    ok = RegWriteString(QString(), QStringLiteral("Open"), progIdKey("\\Shell"), kClasses) && ok;
    ok = RegWriteString(QString(), programPath + QStringLiteral(",0"), progIdKey("\\DefaultIcon"), kClasses) && ok;
    ok = RegWriteString(QString(), openCommand(programPath), progIdKey("\\Shell\\Open\\Command"), kClasses) && ok;
    return ok;
}

bool restoreExtension(const QString &extension)
{
    const QString key = extensionKey(extension);
    // A missing key is a failure, while a key that names another type, or none, is a success with
    // nothing to do.
    if (!RegKeyExists(key, kClasses))
        return false;
    QString current;
    if (!readOptional(key, QString(), current))
        return false;
    // Pointing at another type: someone else's association, left alone.
    if (!namesOurProgId(current))
        return true;
    QString backup;
    if (!readOptional(key, backupName(), backup))
        return false;
    // The backup is deleted only after the type is back in place, so a failed write leaves it for
    // another attempt.
    if (!backup.isEmpty() && !namesOurProgId(backup))
        return RegWriteString(QString(), backup, key, kClasses) && RegDeleteValue(key, backupName(), kClasses);
    // Without a usable backup the extension goes to "txtfile" rather than staying on our ProgID.
    return RegWriteString(QString(), QStringLiteral("txtfile"), key, kClasses);
}

QString verbCommandKey(const char *verbKey)
{
    return QLatin1String(verbKey) + QStringLiteral("\\command");
}

} // namespace

bool AssociateExtension(const QString &extension, const QString &programPath)
{
    // An extension no file name can carry leaves no key behind.
    if (RegistryWritesDenied() || desktopfiles::extensionFault(extension) != desktopfiles::ExtensionFault::None)
        return false;
    // The steps are independent: the ProgID is written even when the
    // extension key could not be changed.
    const bool extensionPointed = pointExtensionAtProgram(extension);
    const bool progIdWritten = writeProgId(programPath);
    const bool desktop = desktopintegration::associate(extension, programPath);
    return extensionPointed && progIdWritten && desktop;
}

bool UnassociateExtension(const QString &extension)
{
    if (RegistryWritesDenied())
        return false;
    // Both results are taken before they are combined, so a failure in the registry does not keep
    // the desktop half from being undone.
    const bool hive = restoreExtension(extension);
    const bool desktop = desktopintegration::unassociate(extension);
    return hive && desktop;
}

bool IsExtensionAssociated(const QString &extension, const QString &programPath)
{
    // The command must hold this very program path, so a copy of the program started from another
    // folder reports the extension as not associated.
    return RegValueMatches(extensionKey(extension), QString(), kClasses, QLatin1String(kProgId))
           && RegValueMatches(progIdKey("\\Shell\\Open\\Command"), QString(), kClasses, openCommand(programPath))
           && desktopintegration::isAssociated(extension, programPath);
}

bool AddShellNewEntry(const QString &extension)
{
    // An empty value named NullFile makes the Windows New menu create an empty file. When it
    // cannot be written, the type name and the desktop template are not attempted.
    if (!RegWriteString(QStringLiteral("NullFile"), QString(), shellNewKey(extension), kClasses))
        return false;
    // The New menu names the entry after the type the extension points to.
    const bool named = RegWriteString(QString(), QStringLiteral("TXT file"), progIdKey(), kClasses);
    const bool desktop = desktopintegration::addTemplate(extension);
    return named && desktop;
}

bool RemoveShellNewEntry(const QString &extension)
{
    const bool hive = RegDeleteKeyTree(shellNewKey(extension), kClasses);
    const bool desktop = desktopintegration::removeTemplate(extension);
    return hive && desktop;
}

bool HasShellNewEntry(const QString &extension)
{
    return RegValueMatches(shellNewKey(extension), QStringLiteral("NullFile"), kClasses, QStringLiteral("0"))
           && RegValueMatches(progIdKey(), QString(), kClasses, QStringLiteral("TXT file"))
           && desktopintegration::hasTemplate(extension);
}

bool AddEditWithVerb(const QString &programPath)
{
    // Removes the old verb first, so that the two do not stand side by side in the menu. The
    // result is ignored, since the old verb may well not be there.
    RegDeleteKeyTree(QLatin1String(kViewWithVerbKey), kClasses);
    const bool hive = RegWriteString(QString(), openCommand(programPath), verbCommandKey(kEditWithVerbKey), kClasses);
    const bool desktop = desktopintegration::addOpenWithEntry(programPath);
    return hive && desktop;
}

bool RemoveEditWithVerb()
{
    const bool editWith = RegDeleteKeyTree(QLatin1String(kEditWithVerbKey), kClasses);
    const bool viewWith = RegDeleteKeyTree(QLatin1String(kViewWithVerbKey), kClasses);
    const bool desktop = desktopintegration::removeOpenWithEntry();
    // One deleted verb is enough for the registry half, as AddEditWithVerb leaves just the Edit
    // one behind.
    return (editWith || viewWith) && desktop;
}

bool HasEditWithVerb()
{
    const QString zero = QStringLiteral("0");
    // The old verb has no desktop side; it shows so that unticking removes it.
    return RegValueMatches(verbCommandKey(kViewWithVerbKey), QString(), kClasses, zero)
           || (RegValueMatches(verbCommandKey(kEditWithVerbKey), QString(), kClasses, zero)
               && desktopintegration::hasOpenWithEntry());
}

bool WriteAppPaths(const QString &programPath, const QString &programFolder)
{
    const QString key = QLatin1String(kAppPathsKey);
    // App Paths goes under the local machine root, unlike the other keys here, which are under the
    // classes root. The default value is the program file and "Path" its folder.
    bool ok = RegWriteString(QString(), programPath, key, RegRoot::LocalMachine);
    ok = RegWriteString(QStringLiteral("Path"), programFolder, key, RegRoot::LocalMachine) && ok;
    ok = desktopintegration::registerProgram(programPath) && ok;
    return ok;
}

bool RemoveAppPaths()
{
    const bool hive = RegDeleteKeyTree(QLatin1String(kAppPathsKey), RegRoot::LocalMachine);
    const bool desktop = desktopintegration::unregisterProgram();
    return hive && desktop;
}

void RunShellInitialSetup(const QString &programPath, const QString &programFolder, bool shellNewTxtFile)
{
    const QString txt = QStringLiteral("txt");
    if (RegValueMatches(verbCommandKey(kViewWithVerbKey), QString(), kClasses, QStringLiteral("0")))
        RegDeleteKeyTree(QLatin1String(kViewWithVerbKey), kClasses);
    // Added only while txt belongs to this program, because the New menu takes the entry's name
    // from the type that the extension points to.
    if (!RegistryWritesDenied() && shellNewTxtFile && IsExtensionAssociated(txt, programPath))
        AddShellNewEntry(txt);
    // Runs whatever the steps above did, so the stored paths follow the program to a new folder; a
    // failure is not reported to the caller.
    WriteAppPaths(programPath, programFolder);
}
