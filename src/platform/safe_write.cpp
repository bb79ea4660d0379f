#include "platform/safe_write.h"

#include "platform/interrupted_saves.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace platform {

namespace {

const SafeWriteTestHooks *g_hooks = nullptr;

// More links than this in a row are a loop, as the kernel counts them.
constexpr int kMaxLinkDepth = 40;

SafeWriteResult failure(int error)
{
    SafeWriteResult result;
    result.reason = QString::fromLocal8Bit(std::strerror(error));
    return result;
}

SafeWriteResult status(SafeWriteStatus value)
{
    SafeWriteResult result;
    result.status = value;
    return result;
}

void syncFolderOf(const QByteArray &file)
{
    QByteArray folder = file;
    const qsizetype slash = folder.lastIndexOf('/');
    folder = slash > 0 ? folder.left(slash) : QByteArray(slash == 0 ? "/" : ".");
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// The names of the file's extended attributes; a file system without them
// has none. False when they cannot be listed.
bool xattrNames(int fd, const char *path, QList<QByteArray> &names)
{
    names.clear();
    for (;;) {
        const ssize_t size = fd >= 0 ? ::flistxattr(fd, nullptr, 0) : ::listxattr(path, nullptr, 0);
        if (size < 0)
            return errno == ENOTSUP;
        QByteArray all(size, Qt::Uninitialized);
        const ssize_t got = fd >= 0 ? ::flistxattr(fd, all.data(), size_t(size))
                                    : ::listxattr(path, all.data(), size_t(size));
        if (got >= 0) {
            all.truncate(got);
            for (const QByteArray &name : all.split('\0')) {
                if (!name.isEmpty())
                    names.append(name);
            }
            return true;
        }
        if (errno != ERANGE)
            return false;
    }
}

bool xattrValue(const char *path, const char *name, QByteArray &value)
{
    for (;;) {
        const ssize_t size = ::getxattr(path, name, nullptr, 0);
        if (size < 0)
            return false;
        value.resize(size);
        const ssize_t got = ::getxattr(path, name, value.data(), size_t(size));
        if (got >= 0) {
            value.truncate(got);
            return true;
        }
        if (errno != ERANGE)
            return false;
    }
}

// Gives the new file everything of the old one but its content: owner,
// group, mode, and every extended attribute (ACLs are among them), and
// takes away what it got that the old one lacks (a folder's default ACL).
// False when any of it is refused: the replace would change the file.
bool recreateAttributes(int fd, const char *original, const struct stat &old)
{
    struct stat now {};
    if (::fstat(fd, &now) != 0)
        return false;
    if ((now.st_uid != old.st_uid || now.st_gid != old.st_gid) && ::fchown(fd, old.st_uid, old.st_gid) != 0)
        return false;
    // After the owner: a change of owner clears the set-user-ID bits.
    if (::fchmod(fd, old.st_mode & 07777) != 0)
        return false;

    QList<QByteArray> wanted;
    QList<QByteArray> inherited;
    if (!xattrNames(-1, original, wanted) || !xattrNames(fd, nullptr, inherited))
        return false;
    for (const QByteArray &name : std::as_const(inherited)) {
        if (!wanted.contains(name) && ::fremovexattr(fd, name.constData()) != 0)
            return false;
    }
    for (const QByteArray &name : std::as_const(wanted)) {
        QByteArray value;
        if (!xattrValue(original, name.constData(), value)
            || ::fsetxattr(fd, name.constData(), value.constData(), size_t(value.size()), 0) != 0)
            return false;
    }
    return true;
}

enum class Replace { Done, CannotRecreate, Failed };

// The atomic replace; CannotRecreate when the file must be written in place
// to stay what it is. `old` is null for a file that does not exist yet.
Replace replaceFile(const QByteArray &target, const QByteArray &bytes, const struct stat *old, int &error)
{
    QByteArray temporary = QFile::encodeName(temporaryNameStem(QFile::decodeName(target))) + "XXXXXX";
    // A new file gets 0666 less the umask, as every program makes one.
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return old && (error == EACCES || error == EPERM) ? Replace::CannotRecreate : Replace::Failed;
    }
    const auto drop = [&](Replace outcome, int why) {
        ::close(fd);
        ::unlink(temporary.constData());
        error = why;
        return outcome;
    };
    if (!old) {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        if (::fchmod(fd, 0666 & ~mask) != 0)
            return drop(Replace::Failed, errno);
    } else if (!recreateAttributes(fd, target.constData(), *old)) {
        return drop(Replace::CannotRecreate, errno);
    }
    // The room first, so that a full disk says so before any byte is written.
    if (!bytes.isEmpty() && ::fallocate(fd, 0, 0, bytes.size()) != 0 && errno != EOPNOTSUPP && errno != ENOSYS)
        return drop(Replace::Failed, errno);
    if (!writeAllBytes(fd, bytes) || ::fsync(fd) != 0)
        return drop(Replace::Failed, errno);
    if (::close(fd) != 0) {
        error = errno;
        ::unlink(temporary.constData());
        return Replace::Failed;
    }
    if (g_hooks && g_hooks->beforeRename)
        g_hooks->beforeRename();
    if (::rename(temporary.constData(), target.constData()) != 0) {
        error = errno;
        ::unlink(temporary.constData());
        return Replace::Failed;
    }
    syncFolderOf(target);
    return Replace::Done;
}

} // namespace

bool commitSaveFile(QSaveFile &file, QString *reason)
{
    const bool written = file.flush() && ::fsync(file.handle()) == 0;
    if (!written) {
        const QString why = file.error() != QFileDevice::NoError ? file.errorString() : QString::fromLocal8Bit(std::strerror(errno));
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
        // A write that takes nothing and reports nothing is a full disk.
        if (written == 0) {
            errno = ENOSPC;
            return false;
        }
        data += written;
        left -= written;
    }
    return true;
}

QString writeTargetOf(const QString &path)
{
    QByteArray current = QFile::encodeName(path);
    for (int depth = 0; depth < kMaxLinkDepth; ++depth) {
        struct stat status {};
        if (::lstat(current.constData(), &status) != 0 || !S_ISLNK(status.st_mode))
            return QFile::decodeName(current);
        QByteArray link(PATH_MAX, Qt::Uninitialized);
        const ssize_t size = ::readlink(current.constData(), link.data(), size_t(link.size()));
        if (size < 0 || size >= link.size())
            return QFile::decodeName(current);
        link.truncate(size);
        if (!link.startsWith('/')) {
            const qsizetype slash = current.lastIndexOf('/');
            link.prepend(slash >= 0 ? current.left(slash + 1) : QByteArray());
        }
        current = link;
    }
    return QFile::decodeName(current);
}

QString temporaryNameStem(const QString &target)
{
    return target + QStringLiteral(".orvane-save-");
}

void removeStaleTemporaries(const QString &folder, const QString &stem)
{
    const QDir dir(folder);
    const QStringList names =
        dir.entryList({stem + QStringLiteral("??????")}, QDir::Files | QDir::Hidden | QDir::System);
    const auto randomCharacter = [](QChar c) { return c.unicode() < 0x80 && c.isLetterOrNumber(); };
    for (const QString &name : names) {
        const QStringView random = QStringView(name).mid(stem.size());
        if (!std::all_of(random.begin(), random.end(), randomCharacter))
            continue;
        const QByteArray path = QFile::encodeName(dir.filePath(name));
        struct stat status {};
        if (::lstat(path.constData(), &status) == 0 && S_ISREG(status.st_mode) && status.st_uid == ::geteuid())
            ::unlink(path.constData());
    }
}

void setSafeWriteTestHooks(const SafeWriteTestHooks *hooks)
{
    g_hooks = hooks;
}

const SafeWriteTestHooks *safeWriteTestHooks()
{
    return g_hooks;
}

SafeWriteResult writeFileSafely(const QString &path, const QByteArray &bytes)
{
    const QString target = writeTargetOf(path);
    const QByteArray encoded = QFile::encodeName(target);
    struct stat old {};
    if (::stat(encoded.constData(), &old) != 0) {
        if (errno != ENOENT)
            return failure(errno);
        int error = 0;
        if (replaceFile(encoded, bytes, nullptr, error) != Replace::Done)
            return failure(error);
        return status(SafeWriteStatus::Written);
    }
    if (!S_ISREG(old.st_mode))
        return status(SafeWriteStatus::NotRegular);
    if (!(old.st_mode & S_IWUSR))
        return status(SafeWriteStatus::ReadOnly);

    // Further names of the file would keep the old text after a replace.
    const bool inPlace = old.st_nlink > 1 || (g_hooks && g_hooks->forceInPlace);
    if (!inPlace) {
        int error = 0;
        switch (replaceFile(encoded, bytes, &old, error)) {
        case Replace::Done:
            return status(SafeWriteStatus::Written);
        case Replace::Failed:
            return failure(error);
        case Replace::CannotRecreate:
            break;
        }
    }
    return writeInPlaceWithCopy(target, bytes);
}

} // namespace platform
