/*
 * Pins down, with table rows and direct calls, how the recent-file helpers shorten paths and
 * names, read the stored entry count, edit the slot list and build captions. Qt Test runs a
 * function's _data partner first and then the function once per row, where QFETCH picks the
 * columns by name and type. The list tests use a list padded to kRecentSlotCount, in which an
 * empty string is a free slot, and check that removing and pushing keep that length.
 */
#include "documents/recent_list.h"

#include <QtTest>

namespace {

// Pads with empty strings up to kRecentSlotCount, so an expected list can be written as just its
// used slots. A list that is already long enough comes back unchanged.
QStringList slotsOf(const QStringList &paths)
{
    QStringList all = paths;
    while (all.size() < kRecentSlotCount)
        all.append(QString());
    return all;
}

} // namespace

// Q_OBJECT in a .cpp file needs the .moc include at the end. A test and its _data partner are tied
// by name alone, so they must be renamed together.
class TestRecentList : public QObject {
    Q_OBJECT
private slots:
    void shortenText_data();
    void shortenText();
    void shortFileName_data();
    void shortFileName();
    void countFromSetting_data();
    void countFromSetting();
    void removeMovesLaterSlotsUp();
    void removeMissingPathChangesNothing();
    void pushDropsTheLast();
    void caption_data();
    void caption();
};

void TestRecentList::shortenText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("limit");
    QTest::addColumn<bool>("keepStart");
    QTest::addColumn<QString>("result");
    QTest::newRow("shorter than the limit") << "abc" << 5 << true << "abc";
    QTest::newRow("as long as the limit") << "abcde" << 5 << false << "abcde";
    // A negative limit switches shortening off.
    QTest::newRow("negative limit") << "abcdef" << -1 << true << "abcdef";
    QTest::newRow("keep start") << "abcdef" << 3 << true << "abc...";
    // The mark is not counted in the limit: three kept characters give a result of eight, because
    // the leading mark is three dots and two spaces. The trailing mark has no spaces.
    QTest::newRow("keep end") << "abcdef" << 3 << false << "...  def";
    QTest::newRow("limit 0 keeps nothing") << "abc" << 0 << true << "...";
}

void TestRecentList::shortenText()
{
    QFETCH(QString, text);
    QFETCH(int, limit);
    QFETCH(bool, keepStart);
    QFETCH(QString, result);
    QCOMPARE(ShortenText(text, limit, keepStart), result);
}

void TestRecentList::shortFileName_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QString>("result");
    QTest::newRow("file name") << "/home/u/readme.nfo" << 70 << "readme.nfo";
    // The name has 75 + 4 = 79 characters, so the cut at 70 takes the extension with it.
    QTest::newRow("long file name")
        << QStringLiteral("/srv/") + QString(75, QLatin1Char('n')) + QStringLiteral(".nfo") << 70
        << QString(70, QLatin1Char('n')) + QStringLiteral("...");
    QTest::newRow("no separator") << "readme.nfo" << 70 << "readme.nfo";
    QTest::newRow("no separator, cut") << QString(80, QLatin1Char('p')) << 70
                                       << QString(70, QLatin1Char('p')) + QStringLiteral("...");
    // With no name after the last separator the whole path comes back, so the result does not end
    // up empty.
    QTest::newRow("nothing after the separator") << "/home/u/" << 70 << "/home/u/";
    QTest::newRow("backslash is a character here") << "/x/a\\b.nfo" << 70 << "a\\b.nfo";
    QTest::newRow("negative: bare name unshortened")
        << QStringLiteral("/srv/") + QString(90, QLatin1Char('n')) << -1 << QString(90, QLatin1Char('n'));
}

void TestRecentList::shortFileName()
{
    QFETCH(QString, path);
    QFETCH(int, limit);
    QFETCH(QString, result);
    QCOMPARE(ShortFileName(path, limit), result);
}

void TestRecentList::countFromSetting_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("count");
    QTest::newRow("0") << "0" << 0;
    QTest::newRow("3") << "3" << 3;
    QTest::newRow("20") << "20" << 20;
    // Results stay within 0 to 20, and text that is no number counts as 0.
    QTest::newRow("25 is 20") << "25" << 20;
    QTest::newRow("negative is 0") << "-4" << 0;
    QTest::newRow("no number is 0") << "abc" << 0;
    QTest::newRow("empty is 0") << "" << 0;
}

void TestRecentList::countFromSetting()
{
    QFETCH(QString, text);
    QFETCH(int, count);
    QCOMPARE(RecentFileCountFrom(text), count);
}

void TestRecentList::removeMovesLaterSlotsUp()
{
    QStringList entries = slotsOf({"/a", "/b", "/c", "/b", "/d"});
    QVERIFY(RemoveRecentSlot(entries, QStringLiteral("/b")));
    // Only the first occurrence goes; everything after it moves up by one.
    QCOMPARE(entries, slotsOf({"/a", "/c", "/b", "/d"}));

    // With every slot in use, removal has to append an empty string at the end to keep the length.
    QStringList full;
    for (int i = 0; i < kRecentSlotCount; ++i)
        full.append(QStringLiteral("/f%1").arg(i));
    QVERIFY(RemoveRecentSlot(full, QStringLiteral("/f0")));
    QCOMPARE(full.size(), kRecentSlotCount);
    QCOMPARE(full.first(), QStringLiteral("/f1"));
    QCOMPARE(full.last(), QString());
}

void TestRecentList::removeMissingPathChangesNothing()
{
    // The two paths differ only in case, which makes them different entries; the false result says
    // that nothing was removed.
    QStringList entries = slotsOf({"/a", "/B"});
    QVERIFY(!RemoveRecentSlot(entries, QStringLiteral("/b")));
    QCOMPARE(entries, slotsOf({"/a", "/B"}));
}

void TestRecentList::pushDropsTheLast()
{
    // Starts with /f0 to /f19. The new path takes the first slot, /f19 falls out and /f18 ends up
    // last.
    QStringList entries;
    for (int i = 0; i < kRecentSlotCount; ++i)
        entries.append(QStringLiteral("/f%1").arg(i));
    PushRecentSlot(entries, QStringLiteral("/new"));
    QCOMPARE(entries.size(), kRecentSlotCount);
    QCOMPARE(entries.first(), QStringLiteral("/new"));
    QCOMPARE(entries.at(1), QStringLiteral("/f0"));
    QCOMPARE(entries.last(), QStringLiteral("/f18"));
}

void TestRecentList::caption_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("fullPath");
    QTest::addColumn<QString>("caption");
    const QString longPath = QStringLiteral("/data/") + QString(20, QLatin1Char('d')) + QLatin1Char('/')
        + QString(99, QLatin1Char('f')) + QStringLiteral(".nfo");
    // 6 + 20 + 1 + 99 + 4 makes 130. On a mismatch QCOMPARE returns here, before a row is added.
    QCOMPARE(longPath.size(), 130);
    // A full path keeps its last 100 characters, so the file name at its end stays visible.
    QTest::newRow("130 characters, full path") << longPath << true
                                               << QStringLiteral("...  ") + longPath.right(100);
    // The name alone has 103 characters; it is cut at 70 and keeps its start.
    QTest::newRow("130 characters, file name") << longPath << false
                                               << QString(70, QLatin1Char('f')) + QStringLiteral("...");
    QTest::newRow("100 characters stay whole") << longPath.right(100) << true << longPath.right(100);
    // Qt menus and buttons take a single & as the mark of a shortcut letter and show && as one
    // ampersand, so the caption doubles it.
    QTest::newRow("ampersand, full path") << "/x/R&D/notes.txt" << true << "/x/R&&D/notes.txt";
    QTest::newRow("ampersand, file name") << "/x/a&b.nfo" << false << "a&&b.nfo";
}

void TestRecentList::caption()
{
    QFETCH(QString, path);
    QFETCH(bool, fullPath);
    QFETCH(QString, caption);
    QCOMPARE(RecentCaption(path, fullPath), caption);
}

QTEST_GUILESS_MAIN(TestRecentList)
#include "tst_recent_list.moc"
