/*
 * Puts a guarded, bool-returning layer over the registry hive file. Each call builds the full key
 * from a root and a path and passes it to a short-lived RegistryHive. The changing functions first
 * ask RegistryWritesDenied(), which runs the guard installed by SetRegistryWriteGuard(); while
 * that says yes, nothing reaches the hive. In the reading, writing and deleting functions an
 * exception ends as false, just as an ordinary failure does.
 */
#include "shell/registry.h"

#include "messages/message_table.h"
#include "platform/registry_hive.h"

#include <QLoggingCategory>
#include <QStringList>

namespace {

// Off unless QT_LOGGING_RULES="orvane.registry.debug=true": nothing in the
// program shows these texts, they only help when chasing a failed change.
Q_LOGGING_CATEGORY(lcRegistry, "orvane.registry", QtWarningMsg)

std::function<bool()> &writeGuard()
{
    // A local static is built on first use, so the guard can be set or asked even while other
    // files' globals are still being initialised.
    static std::function<bool()> guard;
    return guard;
}

QString rootName(RegRoot root)
{
    switch (root) {
    case RegRoot::CurrentUser:
        return QStringLiteral("HKEY_CURRENT_USER");
    case RegRoot::ClassesRoot:
        return QStringLiteral("HKEY_CLASSES_ROOT");
    case RegRoot::LocalMachine:
        return QStringLiteral("HKEY_LOCAL_MACHINE");
    }
    // Reached only by a value outside the enum.
    return QString();
}

// "\Software\Orvane" is absolute below the root; "\" is the root itself.
QString fullKey(RegRoot root, const QString &keyPath)
{
    // Skipping empty parts removes leading, trailing and doubled backslashes: "\Software\\Orvane\"
    // below CurrentUser becomes "HKEY_CURRENT_USER\Software\Orvane".
    QStringList parts = keyPath.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    parts.prepend(rootName(root));
    return parts.join(QLatin1Char('\\'));
}

// One hive per call, so a change of XDG_CONFIG_HOME takes effect at once;
// the object is only a path, the parsed file is kept behind it by path.
RegistryHive hive()
{
    return RegistryHive(RegistryHive::DefaultPath());
}

} // namespace

std::unique_ptr<RegistryHive::Batch> RegBatchChanges()
{
    // Callers must be ready for nullptr, which here means that writes are denied.
    if (RegistryWritesDenied())
        return nullptr;
    return std::make_unique<RegistryHive::Batch>(RegistryHive::DefaultPath());
}

// The value name comes first and the key path third, unlike in the reading and deleting functions.
// All three are QString, so swapped arguments still compile.
bool RegWriteString(const QString &valueName, const QString &data, const QString &keyPath, RegRoot root)
{
    try {
        if (RegistryWritesDenied())
            return false;
        if (hive().setString(fullKey(root, keyPath), valueName, data))
            return true;
        qCDebug(lcRegistry).noquote() << QStringLiteral("Can't write to windows registry, key: ") + valueName
                + QStringLiteral(". Value: ") + data + QStringLiteral(". Path: ") + keyPath;
    } catch (...) {
    }
    return false;
}

bool RegReadString(const QString &keyPath, const QString &valueName, RegRoot root, QString &result)
{
    try {
        QString text;
        const RegistryHive::Lookup lookup = hive().readValue(fullKey(root, keyPath), valueName, &text);
        if (lookup == RegistryHive::Lookup::String) {
            // result is assigned only on success, so a default the caller put there survives a
            // missing value or one of another type. Neither of those is logged; only a real read
            // error is.
            result = text;
            return true;
        }
        if (lookup == RegistryHive::Lookup::Error)
            qCDebug(lcRegistry).noquote() << QStringLiteral("Can't read windows registry entry.\n Path: ") + keyPath
                    + QStringLiteral("\nKey: ") + valueName;
    } catch (...) {
    }
    return false;
}

// Because "0" is taken as the question whether the value exists, it is never compared as text: a
// stored "5" matches it as well.
bool RegValueMatches(const QString &keyPath, const QString &valueName, RegRoot root, const QString &expected)
{
    try {
        QString text;
        const RegistryHive::Lookup lookup = hive().readValue(fullKey(root, keyPath), valueName, &text);
        // "0" only asks whether the value exists, whatever its type.
        if (expected == QLatin1String("0"))
            return lookup == RegistryHive::Lookup::String || lookup == RegistryHive::Lookup::NotString;
        return lookup == RegistryHive::Lookup::String && text == expected;
    } catch (...) {
    }
    return false;
}

bool RegDeleteKeyTree(const QString &keyPath, RegRoot root)
{
    try {
        if (RegistryWritesDenied())
            return false;
        if (hive().deleteKeyTree(fullKey(root, keyPath)))
            return true;
        qCDebug(lcRegistry).noquote() << QStringLiteral("Can't delete windows registry entry, path: ") + keyPath;
    } catch (...) {
    }
    return false;
}

bool RegDeleteValue(const QString &keyPath, const QString &valueName, RegRoot root)
{
    try {
        if (RegistryWritesDenied())
            return false;
        if (hive().deleteValue(fullKey(root, keyPath), valueName))
            return true;
        qCDebug(lcRegistry).noquote() << QStringLiteral("Can't delete windows registry entry, path: ") + keyPath
                + QStringLiteral("\nValue: ") + valueName;
    } catch (...) {
    }
    return false;
}

bool RegKeyExists(const QString &keyPath, RegRoot root)
{
    try {
        // Reading needs no guard. An error that throws looks the same as a missing key.
        return hive().keyExists(fullKey(root, keyPath));
    } catch (...) {
    }
    return false;
}

QString RegistryWriteErrorText()
{
    // The guard is asked again here, so call this straight after the failed change; if the guard's
    // answer has changed since, the text names the other cause.
    return MessageText(RegistryWritesDenied() ? Msg::string_writeToRegDenied : Msg::string_errorWritingReg);
}

void SetRegistryWriteGuard(std::function<bool()> writesDenied)
{
    // Replaces the earlier guard; an empty function takes it away, and writes are allowed again.
    writeGuard() = std::move(writesDenied);
}

bool RegistryWritesDenied()
{
    const std::function<bool()> &guard = writeGuard();
    try {
        return guard && guard();
    } catch (...) {
        // A guard that cannot answer must not let a write through.
        return true;
    }
}
