#include "platform/registry_hive.h"

#include "platform/registry_hive_format.h"
#include "platform/safe_write.h"

#include <QByteArrayView>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMutex>
#include <QMutexLocker>
#include <QVector>

#include <cerrno>
#include <ctime>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace hive_format;

namespace {

Q_LOGGING_CATEGORY(lcHive, "orvane.registry.hive", QtWarningMsg)

// A file modified less than this long before we read it may be changed again
// without a new modification time: file systems stamp files from a clock
// that ticks every few milliseconds.
constexpr qint64 kSameMomentNs = 50 * 1000 * 1000;

const RegistryHive::TestHooks *g_hooks = nullptr;

// ---- the file ----

struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    qint64 modifiedNs = 0;

    bool operator==(const FileStamp &other) const
    {
        return device == other.device && inode == other.inode && size == other.size
            && modifiedNs == other.modifiedNs;
    }
};

qint64 nanoseconds(const timespec &time)
{
    return qint64(time.tv_sec) * 1000000000 + time.tv_nsec;
}

FileStamp stampOf(const struct stat &status)
{
    return FileStamp{status.st_dev, status.st_ino, status.st_size, nanoseconds(status.st_mtim)};
}

qint64 nowNs()
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return nanoseconds(now);
}

// The last few hives read, by path. One whose file was modified a moment
// before it was read is "recent": a change right after it might keep the
// stamp, so its bytes are compared before it is used again.
class HiveCache {
public:
    std::shared_ptr<const Hive> find(const QString &path, const FileStamp &stamp, bool &recent)
    {
        QMutexLocker locker(&mutex);
        for (const Entry &entry : entries) {
            if (entry.path == path && entry.stamp == stamp) {
                recent = entry.recent;
                return entry.hive;
            }
        }
        return nullptr;
    }

    void store(const QString &path, const FileStamp &stamp, bool recent, std::shared_ptr<const Hive> hive)
    {
        QMutexLocker locker(&mutex);
        dropLocked(path);
        entries.insert(entries.begin(), Entry{path, stamp, recent, std::move(hive)});
        if (entries.size() > kEntries)
            entries.pop_back();
    }

    void drop(const QString &path)
    {
        QMutexLocker locker(&mutex);
        dropLocked(path);
    }

private:
    struct Entry {
        QString path;
        FileStamp stamp;
        bool recent = false;
        std::shared_ptr<const Hive> hive;
    };
    static constexpr size_t kEntries = 4;

    void dropLocked(const QString &path)
    {
        for (auto it = entries.begin(); it != entries.end(); ++it) {
            if (it->path == path) {
                entries.erase(it);
                return;
            }
        }
    }

    QMutex mutex;
    std::vector<Entry> entries;  // most recently stored first
};

HiveCache &hiveCache()
{
    static HiveCache cache;
    return cache;
}

const std::shared_ptr<const Hive> &emptyHive()
{
    static const std::shared_ptr<const Hive> empty = parseHive(QByteArray());
    return empty;
}

class Descriptor {
public:
    explicit Descriptor(int fd) : fd(fd) {}
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;

    const int fd;
};

// Straight into the array: a large hive is not copied on its way in.
bool readAll(int fd, qsizetype sizeHint, QByteArray &bytes)
{
    bytes.resize(sizeHint + 1);
    qsizetype filled = 0;
    for (;;) {
        if (filled == bytes.size())
            bytes.resize(bytes.size() * 2);
        const ssize_t got = ::read(fd, bytes.data() + filled, size_t(bytes.size() - filled));
        if (got == 0)
            break;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        filled += got;
    }
    bytes.truncate(filled);
    return true;
}

enum class ReadStatus { Ok, Missing, Failed };

// The parsed hive of the file as it is now: the one kept from an earlier call
// while the file is unchanged, else read and parsed anew.
ReadStatus loadHive(const QString &path, std::shared_ptr<const Hive> &hive)
{
    hive = emptyHive();
    const Descriptor file(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (file.fd < 0) {
        if (errno != ENOENT && errno != ENOTDIR)
            return ReadStatus::Failed;
        hiveCache().drop(path);
        return ReadStatus::Missing;
    }
    struct stat status {};
    if (::fstat(file.fd, &status) != 0 || !S_ISREG(status.st_mode))
        return ReadStatus::Failed;
    const FileStamp stamp = stampOf(status);
    bool recent = false;
    std::shared_ptr<const Hive> kept = hiveCache().find(path, stamp, recent);
    if (kept && !recent) {
        hive = kept;
        return ReadStatus::Ok;
    }

    const qint64 readAt = nowNs();
    QByteArray bytes;
    if (!readAll(file.fd, qsizetype(status.st_size), bytes))
        return ReadStatus::Failed;
    // Changed while we read it: good for this call, not to be kept.
    struct stat after {};
    const bool steady = ::fstat(file.fd, &after) == 0 && stampOf(after) == stamp;
    const bool nowRecent = readAt - stamp.modifiedNs < kSameMomentNs;

    if (kept && bytes == kept->fileBytes) {
        hive = kept;
    } else {
        hive = parseHive(bytes);
        if (g_hooks && g_hooks->parsed)
            g_hooks->parsed(path);
    }
    if (steady)
        hiveCache().store(path, stamp, nowRecent, hive);
    else
        hiveCache().drop(path);
    return ReadStatus::Ok;
}

// Like mkdir -p, but every folder we create is private to the user.
bool makePrivateFolder(const QString &folder)
{
    if (QFileInfo(folder).isDir())
        return true;
    const QString parent = QFileInfo(folder).absolutePath();
    if (parent != folder && !makePrivateFolder(parent))
        return false;
    if (::mkdir(QFile::encodeName(folder).constData(), 0700) == 0)
        return true;
    // Another instance may have made it meanwhile; a file of that name is no folder.
    return errno == EEXIST && QFileInfo(folder).isDir();
}

// Holds flock() on "<hive>.lock" for its lifetime; closing the descriptor
// releases the lock, also when the process dies.
class HiveLock {
public:
    explicit HiveLock(const QString &hivePath)
    {
        const QByteArray lockPath = QFile::encodeName(hivePath + QStringLiteral(".lock"));
        fd = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0)
            return;
        while (::flock(fd, LOCK_EX) != 0) {
            if (errno != EINTR) {
                ::close(fd);
                fd = -1;
                return;
            }
        }
    }
    ~HiveLock()
    {
        if (fd >= 0)
            ::close(fd);
    }
    HiveLock(const HiveLock &) = delete;
    HiveLock &operator=(const HiveLock &) = delete;

    bool held() const { return fd >= 0; }

private:
    int fd = -1;
};

int syncFile(int fd)
{
    return g_hooks && g_hooks->sync ? g_hooks->sync(fd) : ::fsync(fd);
}

int renameFile(const char *from, const char *to)
{
    return g_hooks && g_hooks->rename ? g_hooks->rename(from, to) : ::rename(from, to);
}

void syncFolder(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// A reader sees either the old file or the new one, never a partial write,
// and after a crash the new one is complete: its bytes reach the disk before
// the rename makes it the hive.
bool replaceAtomically(const QString &path, const QByteArray &bytes)
{
    const QByteArray target = QFile::encodeName(path);
    QByteArray temporary = QFile::encodeName(platform::temporaryNameStem(path)) + "XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        return false;
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    bool ok = platform::writeAllBytes(fd, bytes) && syncFile(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    ok = ok && renameFile(temporary.constData(), target.constData()) == 0;
    if (!ok) {
        ::unlink(temporary.constData());
        return false;
    }
    syncFolder(QFileInfo(path).absolutePath());
    return true;
}

// A hive kept elsewhere through a symbolic link (a dotfiles folder) stays
// linked: the new file replaces the link's target, not the link.
QString writeTarget(const QString &path)
{
    const QFileInfo info(path);
    return info.isSymLink() && info.exists() ? info.canonicalFilePath() : path;
}

bool nameIsFree(const QByteArray &name)
{
    struct stat status {};
    return ::lstat(name.constData(), &status) != 0 && errno == ENOENT;
}

// Keeps a file that holds nothing of a hive under a name of its own, so that
// the fresh hive written in its place takes nothing from the user. A second
// link first: the file is never without a name.
bool keepDamagedFile(const QString &path)
{
    const QByteArray from = QFile::encodeName(path);
    const QString stem = path + QStringLiteral(".damaged-")
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    for (int n = 0; n < 1000; ++n) {
        const QString name = n == 0 ? stem : stem + QLatin1Char('-') + QString::number(n);
        const QByteArray to = QFile::encodeName(name);
        bool kept = ::link(from.constData(), to.constData()) == 0;
        if (!kept && errno == EEXIST)
            continue;
        // A file system without hard links: the rename leaves a moment
        // without a hive, which the lock keeps our own writers out of.
        if (!kept && nameIsFree(to))
            kept = ::rename(from.constData(), to.constData()) == 0;
        if (!kept)
            return false;
        qCWarning(lcHive).noquote() << QStringLiteral("The registry hive %1 is not a registry file; it was kept as %2.")
                                           .arg(path, name);
        return true;
    }
    return false;
}

enum class Edit { Refused, Unchanged, Changed };

// Writes the edited hive over the file `current` was read from, unless
// nothing changed; the caller holds the lock.
bool writeHive(const QString &path, const Hive &current, const Hive &hive)
{
    const QByteArray after = serializeHive(hive);
    if (after == current.fileBytes)
        return true;
    const QString target = writeTarget(path);
    if (current.unparseable && !keepDamagedFile(target))
        return false;
    // The next read takes the file from the disk, as every other process does.
    hiveCache().drop(path);
    return replaceAtomically(target, after);
}

// The changes of an open batch, kept under the lock until it commits.
struct OpenBatch {
    QString path;
    std::unique_ptr<HiveLock> lock;
    std::shared_ptr<const Hive> current;
    std::shared_ptr<Hive> edited;
};

OpenBatch *g_batch = nullptr;

OpenBatch *batchFor(const QString &path)
{
    return g_batch && g_batch->path == path ? g_batch : nullptr;
}

// What a read sees: an open batch's changes, else the file.
ReadStatus readHive(const QString &path, std::shared_ptr<const Hive> &hive)
{
    if (OpenBatch *batch = batchFor(path)) {
        hive = batch->edited;
        return ReadStatus::Ok;
    }
    return loadHive(path, hive);
}

template <typename EditFn>
bool updateHive(const QString &path, EditFn edit)
{
    if (OpenBatch *batch = batchFor(path)) {
        const Edit done = edit(*batch->edited);
        // Read back as a write and a read would: an edit leaves the hive's
        // indexes as they were, which the next edit or read must not trust.
        if (done == Edit::Changed)
            batch->edited = std::make_shared<Hive>(*parseHive(serializeHive(*batch->edited)));
        return done != Edit::Refused;
    }
    if (!makePrivateFolder(QFileInfo(path).absolutePath()))
        return false;
    HiveLock lock(path);
    if (!lock.held())
        return false;
    std::shared_ptr<const Hive> current;
    // A file we cannot read must never be replaced by what little we know.
    if (loadHive(path, current) == ReadStatus::Failed)
        return false;
    Hive hive = *current;
    switch (edit(hive)) {
    case Edit::Refused:
        return false;
    case Edit::Unchanged:
        return true;
    case Edit::Changed:
        break;
    }
    return writeHive(path, *current, hive);
}

} // namespace

void RegistryHive::removeStaleTemporaries()
{
    if (!QFileInfo(filePath).absoluteDir().exists())
        return;
    HiveLock lock(filePath);
    if (!lock.held())
        return;
    // Beside the hive, and beside the file it links to.
    for (const QString &file : {filePath, writeTarget(filePath)}) {
        const QFileInfo info(file);
        platform::removeStaleTemporaries(info.absolutePath(),
                                         QFileInfo(platform::temporaryNameStem(info.absoluteFilePath())).fileName());
    }
}

QString RegistryHive::DefaultPath()
{
    // A relative XDG_CONFIG_HOME is invalid and ignored (Qt would take it
    // as it is, below the working folder).
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!QDir::isAbsolutePath(config))
        config = QDir::homePath() + QStringLiteral("/.config");
    return QDir::cleanPath(config) + QStringLiteral("/orvane/registry.reg");
}

RegistryHive::RegistryHive(const QString &path)
    : filePath(path)
{
}

RegistryHive::Batch::Batch(const QString &path)
{
    if (g_batch || !makePrivateFolder(QFileInfo(path).absolutePath()))
        return;
    auto batch = std::make_unique<OpenBatch>();
    batch->path = path;
    batch->lock = std::make_unique<HiveLock>(path);
    // Without the lock or a readable file every change goes on its own, and
    // fails as it would have.
    if (!batch->lock->held() || loadHive(path, batch->current) == ReadStatus::Failed)
        return;
    batch->edited = std::make_shared<Hive>(*batch->current);
    g_batch = batch.release();
    owner = true;
}

RegistryHive::Batch::~Batch()
{
    commit();
}

bool RegistryHive::Batch::commit()
{
    if (!owner)
        return true;
    owner = false;
    std::unique_ptr<OpenBatch> batch(g_batch);
    g_batch = nullptr;
    return writeHive(batch->path, *batch->current, *batch->edited);
}

void RegistryHive::setTestHooks(const TestHooks *hooks)
{
    g_hooks = hooks;
}

bool RegistryHive::keyExists(const QString &key) const
{
    const KeyName name = keyNameOf(key);
    std::shared_ptr<const Hive> hive;
    return name.valid && readHive(filePath, hive) != ReadStatus::Failed && keyExistsIn(*hive, name);
}

RegistryHive::Lookup RegistryHive::readValue(const QString &key, const QString &valueName, QString *data) const
{
    const KeyName name = keyNameOf(key);
    if (!name.valid)
        return Lookup::NoKey;
    std::shared_ptr<const Hive> hive;
    if (readHive(filePath, hive) == ReadStatus::Failed)
        return Lookup::Error;
    if (!keyExistsIn(*hive, name))
        return Lookup::NoKey;
    const int index = valueItemOf(*hive, name.folded, valueName);
    if (index < 0)
        return Lookup::NoValue;
    const Item &item = hive->items.at(index);
    if (!item.isString)
        return Lookup::NotString;
    if (data)
        *data = stringDataOf(*hive, item);
    return Lookup::String;
}

bool RegistryHive::setString(const QString &key, const QString &valueName, const QString &data)
{
    const KeyName name = keyNameOf(key);
    if (!name.valid)
        return false;
    return updateHive(filePath, [&](Hive &hive) {
        const int existing = valueItemOf(hive, name.folded, valueName);
        if (existing >= 0) {
            Item &item = hive.items[existing];
            if (item.isString && stringDataOf(hive, item) == data)
                return Edit::Unchanged;
            // The name keeps its spelling and bytes, a comment behind a
            // string stays behind it.
            const QByteArrayView line = firstLineOf(hive, item);
            ValueTokens tokens;
            tokenizeValue(line.data(), line.size(), tokens);
            QByteArray text = line.sliced(tokens.nameFrom, tokens.nameTo - tokens.nameFrom).toByteArray();
            text += '=';
            text += quoted(data);
            if (item.isString)
                text += line.sliced(tokens.dataTo).toByteArray();
            item = freshValue(hive, text);
            return Edit::Changed;
        }
        bool changed = false;
        const int header = ensureKey(hive, name, changed);
        const Item item = freshValue(hive, (valueName.isEmpty() ? QByteArray("@") : quoted(valueName)) + '='
                                                  + quoted(data));
        hive.items.insert(valuePosition(hive, header), item);
        return Edit::Changed;
    });
}

bool RegistryHive::createKey(const QString &key)
{
    const KeyName name = keyNameOf(key);
    if (!name.valid)
        return false;
    return updateHive(filePath, [&](Hive &hive) {
        bool changed = false;
        ensureKey(hive, name, changed);
        return changed ? Edit::Changed : Edit::Unchanged;
    });
}

bool RegistryHive::deleteValue(const QString &key, const QString &valueName)
{
    const KeyName name = keyNameOf(key);
    // Checked before locking, so deleting from a hive that is not there
    // creates no folder and no lock file.
    if (!name.valid || !keyExists(key))
        return false;
    return updateHive(filePath, [&](Hive &hive) {
        if (!keyExistsIn(hive, name))
            return Edit::Refused;
        if (valueItemOf(hive, name.folded, valueName) < 0)
            return Edit::Unchanged;
        // Earlier values of the same name, shadowed so far, go too: none may
        // come back once the value is deleted.
        const QString folded = fold(valueName);
        QVector<bool> removed(hive.items.size(), false);
        for (const int header : hive.keys.value(name.folded).headers) {
            const int end = sectionEnd(hive, header);
            for (int i = header + 1; i < end; ++i)
                removed[i] = hive.items.at(i).kind == Kind::Value && foldedNameOf(hive, i) == folded;
        }
        removeMarked(hive.items, removed);
        return Edit::Changed;
    });
}

bool RegistryHive::deleteKeyTree(const QString &key)
{
    const KeyName name = keyNameOf(key);
    if (!name.valid || name.isRoot() || !keyExists(key))
        return false;
    return updateHive(filePath, [&](Hive &hive) {
        // The headers, values and blank lines of the tree's keys go; comments
        // and lines we do not understand stay where they are.
        QVector<bool> removed(hive.items.size(), false);
        bool any = false;
        for (int i = 0; i < hive.items.size(); ++i) {
            const Item &item = hive.items.at(i);
            if (item.kind != Kind::Header || !isInTree(fold(pathOf(hive, item)), name.folded))
                continue;
            any = true;
            removed[i] = true;
            const int end = sectionEnd(hive, i);
            for (int j = i + 1; j < end; ++j) {
                const Kind kind = hive.items.at(j).kind;
                removed[j] = kind == Kind::Value || kind == Kind::Blank;
            }
        }
        if (!any)
            return Edit::Refused;
        removeMarked(hive.items, removed);
        return Edit::Changed;
    });
}
