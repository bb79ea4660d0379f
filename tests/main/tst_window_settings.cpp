/*
 * Runs the real main window against the settings hive on disk and checks what it reads at start
 * and what it writes when it shows, closes or has a menu item triggered. init gives each test an
 * empty hive and a new temporary folder; the test then seeds values with store, constructs the
 * window and reads the hive back with stored or hiveBytes. Because those readers bypass the
 * window's own settings object, a value known only in memory can be told from one already written.
 * Seeding has to come before construction, since the tests look at the window's state right after
 * it.
 */
#include "editor/Tmemopad.h"
#include "main/form01_main.h"
#include "messages/message_table.h"
#include "platform/registry_hive.h"
#include "settings/settings_store.h"
#include "shell/registry.h"
#include "support/scripted_seams.h"

#include <QAction>
#include <QFile>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

namespace {

const QString kKey = QStringLiteral("\\Software\\Orvane");

// A failed QVERIFY returns from this helper only: the test is marked failed but goes on with the
// value missing.
void store(const QString &name, const QString &value)
{
    QVERIFY(RegWriteString(name, value, kKey, RegRoot::CurrentUser));
}

QString stored(const QString &name)
{
    QString value;
    return RegReadString(kKey, name, RegRoot::CurrentUser, value) ? value : QStringLiteral("<none>");
}

// The whole file is compared, so a change to any value shows, not just to the ones a test names. A
// file that cannot be opened gives an empty array.
QByteArray hiveBytes()
{
    QFile file(RegistryHive::DefaultPath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Plays a loaded language file that knows a single message. For all other texts it returns a null
// string, on which Qt falls back to the source text.
class MarkerTranslator : public QTranslator {
public:
    QString translate(const char *context, const char *source, const char *, int) const override
    {
        if (QByteArray(context) == kMessageContext && QByteArray(source) == "Orvane.ENG")
            return QStringLiteral("Orvane.DEU");
        return QString();
    }
    // Without a loaded file the base class reports itself empty, and installTranslator would then
    // return false and send no language change event.
    bool isEmpty() const override { return false; }
};

} // namespace

class TestWindowSettings : public QObject {
    Q_OBJECT
private slots:
    void init();
    void firstStartRecordsVersionOnce();
    void firstStartWritesOnceTheWindowShows();
    void defaultsGiveTheDesignedWindow();
    void storedStateIsApplied();
    void storedPlacementIsApplied();
    void closeStoresOnlyChangedPlacement();
    void closeWithoutSaveWindowPosWritesNothing();
    void maximisedCloseWritesOnlyTheFlag();
    void nfoFontMigration();
    void translationShowsLocalizationItem();
    void toggles_data();
    void toggles();

private:
    // Assigning a new folder in init deletes the one of the test before. The path from args() lies
    // in it, so it has to outlive the windows of the test.
    std::unique_ptr<QTemporaryDir> dir;
    QStringList args() const { return {dir->filePath(QStringLiteral("orvane"))}; }
};

void TestWindowSettings::init()
{
    QFile::remove(RegistryHive::DefaultPath());
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
}

void TestWindowSettings::firstStartRecordsVersionOnce()
{
    QCOMPARE(stored(QStringLiteral("currentVersion")), QStringLiteral("<none>"));
    {
        // The window is never shown here, so the version has to be written by the time the form is
        // destroyed at the end of this scope.
        TformMain form(args());
        QCOMPARE(form.settings().currentVersion.value, QStringLiteral("1.63"));
    }
    QCOMPARE(stored(QStringLiteral("currentVersion")), QStringLiteral("1.63"));
    // Nothing but the version needs to be stored after a first start.
    QCOMPARE(stored(QStringLiteral("wordWrap")), QStringLiteral("<none>"));

    const QByteArray before = hiveBytes();
    {
        TformMain again(args());
        // Changed in memory only. Neither this nor a second start may alter the file.
        again.settings().saveWindowPos.value = QStringLiteral("0");
    }
    QCOMPARE(hiveBytes(), before);
}

void TestWindowSettings::firstStartWritesOnceTheWindowShows()
{
    TformMain form(args());
    // Known at once, on the disk once the first picture is up.
    QCOMPARE(form.settings().currentVersion.value, QStringLiteral("1.63"));
    QCOMPARE(stored(QStringLiteral("currentVersion")), QStringLiteral("<none>"));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // The write comes from the event loop some time after exposure, so the value is polled for
    // instead of read once.
    QTRY_COMPARE(stored(QStringLiteral("currentVersion")), QStringLiteral("1.63"));
}

void TestWindowSettings::defaultsGiveTheDesignedWindow()
{
    TformMain form(args());
    QCOMPARE(form.Left(), 240);
    QCOMPARE(form.Top(), 40);
    QCOMPARE(form.Width(), 695);
    QCOMPARE(form.Height(), 586);
    QVERIFY(!form.isMaximized());
    QVERIFY(!form.Memo1->wordWrap());
    QVERIFY(!form.Memo1->isReadOnly());
    // The item is checked while changes are allowed, the opposite of isReadOnly on the editor.
    QVERIFY(form.readonly1->isChecked());
    QVERIFY(!form.wordwrap1->isChecked());
    QVERIFY(form.autoWidth1->isChecked());
    QVERIFY(!form.alphablend1->isChecked());
    QCOMPARE(form.windowOpacity(), 1.0);
    QVERIFY(!form.topmost1->isChecked());
    QVERIFY(form.StatusbarMenu->isChecked());
    QVERIFY(form.CaretpositionMenu->isChecked());
    QVERIFY(!form.SelectionlengthMenu->isChecked());
    QVERIFY(form.FilepathMenu->isChecked());
    QVERIFY(!form.Localizationfile1->isVisible());
}

void TestWindowSettings::storedStateIsApplied()
{
    store(QStringLiteral("currentVersion"), QStringLiteral("1.63"));
    store(QStringLiteral("wordWrap"), QStringLiteral("1"));
    store(QStringLiteral("allowTextChanges"), QStringLiteral("0"));
    store(QStringLiteral("autoWidth"), QStringLiteral("0"));
    store(QStringLiteral("alphaBlend"), QStringLiteral("1"));
    store(QStringLiteral("alphaBlendAmount"), QStringLiteral("128"));
    store(QStringLiteral("showStatusBar"), QStringLiteral("0"));
    store(QStringLiteral("showStatusBarItemSelLength"), QStringLiteral("1"));
    // The leading space is deliberate: the value must match "1" exactly, with no trimming.
    store(QStringLiteral("showStatusBarItemPath"), QStringLiteral(" 1"));
    store(QStringLiteral("alwaysOnTop"), QStringLiteral("1"));

    TformMain form(args());
    QVERIFY(form.Memo1->wordWrap());
    QCOMPARE(form.Memo1->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QVERIFY(form.wordwrap1->isChecked());
    QVERIFY(form.Memo1->isReadOnly());
    QVERIFY(!form.readonly1->isChecked());
    QVERIFY(!form.autoWidth1->isChecked());
    QVERIFY(form.alphablend1->isChecked());
    // 128 of 255 is about 0.502; the tolerance leaves room for rounding of the opacity.
    QVERIFY(qAbs(form.windowOpacity() - 128 / 255.0) < 0.01);
    // The form is not shown, so isVisible would be false in any case. isVisibleTo asks whether the
    // bar would appear along with the form.
    QVERIFY(!form.StatusBar1->isVisibleTo(&form));
    QVERIFY(!form.StatusbarMenu->isChecked());
    QVERIFY(form.SelectionlengthMenu->isChecked());
    QVERIFY(!form.FilepathMenu->isChecked()); // only exactly "1" is on
    QVERIFY(form.windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(form.topmost1->isChecked());
}

void TestWindowSettings::storedPlacementIsApplied()
{
    store(QStringLiteral("windowPosX"), QStringLiteral("300"));
    store(QStringLiteral("windowPosY"), QStringLiteral("120"));
    store(QStringLiteral("windowWidth"), QStringLiteral("640"));
    store(QStringLiteral("windowHeight"), QStringLiteral("abc"));
    // This switch governs saving at close; the stored placement is still applied at start.
    store(QStringLiteral("saveWindowPos"), QStringLiteral("0"));
    TformMain form(args());
    QCOMPARE(form.Left(), 300);
    QCOMPARE(form.Top(), 120);
    QCOMPARE(form.Width(), 640);
    // A height that is no number counts as 0: the window is as low as it can be.
    QVERIFY(form.Height() < 586);
}

void TestWindowSettings::closeStoresOnlyChangedPlacement()
{
    TformMain form(args());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.move(100, 50);
    // Width moves from 695 to 700 while height stays at the designed 586, so the width is stored
    // and the height is not.
    form.resize(700, 586);
    QVERIFY(form.close());
    QCOMPARE(stored(QStringLiteral("windowIsMaximized")), QStringLiteral("<none>"));
    QCOMPARE(stored(QStringLiteral("windowPosX")), QStringLiteral("100"));
    QCOMPARE(stored(QStringLiteral("windowPosY")), QStringLiteral("50"));
    QCOMPARE(stored(QStringLiteral("windowWidth")), QStringLiteral("700"));
    QCOMPARE(stored(QStringLiteral("windowHeight")), QStringLiteral("<none>"));

    // The next start comes back where this one closed.
    TformMain next(args());
    QCOMPARE(next.Left(), 100);
    QCOMPARE(next.Top(), 50);
    QCOMPARE(next.Width(), 700);
}

void TestWindowSettings::closeWithoutSaveWindowPosWritesNothing()
{
    store(QStringLiteral("saveWindowPos"), QStringLiteral("0"));
    // Without a stored version the first start would write one and the byte comparison would fail
    // for that reason alone.
    store(QStringLiteral("currentVersion"), QStringLiteral("1.63"));
    const QByteArray before = hiveBytes();
    TformMain form(args());
    form.show();
    form.move(10, 10);
    form.showMaximized();
    QVERIFY(form.close());
    QCOMPARE(hiveBytes(), before);
}

void TestWindowSettings::maximisedCloseWritesOnlyTheFlag()
{
    store(QStringLiteral("currentVersion"), QStringLiteral("1.63"));
    // A normal position from an earlier run. Closing maximised must leave it, or the window would
    // lose the place it returns to.
    store(QStringLiteral("windowPosX"), QStringLiteral("310"));
    TformMain form(args());
    form.showMaximized();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QVERIFY(form.isMaximized());
    QVERIFY(form.close());
    QCOMPARE(stored(QStringLiteral("windowIsMaximized")), QStringLiteral("1"));
    QCOMPARE(stored(QStringLiteral("windowPosX")), QStringLiteral("310"));
    QCOMPARE(stored(QStringLiteral("windowPosY")), QStringLiteral("<none>"));
    QCOMPARE(stored(QStringLiteral("windowWidth")), QStringLiteral("<none>"));

    TformMain next(args());
    // The window is not shown yet, so the state must already be set by construction.
    QVERIFY(next.windowState() & Qt::WindowMaximized);
}

void TestWindowSettings::nfoFontMigration()
{
    store(QStringLiteral("asciiFontName"), QStringLiteral("Terminal"));
    store(QStringLiteral("asciiFontSize"), QStringLiteral("9"));
    // A character set of -1 is what sets off the replacement of font name and size; the new values
    // are in the hive before the window is shown.
    store(QStringLiteral("asciiFontCharset"), QStringLiteral("-1"));
    TformMain form(args());
    QCOMPARE(stored(QStringLiteral("asciiFontName")), QStringLiteral("VIDUD OVU"));
    QCOMPARE(stored(QStringLiteral("asciiFontSize")), QStringLiteral("12"));
    QCOMPARE(stored(QStringLiteral("asciiFontCharset")), QStringLiteral("255"));

    // With a character set stored, a chosen font stays.
    store(QStringLiteral("asciiFontName"), QStringLiteral("Terminal"));
    // The first window left 255 as the character set, so only the name differs from the migrated
    // state and it is not replaced again.
    TformMain again(args());
    QCOMPARE(again.settings().asciiFontName.value, QStringLiteral("Terminal"));
}

void TestWindowSettings::translationShowsLocalizationItem()
{
    MarkerTranslator translator;
    QCoreApplication::installTranslator(&translator);
    TformMain form(args());
    // The item is checked after the translator is gone, so it has to keep the state it got during
    // construction.
    QCoreApplication::removeTranslator(&translator);
    QVERIFY(form.Localizationfile1->isEnabled());
    QVERIFY(form.Localizationfile1->isVisible());
}

void TestWindowSettings::toggles_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("initial");
    // Items are given by object name. The third column is the value in force on an empty hive,
    // from which the first trigger flips.
    QTest::newRow("always on top") << "topmost1" << "alwaysOnTop" << "0";
    QTest::newRow("allow changes") << "readonly1" << "allowTextChanges" << "1";
    QTest::newRow("alpha blending") << "alphablend1" << "alphaBlend" << "0";
}

void TestWindowSettings::toggles()
{
    QFETCH(QString, item);
    QFETCH(QString, key);
    QFETCH(QString, initial);
    const QString flipped = initial == QLatin1String("1") ? QStringLiteral("0") : QStringLiteral("1");
    TformMain form(args());
    form.show();
    auto *action = form.findChild<QAction *>(item);
    QVERIFY(action && action->isEnabled());

    action->trigger();
    QCOMPARE(stored(key), flipped);
    QCOMPARE(action->isChecked(), flipped == QLatin1String("1"));
    // Qt hides a widget when its window flags change, so the always-on-top item has to show the
    // form again.
    QVERIFY(form.isVisible());

    action->trigger();
    QCOMPARE(stored(key), initial);
    QCOMPARE(action->isChecked(), initial == QLatin1String("1"));
    QVERIFY(form.isVisible());

    // After two triggers the effect on the window, not just the stored value, must be back at its
    // start.
    if (key == QLatin1String("allowTextChanges")) {
        QVERIFY(!form.Memo1->isReadOnly());
    } else if (key == QLatin1String("alphaBlend")) {
        QCOMPARE(form.windowOpacity(), 1.0);
    } else {
        QVERIFY(!(form.windowFlags() & Qt::WindowStaysOnTopHint));
    }
}

QTEST_MAIN(TestWindowSettings)
#include "tst_window_settings.moc"
