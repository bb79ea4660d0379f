/*
 * Lets code reach the generated members of the catalogue by enum, slot number, recent-file
 * position or key name. Two tables expanded from the one list, member pointers and key texts,
 * share the slot as index, so a slot found by name selects the matching member.
 */
#include "settings/settings_catalogue.h"

#include <QtGlobal>

namespace {

using Member = SettingsValue SettingsCatalogue::*;

constexpr Member kSlotMembers[] = {
#define ORVANE_SETTING_POINTER(key, def) &SettingsCatalogue::key,
    ORVANE_SETTINGS_CATALOGUE(ORVANE_SETTING_POINTER)
#undef ORVANE_SETTING_POINTER
};

constexpr QLatin1String kSlotKeys[] = {
#define ORVANE_SETTING_KEY(key, def) QLatin1String(#key),
    ORVANE_SETTINGS_CATALOGUE(ORVANE_SETTING_KEY)
#undef ORVANE_SETTING_KEY
};

static_assert(sizeof(kSlotMembers) / sizeof(kSlotMembers[0]) == kSettingCount);

} // namespace

SettingsValue &SettingsCatalogue::operator[](Setting setting)
{
    return slot(static_cast<int>(setting));
}

const SettingsValue &SettingsCatalogue::operator[](Setting setting) const
{
    return slot(static_cast<int>(setting));
}

SettingsValue &SettingsCatalogue::slot(int index)
{
    // The caller must keep the index in range: Q_ASSERT checks nothing in a build with
    // QT_NO_DEBUG.
    Q_ASSERT(index >= 0 && index < kSettingCount);
    return this->*kSlotMembers[index];
}

const SettingsValue &SettingsCatalogue::slot(int index) const
{
    Q_ASSERT(index >= 0 && index < kSettingCount);
    return this->*kSlotMembers[index];
}

SettingsValue &SettingsCatalogue::recentFile(int index)
{
    Q_ASSERT(index >= 0 && index < kRecentFileSlots);
    // Position 0 is slot 42 and position 19 is slot 61.
    return slot(kRecentFileFirstSlot + index);
}

const SettingsValue &SettingsCatalogue::recentFile(int index) const
{
    Q_ASSERT(index >= 0 && index < kRecentFileSlots);
    return slot(kRecentFileFirstSlot + index);
}

int SettingsCatalogue::slotOfKey(const QString &keyName)
{
    for (int i = 0; i < kSettingCount; ++i) {
        // An exact match, unlike the INI lookup, which ignores case: "wordwrap" gives -1.
        if (keyName == kSlotKeys[i])
            return i;
    }
    return -1;
}

SettingsCatalogue BuildSettingsCatalogue()
{
    return SettingsCatalogue();
}
