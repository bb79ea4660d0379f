#include "settings/settings_store.h"

#include "documents/text_loader.h"
#include "messages/message_boxes.h"
#include "messages/message_table.h"
#include "platform/interrupted_saves.h"
#include "platform/registry_hive.h"
#include "settings/ini_file.h"
#include "shell/registry.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <climits>
#include <vector>

namespace {

const QString &registryKey()
{
    static const QString key = QString::fromLatin1(kSettingsRegistryKey);
    return key;
}

const QString &iniSection()
{
    static const QString section = QString::fromLatin1(kSettingsIniSection);
    return section;
}

const QString &iniTestKey()
{
    static const QString key = QStringLiteral("iniFileTest");
    return key;
}

// Stores alive, oldest first. The write guard asks the newest, and a store
// leaves the list when it dies, so the guard never reaches a dead one.
std::vector<const SettingsStore *> &liveStores()
{
    static std::vector<const SettingsStore *> stores;
    return stores;
}

bool newestStoreDeniesWrites()
{
    const std::vector<const SettingsStore *> &stores = liveStores();
    return !stores.empty() && SettingIsOn(stores.back()->settings.noRegistryWrite);
}

} // namespace

SettingsStore::SettingsStore(const QString &folder, const QString &version)
    : programFolder(folder), programVersion(version)
{
    if (!programFolder.isEmpty() && !programFolder.endsWith(QLatin1Char('/')))
        programFolder += QLatin1Char('/');
    liveStores().push_back(this);
    SetRegistryWriteGuard(newestStoreDeniesWrites);
}

SettingsStore::~SettingsStore()
{
    std::vector<const SettingsStore *> &stores = liveStores();
    stores.erase(std::remove(stores.begin(), stores.end(), this), stores.end());
    if (stores.empty())
        SetRegistryWriteGuard(nullptr);
}

bool SettingsStore::StartStore()
{
    settings = BuildSettingsCatalogue();
    // Writes that a kill cut short leave their temporaries; no later write
    // would ever take them away.
    RegistryHive().removeStaleTemporaries();
    removeStaleIniTemporaries(settingsIniPath());
    // A write of it in place that was cut short: the old bytes go back.
    if (const auto save = platform::interruptedSaveOf(settingsIniPath()))
        platform::restoreInterruptedSave(*save);
    useIniFile = IniFileExists();

    if (useIniFile && RegValueMatches(registryKey(), settings.saveToIni.keyName, RegRoot::CurrentUser,
                                      QStringLiteral("0"))) {
        QString recorded;
        if (RegReadString(registryKey(), settings.saveToIni.keyName, RegRoot::CurrentUser, recorded)) {
            settings.saveToIni.value = recorded;
            if (recorded != kSettingOn) {
                useIniFile = false;
                DeleteIniFile();
            }
        }
    }

    if (useIniFile && !IniReadTest())
        ErrorBox(MessageText(Msg::string_iniFail), MessageButtons::Ok);

    LoadAllSettings();
    return settings.currentVersion.value != programVersion;
}

void SettingsStore::LoadSetting(SettingsValue &setting)
{
    if (useIniFile) {
        setting.value = IniReadValue(setting.keyName, setting.defaultValue);
        return;
    }
    QString stored;
    if (RegReadString(registryKey(), setting.keyName, RegRoot::CurrentUser, stored))
        setting.value = stored;
    else
        setting.value = setting.defaultValue;
}

bool SettingsStore::SaveSetting(const SettingsValue &setting)
{
    if (useIniFile)
        return IniWriteValue(setting.keyName, setting.value);
    return RegWriteString(setting.keyName, setting.value, registryKey(), RegRoot::CurrentUser);
}

void SettingsStore::SetSetting(SettingsValue &setting, const QString &text)
{
    if (setting.value == text)
        return;
    setting.value = text;
    SaveSetting(setting);
}

int SettingsStore::SettingAsInt(const SettingsValue &setting)
{
    return SettingAsInt(setting.value);
}

int SettingsStore::SettingAsInt(const QString &text)
{
    qsizetype i = 0;
    bool negative = false;
    if (!text.isEmpty() && (text.at(0) == QLatin1Char('-') || text.at(0) == QLatin1Char('+'))) {
        negative = text.at(0) == QLatin1Char('-');
        ++i;
    }
    if (i == text.size())
        return 0;
    const qint64 limit = negative ? -qint64(INT_MIN) : qint64(INT_MAX);
    qint64 magnitude = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < u'0' || c > u'9')
            return 0;
        magnitude = magnitude * 10 + (c - u'0');
        if (magnitude > limit)
            return 0;
    }
    return static_cast<int>(negative ? -magnitude : magnitude);
}

void SettingsStore::LoadAllSettings()
{
    for (int i = 0; i < kSettingCount; ++i)
        LoadSetting(settings.slot(i));
}

bool SettingsStore::SaveAllSettings()
{
    bool allStored = true;
    for (int i = 0; i < kSettingCount; ++i) {
        if (!SaveSetting(settings.slot(i)))
            allStored = false;
    }
    return allStored;
}

QString SettingsStore::settingsIniPath() const
{
    return programFolder + QLatin1String(kSettingsIniFileName);
}

bool SettingsStore::IniFileExists() const
{
    return QFileInfo::exists(settingsIniPath());
}

bool SettingsStore::IniReadTest() const
{
    IniDocument document;
    if (readIniFile(settingsIniPath(), document) != IniReadResult::Read)
        return false;
    document.removeValue(iniSection(), iniTestKey());
    return true;
}

bool SettingsStore::IniWriteTest()
{
    return updateIniFile(settingsIniPath(),
                         [](IniDocument &document) {
                             return document.setValue(iniSection(), iniTestKey(), QStringLiteral("0"));
                         })
        && updateIniFile(settingsIniPath(), [](IniDocument &document) {
               document.removeValue(iniSection(), iniTestKey());
               return true;
           });
}

void SettingsStore::ClearIniReadOnly()
{
    clearIniFileReadOnly(settingsIniPath());
}

void SettingsStore::DeleteIniFile()
{
    QFile::remove(settingsIniPath());
}

bool SettingsStore::IniFileIsUtf16() const
{
    bool tempWritten = false;
    return CheckEncodingAndLineEnding(settingsIniPath(), tempWritten, false) == BomEncoding::Utf16LE;
}

QString SettingsStore::IniReadValue(const QString &key, const QString &defaultText) const
{
    IniDocument document;
    QString stored;
    if (readIniFile(settingsIniPath(), document) == IniReadResult::Read
        && document.value(iniSection(), key, stored))
        return stored;
    return defaultText;
}

bool SettingsStore::IniWriteValue(const QString &key, const QString &text)
{
    // Under the file's lock from reading to writing, so that another running
    // instance cannot slip its own rewrite in between and lose this change or
    // its own. A file that cannot be read is never replaced by this one entry.
    const bool written = updateIniFile(settingsIniPath(), [&key, &text](IniDocument &document) {
        return document.setValue(iniSection(), key, text);
    });
    if (!written)
        ClearIniReadOnly();
    return written;
}

void SettingsStore::RunStoreInitialSetup()
{
    // Written even when memory names this version already: a start marks it
    // there at once and may write it later.
    settings.currentVersion.value = programVersion;
    SaveSetting(settings.currentVersion);

    // An earlier version kept its settings under the numbers 0 to 34.
    if (RegValueMatches(registryKey(), QStringLiteral("5"), RegRoot::CurrentUser, QStringLiteral("0"))) {
        for (int i = 0; i <= 34; ++i)
            RegDeleteValue(registryKey(), QString::number(i), RegRoot::CurrentUser);
    }

    // Rewritten in UTF-16 rather than deleted: a file saved in UTF-8 keeps
    // its entries, comments and other sections, and one that is no text at
    // all is kept beside it as a copy. A missing file stays missing, or it
    // would choose the INI back end at the next start.
    if (SettingIsOn(settings.saveToIni) && !IniFileIsUtf16()) {
        ClearIniReadOnly();
        if (IniFileExists())
            updateIniFile(settingsIniPath(), [](IniDocument &) { return true; });
        SaveAllSettings();
    }
}

bool SettingsStore::SwitchSettingsStore()
{
    const bool toIni = !useIniFile;
    // Recorded in the old back end too, so the next start knows which one rules.
    SetSetting(settings.saveToIni, toIni ? kSettingOn : kSettingOff);
    useIniFile = toIni;
    if (!SaveAllSettings()) {
        // Deleting the old back end now would lose the settings. Stay with it
        // instead, and take back whatever of the record reached the new one, so
        // that the next start does not pick the incomplete copy either.
        useIniFile = !toIni;
        if (toIni) {
            ClearIniReadOnly();
            DeleteIniFile();
        } else {
            RegDeleteValue(registryKey(), settings.saveToIni.keyName, RegRoot::CurrentUser);
        }
        SetSetting(settings.saveToIni, toIni ? kSettingOff : kSettingOn);
        return false;
    }
    if (toIni) {
        RegDeleteKeyTree(registryKey(), RegRoot::CurrentUser);
    } else {
        ClearIniReadOnly();
        DeleteIniFile();
    }
    return true;
}
