// The shell steps of the set-up that the main window runs after a version
// change: the old verb goes, App Paths and its desktop counterpart are
// written, and nothing at all while registry writes are switched off.

#include "main/form01_main.h"
#include "shell/associations.h"
#include "shell/registry.h"
#include "shell/shell_test_support.h"
#include "support/scripted_seams.h"

#include <QtTest>

#include <memory>

namespace {

// Each test builds the real main form with the program path of a ShellFolders fixture, then reads
// registry values and the orvane.desktop file back to tell whether the set-up ran. Stored settings
// go in before the form is built, since they decide that. The tests differ in when the writes are
// due: by the end of the form's life, after the first paint, or after a wait when no paint comes.
// Message boxes go to a script, whose list of shown boxes has to stay empty.
const QString kSettingsKey = QStringLiteral("\\Software\\Orvane");
const QString kViewWithCommand = QStringLiteral("\\*\\shell\\View with Orvane\\command");
const QString kAppPaths = QStringLiteral("\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\orvane.exe");

void storeSetting(const QString &name, const QString &value)
{
    // A failing QVERIFY returns from this helper only; the calling test is marked as failed but
    // runs on.
    QVERIFY(RegWriteString(name, value, kSettingsKey, RegRoot::CurrentUser));
}

} // namespace

class TestShellSetup : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void versionChange_data();
    void versionChange();
    void desktopWaitsForTheFirstPaint();
    void aWindowThatNeverPaintsWritesThemToo();

private:
    std::unique_ptr<ShellFolders> folders;
    std::unique_ptr<ScriptedMessageBoxes> boxes;
    std::unique_ptr<MessageBoxSeam> seam;
    QString program() const { return folders->path(QStringLiteral("program/orvane")); }
    QString entry() const { return folders->data() + QStringLiteral("/applications/orvane.desktop"); }
};

void TestShellSetup::init()
{
    folders = std::make_unique<ShellFolders>();
    QVERIFY(folders->valid());
    boxes = std::make_unique<ScriptedMessageBoxes>();
    seam = std::make_unique<MessageBoxSeam>(boxes.get());
}

void TestShellSetup::cleanup()
{
    // The reverse of the order in init(): the seam was built with a raw pointer to the boxes, so
    // it has to go before they do.
    seam.reset();
    boxes.reset();
    folders.reset();
}

void TestShellSetup::versionChange_data()
{
    QTest::addColumn<QString>("storedVersion");
    QTest::addColumn<QString>("noRegistryWrite");
    QTest::addColumn<bool>("setupRuns");

    QTest::newRow("first start") << QString() << QStringLiteral("0") << true;
    QTest::newRow("older version") << QStringLiteral("1.62") << QStringLiteral("0") << true;
    // This row ties the test to the program's current version: when that moves on from 1.63, the
    // row has to follow, or the set-up will run here.
    QTest::newRow("same version") << QStringLiteral("1.63") << QStringLiteral("0") << false;
    QTest::newRow("older version, writes off") << QStringLiteral("1.62") << QStringLiteral("1") << false;
}

void TestShellSetup::versionChange()
{
    QFETCH(QString, storedVersion);
    QFETCH(QString, noRegistryWrite);
    QFETCH(bool, setupRuns);

    // On a first start no version value is written at all, rather than an empty one.
    if (!storedVersion.isEmpty())
        storeSetting(QStringLiteral("currentVersion"), storedVersion);
    storeSetting(QStringLiteral("noRegistryWrite"), noRegistryWrite);
    // The old verb is planted in every row, so that its removal, or its survival when the set-up
    // is skipped, can be seen.
    QVERIFY(RegWriteString(QString(), QStringLiteral("old \"%1\""), kViewWithCommand, RegRoot::ClassesRoot));
    {
        // The form is never shown here, so the checks below the block expect writes that wait for
        // a paint to be done by the time the form is gone.
        TformMain form({program()});
        QCOMPARE(form.programPath, program());
    }

    QCOMPARE(RegValueMatches(kViewWithCommand, QString(), RegRoot::ClassesRoot, QStringLiteral("0")), !setupRuns);
    QString appPath;
    QCOMPARE(RegReadString(kAppPaths, QString(), RegRoot::LocalMachine, appPath), setupRuns);
    if (setupRuns) {
        QCOMPARE(appPath, program());
        QString folder;
        QVERIFY(RegReadString(kAppPaths, QStringLiteral("Path"), RegRoot::LocalMachine, folder));
        // The Path value is the program's folder with its trailing slash.
        QCOMPARE(folder, folders->path(QStringLiteral("program/")));
    }
    QCOMPARE(QFileInfo::exists(entry()), setupRuns);
    QVERIFY(boxes->shown.isEmpty());
}

void TestShellSetup::desktopWaitsForTheFirstPaint()
{
    // First start: the window shows before the desktop's entries are written.
    TformMain form({program()});
    QVERIFY(!QFileInfo::exists(entry()));
    QString appPath;
    QVERIFY(!RegReadString(kAppPaths, QString(), RegRoot::LocalMachine, appPath));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QTRY_VERIFY(QFileInfo::exists(entry()));
    QVERIFY(RegReadString(kAppPaths, QString(), RegRoot::LocalMachine, appPath));
    QCOMPARE(appPath, program());
    // Later work of that kind no longer waits.
    bool ran = false;
    form.AfterFirstPaint([&ran] { ran = true; });
    // No events are processed between the call and this check, so the function must have run
    // inside AfterFirstPaint itself.
    QVERIFY(ran);
    QVERIFY(boxes->shown.isEmpty());
}

void TestShellSetup::aWindowThatNeverPaintsWritesThemToo()
{
    // Shown where nothing paints it (here: its updates off), the window
    // still writes the desktop's entries after a while.
    TformMain form({program()});
    // Updates go off before show(), otherwise a first paint could slip in and the test would no
    // longer reach the timed wait.
    form.setUpdatesEnabled(false);
    form.show();
    QVERIFY(!form.FirstPaintDone());
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(entry()), 4 * TformMain::kFirstPaintWaitMs);
    QVERIFY(boxes->shown.isEmpty());
}

QTEST_MAIN(TestShellSetup)
#include "tst_shell_setup.moc"
