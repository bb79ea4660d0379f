#pragma once
// The copies of old bytes that make a save in place safe (safe_write.h).
//
// Before a file is written in place, its bytes are copied into a record of
// their own: a private folder $XDG_STATE_HOME/orvane/interrupted-saves/save-XXXXXX
// holding "path" (the file's name, as bytes) and "old" (its bytes from
// before, exactly). "old" gets its name only once it is complete and synced,
// so a record with "old" always holds the whole file. The record goes once
// the new bytes are synced. A record that is still there at a later start
// belongs to a save that never finished: the file may hold the new bytes,
// the old ones, or the new ones up to some point and the old ones after.

#include "platform/safe_write.h"

#include <QList>
#include <QString>

#include <optional>

namespace platform {

struct InterruptedSave {
    QString record;  // the record's folder
    QString path;    // the file the save was writing
    QString oldCopy; // the file holding its bytes from before the save
};

// $XDG_STATE_HOME/orvane/interrupted-saves (~/.local/state/... without it).
QString interruptedSavesFolder();

// The complete records of saves that no process runs any more (a running
// save holds a lock on its record), the newest first. Records of copies that
// never completed are removed on the way.
QList<InterruptedSave> interruptedSaves();

// The newest complete record for the file a write to `path` reaches.
std::optional<InterruptedSave> interruptedSaveOf(const QString &path);

// Writes the old bytes back into the file, in place, and then removes the
// record; on failure the record stays and `reason` says why.
bool restoreInterruptedSave(const InterruptedSave &save, QString *reason = nullptr);

// Removes the record (the user keeps the file as it is).
void dropInterruptedSave(const InterruptedSave &save);

// For writeFileSafely: the in-place write of an existing regular file,
// after a record of its old bytes.
SafeWriteResult writeInPlaceWithCopy(const QString &target, const QByteArray &bytes);

// The hooks writeFileSafely's tests set; nullptr when none.
const SafeWriteTestHooks *safeWriteTestHooks();

} // namespace platform
