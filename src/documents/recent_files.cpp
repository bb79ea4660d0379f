#include "main/form01_main.h"

#include "documents/recent_list.h"
#include "shell/registry.h"
#include "settings/settings_store.h"

#include <QAction>
#include <QMenu>

#include <algorithm>

namespace {

QStringList recentSlots(SettingsCatalogue &settings)
{
    QStringList entries;
    for (int i = 0; i < kRecentSlotCount; ++i)
        entries.append(settings.recentFile(i).value);
    return entries;
}

} // namespace

void TformMain::RebuildRecentMenu()
{
    const int shown = RecentFileCountFrom(settings().recentFileCount.value);
    const bool fullPath = SettingIsOn(settings().recentFileFullPath);
    for (int i = 0; i < kRecentSlotCount; ++i) {
        const QString &path = settings().recentFile(i).value;
        QAction *item = recentItems[i];
        if (path.isEmpty()) {
            item->setVisible(false);
            item->setText(QString());
            continue;
        }
        // The caption is set even for a filled slot beyond the chosen count, which is merely
        // hidden. With a count of 5, slots 5 to 19 stay invisible.
        item->setText(RecentCaption(path, fullPath));
        item->setVisible(i < shown);
    }
}

void TformMain::AddRecentFile(const QString &path)
{
    if (path.isEmpty())
        return;
    // The list's slots change together: one write of the hive.
    const auto batch = store->useIniFile ? nullptr : RegBatchChanges();
    // Removing first re-reads the entries, so that entries another running
    // instance added in the meantime are kept.
    RemoveRecentFile(path);
    QStringList entries = recentSlots(settings());
    if (!entries.contains(path))
        PushRecentSlot(entries, path);

    // Slots beyond the chosen list size are emptied whenever a file is added.
    const int kept = RecentFileCountFrom(settings().recentFileCount.value);
    for (int i = 0; i < kRecentSlotCount; ++i) {
        SettingsValue &slot = settings().recentFile(i);
        if (i < kept) {
            slot.value = entries.at(i);
            store->SaveSetting(slot);
        } else {
            SetSetting(slot, QString());
        }
    }
    RebuildRecentMenu();
}

void TformMain::RemoveRecentFile(const QString &path)
{
    ReloadRecentList();
    QStringList entries = recentSlots(settings());
    if (!path.isEmpty() && RemoveRecentSlot(entries, path)) {
        for (int i = 0; i < kRecentSlotCount; ++i)
            SetSetting(settings().recentFile(i), entries.at(i));
    }
    RebuildRecentMenu();
}

void TformMain::ReloadRecentList()
{
    for (int i = 0; i < kRecentSlotCount; ++i)
        store->LoadSetting(settings().recentFile(i));
}

void TformMain::ClearRecentList()
{
    for (int i = 0; i < kRecentSlotCount; ++i)
        SetSetting(settings().recentFile(i), QString());
    RebuildRecentMenu();
}

void TformMain::RecentItemClick(QAction *sender)
{
    if (!sender)
        return;
    bool isNumber = false;
    const int slot = sender->data().toInt(&isNumber);
    if (!isNumber || slot < 0 || slot >= kRecentSlotCount)
        return;
    // This has to be a copy: RemoveRecentFile reloads and rewrites the slots, and a reference into
    // one would change during that call.
    const QString path = settings().recentFile(slot).value;
    if (path.isEmpty())
        return;
    if (!AskToSaveChanges())
        return;
    if (!LoadDocument(path, QString()))
        RemoveRecentFile(path);
}

void TformMain::connectRecentCommands()
{
    // The twenty items are inserted into File1 after the menus are built, so
    // the click is taken from the menu, which reports every item it holds.
    connect(File1, &QMenu::triggered, this, [this](QAction *action) {
        // File1 also reports its other actions, whose data could be mistaken for a slot number, so
        // only members of recentItems pass.
        if (std::find(recentItems.begin(), recentItems.end(), action) != recentItems.end())
            RecentItemClick(action);
    });
}
