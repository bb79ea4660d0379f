/*
 * Works out the user's XDG folders, reads and writes whole files, and keeps the record of
 * registrations as JSON. A change runs through Session: open() locks the record file and parses it
 * into the public record member, the caller edits that member, and save() writes it back or
 * deletes the file. readRecord() takes no lock and leaves the file as it is. recordJson() and
 * recordFrom() mirror each other, so a key renamed or added in one must change in the other, or
 * the value is lost on the next read.
 */
#include "shell/desktop_state.h"

#include "platform/file_lock.h"
#include "platform/safe_write.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

namespace desktopintegration {

namespace {

QString xdgHome(const char *variable, const QString &fallback)
{
    // Relative paths in these variables are invalid and to be ignored.
    const QString value = qEnvironmentVariable(variable);
    // An unset variable reads as an empty string, which is not absolute, so it takes the fallback
    // too. cleanPath() drops a trailing slash, so "/home/u/.config/" plus "/mimeapps.list" gets no
    // doubled one.
    return QDir::isAbsolutePath(value) ? QDir::cleanPath(value) : fallback;
}

QStringList xdgDirs(const char *variable, const QStringList &fallback)
{
    QStringList dirs;
    // Relative entries drop out one by one; the fallback steps in only when none is left.
    // "rel:/opt/share/" gives just "/opt/share".
    for (const QString &dir : qEnvironmentVariable(variable).split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        if (QDir::isAbsolutePath(dir))
            dirs.append(QDir::cleanPath(dir));
    }
    return dirs.isEmpty() ? fallback : dirs;
}

void runTool(const char *name, const QString &folder)
{
    // Searches PATH. A tool that is not installed ends the call quietly.
    const QString program = QStandardPaths::findExecutable(QLatin1String(name));
    if (program.isEmpty())
        return;
    QProcess process;
    process.setProgram(program);
    process.setArguments({folder});
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start();
    if (!process.waitForStarted())
        return;
    // This blocks the caller for up to a minute. The second wait after kill() collects the dead
    // process, so the QProcess is not destroyed while still running.
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
    }
}

QByteArray recordJson(const Record &r)
{
    QJsonObject root;
    root[QLatin1String("program")] = r.program;
    root[QLatin1String("appPaths")] = r.appPaths;
    QJsonObject types;
    for (auto it = r.associations.cbegin(); it != r.associations.cend(); ++it)
        types[it.key()] = it.value();
    root[QLatin1String("associations")] = types;
    QJsonObject defaults;
    // JSON null stands for a type that had no default before ours; an empty string would be a
    // different answer.
    for (auto it = r.kept.cbegin(); it != r.kept.cend(); ++it)
        defaults[it.key()] = it.value() ? QJsonValue(QString::fromUtf8(*it.value())) : QJsonValue();
    root[QLatin1String("keptDefaults")] = defaults;
    root[QLatin1String("createdMimeApps")] = r.createdMimeApps;
    QJsonObject files;
    for (auto it = r.templates.cbegin(); it != r.templates.cend(); ++it) {
        files[it.key()] = QJsonObject{{QLatin1String("path"), it->path},
                                      {QLatin1String("inode"), it->inode},
                                      {QLatin1String("createdFolder"), it->createdFolder}};
    }
    root[QLatin1String("templates")] = files;
    const auto linkJson = [](const LinkRecord &link) {
        return QJsonObject{{QLatin1String("path"), link.path}, {QLatin1String("target"), link.target}};
    };
    // An absent link writes no key at all, which recordFrom() reads back as nullopt.
    if (r.link)
        root[QLatin1String("link")] = linkJson(*r.link);
    root[QLatin1String("openWith")] = r.openWith;
    if (r.launcher)
        root[QLatin1String("launcher")] = linkJson(*r.launcher);
    root[QLatin1String("createdMimeFolder")] = r.createdMimeFolder;
    root[QLatin1String("createdMimeInfoCache")] = r.createdMimeInfoCache;
    return QJsonDocument(root).toJson();
}

// Missing keys and values of the wrong type fall back to false or empty instead of failing, so a
// record written without some of the keys still loads.
Record recordFrom(const QJsonObject &root)
{
    Record r;
    r.program = root.value(QLatin1String("program")).toString();
    r.appPaths = root.value(QLatin1String("appPaths")).toBool();
    const QJsonObject types = root.value(QLatin1String("associations")).toObject();
    for (auto it = types.begin(); it != types.end(); ++it)
        r.associations.insert(it.key(), it.value().toString());
    const QJsonObject defaults = root.value(QLatin1String("keptDefaults")).toObject();
    for (auto it = defaults.begin(); it != defaults.end(); ++it) {
        if (it.value().isString())
            r.kept.insert(it.key(), it.value().toString().toUtf8());
        else
            r.kept.insert(it.key(), std::nullopt);
    }
    r.createdMimeApps = root.value(QLatin1String("createdMimeApps")).toBool();
    const QJsonObject files = root.value(QLatin1String("templates")).toObject();
    for (auto it = files.begin(); it != files.end(); ++it) {
        const QJsonObject file = it.value().toObject();
        r.templates.insert(it.key(), TemplateRecord{file.value(QLatin1String("path")).toString(),
                                                    file.value(QLatin1String("inode")).toString(),
                                                    file.value(QLatin1String("createdFolder")).toBool()});
    }
    // A missing key gives an empty object, and that means no link.
    const auto linkFrom = [&root](const char *name) -> std::optional<LinkRecord> {
        const QJsonObject link = root.value(QLatin1String(name)).toObject();
        if (link.isEmpty())
            return std::nullopt;
        return LinkRecord{link.value(QLatin1String("path")).toString(), link.value(QLatin1String("target")).toString()};
    };
    r.link = linkFrom("link");
    r.openWith = root.value(QLatin1String("openWith")).toBool();
    r.launcher = linkFrom("launcher");
    r.createdMimeFolder = root.value(QLatin1String("createdMimeFolder")).toBool();
    r.createdMimeInfoCache = root.value(QLatin1String("createdMimeInfoCache")).toBool();
    return r;
}

// A record that cannot be read is kept aside, as the hive keeps a damaged
// file, and we go on with an empty one rather than refuse every change.
Record parseRecord(const QString &path, const QByteArray &bytes, bool moveDamagedAside)
{
    // A blank file counts as a fresh record, not a damaged one, so it is not moved aside.
    if (bytes.trimmed().isEmpty())
        return Record();
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error == QJsonParseError::NoError && document.isObject())
        return recordFrom(document.object());
    if (moveDamagedAside) {
        // The UTC time down to milliseconds keeps the names of several damaged files apart, and
        // QFile::rename() does not overwrite an existing file.
        QFile::rename(path, path + QStringLiteral(".damaged-")
                                + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddhhmmsszzz")));
    }
    return Record();
}

} // namespace

Folders Folders::current()
{
    Folders f;
    f.home = QDir::cleanPath(QDir::homePath());
    f.configHome = xdgHome("XDG_CONFIG_HOME", f.home + QStringLiteral("/.config"));
    f.dataHome = xdgHome("XDG_DATA_HOME", f.home + QStringLiteral("/.local/share"));
    f.configDirs = xdgDirs("XDG_CONFIG_DIRS", {QStringLiteral("/etc/xdg")});
    f.dataDirs = xdgDirs("XDG_DATA_DIRS", {QStringLiteral("/usr/local/share"), QStringLiteral("/usr/share")});
    // "ubuntu:GNOME" becomes "ubuntu", "gnome", in the order given.
    const QString desktops = qEnvironmentVariable("XDG_CURRENT_DESKTOP");
    for (const QString &desktop : desktops.split(QLatin1Char(':'), Qt::SkipEmptyParts))
        f.desktops.append(desktop.toLower());
    return f;
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened and an empty one give the same result here.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    // mkpath() also succeeds when the folder already exists; if it fails, no write is tried.
    return QDir().mkpath(QFileInfo(path).absolutePath()) && platform::writeFileSafely(path, bytes).ok();
}

bool pathTaken(const QString &path, struct stat *status)
{
    // lstat() needs somewhere to write even when the caller only asks whether the path is taken.
    struct stat local {};
    return ::lstat(QFile::encodeName(path).constData(), status ? status : &local) == 0;
}

QString linkTarget(const QString &path)
{
    QByteArray buffer(4096, '\0');
    const ssize_t length = ::readlink(QFile::encodeName(path).constData(), buffer.data(), buffer.size());
    // readlink() adds no terminator and cuts a long target without an error. A result that fills
    // the buffer may be cut, so it counts as a failure, and 4095 bytes is the longest target
    // returned.
    if (length < 0 || length >= buffer.size())
        return QString();
    buffer.truncate(length);
    return QFile::decodeName(buffer);
}

void refreshDesktopDatabase(const Folders &f)
{
    if (QFileInfo(f.applications()).isDir())
        runTool("update-desktop-database", f.applications());
}

void refreshMimeDatabase(const Folders &f)
{
    // The tool builds its database from the XML files in "packages"; without that folder there is
    // nothing to run it on.
    if (QFileInfo(f.mimeFolder() + QStringLiteral("/packages")).isDir())
        runTool("update-mime-database", f.mimeFolder());
}

Record readRecord(const Folders &f)
{
    // No lock is held here, so a damaged file must stay where it is: another instance may be
    // working on it.
    return parseRecord(f.record(), readAll(f.record()), false);
}

// Only a reference is stored, so the Folders object must outlive the session.
Session::Session(const Folders &folders) : f(folders) {}

Session::~Session()
{
    // A session that changed nothing leaves no empty record behind; the lock
    // is still held here.
    if (lock && lock->createdFile() && !saved)
        QFile::remove(f.record());
}

bool Session::open()
{
    // The lock is taken on the record file itself, so its folder has to exist first.
    if (!QDir().mkpath(QFileInfo(f.record()).absolutePath()))
        return false;
    lock = std::make_unique<platform::FileLock>(f.record(), platform::FileLock::Mode::Exclusive,
                                                platform::FileLock::Missing::Create);
    if (!lock->held())
        return false;
    // Read only once the lock is held; a record read earlier could miss what another instance
    // wrote in between, and save() would then undo it.
    record = parseRecord(f.record(), readAll(f.record()), true);
    return true;
}

bool Session::save()
{
    // Set before the outcome is known: from here on the destructor leaves the file alone, even if
    // the write fails.
    saved = true;
    // Once every kept default is given back, a mimeapps.list we made holds
    // nothing of ours any more.
    if (record.kept.isEmpty())
        record.createdMimeApps = false;
    // empty() looks at neither program nor createdMimeApps, so a record holding only a program
    // path is deleted too. A file that is already gone counts as success.
    if (record.empty())
        return QFile::remove(f.record()) || !QFileInfo::exists(f.record());
    return platform::writeFileSafely(f.record(), recordJson(record)).ok();
}

} // namespace desktopintegration
