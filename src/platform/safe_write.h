#pragma once
// Writing a whole file so that only its content changes and a failure or a
// crash never leaves the user without the old or the new bytes.
//
// A symbolic link is written through: the file it points at (at the end of
// a chain of links) is the one written, and the link stays.
//
// The usual way is the atomic replace: the bytes go to a temporary file
// beside the file, which is given the file's owner, group, mode, ACLs and
// extended attributes and is synced before a rename puts it in the file's
// place. A reader sees the old file or the new one, never a mix.
//
// Where the replace cannot recreate the file exactly, the file is written in
// place instead, keeping its inode: a file with further hard links (they
// would keep the old text), an owner or group we cannot give a new file, an
// attribute the new file will not take, a folder that refuses us new files.
// Before the first byte of it changes, a copy of its old bytes is made in the
// user's state folder (see interrupted_saves.h); the copy is removed once the
// new bytes are on the disk. A crash in between leaves the copy, from which
// the old bytes can be put back. When no copy can be made the file is not
// touched and the save fails.

#include <QByteArray>
#include <QString>

#include <functional>

class QSaveFile;

namespace platform {

enum class SafeWriteStatus {
    Written,
    ReadOnly,    // the file's mode has no owner-write bit
    NotRegular,  // something other than a regular file has that name
    NoCopy,      // an in-place write was needed and no copy of the old bytes could be kept; reason says why
    Failed,      // the system refused; reason says why
};

struct SafeWriteResult {
    SafeWriteStatus status = SafeWriteStatus::Failed;
    QString reason;        // the system's error text when Failed or NoCopy
    bool inPlace = false;  // written in place, after a copy of the old bytes

    bool ok() const { return status == SafeWriteStatus::Written; }
};

// A file without the owner-write bit is refused even for root: the rename
// would otherwise slip past its read-only state.
SafeWriteResult writeFileSafely(const QString &path, const QByteArray &bytes);

// Commits an open QSaveFile only once its bytes are really written: Qt's own
// commit() writes the last buffered bytes (all of a small file) and renames
// even when that write fails, which on a full disk would replace the file
// with an empty one and report success. False, with the reason, otherwise;
// the temporary is then removed and the file stays as it was.
bool commitSaveFile(QSaveFile &file, QString *reason);

// Writes all of `bytes` at the descriptor's position, going on after short
// writes and interrupted calls; false with errno set on failure (ENOSPC for a
// write that the disk could take only part of).
bool writeAllBytes(int fd, const QByteArray &bytes);

// The file a write to `path` reaches: symbolic links followed to their end,
// also to a target that does not exist yet. `path` itself when it is no link.
QString writeTargetOf(const QString &path);

// The name of a temporary file the replace makes beside `target`, without
// the random part (which is six characters): "<name>.orvane-save-". The
// settings hive uses it too, and the settings store removes its own stale
// ones by it, never a file of the user's that merely looks random.
QString temporaryNameStem(const QString &target);

// Removes the regular files of the user's in `folder` named `stem` and six
// letters or digits (the random part of mkstemp), the temporaries of writes
// that a crash or a kill cut short. The caller holds the lock that every
// writer of those temporaries holds, so none of them is still being written.
void removeStaleTemporaries(const QString &folder, const QString &stem);

// For tests only: `step` is called before every write of the in-place path
// (the copy of the old bytes and the file itself) and after its last, with a
// running count, so that a test can end the process at any of them;
// `chunk` is the largest single write (0 for the default).
struct SafeWriteTestHooks {
    std::function<void(int step)> step;
    qsizetype chunk = 0;
    // Overrides whether the replace may recreate the file, to reach the
    // in-place path without a read-only folder.
    bool forceInPlace = false;
    // Called in the replace when the temporary is complete, just before the
    // rename.
    std::function<void()> beforeRename;
};
void setSafeWriteTestHooks(const SafeWriteTestHooks *hooks);

} // namespace platform
