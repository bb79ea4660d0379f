#include "platform/safe_write.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

SafeWriteResult failure(int error)
{
    SafeWriteResult result;
    result.reason = systemError(error);
    return result;
}

// Only a folder that refuses us new files calls for writing in place; any
// other reason the temporary could not be made (no such folder, a read-only
// file system, a full disk) would stop the in-place write as well.
bool folderRefusesNewFiles(const QString &folder)
{
    return ::access(QFile::encodeName(folder).constData(), W_OK | X_OK) != 0 && errno == EACCES;
}

SafeWriteResult writeInPlace(const QString &path, const QByteArray &bytes)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return failure(errno);
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        const int error = errno;
        ::close(fd);
        return failure(error);
    }
    if (!S_ISREG(status.st_mode)) {
        ::close(fd);
        SafeWriteResult result;
        result.status = SafeWriteStatus::NotRegular;
        return result;
    }
    // Reserve the room before the old contents are touched: a full disk or
    // the file size limit stops us here, with the file as it was. File
    // systems without the call just go on.
    if (bytes.size() > status.st_size && ::fallocate(fd, 0, 0, bytes.size()) != 0 && errno != EOPNOTSUPP
        && errno != ENOSYS) {
        const int error = errno;
        ::close(fd);
        return failure(error);
    }
    if (!writeAllBytes(fd, bytes) || ::ftruncate(fd, bytes.size()) != 0 || ::fsync(fd) != 0) {
        const int error = errno;
        ::close(fd);
        return failure(error);
    }
    if (::close(fd) != 0)
        return failure(errno);
    SafeWriteResult result;
    result.status = SafeWriteStatus::Written;
    result.inPlace = true;
    return result;
}

} // namespace

bool commitSaveFile(QSaveFile &file, QString *reason)
{
    const bool written = file.flush() && ::fsync(file.handle()) == 0;
    if (!written) {
        const QString why = file.error() != QFileDevice::NoError ? file.errorString() : systemError(errno);
        file.cancelWriting();
        file.commit();
        if (reason)
            *reason = why;
        return false;
    }
    if (!file.commit()) {
        if (reason)
            *reason = file.errorString();
        return false;
    }
    return true;
}

bool writeAllBytes(int fd, const QByteArray &bytes)
{
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, static_cast<size_t>(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        left -= written;
    }
    return true;
}

SafeWriteResult writeFileSafely(const QString &path, const QByteArray &bytes)
{
    SafeWriteResult result;
    struct stat status {};
    const bool exists = ::stat(QFile::encodeName(path).constData(), &status) == 0;
    if (exists && !S_ISREG(status.st_mode)) {
        result.status = SafeWriteStatus::NotRegular;
        return result;
    }
    if (exists && !(status.st_mode & S_IWUSR)) {
        result.status = SafeWriteStatus::ReadOnly;
        return result;
    }

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        // The temporary goes beside the file a symbolic link points at.
        const QString target = exists ? QFileInfo(path).canonicalFilePath() : QString();
        if (!target.isEmpty() && folderRefusesNewFiles(QFileInfo(target).absolutePath()))
            return writeInPlace(target, bytes);
        result.reason = file.errorString();
        return result;
    }
    if (file.write(bytes) != bytes.size()) {
        result.reason = file.errorString();
        file.cancelWriting();
        return result;
    }
    if (!commitSaveFile(file, &result.reason))
        return result;
    result.status = SafeWriteStatus::Written;
    return result;
}

} // namespace platform
