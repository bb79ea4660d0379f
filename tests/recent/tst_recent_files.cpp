// The recent-files list of the real main window: its slots in the store, the
// menu items, clicks on entries, and two instances sharing one store.

#include "main/form01_main.h"
#include "platform/registry_hive.h"
#include "settings/settings_store.h"
#include "shell/registry.h"
#include "support/main_window_test.h"

#include <QAction>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The tests write and read the store under this key directly, beside the window, so they see what
// it holds and not what a form remembers.
const QString kKey = QStringLiteral("\\Software\\Orvane");

// Slots count from 0 here and from 1 in the store, padded to two digits: 0 gives recentFile01 and
// 19 gives recentFile20.
QString slotKey(int i)
{
    return QStringLiteral("recentFile%1").arg(i + 1, 2, 10, QLatin1Char('0'));
}

// The twenty slots as the store holds them, trailing empty ones left out.
QStringList storedSlots()
{
    // The string is declared inside the loop, so no slot can show text left over from the slot
    // before it.
    QStringList entries;
    for (int i = 0; i < 20; ++i) {
        QString value;
        RegReadString(kKey, slotKey(i), RegRoot::CurrentUser, value);
        entries.append(value);
    }
    // Only the tail is cut. A gap in the middle stays as an empty entry, so a list that was not
    // closed up fails the comparison.
    while (!entries.isEmpty() && entries.last().isEmpty())
        entries.removeLast();
    return entries;
}

// Writes just as many slots as there are paths, whatever the count says. The count is text because
// one row of listSize stores something that is no number. Tests seed before they build the window
// and then check its menu without a rebuild.
void seed(const QStringList &paths, const QString &count = QStringLiteral("6"))
{
    for (int i = 0; i < paths.size(); ++i)
        QVERIFY(RegWriteString(slotKey(i), paths.at(i), kKey, RegRoot::CurrentUser));
    QVERIFY(RegWriteString(QStringLiteral("recentFileCount"), count, kKey, RegRoot::CurrentUser));
}

// Captions in menu order, hidden items skipped. QAction::isVisible is the action's own flag, so
// this works in the tests that never show the window.
QStringList shownCaptions(const TformMain &form)
{
    QStringList captions;
    for (QAction *item : form.recentItems) {
        if (item->isVisible())
            captions.append(item->text());
    }
    return captions;
}

// With "/p" and 3 this gives /p0, /p1, /p2; a count of 0 gives an empty list, which two rows of
// listSize rely on.
QStringList numbered(const QString &prefix, int count)
{
    QStringList paths;
    for (int i = 0; i < count; ++i)
        paths.append(prefix + QString::number(i));
    return paths;
}

} // namespace

// Each test builds its own window from args() after seeding the store. Most then compare the store
// and the menu separately, since a change could reach one and miss the other.
class TestRecentFiles : public MainWindowTest {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void menuShowsStoredEntries();
    void addMovesEntryToTop();
    void commandLineFileJoinsOnceTheWindowShows_data();
    void commandLineFileJoinsOnceTheWindowShows();
    void listSize_data();
    void listSize();
    void removeClosesTheGap();
    void clearEmptiesEverySlot();
    void clickOnMissingFileRemovesEntry();
    void clickCancelledAtSavePrompt();
    void clickOnEmptySlotDoesNothing();
    void captions();
    void pathsDifferingInCaseAreTwoEntries();
    void twoInstancesKeepEachOthersEntries();

private:
};

// Qt Test runs init and cleanup around each test function and around each data row, so the rows of
// a table do not share a fixture.
void TestRecentFiles::init()
{
    startWindowTest();
}

void TestRecentFiles::cleanup()
{
    stopWindowTest();
}

void TestRecentFiles::menuShowsStoredEntries()
{
    seed({"/srv/a.nfo", "/srv/b.txt", "/srv/c.diz"});
    TformMain form(args());
    QCOMPARE(shownCaptions(form), QStringList({"/srv/a.nfo", "/srv/b.txt", "/srv/c.diz"}));
    // Items 3 to 5 lie within the seeded count of 6 but have empty slots, items 6 to 19 lie beyond
    // it; both kinds must be hidden and blank.
    for (int i = 3; i < 20; ++i) {
        QVERIFY(!form.recentItems[i]->isVisible());
        QCOMPARE(form.recentItems[i]->text(), QString());
    }
    QVERIFY(form.recentSeparator->isVisible());
}

void TestRecentFiles::addMovesEntryToTop()
{
    seed(numbered(QStringLiteral("/p"), 5));
    TformMain form(args());
    // The last of the five entries is added again: it moves up, the others shift down by one and
    // the list does not grow.
    form.AddRecentFile(QStringLiteral("/p4"));
    const QStringList moved{"/p4", "/p0", "/p1", "/p2", "/p3"};
    QCOMPARE(storedSlots(), moved);
    QCOMPARE(shownCaptions(form), moved);

    // Five entries are below the count of 6, so a new path fits without pushing one out.
    form.AddRecentFile(QStringLiteral("/new"));
    const QStringList added{"/new", "/p4", "/p0", "/p1", "/p2", "/p3"};
    QCOMPARE(storedSlots(), added);
    QCOMPARE(shownCaptions(form), added);
}

void TestRecentFiles::commandLineFileJoinsOnceTheWindowShows_data()
{
    QTest::addColumn<bool>("shown");
    QTest::newRow("shown") << true;
    QTest::newRow("closed before it painted") << false;
}

void TestRecentFiles::commandLineFileJoinsOnceTheWindowShows()
{
    QFETCH(bool, shown);
    seed({"/p0"});
    const QString file = dir->filePath(QStringLiteral("start.nfo"));
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write("art\r\n");
    out.close();
    {
        // The inner block ends the window's life before the last comparison. In the row that never
        // shows it, the entry can therefore only get into the store by the time the window is
        // destroyed.
        TformMain form({args().first(), file});
        QCOMPARE(form.currentFile, file);
        // The list's write waits for the first picture.
        QCOMPARE(storedSlots(), QStringList{"/p0"});
        if (shown) {
            form.show();
            QVERIFY(QTest::qWaitForWindowExposed(&form));
            // Polls, because the entry need not be written yet at the moment the window counts as
            // exposed.
            QTRY_COMPARE(storedSlots(), (QStringList{file, "/p0"}));
            QCOMPARE(shownCaptions(form), (QStringList{file, "/p0"}));
        }
    }
    // Either way the entry is not lost.
    QCOMPARE(storedSlots(), (QStringList{file, "/p0"}));
}

void TestRecentFiles::listSize_data()
{
    QTest::addColumn<QString>("count");
    QTest::addColumn<int>("seeded");
    QTest::addColumn<int>("shown");
    QTest::addColumn<QStringList>("afterAdd");
    QTest::newRow("0: nothing, and adding empties every slot") << "0" << 5 << 0 << QStringList();
    QTest::newRow("3 of 5, adding keeps 3")
        << "3" << 5 << 3 << QStringList({"/new", "/p0", "/p1"});
    // Twenty slots hold /p0 to /p19. Adding /new leaves room for nineteen of them, so the expected
    // list ends at /p18 and /p19 drops out.
    QStringList twenty = numbered(QStringLiteral("/p"), 19);
    twenty.prepend(QStringLiteral("/new"));
    QTest::newRow("25 counts 20") << "25" << 20 << 20 << twenty;
    QTest::newRow("no number counts 0") << "abc" << 5 << 0 << QStringList();
}

void TestRecentFiles::listSize()
{
    QFETCH(QString, count);
    QFETCH(int, seeded);
    QFETCH(int, shown);
    QFETCH(QStringList, afterAdd);

    // More slots may be filled than the count allows. In the row "3 of 5", /p3 and /p4 are stored
    // but not shown, and the add must empty their slots as well.
    seed(numbered(QStringLiteral("/p"), seeded), count);
    TformMain form(args());
    QCOMPARE(shownCaptions(form), numbered(QStringLiteral("/p"), shown));
    form.AddRecentFile(QStringLiteral("/new"));
    QCOMPARE(storedSlots(), afterAdd);
    QCOMPARE(shownCaptions(form), afterAdd);
}

void TestRecentFiles::removeClosesTheGap()
{
    seed({"/a", "/b", "/c", "/d"});
    TformMain form(args());
    form.RemoveRecentFile(QStringLiteral("/b"));
    QCOMPARE(storedSlots(), QStringList({"/a", "/c", "/d"}));
    QCOMPARE(shownCaptions(form), QStringList({"/a", "/c", "/d"}));
    // Removing a path that is not listed must leave the slots as they are.
    form.RemoveRecentFile(QStringLiteral("/not there"));
    QCOMPARE(storedSlots(), QStringList({"/a", "/c", "/d"}));
}

void TestRecentFiles::clearEmptiesEverySlot()
{
    // Eight slots against the default count of 6: the last two are not in the menu, yet clearing
    // must empty them too.
    seed(numbered(QStringLiteral("/p"), 8));
    TformMain form(args());
    form.ClearRecentList();
    QCOMPARE(storedSlots(), QStringList());
    QCOMPARE(shownCaptions(form), QStringList());
}

// LoadDocument reports the failure itself; the entry leaves the list.
void TestRecentFiles::clickOnMissingFileRemovesEntry()
{
    const QString gone = dir->filePath(QStringLiteral("deleted.nfo"));
    const QString kept = dir->filePath(QStringLiteral("kept.nfo"));
    // Neither file exists on disk. The entry that was not clicked stays all the same, so only the
    // clicked one is judged.
    seed({kept, gone});
    TformMain form(args());
    form.recentItems[1]->trigger();
    QCOMPARE(storedSlots(), QStringList({kept}));
    QCOMPARE(shownCaptions(form), QStringList({kept}));
    // "0" is what currentFile holds while the document has no file.
    QCOMPARE(form.currentFile, QStringLiteral("0"));
}

void TestRecentFiles::clickCancelledAtSavePrompt()
{
    const QString gone = dir->filePath(QStringLiteral("deleted.nfo"));
    seed({gone});
    TformMain form(args());
    // Unsaved changes make the click ask before it opens anything.
    form.SetModified(true);
    boxes->answers.enqueue(platform::IDCANCEL);
    form.recentItems[0]->trigger();
    QCOMPARE(boxes->shown.size(), 1);
    QCOMPARE(boxes->shown.first().text, QStringLiteral("Save changes to text?"));
    // The file is missing on purpose. Had the click gone on to load it after Cancel, the entry
    // would have left the list as in the test above.
    QCOMPARE(storedSlots(), QStringList({gone}));
    QVERIFY(form.isModified);
}

void TestRecentFiles::clickOnEmptySlotDoesNothing()
{
    seed({"/a"});
    TformMain form(args());
    // With the document modified, an attempt to open something would bring up the save prompt, so
    // an empty list of boxes shows that the click ended before that.
    form.SetModified(true);
    form.RecentItemClick(form.recentItems[5]);
    QAction stray;
    // 20 is one past the last slot index, 19.
    stray.setData(20);
    form.RecentItemClick(&stray);
    form.RecentItemClick(nullptr);
    QVERIFY(boxes->shown.isEmpty());
    QCOMPARE(storedSlots(), QStringList({"/a"}));
}

void TestRecentFiles::captions()
{
    // 6 + 20 + 1 + 99 + 4 = 130 characters, of which the file name takes 103.
    const QString longPath = QStringLiteral("/data/") + QString(20, QLatin1Char('d')) + QLatin1Char('/')
        + QString(99, QLatin1Char('f')) + QStringLiteral(".nfo");
    QCOMPARE(longPath.size(), 130);
    seed({longPath, "/x/R&D/a&b.txt", "nofolder.nfo"});
    TformMain form(args());
    // The long path keeps its last 100 characters, so the file name stays readable. Ampersands are
    // doubled because a single one in an action's text marks the shortcut letter.
    QCOMPARE(shownCaptions(form),
             QStringList({QStringLiteral("...  ") + longPath.right(100), "/x/R&&D/a&&b.txt", "nofolder.nfo"}));

    // With "0" the captions show the file name alone. A long name is cut at the other end: the
    // first 70 of its 103 characters stay and the extension is lost.
    form.SetSetting(form.settings().recentFileFullPath, QStringLiteral("0"));
    form.RebuildRecentMenu();
    QCOMPARE(shownCaptions(form),
             QStringList({QString(70, QLatin1Char('f')) + QStringLiteral("..."), "a&&b.txt", "nofolder.nfo"}));
}

void TestRecentFiles::pathsDifferingInCaseAreTwoEntries()
{
    TformMain form(args());
    // The second add must not count as a move of the first entry; both stay, newest on top.
    form.AddRecentFile(QStringLiteral("/tmp/Readme.nfo"));
    form.AddRecentFile(QStringLiteral("/tmp/readme.nfo"));
    QCOMPARE(storedSlots(), QStringList({"/tmp/readme.nfo", "/tmp/Readme.nfo"}));
}

// Every change starts from the store, so an instance that has not seen the
// other's entry still keeps it.
void TestRecentFiles::twoInstancesKeepEachOthersEntries()
{
    // Both windows are built while the store is empty, so neither menu starts with an entry of the
    // other.
    TformMain first(args());
    TformMain second(args());
    first.AddRecentFile(QStringLiteral("/first.nfo"));
    second.AddRecentFile(QStringLiteral("/second.nfo"));
    QCOMPARE(storedSlots(), QStringList({"/second.nfo", "/first.nfo"}));
    QCOMPARE(shownCaptions(second), QStringList({"/second.nfo", "/first.nfo"}));

    first.AddRecentFile(QStringLiteral("/third.nfo"));
    QCOMPARE(storedSlots(), QStringList({"/third.nfo", "/second.nfo", "/first.nfo"}));
    QCOMPARE(shownCaptions(first), QStringList({"/third.nfo", "/second.nfo", "/first.nfo"}));

    // The second window has not seen /third.nfo, which must survive its removal of another entry.
    second.RemoveRecentFile(QStringLiteral("/first.nfo"));
    QCOMPARE(storedSlots(), QStringList({"/third.nfo", "/second.nfo"}));
}

// The class with Q_OBJECT is declared in this source file, so the moc output has to be included
// here; without it the meta-object is undefined at link time.
QTEST_MAIN(TestRecentFiles)
#include "tst_recent_files.moc"
