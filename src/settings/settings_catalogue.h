#pragma once
// The program's 78 persisted settings. One list below fixes each setting's key,
// default text and slot; the members, the slot order, the enum and the key
// lookup are all generated from it, so none of them can drift apart.

#include <QLatin1String>
#include <QString>

// X(key, default), in slot order. The key is also the member's name.
#define ORVANE_SETTINGS_CATALOGUE(X)                    \
    X(wordWrap, "0")                                    \
    X(allowTextChanges, "1")                            \
    X(textColor, "16777215")                            \
    X(bgColor, "7552305")                               \
    X(textColorTxt, "-1")                               \
    X(bgColorTxt, "16777215")                           \
    X(windowPosY, "40")                                 \
    X(windowPosX, "240")                                \
    X(windowWidth, "695")                               \
    X(windowHeight, "586")                              \
    X(fontSelection, "extensionSelectDefaultAnsi")      \
    X(askToSave, "1")                                   \
    X(escExits, "1")                                    \
    X(autoWidth, "1")                                   \
    X(copyOnSelect, "0")                                \
    X(searchLooped, "0")                                \
    X(searchFromTop, "1")                               \
    X(closeOnSearch, "0")                               \
    X(windowIsMaximized, "0")                           \
    X(asciiFontSize, "12")                              \
    X(ansiFontSize, "10")                               \
    X(asciiFontName, "VIDUD OVU")                       \
    X(ansiFontName, "Courier New")                      \
    X(asciiFontStyle, "normal")                         \
    X(ansiFontStyle, "normal")                          \
    X(asciiFontHeight, "-16")                           \
    X(ansiFontHeight, "-13")                            \
    X(asciiFontCharset, "-1")                           \
    X(ansiFontCharset, "-1")                            \
    X(alwaysOnTop, "0")                                 \
    X(urlFollow, "ctrlClick")                           \
    X(showStatusBar, "1")                               \
    X(showStatusBarItemCaret, "1")                      \
    X(showStatusBarItemReadOnly, "1")                   \
    X(showStatusBarItemFileSize, "0")                   \
    X(showStatusBarItemPath, "1")                       \
    X(showStatusBarItemSelLength, "0")                  \
    X(showStatusBarItemUnicode, "0")                    \
    X(showStatusBarItemInputMode, "1")                  \
    X(emailFollow, "ctrlClick")                         \
    X(recentFileCount, "6")                             \
    X(recentFileFullPath, "1")                          \
    X(recentFile01, "")                                 \
    X(recentFile02, "")                                 \
    X(recentFile03, "")                                 \
    X(recentFile04, "")                                 \
    X(recentFile05, "")                                 \
    X(recentFile06, "")                                 \
    X(recentFile07, "")                                 \
    X(recentFile08, "")                                 \
    X(recentFile09, "")                                 \
    X(recentFile10, "")                                 \
    X(recentFile11, "")                                 \
    X(recentFile12, "")                                 \
    X(recentFile13, "")                                 \
    X(recentFile14, "")                                 \
    X(recentFile15, "")                                 \
    X(recentFile16, "")                                 \
    X(recentFile17, "")                                 \
    X(recentFile18, "")                                 \
    X(recentFile19, "")                                 \
    X(recentFile20, "")                                 \
    X(forceUSCodePage, "1")                             \
    X(associationString, "nfo,1;diz,1;txt,0;")          \
    X(autoWidthMax, "1200")                             \
    X(autoWidthMin, "200")                              \
    X(autoWidthPadding, "40")                           \
    X(shellNewTxtFile, "1")                             \
    X(saveToIni, "0")                                   \
    X(noRegistryWrite, "0")                             \
    X(tabSize, "8")                                     \
    X(noCustomTabOnNfo, "1")                            \
    X(saveWindowPos, "1")                               \
    X(languageSelect, "auto")                           \
    X(defaultSaveEncoding, "0")                         \
    X(alphaBlend, "0")                                  \
    X(alphaBlendAmount, "128")                          \
    X(currentVersion, "0")

// Slot numbers, usable wherever a setting is named at compile time.
enum class Setting : int {
#define ORVANE_SETTING_ENUM(key, def) key,
    ORVANE_SETTINGS_CATALOGUE(ORVANE_SETTING_ENUM)
#undef ORVANE_SETTING_ENUM
};

#define ORVANE_SETTING_COUNT(key, def) +1
inline constexpr int kSettingCount = 0 ORVANE_SETTINGS_CATALOGUE(ORVANE_SETTING_COUNT);
#undef ORVANE_SETTING_COUNT

inline constexpr int kRecentFileFirstSlot = static_cast<int>(Setting::recentFile01);
inline constexpr int kRecentFileSlots = 20;

static_assert(kSettingCount == 78, "the catalogue has 78 slots");
static_assert(kRecentFileFirstSlot == 42
                  && static_cast<int>(Setting::recentFile20) == kRecentFileFirstSlot + kRecentFileSlots - 1,
              "the recent files occupy slots 42 to 61");

// One persisted setting: plain text, no type. `value` starts as the default.
struct SettingsValue {
    SettingsValue(const QString &key, const QString &defaultText)
        : value(defaultText), keyName(key), defaultValue(defaultText)
    {
    }

    QString value;
    QString keyName;
    QString defaultValue;
};

class SettingsCatalogue {
public:
#define ORVANE_SETTING_MEMBER(key, def) SettingsValue key{QStringLiteral(#key), QStringLiteral(def)};
    ORVANE_SETTINGS_CATALOGUE(ORVANE_SETTING_MEMBER)
#undef ORVANE_SETTING_MEMBER

    SettingsValue &operator[](Setting setting);
    const SettingsValue &operator[](Setting setting) const;

    // Slot 0..77 in catalogue order; the order of loading and saving.
    SettingsValue &slot(int index);
    const SettingsValue &slot(int index) const;

    // recentFile01..recentFile20 by position 0..19.
    SettingsValue &recentFile(int index);
    const SettingsValue &recentFile(int index) const;

    // Slot of a stored key name, or -1; for code that only has the name as data.
    static int slotOfKey(const QString &keyName);
};

// A fresh catalogue, every value at its default. Reads nothing from any back end.
SettingsCatalogue BuildSettingsCatalogue();

// Flags are on only when exactly "1".
inline bool SettingIsOn(const SettingsValue &setting)
{
    return setting.value == QLatin1String("1");
}

inline constexpr QLatin1String kSettingOn{"1"};
inline constexpr QLatin1String kSettingOff{"0"};

// The stored text of a flag.
inline QString FlagText(bool on)
{
    return on ? QString(kSettingOn) : QString(kSettingOff);
}

// The words of `fontSelection`, in the order the Options dialog lists them.
namespace FontSelectionWord {
inline constexpr QLatin1String alwaysAscii{"alwaysAscii"};
inline constexpr QLatin1String alwaysAnsi{"alwaysAnsi"};
inline constexpr QLatin1String extensionSelectDefaultAscii{"extensionSelectDefaultAscii"};
inline constexpr QLatin1String extensionSelectDefaultAnsi{"extensionSelectDefaultAnsi"};
inline constexpr QLatin1String all[] = {alwaysAscii, alwaysAnsi, extensionSelectDefaultAscii,
                                        extensionSelectDefaultAnsi};
} // namespace FontSelectionWord

// The words of `asciiFontStyle` and `ansiFontStyle`.
namespace FontStyleWord {
inline constexpr QLatin1String normal{"normal"};
inline constexpr QLatin1String bold{"bold"};
inline constexpr QLatin1String italic{"italic"};
inline constexpr QLatin1String boldItalic{"boldItalic"};
inline constexpr QLatin1String all[] = {normal, bold, italic, boldItalic};
} // namespace FontStyleWord

// The words of `urlFollow` and `emailFollow`.
namespace FollowWord {
inline constexpr QLatin1String none{"none"};
inline constexpr QLatin1String click{"click"};
inline constexpr QLatin1String doubleClick{"doubleClick"};
inline constexpr QLatin1String ctrlClick{"ctrlClick"};
inline constexpr QLatin1String all[] = {none, click, doubleClick, ctrlClick};
} // namespace FollowWord
