#pragma once
// Shared set-up of the shell suites: each test gets its own home, XDG config
// and data folders (below the private folders every test binary runs in),
// a hive of its own, and no write guard.

#include "platform/registry_hive.h"
#include "shell/registry.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

class ShellFolders {
public:
    ShellFolders()
    {
        root = std::make_unique<QTemporaryDir>();
        for (const char *folder : {"home", "config", "data"})
            QDir(root->path()).mkpath(QLatin1String(folder));
        qputenv("HOME", QFile::encodeName(home()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config()));
        qputenv("XDG_DATA_HOME", QFile::encodeName(data()));
        qunsetenv("XDG_CURRENT_DESKTOP");
        SetRegistryWriteGuard({});
    }
    ~ShellFolders() { SetRegistryWriteGuard({}); }

    bool valid() const { return root->isValid(); }
    QString home() const { return root->filePath(QStringLiteral("home")); }
    QString config() const { return root->filePath(QStringLiteral("config")); }
    QString data() const { return root->filePath(QStringLiteral("data")); }
    QString path(const QString &relative) const { return root->filePath(relative); }

    // Every file and link below the three folders, relative to the root.
    QStringList files() const
    {
        QStringList found;
        QDirIterator it(root->path(), QDir::Files | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            found << QDir(root->path()).relativeFilePath(it.next());
        found.sort();
        return found;
    }

private:
    std::unique_ptr<QTemporaryDir> root;
};

inline QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// A hive value, "<none>" when it is missing.
inline QString hiveValue(const QString &key, const QString &name, RegRoot root = RegRoot::ClassesRoot)
{
    QString value;
    return RegReadString(key, name, root, value) ? value : QStringLiteral("<none>");
}

// Denies every registry write while it lives.
struct DenyRegistryWrites {
    DenyRegistryWrites() { SetRegistryWriteGuard([] { return true; }); }
    ~DenyRegistryWrites() { SetRegistryWriteGuard({}); }
};
