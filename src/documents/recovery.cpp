/*
 * Keeps one locked copy of a document's unsaved text on disk for this process and finds the copies
 * that ended processes left behind. Keep, on the caller's thread, puts a finished Job into the
 * single slot `pending`; the worker in run() takes it from there, and write() turns it into a file
 * that replaces the copy before it. `lock` guards the slot, the flags and the held copy, and
 * `changed` wakes both the worker and those who wait for it. FindLeftCopy tells a left copy from a
 * live one by trying its flock; the caller then passes the result to Adopt or Remove, or just
 * destroys it, which leaves the file for another time.
 */
#include "documents/recovery.h"

#include "platform/safe_write.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRandomGenerator>
#include <QStringEncoder>

#include <cerrno>
#include <cstring>
#include <ctime>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The context of this file's texts, spelled at each call so that the
// translation tools find it.
struct DocumentRecoveryText {
    Q_DECLARE_TR_FUNCTIONS(DocumentRecoveryText)
};

// A copy is this line, then path, encoding, written and length, one per line, then an empty line
// and the text as UTF-8. readHeader refuses a file that begins otherwise.
const char kMagic[] = "ORVANE RECOVERY 1\n";
const char kSuffix[] = ".recovery";
// Must match what write() builds: a job name ending in kSuffix, followed by ".tmp-" and random
// digits.
const char kTemporaryMark[] = ".recovery.tmp-";
// A temporary older than this that nobody holds is what a crash mid-write left.
constexpr int kStaleTemporarySeconds = 60;
// More than any header: a path is at most 4096 bytes, twice that in hex.
constexpr qsizetype kMaxHeaderBytes = 64 * 1024;
// A qint64 has at most 19 digits, so every length fits the field: 1234 is stored as
// 00000000000000001234.
constexpr int kLengthDigits = 20;
// Counted in UTF-16 units, not bytes; one piece can grow to 3 MiB of UTF-8.
constexpr qsizetype kEncodePiece = qsizetype(1) << 20;

// The words are stored in the copies. Renaming one makes readHeader refuse the copies already
// written with it.
const struct {
    TextEncoding encoding;
    const char *word;
} kEncodingWords[] = {
    {TextEncoding::None, "default"},       {TextEncoding::Ansi, "ansi"},
    {TextEncoding::Western1252, "cp1252"}, {TextEncoding::Utf8, "utf8"},
    {TextEncoding::Utf16LE, "utf16le"},    {TextEncoding::Utf16BE, "utf16be"},
    {TextEncoding::Utf8NoMark, "utf8-nomark"},
};

// An encoding without a word is stored as "default" and so comes back as TextEncoding::None.
QByteArray encodingWord(TextEncoding encoding)
{
    for (const auto &entry : kEncodingWords)
        if (entry.encoding == encoding)
            return entry.word;
    return "default";
}

// Leaves `encoding` untouched for an unknown word; readHeader then rejects the whole copy.
bool encodingOfWord(const QByteArray &word, TextEncoding &encoding)
{
    for (const auto &entry : kEncodingWords) {
        if (word == entry.word) {
            encoding = entry.encoding;
            return true;
        }
    }
    return false;
}

// Cleans the path as text only and resolves no links, so one file reached through two links has
// two keys and two separate copies.
QString absolutePath(const QString &path)
{
    return path.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// `bytes` must be a multiple of 4, because whole 32-bit words are filled: 8 bytes are two words
// and give 16 hex digits.
QByteArray randomHex(int bytes)
{
    QByteArray raw(bytes, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(raw.data()), bytes / 4);
    return raw.toHex();
}

// Each missing folder of an absolute path is made 0700, as the base
// directory rules ask for the folders they name.
bool makeFolders(const QByteArray &path)
{
    // The search starts at 1 to pass over the leading slash: "/a/b" makes "/a" first and then
    // "/a/b".
    for (qsizetype slash = path.indexOf('/', 1); ; slash = path.indexOf('/', slash + 1)) {
        const QByteArray part = slash < 0 ? path : path.left(slash);
        // EEXIST is the usual answer for the upper folders. It also comes when a plain file has
        // the name; opening with O_DIRECTORY in openFolder refuses that one.
        if (::mkdir(part.constData(), 0700) != 0 && errno != EEXIST)
            return false;
        if (slash < 0)
            return true;
    }
}

// The state folder's own "orvane" folder, opened without following a link;
// -1 when it is missing (and not to be made), not a folder, or not ours. Its
// mode is narrowed to 0700 when something made it wider: it holds unsaved text.
int openFolder(bool create)
{
    const QString folder = DocumentRecovery::FolderPath();
    const QByteArray base = QFile::encodeName(QFileInfo(folder).path());
    if (create && !makeFolders(base))
        return -1;
    // The base folder may be a link of the user's own choosing; ours may not.
    const int baseFd = ::open(base.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (baseFd < 0)
        return -1;
    if (create && ::mkdirat(baseFd, "orvane", 0700) != 0 && errno != EEXIST) {
        ::close(baseFd);
        return -1;
    }
    const int fd = ::openat(baseFd, "orvane", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    ::close(baseFd);
    if (fd < 0)
        return -1;
    // The checks ask the open descriptor, not the path, so they describe the very folder the
    // caller goes on to use.
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != ::geteuid()
        || ((status.st_mode & 077) != 0 && ::fchmod(fd, 0700) != 0)) {
        ::close(fd);
        return -1;
    }
    // The caller owns this descriptor and has to close it.
    return fd;
}

// Fills the buffer completely or fails: short reads are continued, and an end of file before
// `size` bytes counts as an error. The descriptor's own position is neither used nor moved.
bool readAt(int fd, char *data, qsizetype size, off_t offset)
{
    while (size > 0) {
        const ssize_t got = ::pread(fd, data, size_t(size), offset);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        data += got;
        size -= got;
        offset += got;
    }
    return true;
}

// headerBytes is also the offset at which the text begins; pathHex stays in hex because it is only
// compared.
struct Header {
    QByteArray pathHex;
    TextEncoding encoding = TextEncoding::None;
    QDateTime written;
    qint64 textBytes = 0;
    qint64 headerBytes = 0;
};

// The header, strictly as it is written; false for anything else.
bool readHeader(int fd, qint64 fileSize, Header &header)
{
    QByteArray head(qMin<qint64>(fileSize, kMaxHeaderBytes), Qt::Uninitialized);
    if (!readAt(fd, head.data(), head.size(), 0) || !head.startsWith(kMagic))
        return false;
    // The first empty line ends the header. No value can contain a line break, since the path is
    // in hex.
    const qsizetype end = head.indexOf("\n\n");
    if (end < 0)
        return false;
    // sizeof counts the closing NUL, which is not in the file.
    const qsizetype magicBytes = qsizetype(sizeof kMagic) - 1;
    const QList<QByteArray> lines = head.mid(magicBytes, end - magicBytes).split('\n');
    // Number and order of the lines are fixed, and must match what Keep and write() put out.
    const char *const keys[] = {"path", "encoding", "written", "length"};
    if (lines.size() != 4)
        return false;
    QByteArray values[4];
    for (int i = 0; i < 4; ++i) {
        // The space belongs to the prefix, so the "path " line of an untitled document yields an
        // empty value.
        const QByteArray prefix = QByteArray(keys[i]) + ' ';
        if (!lines[i].startsWith(prefix))
            return false;
        values[i] = lines[i].mid(prefix.size());
    }
    header.pathHex = values[0];
    header.written = QDateTime::fromString(QString::fromLatin1(values[2]), Qt::ISODateWithMs);
    bool number = false;
    header.textBytes = values[3].toLongLong(&number);
    header.headerBytes = end + 2;
    // The length must account for the rest of the file exactly: a header of 150 bytes with length
    // 1000 needs a file of 1150. That rejects a cut-off copy, and also means FindLeftCopy can size
    // its buffer by textBytes without meeting a negative number.
    return encodingOfWord(values[1], header.encoding) && header.written.isValid() && number
           && header.textBytes == fileSize - header.headerBytes;
}

} // namespace

// Closing gives up the lock but leaves the file, so the copy can be offered again. After Adopt or
// Remove fd is -1 and nothing happens here.
LeftCopy::~LeftCopy()
{
    if (fd >= 0)
        ::close(fd);
}

DocumentRecovery::DocumentRecovery() : token(randomHex(8).toStdString()) {}

DocumentRecovery::~DocumentRecovery()
{
    {
        std::lock_guard<std::mutex> guard(lock);
        // Set under the lock, or the worker could test its condition, miss the flag and then sleep
        // through the notification.
        stopping = true;
    }
    changed.notify_all();
    if (worker.joinable())
        worker.join();
    // Unlocked, the copy is what the next start offers.
    if (heldFd >= 0)
        ::close(heldFd);
}

QString DocumentRecovery::FolderPath()
{
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
    if (!QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/state");
    return QDir::cleanPath(base) + QStringLiteral("/orvane");
}

QString DocumentRecovery::KeyOf(const QString &documentPath)
{
    if (documentPath.isEmpty())
        return QStringLiteral("untitled");
    // Hashing the absolute path gives "notes.txt" opened from /home/u the same key as
    // "/home/u/notes.txt".
    const QByteArray hash = QCryptographicHash::hash(QFile::encodeName(absolutePath(documentPath)),
                                                     QCryptographicHash::Sha256);
    return QString::fromLatin1(hash.toHex().left(32));
}

// The name, header and text are all fixed here, before the lock is taken, so the worker needs
// nothing from the editor and is not held up by the copying.
void DocumentRecovery::Keep(const QString &documentPath, TextEncoding encoding, const QDateTime &when,
                            const std::vector<QStringView> &pieces)
{
    auto job = std::make_unique<Job>();
    job->name = (KeyOf(documentPath) + QLatin1Char('-')).toStdString() + token + kSuffix;
    job->header = kMagic;
    // Hex keeps a line break or any other odd byte in a file name from disturbing the line format.
    job->header += "path " + QFile::encodeName(absolutePath(documentPath)).toHex() + '\n';
    job->header += "encoding " + encodingWord(encoding) + '\n';
    job->header += "written " + when.toUTC().toString(Qt::ISODateWithMs).toLatin1() + '\n';
    // The window waits only for a plain copy of the text; encoding it takes
    // several times as long and is left to the worker.
    qsizetype size = 0;
    for (QStringView piece : pieces)
        size += piece.size();
    // Sized once for the total, then filled in place: pieces of 3 and 5 units go to offsets 0 and
    // 3.
    job->text = QString(size, Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(job->text.data());
    for (QStringView piece : pieces) {
        std::memcpy(out, piece.utf16(), size_t(piece.size()) * sizeof(char16_t));
        out += piece.size();
    }

    std::lock_guard<std::mutex> guard(lock);
    pending = std::move(job);
    // The thread starts with the first copy. It stays joinable until the destructor joins it, so
    // there is at most one.
    if (!worker.joinable())
        worker = std::thread([this] { run(); });
    changed.notify_all();
}

void DocumentRecovery::run()
{
    std::unique_lock<std::mutex> guard(lock);
    for (;;) {
        changed.wait(guard, [this] { return stopping || pending; });
        // Reached without a job only when stopping. A job queued before the stop is still written
        // first, and the loop ends on the next pass.
        if (!pending)
            return;
        const std::unique_ptr<Job> job = std::move(pending);
        // Set before unlocking: `pending` is already empty here, and without this flag Flush,
        // Discard and Adopt would take the worker for idle.
        busy = true;
        guard.unlock();
        // A failure needs no handling here, because the previous copy then stays in place and
        // held.
        write(*job);
        guard.lock();
        busy = false;
        changed.notify_all();
    }
}

// Whatever can make this return false happens before or at the rename, so on failure the previous
// copy, its descriptor and its lock are as they were.
bool DocumentRecovery::write(const Job &job)
{
    const int dir = openFolder(true);
    if (dir < 0)
        return false;
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
        temporary = job.name + ".tmp-" + randomHex(8).toStdString();
        fd = ::openat(dir, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        // Only a name already taken is worth another random one; other errors would come back.
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0) {
        ::close(dir);
        return false;
    }
    // Held from the start, and kept on the copy it becomes: the lock says that
    // its writer still runs. The mode is exact whatever the umask.
    bool ok = ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fchmod(fd, 0600) == 0;
    // The length goes in last, over a field of fixed width; pieces of the
    // text are encoded as they are written, so no second large buffer is
    // needed, and one encoder keeps a surrogate pair split between two
    // pieces one character.
    const QByteArray lengthField = "length ";
    // Offset of the first digit: a header of 120 bytes puts the field at bytes 127 to 146.
    const qsizetype lengthAt = job.header.size() + lengthField.size();
    ok = ok && platform::writeAllBytes(fd, job.header + lengthField + QByteArray(kLengthDigits, '0') + "\n\n");
    QStringEncoder utf8(QStringEncoder::Utf8);
    qint64 textBytes = 0;
    // 2,500,000 units go out as two full pieces and one of 402,848. An empty text skips the loop
    // and is stored with length 0.
    for (qsizetype at = 0; ok && at < job.text.size(); at += kEncodePiece) {
        const QByteArray bytes = utf8(QStringView(job.text).mid(at, kEncodePiece));
        ok = platform::writeAllBytes(fd, bytes);
        textBytes += bytes.size();
    }
    const QByteArray length = QByteArray::number(textBytes).rightJustified(kLengthDigits, '0');
    ok = ok && ::pwrite(fd, length.constData(), size_t(length.size()), lengthAt) == length.size();
    // The content has to be on disk before the rename, or a power cut could leave the final name
    // on a file without its text.
    ok = ok && ::fdatasync(fd) == 0;
    {
        std::lock_guard<std::mutex> guard(lock);
        ok = ok && ::renameat(dir, temporary.c_str(), dir, job.name.c_str()) == 0;
        if (ok) {
            if (heldFd >= 0) {
                // With an unchanged name the rename has already replaced the old file, and
                // unlinking would delete the new copy. The names differ when the document got
                // another path, as from "untitled" to a hash; then the old file must go.
                if (heldName != job.name)
                    ::unlinkat(dir, heldName.c_str(), 0);
                ::close(heldFd);
            }
            // The descriptor stays open on purpose: its lock is what marks the copy as in use.
            heldFd = fd;
            heldName = job.name;
        }
    }
    if (ok) {
        // The rename itself must survive a power cut as well.
        ::fsync(dir);
    } else {
        ::unlinkat(dir, temporary.c_str(), 0);
        ::close(fd);
    }
    ::close(dir);
    return ok;
}

void DocumentRecovery::Flush()
{
    std::unique_lock<std::mutex> guard(lock);
    // `pending` alone is not enough, as it is empty while the worker is still writing. Without any
    // job this returns at once.
    changed.wait(guard, [this] { return !pending && !busy; });
}

void DocumentRecovery::Discard()
{
    std::unique_lock<std::mutex> guard(lock);
    // The waiting job goes first, so that the worker cannot take it up next. A write under way is
    // not interrupted; it must end before its file can be removed as the held one.
    pending.reset();
    changed.wait(guard, [this] { return !busy; });
    dropHeldLocked();
}

// Unlinks before closing: as long as the lock is held, no other process can claim the copy in
// between.
void DocumentRecovery::dropHeldLocked()
{
    if (heldFd < 0)
        return;
    const int dir = openFolder(false);
    if (dir >= 0) {
        ::unlinkat(dir, heldName.c_str(), 0);
        ::close(dir);
    }
    ::close(heldFd);
    heldFd = -1;
    heldName.clear();
}

QString DocumentRecovery::OwnCopyPath()
{
    std::lock_guard<std::mutex> guard(lock);
    return heldFd < 0 ? QString() : FolderPath() + QLatin1Char('/') + QString::fromStdString(heldName);
}

std::unique_ptr<LeftCopy> DocumentRecovery::FindLeftCopy(const QString &documentPath)
{
    const int dir = openFolder(false);
    if (dir < 0)
        return nullptr;
    // closedir closes the descriptor that fdopendir was given, and `dir` is still needed to open
    // and unlink entries.
    const int listFd = ::dup(dir);
    DIR *listing = listFd >= 0 ? ::fdopendir(listFd) : nullptr;
    if (!listing) {
        if (listFd >= 0)
            ::close(listFd);
        ::close(dir);
        return nullptr;
    }
    const std::string prefix = (KeyOf(documentPath) + QLatin1Char('-')).toStdString();
    const QString wanted = absolutePath(documentPath);
    const QByteArray wantedHex = QFile::encodeName(wanted).toHex();
    std::unique_ptr<LeftCopy> best;
    Header bestHeader;
    while (const dirent *entry = ::readdir(listing)) {
        const std::string name = entry->d_name;
        const bool temporary = name.find(kTemporaryMark) != std::string::npos;
        // Longer than prefix and suffix together, so there is at least one character of token: for
        // "untitled-" and ".recovery" the name must exceed 18 characters. Temporaries are taken
        // whatever their document, for the clean-up below.
        const bool copy = !temporary && name.size() > prefix.size() + sizeof kSuffix - 1
                          && name.compare(0, prefix.size(), prefix) == 0
                          && name.compare(name.size() - (sizeof kSuffix - 1), std::string::npos, kSuffix) == 0;
        if (!copy && !temporary)
            continue;
        // O_NONBLOCK keeps the open from hanging on a FIFO with a fitting name; the check for a
        // regular file then drops it.
        const int fd = ::openat(dir, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        // flock belongs to an opening of the file, not to the process, so this process's own held
        // copy is refused here like that of any other window.
        struct stat status {};
        // A lock that cannot be had belongs to a window that still runs.
        if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_uid != ::geteuid()
            || (status.st_mode & 077) != 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            continue;
        }
        if (temporary) {
            // The age matters although the lock was free: write() creates its temporary a moment
            // before locking it, and a fresh one may belong to a writer at that point.
            if (status.st_mtime < std::time(nullptr) - kStaleTemporarySeconds)
                ::unlinkat(dir, name.c_str(), 0);
            ::close(fd);
            continue;
        }
        // The full path is compared because the key holds only half of the hash. Of two copies
        // with the same time the one met first stays.
        Header header;
        if (!readHeader(fd, status.st_size, header) || header.pathHex != wantedHex
            || (best && header.written <= bestHeader.written)) {
            ::close(fd);
            continue;
        }
        // Assigning destroys the previous best, which unlocks it and leaves its file in the
        // folder. From the next step on `best` owns fd, so nothing else may close it.
        best = std::make_unique<LeftCopy>();
        best->fd = fd;
        best->name = name;
        bestHeader = header;
    }
    ::closedir(listing);
    ::close(dir);
    if (!best)
        return nullptr;
    // Only the winner's text is read, after the scan. If that fails, destroying `best` unlocks the
    // copy and its file stays.
    QByteArray bytes(bestHeader.textBytes, Qt::Uninitialized);
    if (!readAt(best->fd, bytes.data(), bytes.size(), bestHeader.headerBytes))
        return nullptr;
    best->documentPath = wanted;
    best->encoding = bestHeader.encoding;
    best->written = bestHeader.written;
    best->text = QString::fromUtf8(bytes);
    return best;
}

void DocumentRecovery::Adopt(LeftCopy &copy)
{
    std::unique_lock<std::mutex> guard(lock);
    pending.reset();
    changed.wait(guard, [this] { return !busy; });
    // A process holds one copy at a time, so its own has to go before the left one takes its
    // place.
    dropHeldLocked();
    const int dir = openFolder(false);
    // On this way out `copy` still has its lock, and its file stays in the folder.
    if (dir < 0 || copy.fd < 0) {
        if (dir >= 0)
            ::close(dir);
        return;
    }
    // With this process's token in the name, the next write for the same document replaces the
    // adopted file.
    const std::string name = (KeyOf(copy.documentPath) + QLatin1Char('-')).toStdString() + token + kSuffix;
    if (::renameat(dir, copy.name.c_str(), dir, name.c_str()) == 0) {
        heldFd = copy.fd;
        heldName = name;
        // Ownership has moved to heldFd. Otherwise ~LeftCopy would close it, and the copy would
        // look abandoned while this process runs.
        copy.fd = -1;
        copy.name = name;
    }
    ::close(dir);
}

void DocumentRecovery::Remove(LeftCopy &copy)
{
    // Makes a second call, or one after Adopt, do nothing.
    if (copy.fd < 0)
        return;
    const int dir = openFolder(false);
    if (dir >= 0) {
        ::unlinkat(dir, copy.name.c_str(), 0);
        ::close(dir);
    }
    ::close(copy.fd);
    copy.fd = -1;
}

QString RecoveryQuestion(const LeftCopy &copy, const QDateTime &fileModified)
{
    const QString when = QLocale::system().toString(copy.written.toLocalTime(), QLocale::ShortFormat);
    // The path and the time are put in by one arg() call, so a "%2" inside a file name is not
    // taken for a placeholder.
    QString text = copy.documentPath.isEmpty()
        ? DocumentRecoveryText::tr("Orvane ended without closing an untitled document that had "
                                   "unsaved changes. Its text was kept at %1.")
              .arg(when)
        : DocumentRecoveryText::tr("Orvane ended without closing this file while it had unsaved "
                                   "changes:\n%1\nThe changed text was kept at %2.")
              .arg(copy.documentPath, when);
    // An untitled document passes an invalid time and gets no note.
    if (fileModified.isValid() && fileModified > copy.written)
        text += QLatin1Char('\n')
            + DocumentRecoveryText::tr("The file has been changed on disk since then; the kept "
                                       "text is older than the file.");
    text += QStringLiteral("\n\n");
    text += copy.documentPath.isEmpty()
        ? DocumentRecoveryText::tr("Recover the text?\nYes: recover it as an unsaved document.\n"
                                   "No: discard it.\nCancel: keep it and ask again at the next start.")
        : DocumentRecoveryText::tr("Recover the changes? The file on disk stays as it is until you "
                                   "save.\nYes: recover them.\nNo: discard them.\n"
                                   "Cancel: keep them and ask again when the file is opened next.");
    return text;
}
