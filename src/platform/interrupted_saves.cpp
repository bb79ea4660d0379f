#include "platform/interrupted_saves.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr qsizetype kDefaultChunk = 4 * 1024 * 1024;
const char kPathName[] = "path";
const char kOldName[] = "old";
const char kOldPartName[] = "old.part";

int g_step = 0;

qsizetype chunkSize()
{
    const SafeWriteTestHooks *hooks = safeWriteTestHooks();
    return hooks && hooks->chunk > 0 ? hooks->chunk : kDefaultChunk;
}

// Before every write of the in-place path, so that a test can stop there.
void step()
{
    const SafeWriteTestHooks *hooks = safeWriteTestHooks();
    if (hooks && hooks->step)
        hooks->step(g_step++);
}

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

SafeWriteResult failure(SafeWriteStatus status, int error)
{
    SafeWriteResult result;
    result.status = status;
    result.reason = systemError(error);
    return result;
}

bool makePrivateFolders(const QByteArray &folder)
{
    struct stat status {};
    if (::stat(folder.constData(), &status) == 0)
        return S_ISDIR(status.st_mode);
    const qsizetype slash = folder.lastIndexOf('/');
    if (slash > 0 && !makePrivateFolders(folder.left(slash)))
        return false;
    return ::mkdir(folder.constData(), 0700) == 0 || errno == EEXIST;
}

void syncFolder(const QByteArray &folder)
{
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Writes the record's "path" and keeps it locked for as long as the save
// runs (the descriptor, or -1): a record whose lock can be had belongs to a
// save that no process is running any more.
int writeLockedPath(const QByteArray &path, const QByteArray &bytes)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return -1;
    if (::flock(fd, LOCK_EX) != 0 || !writeAllBytes(fd, bytes) || ::fsync(fd) != 0) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

// True when a running save holds the record.
bool recordInUse(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder + QLatin1Char('/') + QLatin1String(kPathName)).constData(),
                          O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

// Copies everything `from` holds, from its start, to `to`, in chunks; `to`
// ends where the copy ends. With `hooked`, each write is a step.
bool copyBytes(int from, int to, bool hooked)
{
    QByteArray buffer(chunkSize(), Qt::Uninitialized);
    off_t offset = 0;
    for (;;) {
        const ssize_t got = ::pread(from, buffer.data(), size_t(buffer.size()), offset);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (got == 0)
            break;
        if (hooked)
            step();
        const QByteArray piece = QByteArray::fromRawData(buffer.constData(), got);
        if (::lseek(to, offset, SEEK_SET) < 0 || !writeAllBytes(to, piece))
            return false;
        offset += got;
    }
    return ::ftruncate(to, offset) == 0;
}

// Writes `bytes` over the file's start in chunks, cuts off the rest, syncs.
bool overwrite(int fd, const QByteArray &bytes)
{
    const qsizetype chunk = chunkSize();
    for (qsizetype at = 0; at < bytes.size(); at += chunk) {
        step();
        const QByteArray piece = QByteArray::fromRawData(bytes.constData() + at, std::min(chunk, bytes.size() - at));
        if (::lseek(fd, at, SEEK_SET) < 0 || !writeAllBytes(fd, piece))
            return false;
    }
    step();
    return ::ftruncate(fd, bytes.size()) == 0 && ::fsync(fd) == 0;
}

void removeRecord(const QString &record)
{
    const QByteArray folder = QFile::encodeName(record);
    // The copy first: without it the record is one of an unfinished copy.
    ::unlink((folder + '/' + kOldName).constData());
    ::unlink((folder + '/' + kOldPartName).constData());
    ::unlink((folder + '/' + kPathName).constData());
    ::rmdir(folder.constData());
    syncFolder(QFile::encodeName(interruptedSavesFolder()));
}

// A record of the file's bytes as they are now; its folder, or empty with
// errno set. `lock` holds the record for the caller until it closes it.
QString keepOldBytes(const QByteArray &target, int fd, off_t size, int &lock)
{
    const QByteArray saves = QFile::encodeName(interruptedSavesFolder());
    if (!makePrivateFolders(saves))
        return QString();
    QByteArray folder = saves + "/save-XXXXXX";
    if (!::mkdtemp(folder.data()))
        return QString();
    const QString record = QFile::decodeName(folder);
    const QByteArray part = folder + '/' + kOldPartName;
    lock = writeLockedPath(folder + '/' + kPathName, target);
    bool ok = lock >= 0;
    int copy = -1;
    if (ok) {
        copy = ::open(part.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        ok = copy >= 0;
    }
    if (ok && ::fallocate(copy, 0, 0, std::max<off_t>(1, size)) != 0 && errno != EOPNOTSUPP
        && errno != ENOSYS)
        ok = false;
    ok = ok && copyBytes(fd, copy, true) && ::fsync(copy) == 0;
    int error = ok ? 0 : errno;
    if (copy >= 0 && ::close(copy) != 0 && ok) {
        ok = false;
        error = errno;
    }
    // Named "old" only when complete.
    if (ok && ::rename(part.constData(), (folder + '/' + kOldName).constData()) != 0) {
        ok = false;
        error = errno;
    }
    if (ok) {
        syncFolder(folder);
        syncFolder(saves);
        return record;
    }
    removeRecord(record);
    if (lock >= 0)
        ::close(lock);
    lock = -1;
    errno = error ? error : EIO;
    return QString();
}

std::optional<InterruptedSave> readRecord(const QString &folder)
{
    QFile path(folder + QLatin1Char('/') + QLatin1String(kPathName));
    const QString old = folder + QLatin1Char('/') + QLatin1String(kOldName);
    if (!QFileInfo(old).isFile() || !path.open(QIODevice::ReadOnly))
        return std::nullopt;
    InterruptedSave save;
    save.record = folder;
    save.path = QFile::decodeName(path.readAll());
    save.oldCopy = old;
    if (save.path.isEmpty())
        return std::nullopt;
    return save;
}

} // namespace

QString interruptedSavesFolder()
{
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (!QDir::isAbsolutePath(state))
        state = QDir::homePath() + QStringLiteral("/.local/state");
    return state + QStringLiteral("/orvane/interrupted-saves");
}

QList<InterruptedSave> interruptedSaves()
{
    QList<InterruptedSave> saves;
    const QDir folder(interruptedSavesFolder());
    const QFileInfoList records =
        folder.entryInfoList({QStringLiteral("save-*")}, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Time);
    const QDateTime settled = QDateTime::currentDateTime().addSecs(-60);
    for (const QFileInfo &record : records) {
        const QString path = record.absoluteFilePath();
        if (recordInUse(path))
            continue;
        if (auto save = readRecord(path))
            saves.append(*save);
        // A copy that never got its name: the file was never touched. A
        // minute old, it is no save that is just starting.
        else if (record.lastModified() < settled)
            removeRecord(path);
    }
    return saves;
}

std::optional<InterruptedSave> interruptedSaveOf(const QString &path)
{
    const QString target = writeTargetOf(path);
    for (const InterruptedSave &save : interruptedSaves()) {
        if (save.path == target)
            return save;
    }
    return std::nullopt;
}

bool restoreInterruptedSave(const InterruptedSave &save, QString *reason)
{
    const int from = ::open(QFile::encodeName(save.oldCopy).constData(), O_RDONLY | O_CLOEXEC);
    const int to = ::open(QFile::encodeName(save.path).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    bool ok = from >= 0 && to >= 0 && copyBytes(from, to, false) && ::fsync(to) == 0;
    const int error = errno;
    if (from >= 0)
        ::close(from);
    if (to >= 0)
        ok = ::close(to) == 0 && ok;
    if (!ok) {
        if (reason)
            *reason = systemError(error);
        return false;
    }
    removeRecord(save.record);
    return true;
}

void dropInterruptedSave(const InterruptedSave &save)
{
    removeRecord(save.record);
}

SafeWriteResult writeInPlaceWithCopy(const QString &target, const QByteArray &bytes)
{
    g_step = 0;
    const QByteArray encoded = QFile::encodeName(target);
    const int fd = ::open(encoded.constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return failure(SafeWriteStatus::Failed, errno);
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        const int error = errno;
        ::close(fd);
        return failure(SafeWriteStatus::Failed, error);
    }
    if (!S_ISREG(status.st_mode)) {
        ::close(fd);
        SafeWriteResult result;
        result.status = SafeWriteStatus::NotRegular;
        return result;
    }
    // Room for the new bytes before anything is copied or changed: a full
    // disk or the size limit stops us with the file as it was. File systems
    // without the call just go on.
    if (bytes.size() > status.st_size && ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, bytes.size()) != 0
        && errno != EOPNOTSUPP && errno != ENOSYS) {
        const int error = errno;
        ::close(fd);
        return failure(SafeWriteStatus::Failed, error);
    }
    int lock = -1;
    const QString record = keepOldBytes(encoded, fd, status.st_size, lock);
    const auto release = qScopeGuard([&lock] {
        if (lock >= 0)
            ::close(lock);
    });
    if (record.isEmpty()) {
        const int error = errno;
        ::close(fd);
        return failure(SafeWriteStatus::NoCopy, error);
    }
    if (!overwrite(fd, bytes)) {
        // The file may hold part of the new bytes now: the old ones go back,
        // and if even that fails the record stays for the next start.
        const int error = errno;
        ::close(fd);
        if (const auto save = readRecord(record))
            restoreInterruptedSave(*save);
        return failure(SafeWriteStatus::Failed, error);
    }
    if (::close(fd) != 0)
        return failure(SafeWriteStatus::Failed, errno);
    step();
    removeRecord(record);
    SafeWriteResult result;
    result.status = SafeWriteStatus::Written;
    result.inPlace = true;
    return result;
}

} // namespace platform
