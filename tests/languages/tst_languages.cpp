// Language files: the per-user override, the locale table, the file chosen
// at start and what a loaded German file does to a real main window.

#include "main/form01_main.h"
#include "messages/localization.h"
#include "messages/message_table.h"
#include "platform/registry_hive.h"
#include "settings/settings_store.h"
#include "shell/registry.h"
#include "support/main_window_test.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QTranslator>
#include <QtTest>

namespace {

// Each value under this key is named after a program's full path and holds the language code
// chosen for that program.
const QString kLocalesKey = QStringLiteral("HKEY_CURRENT_USER\\Software\\CodeGear\\Locales");
// A path prefix: the language code is appended directly, as in "orvane." + "DEU".
const QString kBuiltLanguageFiles = QStringLiteral(ORVANE_OUTPUT_DIR "/orvane.");

// The override of `programPath` as the hive holds it.
RegistryHive::Lookup overrideLookup(const QString &programPath, QString *code = nullptr)
{
    // The result tells a missing key from a missing value, and the tests rely on that difference.
    // Callers that only want to know whether an override exists leave out `code`.
    return RegistryHive().readValue(kLocalesKey, programPath, code);
}

// What the menus show, by object name, for comparing two windows.
QMap<QString, QString> menuCaptions(TformMain &window)
{
    // Sorted by object name, so the key lists of two windows can be compared directly.
    QMap<QString, QString> captions;
    for (QAction *action : window.findChildren<QAction *>()) {
        // A submenu's own action has no name; its menu's title stands for it.
        if (!action->isSeparator() && !action->text().isEmpty() && !action->objectName().isEmpty())
            captions.insert(action->objectName(), action->text());
    }
    // Added after the actions, so a menu's title wins should an action carry the same object name.
    for (QMenu *menu : window.findChildren<QMenu *>())
        captions.insert(menu->objectName(), menu->title());
    return captions;
}

} // namespace

class TestLanguages : public MainWindowTest {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void localeAbbreviations_data();
    void localeAbbreviations();
    void codeCandidates_data();
    void codeCandidates();
    void languageFilePath_data();
    void languageFilePath();
    void qtLanguageOfCode_data();
    void qtLanguageOfCode();

    void chosenLanguageWritesOverride();
    void autoRemovesOverride_data();
    void autoRemovesOverride();
    void registryWritesDeniedFail_data();
    void registryWritesDeniedFail();
    void initialSetupWritesOverride_data();
    void initialSetupWritesOverride();

    void fileChosenAtStart_data();
    void fileChosenAtStart();
    void germanWindowAtNextStart();
    void localizationInformationBox();
    void germanFileTranslatesEveryMenuCaption();
    void germanFileTranslatesEveryMessage();
    void englishNeverShowsLocalizationItem_data();
    void englishNeverShowsLocalizationItem();

private:
    // The path under which overrides are stored and beside which language files are looked for. It
    // reads `dir`, so that must exist first.
    QString programPath() const { return dir->filePath(QStringLiteral("orvane")); }
    // Puts the built language file of `code` beside the test's program, as `name`.
    void installLanguageFile(const QString &code, const QString &name = QString());
    // Stores a setting in the registry directly, for tests that need it there before a window
    // exists.
    void writeSetting(const char *name, const QString &value);
    // The translators the loading step gave the application.
    static void unloadLanguages();
};

void TestLanguages::init()
{
    // Comes first because programPath() below needs the test's directory.
    startWindowTest();
    // The program itself, so that its long path is what the window computes.
    QFile program(programPath());
    // Opening for writing is enough to create an empty file; it is closed when `program` goes out
    // of scope.
    QVERIFY(program.open(QIODevice::WriteOnly));
}

void TestLanguages::cleanup()
{
    // A translator left on the application would also translate the windows of the next test, and
    // tests that expect English captions would fail depending on their order.
    unloadLanguages();
    stopWindowTest();
}

// Without `name` the file gets the regular name for its code. With one, a language can be
// installed under another code: "DEU" as "orvane.DE" puts the German texts where the two-letter
// code is looked up. A failed check here returns from this helper only; the calling test is marked
// as failed but goes on.
void TestLanguages::installLanguageFile(const QString &code, const QString &name)
{
    const QString source = kBuiltLanguageFiles + code;
    QVERIFY2(QFile::exists(source), qPrintable(source + " was not built"));
    // QFile::copy() does not overwrite, so installing the same name twice in one test fails.
    QVERIFY(QFile::copy(source, name.isEmpty() ? LanguageFilePath(programPath(), code)
                                               : dir->filePath(name)));
}

void TestLanguages::writeSetting(const char *name, const QString &value)
{
    // Goes to the key from which the program takes its settings, so it must be called before the
    // window that should see the value is created.
    QVERIFY(RegWriteString(QString::fromLatin1(name), value,
                           QString::fromLatin1(kSettingsRegistryKey), RegRoot::CurrentUser));
}

void TestLanguages::unloadLanguages()
{
    // Finds the translators as direct children of the application object. The returned list is a
    // copy, so deleting the objects does not disturb it, and a QTranslator removes itself from the
    // application when it is destroyed.
    const auto translators =
        qApp->findChildren<QTranslator *>(QString(), Qt::FindDirectChildrenOnly);
    qDeleteAll(translators);
}

// ---- the locale table and the file names ----

void TestLanguages::localeAbbreviations_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("code");
    const char *rows[][2] = {
        {"de_DE", "DEU"}, {"de_AT", "DEA"}, {"de_CH", "DES"}, {"de_LU", "DEL"},
        {"en_US", "ENU"}, {"en_GB", "ENG"}, {"en_AU", "ENA"}, {"en_CA", "ENC"},
        {"sv_SE", "SVE"}, {"sv_FI", "SVF"}, {"pt_BR", "PTB"}, {"pt_PT", "PTG"},
        {"zh_CN", "CHS"}, {"zh_TW", "CHT"}, {"zh_HK", "ZHH"}, {"ko_KR", "KOR"},
        {"pl_PL", "PLK"}, {"ru_RU", "RUS"}, {"es_ES", "ESP"}, {"es_MX", "ESM"},
        {"es_AR", "ESS"}, {"fr_FR", "FRA"}, {"it_IT", "ITA"}, {"ja_JP", "JPN"},
        // the spellings the environment and Qt use
        {"de_DE.UTF-8", "DEU"}, {"de_AT.UTF-8", "DEA"}, {"de-CH", "DES"}, {"de_DE@euro", "DEU"},
        {"sv_SE.ISO-8859-1", "SVE"},
        // a language alone stands for its usual territory
        {"de", "DEU"}, {"pl", "PLK"},
        // nothing to offer
        {"C", ""}, {"POSIX", ""}, {"C.UTF-8", ""}, {"", ""}, {"xx_YY", ""},
    };
    // An empty locale would give an empty row name, so that row is called "empty" instead.
    for (const auto &row : rows)
        QTest::newRow(*row[0] ? row[0] : "empty") << QString::fromLatin1(row[0])
                                                  << QString::fromLatin1(row[1]);
}

void TestLanguages::localeAbbreviations()
{
    QFETCH(QString, locale);
    QFETCH(QString, code);
    // An empty code means that the locale offers no language.
    QCOMPARE(WindowsLanguageAbbreviation(locale), code);
}

void TestLanguages::codeCandidates_data()
{
    QTest::addColumn<QString>("overrideCode");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QStringList>("codes");
    // The codes are listed in the order in which their files are tried: the locale's own code, its
    // first two letters, then the code of the language's usual territory. For de_DE the first and
    // the last are both DEU, so it is listed once.
    QTest::newRow("locale") << QString() << "de_DE.UTF-8" << QStringList{"DEU", "DE"};
    // Here all three differ: DEA for Austria, DE from its first two letters, DEU for German in
    // general.
    QTest::newRow("regional variant") << QString() << "de_AT.UTF-8" << QStringList{"DEA", "DE", "DEU"};
    QTest::newRow("Swiss German") << QString() << "de_CH" << QStringList{"DES", "DE", "DEU"};
    QTest::newRow("Brazilian Portuguese") << QString() << "pt_BR.UTF-8" << QStringList{"PTB", "PT", "PTG"};
    QTest::newRow("Mexican Spanish") << QString() << "es_MX" << QStringList{"ESM", "ES", "ESP"};
    // No CHS at the end, unlike for Singapore below: a reader of Traditional Chinese is not given
    // the Simplified file.
    QTest::newRow("Traditional Chinese stays apart") << QString() << "zh_TW" << QStringList{"CHT", "CH"};
    // An override is not shortened and brings in nothing from the locale, so a single code
    // remains.
    QTest::newRow("override alone") << "SVE" << "de_DE.UTF-8" << QStringList{"SVE"};
    QTest::newRow("override without locale") << "DEU" << "C" << QStringList{"DEU"};
    QTest::newRow("chinese shortens to its code") << QString() << "zh_CN" << QStringList{"CHS", "CH"};
    // ZHI shortens to ZH, and CHS follows as the general file.
    QTest::newRow("Singapore Chinese") << QString() << "zh_SG" << QStringList{"ZHI", "ZH", "CHS"};
    // With no three-letter code to start from, the language part of the locale in capitals is the
    // one candidate.
    QTest::newRow("locale outside the table") << QString() << "af_ZA.UTF-8" << QStringList{"AF"};
    // Written with "-" (as BCP 47 and Qt's uiLanguages do), the name still
    // gives its language where neither the table nor Qt's fallback helps.
    QTest::newRow("locale outside the table, with -") << QString() << "af-ZA" << QStringList{"AF"};
    QTest::newRow("locale outside the table, with - and a code set") << QString() << "af-ZA.UTF-8"
                                                                     << QStringList{"AF"};
    QTest::newRow("locale in the table, with -") << QString() << "pt-BR" << QStringList{"PTB", "PT", "PTG"};
    // An empty list means that no file is looked for and the built-in English stays.
    QTest::newRow("C locale") << QString() << "C" << QStringList{};
    QTest::newRow("no locale") << QString() << QString() << QStringList{};
}

void TestLanguages::codeCandidates()
{
    QFETCH(QString, overrideCode);
    QFETCH(QString, locale);
    QFETCH(QStringList, codes);
    QCOMPARE(LanguageCodeCandidates(overrideCode, locale), codes);
}

void TestLanguages::languageFilePath_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("path");
    // The code is appended after a dot; the program's name has no extension that could be
    // replaced.
    QTest::newRow("plain") << "/opt/orvane/orvane" << "DEU" << "/opt/orvane/orvane.DEU";
    // A dot in a folder name is no extension to replace.
    QTest::newRow("dotted folder") << "/home/a.b/.local/lib/orvane/orvane" << "SVE"
                                   << "/home/a.b/.local/lib/orvane/orvane.SVE";
    QTest::newRow("space") << "/tmp/my programs/orvane" << "ENG" << "/tmp/my programs/orvane.ENG";
}

void TestLanguages::languageFilePath()
{
    QFETCH(QString, program);
    QFETCH(QString, code);
    QFETCH(QString, path);
    QCOMPARE(LanguageFilePath(program, code), path);

    // The window computes the path from the program name it was started with and must agree with
    // the free function, or the file it looks for would differ from the one loaded at start.
    TformMain window({program});
    QCOMPARE(window.languageFilePath(code), path);
}

void TestLanguages::qtLanguageOfCode_data()
{
    QTest::addColumn<QString>("code");
    // The enum value travels as a plain int and is compared as one.
    QTest::addColumn<int>("language");
    QTest::newRow("DEU") << "DEU" << int(QLocale::German);
    QTest::newRow("DEA") << "DEA" << int(QLocale::German);
    // Two-letter codes must be understood as well, since a file may be installed under one.
    QTest::newRow("DE") << "DE" << int(QLocale::German);
    QTest::newRow("CHS") << "CHS" << int(QLocale::Chinese);
    QTest::newRow("CH") << "CH" << int(QLocale::Chinese);
    QTest::newRow("PTG") << "PTG" << int(QLocale::Portuguese);
    QTest::newRow("SVE") << "SVE" << int(QLocale::Swedish);
    // A code that is not known gives the C locale and not a guess.
    QTest::newRow("unknown") << "XYZ" << int(QLocale::C);
}

void TestLanguages::qtLanguageOfCode()
{
    QFETCH(QString, code);
    QFETCH(int, language);
    QCOMPARE(int(LocaleOfLanguageCode(code).language()), language);
}

// ---- the override ----

void TestLanguages::chosenLanguageWritesOverride()
{
    TformMain window(args());
    // Another program's override shares the key and must survive.
    QVERIFY(RegistryHive().setString(kLocalesKey, QStringLiteral("/other/program"),
                                     QStringLiteral("SVE")));
    // Changing the setting alone is not what is tested: ApplyLanguageChoice() carries it over to
    // the override.
    window.SetSetting(window.settings().languageSelect, QStringLiteral("DEU"));
    QVERIFY(window.ApplyLanguageChoice());
    QString code;
    QCOMPARE(overrideLookup(window.programPath, &code), RegistryHive::Lookup::String);
    QCOMPARE(code, QStringLiteral("DEU"));

    // "auto" stands for no override, so applying it must delete the value instead of storing the
    // word.
    window.SetSetting(window.settings().languageSelect, QStringLiteral("auto"));
    QVERIFY(window.ApplyLanguageChoice());
    // NoValue and not NoKey: the other program's value is still there, so the key has to remain.
    QCOMPARE(overrideLookup(window.programPath), RegistryHive::Lookup::NoValue);
    QCOMPARE(overrideLookup(QStringLiteral("/other/program"), &code), RegistryHive::Lookup::String);
    QCOMPARE(code, QStringLiteral("SVE"));
}

void TestLanguages::autoRemovesOverride_data()
{
    QTest::addColumn<bool>("keyExists");
    QTest::addColumn<bool>("valueExists");
    QTest::newRow("value present") << true << true;
    QTest::newRow("value absent") << true << false;
    // The registry layer reports a failure for a key that is not there.
    QTest::newRow("key absent") << false << false;
}

void TestLanguages::autoRemovesOverride()
{
    QFETCH(bool, keyExists);
    QFETCH(bool, valueExists);
    TformMain window(args());
    // The three rows build up the starting state step by step: no key, an empty key, a key with
    // the value.
    if (keyExists) {
        QVERIFY(RegistryHive().createKey(kLocalesKey));
        if (valueExists)
            QVERIFY(RegistryHive().setString(kLocalesKey, window.programPath, QStringLiteral("DEU")));
    }
    // Confirms the starting point: nothing was stored, so the setting is at its default and
    // applying it means removal.
    QCOMPARE(window.settings().languageSelect.value, QStringLiteral("auto"));
    // Must succeed even if there was nothing to remove, because the wanted state is already
    // reached.
    QVERIFY(window.ApplyLanguageChoice());
    const RegistryHive::Lookup lookup = overrideLookup(window.programPath);
    // Either answer means that no override is left; whether the key itself exists does not matter
    // here.
    QVERIFY(lookup == RegistryHive::Lookup::NoValue || lookup == RegistryHive::Lookup::NoKey);
}

void TestLanguages::registryWritesDeniedFail_data()
{
    QTest::addColumn<QString>("choice");
    QTest::addColumn<bool>("overrideBefore");
    QTest::newRow("code") << "DEU" << false;
    QTest::newRow("auto, override present") << "auto" << true;
    // Applying is refused even when there would be nothing to write.
    QTest::newRow("auto, nothing to remove") << "auto" << false;
}

void TestLanguages::registryWritesDeniedFail()
{
    QFETCH(QString, choice);
    QFETCH(bool, overrideBefore);
    TformMain window(args());
    // Written straight to the hive, past the window, as the state before writes were denied.
    if (overrideBefore)
        QVERIFY(RegistryHive().setString(kLocalesKey, window.programPath, QStringLiteral("SVE")));
    window.SetSetting(window.settings().noRegistryWrite, QStringLiteral("1"));
    window.SetSetting(window.settings().languageSelect, choice);

    // The refusal has to reach the caller as false, not pass for success.
    QVERIFY(!window.ApplyLanguageChoice());
    QString code;
    if (overrideBefore) {
        // The old code must survive unchanged: neither removed for "auto" nor replaced.
        QCOMPARE(overrideLookup(window.programPath, &code), RegistryHive::Lookup::String);
        QCOMPARE(code, QStringLiteral("SVE"));
    } else {
        // NoKey shows that not even an empty key was created on the way.
        QCOMPARE(overrideLookup(window.programPath), RegistryHive::Lookup::NoKey);
    }
}

void TestLanguages::initialSetupWritesOverride_data()
{
    // Text and not a bool, because it is stored as the setting's value just as it is.
    QTest::addColumn<QString>("noRegistryWrite");
    QTest::addColumn<bool>("written");
    QTest::newRow("writes allowed") << "0" << true;
    QTest::newRow("writes denied") << "1" << false;
}

void TestLanguages::initialSetupWritesOverride()
{
    QFETCH(QString, noRegistryWrite);
    QFETCH(bool, written);
    // A choice made by an earlier version: the setup after the update writes
    // the override for the program's present path.
    writeSetting("currentVersion", QStringLiteral("1.62"));
    writeSetting("languageSelect", QStringLiteral("DEU"));
    writeSetting("noRegistryWrite", noRegistryWrite);

    // The setup's writes follow the window's first paint.
    TformMain window(args());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Polls while events are processed, since the first paint comes some time after the window is
    // exposed.
    QTRY_VERIFY(window.FirstPaintDone());
    QString code;
    if (written) {
        // Looked up under programPath() and not the window's own field, so this also checks that
        // the window stored the override under the expected path.
        QCOMPARE(overrideLookup(programPath(), &code), RegistryHive::Lookup::String);
        QCOMPARE(code, QStringLiteral("DEU"));
    } else {
        QCOMPARE(overrideLookup(programPath()), RegistryHive::Lookup::NoKey);
    }
}

// ---- loading at start ----

void TestLanguages::fileChosenAtStart_data()
{
    QTest::addColumn<QStringList>("files");       // built code=installed name, beside the program
    QTest::addColumn<QString>("overrideCode");
    QTest::addColumn<QString>("locale");
    // The code that the loading step returns; empty when no file was loaded.
    QTest::addColumn<QString>("loaded");
    // The title of the File menu, which shows whether the translation reached the window and not
    // just the loader.
    QTest::addColumn<QString>("fileMenu");

    const QString german = QStringLiteral("&Datei");
    const QString english = QStringLiteral("&File");
    QTest::newRow("locale de_DE") << QStringList{"DEU=orvane.DEU"} << QString() << "de_DE.UTF-8"
                                  << "DEU" << german;
    // The locale asks for English, and German is loaded nevertheless.
    QTest::newRow("override beats locale") << QStringList{"DEU=orvane.DEU"} << "DEU" << "en_US.UTF-8"
                                           << "DEU" << german;
    // Both files are present, so only the override can decide between them.
    QTest::newRow("override to English") << QStringList{"DEU=orvane.DEU", "ENG=orvane.ENG"} << "ENG"
                                         << "de_DE.UTF-8" << "ENG" << english;
    // The override is the whole choice: a code without its file means English.
    QTest::newRow("override without file") << QStringList{"DEU=orvane.DEU"} << "SVE" << "de_DE.UTF-8"
                                           << QString() << english;
    // de_AT tries DEA first, finds no such file and goes on to DE. The file installed under that
    // name is the German one, hence the German menu.
    QTest::newRow("two-letter file") << QStringList{"DEU=orvane.DE"} << QString() << "de_AT.UTF-8"
                                     << "DE" << german;
    // Austria's own code first, then its first two letters, then the language's file.
    QTest::newRow("variant falls back on its language") << QStringList{"DEU=orvane.DEU"} << QString()
                                                        << "de_AT.UTF-8" << "DEU" << german;
    QTest::newRow("Swiss variant") << QStringList{"DEU=orvane.DEU"} << QString() << "de_CH.UTF-8" << "DEU"
                                   << german;
    // Both files hold the same texts, so the menu cannot tell them apart; the returned code DEA
    // does.
    QTest::newRow("variant's own file first") << QStringList{"DEU=orvane.DEU", "DEU=orvane.DEA"} << QString()
                                              << "de_AT.UTF-8" << "DEA" << german;
    QTest::newRow("no file") << QStringList{} << QString() << "de_DE.UTF-8" << QString() << english;
    // A German file is there, but the C locale gives no candidate that could find it.
    QTest::newRow("C locale") << QStringList{"DEU=orvane.DEU"} << QString() << "C" << QString() << english;
    // Only the exact name counts, never Qt's variations of it.
    QTest::newRow("qm suffix ignored") << QStringList{"DEU=orvane.DEU.qm"} << QString() << "de_DE.UTF-8"
                                       << QString() << english;
    QTest::newRow("program's own qm ignored") << QStringList{"DEU=orvane.qm"} << QString() << "de_DE.UTF-8"
                                              << QString() << english;
    // The empty code before "=" tells the test to write a file that is no translation. It has the
    // right name, is found, cannot be loaded, and the window stays English.
    QTest::newRow("damaged file") << QStringList{"=orvane.DEU"} << QString() << "de_DE.UTF-8" << QString()
                                  << english;
}

void TestLanguages::fileChosenAtStart()
{
    QFETCH(QStringList, files);
    QFETCH(QString, overrideCode);
    QFETCH(QString, locale);
    QFETCH(QString, loaded);
    QFETCH(QString, fileMenu);

    for (const QString &file : files) {
        // "DEU=orvane.DE" splits into the built code DEU and the installed name orvane.DE.
        const QString code = file.section(QLatin1Char('='), 0, 0);
        const QString name = file.section(QLatin1Char('='), 1);
        if (code.isEmpty()) {
            // Lives only in this block, so it is closed and its bytes are on disk before the
            // loading step reads them.
            QFile damaged(dir->filePath(name));
            QVERIFY(damaged.open(QIODevice::WriteOnly));
            damaged.write("not a translation");
        } else {
            installLanguageFile(code, name);
        }
    }
    if (!overrideCode.isEmpty())
        QVERIFY(RegistryHive().setString(kLocalesKey, programPath(), overrideCode));

    // Has to run before the window is built, because the captions are translated while the window
    // is set up.
    QCOMPARE(LoadLanguageAtStart(*qApp, programPath(), locale), loaded);
    TformMain window(args());
    QCOMPARE(window.File1->title(), fileMenu);
}

void TestLanguages::germanWindowAtNextStart()
{
    installLanguageFile(QStringLiteral("DEU"));
    {
        // The choice made in a first run...
        TformMain first(args());
        first.SetSetting(first.settings().languageSelect, QStringLiteral("DEU"));
        QVERIFY(first.ApplyLanguageChoice());
        // The running window keeps its language; the choice alone translates nothing.
        QCOMPARE(first.File1->title(), QStringLiteral("&File"));
    }
    // ...takes effect at the next start, whatever the locale says.
    QCOMPARE(LoadLanguageAtStart(*qApp, programPath(), QStringLiteral("en_US.UTF-8")),
             QStringLiteral("DEU"));
    // Built after the loading step, so it is the first window of this test to see the German
    // texts.
    TformMain window(args());

    QStringList menus;
    for (QAction *menu : window.MainMenu1->actions())
        menus << menu->text();
    // Compares the whole menu bar, so the order of the menus is checked along with their captions.
    QCOMPARE(menus, (QStringList{"&Datei", "&Bearbeiten", "&Einstellungen", "&Ansicht", "&Hilfe"}));
    QCOMPARE(window.Open1->text(), QStringLiteral("&Öffnen..."));
    QCOMPARE(window.statusPanels[2]->text(), QStringLiteral("SCHREIBGESCHÜTZT"));
    QVERIFY(window.Localizationfile1->isVisible());
    QVERIFY(window.Localizationfile1->isEnabled());
    QCOMPARE(window.Localizationfile1->text(), QStringLiteral("Informationen zur Lo&kalisierung"));
    // The encoding names are translated as well, not just menus and messages.
    QCOMPARE(window.encodingEntries.at(2), QStringLiteral("UTF-8 (Standard-Unicode)"));

    // The message boxes speak German too.
    window.SetModified(true);
    window.New1Click();
    QCOMPARE(boxes->shown.size(), 1);
    QCOMPARE(boxes->shown[0].text, QStringLiteral("Änderungen am Text speichern?"));
    // And Qt's standard buttons follow.
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("&Ja"));
}

void TestLanguages::localizationInformationBox()
{
    installLanguageFile(QStringLiteral("DEU"));
    QCOMPARE(LoadLanguageAtStart(*qApp, programPath(), QStringLiteral("de_DE")), QStringLiteral("DEU"));
    TformMain window(args());
    // Goes through the menu item, which also checks that the item is connected to the box.
    window.Localizationfile1->trigger();
    QCOMPARE(boxes->shown.size(), 1);
    const ShownBox &box = boxes->shown[0];
    QCOMPARE(box.icon, platform::MessageIcon::Information);
    QCOMPARE(box.caption, QStringLiteral("Orvane"));
    // File name and translator are themselves texts of the language file, so the box describes
    // whichever file is loaded.
    QCOMPARE(box.text,
             QStringLiteral("Die Standardsprache von Orvane ist Englisch, Sie verwenden eine übersetzte "
                            "Fassung.\n\nSprachdatei: orvane.DEU\nÜbersetzt von: Orvane-Team\n\n"
                            "Die Sprache können Sie unter Einstellungen/Optionen/Sprache ändern"));
}

void TestLanguages::germanFileTranslatesEveryMenuCaption()
{
    // Taken inside a lambda, so that the English window is gone before the German file is loaded
    // and the second window is built.
    const QMap<QString, QString> english = [this] {
        TformMain window(args());
        return menuCaptions(window);
    }();
    installLanguageFile(QStringLiteral("DEU"));
    QCOMPARE(LoadLanguageAtStart(*qApp, programPath(), QStringLiteral("de_DE")), QStringLiteral("DEU"));
    TformMain window(args());
    const QMap<QString, QString> german = menuCaptions(window);
    // Must come before the loop: a name missing from the German window would give an empty caption
    // there, which differs from the English one and would pass.
    QCOMPARE(german.keys(), english.keys());
    // A caption counts as translated if it differs from the English one, so a word spelled the
    // same in both languages would fail here.
    for (auto it = english.cbegin(); it != english.cend(); ++it)
        QVERIFY2(german.value(it.key()) != it.value(), qPrintable(it.key() + ": " + it.value()));
}

void TestLanguages::germanFileTranslatesEveryMessage()
{
    // Used on its own and never installed on the application, so it is asked directly and nothing
    // needs unloading afterwards.
    QTranslator german;
    // The last two arguments replace Qt's default search delimiters and its .qm suffix.
    QVERIFY(german.load(kBuiltLanguageFiles + QStringLiteral("DEU"), QString(), QStringLiteral(""),
                        QStringLiteral("")));
    // Walks the message table by number, so a newly added message is checked without any change
    // here.
    for (int i = 0; i < MessageCount(); ++i) {
        // Asking the translator itself gives an empty string for a missing entry, where the
        // application's translate() would fall back on the English text and hide the gap.
        const QString translated = german.translate(kMessageContext, MessageSourceText(Msg(i)));
        QVERIFY2(!translated.isEmpty(), MessageName(Msg(i)));
        // A line break the English text asks for is kept.
        QCOMPARE(translated.count(QStringLiteral("\\n")),
                 QString::fromUtf8(MessageSourceText(Msg(i))).count(QStringLiteral("\\n")));
    }
    // The name of the file itself, as the information box shows it.
    QCOMPARE(german.translate(kMessageContext, MessageSourceText(Msg::string_languageFile)),
             QStringLiteral("orvane.DEU"));
    const QString translator = german.translate(kMessageContext, MessageSourceText(Msg::string_translator));
    // The prefix is 15 characters long, so a longer text means that a name follows it.
    QVERIFY2(translator.startsWith(QStringLiteral("Übersetzt von: ")) && translator.size() > 15,
             qPrintable(translator));
    // The encoding names belong to the window's context and not to the message table, so the loop
    // above does not reach them.
    for (const char *encoding : {"Default", "ANSI", "UTF-8 (Default Unicode)", "UTF-16 (Little Endian)",
                                 "UTF-16 (Big Endian)"})
        QVERIFY2(!german.translate("TformMain", encoding).isEmpty(), encoding);
}

void TestLanguages::englishNeverShowsLocalizationItem_data()
{
    QTest::addColumn<QString>("overrideCode");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("loaded");
    // The English file is installed for this row too, but the C locale leads to no code and
    // nothing is loaded.
    QTest::newRow("built-in") << QString() << "C" << QString();
    // en_US falls back on the English file, which translates nothing.
    QTest::newRow("English variant") << QString() << "en_US" << "ENG";
    // The same file reached through the override instead of the locale.
    QTest::newRow("English file") << "ENG" << "en_US" << "ENG";
}

void TestLanguages::englishNeverShowsLocalizationItem()
{
    QFETCH(QString, overrideCode);
    QFETCH(QString, locale);
    QFETCH(QString, loaded);
    installLanguageFile(QStringLiteral("ENG"));
    if (!overrideCode.isEmpty())
        QVERIFY(RegistryHive().setString(kLocalesKey, programPath(), overrideCode));
    // Two of the rows do load a file, so the item must not appear merely because loading
    // succeeded.
    QCOMPARE(LoadLanguageAtStart(*qApp, programPath(), locale), loaded);
    TformMain window(args());
    window.show();
    // The item is checked once the window is on screen, so that a change made while showing it
    // would be noticed.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(!window.Localizationfile1->isVisible());
    // Being hidden is not enough: the action must be disabled too, so that it cannot be triggered.
    QVERIFY(!window.Localizationfile1->isEnabled());
    QCOMPARE(window.Help1->title(), QStringLiteral("&Help"));
}

// Creates the one application object that all the tests share and that the loaded translators
// belong to.
QTEST_MAIN(TestLanguages)
#include "tst_languages.moc"
