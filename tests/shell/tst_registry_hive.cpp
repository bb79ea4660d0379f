#include "platform/registry_hive.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include <sys/stat.h>

using Lookup = RegistryHive::Lookup;

namespace {

const QString kOrvane = QStringLiteral("HKEY_CURRENT_USER\\Software\\Orvane");
const QString kFixtures = QStringLiteral(ORVANE_FIXTURES "/shell/");

// Argument that turns this test binary into a writer process for the
// concurrency test.
const char kWriterMode[] = "--hive-writer";
const QString kRaceKey = kOrvane + QStringLiteral("\\Race");

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

int permissionsOf(const QString &path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

// Every writer stores its own values one call at a time, each call a
// separate read-modify-write of the shared file.
int runWriter(const QStringList &args)
{
    if (args.size() != 5)
        return 2;
    RegistryHive hive(args.at(2));
    const QString id = args.at(3);
    const int count = args.at(4).toInt();
    for (int i = 0; i < count; ++i)
        if (!hive.setString(kRaceKey, QStringLiteral("w%1_%2").arg(id).arg(i), QStringLiteral("%1:%2").arg(id).arg(i)))
            return 1;
    return 0;
}

} // namespace

class TestRegistryHive : public QObject {
    Q_OBJECT
private slots:
    void init();

    void writesExportSyntaxWithCrLf();
    void readsLfAndCrLfAlike_data();
    void readsLfAndCrLfAlike();
    void readsUtf16Export();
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
    void stringOverwritesOtherType();
    void createsPrivateFolderAndFile();
    void leavesNoTemporaryFiles();
    void symbolicLinkStaysALink();
    void readsAndDeletesWithoutCreatingAnything();
    void unreadableHiveIsNeverReplaced();
    void concurrentWritersLoseNothing();

private:
    std::unique_ptr<QTemporaryDir> scratch;
    QString hivePath() const { return scratch->path() + QStringLiteral("/orvane/registry.reg"); }
};

void TestRegistryHive::init()
{
    scratch = std::make_unique<QTemporaryDir>();
    QVERIFY(scratch->isValid());
}

void TestRegistryHive::writesExportSyntaxWithCrLf()
{
    RegistryHive hive(hivePath());
    QVERIFY(hive.setString(kOrvane, QStringLiteral("fontSize"), QStringLiteral("16")));
    QVERIFY(hive.setString(kOrvane, QString(), QStringLiteral("main")));
    QVERIFY(hive.setString(QStringLiteral("HKEY_CLASSES_ROOT\\.nfo"), QString(), QStringLiteral("Orvane.nfo")));
    QVERIFY(hive.setString(kOrvane, QStringLiteral("fontSize"), QStringLiteral("12")));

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
    QCOMPARE(hive.readValue(kOrvane, QStringLiteral("blob")), Lookup::NotString);
    QCOMPARE(hive.readValue(kOrvane, QStringLiteral("b"), &data), Lookup::String);
    QCOMPARE(data, QStringLiteral("2"));
}

// Windows' own regedit exports in UTF-16 with a byte-order mark.
void TestRegistryHive::readsUtf16Export()
{
    const QString text = QStringLiteral("Windows Registry Editor Version 5.00\r\n\r\n"
                                        "[HKEY_CURRENT_USER\\Software\\Orvane]\r\n\"name\"=\"Grüße\"\r\n");
    QStringEncoder encoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    writeBytes(hivePath(), encoder.encode(text));

    QString data;
    QCOMPARE(RegistryHive(hivePath()).readValue(kOrvane, QStringLiteral("name"), &data), Lookup::String);
    QCOMPARE(data, QStringLiteral("Grüße"));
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
    QTest::newRow("looks like an escape") << R"(\n)" << R"(C:\new\readme.txt)";
    QTest::newRow("line breaks") << "multi\nline" << "one\r\ntwo\nthree\rfour\n";
    QTest::newRow("equals and brackets") << "a=b" << "[HKEY_CURRENT_USER\\x]\r\n\"y\"=\"z\"";
    QTest::newRow("non-ASCII") << "Grüße" << QStringLiteral("日本語 ÄÖÜ € \U0001F600");
    QTest::newRow("spaces kept") << "  padded  " << "  padded  ";
    QTest::newRow("at sign") << "@" << "not the default value";
}

void TestRegistryHive::escapingRoundTrip()
{
    QFETCH(QString, name);
    QFETCH(QString, data);
    RegistryHive hive(hivePath());
    QVERIFY(hive.setString(kOrvane, name, data));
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
    QVERIFY(hive.setString(kOrvane, QStringLiteral(R"(a\b)"), QStringLiteral("C:\\x\\\"q\"\r\nÄ")));
    const QByteArray bytes = readBytes(hivePath());
    QVERIFY2(bytes.contains("\"a\\\\b\"=\"C:\\\\x\\\\\\\"q\\\"\\r\\nÄ\"\r\n"), bytes.constData());
    QVERIFY(bytes.contains(QStringLiteral("Ä").toUtf8()));
}

void TestRegistryHive::keysCompareCaseInsensitively()
{
    RegistryHive hive(hivePath());
    QVERIFY(hive.setString(kOrvane, QStringLiteral("x"), QStringLiteral("1")));
    QVERIFY(hive.setString(QStringLiteral("hkey_current_user\\SOFTWARE\\orvane"), QStringLiteral("y"), QStringLiteral("2")));

    QString data;
    QCOMPARE(hive.readValue(QStringLiteral("HKEY_CURRENT_USER\\software\\ORVANE"), QStringLiteral("x"), &data),
             Lookup::String);
    QCOMPARE(data, QStringLiteral("1"));
    QCOMPARE(hive.readValue(kOrvane, QStringLiteral("y"), &data), Lookup::String);
    QCOMPARE(data, QStringLiteral("2"));

    QByteArray bytes = readBytes(hivePath());
    QCOMPARE(bytes.count("[HKEY_CURRENT_USER\\Software\\Orvane]"), 1);
    QCOMPARE(bytes.count("["), 2);

    // A new subkey hangs below the parent as stored.
    QVERIFY(hive.setString(QStringLiteral("HKEY_current_user\\SOFTWARE\\orvane\\New"), QStringLiteral("z"),
                           QStringLiteral("3")));
    bytes = readBytes(hivePath());
    QVERIFY2(bytes.contains("[HKEY_CURRENT_USER\\Software\\Orvane\\New]\r\n\"z\"=\"3\""), bytes.constData());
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
    QVERIFY(bytes.contains("\"WordWrap\"=\"0\""));
    QVERIFY(!bytes.contains("\"wordwrap\""));
}

void TestRegistryHive::createsMissingParents()
{
    RegistryHive hive(hivePath());
    QVERIFY(hive.setString(kOrvane + QStringLiteral("\\A\\B\\C"), QStringLiteral("v"), QStringLiteral("1")));
    for (const char *key : {"HKEY_CURRENT_USER\\Software", "HKEY_CURRENT_USER\\Software\\Orvane",
                            "HKEY_CURRENT_USER\\Software\\Orvane\\A", "HKEY_CURRENT_USER\\Software\\Orvane\\A\\B",
                            "HKEY_CURRENT_USER\\Software\\Orvane\\A\\B\\C"}) {
        QVERIFY2(hive.keyExists(QString::fromLatin1(key)), key);
        QVERIFY2(readBytes(hivePath()).contains(QByteArray("[") + key + "]\r\n"), key);
    }
    QCOMPARE(hive.readValue(kOrvane + QStringLiteral("\\A"), QStringLiteral("v")), Lookup::NoValue);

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
    QCOMPARE(hive.readValue(kOrvane, QStringLiteral("v")), Lookup::NoValue);
    QVERIFY(hive.deleteValue(kOrvane, QStringLiteral("v")));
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
    QVERIFY(hive.setString(QStringLiteral("HKEY_CLASSES_ROOT\\Software\\Orvane\\Tree"), QStringLiteral("v"),
                           QStringLiteral("6")));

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
    QVERIFY(!bytes.contains("[HKEY_CURRENT_USER\\Software\\Orvane\\Tree]"));
    QVERIFY(!bytes.contains("[HKEY_CURRENT_USER\\Software\\Orvane\\Tree\\"));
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
    QVERIFY(hive.deleteValue(kOrvane, QStringLiteral("a")));
    QVERIFY(!hive.deleteValue(kOrvane + QStringLiteral("\\Missing"), QStringLiteral("b")));
    QVERIFY(hive.keyExists(kOrvane));
}

void TestRegistryHive::rootKeys()
{
    RegistryHive hive(hivePath());
    QVERIFY(hive.keyExists(QStringLiteral("HKEY_LOCAL_MACHINE")));
    QVERIFY(!hive.keyExists(QStringLiteral("HKEY_USERS\\Software")));
    QVERIFY(!hive.setString(QStringLiteral("HKEY_USERS\\Software"), QStringLiteral("v"), QStringLiteral("1")));
    QVERIFY(!hive.setString(QStringLiteral("HKEY_CURRENT_USER\\Soft\nware"), QStringLiteral("v"), QStringLiteral("1")));
    QVERIFY(!hive.setString(QStringLiteral("HKEY_CURRENT_USER\\\\Software"), QStringLiteral("v"), QStringLiteral("1")));
    QVERIFY(!QFileInfo::exists(hivePath()));

    QVERIFY(hive.setString(QStringLiteral("HKEY_CURRENT_USER"), QStringLiteral("top"), QStringLiteral("1")));
    QCOMPARE(hive.readValue(QStringLiteral("HKEY_CURRENT_USER"), QStringLiteral("top")), Lookup::String);
    QVERIFY(!hive.deleteKeyTree(QStringLiteral("HKEY_CURRENT_USER")));
    QVERIFY(hive.deleteValue(QStringLiteral("HKEY_CURRENT_USER"), QStringLiteral("top")));
    QCOMPARE(hive.readValue(QStringLiteral("HKEY_CURRENT_USER"), QStringLiteral("top")), Lookup::NoValue);
}

void TestRegistryHive::damagedHiveKeepsValidEntries_data()
{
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
    QTest::newRow("damaged: broken header") << "damaged.reg" << QString(kOrvane).chopped(3) << "lost"
                                            << Lookup::NoKey << "";
    QTest::newRow("damaged: LF section default") << "damaged.reg" << sub << "" << Lookup::String << "default";
    QTest::newRow("damaged: LF section multi-string") << "damaged.reg" << sub << "multi" << Lookup::NotString << "";
    QTest::newRow("damaged: after invalid UTF-8") << "damaged.reg" << sub << "tail" << Lookup::String << "end";
    QTest::newRow("truncated: first") << "truncated.reg" << kOrvane << "first" << Lookup::String << "1";
    QTest::newRow("truncated: path") << "truncated.reg" << kOrvane << "path" << Lookup::String
                                     << R"(C:\Program Files\Orvane)";
    QTest::newRow("truncated: hex") << "truncated.reg" << kOrvane << "blob" << Lookup::NotString << "";
    QTest::newRow("truncated: cut-off value") << "truncated.reg" << kOrvane << "third" << Lookup::NoValue << "";
    QTest::newRow("truncated hex: first") << "truncated_hex.reg" << kOrvane << "first" << Lookup::String << "1";
    QTest::newRow("truncated hex: blob") << "truncated_hex.reg" << kOrvane << "blob" << Lookup::NotString << "";
}

void TestRegistryHive::damagedHiveKeepsValidEntries()
{
    QFETCH(QString, fixture);
    QFETCH(QString, key);
    QFETCH(QString, name);
    QFETCH(Lookup, lookup);
    QFETCH(QString, data);
    QVERIFY(QFile::copy(kFixtures + fixture, scratch->path() + QStringLiteral("/registry.reg")));
    RegistryHive hive(scratch->path() + QStringLiteral("/registry.reg"));

    QString read;
    QCOMPARE(hive.readValue(key, name, &read), lookup);
    QCOMPARE(read, data);

    // The same answer after the file has been rewritten by a change elsewhere.
    QVERIFY(hive.setString(kOrvane + QStringLiteral("\\Other"), QStringLiteral("new"), QStringLiteral("value")));
    read.clear();
    QCOMPARE(hive.readValue(key, name, &read), lookup);
    QCOMPARE(read, data);
    QCOMPARE(hive.readValue(kOrvane + QStringLiteral("\\Other"), QStringLiteral("new"), &read), Lookup::String);
}

void TestRegistryHive::rewriteKeepsValidAndForeignEntries_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QByteArrayList>("kept");
    QTest::addColumn<QByteArrayList>("dropped");
    QTest::newRow("damaged") << "damaged.reg"
                             << QByteArrayList{"\"count\"=dword:00000001\r\n",
                                               "\"blob\"=hex:01,02,03,\\\r\n  04,05\r\n",
                                               "\"multi\"=hex(7):41,00,00,00,\\\r\n  00,00\r\n",
                                               "\"after\"=\"also kept\"\r\n"}
                             << QByteArrayList{"garbage", "orphan", "lost", "unterminated", QByteArray(1, '\0'),
                                               "not UTF-8"};
    QTest::newRow("truncated") << "truncated.reg"
                               << QByteArrayList{"\"blob\"=hex:00,11,\\\r\n  22,33\r\n",
                                                 "\"path\"=\"C:\\\\Program Files\\\\Orvane\"\r\n"}
                               << QByteArrayList{"third", "cut off"};
    QTest::newRow("truncated hex") << "truncated_hex.reg"
                                   << QByteArrayList{"\"blob\"=hex:00,11,\\\r\n  22,33,\\\r\n"}
                                   << QByteArrayList{};
}

void TestRegistryHive::rewriteKeepsValidAndForeignEntries()
{
    QFETCH(QString, fixture);
    QFETCH(QByteArrayList, kept);
    QFETCH(QByteArrayList, dropped);
    const QString path = scratch->path() + QStringLiteral("/registry.reg");
    QVERIFY(QFile::copy(kFixtures + fixture, path));
    RegistryHive hive(path);

    QVERIFY(hive.setString(kOrvane, QStringLiteral("added"), QStringLiteral("1")));
    const QByteArray bytes = readBytes(path);
    QVERIFY(bytes.startsWith("Windows Registry Editor Version 5.00\r\n\r\n"));
    QVERIFY(!bytes.contains("\r\r") && bytes.count('\n') == bytes.count("\r\n"));
    for (const QByteArray &text : kept)
        QVERIFY2(bytes.contains(text), text.constData());
    for (const QByteArray &text : dropped)
        QVERIFY2(!bytes.contains(text), text.constData());
}

void TestRegistryHive::stringOverwritesOtherType()
{
    const QString path = scratch->path() + QStringLiteral("/registry.reg");
    QVERIFY(QFile::copy(kFixtures + QStringLiteral("damaged.reg"), path));
    RegistryHive hive(path);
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
    const QString path = scratch->path() + QStringLiteral("/config/orvane/registry.reg");
    RegistryHive hive(path);
    QVERIFY(hive.setString(kOrvane, QStringLiteral("a"), QStringLiteral("1")));
    QCOMPARE(permissionsOf(scratch->path() + QStringLiteral("/config")), 0700);
    QCOMPARE(permissionsOf(scratch->path() + QStringLiteral("/config/orvane")), 0700);
    QCOMPARE(permissionsOf(path), 0600);
}

void TestRegistryHive::leavesNoTemporaryFiles()
{
    RegistryHive hive(hivePath());
    for (int i = 0; i < 5; ++i)
        QVERIFY(hive.setString(kOrvane, QString::number(i), QStringLiteral("x")));
    QVERIFY(hive.deleteValue(kOrvane, QStringLiteral("0")));
    QVERIFY(hive.deleteKeyTree(kOrvane));
    const QStringList entries = QDir(QFileInfo(hivePath()).absolutePath()).entryList(QDir::Files | QDir::Hidden);
    QCOMPARE(entries, (QStringList{QStringLiteral("registry.reg"), QStringLiteral("registry.reg.lock")}));
}

void TestRegistryHive::symbolicLinkStaysALink()
{
    const QString target = scratch->path() + QStringLiteral("/dotfiles/registry.reg");
    writeBytes(target, "Windows Registry Editor Version 5.00\r\n\r\n");
    QVERIFY(QDir().mkpath(QFileInfo(hivePath()).absolutePath()));
    QVERIFY(QFile::link(target, hivePath()));

    QVERIFY(RegistryHive(hivePath()).setString(kOrvane, QStringLiteral("a"), QStringLiteral("1")));
    QVERIFY(QFileInfo(hivePath()).isSymLink());
    QVERIFY(readBytes(target).contains("\"a\"=\"1\""));
}

void TestRegistryHive::readsAndDeletesWithoutCreatingAnything()
{
    RegistryHive hive(hivePath());
    QCOMPARE(hive.readValue(kOrvane, QStringLiteral("a")), Lookup::NoKey);
    QVERIFY(!hive.keyExists(kOrvane));
    QVERIFY(!hive.deleteValue(kOrvane, QStringLiteral("a")));
    QVERIFY(!hive.deleteKeyTree(kOrvane));
    QVERIFY(!QFileInfo::exists(QFileInfo(hivePath()).absolutePath()));
}

// Running as root defeats permission bits, so a folder stands in the file's
// place to make it unreadable.
void TestRegistryHive::unreadableHiveIsNeverReplaced()
{
    QVERIFY(QDir().mkpath(hivePath()));
    RegistryHive hive(hivePath());
    QCOMPARE(hive.readValue(kOrvane, QStringLiteral("a")), Lookup::Error);
    QVERIFY(!hive.setString(kOrvane, QStringLiteral("a"), QStringLiteral("1")));
    QVERIFY(QFileInfo(hivePath()).isDir());
}

void TestRegistryHive::concurrentWritersLoseNothing()
{
    const int writers = 4;
    const int valuesEach = 40;
    RegistryHive hive(hivePath());
    QVERIFY(hive.setString(kRaceKey, QStringLiteral("seed"), QStringLiteral("s")));

    std::vector<std::unique_ptr<QProcess>> processes;
    for (int w = 0; w < writers; ++w) {
        auto process = std::make_unique<QProcess>();
        process->setProcessChannelMode(QProcess::ForwardedChannels);
        process->start(QCoreApplication::applicationFilePath(),
                       {QString::fromLatin1(kWriterMode), hivePath(), QString::number(w), QString::number(valuesEach)});
        processes.push_back(std::move(process));
    }
    for (auto &process : processes) {
        QVERIFY(process->waitForFinished(120000));
        QCOMPARE(process->exitStatus(), QProcess::NormalExit);
        QCOMPARE(process->exitCode(), 0);
    }

    QString data;
    QCOMPARE(hive.readValue(kRaceKey, QStringLiteral("seed"), &data), Lookup::String);
    for (int w = 0; w < writers; ++w) {
        for (int i = 0; i < valuesEach; ++i) {
            const QString name = QStringLiteral("w%1_%2").arg(w).arg(i);
            QCOMPARE(hive.readValue(kRaceKey, name, &data), Lookup::String);
            QCOMPARE(data, QStringLiteral("%1:%2").arg(w).arg(i));
        }
    }
    QCOMPARE(readBytes(hivePath()).count("[HKEY_CURRENT_USER\\Software\\Orvane\\Race]"), 1);
}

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
