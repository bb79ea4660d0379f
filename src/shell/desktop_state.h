#pragma once
// What the desktop integration works on: the user's XDG folders, read from
// the environment at each call, and the record of what we registered there,
// $XDG_CONFIG_HOME/orvane/desktop-registrations.json. Only for
// shell/desktop_integration.cpp.

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

struct stat;

namespace platform {
class FileLock;
}

namespace desktopintegration {

struct Folders {
    QString home;
    QString configHome;
    QString dataHome;
    QStringList configDirs;
    QStringList dataDirs;
    QStringList desktops;  // XDG_CURRENT_DESKTOP, lower case

    static Folders current();

    QString applications() const { return dataHome + QStringLiteral("/applications"); }
    QString entry(const char *id) const { return applications() + QLatin1Char('/') + QLatin1String(id); }
    QString mimeApps() const { return configHome + QStringLiteral("/mimeapps.list"); }
    QString mimeFolder() const { return dataHome + QStringLiteral("/mime"); }
    QString mimePackage() const { return mimeFolder() + QStringLiteral("/packages/orvane.xml"); }
    QString record() const { return configHome + QStringLiteral("/orvane/desktop-registrations.json"); }
    QString binLink() const { return home + QStringLiteral("/.local/bin/orvane"); }
    // A link to a program whose path no launcher takes as it is.
    QString launcher() const { return dataHome + QStringLiteral("/orvane/bin/orvane"); }
    QString mimeInfoCache() const { return applications() + QStringLiteral("/mimeinfo.cache"); }
};

QByteArray readAll(const QString &path);
// Atomically, through a symbolic link to its target; the folder is made.
bool writeFile(const QString &path, const QByteArray &bytes);
// lstat: a dangling link is something too, never nothing.
bool pathTaken(const QString &path, struct stat *status = nullptr);
QString linkTarget(const QString &path);

// The desktop's caches are a convenience: a missing tool or a failing run
// leaves our files valid, so neither fails an operation.
void refreshDesktopDatabase(const Folders &f);
void refreshMimeDatabase(const Folders &f);

struct TemplateRecord {
    QString path;
    QString inode;  // device and inode of the file we made
    bool createdFolder = false;
};

struct LinkRecord {
    QString path;
    QString target;
};

struct Record {
    QString program;
    bool appPaths = false;
    QMap<QString, QString> associations;            // lower-case extension -> type
    QMap<QString, std::optional<QByteArray>> kept;  // type -> its default before ours
    bool createdMimeApps = false;
    QMap<QString, TemplateRecord> templates;        // lower-case extension -> file
    std::optional<LinkRecord> link;
    bool openWith = false;                          // the "Edit with" entry
    std::optional<LinkRecord> launcher;
    // The desktop's generated databases that exist only because of us.
    bool createdMimeFolder = false;
    bool createdMimeInfoCache = false;

    bool empty() const
    {
        return !appPaths && associations.isEmpty() && kept.isEmpty() && templates.isEmpty() && !link
               && !openWith && !launcher && !createdMimeFolder && !createdMimeInfoCache;
    }
};

// For reading only; a record that cannot be parsed reads as empty.
Record readRecord(const Folders &f);

// One change of our registrations: the record stays locked from reading it
// to writing it back, so two running instances never lose each other's.
class Session {
public:
    explicit Session(const Folders &folders);
    ~Session();
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    bool open();
    // Writes the record back, or removes it once nothing is left in it.
    bool save();

    const Folders &f;
    Record record;

private:
    std::unique_ptr<platform::FileLock> lock;
    bool saved = false;
};

} // namespace desktopintegration
