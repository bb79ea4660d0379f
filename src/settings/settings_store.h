#pragma once
// The settings store: the 78 values of the catalogue in memory, kept in one of
// two back ends, the registry key "\Software\Orvane" of the current user or the
// section "Settings" of settings.ini in the program folder. Every change is
// written through at once; nothing waits for exit.

#include "settings/settings_catalogue.h"

#include <QString>

// Registry key of the settings, below the current user's root.
inline constexpr char kSettingsRegistryKey[] = "\\Software\\Orvane";
inline constexpr char kSettingsIniFileName[] = "settings.ini";
inline constexpr char kSettingsIniSection[] = "Settings";

class SettingsStore {
public:
    // programFolder gets a trailing '/' when it has none. While the store
    // lives it answers the registry layer's write guard from its own
    // `noRegistryWrite`; with several stores alive, the newest one answers.
    SettingsStore(const QString &programFolder, const QString &programVersion);
    ~SettingsStore();

    SettingsStore(const SettingsStore &) = delete;
    SettingsStore &operator=(const SettingsStore &) = delete;

    // Start-up: fresh catalogue, choice of the back end (a registry value
    // `saveToIni` other than "1" overrules a leftover settings.ini, which is
    // deleted), the read test with its error box, loading every value.
    // True when `currentVersion` differs from programVersion, i.e. the
    // initial setup is due (it begins with RunStoreInitialSetup).
    bool StartStore();

    void LoadSetting(SettingsValue &setting);
    // True when the back end took the value.
    bool SaveSetting(const SettingsValue &setting);
    // The one way to change a setting: writes through only when the text differs.
    void SetSetting(SettingsValue &setting, const QString &text);
    // The whole text as a signed 32-bit decimal number; 0 when it is not one.
    static int SettingAsInt(const SettingsValue &setting);
    static int SettingAsInt(const QString &text);

    void LoadAllSettings();
    // True when every one of the 78 values reached the back end.
    bool SaveAllSettings();

    QString settingsIniPath() const;
    bool IniFileExists() const;
    bool IniReadTest() const;
    bool IniWriteTest();
    void ClearIniReadOnly();
    void DeleteIniFile();
    bool IniFileIsUtf16() const;
    QString IniReadValue(const QString &key, const QString &defaultText) const;
    // On failure the read-only permission is cleared for the next attempt;
    // the value is not retried.
    bool IniWriteValue(const QString &key, const QString &text);

    // The store's part of the initial setup after a version change.
    void RunStoreInitialSetup();

    // Moves every value to the other back end and removes the old one. When
    // not every value reaches the new one, nothing moves: the old back end
    // stays in force with all its values, and the result is false.
    bool SwitchSettingsStore();

    SettingsCatalogue settings;
    bool useIniFile = false;
    QString programFolder;
    QString programVersion;
};
