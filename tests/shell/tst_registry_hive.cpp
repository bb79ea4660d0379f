/*
 * Checks RegistryHive, which keeps registry-style keys and string values in a text file with the
 * syntax of a registry export, both by its answers and by the bytes it leaves on disk. A test
 * starts in an empty scratch folder from init(), gets a hive by calls, by raw bytes or by copying
 * a fixture, and then compares lookups and file content. Slots ending in _data fill the table
 * whose rows the slot of the same name runs through. Hooks let tests watch or fail the sync and
 * rename steps and count parses. The same binary also acts as a second process: main() hands over
 * to runWriter() when the writer argument is present, so tests can contend for a real file lock.
 */
#include "platform/registry_hive.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QtTest>

#include <ctime>
#include <functional>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/unprivileged_run.h"

using Lookup = RegistryHive::Lookup;

namespace {

// One level below Software, so the first write here also puts a header for Software into the file.
// Tests that count headers include that one.
const QString kOrvane = QStringLiteral("HKEY_CURRENT_USER\\Software\\Orvane");
// ORVANE_FIXTURES has to be defined by the build as a string literal, because it is joined with
// the literal behind it at compile time. The slash at the end lets a fixture's file name be
// appended directly.
const QString kFixtures = QStringLiteral(ORVANE_FIXTURES "/shell/");

// Argument that turns this test binary into a writer process for the
// concurrency test.
const char kWriterMode[] = "--hive-writer";
// The one key that all writer processes and the parent test share, so that they compete for the
// same section as well as for the same file.
const QString kRaceKey = kOrvane + QStringLiteral("\\Race");

// An empty result can mean an empty file or one that could not be opened, so a check that some
// text is absent should stand beside one that expects text. The file is opened without text
// translation, which keeps CR and LF visible to the tests.
QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Creates the parent folder first, since hivePath() lies in a folder that does not exist at the
// start of a test. QVERIFY and QCOMPARE return from this helper alone: a failure is recorded, but
// the calling test runs on.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // Truncating in place keeps the inode of an existing file. changedFileIsReadAgain() depends on
    // that for its rows that rewrite the file instead of replacing it.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Masking with 07777 drops the file type bits and leaves the permission bits, so a plain private
// file gives 0600. Failure gives -1 and not 0, because 0 is a real mode that
// unreadableHiveIsNeverReplaced() sets and expects.
int permissionsOf(const QString &path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

// Follows symbolic links, and the result of the call is not reported, so use it for a file known
// to exist.
struct stat statusOf(const QString &path)
{
    struct stat status {};
    ::stat(QFile::encodeName(path).constData(), &status);
    return status;
}

// Sets access and modification time to the same nanosecond value. The inode's change time cannot
// be chosen this way; it moves to the present whenever this runs.
bool setModified(const QString &path, const timespec &when)
{
    const timespec times[2] = {when, when};
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
}

// Uses the wall clock, because file times are on that scale. A negative count gives a time in the
// past: -1 is 3600 seconds ago, with the nanoseconds left as they are.
timespec hoursFromNow(int hours)
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    now.tv_sec += hours * 3600;
    return now;
}

// The lines of a file, whatever its line ends.
QByteArrayList linesOf(QByteArray bytes)
{
    // The pairs have to go first. If single CRs were replaced before them, "a\r\nb" would become
    // "a\n\nb" and gain an empty line.
    bytes.replace("\r\n", "\n");
    bytes.replace('\r', '\n');
    QByteArrayList lines = bytes.split('\n');
    // A final line end leaves an empty piece behind it: "a\nb\n" splits into "a", "b" and "".
    // split() returns at least one piece, so last() is valid for empty input too, which ends as an
    // empty list.
    if (lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Every line of before is in after, in the same order.
bool keepsEveryLine(const QByteArray &before, const QByteArray &after, QByteArray *missing)
{
    // Line ends are folded on both sides, so a file that came with bare CRs can be compared with
    // its CR LF rewrite.
    const QByteArrayList old = linesOf(before);
    const QByteArrayList now = linesOf(after);
    // This position moves forward and is not reset between lines, which is what enforces the
    // order. With "a", "b" before, "a", "x", "b" passes, while "b", "a" fails: "a" is found at
    // index 1 and no "b" is left behind it.
    qsizetype at = 0;
    for (const QByteArray &line : old) {
        while (at < now.size() && now.at(at) != line)
            ++at;
        if (at == now.size()) {
            *missing = line;
            return false;
        }
        // Stepping past the match makes a repeated line need a counterpart of its own: two equal
        // lines before and one after is a loss.
        ++at;
    }
    return true;
}

// Looks in the hive's folder for its file name followed by ".damaged-" and anything. Sorting by
// name makes two results comparable as lists, as binaryHiveIsKeptAside() does.
QStringList damagedCopies(const QString &hive)
{
    return QDir(QFileInfo(hive).absolutePath())
        .entryList({QFileInfo(hive).fileName() + QStringLiteral(".damaged-*")}, QDir::Files | QDir::Hidden,
                   QDir::Name);
}

// Installs hooks into the hive for one test.
struct HooksInstalled {
    // The hooks belong to the class and not to one hive, so they reach all RegistryHive objects in
    // this process. The address of the caller's object is handed over: declare the hooks before
    // this guard, so that they are still alive when it goes.
    explicit HooksInstalled(const RegistryHive::TestHooks &hooks) { RegistryHive::setTestHooks(&hooks); }
    // Runs on an early return from a failed QVERIFY as well. Without it the next test would run
    // with lambdas whose captured locals are gone.
    ~HooksInstalled() { RegistryHive::setTestHooks(nullptr); }
};

// Every writer stores its own values one call at a time, each call a
// separate read-modify-write of the shared file.
int runWriter(const QStringList &args)
{
    // The five are program, mode argument, hive path, writer id and number of values. Exit code 2
    // means a wrong call, 1 a write that failed, 0 success, and the parent tests accept 0 alone.
    if (args.size() != 5)
        return 2;
    RegistryHive hive(args.at(2));
    const QString id = args.at(3);
    // Text that is not a number gives 0, so the loop is skipped and the process ends with success.
    // Writer 2 stores its item 7 as the name w2_7 with the data 2:7, which the parent rebuilds to
    // check.
    const int count = args.at(4).toInt();
    for (int i = 0; i < count; ++i)
        if (!hive.setString(kRaceKey, QStringLiteral("w%1_%2").arg(id).arg(i), QStringLiteral("%1:%2").arg(id).arg(i)))
            return 1;
    return 0;
}

} // namespace

// QtTest finds the private slots through the meta-object, so a new test needs no registration
// beyond its declaration here. A _data slot has to carry the exact name of its test, and init() is
// run before each test and each table row, not as a test itself.
class TestRegistryHive : public QObject {
    Q_OBJECT
private slots:
    void init();

    void writesExportSyntaxWithCrLf();
    void readsLfAndCrLfAlike_data();
    void readsLfAndCrLfAlike();
    void readsUtf16Export();
    void crInsideALineStaysInIt();
    void escapingRoundTrip_data();
    void escapingRoundTrip();
    void escapedFormOnDisk();
    void keysCompareCaseInsensitively();
    void valueNamesCompareCaseInsensitively();
    void createsMissingParents();
    void keyWithOnlySubkeyHeadersExists();
    void deleteKeyTreeRemovesSubkeysOnly();
    void deleteValueNeedsTheKey();
    void rootKeys();
    void damagedHiveKeepsValidEntries_data();
    void damagedHiveKeepsValidEntries();
    void rewriteKeepsValidAndForeignEntries_data();
    void rewriteKeepsValidAndForeignEntries();
    void rewriteKeepsEveryLine_data();
    void rewriteKeepsEveryLine();
    void changeRewritesOnlyItsLine();
    void loneSurrogatesOfUtf16HiveSurvive();
    void deletedKeyLeavesCommentsAndForeignLines();
    void shadowedValuesAndRepeatedSections();
    void binaryHiveIsKeptAside_data();
    void binaryHiveIsKeptAside();
    void keptCopiesGetUniqueNames();
    void stringOverwritesOtherType();
    void createsPrivateFolderAndFile();
    void leavesNoTemporaryFiles();
    void symbolicLinkStaysALink();
    void readsAndDeletesWithoutCreatingAnything();
    void unreadableHiveIsNeverReplaced_data();
    void unreadableHiveIsNeverReplaced();
    void newFileIsSyncedBeforeRename();
    void failedSyncLeavesTheHive();
    void parsedHiveIsReused();
    void changedFileIsReadAgain_data();
    void changedFileIsReadAgain();
    void concurrentWritersLoseNothing();
    void batchWritesOnce();
    void batchKeepsOtherWritersOut();

private:
    // Owns the folder of the current test; destroying the object removes the folder with
    // everything in it.
    std::unique_ptr<QTemporaryDir> scratch;
    // The "orvane" folder is not made by init(). A test that wants to see the hive create its own
    // folder, or refrain from it, relies on that.
    QString hivePath() const { return scratch->path() + QStringLiteral("/orvane/registry.reg"); }
};

void TestRegistryHive::init()
{
    // The new folder is made while the old one still exists, so two tests in a row do not share a
    // path. The assignment then destroys the old object and its files.
    scratch = std::make_unique<QTemporaryDir>();
    QVERIFY(scratch->isValid());
}

void TestRegistryHive::writesExportSyntaxWithCrLf()
{
    RegistryHive hive(hivePath());
    QVERIFY(hive.setString(kOrvane, QStringLiteral("fontSize"), QStringLiteral("16")));
    // The empty name stands for the key's default value, which goes to disk as a bare @ without
    // quotes.
    QVERIFY(hive.setString(kOrvane, QString(), QStringLiteral("main")));
    QVERIFY(hive.setString(QStringLiteral("HKEY_CLASSES_ROOT\\.nfo"), QString(), QStringLiteral("Orvane.nfo")));
    // Setting a name that is there replaces its data in place. That is why fontSize still stands
    // before @ in the expected text although it was written last.
    QVERIFY(hive.setString(kOrvane, QStringLiteral("fontSize"), QStringLiteral("12")));

    // Each section closes with a blank line. The missing parent Software got a header of its own,
    // while the root HKEY_CLASSES_ROOT, the only parent of .nfo, got none.
    const QByteArray expected = "Windows Registry Editor Version 5.00\r\n"
                                "\r\n"
                                "[HKEY_CURRENT_USER\\Software]\r\n"
                                "\r\n"
                                "[HKEY_CURRENT_USER\\Software\\Orvane]\r\n"
                                "\"fontSize\"=\"12\"\r\n"
                                "@=\"main\"\r\n"
                                "\r\n"
                                "[HKEY_CLASSES_ROOT\\.nfo]\r\n"
                                "@=\"Orvane.nfo\"\r\n"
                                "\r\n";
    QCOMPARE(readBytes(hivePath()), expected);
}

void TestRegistryHive::readsLfAndCrLfAlike_data()
{
    QTest::addColumn<QByteArray>("lineEnd");
    QTest::newRow("CR LF") << QByteArray("\r\n");
    QTest::newRow("LF") << QByteArray("\n");
}

void TestRegistryHive::readsLfAndCrLfAlike()
{
    QFETCH(QByteArray, lineEnd);
    // The hex value runs over two lines by a backslash at the line end. Reading "b" behind it
    // shows that the reader joins exactly those two lines and picks up again at the next value,
    // with either line end.
    QByteArray content = "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\Orvane]\n"
                         "\"a\"=\"1\"\n@=\"d\"\n\"blob\"=hex:01,\\\n  02\n\"b\"=\"2\"\n";
    content.replace("\n", lineEnd);
    writeBytes(hivePath(), content);

    RegistryHive hive(hivePath());
    QString data;
    QCOMPARE(hive.readValue(kOrvane, QStringLiteral("a"), &data), Lookup::String);
    QCOMPARE(data, QStringLiteral("1"));
    QCOMPARE(hive.readValue(kOrvane, QString(), &data), Lookup::String);
    QCOMPARE(data, QStringLiteral("d"));
    // A value of another type is reported as present but not a string, which keeps it apart from
    // NoValue. The output pointer may be left out when the data does not matter.
    QCOMPARE(hive.readValue(kOrvane, QStringLiteral("blob")), Lookup::NotString);
    QCOMPARE(hive.readValue(kOrvane, QStringLiteral("b"), &data), Lookup::String);
    QCOMPARE(data, QStringLiteral("2"));
}

// Windows' own regedit exports in UTF-16 with a byte-order mark.
void TestRegistryHive::readsUtf16Export()
{
    const QString text = QStringLiteral("Windows Registry Editor Version 5.00\r\n\r\n"
                                        "[HKEY_CURRENT_USER\\Software\\Orvane]\r\n\"name\"=\"Grüße\"\r\n");
    // Without the WriteBom flag the encoder would leave out the FF FE in front. The ü of the value
    // goes out as FC 00, so taking the bytes for UTF-8 would not give the name back.
    QStringEncoder encoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    writeBytes(hivePath(), encoder.encode(text));

    QString data;
    QCOMPARE(RegistryHive(hivePath()).readValue(kOrvane, QStringLiteral("name"), &data), Lookup::String);
    QCOMPARE(data, QStringLiteral("Grüße"));
}

// Only a file without any LF ends its lines with CR alone; in any other a CR
// is part of its line, as another program may have put one into a value.
void TestRegistryHive::crInsideALineStaysInIt()
{
    // The value holds a raw CR, while the LFs elsewhere show that CR is not the line end of this
    // file.
    writeBytes(hivePath(), "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\Orvane]\n"
                           "\"a\"=\"x\ry\"\n");
    RegistryHive hive(hivePath());
    // The first round reads the file as written above, the second reads the hive's own rewrite of
    // it with CR LF ends. The raw CR has to survive both.
    for (int round = 0; round < 2; ++round) {
        QString data;
        QCOMPARE(hive.readValue(kOrvane, QStringLiteral("a"), &data), Lookup::String);
        QCOMPARE(data, QStringLiteral("x\ry"));
        QVERIFY(hive.setString(kOrvane, QStringLiteral("b"), QString::number(round)));
    }
    // The line of "a" was not changed, so its CR stays raw and is not turned into an escape. The
    // second round replaced the 0 of "b" by 1 and added no second line.
    QVERIFY(readBytes(hivePath()).contains("\"a\"=\"x\ry\"\r\n\"b\"=\"1\"\r\n"));
}

void TestRegistryHive::escapingRoundTrip_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("data");
    QTest::newRow("plain") << "plain" << "value";
    QTest::newRow("empty data") << "empty" << "";
    QTest::newRow("backslashes") << R"(C:\dir\name)" << R"(C:\Program Files\Orvane\orvane.exe)";
    QTest::newRow("trailing backslash") << R"(end\)" << R"(C:\)";
    QTest::newRow("double backslash") << R"(\\server)" << R"(\\server\share\\)";
    QTest::newRow("quotes") << R"(say "hi")" << R"("%1" "%2")";
    QTest::newRow("backslash before quote") << R"(a\"b)" << R"(\"quoted\")";
    // These are a backslash followed by a letter, not control characters. On disk the backslash is
    // doubled, and reading has to take the pair first: \\n is a backslash and an n, not a line
    // break.
    QTest::newRow("looks like an escape") << R"(\n)" << R"(C:\new\readme.txt)";
    // A raw LF would end the line in the middle of the value, so breaks have to be stored as
    // escapes, and CR, LF and CR LF have to stay distinct.
    QTest::newRow("line breaks") << "multi\nline" << "one\r\ntwo\nthree\rfour\n";
    // Written without escapes, this data would become a section header and a value of its own on
    // the next read.
    QTest::newRow("equals and brackets") << "a=b" << "[HKEY_CURRENT_USER\\x]\r\n\"y\"=\"z\"";
    QTest::newRow("non-ASCII") << "Grüße" << QStringLiteral("日本語 ÄÖÜ € \U0001F600");
    QTest::newRow("spaces kept") << "  padded  " << "  padded  ";
    // A value named @ needs its quotes on disk, as a bare @ is the default value.
    QTest::newRow("at sign") << "@" << "not the default value";
    // UTF-8 has no form for these; they must come back all the same.
    const QChar high(0xD800), low(0xDC41), escapedByte(0xDCE9);
    // The order avoids a high surrogate directly before a low one, since the two would form an
    // ordinary character. The units also cover both kinds of low surrogate: 0xDCE9 is what an
    // undecodable byte E9 reads as, while 0xDC41 would match the byte 41, which is plain ASCII.
    QTest::newRow("lone surrogates") << QString(QStringLiteral("lone") + high)
                                     << QString(high + QStringLiteral("a") + low + escapedByte + low + high);
}

void TestRegistryHive::escapingRoundTrip()
{
    QFETCH(QString, name);
    QFETCH(QString, data);
    RegistryHive hive(hivePath());
    QVERIFY(hive.setString(kOrvane, name, data));
    // This second write rewrites a file that already holds the value under test, so the value goes
    // through one more read and write before it is compared. Reading the neighbour back shows that
    // the line in front did not swallow it.
    QVERIFY(hive.setString(kOrvane, QStringLiteral("neighbour"), QStringLiteral("n")));

    QString read;
    QCOMPARE(hive.readValue(kOrvane, name, &read), Lookup::String);
    QCOMPARE(read, data);
    QCOMPARE(hive.readValue(kOrvane, QStringLiteral("neighbour"), &read), Lookup::String);
    QCOMPARE(read, QStringLiteral("n"));
    if (name != QLatin1String("@"))
        QCOMPARE(hive.readValue(kOrvane, QString()), Lookup::NoValue);
}

void TestRegistryHive::escapedFormOnDisk()
{
    RegistryHive hive(hivePath());
    // On disk every backslash is doubled, a quote gets a backslash in front, and CR and LF become
    // \r and \n. So the backslash and quote before q turn into three backslashes and a quote.
    QVERIFY(hive.setString(kOrvane, QStringLiteral(R"(a\b)"), QStringLiteral("C:\\x\\\"q\"\r\nÄ")));
    const QByteArray bytes = readBytes(hivePath());
    QVERIFY2(bytes.contains("\"a\\\\b\"=\"C:\\\\x\\\\\\\"q\\\"\\r\\nÄ\"\r\n"), bytes.constData());
    // The umlaut is stored as its two UTF-8 bytes, C3 84, and not as an escape.
    QVERIFY(bytes.contains(QStringLiteral("Ä").toUtf8()));
}

void TestRegistryHive::keysCompareCaseInsensitively()
{
    RegistryHive hive(hivePath());
    QVERIFY(hive.setString(kOrvane, QStringLiteral("x"), QStringLiteral("1")));
    // The other spelling has to find the section that is there; a comparison by case would start a
    // second section for the same key.
    QVERIFY(hive.setString(QStringLiteral("hkey_current_user\\SOFTWARE\\orvane"), QStringLiteral("y"), QStringLiteral("2")));

    QString data;
    QCOMPARE(hive.readValue(QStringLiteral("HKEY_CURRENT_USER\\software\\ORVANE"), QStringLiteral("x"), &data),
             Lookup::String);
    QCOMPARE(data, QStringLiteral("1"));
    QCOMPARE(hive.readValue(kOrvane, QStringLiteral("y"), &data), Lookup::String);
    QCOMPARE(data, QStringLiteral("2"));

    QByteArray bytes = readBytes(hivePath());
    QCOMPARE(bytes.count("[HKEY_CURRENT_USER\\Software\\Orvane]"), 1);
    // Software and Orvane, one header each. Counting the bare bracket works because no value in
    // this test contains one.
    QCOMPARE(bytes.count("["), 2);

    // A new subkey hangs below the parent as stored.
    QVERIFY(hive.setString(QStringLiteral("HKEY_current_user\\SOFTWARE\\orvane\\New"), QStringLiteral("z"),
                           QStringLiteral("3")));
    bytes = readBytes(hivePath());
    QVERIFY2(bytes.contains("[HKEY_CURRENT_USER\\Software\\Orvane\\New]\r\n\"z\"=\"3\""), bytes.constData());
    // Only the new subkey added a header; the parents given in another case did not.
    QCOMPARE(bytes.count("["), 3);
}

void TestRegistryHive::valueNamesCompareCaseInsensitively()
{
    RegistryHive hive(hivePath());
    QVERIFY(hive.setString(kOrvane, QStringLiteral("WordWrap"), QStringLiteral("1")));
    QVERIFY(hive.setString(kOrvane, QStringLiteral("wordwrap"), QStringLiteral("0")));

    QString data;
    QCOMPARE(hive.readValue(kOrvane, QStringLiteral("WORDWRAP"), &data), Lookup::String);
    QCOMPARE(data, QStringLiteral("0"));
    const QByteArray bytes = readBytes(hivePath());
    // The first spelling of the name stays in the file and only the data changes.
    QVERIFY(bytes.contains("\"WordWrap\"=\"0\""));
    QVERIFY(!bytes.contains("\"wordwrap\""));
}

void TestRegistryHive::createsMissingParents()
{
    RegistryHive hive(hivePath());
    QVERIFY(hive.setString(kOrvane + QStringLiteral("\\A\\B\\C"), QStringLiteral("v"), QStringLiteral("1")));
    // A single write five levels deep has to leave a header for each level below the root, not
    // just for the key that got the value.
    for (const char *key : {"HKEY_CURRENT_USER\\Software", "HKEY_CURRENT_USER\\Software\\Orvane",
                            "HKEY_CURRENT_USER\\Software\\Orvane\\A", "HKEY_CURRENT_USER\\Software\\Orvane\\A\\B",
                            "HKEY_CURRENT_USER\\Software\\Orvane\\A\\B\\C"}) {
        QVERIFY2(hive.keyExists(QString::fromLatin1(key)), key);
        QVERIFY2(readBytes(hivePath()).contains(QByteArray("[") + key + "]\r\n"), key);
    }
    // A parent made along the way is a real key without values, so the answer is NoValue and not
    // NoKey.
    QCOMPARE(hive.readValue(kOrvane + QStringLiteral("\\A"), QStringLiteral("v")), Lookup::NoValue);

    // A key without values is held in the file by its header alone.
    QVERIFY(hive.createKey(kOrvane + QStringLiteral("\\Empty")));
    QVERIFY(hive.keyExists(kOrvane + QStringLiteral("\\Empty")));
    QVERIFY(!hive.keyExists(kOrvane + QStringLiteral("\\Other")));
}

// A hand-written file may hold a key without its parents' headers; the
// parents exist all the same, as they must in a tree.
void TestRegistryHive::keyWithOnlySubkeyHeadersExists()
{
    writeBytes(hivePath(), "Windows Registry Editor Version 5.00\r\n\r\n"
                           "[HKEY_CURRENT_USER\\Software\\Orvane\\Deep\\Key]\r\n\"v\"=\"1\"\r\n");
    RegistryHive hive(hivePath());
    QVERIFY(hive.keyExists(kOrvane));
    // There is no header for this key, but one below it, which is enough for NoValue instead of
    // NoKey.
    QCOMPARE(hive.readValue(kOrvane, QStringLiteral("v")), Lookup::NoValue);
    // Deleting a value succeeds when the key exists, whether or not the value does, and that holds
    // for a key without a header too.
    QVERIFY(hive.deleteValue(kOrvane, QStringLiteral("v")));
    // There is no header of its own to remove here, so the deletion has to work through the keys
    // below it.
    QVERIFY(hive.deleteKeyTree(kOrvane));
    QVERIFY(!hive.keyExists(kOrvane + QStringLiteral("\\Deep\\Key")));
}

void TestRegistryHive::deleteKeyTreeRemovesSubkeysOnly()
{
    RegistryHive hive(hivePath());
    const QString tree = kOrvane + QStringLiteral("\\Tree");
    QVERIFY(hive.setString(tree, QStringLiteral("v"), QStringLiteral("0")));
    QVERIFY(hive.setString(tree + QStringLiteral("\\A\\B"), QStringLiteral("v"), QStringLiteral("2")));
    QVERIFY(hive.setString(tree + QStringLiteral("\\C"), QStringLiteral("v"), QStringLiteral("3")));
    // Names that share the prefix but are not in the tree.
    QVERIFY(hive.setString(kOrvane + QStringLiteral("\\TreeHouse"), QStringLiteral("v"), QStringLiteral("4")));
    QVERIFY(hive.setString(kOrvane + QStringLiteral("\\Tree House"), QStringLiteral("v"), QStringLiteral("5")));
    // The same path under another root. A comparison that ignored the root would take it for part
    // of the tree.
    QVERIFY(hive.setString(QStringLiteral("HKEY_CLASSES_ROOT\\Software\\Orvane\\Tree"), QStringLiteral("v"),
                           QStringLiteral("6")));

    // Given in another case than stored, so the comparison of the whole subtree has to ignore case
    // as well.
    QVERIFY(hive.deleteKeyTree(QStringLiteral("HKEY_CURRENT_USER\\SOFTWARE\\orvane\\tree")));
    for (const QString &gone : {tree, tree + QStringLiteral("\\A"), tree + QStringLiteral("\\A\\B"),
                                tree + QStringLiteral("\\C")})
        QVERIFY2(!hive.keyExists(gone), qPrintable(gone));
    QVERIFY(hive.keyExists(kOrvane));
    QCOMPARE(hive.readValue(kOrvane + QStringLiteral("\\TreeHouse"), QStringLiteral("v")), Lookup::String);
    QCOMPARE(hive.readValue(kOrvane + QStringLiteral("\\Tree House"), QStringLiteral("v")), Lookup::String);
    QCOMPARE(hive.readValue(QStringLiteral("HKEY_CLASSES_ROOT\\Software\\Orvane\\Tree"), QStringLiteral("v")),
             Lookup::String);
    const QByteArray bytes = readBytes(hivePath());
    // The closing bracket here and the backslash in the next check keep TreeHouse and Tree House,
    // which must still be there, from matching.
    QVERIFY(!bytes.contains("[HKEY_CURRENT_USER\\Software\\Orvane\\Tree]"));
    QVERIFY(!bytes.contains("[HKEY_CURRENT_USER\\Software\\Orvane\\Tree\\"));
    // The key is gone, and deleting a missing key reports failure.
    QVERIFY(!hive.deleteKeyTree(tree));
}

void TestRegistryHive::deleteValueNeedsTheKey()
{
    RegistryHive hive(hivePath());
    QVERIFY(hive.setString(kOrvane, QStringLiteral("a"), QStringLiteral("1")));
    QVERIFY(hive.setString(kOrvane, QStringLiteral("b"), QStringLiteral("2")));
    QVERIFY(hive.deleteValue(kOrvane, QStringLiteral("A")));
    QCOMPARE(hive.readValue(kOrvane, QStringLiteral("a")), Lookup::NoValue);
    QCOMPARE(hive.readValue(kOrvane, QStringLiteral("b")), Lookup::String);
    // The value is already gone, but its key exists, so this succeeds. The next line shows the
    // contrast: with the key missing, the call fails.
    QVERIFY(hive.deleteValue(kOrvane, QStringLiteral("a")));
    QVERIFY(!hive.deleteValue(kOrvane + QStringLiteral("\\Missing"), QStringLiteral("b")));
    QVERIFY(hive.keyExists(kOrvane));
}

void TestRegistryHive::rootKeys()
{
    RegistryHive hive(hivePath());
    // A root key exists even though there is no file yet.
    QVERIFY(hive.keyExists(QStringLiteral("HKEY_LOCAL_MACHINE")));
    // HKEY_USERS is not among the roots the hive accepts, so its keys neither exist nor can be
    // written.
    QVERIFY(!hive.keyExists(QStringLiteral("HKEY_USERS\\Software")));
    QVERIFY(!hive.setString(QStringLiteral("HKEY_USERS\\Software"), QStringLiteral("v"), QStringLiteral("1")));
    // A line break in a key would split its header over two lines, so the write is refused.
    QVERIFY(!hive.setString(QStringLiteral("HKEY_CURRENT_USER\\Soft\nware"), QStringLiteral("v"), QStringLiteral("1")));
    // Two backslashes in a row make an empty path part, which is refused too.
    QVERIFY(!hive.setString(QStringLiteral("HKEY_CURRENT_USER\\\\Software"), QStringLiteral("v"), QStringLiteral("1")));
    // The refused writes must not have created a file on the way.
    QVERIFY(!QFileInfo::exists(hivePath()));

    // A root can hold values like any other key. What it cannot do is be deleted: deleteKeyTree()
    // below refuses, and the value is still there to be removed on its own.
    QVERIFY(hive.setString(QStringLiteral("HKEY_CURRENT_USER"), QStringLiteral("top"), QStringLiteral("1")));
    QCOMPARE(hive.readValue(QStringLiteral("HKEY_CURRENT_USER"), QStringLiteral("top")), Lookup::String);
    QVERIFY(!hive.deleteKeyTree(QStringLiteral("HKEY_CURRENT_USER")));
    QVERIFY(hive.deleteValue(QStringLiteral("HKEY_CURRENT_USER"), QStringLiteral("top")));
    QCOMPARE(hive.readValue(QStringLiteral("HKEY_CURRENT_USER"), QStringLiteral("top")), Lookup::NoValue);
}

void TestRegistryHive::damagedHiveKeepsValidEntries_data()
{
    // A row names a fixture and one lookup in it, with the answer and data expected. An empty name
    // asks for the default value, and rows whose answer is not String expect empty data.
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("name");
    QTest::addColumn<Lookup>("lookup");
    QTest::addColumn<QString>("data");
    const QString sub = kOrvane + QStringLiteral("\\Sub");
    QTest::newRow("damaged: before the damage") << "damaged.reg" << kOrvane << "before" << Lookup::String << "kept";
    QTest::newRow("damaged: dword") << "damaged.reg" << kOrvane << "count" << Lookup::NotString << "";
    QTest::newRow("damaged: hex over two lines") << "damaged.reg" << kOrvane << "blob" << Lookup::NotString << "";
    QTest::newRow("damaged: after the damage") << "damaged.reg" << kOrvane << "after" << Lookup::String
                                               << "also kept";
    QTest::newRow("damaged: unterminated name") << "damaged.reg" << kOrvane << "unterminated name=1"
                                                << Lookup::NoValue << "";
    QTest::newRow("damaged: value before any key") << "damaged.reg" << kOrvane << "orphan" << Lookup::NoValue << "";
    // Cutting three letters off gives the key HKEY_CURRENT_USER\Software\Orv. A broken header must
    // not create a key, so the answer is NoKey and not NoValue.
    QTest::newRow("damaged: broken header") << "damaged.reg" << QString(kOrvane).chopped(3) << "lost"
                                            << Lookup::NoKey << "";
    QTest::newRow("damaged: LF section default") << "damaged.reg" << sub << "" << Lookup::String << "default";
    QTest::newRow("damaged: LF section multi-string") << "damaged.reg" << sub << "multi" << Lookup::NotString << "";
    QTest::newRow("damaged: after invalid UTF-8") << "damaged.reg" << sub << "tail" << Lookup::String << "end";
    QTest::newRow("truncated: first") << "truncated.reg" << kOrvane << "first" << Lookup::String << "1";
    QTest::newRow("truncated: path") << "truncated.reg" << kOrvane << "path" << Lookup::String
                                     << R"(C:\Program Files\Orvane)";
    QTest::newRow("truncated: hex") << "truncated.reg" << kOrvane << "blob" << Lookup::NotString << "";
    // A string without its end is not given out in part: the name counts as absent, while the
    // entries around it stay readable.
    QTest::newRow("truncated: cut-off value") << "truncated.reg" << kOrvane << "third" << Lookup::NoValue << "";
    QTest::newRow("truncated hex: first") << "truncated_hex.reg" << kOrvane << "first" << Lookup::String << "1";
    QTest::newRow("truncated hex: blob") << "truncated_hex.reg" << kOrvane << "blob" << Lookup::NotString << "";
    const QString recent = kOrvane + QStringLiteral("\\Recent");
    QTest::newRow("comments: header with a comment") << "comments.reg" << kOrvane << "windowWidth" << Lookup::String
                                                     << "800";
    QTest::newRow("comments: value with a comment") << "comments.reg" << kOrvane << "wordWrap" << Lookup::String
                                                    << "1";
    QTest::newRow("comments: behind garbage") << "comments.reg" << kOrvane << "" << Lookup::String << "default";
    QTest::newRow("comments: cut-off value") << "comments.reg" << recent << "cut" << Lookup::NoValue << "";
    QTest::newRow("comments: behind a cut-off value") << "comments.reg" << recent << "0" << Lookup::String
                                                      << R"(C:\files\a.nfo)";
    QTest::newRow("comments: behind garbage too") << "comments.reg" << recent << "1" << Lookup::String
                                                  << R"(C:\files\b.nfo)";
    // A header with a minus in front opens no key. The value below it therefore belongs to none,
    // and the key named in it does not exist.
    QTest::newRow("comments: below a deletion entry")
        << "comments.reg" << QStringLiteral("HKEY_CURRENT_USER\\Software\\Old") << "stale" << Lookup::NoKey << "";
    // A byte that is not UTF-8 reads as U+DC00 plus the byte.
    QTest::newRow("latin1: data") << "latin1.reg" << kOrvane << "name" << Lookup::String
                                  << QString(QStringLiteral("Caf") + QChar(0xDCE9) + QStringLiteral(" cr")
                                             + QChar(0xDCE8) + QStringLiteral("me"));
    // The rule holds for names as well: the byte E9 becomes U+DC00 plus E9, which is U+DCE9, and a
    // lookup with that character finds the value.
    QTest::newRow("latin1: name") << "latin1.reg" << kOrvane << QString(QStringLiteral("caf") + QChar(0xDCE9))
                                  << Lookup::String << "1";
    QTest::newRow("latin1: after") << "latin1.reg" << kOrvane << "after" << Lookup::String << "2";
    QTest::newRow("CR only: first") << "cr_only.reg" << kOrvane << "a" << Lookup::String << "1";
    QTest::newRow("CR only: hex over two lines") << "cr_only.reg" << kOrvane << "blob" << Lookup::NotString << "";
    QTest::newRow("CR only: behind it") << "cr_only.reg" << kOrvane << "c" << Lookup::String << "3";
    QTest::newRow("CR only: next key") << "cr_only.reg" << kOrvane + QStringLiteral("\\Sub") << "" << Lookup::String
                                       << "d";
}

void TestRegistryHive::damagedHiveKeepsValidEntries()
{
    QFETCH(QString, fixture);
    QFETCH(QString, key);
    QFETCH(QString, name);
    QFETCH(Lookup, lookup);
    QFETCH(QString, data);
    // The copy goes straight into the scratch folder, because QFile::copy() does not create
    // missing folders.
    QVERIFY(QFile::copy(kFixtures + fixture, scratch->path() + QStringLiteral("/registry.reg")));
    RegistryHive hive(scratch->path() + QStringLiteral("/registry.reg"));

    QString read;
    QCOMPARE(hive.readValue(key, name, &read), lookup);
    QCOMPARE(read, data);

    // The same answer after the file has been rewritten by a change elsewhere.
    QVERIFY(hive.setString(kOrvane + QStringLiteral("\\Other"), QStringLiteral("new"), QStringLiteral("value")));
    // Without this the text of the first read would still be there, and the comparison could pass
    // although the second read delivered nothing.
    read.clear();
    QCOMPARE(hive.readValue(key, name, &read), lookup);
    QCOMPARE(read, data);
    QCOMPARE(hive.readValue(kOrvane + QStringLiteral("\\Other"), QStringLiteral("new"), &read), Lookup::String);
}

void TestRegistryHive::rewriteKeepsValidAndForeignEntries_data()
{
    QTest::addColumn<QString>("fixture");
    // The entries include their line ends, so a hex value has to keep its continuation backslash,
    // its line break and the indent of its second line.
    QTest::addColumn<QByteArrayList>("kept");
    QTest::newRow("damaged") << "damaged.reg"
                             << QByteArrayList{"\"count\"=dword:00000001\r\n",
                                               "\"blob\"=hex:01,02,03,\\\r\n  04,05\r\n",
                                               "\"multi\"=hex(7):41,00,00,00,\\\r\n  00,00\r\n",
                                               "\"after\"=\"also kept\"\r\n"};
    QTest::newRow("truncated") << "truncated.reg"
                               << QByteArrayList{"\"blob\"=hex:00,11,\\\r\n  22,33\r\n",
                                                 "\"path\"=\"C:\\\\Program Files\\\\Orvane\"\r\n"};
    // The kept text ends in a continuation backslash: the cut-off hex value is neither completed
    // nor dropped.
    QTest::newRow("truncated hex") << "truncated_hex.reg"
                                   << QByteArrayList{"\"blob\"=hex:00,11,\\\r\n  22,33,\\\r\n"};
}

void TestRegistryHive::rewriteKeepsValidAndForeignEntries()
{
    QFETCH(QString, fixture);
    QFETCH(QByteArrayList, kept);
    const QString path = scratch->path() + QStringLiteral("/registry.reg");
    QVERIFY(QFile::copy(kFixtures + fixture, path));
    RegistryHive hive(path);

    QVERIFY(hive.setString(kOrvane, QStringLiteral("added"), QStringLiteral("1")));
    const QByteArray bytes = readBytes(path);
    QVERIFY(bytes.startsWith("Windows Registry Editor Version 5.00\r\n\r\n"));
    // Two CRs in a row would appear if a line that still had its CR were given a full line end on
    // top. The second part asks that each LF has its CR in front.
    QVERIFY(!bytes.contains("\r\r") && bytes.count('\n') == bytes.count("\r\n"));
    for (const QByteArray &text : kept)
        QVERIFY2(bytes.contains(text), text.constData());
}

// Comments, lines we cannot parse, values under a damaged header, bytes that
// are not UTF-8: a change elsewhere writes all of them back as they were.
void TestRegistryHive::rewriteKeepsEveryLine_data()
{
    QTest::addColumn<QString>("fixture");
    for (const char *fixture : {"damaged.reg", "truncated.reg", "truncated_hex.reg", "comments.reg", "latin1.reg",
                                "cr_only.reg"})
        QTest::newRow(fixture) << QString::fromLatin1(fixture);
}

void TestRegistryHive::rewriteKeepsEveryLine()
{
    QFETCH(QString, fixture);
    const QString path = scratch->path() + QStringLiteral("/registry.reg");
    QVERIFY(QFile::copy(kFixtures + fixture, path));
    // Taken before the hive touches the file, as there is no other record of what the lines were.
    const QByteArray before = readBytes(path);
    RegistryHive hive(path);

    QVERIFY(hive.setString(kOrvane, QStringLiteral("added"), QStringLiteral("1")));
    // The first change goes into a key of the fixture, this one adds a section, so the file goes
    // through two rewrites before it is compared.
    QVERIFY(hive.setString(kOrvane + QStringLiteral("\\Other"), QStringLiteral("new"), QStringLiteral("value")));
    const QByteArray after = readBytes(path);
    QByteArray missing;
    // The missing line is shown in hex, since fixtures such as latin1.reg hold bytes that would
    // not print as text.
    QVERIFY2(keepsEveryLine(before, after, &missing), missing.toHex(' ').constData());
    // Written with CR LF throughout.
    QVERIFY(after.endsWith("\r\n"));
    // Equal counts mean that no LF stands without a CR, and the next line says the same of CR. For
    // the fixture with bare CRs this means that each of them was turned into a pair.
    QCOMPARE(after.count('\n'), after.count("\r\n"));
    QCOMPARE(after.count('\r'), after.count("\r\n"));
}

// Only the changed value's line is rewritten; a comment behind it stays.
void TestRegistryHive::changeRewritesOnlyItsLine()
{
    const QString path = scratch->path() + QStringLiteral("/registry.reg");
    QVERIFY(QFile::copy(kFixtures + QStringLiteral("comments.reg"), path));
    QByteArray expected = readBytes(path);
    RegistryHive hive(path);

    QVERIFY(hive.setString(kOrvane, QStringLiteral("WORDWRAP"), QStringLiteral("0")));
    // The write used WORDWRAP, but the stored spelling, the spacing and the comment are expected
    // unchanged. Comparing the whole file shows that no other byte moved.
    expected.replace("\"wordWrap\"=\"1\" ; on since the upgrade", "\"wordWrap\"=\"0\" ; on since the upgrade");
    QCOMPARE(readBytes(path), expected);

    QVERIFY(hive.setString(kOrvane + QStringLiteral("\\Recent"), QStringLiteral("2"), QStringLiteral("c.nfo")));
    // The new value is expected directly behind "1", the string value before it, with nothing else
    // in the section shifted.
    expected.replace("\"1\"=\"C:\\\\files\\\\b.nfo\"\r\n", "\"1\"=\"C:\\\\files\\\\b.nfo\"\r\n\"2\"=\"c.nfo\"\r\n");
    QCOMPARE(readBytes(path), expected);
}

// A regedit export is UTF-16; a lone surrogate in it has no UTF-8 form, and
// the UTF-8 rewrite must still give it back as it was.
void TestRegistryHive::loneSurrogatesOfUtf16HiveSurvive()
{
    // The y keeps the two surrogates apart; side by side they would be a valid pair and test
    // nothing.
    const QString data = QStringLiteral("x") + QChar(0xD800) + QStringLiteral("y") + QChar(0xDC41);
    const QString name = QStringLiteral("n") + QChar(0xDFFF);
    const QString text = QStringLiteral("Windows Registry Editor Version 5.00\r\n\r\n"
                                        "[HKEY_CURRENT_USER\\Software\\Orvane]\r\n\"data\"=\"")
        + data + QStringLiteral("\"\r\n\"") + name + QStringLiteral("\"=\"1\"\r\n");
    // The byte-order mark FF FE announces the low byte first, and the loop below writes each unit
    // that way: U+D800 becomes 00 D8.
    QByteArray bytes("\xFF\xFE");
    for (const QChar c : text) {
        bytes += char(c.unicode() & 0xFF);
        bytes += char(c.unicode() >> 8);
    }
    writeBytes(hivePath(), bytes);
    RegistryHive hive(hivePath());

    // The first round reads the UTF-16 file. Its write turns the file into UTF-8, so the second
    // round reads the surrogates from the form the hive chose for them.
    for (int round = 0; round < 2; ++round) {
        QString read;
        QCOMPARE(hive.readValue(kOrvane, QStringLiteral("data"), &read), Lookup::String);
        QCOMPARE(read, data);
        QCOMPARE(hive.readValue(kOrvane, name, &read), Lookup::String);
        QCOMPARE(read, QStringLiteral("1"));
        QVERIFY(hive.setString(kOrvane, QStringLiteral("added"), QString::number(round + 1)));
    }
    // The plain ASCII heading at the very start shows that the byte-order mark is gone and that
    // the file is no longer UTF-16.
    QVERIFY(readBytes(hivePath()).startsWith("Windows Registry Editor Version 5.00\r\n"));
}

// Deleting a key takes its header, values and blank lines; comments and lines
// we do not understand are not ours to drop.
void TestRegistryHive::deletedKeyLeavesCommentsAndForeignLines()
{
    const QString path = scratch->path() + QStringLiteral("/registry.reg");
    QVERIFY(QFile::copy(kFixtures + QStringLiteral("comments.reg"), path));
    RegistryHive hive(path);

    QVERIFY(hive.deleteKeyTree(kOrvane + QStringLiteral("\\Recent")));
    const QByteArray bytes = readBytes(path);
    for (const QByteArray gone : {"[HKEY_CURRENT_USER\\Software\\Orvane\\Recent]", "a.nfo", "b.nfo"})
        QVERIFY2(!bytes.contains(gone), gone.constData());
    // The value "cut" stands in the deleted section but lacks its closing quote, so it counts as a
    // foreign line and stays. The deletion entry further on ends that section, which is why the
    // complete value below it stays as well.
    for (const QByteArray kept : {"\"cut\"=\"cut off in the mi\r\n", "garbage = \"x\"\r\n",
                                  "; a deletion entry and what follows it belong to no key\r\n",
                                  "[-HKEY_CURRENT_USER\\Software\\Old]\r\n\"stale\"=\"1\"\r\n"})
        QVERIFY2(bytes.contains(kept), kept.constData());
    // The lines left over from the section must not keep the key alive.
    QVERIFY(!hive.keyExists(kOrvane + QStringLiteral("\\Recent")));
    QString data;
    QCOMPARE(hive.readValue(kOrvane, QStringLiteral("windowWidth"), &data), Lookup::String);
    QCOMPARE(data, QStringLiteral("800"));
}

// A name given twice, a key with two headers: the later value counts, a new
// value joins the key's last section, and a deleted value does not come back.
void TestRegistryHive::shadowedValuesAndRepeatedSections()
{
    // The names "a" and "A" are the same value, and the Orvane section is interrupted by Sub and
    // then opened again.
    writeBytes(hivePath(), "Windows Registry Editor Version 5.00\r\n\r\n"
                           "[HKEY_CURRENT_USER\\Software\\Orvane]\r\n\"a\"=\"first\"\r\n\"A\"=\"second\"\r\n\r\n"
                           "[HKEY_CURRENT_USER\\Software\\Orvane\\Sub]\r\n\"x\"=\"1\"\r\n\r\n"
                           "[HKEY_CURRENT_USER\\Software\\Orvane]\r\n\"b\"=\"2\"\r\n");
    RegistryHive hive(hivePath());
    QString data;
    QCOMPARE(hive.readValue(kOrvane, QStringLiteral("a"), &data), Lookup::String);
    QCOMPARE(data, QStringLiteral("second"));
    QCOMPARE(hive.readValue(kOrvane, QStringLiteral("b"), &data), Lookup::String);
    QCOMPARE(data, QStringLiteral("2"));

    // The change has to reach the occurrence that counts. Written into the shadowed first line, it
    // would be hidden by the later one.
    QVERIFY(hive.setString(kOrvane, QStringLiteral("a"), QStringLiteral("third")));
    QCOMPARE(hive.readValue(kOrvane, QStringLiteral("a"), &data), Lookup::String);
    QCOMPARE(data, QStringLiteral("third"));
    QVERIFY(hive.setString(kOrvane, QStringLiteral("c"), QStringLiteral("3")));
    // The end of the file is the second Orvane section, so "c" was put there and not into the
    // first.
    QVERIFY(readBytes(hivePath()).endsWith("\"b\"=\"2\"\r\n\"c\"=\"3\"\r\n"));

    // Both occurrences have to go. If just the later one were removed, the shadowed "first" would
    // become the value again.
    QVERIFY(hive.deleteValue(kOrvane, QStringLiteral("A")));
    QCOMPARE(hive.readValue(kOrvane, QStringLiteral("a")), Lookup::NoValue);
    const QByteArray bytes = readBytes(hivePath());
    QVERIFY(!bytes.contains("first") && !bytes.contains("third"));
    QCOMPARE(hive.readValue(kOrvane + QStringLiteral("\\Sub"), QStringLiteral("x"), &data), Lookup::String);
}

// A file with nothing of a hive that is not text either is kept under a new
// name before the first change writes a fresh hive; a text file without a
// hive in it is not damaged, its lines stay.
void TestRegistryHive::binaryHiveIsKeptAside_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("keptAside");
    QTest::newRow("zeros") << QByteArray(4096, '\0') << true;
    // The length is given because the data contains zero bytes; without it the array would end at
    // the first of them.
    QTest::newRow("image") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\x01\0\0\0\x01\0\x08\x06\0\0\0", 29)
                           << true;
    QTest::newRow("text without a hive") << QByteArray("notes about the program\r\n") << false;
}

void TestRegistryHive::binaryHiveIsKeptAside()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, keptAside);
    writeBytes(hivePath(), content);
    RegistryHive hive(hivePath());
    // Content that is no hive is not a read error: the hive is merely empty.
    QCOMPARE(hive.readValue(kOrvane, QStringLiteral("a")), Lookup::NoKey);

    QVERIFY(hive.setString(kOrvane, QStringLiteral("a"), QStringLiteral("1")));
    QCOMPARE(hive.readValue(kOrvane, QStringLiteral("a")), Lookup::String);
    const QStringList copies = damagedCopies(hivePath());
    const QByteArray bytes = readBytes(hivePath());
    QVERIFY(bytes.startsWith("Windows Registry Editor Version 5.00\r\n"));
    if (keptAside) {
        QCOMPARE(copies.size(), 1);
        // The copy has to hold the original byte for byte, as it is what remains of the old file.
        QCOMPARE(readBytes(QFileInfo(hivePath()).absolutePath() + QLatin1Char('/') + copies.first()), content);
        QVERIFY(!bytes.contains(content));
    } else {
        QVERIFY(copies.isEmpty());
        // The text stays inside the new hive as foreign lines, below the heading checked above.
        QVERIFY(bytes.contains(content));
    }

    // Once a fresh hive is there, nothing more is set aside.
    QVERIFY(hive.setString(kOrvane, QStringLiteral("b"), QStringLiteral("2")));
    QCOMPARE(damagedCopies(hivePath()), copies);
}

void TestRegistryHive::keptCopiesGetUniqueNames()
{
    RegistryHive hive(hivePath());
    // The two contents differ in length and byte, so the copies can be told apart afterwards.
    const QByteArray first(100, '\0');
    const QByteArray second(200, '\x01');
    // The file is overwritten behind the back of the open hive object. It has to notice that its
    // last state is gone and set the new content aside too.
    writeBytes(hivePath(), first);
    QVERIFY(hive.setString(kOrvane, QStringLiteral("a"), QStringLiteral("1")));
    writeBytes(hivePath(), second);
    QVERIFY(hive.setString(kOrvane, QStringLiteral("a"), QStringLiteral("2")));

    const QStringList copies = damagedCopies(hivePath());
    QCOMPARE(copies.size(), 2);
    const QString folder = QFileInfo(hivePath()).absolutePath() + QLatin1Char('/');
    // Sorting by name need not follow the order in which the copies were made, so either may come
    // first. What counts is that the second did not overwrite the first.
    QByteArrayList contents{readBytes(folder + copies.at(0)), readBytes(folder + copies.at(1))};
    QVERIFY(contents.contains(first) && contents.contains(second));
}

void TestRegistryHive::stringOverwritesOtherType()
{
    const QString path = scratch->path() + QStringLiteral("/registry.reg");
    QVERIFY(QFile::copy(kFixtures + QStringLiteral("damaged.reg"), path));
    RegistryHive hive(path);
    // In the fixture "count" is a dword. Writing a string under the same name in another case
    // replaces the typed entry instead of adding a line.
    QVERIFY(hive.setString(kOrvane, QStringLiteral("COUNT"), QStringLiteral("2")));
    QString data;
    QCOMPARE(hive.readValue(kOrvane, QStringLiteral("count"), &data), Lookup::String);
    QCOMPARE(data, QStringLiteral("2"));
    const QByteArray bytes = readBytes(path);
    QVERIFY(bytes.contains("\"count\"=\"2\"\r\n"));
    QVERIFY(!bytes.contains("dword"));
}

void TestRegistryHive::createsPrivateFolderAndFile()
{
    // Two folder levels are missing, and both have to come out private, not just the innermost
    // one.
    const QString path = scratch->path() + QStringLiteral("/config/orvane/registry.reg");
    RegistryHive hive(path);
    QVERIFY(hive.setString(kOrvane, QStringLiteral("a"), QStringLiteral("1")));
    QCOMPARE(permissionsOf(scratch->path() + QStringLiteral("/config")), 0700);
    QCOMPARE(permissionsOf(scratch->path() + QStringLiteral("/config/orvane")), 0700);
    // Read and write for the owner and nothing for anyone else. A missing path would give -1 here
    // and fail.
    QCOMPARE(permissionsOf(path), 0600);
}

void TestRegistryHive::leavesNoTemporaryFiles()
{
    RegistryHive hive(hivePath());
    // Seven changes follow one another with the two deletions below, so a temporary file left
    // behind by any of them would show up in the listing.
    for (int i = 0; i < 5; ++i)
        QVERIFY(hive.setString(kOrvane, QString::number(i), QStringLiteral("x")));
    QVERIFY(hive.deleteValue(kOrvane, QStringLiteral("0")));
    QVERIFY(hive.deleteKeyTree(kOrvane));
    const QStringList entries = QDir(QFileInfo(hivePath()).absolutePath()).entryList(QDir::Files | QDir::Hidden);
    // The lock file remains beside the hive after the last change and belongs to the expected
    // state. The hive file stays as well, even though its last value is gone.
    QCOMPARE(entries, (QStringList{QStringLiteral("registry.reg"), QStringLiteral("registry.reg.lock")}));
}

void TestRegistryHive::symbolicLinkStaysALink()
{
    const QString target = scratch->path() + QStringLiteral("/dotfiles/registry.reg");
    writeBytes(target, "Windows Registry Editor Version 5.00\r\n\r\n");
    // The link's folder has to exist before the link can be made, as no hive has written there
    // yet.
    QVERIFY(QDir().mkpath(QFileInfo(hivePath()).absolutePath()));
    QVERIFY(QFile::link(target, hivePath()));

    // A rename onto the link's own path would put a regular file in its place, so the replacement
    // has to happen at the target.
    QVERIFY(RegistryHive(hivePath()).setString(kOrvane, QStringLiteral("a"), QStringLiteral("1")));
    QVERIFY(QFileInfo(hivePath()).isSymLink());
    QVERIFY(readBytes(target).contains("\"a\"=\"1\""));
}

void TestRegistryHive::readsAndDeletesWithoutCreatingAnything()
{
    RegistryHive hive(hivePath());
    // A missing file means an empty hive, hence NoKey and not Error.
    QCOMPARE(hive.readValue(kOrvane, QStringLiteral("a")), Lookup::NoKey);
    QVERIFY(!hive.keyExists(kOrvane));
    QVERIFY(!hive.deleteValue(kOrvane, QStringLiteral("a")));
    QVERIFY(!hive.deleteKeyTree(kOrvane));
    // Not even the folder was made, so the calls above left no lock file either.
    QVERIFY(!QFileInfo::exists(QFileInfo(hivePath()).absolutePath()));
}

// The read fails while the replace would succeed: the folder is the user's
// own, only the file cannot be read. Root reads anything, so when the tests
// run as root the calls run in a child that has become "nobody".
void TestRegistryHive::unreadableHiveIsNeverReplaced_data()
{
    QTest::addColumn<bool>("folderInItsPlace");
    QTest::newRow("no read permission") << false;
    QTest::newRow("a folder in its place") << true;
}

void TestRegistryHive::unreadableHiveIsNeverReplaced()
{
    QFETCH(bool, folderInItsPlace);
    // This case needs no other user: a folder cannot be read as a file, not even by root.
    if (folderInItsPlace) {
        QVERIFY(QDir().mkpath(hivePath()));
        RegistryHive hive(hivePath());
        // Error is kept apart from NoKey so that a hive that could not be read is not mistaken for
        // an empty one. The write has to refuse for the same reason, or it would replace content
        // it has not seen.
        QCOMPARE(hive.readValue(kOrvane, QStringLiteral("a")), Lookup::Error);
        QVERIFY(!hive.setString(kOrvane, QStringLiteral("a"), QStringLiteral("1")));
        QVERIFY(QFileInfo(hivePath()).isDir());
        return;
    }

    unprivileged::User user;
    if (!unprivileged::pickUser(user))
        QSKIP("running as root without a \"nobody\" user to drop to");
    // The folder from init() will not do here, because a QTemporaryDir is open to its owner alone
    // and another user could not get into it.
    const std::unique_ptr<QTemporaryDir> base = unprivileged::reachableFolder(user);
    QVERIFY(base);
    const QString folder = base->path() + QStringLiteral("/orvane");
    const QString path = folder + QStringLiteral("/registry.reg");
    const QByteArray content = "Windows Registry Editor Version 5.00\r\n\r\n"
                               "[HKEY_CURRENT_USER\\Software\\Orvane]\r\n\"kept\"=\"1\"\r\n";
    QVERIFY(QDir().mkpath(folder));
    // The content has to be in place before the mode is set to 0 further down, since an ordinary
    // user could no longer open the file for writing then.
    writeBytes(path, content);
    QVERIFY(unprivileged::giveTo(user, folder) && unprivileged::giveTo(user, path));
    // The user keeps full rights in the folder and could create and rename files there. The
    // unreadable file is thus the one thing that can stop the write.
    QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0700) == 0);
    QVERIFY(::chmod(QFile::encodeName(path).constData(), 0) == 0);

    // Both lambdas build their hive inside the call, so that opening and reading happen under the
    // rights of the user they run as.
    const auto readFails = [&] { return RegistryHive(path).readValue(kOrvane, QStringLiteral("kept")) == Lookup::Error; };
    const auto changeWorks = [&] { return RegistryHive(path).setString(kOrvane, QStringLiteral("a"), QStringLiteral("1")); };
    QCOMPARE(unprivileged::runAs(user, readFails), unprivileged::Outcome::True);
    // False is the answer of the call itself, that setString() refused, and is compared as such so
    // that no other outcome of the run can pass for it.
    QCOMPARE(unprivileged::runAs(user, changeWorks), unprivileged::Outcome::False);
    QCOMPARE(readBytes(path), content);
    QCOMPARE(permissionsOf(path), 0);
}

// The new file's bytes reach the disk before the rename makes it the hive,
// or a crash could leave an empty hive behind.
void TestRegistryHive::newFileIsSyncedBeforeRename()
{
    // Both hooks append to the same list, which records the order of the two steps.
    QStringList steps;
    RegistryHive::TestHooks hooks;
    // The link under /proc/self/fd leads from the descriptor back to the file's path. It is
    // resolved now, while the file still has its temporary name.
    hooks.sync = [&](int fd) {
        steps << QStringLiteral("sync ") + QFile(QStringLiteral("/proc/self/fd/%1").arg(fd)).symLinkTarget();
        // The real call is still made, here and in the rename hook, so the write completes and its
        // result can be checked at the end.
        return ::fsync(fd);
    };
    hooks.rename = [&](const char *from, const char *to) {
        steps << QStringLiteral("rename ") + QFile::decodeName(from) + QStringLiteral(" to ") + QFile::decodeName(to);
        return ::rename(from, to);
    };
    const HooksInstalled installed(hooks);

    QVERIFY(RegistryHive(hivePath()).setString(kOrvane, QStringLiteral("a"), QStringLiteral("1")));
    QCOMPARE(steps.size(), 2);
    // The temporary name is the hive's path with a dot and more behind it. That places it in the
    // same folder, and a rename replaces a file in one step only within one file system.
    QVERIFY2(steps.at(0).startsWith(QStringLiteral("sync ") + hivePath() + QLatin1Char('.')), qPrintable(steps.at(0)));
    // Skips the five characters of "sync " to get the path. The next check then asks that the very
    // file that was synced is the one renamed to the hive.
    const QString temporary = steps.at(0).mid(5);
    QCOMPARE(steps.at(1), QStringLiteral("rename ") + temporary + QStringLiteral(" to ") + hivePath());
    QVERIFY(readBytes(hivePath()).contains("\"a\"=\"1\""));
}

void TestRegistryHive::failedSyncLeavesTheHive()
{
    RegistryHive hive(hivePath());
    // Done before the hooks are installed, so there is a good hive for the failing write to
    // endanger.
    QVERIFY(hive.setString(kOrvane, QStringLiteral("a"), QStringLiteral("1")));
    const QByteArray before = readBytes(hivePath());

    bool renamed = false;
    RegistryHive::TestHooks hooks;
    // Fails as a real fsync() would, with errno set and -1 returned, and writes nothing itself.
    hooks.sync = [](int) {
        errno = EIO;
        return -1;
    };
    hooks.rename = [&](const char *from, const char *to) {
        renamed = true;
        return ::rename(from, to);
    };
    const HooksInstalled installed(hooks);
    // A failed sync has to end the change there: the call reports failure, no rename follows, the
    // old bytes stay and the temporary file is removed.
    QVERIFY(!hive.setString(kOrvane, QStringLiteral("a"), QStringLiteral("2")));
    QVERIFY(!renamed);
    QCOMPARE(readBytes(hivePath()), before);
    const QStringList entries = QDir(QFileInfo(hivePath()).absolutePath()).entryList(QDir::Files | QDir::Hidden);
    QCOMPARE(entries, (QStringList{QStringLiteral("registry.reg"), QStringLiteral("registry.reg.lock")}));
}

// Start-up reads the hive some eighty times: the file is parsed once and the
// parse reused while it stays the same file, unchanged.
void TestRegistryHive::parsedHiveIsReused()
{
    QByteArray content = "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Orvane]\r\n";
    // Fills the key with value0 to value4999, each holding seven times its number.
    for (int i = 0; i < 5000; ++i)
        content += "\"value" + QByteArray::number(i) + "\"=\"" + QByteArray::number(i * 7) + "\"\r\n";
    writeBytes(hivePath(), content);
    // Gives the file a time that is well past. changedFileIsReadAgain() covers a file whose time
    // the clock has not reached yet.
    QVERIFY(setModified(hivePath(), hoursFromNow(-1)));

    int parses = 0;
    RegistryHive::TestHooks hooks;
    hooks.parsed = [&](const QString &path) { parses += path == hivePath(); };
    const HooksInstalled installed(hooks);

    // Each call makes a new RegistryHive, so the parse has to be shared between objects and not
    // kept in one. The numbers run up to 99 * 37 = 3663, within the 5000 values; for i = 2 the
    // name is VALUE74 and the data 518.
    for (int i = 0; i < 100; ++i) {
        QString data;
        QCOMPARE(RegistryHive(hivePath()).readValue(kOrvane, QStringLiteral("VALUE%1").arg(i * 37), &data),
                 Lookup::String);
        QCOMPARE(data, QString::number(i * 37 * 7));
        QVERIFY(RegistryHive(hivePath()).keyExists(kOrvane));
    }
    QCOMPARE(parses, 1);

    // Our own change is a new file: read again once, then reused.
    QVERIFY(RegistryHive(hivePath()).setString(kOrvane, QStringLiteral("value3"), QStringLiteral("changed")));
    for (int i = 0; i < 10; ++i) {
        QString data;
        QCOMPARE(RegistryHive(hivePath()).readValue(kOrvane, QStringLiteral("value3"), &data), Lookup::String);
        QCOMPARE(data, QStringLiteral("changed"));
    }
    // The count covers the change as well as the ten reads after it, so all of them together may
    // cost one more parse.
    QCOMPARE(parses, 2);
}

// What another program may do to the file between two reads: each way must
// be noticed, down to one nanosecond of modification time.
void TestRegistryHive::changedFileIsReadAgain_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("replaced by rename, same size and time") << "rename";
    QTest::newRow("rewritten in place, same size, a nanosecond later") << "later";
    QTest::newRow("rewritten in place, other size, same time") << "size";
    QTest::newRow("rewritten in place in the moment it was written") << "moment";
}

void TestRegistryHive::changedFileIsReadAgain()
{
    QFETCH(QString, change);
    const QByteArray before = "Windows Registry Editor Version 5.00\r\n\r\n"
                              "[HKEY_CURRENT_USER\\Software\\Orvane]\r\n\"v\"=\"aaaa\"\r\n";
    QByteArray after = before;
    // The "size" row puts in five letters for four and makes the file one byte longer. In the
    // other rows the length stays the same.
    after.replace("aaaa", change == QLatin1String("size") ? "bbbbb" : "bbbb");
    // "In the moment": a time no clock has reached yet, as when the change
    // comes within the same tick of the file system's clock.
    const timespec written = hoursFromNow(change == QLatin1String("moment") ? 1 : -1);
    writeBytes(hivePath(), before);
    // The time has to be set after the write, since writing moves it to the present.
    QVERIFY(setModified(hivePath(), written));

    int parses = 0;
    RegistryHive::TestHooks hooks;
    hooks.parsed = [&](const QString &) { ++parses; };
    const HooksInstalled installed(hooks);
    RegistryHive hive(hivePath());
    QString data;
    QCOMPARE(hive.readValue(kOrvane, QStringLiteral("v"), &data), Lookup::String);
    QCOMPARE(data, QStringLiteral("aaaa"));
    QCOMPARE(parses, 1);
    // The state before the change, kept to prove below that the change differs from it in just the
    // way the row names.
    const struct stat old = statusOf(hivePath());

    if (change == QLatin1String("rename")) {
        const QString other = hivePath() + QStringLiteral(".other");
        writeBytes(other, after);
        // Set before the rename, which carries the file's modification time along. The file that
        // takes the hive's place then differs from it in its inode, but not in size or time.
        QVERIFY(setModified(other, written));
        QVERIFY(::rename(QFile::encodeName(other).constData(), QFile::encodeName(hivePath()).constData()) == 0);
    } else {
        // Written in place, so the inode stays and the time set below decides what can be seen of
        // the change.
        writeBytes(hivePath(), after);
        timespec time = written;
        if (change == QLatin1String("later"))
            ++time.tv_nsec;
        QVERIFY(setModified(hivePath(), time));
    }
    const struct stat now = statusOf(hivePath());
    // These three checks guard the test itself: inode, size and nanoseconds each differ in the row
    // meant for them and nowhere else. In the "moment" row all three are equal, so they alone
    // cannot give the change away there.
    QCOMPARE(now.st_ino != old.st_ino, change == QLatin1String("rename"));
    QCOMPARE(now.st_size != old.st_size, change == QLatin1String("size"));
    QCOMPARE(now.st_mtim.tv_nsec != old.st_mtim.tv_nsec, change == QLatin1String("later"));

    QCOMPARE(hive.readValue(kOrvane, QStringLiteral("v"), &data), Lookup::String);
    QCOMPARE(data, QString::fromLatin1(change == QLatin1String("size") ? "bbbbb" : "bbbb"));
    QCOMPARE(parses, 2);
    // Reading the changed file once more must not parse it again. This holds in the "moment" row
    // too, so parsing on every read would not do as a way to pass.
    QCOMPARE(hive.readValue(kOrvane, QStringLiteral("v"), &data), Lookup::String);
    QCOMPARE(parses, 2);
}

void TestRegistryHive::concurrentWritersLoseNothing()
{
    const int writers = 4;
    const int valuesEach = 40;
    RegistryHive hive(hivePath());
    // Creates the file and the Race header before the writers start, so they compete for an
    // existing hive, and the seed shows whether older content survives them.
    QVERIFY(hive.setString(kRaceKey, QStringLiteral("seed"), QStringLiteral("s")));

    std::vector<std::unique_ptr<QProcess>> processes;
    for (int w = 0; w < writers; ++w) {
        auto process = std::make_unique<QProcess>();
        // Passes the writers' output through to that of the test, where a failure in one of them
        // can be seen.
        process->setProcessChannelMode(QProcess::ForwardedChannels);
        // Starts this same binary again; the first argument makes main() run runWriter() instead
        // of the tests.
        process->start(QCoreApplication::applicationFilePath(),
                       {QString::fromLatin1(kWriterMode), hivePath(), QString::number(w), QString::number(valuesEach)});
        processes.push_back(std::move(process));
    }
    // All writers are started before the first wait, or they would run one after another and not
    // compete.
    for (auto &process : processes) {
        QVERIFY(process->waitForFinished(120000));
        // The exit code means something only after a normal exit, so this is checked first.
        QCOMPARE(process->exitStatus(), QProcess::NormalExit);
        QCOMPARE(process->exitCode(), 0);
    }

    QString data;
    QCOMPARE(hive.readValue(kRaceKey, QStringLiteral("seed"), &data), Lookup::String);
    // Looks for all 4 * 40 = 160 values. Two writers that read the same state and both replaced
    // the file would leave out the values of one of them.
    for (int w = 0; w < writers; ++w) {
        for (int i = 0; i < valuesEach; ++i) {
            const QString name = QStringLiteral("w%1_%2").arg(w).arg(i);
            QCOMPARE(hive.readValue(kRaceKey, name, &data), Lookup::String);
            QCOMPARE(data, QStringLiteral("%1:%2").arg(w).arg(i));
        }
    }
    // Values from four processes have to end up under the one header that the seed created.
    QCOMPARE(readBytes(hivePath()).count("[HKEY_CURRENT_USER\\Software\\Orvane\\Race]"), 1);
}

// A batch's changes are one replacement of the file, seen by reads at once
// and by everyone once it commits; a batch inside it adds nothing.
void TestRegistryHive::batchWritesOnce()
{
    RegistryHive hive(hivePath());
    // Stored before the hook is installed, so its rename is not counted.
    QVERIFY(hive.setString(kOrvane, QStringLiteral("old"), QStringLiteral("1")));
    int renames = 0;
    RegistryHive::TestHooks hooks;
    hooks.rename = [&](const char *from, const char *to) {
        ++renames;
        return ::rename(from, to);
    };
    const HooksInstalled installed(hooks);
    {
        // A batch is tied to the path and not to a hive object. The temporary RegistryHive further
        // down therefore takes part as well.
        RegistryHive::Batch batch(hivePath());
        {
            // The inner batch ends without a commit. That must neither write the file nor drop
            // "a", which is expected in the file at the end.
            RegistryHive::Batch inner(hivePath());
            QVERIFY(hive.setString(kOrvane, QStringLiteral("a"), QStringLiteral("1")));
        }
        QVERIFY(RegistryHive(hivePath()).setString(kOrvane, QStringLiteral("b"), QStringLiteral("2")));
        QVERIFY(hive.deleteValue(kOrvane, QStringLiteral("old")));
        QString data;
        // A new object on the same path sees the pending value although the file has not been
        // replaced.
        QCOMPARE(RegistryHive(hivePath()).readValue(kOrvane, QStringLiteral("a"), &data), Lookup::String);
        QCOMPARE(renames, 0);
        QVERIFY(batch.commit());
    }
    // Checked after the batch has gone out of scope, so its destructor must not write again what
    // commit() has written.
    QCOMPARE(renames, 1);
    const QByteArray bytes = readBytes(hivePath());
    QVERIFY(bytes.contains("\"a\"=\"1\""));
    QVERIFY(bytes.contains("\"b\"=\"2\""));
    QVERIFY(!bytes.contains("\"old\""));
}

// Another process that writes while a batch is open waits for it and loses
// nothing, nor does the batch.
void TestRegistryHive::batchKeepsOtherWritersOut()
{
    RegistryHive hive(hivePath());
    QVERIFY(hive.setString(kRaceKey, QStringLiteral("seed"), QStringLiteral("s")));
    // Declared outside the batch's scope, because the process can finish only after the batch has
    // ended.
    QProcess writer;
    writer.setProcessChannelMode(QProcess::ForwardedChannels);
    {
        // Opened before the writer starts, so the lock is already taken when the writer asks for
        // it. There is no commit() in this scope; leaving it has to store the values.
        RegistryHive::Batch batch(hivePath());
        writer.start(QCoreApplication::applicationFilePath(),
                     {QString::fromLatin1(kWriterMode), hivePath(), QStringLiteral("9"), QStringLiteral("3")});
        QVERIFY(writer.waitForStarted());
        // The writer is held at the lock while the batch lasts.
        QVERIFY(!writer.waitForFinished(300));
        // These writes come from the process that holds the batch and go through while the writer
        // waits.
        for (int i = 0; i < 5; ++i)
            QVERIFY(hive.setString(kRaceKey, QStringLiteral("batch%1").arg(i), QString::number(i)));
    }
    // The end of the scope released the lock, and the writer can now do its work. It has to start
    // from the hive as the batch left it, or the five values would be lost.
    QVERIFY(writer.waitForFinished(60000));
    QCOMPARE(writer.exitCode(), 0);
    QString data;
    for (int i = 0; i < 5; ++i)
        QCOMPARE(hive.readValue(kRaceKey, QStringLiteral("batch%1").arg(i), &data), Lookup::String);
    // Writer 9 was told to store three values, w9_0 to w9_2.
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(hive.readValue(kRaceKey, QStringLiteral("w9_%1").arg(i), &data), Lookup::String);
        QCOMPARE(data, QStringLiteral("9:%1").arg(i));
    }
}

// The writer mode has to be recognised before QTest::qExec() runs, which would take the argument
// for one of its own options. The application object comes first because the tests start this
// binary by QCoreApplication::applicationFilePath().
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() > 1 && args.at(1) == QLatin1String(kWriterMode))
        return runWriter(args);
    TestRegistryHive test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_registry_hive.moc"
