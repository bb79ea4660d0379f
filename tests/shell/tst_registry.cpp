/*
 * Exercises the registry calls against a hive kept as a text file in a temporary folder, checking
 * both what the calls answer and which bytes land on disk. A test prepares its hive through
 * RegWriteString, through seed() or from a fixture, and then asks the same API for the outcome.
 * Two calls double as probes: RegValueMatches with "0" tells whether a value exists, whatever its
 * data, and RegDeleteValue with an unused name tells whether a key exists. The folder, the
 * XDG_CONFIG_HOME variable and the write guard are shared through the process, so they are set
 * afresh before each test.
 */
#include "messages/message_table.h"
#include "platform/registry_hive.h"
#include "shell/registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <stdexcept>

namespace {

// Written with a leading backslash, which the hive's section headers do not have; the readString
// rows show that both spellings reach the same key.
const QString kOrvane = QStringLiteral("\\Software\\Orvane");

// A file that cannot be opened yields an empty array, so a contains() check on a missing hive
// fails instead of passing by accident.
QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Lifts the guard again however a test ends.
struct GuardReset {
    // QVERIFY and QCOMPARE leave the test function by returning when they fail, so a reset written
    // as the last statement would be skipped. A destructor runs on that path too.
    ~GuardReset() { SetRegistryWriteGuard({}); }
};

} // namespace

// Qt Test finds the private slots through the meta-object and runs them in the order declared
// here. A slot ending in _data fills the table for the slot of the same name, which then runs once
// per row, with init() and cleanup() around each row.
class TestRegistry : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void hiveFollowsXdgConfigHome();
    void writeThenReadEachRoot_data();
    void writeThenReadEachRoot();
    void writeOverwritesAndKeepsOthers();
    void writeCreatesMissingParents();
    void emptyNameIsTheDefaultValue();
    void readString_data();
    void readString();
    void valueMatches_data();
    void valueMatches();
    void deleteValue_data();
    void deleteValue();
    void deleteKeyTreeRemovesNestedSubkeys();
    void deleteKeyTreeOfMissingKey();
    void writeGuardRefusesChangesOnly();
    void writeGuardIsAskedAtEachCall();
    void writeGuardOnEmptyHiveCreatesNothing();
    void failedWriteReportsFalse();
    void damagedHiveStillServes();
    void commentedHiveKeepsItsSettings();
    void hiveReplacedByAnotherProcessIsReadAgain();

private:
    // Takes the sections without the version line and expects them to bring their own CRLF line
    // ends.
    void seed(const QByteArray &keySections);
    // Dereferences config, so it may be called only after init() has made the folder.
    QString hivePath() const { return config->path() + QStringLiteral("/orvane/registry.reg"); }
    // Owns the folder on disk: assigning a new one in init() removes the previous test's folder
    // with its hive, and the last goes with this object.
    std::unique_ptr<QTemporaryDir> config;
};

void TestRegistry::init()
{
    // Each test gets a hive of its own; the layer finds it through
    // XDG_CONFIG_HOME at every call.
    config = std::make_unique<QTemporaryDir>();
    QVERIFY(config->isValid());
    // The environment holds bytes, so the path is converted to the encoding used for file names.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config->path()));
    // An empty function means no guard, so that writes are allowed unless a test installs one.
    SetRegistryWriteGuard({});
}

void TestRegistry::cleanup()
{
    SetRegistryWriteGuard({});
}

// Replaces the whole hive with a version line, a blank line and the given sections. The file
// object closes at the end of this function, so the bytes are on disk before the test makes its
// first registry call.
void TestRegistry::seed(const QByteArray &keySections)
{
    // On a fresh folder the orvane directory does not exist yet, and QFile::open does not create
    // directories.
    QVERIFY(QDir().mkpath(QFileInfo(hivePath()).absolutePath()));
    QFile file(hivePath());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("Windows Registry Editor Version 5.00\r\n\r\n" + keySections);
}

void TestRegistry::hiveFollowsXdgConfigHome()
{
    // Ties the path the layer computes to hivePath(), on which the other tests rely when they read
    // or prepare the file directly.
    QCOMPARE(RegistryHive::DefaultPath(), hivePath());
    QVERIFY(RegWriteString(QStringLiteral("a"), QStringLiteral("1"), kOrvane, RegRoot::CurrentUser));
    // The match spans header and value in one piece, so it also demands CRLF ends and the value
    // directly below its key.
    QVERIFY(readBytes(hivePath()).contains("[HKEY_CURRENT_USER\\Software\\Orvane]\r\n\"a\"=\"1\"\r\n"));
}

void TestRegistry::writeThenReadEachRoot_data()
{
    QTest::addColumn<RegRoot>("root");
    QTest::addColumn<QByteArray>("header");
    QTest::newRow("current user") << RegRoot::CurrentUser << QByteArray("[HKEY_CURRENT_USER\\Software\\Orvane]");
    QTest::newRow("classes root") << RegRoot::ClassesRoot << QByteArray("[HKEY_CLASSES_ROOT\\Software\\Orvane]");
    QTest::newRow("local machine") << RegRoot::LocalMachine << QByteArray("[HKEY_LOCAL_MACHINE\\Software\\Orvane]");
}

// Writes one value under the row's root, then looks for it under all three roots to show that the
// same path is kept apart in each.
void TestRegistry::writeThenReadEachRoot()
{
    QFETCH(RegRoot, root);
    QFETCH(QByteArray, header);
    QVERIFY(RegWriteString(QStringLiteral("name"), QStringLiteral("data"), kOrvane, root));

    QString result;
    QVERIFY(RegReadString(kOrvane, QStringLiteral("name"), root, result));
    QCOMPARE(result, QStringLiteral("data"));
    QVERIFY(readBytes(hivePath()).contains(header));
    // Matching against "0" is true for any existing value, so a false answer here means that the
    // value is absent from the other root, not merely different.
    for (RegRoot other : {RegRoot::CurrentUser, RegRoot::ClassesRoot, RegRoot::LocalMachine}) {
        if (other != root)
            QVERIFY(!RegValueMatches(kOrvane, QStringLiteral("name"), other, QStringLiteral("0")));
    }
}

// Writes a, b and a again: the third write must replace "1" with "3" and leave b at "2".
void TestRegistry::writeOverwritesAndKeepsOthers()
{
    QVERIFY(RegWriteString(QStringLiteral("a"), QStringLiteral("1"), kOrvane, RegRoot::CurrentUser));
    QVERIFY(RegWriteString(QStringLiteral("b"), QStringLiteral("2"), kOrvane, RegRoot::CurrentUser));
    QVERIFY(RegWriteString(QStringLiteral("a"), QStringLiteral("3"), kOrvane, RegRoot::CurrentUser));

    QString result;
    QVERIFY(RegReadString(kOrvane, QStringLiteral("a"), RegRoot::CurrentUser, result));
    QCOMPARE(result, QStringLiteral("3"));
    QVERIFY(RegReadString(kOrvane, QStringLiteral("b"), RegRoot::CurrentUser, result));
    QCOMPARE(result, QStringLiteral("2"));
}

void TestRegistry::writeCreatesMissingParents()
{
    const QString deep = QStringLiteral("\\Software\\CodeGear\\Locales\\Deeper");
    // The slashes belong to the value's name. Only backslashes in the key path separate levels, so
    // this name must come back whole.
    QVERIFY(RegWriteString(QStringLiteral("/opt/orvane/orvane"), QStringLiteral("DEU"), deep, RegRoot::CurrentUser));

    // Every parent exists now: deleting a missing value from it succeeds.
    for (const QString &key : {QStringLiteral("\\Software"), QStringLiteral("\\Software\\CodeGear"),
                               QStringLiteral("\\Software\\CodeGear\\Locales"), deep})
        QVERIFY2(RegDeleteValue(key, QStringLiteral("none"), RegRoot::CurrentUser), qPrintable(key));
    QString result;
    QVERIFY(RegReadString(deep, QStringLiteral("/opt/orvane/orvane"), RegRoot::CurrentUser, result));
    QCOMPARE(result, QStringLiteral("DEU"));
}

// An empty value name addresses the key's default value, which the file spells as @ without
// quotes. Writing, matching and deleting must agree on this.
void TestRegistry::emptyNameIsTheDefaultValue()
{
    QVERIFY(RegWriteString(QString(), QStringLiteral("Orvane.nfo"), QStringLiteral("\\.nfo"), RegRoot::ClassesRoot));
    QVERIFY(readBytes(hivePath()).contains("[HKEY_CLASSES_ROOT\\.nfo]\r\n@=\"Orvane.nfo\"\r\n"));
    QVERIFY(RegValueMatches(QStringLiteral("\\.nfo"), QString(), RegRoot::ClassesRoot, QStringLiteral("Orvane.nfo")));
    QVERIFY(RegDeleteValue(QStringLiteral("\\.nfo"), QString(), RegRoot::ClassesRoot));
    // Asks for existence instead of the old text, so a default value left behind with other data
    // would be noticed as well.
    QVERIFY(!RegValueMatches(QStringLiteral("\\.nfo"), QString(), RegRoot::ClassesRoot, QStringLiteral("0")));
}

void TestRegistry::readString_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("result");
    // result is preset to "untouched": a failed read leaves it alone.
    QTest::newRow("string") << kOrvane << "text" << true << "hello";
    // An empty string is a successful read: the result changes from "untouched" to "", which sets
    // it apart from a missing value.
    QTest::newRow("empty string") << kOrvane << "empty" << true << "";
    QTest::newRow("default value") << kOrvane << "" << true << "main";
    QTest::newRow("value name in other case") << kOrvane << "TEXT" << true << "hello";
    QTest::newRow("key in other case") << "\\SOFTWARE\\orvane" << "text" << true << "hello";
    QTest::newRow("without leading backslash") << "Software\\Orvane" << "text" << true << "hello";
    // The value exists, but reading it as a string is refused; 5 is not turned into text.
    QTest::newRow("dword is not a string") << kOrvane << "number" << false << "untouched";
    QTest::newRow("hex is not a string") << kOrvane << "binary" << false << "untouched";
    QTest::newRow("missing value") << kOrvane << "nothing" << false << "untouched";
    QTest::newRow("missing key") << "\\Software\\Orvane\\Missing" << "text" << false << "untouched";
    // The seeded hive has a Software section with no values, so this row covers an existing key
    // without a default, unlike the missing key above.
    QTest::newRow("key without default") << "\\Software" << "" << false << "untouched";
}

void TestRegistry::readString()
{
    QFETCH(QString, key);
    QFETCH(QString, name);
    QFETCH(bool, found);
    QFETCH(QString, result);
    seed("[HKEY_CURRENT_USER\\Software]\r\n\r\n"
         "[HKEY_CURRENT_USER\\Software\\Orvane]\r\n"
         "@=\"main\"\r\n"
         "\"text\"=\"hello\"\r\n"
         "\"empty\"=\"\"\r\n"
         "\"number\"=dword:00000005\r\n"
         "\"binary\"=hex:41,42\r\n\r\n");

    QString read = QStringLiteral("untouched");
    // Checks the answer and the output separately, since a call could report failure and still
    // have overwritten the caller's string.
    QCOMPARE(RegReadString(key, name, RegRoot::CurrentUser, read), found);
    QCOMPARE(read, result);
}

// The expected text "0" is special: it asks whether the value exists, with any data or type. Other
// expected texts must equal a string value exactly, including case, so "Hello" matches neither
// "hello" nor "Hell".
void TestRegistry::valueMatches_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("matches");
    QTest::newRow("0: any text") << kOrvane << "text" << "0" << true;
    QTest::newRow("0: empty text") << kOrvane << "empty" << "0" << true;
    QTest::newRow("0: text that is 1") << kOrvane << "one" << "0" << true;
    // Here the existence question and a plain comparison would agree; the row for "one" above is
    // the one that tells them apart, as "1" is accepted for "0".
    QTest::newRow("0: text that is 0") << kOrvane << "zero" << "0" << true;
    QTest::newRow("0: dword") << kOrvane << "number" << "0" << true;
    QTest::newRow("0: missing value") << kOrvane << "nothing" << "0" << false;
    QTest::newRow("0: missing key") << "\\Software\\Missing" << "text" << "0" << false;
    QTest::newRow("same text") << kOrvane << "text" << "Hello" << true;
    QTest::newRow("other case") << kOrvane << "text" << "hello" << false;
    QTest::newRow("prefix") << kOrvane << "text" << "Hell" << false;
    QTest::newRow("1 against 1") << kOrvane << "one" << "1" << true;
    QTest::newRow("1 against 0") << kOrvane << "zero" << "1" << false;
    QTest::newRow("empty against empty") << kOrvane << "empty" << "" << true;
    QTest::newRow("empty against text") << kOrvane << "text" << "" << false;
    // The dword holds 5, yet it does not match "5": numbers are not converted for the comparison.
    // Only the existence question succeeds on them.
    QTest::newRow("dword against its number") << kOrvane << "number" << "5" << false;
    // An empty expected text does not stand for absence: it matches an empty string value, as two
    // rows earlier in the table, but not a missing one.
    QTest::newRow("missing value") << kOrvane << "nothing" << "" << false;
    QTest::newRow("missing key") << "\\Software\\Missing" << "text" << "Hello" << false;
}

void TestRegistry::valueMatches()
{
    QFETCH(QString, key);
    QFETCH(QString, name);
    QFETCH(QString, expected);
    QFETCH(bool, matches);
    seed("[HKEY_CURRENT_USER\\Software\\Orvane]\r\n"
         "\"text\"=\"Hello\"\r\n"
         "\"empty\"=\"\"\r\n"
         "\"one\"=\"1\"\r\n"
         "\"zero\"=\"0\"\r\n"
         "\"number\"=dword:00000005\r\n\r\n");
    QCOMPARE(RegValueMatches(key, name, RegRoot::CurrentUser, expected), matches);
}

void TestRegistry::deleteValue_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("succeeds");
    QTest::newRow("existing value") << kOrvane << "a" << true;
    QTest::newRow("value name in other case") << kOrvane << "A" << true;
    QTest::newRow("dword value") << kOrvane << "number" << true;
    // Success depends on the key, not on the value: deleting a name that is not there is fine as
    // long as the key exists. Other tests use this to probe for keys.
    QTest::newRow("existing key without the value") << kOrvane << "nothing" << true;
    QTest::newRow("missing key") << "\\Software\\Orvane\\Missing" << "a" << false;
}

void TestRegistry::deleteValue()
{
    QFETCH(QString, key);
    QFETCH(QString, name);
    QFETCH(bool, succeeds);
    seed("[HKEY_CURRENT_USER\\Software\\Orvane]\r\n\"a\"=\"1\"\r\n\"b\"=\"2\"\r\n\"number\"=dword:00000005\r\n\r\n");

    QCOMPARE(RegDeleteValue(key, name, RegRoot::CurrentUser), succeeds);
    // Holds for each row, including those where there was nothing to delete.
    QVERIFY(!RegValueMatches(key, name, RegRoot::CurrentUser, QStringLiteral("0")));
    // Looks at the seeded key and not at the row's key, so b must survive even when the deletion
    // was aimed at a missing key.
    QVERIFY(RegValueMatches(kOrvane, QStringLiteral("b"), RegRoot::CurrentUser, QStringLiteral("2")));
}

void TestRegistry::deleteKeyTreeRemovesNestedSubkeys()
{
    // The asterisk is an ordinary key name here, not a pattern; the sibling checked below must
    // therefore survive the deletion.
    const QString shell = QStringLiteral("\\*\\shell\\Edit with Orvane");
    QVERIFY(RegWriteString(QString(), QStringLiteral("Edit with Orvane"), shell, RegRoot::ClassesRoot));
    QVERIFY(RegWriteString(QString(), QStringLiteral("orvane \"%1\""), shell + QStringLiteral("\\command"),
                           RegRoot::ClassesRoot));
    // Nothing is written to "deeper" itself, so it exists only as a parent. The loop below checks
    // that such a key goes away too.
    QVERIFY(RegWriteString(QStringLiteral("x"), QStringLiteral("y"), shell + QStringLiteral("\\command\\deeper\\still"),
                           RegRoot::ClassesRoot));
    QVERIFY(RegWriteString(QString(), QStringLiteral("other"), QStringLiteral("\\*\\shell\\open"), RegRoot::ClassesRoot));
    QVERIFY(RegWriteString(QString(), QStringLiteral("same path, other root"), shell, RegRoot::CurrentUser));

    QVERIFY(RegDeleteKeyTree(shell, RegRoot::ClassesRoot));
    // With no guard set, RegDeleteValue fails on a missing key but not on a missing value, so each
    // refusal shows that the key itself is gone and not just its values.
    for (const QString &key : {shell, shell + QStringLiteral("\\command"), shell + QStringLiteral("\\command\\deeper"),
                               shell + QStringLiteral("\\command\\deeper\\still")})
        QVERIFY2(!RegDeleteValue(key, QStringLiteral("any"), RegRoot::ClassesRoot), qPrintable(key));
    QVERIFY(RegValueMatches(QStringLiteral("\\*\\shell\\open"), QString(), RegRoot::ClassesRoot, QStringLiteral("other")));
    // The parent of the deleted tree must still exist, although one of its subkeys was removed.
    QVERIFY(RegDeleteValue(QStringLiteral("\\*\\shell"), QStringLiteral("any"), RegRoot::ClassesRoot));
    QVERIFY(RegValueMatches(shell, QString(), RegRoot::CurrentUser, QStringLiteral("same path, other root")));
}

void TestRegistry::deleteKeyTreeOfMissingKey()
{
    // No hive file has been written at this point, so this covers a missing file as well as a
    // missing key.
    QVERIFY(!RegDeleteKeyTree(kOrvane, RegRoot::CurrentUser));
    QVERIFY(RegWriteString(QStringLiteral("a"), QStringLiteral("1"), kOrvane, RegRoot::CurrentUser));
    QVERIFY(!RegDeleteKeyTree(kOrvane + QStringLiteral("\\Missing"), RegRoot::CurrentUser));
    // The root itself is refused even though it has content now. The successful deletion on the
    // next line proves that kOrvane was still there afterwards.
    QVERIFY(!RegDeleteKeyTree(QStringLiteral("\\"), RegRoot::CurrentUser));
    QVERIFY(RegDeleteKeyTree(kOrvane, RegRoot::CurrentUser));
    // The same call has just succeeded, so a second one must report the key as missing.
    QVERIFY(!RegDeleteKeyTree(kOrvane, RegRoot::CurrentUser));
}

void TestRegistry::writeGuardRefusesChangesOnly()
{
    GuardReset reset;
    QVERIFY(RegWriteString(QStringLiteral("a"), QStringLiteral("1"), kOrvane, RegRoot::CurrentUser));
    QVERIFY(RegWriteString(QStringLiteral("b"), QStringLiteral("2"), kOrvane + QStringLiteral("\\Sub"),
                           RegRoot::CurrentUser));
    // The text can be asked for without a failed write before it. With no guard refusing, it is
    // the general write error.
    QCOMPARE(RegistryWriteErrorText(), MessageText(Msg::string_errorWritingReg));
    // Taken after the successful writes and before the guard is set, so it is the state that the
    // refused calls must leave behind.
    const QByteArray before = readBytes(hivePath());

    SetRegistryWriteGuard([] { return true; });
    QVERIFY(RegistryWritesDenied());
    QVERIFY(!RegWriteString(QStringLiteral("a"), QStringLiteral("changed"), kOrvane, RegRoot::CurrentUser));
    // Aims at a new key in another root, so the refusal is shown to cover creation as well as
    // changes to existing values.
    QVERIFY(!RegWriteString(QStringLiteral("new"), QStringLiteral("1"), QStringLiteral("\\New"), RegRoot::ClassesRoot));
    QVERIFY(!RegDeleteValue(kOrvane, QStringLiteral("a"), RegRoot::CurrentUser));
    QVERIFY(!RegDeleteKeyTree(kOrvane, RegRoot::CurrentUser));
    // Comparing the whole file also catches a refused call that rewrites the hive with the same
    // values in another form.
    QCOMPARE(readBytes(hivePath()), before);
    QCOMPARE(RegistryWriteErrorText(), MessageText(Msg::string_writeToRegDenied));

    // Reading and matching go on under the guard, and they still find the values from before the
    // refused calls.
    QString result;
    QVERIFY(RegReadString(kOrvane, QStringLiteral("a"), RegRoot::CurrentUser, result));
    QCOMPARE(result, QStringLiteral("1"));
    QVERIFY(RegValueMatches(kOrvane + QStringLiteral("\\Sub"), QStringLiteral("b"), RegRoot::CurrentUser,
                            QStringLiteral("2")));
    QVERIFY(RegValueMatches(kOrvane, QStringLiteral("a"), RegRoot::CurrentUser, QStringLiteral("0")));
}

void TestRegistry::writeGuardIsAskedAtEachCall()
{
    GuardReset reset;
    bool denied = false;
    // The lambda refers to the local variable, so flipping it changes the guard's answer without
    // installing a new guard. GuardReset drops the lambda when the test ends, before anything
    // could call it with the variable gone.
    SetRegistryWriteGuard([&denied] { return denied; });
    QVERIFY(RegWriteString(QStringLiteral("a"), QStringLiteral("1"), kOrvane, RegRoot::CurrentUser));
    denied = true;
    QVERIFY(!RegWriteString(QStringLiteral("a"), QStringLiteral("2"), kOrvane, RegRoot::CurrentUser));
    QCOMPARE(RegistryWriteErrorText(), MessageText(Msg::string_writeToRegDenied));
    denied = false;
    // No write happens between the two texts, so the change shows that the text follows the
    // guard's present answer and not the last failure.
    QCOMPARE(RegistryWriteErrorText(), MessageText(Msg::string_errorWritingReg));
    QVERIFY(RegWriteString(QStringLiteral("a"), QStringLiteral("3"), kOrvane, RegRoot::CurrentUser));
    QVERIFY(RegValueMatches(kOrvane, QStringLiteral("a"), RegRoot::CurrentUser, QStringLiteral("3")));

    // A guard that fails to answer counts as a refusal, and nothing throws.
    SetRegistryWriteGuard([]() -> bool { throw std::runtime_error("settings gone"); });
    QVERIFY(RegistryWritesDenied());
    QVERIFY(!RegWriteString(QStringLiteral("a"), QStringLiteral("4"), kOrvane, RegRoot::CurrentUser));
    SetRegistryWriteGuard({});
    // Still "3": the write of "4" under the throwing guard left nothing behind.
    QVERIFY(RegValueMatches(kOrvane, QStringLiteral("a"), RegRoot::CurrentUser, QStringLiteral("3")));
}

void TestRegistry::writeGuardOnEmptyHiveCreatesNothing()
{
    GuardReset reset;
    SetRegistryWriteGuard([] { return true; });
    QVERIFY(!RegWriteString(QStringLiteral("a"), QStringLiteral("1"), kOrvane, RegRoot::CurrentUser));
    // Checks the folder rather than the file: a refused write must not even create the directory
    // that would hold the hive.
    QVERIFY(!QFileInfo::exists(QFileInfo(hivePath()).absolutePath()));
}

// A file where the hive's folder should be: nothing can be written.
void TestRegistry::failedWriteReportsFalse()
{
    // A plain file named orvane takes the place of the directory in hivePath(), so neither the
    // directory nor a hive inside it can be created.
    QFile blocker(config->path() + QStringLiteral("/orvane"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QVERIFY(!RegWriteString(QStringLiteral("a"), QStringLiteral("1"), kOrvane, RegRoot::CurrentUser));
    // With no guard set, a real failure gives the general write text and not the one for denied
    // writes.
    QCOMPARE(RegistryWriteErrorText(), MessageText(Msg::string_errorWritingReg));
    QString result;
    QVERIFY(!RegReadString(kOrvane, QStringLiteral("a"), RegRoot::CurrentUser, result));
}

void TestRegistry::damagedHiveStillServes()
{
    QVERIFY(QDir().mkpath(QFileInfo(hivePath()).absolutePath()));
    // ORVANE_FIXTURES must be a macro that expands to a string literal, because it is joined with
    // the rest of the path at compile time.
    QVERIFY(QFile::copy(QStringLiteral(ORVANE_FIXTURES "/shell/damaged.reg"), hivePath()));
    // QFile::copy carries the source's permissions over, so a read-only fixture would give a hive
    // that could not be opened for writing.
    QFile::setPermissions(hivePath(), QFile::ReadOwner | QFile::WriteOwner);

    // Writing comes first on purpose in this sequence: the checks below then show that the older
    // values outlived a change to the damaged file.
    QVERIFY(RegWriteString(QStringLiteral("saveToIni"), QStringLiteral("0"), kOrvane, RegRoot::CurrentUser));
    QVERIFY(RegValueMatches(kOrvane, QStringLiteral("before"), RegRoot::CurrentUser, QStringLiteral("kept")));
    QVERIFY(RegValueMatches(kOrvane, QStringLiteral("after"), RegRoot::CurrentUser, QStringLiteral("also kept")));
    // count is a dword, so it answers the existence question here while the string read below is
    // refused.
    QVERIFY(RegValueMatches(kOrvane, QStringLiteral("count"), RegRoot::CurrentUser, QStringLiteral("0")));
    QString result;
    QVERIFY(!RegReadString(kOrvane, QStringLiteral("count"), RegRoot::CurrentUser, result));
    QVERIFY(RegReadString(kOrvane, QStringLiteral("saveToIni"), RegRoot::CurrentUser, result));
    QCOMPARE(result, QStringLiteral("0"));
    // The number must remain a dword line in the file, not be dropped or turned into a quoted
    // string.
    QVERIFY(readBytes(hivePath()).contains("\"count\"=dword:00000001\r\n"));
}

// A hand-edited hive with comments, one behind the settings key's header:
// the settings are read from it, and the first change keeps every line.
void TestRegistry::commentedHiveKeepsItsSettings()
{
    const QByteArray sections = "; settings of the program\r\n"
                                "[HKEY_CURRENT_USER\\Software\\Orvane] ; edited by hand\r\n"
                                "\"fontSize\"=\"14\" ; larger\r\n"
                                "; \"wordWrap\"=\"1\"\r\n"
                                "\"saveToIni\"=\"0\"\r\n";
    seed(sections);
    QString result;
    QVERIFY(RegReadString(kOrvane, QStringLiteral("fontSize"), RegRoot::CurrentUser, result));
    QCOMPARE(result, QStringLiteral("14"));
    // The line with wordWrap starts with a semicolon, so the value must not exist at all, not even
    // for the "0" question.
    QVERIFY(!RegValueMatches(kOrvane, QStringLiteral("wordWrap"), RegRoot::CurrentUser, QStringLiteral("0")));

    QVERIFY(RegWriteString(QStringLiteral("wordWrap"), QStringLiteral("0"), kOrvane, RegRoot::CurrentUser));
    // The comparison covers the whole file: comments and order stay as they were, and the new
    // wordWrap line is added after saveToIni. The commented-out wordWrap line is neither reused
    // nor removed. This works out because the sections end in CRLF, so the new line starts on its
    // own.
    QCOMPARE(readBytes(hivePath()), "Windows Registry Editor Version 5.00\r\n\r\n" + sections
                                        + "\"wordWrap\"=\"0\"\r\n");
    QVERIFY(RegReadString(kOrvane, QStringLiteral("fontSize"), RegRoot::CurrentUser, result));
    QCOMPARE(result, QStringLiteral("14"));
}

// Another instance writes the hive by replacing it; the next read here must
// see its values, not the ones parsed before.
void TestRegistry::hiveReplacedByAnotherProcessIsReadAgain()
{
    QVERIFY(RegWriteString(QStringLiteral("a"), QStringLiteral("1"), kOrvane, RegRoot::CurrentUser));
    // Makes this process read the hive once, so that there are earlier values which the last check
    // could wrongly return.
    QVERIFY(RegValueMatches(kOrvane, QStringLiteral("a"), RegRoot::CurrentUser, QStringLiteral("1")));

    QByteArray bytes = readBytes(hivePath());
    // "1" and "2" have the same length, so the file's size stays equal and cannot by itself give
    // the change away.
    bytes.replace("\"a\"=\"1\"", "\"a\"=\"2\"");
    const QString other = hivePath() + QStringLiteral(".new");
    QFile file(other);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
    // Closing flushes the buffered bytes; the file must be complete before it is moved into place.
    file.close();
    // QFile::rename does not overwrite an existing target, so the current hive is moved aside
    // first. It stays on disk as .old, which makes the replacement a different file rather than
    // the same one edited.
    QVERIFY(QFile::rename(hivePath(), hivePath() + QStringLiteral(".old")));
    QVERIFY(QFile::rename(other, hivePath()));

    QVERIFY(RegValueMatches(kOrvane, QStringLiteral("a"), RegRoot::CurrentUser, QStringLiteral("2")));
}

QTEST_GUILESS_MAIN(TestRegistry)
#include "tst_registry.moc"
