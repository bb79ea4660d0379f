// A settings write killed between its temporary and the rename leaves the
// temporary behind; the next start removes it, and nothing of the user's
// that only looks like one.

#include "platform/interrupted_saves.h"
#include "platform/registry_hive.h"
#include "platform/safe_write.h"
#include "settings/settings_store.h"
#include "shell/registry.h"

#include "settings_test_support.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

#include <sys/wait.h>
#include <unistd.h>

using namespace settings_test;

namespace {

const QString kVersion = QStringLiteral("1.63");

QStringList namesIn(const QString &folder, const QString &pattern)
{
    return QDir(folder).entryList({pattern}, QDir::Files | QDir::Hidden, QDir::Name);
}

// Runs `work` in a child that is killed where the work's hooks say; true
// when it died of SIGKILL.
template <typename Work>
bool killedWhile(Work work)
{
    const pid_t child = ::fork();
    if (child < 0)
        return false;
    if (child == 0) {
        work();
        ::_exit(0);
    }
    int status = 0;
    return ::waitpid(child, &status, 0) == child && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

} // namespace

class TestStaleTemporaries : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        resetHive();
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
    }
    void cleanup() { dir.reset(); }

    void killedHiveWriteIsCleanedAtNextStart();
    void killedIniWriteIsCleanedAtNextStart();
    void killedIniWriteInPlaceIsUndoneAtNextStart();

private:
    QString folder() const { return dir->path() + QLatin1Char('/'); }
    std::unique_ptr<QTemporaryDir> dir;
};

void TestStaleTemporaries::killedHiveWriteIsCleanedAtNextStart()
{
    const QString hive = RegistryHive::DefaultPath();
    const QString config = QFileInfo(hive).absolutePath();
    QVERIFY(RegWriteString(QStringLiteral("first"), QStringLiteral("1"), QString::fromLatin1(kSettingsRegistryKey),
                           RegRoot::CurrentUser));
    const QByteArray before = readBytes(hive);
    QVERIFY(killedWhile([] {
        RegistryHive::TestHooks hooks;
        hooks.rename = [](const char *, const char *) { return ::raise(SIGKILL); };
        RegistryHive::setTestHooks(&hooks);
        RegWriteString(QStringLiteral("second"), QStringLiteral("2"), QString::fromLatin1(kSettingsRegistryKey),
                       RegRoot::CurrentUser);
    }));
    QCOMPARE(namesIn(config, QStringLiteral("registry.reg.orvane-save-*")).size(), 1);
    // Copies of the user's own with names of the same length stay.
    QVERIFY(writeBytes(config + QStringLiteral("/registry.reg.backup"), before));
    QVERIFY(writeBytes(config + QStringLiteral("/registry.reg.orvane-save-copy"), before));

    SettingsStore store(folder(), kVersion);
    store.StartStore();
    QCOMPARE(namesIn(config, QStringLiteral("registry.reg.*")),
             (QStringList{QStringLiteral("registry.reg.backup"), QStringLiteral("registry.reg.lock"),
                          QStringLiteral("registry.reg.orvane-save-copy")}));
    QCOMPARE(readBytes(hive), before);
}

void TestStaleTemporaries::killedIniWriteIsCleanedAtNextStart()
{
    const QString ini = folder() + QStringLiteral("settings.ini");
    QVERIFY(writeBytes(ini, iniBytes({QStringLiteral("[Settings]"), QStringLiteral("wordWrap=0")})));
    const QByteArray before = readBytes(ini);
    const QString programFolder = folder();
    QVERIFY(killedWhile([&programFolder] {
        platform::SafeWriteTestHooks hooks;
        hooks.beforeRename = [] { ::raise(SIGKILL); };
        SettingsStore store(programFolder, kVersion);
        store.StartStore();
        platform::setSafeWriteTestHooks(&hooks);
        store.SetSetting(store.settings.wordWrap, QStringLiteral("1"));
    }));
    QCOMPARE(namesIn(dir->path(), QStringLiteral("settings.ini.orvane-save-*")).size(), 1);
    QVERIFY(writeBytes(folder() + QStringLiteral("settings.ini.backup"), before));

    SettingsStore store(folder(), kVersion);
    store.StartStore();
    QCOMPARE(namesIn(dir->path(), QStringLiteral("settings.ini*")),
             (QStringList{QStringLiteral("settings.ini"), QStringLiteral("settings.ini.backup")}));
    QCOMPARE(readBytes(ini), before);
    QCOMPARE(store.settings.wordWrap.value, QStringLiteral("0"));
}

// Written in place (as in a program folder the user may not write into), the
// file is half new when the write is killed; the next start puts the old
// bytes back from the copy the write kept.
void TestStaleTemporaries::killedIniWriteInPlaceIsUndoneAtNextStart()
{
    const QString ini = folder() + QStringLiteral("settings.ini");
    QStringList lines{QStringLiteral("[Settings]"), QStringLiteral("wordWrap=0")};
    for (int i = 0; i < 400; ++i)
        lines.append(QStringLiteral("key%1=value %1").arg(i));
    QVERIFY(writeBytes(ini, iniBytes(lines)));
    const QByteArray before = readBytes(ini);
    const QString programFolder = folder();
    QVERIFY(killedWhile([&programFolder] {
        SettingsStore store(programFolder, kVersion);
        store.StartStore();
        platform::SafeWriteTestHooks hooks;
        hooks.chunk = 1024;
        hooks.forceInPlace = true;
        // The copy takes the first writes, then one piece of the file.
        hooks.step = [](int step) {
            if (step == 17)
                ::raise(SIGKILL);
        };
        platform::setSafeWriteTestHooks(&hooks);
        store.SetSetting(store.settings.wordWrap, QStringLiteral("1"));
    }));
    QVERIFY(readBytes(ini) != before);
    QVERIFY(platform::interruptedSaveOf(ini));

    SettingsStore store(folder(), kVersion);
    store.StartStore();
    QCOMPARE(readBytes(ini), before);
    QCOMPARE(store.settings.wordWrap.value, QStringLiteral("0"));
    QVERIFY(platform::interruptedSaves().isEmpty());
}

QTEST_GUILESS_MAIN(TestStaleTemporaries)
#include "tst_stale_temporaries.moc"
