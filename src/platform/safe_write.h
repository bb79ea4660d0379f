#pragma once
// Writing a whole file so that a failure does not leave half of it: the bytes
// go to a temporary file beside it, which replaces the file by rename only
// once everything is written and synced (QSaveFile). The replaced file's
// permissions are kept, and a symbolic link keeps pointing at the file.
//
// A writable file in a folder where the user may not create files (a program
// folder, a shared folder) cannot get a temporary beside it. Such a file is
// written in place instead: the space is reserved first, so that a full disk
// fails before the old contents are touched, then the bytes are written, the
// rest cut off and everything synced. The file keeps its inode, owner and mode.

#include <QByteArray>
#include <QString>

class QSaveFile;

namespace platform {

enum class SafeWriteStatus {
    Written,
    ReadOnly,    // the file's mode has no owner-write bit
    NotRegular,  // something other than a regular file has that name
    Failed,      // the system refused; reason says why
};

struct SafeWriteResult {
    SafeWriteStatus status = SafeWriteStatus::Failed;
    QString reason;        // the system's error text when Failed
    bool inPlace = false;  // written in place, for want of a temporary file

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
// writes and interrupted calls; false with errno set on failure.
bool writeAllBytes(int fd, const QByteArray &bytes);

} // namespace platform
