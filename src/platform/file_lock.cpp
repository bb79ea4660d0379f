#include "platform/file_lock.h"

#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

FileLock::FileLock(const QString &path, Mode mode, Missing missing)
{
    const QByteArray name = QFile::encodeName(path);
    const int operation = mode == Mode::Exclusive ? LOCK_EX : LOCK_SH;
    // A dangling symbolic link reads as missing yet cannot be created anew;
    // give up instead of going round for ever.
    int createAttempts = 0;
    for (;;) {
        bool created = false;
        // Non-blocking open, so that a FIFO in the file's place cannot hang us.
        int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0 && errno == ENOENT && missing == Missing::Create) {
            if (++createAttempts > 100) {
                m_error = EEXIST;
                return;
            }
            fd = ::open(name.constData(), O_RDONLY | O_CREAT | O_EXCL | O_NONBLOCK | O_CLOEXEC, 0666);
            if (fd < 0 && errno == EEXIST)
                continue;  // another instance made it first; lock that one
            created = fd >= 0;
        }
        if (fd < 0) {
            m_error = errno;
            return;
        }
        while (::flock(fd, operation) != 0) {
            if (errno != EINTR) {
                m_error = errno;
                ::close(fd);
                return;
            }
        }
        struct stat locked {};
        struct stat current {};
        if (::fstat(fd, &locked) == 0 && ::stat(name.constData(), &current) == 0
            && locked.st_dev == current.st_dev && locked.st_ino == current.st_ino) {
            m_fd = fd;
            m_created = created;
            return;
        }
        // Replaced or removed while we waited: lock whatever is there now.
        ::close(fd);
    }
}

FileLock::~FileLock()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

} // namespace platform
