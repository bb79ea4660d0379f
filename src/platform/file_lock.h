#pragma once
// An advisory lock (flock) on a file itself, for a read-change-write that
// other running instances must not interleave with. No lock file is needed,
// so it also works in a folder where nothing new may be created.
//
// Replacing a file by rename gives its path a new inode. A lock still held on
// the old one protects nothing, so after waiting the lock checks that it holds
// the file the path names now, and otherwise starts again.

#include <QString>

namespace platform {

class FileLock {
public:
    enum class Mode { Shared, Exclusive };
    // What to do when the path names nothing: fail (error() is then ENOENT),
    // or create an empty file to lock, for a writer that is about to fill it.
    enum class Missing { Fail, Create };

    FileLock(const QString &path, Mode mode, Missing missing = Missing::Fail);
    ~FileLock();

    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;

    bool held() const { return m_fd >= 0; }
    // The file did not exist and was created empty for the lock.
    bool createdFile() const { return m_created; }
    // Read-only descriptor of the locked file; -1 when not held.
    int fd() const { return m_fd; }
    // errno of the failure when not held.
    int error() const { return m_error; }

private:
    int m_fd = -1;
    int m_error = 0;
    bool m_created = false;
};

} // namespace platform
