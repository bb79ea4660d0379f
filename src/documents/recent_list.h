#pragma once
// The recent-files list without menus or store: the twenty entries (slot 0 the
// newest, "" an empty slot), their moves, and the captions of the entries.

#include <QString>
#include <QStringList>

inline constexpr int kRecentSlotCount = 20;

// s itself when n is negative or not below its length; else with keepStart
// the first n characters and "...", without it "...  " and the last n.
QString ShortenText(const QString &s, int n, bool keepStart);

// The part after the last '/' (the whole path when there is none or nothing
// follows it), shortened to n keeping its start; a negative n gives the bare
// name unshortened.
QString ShortFileName(const QString &path, int n);

// The number of entries shown, from the text of `recentFileCount`: a number
// clamped to 0..20, a text that is no number counts 0.
int RecentFileCountFrom(const QString &text);

// Removes the first occurrence of `path`: every later slot moves up by one
// and the last becomes empty. False when the path is in no slot.
bool RemoveRecentSlot(QStringList &entries, const QString &path);

// Puts `path` into slot 0, moving the others down; the last one drops out.
void PushRecentSlot(QStringList &entries, const QString &path);

// The menu caption of a slot: the path's end (limit 100) with full paths, else
// the file name's start (limit 70); '&' doubled, as menu texts take a single
// one for a mnemonic.
QString RecentCaption(const QString &path, bool fullPath);
