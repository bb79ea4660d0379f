/*
 * Table-driven checks of the functions that pick a display profile, a charset, a save type and a
 * color. For each test, Qt Test first runs the slot ending in _data to fill a table, then runs the
 * slot of the same name once per row, where QFETCH reads the columns by name. File kinds travel
 * through the tables as plain ints: 0 for an extension listed with flag 1, 1 for flag 0, and 2
 * when the list decides nothing. The kind that FileKindOf returns is what the profile and
 * save-type rules take as input, so these numbers must agree across the tables.
 */
#include "editor/display_profiles.h"

#include <QPalette>
#include <QtTest>

class TestDisplayProfiles : public QObject {
    Q_OBJECT
private slots:
    void fileKind_data();
    void fileKind();
    void profileRule_data();
    void profileRule();
    void charset_data();
    void charset();
    void saveType_data();
    void saveType();
    void colors_data();
    void colors();
};

// Each entry is an extension, a comma, a flag and a semicolon. The search relies on these
// separators, as the rows on partial matches below show.
static const QString kDefaultList = QStringLiteral("nfo,1;diz,1;txt,0;");

void TestDisplayProfiles::fileKind_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("list");
    QTest::addColumn<int>("kind");
    // The path "0" means a document without a file, so it has no extension to look up.
    QTest::newRow("no file") << "0" << kDefaultList << 2;
    QTest::newRow("nfo at start") << "/x/readme.nfo" << kDefaultList << 0;
    QTest::newRow("upper-case DIZ") << "/x/FILE_ID.DIZ" << kDefaultList << 0;
    QTest::newRow("txt after semicolon") << "/x/a.txt" << kDefaultList << 1;
    QTest::newRow("log unlisted") << "/x/a.log" << kDefaultList << 2;
    QTest::newRow("no extension") << "/x/readme" << kDefaultList << 2;
    QTest::newRow("dotted folder, bare file") << "/my.dir/readme" << kDefaultList << 2;
    QTest::newRow("trailing dot") << "/x/readme." << kDefaultList << 2;
    // The text "fo,1;" does occur in the list, but inside "nfo,1;". A match counts only at the
    // start of the list or right after a semicolon.
    QTest::newRow("fo only inside nfo,") << "/x/a.fo" << kDefaultList << 2;
    // The entry sits behind another one, so the match comes from the semicolon before "nfo,", and
    // its flag 0 gives kind 1.
    QTest::newRow("second search finds flag 0") << "/x/x.nfo" << "foo,1;nfo,0;" << 1;
    QTest::newRow("oo inside foo, not at start") << "/x/x.oo" << "foo,1;nfo,0;" << 2;
    QTest::newRow("empty list") << "/x/a.nfo" << "" << 2;
    QTest::newRow("list 0") << "/x/a.nfo" << "0" << 2;
    QTest::newRow("unknown flag") << "/x/a.nfo" << "nfo,x;" << 2;
    QTest::newRow("flag missing at end") << "/x/a.nfo" << "txt,0;nfo," << 2;
    // Case is ignored for ASCII letters only: DIZ finds "diz" above, but ÄÖ does not find "äö".
    QTest::newRow("non-ASCII kept as is") << "/x/a.ÄÖ" << "äö,1;" << 2;
}

void TestDisplayProfiles::fileKind()
{
    QFETCH(QString, path);
    QFETCH(QString, list);
    QFETCH(int, kind);
    QCOMPARE(int(FileKindOf(path, list)), kind);
}

void TestDisplayProfiles::profileRule_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("word");
    QTest::addColumn<bool>("nfo");
    // Crosses all three kinds with the four known words. The two "always" words ignore the kind;
    // the other two differ only for kind 2, where k != 1 is true and k == 0 is false.
    for (int k = 0; k < 3; ++k) {
        const QByteArray suffix = " kind " + QByteArray::number(k);
        QTest::newRow(("alwaysAscii" + suffix).constData()) << k << "alwaysAscii" << true;
        QTest::newRow(("alwaysAnsi" + suffix).constData()) << k << "alwaysAnsi" << false;
        QTest::newRow(("byExtAscii" + suffix).constData()) << k << "extensionSelectDefaultAscii" << (k != 1);
        QTest::newRow(("byExtAnsi" + suffix).constData()) << k << "extensionSelectDefaultAnsi" << (k == 0);
    }
}

void TestDisplayProfiles::profileRule()
{
    QFETCH(int, kind);
    QFETCH(QString, word);
    QFETCH(bool, nfo);
    // Without this check a misspelt word in the table would quietly test the handling of unknown
    // words instead.
    QVERIFY(IsKnownFontSelection(word));
    QCOMPARE(UsesNfoProfileFor(FileKind(kind), word), nfo);
}

void TestDisplayProfiles::charset_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<bool>("forNfo");
    QTest::addColumn<int>("charset");
    QTest::newRow("nfo -1") << -1 << true << 255;
    QTest::newRow("text -1") << -1 << false << 1;
    QTest::newRow("explicit 255") << 255 << false << 255;
    QTest::newRow("explicit 0") << 0 << true << 0;
    // Only -1 is special; the font setter turns other negatives into 1.
    QTest::newRow("-5 passes through") << -5 << true << -5;
}

void TestDisplayProfiles::charset()
{
    QFETCH(int, stored);
    QFETCH(bool, forNfo);
    QFETCH(int, charset);
    QCOMPARE(profileCharset(stored, forNfo), charset);
}

void TestDisplayProfiles::saveType_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("word");
    QTest::addColumn<int>("type");
    // The file's own kind outranks the word: these first two rows pair a kind with the opposite
    // word and still follow the kind. The word matters only for kind 2.
    QTest::newRow("nfo file") << 0 << "alwaysAnsi" << 2;
    QTest::newRow("text file") << 1 << "alwaysAscii" << 1;
    QTest::newRow("unlisted, alwaysAscii") << 2 << "alwaysAscii" << 2;
    QTest::newRow("unlisted, byExtAscii") << 2 << "extensionSelectDefaultAscii" << 2;
    QTest::newRow("unlisted, alwaysAnsi") << 2 << "alwaysAnsi" << 1;
    QTest::newRow("unlisted, byExtAnsi") << 2 << "extensionSelectDefaultAnsi" << 1;
    QTest::newRow("unlisted, unknown word") << 2 << "Whatever" << 1;
}

void TestDisplayProfiles::saveType()
{
    QFETCH(int, kind);
    QFETCH(QString, word);
    QFETCH(int, type);
    QCOMPARE(DefaultSaveFileType(FileKind(kind), word), type);
}

void TestDisplayProfiles::colors_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<QColor>("color");
    QPalette palette;
    QTest::newRow("white") << 16777215 << QColor(255, 255, 255);
    // 7552305 is 0x733D31, read from the low byte up: 0x31 = 49 red, 0x3D = 61 green, 0x73 = 115
    // blue.
    QTest::newRow("nfo background") << 7552305 << QColor(49, 61, 115);
    QTest::newRow("red is the low byte") << 0x0000FF << QColor(255, 0, 0);
    QTest::newRow("-1 shows black") << -1 << QColor(Qt::black);
    // With the top bit set the value turns negative as an int. The expected color comes from a
    // default palette, like the one colors() passes in.
    QTest::newRow("system window") << int(0x80000005u) << palette.color(QPalette::Base);
    QTest::newRow("system window text") << int(0x80000008u) << palette.color(QPalette::Text);
}

void TestDisplayProfiles::colors()
{
    QFETCH(int, value);
    QFETCH(QColor, color);
    QCOMPARE(ColorFromSetting(value, QPalette()), color);
    // Negative values cannot make the round trip: -1 shows as black, and a resolved system color
    // no longer tells which system value it came from.
    if (value >= 0)
        QCOMPARE(ColorToSetting(color), value);
}

QTEST_MAIN(TestDisplayProfiles)
#include "tst_display_profiles.moc"
