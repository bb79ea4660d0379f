// A settings write killed between its temporary and the rename leaves the
// temporary behind; the next start removes it, and nothing of the user's
// that only looks like one.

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

QTEST_GUILESS_MAIN(TestStaleTemporaries)
#include "tst_stale_temporaries.moc"
