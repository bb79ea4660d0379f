/*
 * Supplies the list moves and caption texts behind the recent-files menu as functions without
 * state of their own. The two moves keep the list's length, which lets callers index every slot
 * afterwards.
 */
#include "documents/recent_list.h"

#include "settings/settings_store.h"

#include <algorithm>

QString ShortenText(const QString &s, int n, bool keepStart)
{
    if (n < 0 || n >= s.size())
        return s;
    if (keepStart)
        return s.left(n) + QStringLiteral("...");
    // n counts the kept text without the mark: a limit of 100 gives up to 105 characters here.
    return QStringLiteral("...  ") + s.right(n);
}

QString ShortFileName(const QString &path, int n)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash >= 0 && slash + 1 < path.size())
        return ShortenText(path.mid(slash + 1), n, true);
    return ShortenText(path, n, true);
}

int RecentFileCountFrom(const QString &text)
{
    return std::clamp(SettingsStore::SettingAsInt(text), 0, kRecentSlotCount);
}

bool RemoveRecentSlot(QStringList &entries, const QString &path)
{
    const qsizetype at = entries.indexOf(path);
    if (at < 0)
        return false;
    entries.removeAt(at);
    entries.append(QString());
    return true;
}

void PushRecentSlot(QStringList &entries, const QString &path)
{
    entries.prepend(path);
    entries.removeLast();
}

QString RecentCaption(const QString &path, bool fullPath)
{
    const QString shown = fullPath ? ShortenText(path, 100, false) : ShortFileName(path, 70);
    QString caption = shown;
    // Doubling comes after shortening, so that the cut cannot split a pair and leave a single '&'.
    return caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
}
