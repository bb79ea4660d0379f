#include "shell/desktop_integration.h"

#include "platform/file_lock.h"
#include "platform/safe_write.h"
#include "shell/desktop_files.h"
#include "shell/desktop_state.h"
#include "shell/registry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QRandomGenerator>

#include <cerrno>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace desktopintegration {

const char kEntryId[] = "orvane.desktop";
const char kOpenWithEntryId[] = "orvane-open-with.desktop";

namespace {

const QString kOwnTypePrefix = QStringLiteral("text/x-orvane-");
const char kIconName[] = "orvane";

bool validExtension(const QString &extension)
{
    return desktopfiles::extensionFault(extension) == desktopfiles::ExtensionFault::None;
}

// A relative path would mean something else in each folder it is started from. Tabs and line
// breaks in the path are fine, as the entry escapes them.
bool validProgram(const QString &programPath)
{
    return QDir::isAbsolutePath(programPath) && desktopfiles::fitsDesktopEntry(programPath);
}

// ---- desktop entries ----

// The entry an installation puts in applications/, built into the program.
QByteArray installedEntry()
{
    QFile file(QStringLiteral(":/desktop/orvane.desktop"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Only a file that is missing or carries our marker may be replaced.
bool mayReplace(const QString &path)
{
    return !pathTaken(path) || desktopfiles::isManagedEntry(readAll(path));
}

// False only when a deletion failed: a missing file, or one without our marker, leaves nothing to
// undo.
bool removeManagedEntry(const QString &path)
{
    if (!pathTaken(path) || !desktopfiles::isManagedEntry(readAll(path)))
        return true;
    return QFile::remove(path);
}

// The installed icon by its name where an icon theme folder has it, else the
// icon beside the program.
QString iconFor(const Folders &f, const QString &programPath)
{
    QStringList bases{f.dataHome};
    bases += f.dataDirs;
    for (const QString &base : bases) {
        const QString theme = base + QStringLiteral("/icons/hicolor");
        const QStringList sizes = QDir(theme).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        for (const QString &size : sizes) {
            for (const char *suffix : {".png", ".svg"}) {
                if (QFileInfo(theme + QLatin1Char('/') + size + QStringLiteral("/apps/") + QLatin1String(kIconName)
                              + QLatin1String(suffix))
                            .isFile())
                    return QLatin1String(kIconName);
            }
        }
    }
    return QFileInfo(programPath).absolutePath() + QLatin1Char('/') + QLatin1String(kIconName) + QStringLiteral(".png");
}

bool entriesNeeded(const Record &r)
{
    return r.appPaths || !r.associations.isEmpty() || r.openWith;
}

// A program path that a launcher would not take as it is is started
// through a link of ours with a plain path.
bool syncLauncher(const Folders &f, Record &r)
{
    const QString path = f.launcher();
    // Where the link's own path needs quotes too (a home folder with blanks),
    // it still helps GLib, which cannot take a '%' in a program's path.
    const bool better = desktopfiles::isPlainArgument(path)
                        || (r.program.contains(QLatin1Char('%')) && !path.contains(QLatin1Char('%')));
    const bool wanted = entriesNeeded(r) && !desktopfiles::isPlainArgument(r.program) && better;
    struct stat status {};
    const bool ours = r.launcher && r.launcher->path == path && pathTaken(path, &status) && S_ISLNK(status.st_mode)
                      && linkTarget(path) == r.launcher->target;
    if (!wanted) {
        if (ours)
            ::unlink(QFile::encodeName(path).constData());
        if (r.launcher) {
            const QString folder = QFileInfo(path).absolutePath();
            ::rmdir(QFile::encodeName(folder).constData());
            ::rmdir(QFile::encodeName(QFileInfo(folder).absolutePath()).constData());
        }
        r.launcher.reset();
        return true;
    }
    if (ours && r.launcher->target == r.program)
        return true;
    if (pathTaken(path) && !ours)
        return false;
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    // Made beside it and renamed over it, so the name never goes missing.
    const QString temporary = path + QStringLiteral(".new");
    ::unlink(QFile::encodeName(temporary).constData());
    if (::symlink(QFile::encodeName(r.program).constData(), QFile::encodeName(temporary).constData()) != 0)
        return false;
    if (::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData()) != 0) {
        ::unlink(QFile::encodeName(temporary).constData());
        return false;
    }
    r.launcher = LinkRecord{path, r.program};
    return true;
}

desktopfiles::DesktopEntry entryFor(const Folders &f, const Record &r)
{
    desktopfiles::DesktopEntry entry;
    entry.programPath = r.program;
    if (r.launcher && r.launcher->target == r.program)
        entry.launcher = r.launcher->path;
    entry.icon = iconFor(f, r.program);
    return entry;
}

// The entry lists the installed entry's types and the associated ones: a
// default in mimeapps.list counts only for a type the entry lists, and an
// entry of the user's hides the installed one of the same id. Someone
// else's file under our id fails a registration but is no concern of an undo.
enum class EntryUse { Register, Undo };

bool syncMainEntry(const Folders &f, const Record &r, EntryUse use)
{
    const QString path = f.entry(kEntryId);
    if (!r.appPaths && r.associations.isEmpty())
        return removeManagedEntry(path);
    if (!mayReplace(path))
        return use == EntryUse::Undo;
    if (!validProgram(r.program))
        return false;
    desktopfiles::DesktopEntry entry = entryFor(f, r);
    const QByteArray installed = installedEntry();
    QStringList types = r.associations.values();
    types.sort();
    types.removeDuplicates();
    entry.mimeTypes = desktopfiles::entryMimeTypes(installed);
    for (const QString &type : types) {
        if (!entry.mimeTypes.contains(type))
            entry.mimeTypes.append(type);
    }
    const QByteArray text = desktopfiles::desktopEntryText(installed, entry);
    return readAll(path) == text || writeFile(path, text);
}

bool syncOpenWithEntry(const Folders &f, const Record &r)
{
    const QString path = f.entry(kOpenWithEntryId);
    if (!r.openWith)
        return removeManagedEntry(path);
    if (!mayReplace(path) || !validProgram(r.program))
        return false;
    desktopfiles::DesktopEntry entry = entryFor(f, r);
    entry.mimeTypes = {QStringLiteral("text/plain"), QStringLiteral("application/octet-stream")};
    // Listed for every file, shown in no menu; the main entry is the one to launch.
    entry.noDisplay = true;
    const QByteArray text = desktopfiles::desktopEntryText(installedEntry(), entry);
    return readAll(path) == text || writeFile(path, text);
}

// The cache of the applications folder, which GLib needs to see the entries'
// types. One that only our entries made goes with them; one that lists other
// entries by now serves them and stays.
void refreshDesktop(const Folders &f, Record &r)
{
    const bool hadCache = pathTaken(f.mimeInfoCache());
    refreshDesktopDatabase(f);
    if (!hadCache && pathTaken(f.mimeInfoCache()))
        r.createdMimeInfoCache = true;
    if (r.createdMimeInfoCache && !entriesNeeded(r)) {
        // Nothing but its group line left: no other entry lists a type.
        if (readAll(f.mimeInfoCache()).trimmed() == "[MIME Cache]" || !pathTaken(f.mimeInfoCache()))
            QFile::remove(f.mimeInfoCache());
        r.createdMimeInfoCache = false;
    }
}

// ---- MIME types ----

QString lookUpMimeType(const QString &extension)
{
    // Matching goes by the name alone, so no file "x.txt" has to exist. isDefault means
    // application/octet-stream, the answer for a name the database does not know; an association
    // with that type would cover every unknown file, so the extension gets a type of its own.
    const QMimeDatabase database;
    const QMimeType type = database.mimeTypeForFile(QStringLiteral("x.") + extension, QMimeDatabase::MatchExtension);
    if (!type.isValid() || type.isDefault())
        return desktopfiles::ownMimeTypeName(extension);
    return type.name();
}

bool isOwnType(const QString &type)
{
    return type.startsWith(kOwnTypePrefix);
}

bool syncMimePackage(const Folders &f, Record &r)
{
    QList<desktopfiles::OwnMimeType> types;
    for (auto it = r.associations.cbegin(); it != r.associations.cend(); ++it) {
        if (isOwnType(it.value()))
            types.append({it.value(), desktopfiles::globPattern(it.key()),
                          QCoreApplication::translate("DesktopIntegration", "%1 file").arg(it.key().toUpper())});
    }
    const QString path = f.mimePackage();
    if (types.isEmpty()) {
        if (!pathTaken(path))
            return true;
        if (!QFile::remove(path))
            return false;
        // A database that holds no package any more is only what the tool
        // generated for ours.
        const QString packages = QFileInfo(path).absolutePath();
        if (r.createdMimeFolder && QDir(packages).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
            r.createdMimeFolder = false;
            return QDir(f.mimeFolder()).removeRecursively();
        }
        r.createdMimeFolder = false;
    } else {
        const QByteArray text = desktopfiles::mimePackageText(types);
        if (readAll(path) == text)
            return true;
        if (!pathTaken(f.mimeFolder()))
            r.createdMimeFolder = true;
        if (!writeFile(path, text))
            return false;
    }
    refreshMimeDatabase(f);
    return true;
}

// ---- defaults ----

const QByteArray &ourId()
{
    static const QByteArray id(kEntryId);
    return id;
}

QList<QByteArray> withoutOurs(QList<QByteArray> ids)
{
    ids.removeAll(ourId());
    return ids;
}

// No value makes withDefaultApplications remove the key; joining an empty list would leave the key
// behind with nothing after the '='.
std::optional<QByteArray> valueOf(const QList<QByteArray> &ids)
{
    if (ids.isEmpty())
        return std::nullopt;
    return desktopfiles::joinDesktopIds(ids);
}

// Candidate paths of a desktop file id below an applications folder:
// "a-b.desktop" may also be "a/b.desktop".
QStringList idPaths(const QString &folder, const QString &id)
{
    // Each dash may stand for a folder, and the recursion tries all combinations: "a-b-c.desktop"
    // gives a-b-c, a/b-c, a/b/c and a-b/c. The loop stops at a dash in first place, which would
    // make a folder without a name.
    QStringList paths{folder + QLatin1Char('/') + id};
    for (qsizetype dash = id.indexOf(QLatin1Char('-')); dash > 0; dash = id.indexOf(QLatin1Char('-'), dash + 1))
        paths += idPaths(folder + QLatin1Char('/') + id.left(dash), id.mid(dash + 1));
    return paths;
}

bool installed(const Folders &f, const QByteArray &id)
{
    QStringList folders{f.applications()};
    for (const QString &dir : f.dataDirs)
        folders.append(dir + QStringLiteral("/applications"));
    for (const QString &folder : folders) {
        for (const QString &path : idPaths(folder, QString::fromUtf8(id))) {
            if (QFileInfo(path).isFile())
                return true;
        }
    }
    return false;
}

// The default the desktop uses for a type: the first installed entry of the
// first list that names the type, a desktop-specific list before the plain
// one, the user's before the system's.
QByteArray effectiveDefault(const Folders &f, const QString &type)
{
    // The order of this list is the order of precedence. With "gnome" among the desktops, each
    // folder gives gnome-mimeapps.list before its mimeapps.list.
    QStringList files;
    const auto addFolder = [&files, &f](const QString &folder) {
        for (const QString &desktop : f.desktops)
            files.append(folder + QLatin1Char('/') + desktop + QStringLiteral("-mimeapps.list"));
        files.append(folder + QStringLiteral("/mimeapps.list"));
    };
    addFolder(f.configHome);
    for (const QString &dir : f.configDirs)
        addFolder(dir);
    addFolder(f.applications());
    for (const QString &dir : f.dataDirs)
        addFolder(dir + QStringLiteral("/applications"));

    // A list that names only entries which are not installed does not end the search; the next one
    // is asked. Our own id therefore counts only once our entry is on disk.
    for (const QString &file : files) {
        const std::optional<QByteArray> value = desktopfiles::defaultApplications(readAll(file), type.toUtf8());
        if (!value)
            continue;
        for (const QByteArray &id : desktopfiles::desktopIds(*value)) {
            if (installed(f, id))
                return id;
        }
    }
    return QByteArray();
}

// Makes our entry the type's default, keeping what was there: the kept
// default is replaced only when the type's default is not ours, so a second
// association never keeps ourselves.
bool takeDefault(const Folders &f, Record &r, const QString &type)
{
    const QString path = f.mimeApps();
    // The lock may have to create mimeapps.list, which needs its folder.
    if (!QDir().mkpath(f.configHome))
        return false;
    // Held until the function returns, so reading the list, choosing the value and writing it form
    // one step for everyone who takes this lock.
    const platform::FileLock lock(path, platform::FileLock::Mode::Exclusive, platform::FileLock::Missing::Create);
    if (!lock.held())
        return false;
    // Lets giveBackDefault delete the file again once nothing is left in it.
    if (lock.createdFile())
        r.createdMimeApps = true;
    const QByteArray text = readAll(path);
    const std::optional<QByteArray> current = desktopfiles::defaultApplications(text, type.toUtf8());
    const QList<QByteArray> currentIds = current ? desktopfiles::desktopIds(*current) : QList<QByteArray>();
    // As with the hive's backup value: a type without a default leaves
    // what was kept before as it was.
    if (currentIds.value(0) != ourId()) {
        // With "a.desktop;" as the current default, that is kept, replacing anything kept earlier.
        // With no current default, "none" is kept only if nothing was kept before. If ours comes
        // first already and nothing is kept, the entries behind ours are.
        if ((current && !current->isEmpty()) || !r.kept.contains(type))
            r.kept.insert(type, current);
    } else if (!r.kept.contains(type)) {
        r.kept.insert(type, valueOf(withoutOurs(currentIds)));
    }

    // The kept ones follow ours, so the desktop falls back on them should our
    // entry disappear with the program.
    const std::optional<QByteArray> kept = r.kept.value(type);
    // A kept "a.desktop;b.desktop;" is written as "orvane.desktop;a.desktop;b.desktop;". Ours is
    // filtered out of the kept ones so that it never stands there twice.
    const QByteArray value = desktopfiles::joinDesktopIds(
            QList<QByteArray>{ourId()} + withoutOurs(kept ? desktopfiles::desktopIds(*kept) : QList<QByteArray>()));
    if (current == value)
        return true;
    if (platform::writeFileSafely(path, desktopfiles::withDefaultApplications(text, type.toUtf8(), value)).ok())
        return true;
    // The file the lock has just made would otherwise stay behind empty.
    if (lock.createdFile()) {
        QFile::remove(path);
        r.createdMimeApps = false;
    }
    return false;
}

// Gives the kept default back, but only while the default is still ours:
// one the user or another program chose since is left alone.
bool giveBackDefault(const Folders &f, Record &r, const QString &type)
{
    // Two levels, because two cases differ: the outer one is empty when nothing was recorded for
    // the type, the inner one when it is on record that the type had no default.
    const std::optional<std::optional<QByteArray>> kept =
            r.kept.contains(type) ? std::optional<std::optional<QByteArray>>(r.kept.value(type)) : std::nullopt;
    r.kept.remove(type);
    const QString path = f.mimeApps();
    const platform::FileLock lock(path, platform::FileLock::Mode::Exclusive, platform::FileLock::Missing::Fail);
    // Without a file there is no default of ours to take back, which counts as done.
    if (!lock.held())
        return lock.error() == ENOENT;
    const QByteArray text = readAll(path);
    const std::optional<QByteArray> current = desktopfiles::defaultApplications(text, type.toUtf8());
    const QList<QByteArray> currentIds = current ? desktopfiles::desktopIds(*current) : QList<QByteArray>();
    if (currentIds.value(0) != ourId())
        return true;
    // If the record says there was no default, the key is removed. If there is no record, only
    // ours is taken out: "orvane.desktop;a.desktop;" becomes "a.desktop;".
    const std::optional<QByteArray> restored = kept ? *kept : valueOf(withoutOurs(currentIds));
    const QByteArray changed = desktopfiles::withDefaultApplications(text, type.toUtf8(), restored);
    // The file goes only if we made it, no other type still has a kept default and nothing but
    // white space would remain.
    if (r.createdMimeApps && r.kept.isEmpty() && changed.trimmed().isEmpty()) {
        r.createdMimeApps = false;
        return QFile::remove(path);
    }
    return platform::writeFileSafely(path, changed).ok();
}

// "txt" gives "TXT file.txt". The extension keeps its case here, while the record's keys are lower
// case.
QString templateName(const QString &extension)
{
    return extension.toUpper() + QStringLiteral(" file.") + extension;
}

// Device and inode together, such as "2049:77", since an inode number is unique only within its
// file system.
QString inodeText(const struct stat &status)
{
    return QString::number(static_cast<qulonglong>(status.st_dev)) + QLatin1Char(':')
           + QString::number(static_cast<qulonglong>(status.st_ino));
}

// ~/.local/bin/orvane: made only where the name is free, replaced only while
// it is still the link we made.
bool placeLink(const Folders &f, Record &r, const QString &programPath)
{
    // A missing folder is not created and not a failure; there is simply no link then.
    const QString bin = QFileInfo(f.binLink()).absolutePath();
    if (!QFileInfo(bin).isDir())
        return true;
    const QString link = f.binLink();
    const QByteArray linkName = QFile::encodeName(link);
    struct stat status {};
    if (!pathTaken(link, &status)) {
        if (::symlink(QFile::encodeName(programPath).constData(), linkName.constData()) != 0)
            return false;
        r.link = LinkRecord{link, programPath};
        return true;
    }
    // Ours means a symbolic link at the recorded path that still has the recorded target. Anything
    // else under the name is left there and counts as success.
    const bool ours = S_ISLNK(status.st_mode) && r.link && r.link->path == link
                      && linkTarget(link) == r.link->target;
    if (!ours || r.link->target == programPath)
        return true;
    // A new link under a free name beside it, renamed over the old one: the
    // name never goes missing, and no file of the user's is in the way.
    QByteArray temporary;
    // Only a name that is already taken leads to another try, at most a hundred of them; any other
    // error would come back each time.
    for (int attempt = 0; temporary.isEmpty(); ++attempt) {
        if (attempt == 100)
            return false;
        const QByteArray candidate = QFile::encodeName(
                bin + QStringLiteral("/.orvane-link-") + QString::number(QRandomGenerator::global()->generate(), 16));
        if (::symlink(QFile::encodeName(programPath).constData(), candidate.constData()) == 0)
            temporary = candidate;
        else if (errno != EEXIST)
            return false;
    }
    if (::rename(temporary.constData(), linkName.constData()) != 0) {
        ::unlink(temporary.constData());
        return false;
    }
    r.link->target = programPath;
    return true;
}

bool removeLink(Record &r)
{
    if (!r.link)
        return true;
    // The record forgets the link before the checks, so a link that someone has changed since is
    // no longer regarded as ours. unlink removes the link itself, not the program it points to.
    const LinkRecord link = *r.link;
    r.link.reset();
    struct stat status {};
    if (!pathTaken(link.path, &status) || !S_ISLNK(status.st_mode) || linkTarget(link.path) != link.target)
        return true;
    return ::unlink(QFile::encodeName(link.path).constData()) == 0;
}

} // namespace

QString mimeTypeForExtension(const QString &extension)
{
    const Record r = readRecord(Folders::current());
    // The recorded type goes before a fresh look-up, so the answer remains the type the
    // association was made with even if the MIME database has changed since.
    const QString recorded = r.associations.value(extension.toLower());
    return recorded.isEmpty() ? lookUpMimeType(extension) : recorded;
}

bool associate(const QString &extension, const QString &programPath)
{
    if (RegistryWritesDenied() || !validExtension(extension) || !validProgram(programPath))
        return false;
    const Folders f = Folders::current();
    Session session(f);
    if (!session.open())
        return false;
    Record &r = session.record;
    const QString key = extension.toLower();
    QString type = r.associations.value(key);
    if (type.isEmpty())
        type = lookUpMimeType(extension);
    r.associations.insert(key, type);
    r.program = programPath;

    bool ok = !isOwnType(type) || syncMimePackage(f, r);
    ok = syncLauncher(f, r) && ok;
    ok = syncOpenWithEntry(f, r) && ok;
    // A default is set only for a type our entry lists.
    const bool entryWritten = syncMainEntry(f, r, EntryUse::Register);
    ok = entryWritten && takeDefault(f, r, type) && ok;
    refreshDesktop(f, r);
    ok = session.save() && ok;
    // A desktop-specific list, which we never write, may still override ours.
    return ok && effectiveDefault(f, type) == ourId();
}

bool unassociate(const QString &extension)
{
    if (RegistryWritesDenied())
        return false;
    const Folders f = Folders::current();
    Session session(f);
    if (!session.open())
        return false;
    Record &r = session.record;
    const QString key = extension.toLower();
    if (!r.associations.contains(key))
        return true;
    const QString type = r.associations.take(key);
    bool ok = true;
    // Another extension of the same type still wants it.
    if (!r.associations.values().contains(type))
        ok = giveBackDefault(f, r, type);
    if (isOwnType(type))
        ok = syncMimePackage(f, r) && ok;
    ok = syncMainEntry(f, r, EntryUse::Undo) && ok;
    ok = syncLauncher(f, r) && ok;
    refreshDesktop(f, r);
    ok = session.save() && ok;
    return ok;
}

bool isAssociated(const QString &extension, const QString &programPath)
{
    const Folders f = Folders::current();
    const Record r = readRecord(f);
    const QString key = extension.toLower();
    // The answer is about the type, not the extension: one that was never associated itself still
    // counts when its type is associated through another extension.
    const QString type = r.associations.contains(key) ? r.associations.value(key) : lookUpMimeType(extension);
    return r.program == programPath && r.associations.values().contains(type)
           && effectiveDefault(f, type) == ourId();
}

bool addOpenWithEntry(const QString &programPath)
{
    if (RegistryWritesDenied() || !validProgram(programPath))
        return false;
    const Folders f = Folders::current();
    if (!mayReplace(f.entry(kOpenWithEntryId)))
        return false;
    Session session(f);
    if (!session.open())
        return false;
    Record &r = session.record;
    r.program = programPath;
    r.openWith = true;
    bool ok = syncLauncher(f, r);
    ok = syncOpenWithEntry(f, r) && ok;
    if (!ok && !hasOpenWithEntry())
        r.openWith = false;
    ok = syncMainEntry(f, r, EntryUse::Register) && ok;
    refreshDesktop(f, r);
    return session.save() && ok;
}

bool removeOpenWithEntry()
{
    if (RegistryWritesDenied())
        return false;
    const Folders f = Folders::current();
    if (!pathTaken(f.entry(kOpenWithEntryId)) && !readRecord(f).openWith)
        return true;
    Session session(f);
    if (!session.open())
        return false;
    Record &r = session.record;
    r.openWith = false;
    bool ok = removeManagedEntry(f.entry(kOpenWithEntryId));
    ok = syncLauncher(f, r) && ok;
    refreshDesktop(f, r);
    return session.save() && ok;
}

bool hasOpenWithEntry()
{
    const QString path = Folders::current().entry(kOpenWithEntryId);
    return pathTaken(path) && desktopfiles::isManagedEntry(readAll(path));
}

QString templatesFolder()
{
    const Folders f = Folders::current();
    QString folder = desktopfiles::templatesDirFrom(readAll(f.configHome + QStringLiteral("/user-dirs.dirs")), f.home);
    if (folder.isEmpty())
        folder = f.home + QStringLiteral("/Templates");
    // Pointing it at the home folder is how templates are switched off.
    if (folder == f.home)
        return QString();
    return folder;
}

bool addTemplate(const QString &extension)
{
    if (RegistryWritesDenied() || !validExtension(extension))
        return false;
    const QString folder = templatesFolder();
    if (folder.isEmpty())
        return false;
    const Folders f = Folders::current();
    Session session(f);
    if (!session.open())
        return false;
    const QString path = folder + QLatin1Char('/') + templateName(extension);
    // Whoever made a file under that name, it stays as it is.
    if (pathTaken(path))
        return true;
    bool createdFolder = false;
    if (!QFileInfo(folder).isDir()) {
        if (pathTaken(folder) || !QDir().mkpath(folder))
            return false;
        createdFolder = true;
    }
    // O_EXCL makes the call fail if the name was taken since the test above, so no existing file
    // is opened. The new file stays empty, the state removeTemplate expects.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    struct stat status {};
    // Asks the open descriptor and not the path, so the recorded inode is surely that of the file
    // just made.
    const bool known = ::fstat(fd, &status) == 0;
    ::close(fd);
    if (!known)
        return false;
    session.record.templates.insert(extension.toLower(), TemplateRecord{path, inodeText(status), createdFolder});
    return session.save();
}

bool removeTemplate(const QString &extension)
{
    if (RegistryWritesDenied())
        return false;
    const Folders f = Folders::current();
    Session session(f);
    if (!session.open())
        return false;
    const QString key = extension.toLower();
    if (!session.record.templates.contains(key))
        return true;
    // The recorded path is used, so the template is found even if the templates folder has been
    // moved to another place since.
    const TemplateRecord made = session.record.templates.take(key);
    bool ok = true;
    struct stat status {};
    // Only the empty file we made: one the user wrote into or put there
    // in its place is theirs.
    if (pathTaken(made.path, &status) && S_ISREG(status.st_mode) && status.st_size == 0
        && inodeText(status) == made.inode)
        ok = ::unlink(QFile::encodeName(made.path).constData()) == 0;
    // rmdir removes only an empty folder. Its failure is ignored, because files of others in the
    // folder are a good reason for it to stay.
    if (made.createdFolder)
        ::rmdir(QFile::encodeName(QFileInfo(made.path).absolutePath()).constData());
    return session.save() && ok;
}

bool hasTemplate(const QString &extension)
{
    // Goes by the folder and not by the record, so a file the user put there under this name
    // counts too.
    const QString folder = templatesFolder();
    return !folder.isEmpty() && validExtension(extension)
           && QFileInfo(folder + QLatin1Char('/') + templateName(extension)).isFile();
}

bool registerProgram(const QString &programPath)
{
    if (RegistryWritesDenied() || !validProgram(programPath))
        return false;
    const Folders f = Folders::current();
    Session session(f);
    if (!session.open())
        return false;
    Record &r = session.record;
    r.program = programPath;
    const bool wasRegistered = r.appPaths;
    r.appPaths = true;
    bool ok = syncLauncher(f, r);
    ok = syncOpenWithEntry(f, r) && ok;
    const bool entryWritten = syncMainEntry(f, r, EntryUse::Register);
    // Not registered when the entry could not be written.
    if (!entryWritten)
        r.appPaths = wasRegistered;
    ok = entryWritten && placeLink(f, r, programPath) && ok;
    ok = syncLauncher(f, r) && ok;
    refreshDesktop(f, r);
    ok = session.save() && ok;
    return ok;
}

bool unregisterProgram()
{
    if (RegistryWritesDenied())
        return false;
    const Folders f = Folders::current();
    Session session(f);
    if (!session.open())
        return false;
    Record &r = session.record;
    r.appPaths = false;
    bool ok = syncMainEntry(f, r, EntryUse::Undo);
    ok = removeLink(r) && ok;
    ok = syncLauncher(f, r) && ok;
    refreshDesktop(f, r);
    ok = session.save() && ok;
    return ok;
}

} // namespace desktopintegration
