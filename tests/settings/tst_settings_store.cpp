/*
 * Checks the settings store against both back ends, the registry hive and a settings.ini in the
 * program folder. StartStore() picks the back end and loads the values, RunStoreInitialSetup()
 * does the work due after a version change, SetSetting() saves one change at once, and
 * SwitchSettingsStore() moves everything to the other side. The tests look at what is really
 * stored through registryValue() and iniValue(), or start another store on the same data. The hive
 * is shared by all stores, so init() clears it before each row. The binary can also run as a plain
 * INI writer, used to test two processes at once.
 */
#include "settings/ini_file.h"
#include "settings/settings_store.h"

#include "messages/message_table.h"
#include "shell/registry.h"

#include "settings_test_support.h"
#include "support/unprivileged_run.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <climits>
#include <memory>
#include <vector>

using namespace settings_test;

namespace {

const QString kKey = QString::fromLatin1(kSettingsRegistryKey);
const QString kVersion = QStringLiteral("1.63");
// Stands for "nothing stored", which keeps an absent value apart from one stored as empty text.
const QString kMissing = QStringLiteral("<missing>");
// The test binary started with this argument is one more running instance
// that writes settings into a given folder's settings.ini.
const char kIniWriterMode[] = "--ini-writer";

// Reads the hive afresh on each call, so it shows what was stored and not what a store holds in
// memory.
QString registryValue(const QString &name)
{
    QString text;
    return RegReadString(kKey, name, RegRoot::CurrentUser, text) ? text : kMissing;
}

// Asks for the key itself, since a key without values would look the same as no key to
// registryValue().
bool settingsKeyExists()
{
    return RegistryHive().keyExists(QStringLiteral("HKEY_CURRENT_USER\\Software\\Orvane"));
}

// Loads the file again on each call. A missing or unreadable file and an absent key all give
// kMissing.
QString iniValue(const QString &path, const QString &key)
{
    IniDocument document;
    QString text;
    if (readIniFile(path, document) == IniReadResult::Read
        && document.value(QStringLiteral("Settings"), key, text))
        return text;
    return kMissing;
}

} // namespace

class TestSettingsStore : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void firstStartReadsDefaultsAndStoresOnlyTheVersion();
    void backEndChoiceAtStart_data();
    void backEndChoiceAtStart();
    void unreadableIniShowsErrorAndKeepsDefaults_data();
    void unreadableIniShowsErrorAndKeepsDefaults();
    void registryValueOfOtherTypeReadsAsDefault();

    void iniIsWrittenAsUtf16WithCrLf();
    void sameTextWritesNothing_data();
    void sameTextWritesNothing();
    void readOnlyIniLosesFirstChangeOnly();
    void guardedRegistryStoresNothing();
    void settingAsInt_data();
    void settingAsInt();

    void initialSetupRecreatesNonUtf16Ini_data();
    void initialSetupRecreatesNonUtf16Ini();
    void startWithForeignIniEndsInUtf16();
    void initialSetupKeepsUtf8Settings_data();
    void initialSetupKeepsUtf8Settings();
    void nonTextIniIsKeptAsBackup();
    void legacyNumberedValues_data();
    void legacyNumberedValues();

    void switchMovesEverything_data();
    void switchMovesEverything();
    void failedSwitchKeepsOldBackEnd_data();
    void failedSwitchKeepsOldBackEnd();
    void twoStoresKeepEachOthersChanges_data();
    void twoStoresKeepEachOthersChanges();
    void twoProcessesLoseNothing();
    void savesInFolderWithoutWriteAccess();

    void iniWriteTest_data();
    void iniWriteTest();
    void iniReadTestWritesNothing();
    void writeGuardFollowsLiveStores();

private:
    QString folder() const { return m_dir->path() + QLatin1Char('/'); }
    QString iniPath() const { return folder() + QStringLiteral("settings.ini"); }
    void putIni(const QStringList &entries);

    std::unique_ptr<QTemporaryDir> m_dir;
    // The scope below is given a pointer to this recorder. Being declared first, the recorder
    // outlives the scope when the members are destroyed.
    RecordingMessageBoxes m_boxes;
    std::unique_ptr<ScopedMessageBoxes> m_boxScope;
};

void TestSettingsStore::init()
{
    // The hive lies outside the temporary folder, so a new folder alone would not give a test a
    // fresh start.
    resetHive();
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // Emptied before it is put in place, so the texts a test counts are its own.
    m_boxes = RecordingMessageBoxes();
    m_boxScope = std::make_unique<ScopedMessageBoxes>(&m_boxes);
}

void TestSettingsStore::cleanup()
{
    m_boxScope.reset();
    // Read-only leftovers must not stop the folder's removal.
    setFileMode(iniPath(), 0644);
    m_dir.reset();
}

void TestSettingsStore::putIni(const QStringList &entries)
{
    // The header goes in front of the entries, so an empty list still gives a file with a
    // [Settings] section.
    QVERIFY(writeBytes(iniPath(), iniBytes(QStringList{QStringLiteral("[Settings]")} + entries)));
}

void TestSettingsStore::firstStartReadsDefaultsAndStoresOnlyTheVersion()
{
    {
        // The inner block destroys the store before the hive is looked at, so that anything a
        // destructor might save would be noticed.
        SettingsStore store(folder(), kVersion);
        // True means that the recorded version differs from the one passed in, or is absent, and
        // that the initial setup is due.
        QVERIFY(store.StartStore());
        QVERIFY(!store.useIniFile);
        for (int i = 0; i < kSettingCount; ++i)
            QCOMPARE(store.settings.slot(i).value, store.settings.slot(i).defaultValue);
        store.RunStoreInitialSetup();
        QCOMPARE(store.settings.currentVersion.value, kVersion);
    }
    QCOMPARE(registryValue(QStringLiteral("currentVersion")), kVersion);
    // Nothing is saved at exit: the defaults never reached the hive.
    QCOMPARE(registryValue(QStringLiteral("wordWrap")), kMissing);
    QCOMPARE(registryValue(QStringLiteral("windowWidth")), kMissing);
    QVERIFY(!QFileInfo::exists(iniPath()));
    QVERIFY(m_boxes.texts.isEmpty());

    SettingsStore next(folder(), kVersion);
    // The version is now on record, so a second start with the same version asks for no setup.
    QVERIFY(!next.StartStore());
}

void TestSettingsStore::backEndChoiceAtStart_data()
{
    QTest::addColumn<bool>("iniPresent");
    QTest::addColumn<QString>("recorded");  // the registry's saveToIni, empty: none
    QTest::addColumn<bool>("iniInForce");

    // The file wins when it exists and the registry has either no saveToIni or exactly "1". Any
    // other text, even "true", leaves the registry in force, and without a file the registry is
    // used whatever it records.
    QTest::newRow("ini, registry says 0") << true << "0" << false;
    QTest::newRow("ini, registry says true") << true << "true" << false;
    QTest::newRow("ini, registry silent") << true << "" << true;
    QTest::newRow("ini, registry says 1") << true << "1" << true;
    QTest::newRow("no ini, registry says 1") << false << "1" << false;
    QTest::newRow("no ini, registry silent") << false << "" << false;
}

void TestSettingsStore::backEndChoiceAtStart()
{
    QFETCH(bool, iniPresent);
    QFETCH(QString, recorded);
    QFETCH(bool, iniInForce);

    if (iniPresent)
        putIni({QStringLiteral("windowWidth=800"), QStringLiteral("saveToIni=1")});
    // The two sides hold different widths, 800 in the file and 900 in the registry, so the loaded
    // value tells which one was read.
    QVERIFY(RegWriteString(QStringLiteral("windowWidth"), QStringLiteral("900"), kKey, RegRoot::CurrentUser));
    if (!recorded.isEmpty())
        QVERIFY(RegWriteString(QStringLiteral("saveToIni"), recorded, kKey, RegRoot::CurrentUser));

    SettingsStore store(folder(), kVersion);
    store.StartStore();
    QCOMPARE(store.useIniFile, iniInForce);
    QCOMPARE(store.settings.windowWidth.value, iniInForce ? QStringLiteral("800") : QStringLiteral("900"));
    // In the first two rows the file existed and was not chosen, so StartStore() must have deleted
    // it. A stale settings.ini does not stay beside a registry that rules.
    QCOMPARE(QFileInfo::exists(iniPath()), iniInForce);
    QVERIFY(m_boxes.texts.isEmpty());
}

void TestSettingsStore::unreadableIniShowsErrorAndKeepsDefaults_data()
{
    QTest::addColumn<bool>("directory");
    QTest::newRow("no owner read") << false;
    QTest::newRow("directory in its place") << true;
}

void TestSettingsStore::unreadableIniShowsErrorAndKeepsDefaults()
{
    QFETCH(bool, directory);

    QByteArray before;
    if (directory) {
        QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("settings.ini")));
    } else {
        putIni({QStringLiteral("windowWidth=800")});
        before = readBytes(iniPath());
        QVERIFY(setFileMode(iniPath(), 0200));
    }

    SettingsStore store(folder(), kVersion);
    store.StartStore();
    // An INI file that cannot be read stays the chosen back end. The store does not turn to the
    // registry, whose values could be quite different.
    QVERIFY(store.useIniFile);
    // Exactly one message, shown during StartStore().
    QCOMPARE(m_boxes.texts, QStringList{MessageText(Msg::string_iniFail)});
    QCOMPARE(m_boxes.icons.value(0), platform::MessageIcon::Error);
    QCOMPARE(m_boxes.buttons.value(0), platform::MessageButtons::Ok);
    // 695 is the default width; the 800 in the unreadable file must not get through.
    QCOMPARE(store.settings.windowWidth.value, QStringLiteral("695"));

    // A change must fail quietly, not replace the file it could not read.
    store.SetSetting(store.settings.wordWrap, QStringLiteral("1"));
    // The change holds in memory although it could not be stored, and the count below shows that
    // no second message appears.
    QCOMPARE(store.settings.wordWrap.value, QStringLiteral("1"));
    QCOMPARE(m_boxes.texts.size(), 1);
    if (!directory) {
        // The mode is opened first, because readBytes() gives an empty array for a file it cannot
        // open.
        setFileMode(iniPath(), 0644);
        QCOMPARE(readBytes(iniPath()), before);
    }
}

void TestSettingsStore::registryValueOfOtherTypeReadsAsDefault()
{
    // The hive's folder may not exist yet, and opening a file for writing does not create folders.
    QDir().mkpath(QFileInfo(RegistryHive::DefaultPath()).path());
    QVERIFY(writeBytes(RegistryHive::DefaultPath(),
                       "Windows Registry Editor Version 5.00\r\n\r\n"
                       "[HKEY_CURRENT_USER\\Software\\Orvane]\r\n"
                       "\"wordWrap\"=dword:00000001\r\n"
                       "\"windowWidth\"=\"800\"\r\n"));
    SettingsStore store(folder(), kVersion);
    store.StartStore();
    // The stored number 1 is not taken as the text "1", so the default "0" stays. The width,
    // stored as text in the same key, is loaded and shows that the hive itself was read.
    QCOMPARE(store.settings.wordWrap.value, QStringLiteral("0"));
    QCOMPARE(store.settings.windowWidth.value, QStringLiteral("800"));
}

void TestSettingsStore::iniIsWrittenAsUtf16WithCrLf()
{
    SettingsStore store(folder(), kVersion);
    store.StartStore();
    // Forces the INI back end while no file exists, so the first SetSetting() has to create it.
    // The file then holds the two changed entries and no defaults.
    store.useIniFile = true;
    store.SetSetting(store.settings.wordWrap, QStringLiteral("1"));
    store.SetSetting(store.settings.recentFile01, QStringLiteral("/home/ana/Änderung.nfo"));
    QCOMPARE(readBytes(iniPath()),
             iniBytes({QStringLiteral("[Settings]"), QStringLiteral("wordWrap=1"),
                       QStringLiteral("recentFile01=/home/ana/Änderung.nfo")}));
    QVERIFY(store.IniFileIsUtf16());
}

void TestSettingsStore::sameTextWritesNothing_data()
{
    QTest::addColumn<bool>("ini");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("written");

    // "normal" is the default and so already the value in memory. SetSetting() compares the exact
    // text: the same text stores nothing, while "Normal" counts as a change.
    QTest::newRow("registry, same") << false << "normal" << false;
    QTest::newRow("registry, other case") << false << "Normal" << true;
    QTest::newRow("ini, same") << true << "normal" << false;
    QTest::newRow("ini, other case") << true << "Normal" << true;
}

void TestSettingsStore::sameTextWritesNothing()
{
    QFETCH(bool, ini);
    QFETCH(QString, text);
    QFETCH(bool, written);

    SettingsStore store(folder(), kVersion);
    store.StartStore();
    store.useIniFile = ini;
    store.SetSetting(store.settings.asciiFontStyle, text);
    QCOMPARE(store.settings.asciiFontStyle.value, text);
    const QString stored = ini ? iniValue(iniPath(), QStringLiteral("asciiFontStyle"))
                               : registryValue(QStringLiteral("asciiFontStyle"));
    // The entry is absent when nothing was written, which shows that the write was skipped and not
    // merely repeated.
    QCOMPARE(stored, written ? text : kMissing);
}

void TestSettingsStore::readOnlyIniLosesFirstChangeOnly()
{
    putIni({QStringLiteral("windowWidth=800")});
    QVERIFY(setFileMode(iniPath(), 0444));

    SettingsStore store(folder(), kVersion);
    store.StartStore();
    QVERIFY(store.useIniFile);
    QCOMPARE(store.settings.windowWidth.value, QStringLiteral("800"));

    // This write fails on the read-only file, but the attempt sets the owner-write bit, so 0444
    // becomes 0644 and the next change can be stored.
    store.SetSetting(store.settings.wordWrap, QStringLiteral("1"));
    QCOMPARE(iniValue(iniPath(), QStringLiteral("wordWrap")), kMissing);
    QCOMPARE(fileMode(iniPath()), mode_t(0644));

    store.SetSetting(store.settings.windowHeight, QStringLiteral("600"));
    QCOMPARE(iniValue(iniPath(), QStringLiteral("windowHeight")), QStringLiteral("600"));
    // The lost change is not written along with the later one, since SetSetting() stores just its
    // own entry.
    QCOMPARE(iniValue(iniPath(), QStringLiteral("wordWrap")), kMissing);

    // The value was kept in memory all the time, so saving the whole table brings it into the
    // file.
    QVERIFY(store.SaveAllSettings());
    QCOMPARE(iniValue(iniPath(), QStringLiteral("wordWrap")), QStringLiteral("1"));
    QVERIFY(m_boxes.texts.isEmpty());
}

void TestSettingsStore::guardedRegistryStoresNothing()
{
    SettingsStore store(folder(), kVersion);
    store.StartStore();
    // Set directly in memory and not through SetSetting(), which would try to store the guard
    // itself.
    store.settings.noRegistryWrite.value = QStringLiteral("1");
    store.SetSetting(store.settings.wordWrap, QStringLiteral("1"));
    QCOMPARE(store.settings.wordWrap.value, QStringLiteral("1"));
    // Not even an empty hive file may appear while the guard is on.
    QVERIFY(!QFileInfo::exists(RegistryHive::DefaultPath()));

    store.settings.noRegistryWrite.value = QStringLiteral("0");
    // The new text has to differ from the "1" now in memory; an equal text would be skipped and
    // prove nothing about the guard.
    store.SetSetting(store.settings.wordWrap, QStringLiteral("0"));
    QCOMPARE(registryValue(QStringLiteral("wordWrap")), QStringLiteral("0"));
}

void TestSettingsStore::settingAsInt_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("number");

    // The whole text must be an optional sign followed by ASCII digits. Blanks, letters, a decimal
    // point or a sign alone give 0, and no leading part is used: "12px" is 0, not 12.
    QTest::newRow("plain") << "12" << 12;
    QTest::newRow("negative") << "-16" << -16;
    QTest::newRow("plus sign") << "+7" << 7;
    QTest::newRow("leading zeros") << "007" << 7;
    QTest::newRow("leading blank") << " 1" << 0;
    QTest::newRow("trailing blank") << "1 " << 0;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("sign alone") << "-" << 0;
    QTest::newRow("letters") << "abc" << 0;
    QTest::newRow("letters after digits") << "12px" << 0;
    QTest::newRow("decimal point") << "1.5" << 0;
    QTest::newRow("hexadecimal") << "0x10" << 0;
    // A digit in Unicode, but not one of 0 to 9, so it counts as no number.
    QTest::newRow("other digits") << QString::fromUtf8("\u0663") << 0;
    QTest::newRow("largest") << "2147483647" << INT_MAX;
    // Out of range gives 0 and not the nearest limit, while both limits themselves are still
    // accepted.
    QTest::newRow("one above largest") << "2147483648" << 0;
    QTest::newRow("smallest") << "-2147483648" << INT_MIN;
    QTest::newRow("one below smallest") << "-2147483649" << 0;
    QTest::newRow("far too long") << "99999999999999999999999" << 0;
}

void TestSettingsStore::settingAsInt()
{
    QFETCH(QString, text);
    QFETCH(int, number);

    SettingsValue setting(QStringLiteral("tabSize"), QStringLiteral("8"));
    setting.value = text;
    QCOMPARE(SettingsStore::SettingAsInt(setting), number);
}

void TestSettingsStore::initialSetupRecreatesNonUtf16Ini_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("saveToIni");
    QTest::addColumn<bool>("recreated");

    QTest::newRow("UTF-8, kept in INI") << "utf8_settings.ini" << "1" << true;
    QTest::newRow("UTF-16 BE, kept in INI") << "utf16be_settings.ini" << "1" << true;
    // With saveToIni at "0" the file is left alone, even though it is in the wrong encoding and in
    // use.
    QTest::newRow("UTF-8, kept in registry") << "utf8_settings.ini" << "0" << false;
    // The registry rules and its saveToIni says "1": nothing may appear.
    QTest::newRow("no INI file") << "" << "1" << false;
}

// The version write goes first; on a read-only file it fails and clears the
// bit, so only the recreation can bring the file to UTF-16.
void TestSettingsStore::initialSetupRecreatesNonUtf16Ini()
{
    QFETCH(QString, fixture);
    QFETCH(QString, saveToIni);
    QFETCH(bool, recreated);

    const bool present = !fixture.isEmpty();
    const QByteArray before = present ? readBytes(fixturePath(fixture)) : QByteArray();
    if (present) {
        QVERIFY(writeBytes(iniPath(), before));
        QVERIFY(setFileMode(iniPath(), 0444));
    }

    SettingsStore store(folder(), kVersion);
    // StartStore() is left out and the state is set by hand. The width 1234 is not the 1000 in the
    // fixture, so finding it later proves that the file was written from memory.
    store.useIniFile = present;
    store.settings.saveToIni.value = saveToIni;
    store.settings.windowWidth.value = QStringLiteral("1234");
    store.RunStoreInitialSetup();

    if (!present) {
        QVERIFY(!store.IniFileExists());
        // The full save goes to the back end in force, which is the registry here, so the width
        // lands there and no file is made.
        QCOMPARE(registryValue(QStringLiteral("windowWidth")), QStringLiteral("1234"));
        return;
    }
    if (!recreated) {
        // The version write failed on the read-only file and no recreation followed, so every byte
        // is as before.
        QCOMPARE(readBytes(iniPath()), before);
        return;
    }
    QVERIFY(store.IniFileIsUtf16());
    // Recreation writes the whole table, defaults included, and not just the entries the old file
    // had.
    for (int i = 0; i < kSettingCount; ++i) {
        const SettingsValue &setting = store.settings.slot(i);
        QCOMPARE(iniValue(iniPath(), setting.keyName), setting.value);
    }
    QCOMPARE(iniValue(iniPath(), QStringLiteral("windowWidth")), QStringLiteral("1234"));
    QCOMPARE(iniValue(iniPath(), QStringLiteral("currentVersion")), kVersion);
}

// A UTF-8 file is read as it is; the first change writes it back in UTF-16.
void TestSettingsStore::startWithForeignIniEndsInUtf16()
{
    QVERIFY(writeBytes(iniPath(), readBytes(fixturePath(QStringLiteral("utf8_settings.ini")))));

    SettingsStore store(folder(), kVersion);
    // Its "currentVersion=1.63" is read, so no setup is due.
    QVERIFY(!store.StartStore());
    QVERIFY(store.useIniFile);
    QCOMPARE(store.settings.wordWrap.value, QStringLiteral("1"));
    QCOMPARE(store.settings.windowWidth.value, QStringLiteral("1000"));
    // Loading alone does not convert the file; it is still UTF-8 at this point.
    QVERIFY(!store.IniFileIsUtf16());
    store.SetSetting(store.settings.windowHeight, QStringLiteral("600"));
    QVERIFY(store.IniFileIsUtf16());
    // The converted file keeps its lines in order, and the new entry goes at the end of the
    // section. None of the other settings is added.
    QCOMPARE(readBytes(iniPath()),
             iniBytes({QStringLiteral("[Settings]"), QStringLiteral("wordWrap=1"), QStringLiteral("saveToIni=1"),
                       QStringLiteral("windowWidth=1000"), QStringLiteral("currentVersion=1.63"),
                       QStringLiteral("windowHeight=600")}));

    SettingsStore next(folder(), kVersion);
    QVERIFY(!next.StartStore());
    QCOMPARE(next.settings.windowHeight.value, QStringLiteral("600"));
}

void TestSettingsStore::initialSetupKeepsUtf8Settings_data()
{
    QTest::addColumn<bool>("mark");
    QTest::newRow("UTF-8 without mark") << false;
    QTest::newRow("UTF-8 with mark") << true;
}

// After a version change a hand-edited UTF-8 settings.ini becomes UTF-16 with
// the user's settings, comments and other sections all still there.
void TestSettingsStore::initialSetupKeepsUtf8Settings()
{
    QFETCH(bool, mark);
    QByteArray bytes = readBytes(fixturePath(QStringLiteral("utf8_hand_edited.ini")));
    QVERIFY(!bytes.isEmpty());
    if (mark)
        bytes.prepend("\xEF\xBB\xBF");
    QVERIFY(writeBytes(iniPath(), bytes));

    SettingsStore store(folder(), kVersion);
    // The file records version 1.62, which is not kVersion, so the setup is due.
    QVERIFY(store.StartStore());
    QVERIFY(store.useIniFile);
    QCOMPARE(store.settings.wordWrap.value, QStringLiteral("1"));
    QCOMPARE(store.settings.recentFile01.value, QStringLiteral("/home/ana/Änderung ☃.nfo"));
    store.RunStoreInitialSetup();

    QVERIFY(store.IniFileIsUtf16());
    // The version write already turns the file into UTF-16, so the full recreation has no reason
    // to run. Otherwise all 78 settings would stand here; the one changed line is currentVersion.
    QCOMPARE(readBytes(iniPath()),
             iniBytes({QStringLiteral("; Orvane settings, edited by hand"), QStringLiteral("[Settings]"),
                       QStringLiteral("wordWrap=1"), QStringLiteral("saveToIni=1"), QStringLiteral("windowWidth=1000"),
                       QStringLiteral("recentFile01=/home/ana/Änderung ☃.nfo"), QStringLiteral("currentVersion=1.63"),
                       QString(), QStringLiteral("[Recent]"), QStringLiteral("first=/tmp/a b ")}));
    QVERIFY(m_boxes.texts.isEmpty());

    SettingsStore next(folder(), kVersion);
    QVERIFY(!next.StartStore());
    QCOMPARE(next.settings.windowWidth.value, QStringLiteral("1000"));
}

// A settings.ini that is no text at all is set aside, not written over.
void TestSettingsStore::nonTextIniIsKeptAsBackup()
{
    // Six bytes and 13 characters make 19. The length is needed because the first byte is NUL and
    // would end the array at once.
    const QByteArray binary("\0\x01\x02\x03\xFF\xC4 not settings", 19);
    QVERIFY(writeBytes(iniPath(), binary));

    SettingsStore store(folder(), kVersion);
    // No entry can be read, so there is no recorded version and the setup is due. The file still
    // counts as present, which keeps the INI back end in force.
    QVERIFY(store.StartStore());
    QVERIFY(store.useIniFile);
    store.RunStoreInitialSetup();

    // The version write moves the unreadable bytes to the backup before a new file takes the name.
    QCOMPARE(readBytes(iniPath() + QStringLiteral(".bak")), binary);
    QCOMPARE(iniValue(iniPath(), QStringLiteral("currentVersion")), kVersion);
    QVERIFY(store.IniFileIsUtf16());
    SettingsStore next(folder(), kVersion);
    QVERIFY(!next.StartStore());
}

void TestSettingsStore::legacyNumberedValues_data()
{
    QTest::addColumn<bool>("withFive");
    QTest::newRow("value 5 present") << true;
    QTest::newRow("value 5 absent") << false;
}

void TestSettingsStore::legacyNumberedValues()
{
    QFETCH(bool, withFive);

    // Writes the values "0" to "35". The value "5" acts as the marker for the old layout, so one
    // row leaves it out.
    for (int i = 0; i <= 35; ++i) {
        if (i != 5 || withFive)
            QVERIFY(RegWriteString(QString::number(i), QStringLiteral("old"), kKey, RegRoot::CurrentUser));
    }
    SettingsStore store(folder(), kVersion);
    QVERIFY(store.StartStore());
    store.RunStoreInitialSetup();

    for (int i = 0; i <= 34; ++i) {
        // This value was not written in that row, so there is nothing to compare.
        if (i == 5 && !withFive)
            continue;
        // With the marker present the values 0 to 34 are removed; without it all of them stay, as
        // they may belong to something else.
        QCOMPARE(registryValue(QString::number(i)), withFive ? kMissing : QStringLiteral("old"));
    }
    // One past the range stays in both rows, which fixes the upper end of the removal at 34.
    QCOMPARE(registryValue(QStringLiteral("35")), QStringLiteral("old"));
    QCOMPARE(registryValue(QStringLiteral("currentVersion")), kVersion);
}

void TestSettingsStore::switchMovesEverything_data()
{
    QTest::addColumn<bool>("fromIni");
    QTest::newRow("registry to INI") << false;
    QTest::newRow("INI to registry") << true;
}

void TestSettingsStore::switchMovesEverything()
{
    QFETCH(bool, fromIni);

    if (fromIni)
        putIni({QStringLiteral("saveToIni=1"), QStringLiteral("windowWidth=800")});
    else
        QVERIFY(RegWriteString(QStringLiteral("windowWidth"), QStringLiteral("800"), kKey, RegRoot::CurrentUser));

    SettingsStore store(folder(), kVersion);
    store.StartStore();
    QCOMPARE(store.useIniFile, fromIni);
    // A change made after the start, so that the move is shown to use the current values and not
    // those loaded at first.
    store.SetSetting(store.settings.recentFile03, QStringLiteral("/tmp/c.nfo"));

    QVERIFY(store.SwitchSettingsStore());
    QCOMPARE(store.useIniFile, !fromIni);
    QCOMPARE(store.settings.saveToIni.value, fromIni ? QStringLiteral("0") : QStringLiteral("1"));

    // Every setting has to arrive, including the ones that were still at their default and had no
    // entry before.
    for (int i = 0; i < kSettingCount; ++i) {
        const SettingsValue &setting = store.settings.slot(i);
        const QString stored = fromIni ? registryValue(setting.keyName) : iniValue(iniPath(), setting.keyName);
        QCOMPARE(stored, setting.value);
    }
    // The old side is cleared: moving to the registry deletes the file, and moving to the file
    // deletes the whole settings key.
    QCOMPARE(QFileInfo::exists(iniPath()), !fromIni);
    QCOMPARE(settingsKeyExists(), fromIni);

    SettingsStore next(folder(), kVersion);
    next.StartStore();
    // A new start has to find the new side by itself, from what the switch left behind.
    QCOMPARE(next.useIniFile, !fromIni);
    QCOMPARE(next.settings.windowWidth.value, QStringLiteral("800"));
    QCOMPARE(next.settings.recentFile03.value, QStringLiteral("/tmp/c.nfo"));
}

void TestSettingsStore::failedSwitchKeepsOldBackEnd_data()
{
    QTest::addColumn<bool>("fromIni");
    QTest::newRow("registry writes denied") << true;
    QTest::newRow("INI cannot be created") << false;
}

void TestSettingsStore::failedSwitchKeepsOldBackEnd()
{
    QFETCH(bool, fromIni);

    QString programFolder = folder();
    if (fromIni) {
        putIni({QStringLiteral("saveToIni=1"), QStringLiteral("windowWidth=800")});
    } else {
        QVERIFY(RegWriteString(QStringLiteral("windowWidth"), QStringLiteral("800"), kKey, RegRoot::CurrentUser));
        // This folder is not created, so no file can be made in it and the move to INI has to
        // fail.
        programFolder += QStringLiteral("gone/");
    }
    SettingsStore store(programFolder, kVersion);
    store.StartStore();
    QCOMPARE(store.useIniFile, fromIni);
    // The guard is switched on in memory after loading, so the move to the registry meets refused
    // writes.
    if (fromIni)
        store.settings.noRegistryWrite.value = QStringLiteral("1");

    QVERIFY(!store.SwitchSettingsStore());
    QCOMPARE(store.useIniFile, fromIni);
    // SaveToIni changes during a switch, so a failed one must put it back; otherwise the flag and
    // the back end in use would disagree.
    QCOMPARE(store.settings.saveToIni.value, fromIni ? QStringLiteral("1") : QStringLiteral("0"));
    // Later changes still reach the back end that works.
    store.settings.noRegistryWrite.value = QStringLiteral("0");
    store.SetSetting(store.settings.windowHeight, QStringLiteral("600"));
    if (fromIni) {
        QCOMPARE(iniValue(iniPath(), QStringLiteral("windowWidth")), QStringLiteral("800"));
        QCOMPARE(iniValue(iniPath(), QStringLiteral("windowHeight")), QStringLiteral("600"));
        QCOMPARE(iniValue(iniPath(), QStringLiteral("saveToIni")), QStringLiteral("1"));
    } else {
        QCOMPARE(registryValue(QStringLiteral("windowWidth")), QStringLiteral("800"));
        QCOMPARE(registryValue(QStringLiteral("windowHeight")), QStringLiteral("600"));
        // The test did not store this value itself; the store did, and it names the side that is
        // still in use.
        QCOMPARE(registryValue(QStringLiteral("saveToIni")), QStringLiteral("0"));
    }

    // A later start must come to the same side with both widths and heights intact, so the failed
    // move left no half-filled rival behind.
    SettingsStore next(programFolder, kVersion);
    next.StartStore();
    QCOMPARE(next.useIniFile, fromIni);
    QCOMPARE(next.settings.windowWidth.value, QStringLiteral("800"));
    QCOMPARE(next.settings.windowHeight.value, QStringLiteral("600"));
}

void TestSettingsStore::twoStoresKeepEachOthersChanges_data()
{
    QTest::addColumn<bool>("ini");
    QTest::newRow("one hive") << false;
    QTest::newRow("one INI file") << true;
}

void TestSettingsStore::twoStoresKeepEachOthersChanges()
{
    QFETCH(bool, ini);
    // The bare header is enough: the file exists and the registry records nothing, so both stores
    // choose it.
    if (ini)
        putIni({});

    SettingsStore first(folder(), kVersion);
    SettingsStore second(folder(), kVersion);
    // Both load before either one changes anything, so each holds old values for what the other is
    // about to set. Saving the whole table, or a file image kept from the start, would undo the
    // other's change.
    first.StartStore();
    second.StartStore();
    QCOMPARE(first.useIniFile, ini);
    QCOMPARE(second.useIniFile, ini);

    first.SetSetting(first.settings.wordWrap, QStringLiteral("1"));
    second.SetSetting(second.settings.windowWidth, QStringLiteral("800"));
    first.SetSetting(first.settings.recentFile01, QStringLiteral("/tmp/a"));

    // Reads the end result from the back end, free of what the first two hold in memory.
    SettingsStore third(folder(), kVersion);
    third.StartStore();
    QCOMPARE(third.settings.wordWrap.value, QStringLiteral("1"));
    QCOMPARE(third.settings.windowWidth.value, QStringLiteral("800"));
    QCOMPARE(third.settings.recentFile01.value, QStringLiteral("/tmp/a"));
}

// Two running instances writing at the same time: each rewrite happens under
// the file's lock, so neither undoes the other's entries.
void TestSettingsStore::twoProcessesLoseNothing()
{
    putIni({QStringLiteral("windowWidth=800")});
    // Many single writes, each a full read and rewrite of the file, so that the two processes
    // overlap many times.
    const int valuesEach = 300;
    const QStringList prefixes = {QStringLiteral("first"), QStringLiteral("second")};

    // QProcess can be neither copied nor moved, so the vector holds pointers.
    std::vector<std::unique_ptr<QProcess>> processes;
    for (const QString &prefix : prefixes) {
        auto process = std::make_unique<QProcess>();
        process->setProcessChannelMode(QProcess::ForwardedChannels);
        // Starts this same binary again; main() sees the mode argument and calls runIniWriter().
        // Order and number of the arguments must match what that function takes. Both processes
        // are started before either is waited for.
        process->start(QCoreApplication::applicationFilePath(),
                       {QString::fromLatin1(kIniWriterMode), folder(), prefix, QString::number(valuesEach)});
        processes.push_back(std::move(process));
    }
    for (auto &process : processes) {
        // The limit is in milliseconds, so each writer gets 100 seconds.
        QVERIFY(process->waitForFinished(100000));
        QCOMPARE(process->exitStatus(), QProcess::NormalExit);
        // Non-zero: a write was reported as failed.
        QCOMPARE(process->exitCode(), 0);
    }

    IniDocument document;
    QCOMPARE(readIniFile(iniPath(), document), IniReadResult::Read);
    int found = 0;
    for (const QString &prefix : prefixes) {
        for (int i = 0; i < valuesEach; ++i) {
            QString text;
            // Key and value carry the same prefix and number, as in "first7" and "first:7", so a
            // mixed-up entry is not counted.
            if (document.value(QStringLiteral("Settings"), QStringLiteral("%1%2").arg(prefix).arg(i), text)
                && text == QStringLiteral("%1:%2").arg(prefix).arg(i))
                ++found;
        }
    }
    // 600 entries in all, beside the width that was there before.
    QCOMPARE(found, 2 * valuesEach);
    QCOMPARE(iniValue(iniPath(), QStringLiteral("windowWidth")), QStringLiteral("800"));
    // A single header shows that neither process added a section of its own while the other one
    // was writing.
    QCOMPARE(document.lines().count(QStringLiteral("[Settings]")), 1);
}

// A settings.ini the user may write, in a program folder they may not: no
// temporary file can be made beside it, so it is written in place.
void TestSettingsStore::savesInFolderWithoutWriteAccess()
{
    unprivileged::User user;
    // Without another user to run as, the folder's mode might not hold the test back, so it is
    // skipped and not failed.
    if (!unprivileged::pickUser(user))
        QSKIP("no unprivileged user to run as");
    const std::unique_ptr<QTemporaryDir> dir = unprivileged::reachableFolder(user);
    QVERIFY(dir);
    const QString programFolder = dir->path() + QLatin1Char('/');
    const QString path = programFolder + QStringLiteral("settings.ini");
    QVERIFY(writeBytes(path, iniBytes({QStringLiteral("; mine"), QStringLiteral("[Settings]"),
                                       QStringLiteral("windowWidth=800"), QStringLiteral("[Other]"),
                                       QStringLiteral("x=1")})));
    // Order counts here: the file is written, given its mode and handed to the user before the
    // folder is closed, because nothing new can be made in it by that user afterwards.
    QVERIFY(setFileMode(path, 0640));
    QVERIFY(unprivileged::giveTo(user, path));
    QVERIFY(setFileMode(dir->path(), 0555));

    using unprivileged::Outcome;
    // The folder really refuses this user a new file.
    QCOMPARE(unprivileged::runAs(user, [&programFolder] {
                 QFile probe(programFolder + QStringLiteral("probe"));
                 return !probe.open(QIODevice::WriteOnly);
             }),
             Outcome::True);
    const Outcome saved = unprivileged::runAs(user, [&programFolder] {
        SettingsStore store(programFolder, kVersion);
        // Set by hand without StartStore(); IniWriteValue() is called directly because its result
        // tells whether each entry was stored.
        store.useIniFile = true;
        return store.IniWriteValue(QStringLiteral("windowWidth"), QStringLiteral("900"))
            && store.IniWriteValue(QStringLiteral("recentFile01"), QStringLiteral("/tmp/ä.nfo"));
    });
    // Opened again before any check on the result, so that the folder can be removed even when a
    // check ends the test.
    setFileMode(dir->path(), 0755);
    QCOMPARE(saved, Outcome::True);

    // The new entry stands at the end of [Settings], ahead of [Other], and the comment line is
    // still in place.
    QCOMPARE(readBytes(path), iniBytes({QStringLiteral("; mine"), QStringLiteral("[Settings]"),
                                        QStringLiteral("windowWidth=900"), QStringLiteral("recentFile01=/tmp/ä.nfo"),
                                        QStringLiteral("[Other]"), QStringLiteral("x=1")}));
    // Mode and owner are those set above, and the listing below shows no other file, neither a
    // temporary one nor a backup.
    QCOMPARE(fileMode(path), mode_t(0640));
    struct stat status {};
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &status), 0);
    QCOMPARE(status.st_uid, user.uid);
    QCOMPARE(QDir(dir->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("settings.ini")});
}

void TestSettingsStore::iniWriteTest_data()
{
    QTest::addColumn<bool>("present");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<bool>("passes");

    QTest::newRow("missing file") << false << false << true;
    QTest::newRow("writable file") << true << false << true;
    // The one row where the test has to fail: the file is there but its mode forbids writing.
    QTest::newRow("read-only file") << true << true << false;
}

void TestSettingsStore::iniWriteTest()
{
    QFETCH(bool, present);
    QFETCH(bool, readOnly);
    QFETCH(bool, passes);

    if (present)
        putIni({QStringLiteral("windowWidth=800")});
    if (readOnly)
        QVERIFY(setFileMode(iniPath(), 0444));
    const QByteArray before = readBytes(iniPath());

    SettingsStore store(folder(), kVersion);
    // The write test puts an entry named iniFileTest into the file and takes it out again, so no
    // trace of it may be left whatever the result.
    QCOMPARE(store.IniWriteTest(), passes);
    QCOMPARE(iniValue(iniPath(), QStringLiteral("iniFileTest")), kMissing);
    // A file that was there must come out byte for byte the same. A missing one is created and
    // stays, holding just the section header left after the entry is removed.
    if (present)
        QCOMPARE(readBytes(iniPath()), before);
    else
        QCOMPARE(readBytes(iniPath()), iniBytes({QStringLiteral("[Settings]")}));
    // The test itself leaves the mode alone; clearing it is the caller's step.
    QVERIFY(store.IniFileExists());
    if (readOnly)
        QCOMPARE(fileMode(iniPath()), mode_t(0444));
}

void TestSettingsStore::iniReadTestWritesNothing()
{
    // The entry is put in by hand, because the read test looks for it and must not write it
    // itself.
    putIni({QStringLiteral("iniFileTest=0"), QStringLiteral("windowWidth=800")});
    const QByteArray before = readBytes(iniPath());
    SettingsStore store(folder(), kVersion);
    QVERIFY(store.IniReadTest());
    QCOMPARE(readBytes(iniPath()), before);
}

void TestSettingsStore::writeGuardFollowsLiveStores()
{
    const QString name = QStringLiteral("probe");
    // Writes through the registry function with no store passed in, so the guard has to take
    // effect by way of the stores that are alive.
    auto canWrite = [&name] { return RegWriteString(name, QStringLiteral("x"), kKey, RegRoot::CurrentUser); };

    auto older = std::make_unique<SettingsStore>(folder(), kVersion);
    // The flag is read at the moment of each write; setting it in memory is enough to block the
    // next one.
    older->settings.noRegistryWrite.value = QStringLiteral("1");
    QVERIFY(!canWrite());
    {
        // The newest living store decides. Its flag is at the default "0", so writes go through
        // although the older store still forbids them.
        SettingsStore newer(folder(), kVersion);
        QVERIFY(canWrite());
    }
    // With the newer store gone, the older one decides again, and its flag is still "1".
    QVERIFY(!canWrite());
    older.reset();
    // With no store left nothing guards the registry, so the write succeeds.
    QVERIFY(canWrite());
}

namespace {

// One more instance: writes count entries "<prefix><n>" = "<prefix>:<n>" one
// by one, as SetSetting does. Exit code 1 when any write reported failure.
int runIniWriter(const QStringList &args)
{
    // The program name, the mode, the folder, the prefix and the count make five. Exit code 2
    // tells a wrong call from a failed write.
    if (args.size() != 5)
        return 2;
    SettingsStore store(args.at(2), kVersion);
    store.useIniFile = true;
    const QString &prefix = args.at(3);
    const int count = args.at(4).toInt();
    bool allWritten = true;
    for (int i = 0; i < count; ++i) {
        // A failed write is noted and the loop goes on, so one failure does not hide how the other
        // entries fared.
        if (!store.IniWriteValue(QStringLiteral("%1%2").arg(prefix).arg(i), QStringLiteral("%1:%2").arg(prefix).arg(i)))
            allWritten = false;
    }
    return allWritten ? 0 : 1;
}

} // namespace

// Written out instead of using a QTEST macro, because the binary has two roles and must choose one
// before Qt Test reads the arguments.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // The writer mode returns before the test object exists, so the child process neither clears
    // the hive nor starts the tests again.
    if (args.size() > 1 && args.at(1) == QLatin1String(kIniWriterMode))
        return runIniWriter(args);
    TestSettingsStore test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_settings_store.moc"
