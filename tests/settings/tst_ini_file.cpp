#include "settings/ini_file.h"

#include "settings_test_support.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace settings_test;

namespace {
const QString kSection = QStringLiteral("Settings");
}

class TestIniFile : public QObject {
    Q_OBJECT

private slots:
    void init();

    void writesUtf16WithBomAndCrLf();
    void keepsOtherSectionsAndComments();
    void foreignEncodingHasNoEntries_data();
    void foreignEncodingHasNoEntries();
    void readsAnyLineEnd_data();
    void readsAnyLineEnd();
    void namesMatchWithoutCaseValuesVerbatim();
    void refusesWhatOneLineCannotHold_data();
    void refusesWhatOneLineCannotHold();
    void removeTakesEveryDuplicate();

    void readResultOfPath_data();
    void readResultOfPath();
    void readOnlyFileIsNotReplaced();
    void rewriteKeepsModeAndLeavesNoTemporary();

private:
    QString iniPath() const { return m_dir->filePath(QStringLiteral("settings.ini")); }
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestIniFile::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestIniFile::writesUtf16WithBomAndCrLf()
{
    IniDocument document;
    QVERIFY(document.setValue(kSection, QStringLiteral("wordWrap"), QStringLiteral("1")));
    QVERIFY(document.setValue(kSection, QStringLiteral("asciiFontName"), QStringLiteral("Ærø ☃")));
    QVERIFY(writeIniFile(iniPath(), document));

    const QByteArray bytes = readBytes(iniPath());
    QCOMPARE(bytes.left(8), QByteArray("\xFF\xFE[\0S\0e\0", 8));
    QCOMPARE(bytes.right(4), QByteArray("\r\0\n\0", 4));
    QCOMPARE(bytes, iniBytes({QStringLiteral("[Settings]"), QStringLiteral("wordWrap=1"),
                              QStringLiteral("asciiFontName=Ærø ☃")}));
}

void TestIniFile::keepsOtherSectionsAndComments()
{
    IniDocument document = IniDocument::fromBytes(readBytes(fixturePath(QStringLiteral("other_sections.ini"))));
    QVERIFY(document.setValue(kSection, QStringLiteral("windowWidth"), QStringLiteral("900")));
    QVERIFY(document.setValue(kSection, QStringLiteral("wordWrap"), QStringLiteral("1")));

    // The new key joins its own section, not the one that happens to be last.
    QCOMPARE(document.toBytes(),
             iniBytes({QStringLiteral("; kept by hand"), QStringLiteral("[Window]"),
                       QStringLiteral("wordWrap=keep-me"), QString(), QStringLiteral("[Settings]"),
                       QStringLiteral("windowWidth=900"), QStringLiteral("wordWrap=1"), QString(),
                       QStringLiteral("[Recent]"), QStringLiteral("first=/tmp/a b ")}));
    QString text;
    QVERIFY(document.value(QStringLiteral("Window"), QStringLiteral("wordWrap"), text));
    QCOMPARE(text, QStringLiteral("keep-me"));
}

void TestIniFile::foreignEncodingHasNoEntries_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::newRow("UTF-8 without mark") << "utf8_settings.ini";
    QTest::newRow("UTF-16 big endian") << "utf16be_settings.ini";
}

void TestIniFile::foreignEncodingHasNoEntries()
{
    QFETCH(QString, fixture);
    QVERIFY(writeBytes(iniPath(), readBytes(fixturePath(fixture))));

    IniDocument document;
    QCOMPARE(readIniFile(iniPath(), document), IniReadResult::Read);
    QString text;
    QVERIFY(!document.value(kSection, QStringLiteral("wordWrap"), text));
    QVERIFY(!document.value(kSection, QStringLiteral("currentVersion"), text));
}

void TestIniFile::readsAnyLineEnd_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("CR LF") << "[Settings]\r\na=1\r\nb=2\r\n";
    QTest::newRow("LF") << "[Settings]\na=1\nb=2\n";
    QTest::newRow("CR") << "[Settings]\ra=1\rb=2";
    QTest::newRow("mixed, no last break") << "[Settings]\r\na=1\nb=2";
}

void TestIniFile::readsAnyLineEnd()
{
    QFETCH(QString, text);
    QStringEncoder encoder(QStringEncoder::Utf16LE);
    const IniDocument document = IniDocument::fromBytes(QByteArray("\xFF\xFE", 2) + encoder.encode(text));

    QString a, b;
    QVERIFY(document.value(kSection, QStringLiteral("a"), a));
    QVERIFY(document.value(kSection, QStringLiteral("b"), b));
    QCOMPARE(a, QStringLiteral("1"));
    QCOMPARE(b, QStringLiteral("2"));
    QCOMPARE(document.toBytes(), iniBytes({QStringLiteral("[Settings]"), QStringLiteral("a=1"), QStringLiteral("b=2")}));
}

void TestIniFile::namesMatchWithoutCaseValuesVerbatim()
{
    IniDocument document = IniDocument::fromBytes(
        iniBytes({QStringLiteral("[ SETTINGS ]"), QStringLiteral(" WordWrap =1"),
                  QStringLiteral("recentFile01= /tmp/odd name ")}));
    QString text;
    QVERIFY(document.value(kSection, QStringLiteral("wordWrap"), text));
    QCOMPARE(text, QStringLiteral("1"));
    QVERIFY(document.value(kSection, QStringLiteral("recentFile01"), text));
    QCOMPARE(text, QStringLiteral(" /tmp/odd name "));

    QVERIFY(document.setValue(kSection, QStringLiteral("wordWrap"), QStringLiteral("0")));
    QCOMPARE(document.lines(), QStringList({QStringLiteral("[ SETTINGS ]"), QStringLiteral("wordWrap=0"),
                                            QStringLiteral("recentFile01= /tmp/odd name ")}));
}

void TestIniFile::refusesWhatOneLineCannotHold_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::newRow("LF in value") << "recentFile01" << "/tmp/a\nb";
    QTest::newRow("CR in value") << "recentFile01" << "/tmp/a\rb";
    QTest::newRow("equals in key") << "a=b" << "1";
    QTest::newRow("bracket key") << "[x" << "1";
    QTest::newRow("empty key") << "" << "1";
}

void TestIniFile::refusesWhatOneLineCannotHold()
{
    QFETCH(QString, key);
    QFETCH(QString, value);

    const QStringList before = {QStringLiteral("[Settings]"), QStringLiteral("recentFile01=/tmp/x")};
    IniDocument document = IniDocument::fromBytes(iniBytes(before));
    QVERIFY(!document.setValue(kSection, key, value));
    QCOMPARE(document.lines(), before);
}

void TestIniFile::removeTakesEveryDuplicate()
{
    IniDocument document = IniDocument::fromBytes(
        iniBytes({QStringLiteral("[Settings]"), QStringLiteral("iniFileTest=0"), QStringLiteral("a=1"),
                  QStringLiteral("[Other]"), QStringLiteral("iniFileTest=keep"), QStringLiteral("[Settings]"),
                  QStringLiteral("iniFileTest=0")}));
    QVERIFY(document.removeValue(kSection, QStringLiteral("iniFileTest")));
    QCOMPARE(document.lines(), QStringList({QStringLiteral("[Settings]"), QStringLiteral("a=1"),
                                            QStringLiteral("[Other]"), QStringLiteral("iniFileTest=keep"),
                                            QStringLiteral("[Settings]")}));
    QVERIFY(!document.removeValue(kSection, QStringLiteral("iniFileTest")));
}

void TestIniFile::readResultOfPath_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("expected");
    QTest::newRow("missing") << "missing" << int(IniReadResult::Missing);
    QTest::newRow("readable") << "readable" << int(IniReadResult::Read);
    QTest::newRow("no owner read") << "writeOnly" << int(IniReadResult::Failed);
    QTest::newRow("directory") << "directory" << int(IniReadResult::Failed);
}

void TestIniFile::readResultOfPath()
{
    QFETCH(QString, kind);
    QFETCH(int, expected);

    const QByteArray bytes = iniBytes({QStringLiteral("[Settings]"), QStringLiteral("a=1")});
    if (kind == QLatin1String("readable") || kind == QLatin1String("writeOnly"))
        QVERIFY(writeBytes(iniPath(), bytes));
    if (kind == QLatin1String("writeOnly"))
        QVERIFY(setFileMode(iniPath(), 0200));
    if (kind == QLatin1String("directory"))
        QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("settings.ini")));

    IniDocument document;
    QCOMPARE(int(readIniFile(iniPath(), document)), expected);
    QString text;
    QCOMPARE(document.value(kSection, QStringLiteral("a"), text), expected == int(IniReadResult::Read));
}

// Root may write anything, and a rename would bypass the mode anyway: the
// missing owner-write bit alone must stop the write.
void TestIniFile::readOnlyFileIsNotReplaced()
{
    const QByteArray before = iniBytes({QStringLiteral("[Settings]"), QStringLiteral("a=1")});
    QVERIFY(writeBytes(iniPath(), before));
    QVERIFY(setFileMode(iniPath(), 0444));

    IniDocument document = IniDocument::fromBytes(before);
    QVERIFY(document.setValue(kSection, QStringLiteral("a"), QStringLiteral("2")));
    QVERIFY(iniFileIsReadOnly(iniPath()));
    QVERIFY(!writeIniFile(iniPath(), document));
    QCOMPARE(readBytes(iniPath()), before);

    clearIniFileReadOnly(iniPath());
    QCOMPARE(fileMode(iniPath()), mode_t(0644));
    QVERIFY(!iniFileIsReadOnly(iniPath()));
    QVERIFY(writeIniFile(iniPath(), document));
    QCOMPARE(readBytes(iniPath()), document.toBytes());
}

void TestIniFile::rewriteKeepsModeAndLeavesNoTemporary()
{
    QVERIFY(writeBytes(iniPath(), iniBytes({QStringLiteral("[Settings]")})));
    QVERIFY(setFileMode(iniPath(), 0640));

    IniDocument document;
    for (int i = 0; i < 5; ++i) {
        QVERIFY(document.setValue(kSection, QStringLiteral("k%1").arg(i), QString::number(i)));
        QVERIFY(writeIniFile(iniPath(), document));
    }
    QCOMPARE(fileMode(iniPath()), mode_t(0640));
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("settings.ini")});
}

QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_ini_file.moc"
