/*
 * Checks the fixed table of settings: its keys, defaults, slot numbers and the several ways to
 * reach one entry. Slot number, enum value, named member and recent-file index must all lead to
 * the same SettingsValue object, so a change made through one is seen through the others. The
 * numbers and texts are written out here on purpose, so that a moved slot or a changed default
 * makes a test fail. The last tests cover the word lists and the reading of on/off values. No test
 * touches a file or the registry.
 */
#include "settings/settings_catalogue.h"

#include <QSet>
#include <QTest>

class TestSettingsCatalogue : public QObject {
    Q_OBJECT

private slots:
    void keysAreUniqueAndFindTheirSlot();
    void slotsHoldKeyAndDefault_data();
    void slotsHoldKeyAndDefault();
    void namedMembersAreTheSlots();
    void recentFilesByIndex();
    void defaultWordsAreKnownWords();
    void flagIsOnOnlyForExactOne_data();
    void flagIsOnOnlyForExactOne();
};

void TestSettingsCatalogue::keysAreUniqueAndFindTheirSlot()
{
    const SettingsCatalogue settings = BuildSettingsCatalogue();
    QSet<QString> keys;
    for (int i = 0; i < kSettingCount; ++i) {
        const QString key = settings.slot(i).keyName;
        QVERIFY2(!key.isEmpty(), qPrintable(QString::number(i)));
        // The back ends compare keys without regard to case, so must we.
        QVERIFY2(!keys.contains(key.toLower()), qPrintable(key));
        keys.insert(key.toLower());
        // The way back from key to slot must give the number the key came from.
        QCOMPARE(SettingsCatalogue::slotOfKey(key), i);
    }
    // As the keys differ, the set's size is the number of settings. Adding or removing a setting
    // means changing this number and checking the fixed slots below.
    QCOMPARE(keys.size(), 78);
    // A key outside the table gives -1, so a caller has to test the result before using it as an
    // index.
    QCOMPARE(SettingsCatalogue::slotOfKey(QStringLiteral("iniFileTest")), -1);
}

void TestSettingsCatalogue::slotsHoldKeyAndDefault_data()
{
    QTest::addColumn<int>("slot");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("defaultText");

    QTest::newRow("first") << 0 << "wordWrap" << "0";
    QTest::newRow("NFO background") << 3 << "bgColor" << "7552305";
    QTest::newRow("text colour") << 4 << "textColorTxt" << "-1";
    QTest::newRow("placement") << 7 << "windowPosX" << "240";
    QTest::newRow("font selection") << 10 << "fontSelection" << "extensionSelectDefaultAnsi";
    QTest::newRow("NFO font") << 21 << "asciiFontName" << "VIDUD OVU";
    QTest::newRow("NFO height") << 25 << "asciiFontHeight" << "-16";
    QTest::newRow("e-mail follow") << 39 << "emailFollow" << "ctrlClick";
    // The twenty recent files fill slots 42 to 61 without a gap, and the next setting starts at
    // 62; recentFilesByIndex() counts on that start.
    QTest::newRow("first recent") << 42 << "recentFile01" << "";
    QTest::newRow("last recent") << 61 << "recentFile20" << "";
    QTest::newRow("after recent") << 62 << "forceUSCodePage" << "1";
    QTest::newRow("associations") << 63 << "associationString" << "nfo,1;diz,1;txt,0;";
    QTest::newRow("store choice") << 68 << "saveToIni" << "0";
    QTest::newRow("registry guard") << 69 << "noRegistryWrite" << "0";
    QTest::newRow("language") << 73 << "languageSelect" << "auto";
    QTest::newRow("last") << 77 << "currentVersion" << "0";
}

void TestSettingsCatalogue::slotsHoldKeyAndDefault()
{
    QFETCH(int, slot);
    QFETCH(QString, key);
    QFETCH(QString, defaultText);

    const SettingsCatalogue settings = BuildSettingsCatalogue();
    const SettingsValue &setting = settings.slot(slot);
    QCOMPARE(setting.keyName, key);
    QCOMPARE(setting.defaultValue, defaultText);
    // A newly built table already has each value set to its default, so it can be used before
    // anything is loaded.
    QCOMPARE(setting.value, defaultText);
    // Compares addresses, not texts: the enum value is the slot number, and both ways give the
    // same object, not a copy.
    QCOMPARE(&settings[static_cast<Setting>(slot)], &setting);
}

void TestSettingsCatalogue::namedMembersAreTheSlots()
{
    SettingsCatalogue settings;
    QCOMPARE(&settings.wordWrap, &settings.slot(0));
    QCOMPARE(&settings.associationString, &settings.slot(63));
    QCOMPARE(&settings[Setting::currentVersion], &settings.currentVersion);
    // recentFile05 has index 4, and 42 + 4 is 46.
    QCOMPARE(&settings[Setting::recentFile05], &settings.slot(46));
}

void TestSettingsCatalogue::recentFilesByIndex()
{
    SettingsCatalogue settings;
    for (int i = 0; i < kRecentFileSlots; ++i) {
        SettingsValue &recent = settings.recentFile(i);
        QCOMPARE(&recent, &settings.slot(42 + i));
        // The number counts from one and is padded to two digits: index 0 gives "recentFile01",
        // index 9 gives "recentFile10".
        QCOMPARE(recent.keyName, QStringLiteral("recentFile%1").arg(i + 1, 2, 10, QLatin1Char('0')));
    }
}

// A default outside its word list would be "unknown" to every reader.
void TestSettingsCatalogue::defaultWordsAreKnownWords()
{
    const SettingsCatalogue settings;
    // A generic lambda, so that one function serves all three word lists. The comparison is exact,
    // case included.
    const auto contains = [](const auto &words, const QString &text) {
        for (const QLatin1String word : words) {
            if (text == word)
                return true;
        }
        return false;
    };
    QVERIFY(contains(FontSelectionWord::all, settings.fontSelection.defaultValue));
    QVERIFY(contains(FontStyleWord::all, settings.asciiFontStyle.defaultValue));
    QVERIFY(contains(FontStyleWord::all, settings.ansiFontStyle.defaultValue));
    QVERIFY(contains(FollowWord::all, settings.urlFollow.defaultValue));
    QVERIFY(contains(FollowWord::all, settings.emailFollow.defaultValue));
    // Positions in the lists are fixed too, not just their words, so reordering a list fails here.
    QCOMPARE(QString(FontSelectionWord::all[0]), QStringLiteral("alwaysAscii"));
    QCOMPARE(QString(FontStyleWord::all[3]), QStringLiteral("boldItalic"));
    QCOMPARE(QString(FollowWord::all[2]), QStringLiteral("doubleClick"));
}

void TestSettingsCatalogue::flagIsOnOnlyForExactOne_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("on");

    QTest::newRow("one") << "1" << true;
    QTest::newRow("zero") << "0" << false;
    QTest::newRow("true") << "true" << false;
    QTest::newRow("leading blank") << " 1" << false;
    QTest::newRow("leading zero") << "01" << false;
    QTest::newRow("empty") << "" << false;
}

void TestSettingsCatalogue::flagIsOnOnlyForExactOne()
{
    QFETCH(QString, text);
    QFETCH(bool, on);

    SettingsValue flag(QStringLiteral("wordWrap"), QStringLiteral("0"));
    // The constructor takes key and default; the text under test is then put straight into the
    // value.
    flag.value = text;
    QCOMPARE(SettingIsOn(flag), on);
}

QTEST_GUILESS_MAIN(TestSettingsCatalogue)
#include "tst_settings_catalogue.moc"
