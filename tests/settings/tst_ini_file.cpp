/*
 * Checks how an INI document turns into bytes and back, and how the file holding it is read,
 * written and updated. The tests give bytes or fixtures to IniDocument, change entries, and
 * compare lines or whole files with iniBytes(). Input passes through a detected text form to a
 * list of lines; output is UTF-16 LE with CR LF whatever the input was. A second group works on a
 * real settings.ini and looks at result codes, file mode and the folder's contents. The only
 * shared state is the temporary folder, which init() replaces before each test or data row.
 */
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
    // Qt Test calls this slot by its name before each test function, and before each row of a
    // data-driven one.
    void init();

    void writesUtf16WithBomAndCrLf();
    void keepsOtherSectionsAndComments();
    void readsOtherEncodings_data();
    void readsOtherEncodings();
    void bytesThatAreNotTextHaveNoEntries_data();
    void bytesThatAreNotTextHaveNoEntries();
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
    void updateRewritesUtf8KeepingEveryLine();
    void updateKeepsNonTextFileAsBackup();
    void refusedUpdateLeavesNoTrace_data();
    void refusedUpdateLeavesNoTrace();

private:
    // Gives the path without creating the file, so a test that writes nothing starts with a
    // missing settings.ini.
    QString iniPath() const { return m_dir->filePath(QStringLiteral("settings.ini")); }
    // Owns the folder on disk; replacing or destroying the object removes the folder with all that
    // a test left in it.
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
    // The length 8 is passed because the literal holds NULs, at which a plain C string would end.
    // The bytes are the mark FF FE and three UTF-16 units for "[", "S" and "e", each with its low
    // byte first.
    QCOMPARE(bytes.left(8), QByteArray("\xFF\xFE[\0S\0e\0", 8));
    // CR and LF as two-byte units at the very end show that the last line is closed by a break
    // too.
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
    // The same key stands in two sections. Setting it to "1" in [Settings] must leave the one in
    // [Window] alone, so lookup and change both have to respect the section.
    QString text;
    QVERIFY(document.value(QStringLiteral("Window"), QStringLiteral("wordWrap"), text));
    QCOMPARE(text, QStringLiteral("keep-me"));
}

void TestIniFile::readsOtherEncodings_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("form");
    const QByteArray utf8 = readBytes(fixturePath(QStringLiteral("utf8_settings.ini")));
    // readBytes() gives an empty array when the file cannot be opened. Without this check a
    // missing fixture would turn the second row into three lone mark bytes and hide the real
    // cause.
    QVERIFY(!utf8.isEmpty());
    QTest::newRow("UTF-8 without mark") << utf8 << int(IniTextForm::Utf8);
    // The same text behind the mark EF BB BF. Its expected lines are those of the row above, so
    // the mark must not end up as part of the first line.
    QTest::newRow("UTF-8 with mark") << QByteArray("\xEF\xBB\xBF") + utf8 << int(IniTextForm::Utf8);
    QTest::newRow("UTF-16 big endian") << readBytes(fixturePath(QStringLiteral("utf16be_settings.ini")))
                                       << int(IniTextForm::Utf16BE);
    QTest::newRow("UTF-16 little endian") << iniBytes({QStringLiteral("[Settings]"), QStringLiteral("wordWrap=1"),
                                                       QStringLiteral("saveToIni=1"), QStringLiteral("windowWidth=1000"),
                                                       QStringLiteral("currentVersion=1.63")})
                                          << int(IniTextForm::Utf16LE);
}

// A settings.ini saved by hand in another encoding still holds the user's
// settings; written back, it is ours with every line as it was.
void TestIniFile::readsOtherEncodings()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, form);
    QVERIFY(writeBytes(iniPath(), bytes));

    IniDocument document;
    // Starts at a value that no row expects, so a reader that forgets to report the form fails the
    // comparison.
    IniTextForm read = IniTextForm::NotText;
    QCOMPARE(readIniFile(iniPath(), document, &read), IniReadResult::Read);
    QCOMPARE(int(read), form);
    QString text;
    QVERIFY(document.value(kSection, QStringLiteral("wordWrap"), text));
    QCOMPARE(text, QStringLiteral("1"));
    QVERIFY(document.value(kSection, QStringLiteral("currentVersion"), text));
    QCOMPARE(text, QStringLiteral("1.63"));
    // The document does not remember the form it came from: toBytes() gives UTF-16 LE with its
    // mark for all four rows.
    QCOMPARE(document.toBytes(), iniBytes({QStringLiteral("[Settings]"), QStringLiteral("wordWrap=1"),
                                           QStringLiteral("saveToIni=1"), QStringLiteral("windowWidth=1000"),
                                           QStringLiteral("currentVersion=1.63")}));
}

void TestIniFile::bytesThatAreNotTextHaveNoEntries_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // C4 opens a two-byte UTF-8 sequence and needs a byte from 80 to BF next, but "n" is 6E, so
    // the text is not valid UTF-8.
    QTest::newRow("Latin-1, not UTF-8") << QByteArray("[Settings]\r\nrecentFile01=/tmp/\xC4nderung.nfo\r\n");
    // The two text lines take 24 bytes and the tail four more, hence 28. Without the length the
    // array would end at the first NUL and hold nothing but good settings.
    QTest::newRow("NUL bytes") << QByteArray("[Settings]\r\nwordWrap=1\r\n\0\0\x01\x02", 28);
    // "\000" is written with three octal digits because the digit 1 follows; "\01" would be read
    // as a single byte. Eight characters of two bytes each make 16.
    QTest::newRow("UTF-16 without mark") << QByteArray("[\0S\0]\0\r\0\n\0a\0=\0001\0", 16);
}

void TestIniFile::bytesThatAreNotTextHaveNoEntries()
{
    QFETCH(QByteArray, bytes);
    // Preset to a form that counts as text, so NotText has to come from fromBytes() itself.
    IniTextForm form = IniTextForm::Utf8;
    const IniDocument document = IniDocument::fromBytes(bytes, &form);
    QCOMPARE(form, IniTextForm::NotText);
    // Not even the readable start of such bytes is used: the NUL row begins with a proper section
    // and entry, yet gives no line.
    QVERIFY(document.lines().isEmpty());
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
    // Encoded here and not through iniBytes(), which would add CR LF to each line and so spoil the
    // breaks under test.
    QStringEncoder encoder(QStringEncoder::Utf16LE);
    const IniDocument document = IniDocument::fromBytes(QByteArray("\xFF\xFE", 2) + encoder.encode(text));

    QString a, b;
    QVERIFY(document.value(kSection, QStringLiteral("a"), a));
    QVERIFY(document.value(kSection, QStringLiteral("b"), b));
    QCOMPARE(a, QStringLiteral("1"));
    QCOMPARE(b, QStringLiteral("2"));
    // Breaks are made uniform on writing. A last line without a break gets one, and a break at the
    // end of the text does not count as a further empty line, so every row gives exactly three
    // lines.
    QCOMPARE(document.toBytes(), iniBytes({QStringLiteral("[Settings]"), QStringLiteral("a=1"), QStringLiteral("b=2")}));
}

void TestIniFile::namesMatchWithoutCaseValuesVerbatim()
{
    // Blanks inside the brackets and around the key are not part of the name, and case is ignored.
    // The value is everything after the equals sign, with its blanks at both ends.
    IniDocument document = IniDocument::fromBytes(
        iniBytes({QStringLiteral("[ SETTINGS ]"), QStringLiteral(" WordWrap =1"),
                  QStringLiteral("recentFile01= /tmp/odd name ")}));
    QString text;
    QVERIFY(document.value(kSection, QStringLiteral("wordWrap"), text));
    QCOMPARE(text, QStringLiteral("1"));
    QVERIFY(document.value(kSection, QStringLiteral("recentFile01"), text));
    QCOMPARE(text, QStringLiteral(" /tmp/odd name "));

    // A change replaces the whole line in the caller's spelling, so " WordWrap =1" becomes
    // "wordWrap=0". The section header and the other entry keep their own spelling and blanks.
    QVERIFY(document.setValue(kSection, QStringLiteral("wordWrap"), QStringLiteral("0")));
    QCOMPARE(document.lines(), QStringList({QStringLiteral("[ SETTINGS ]"), QStringLiteral("wordWrap=0"),
                                            QStringLiteral("recentFile01= /tmp/odd name ")}));
}

void TestIniFile::refusesWhatOneLineCannotHold_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    // Each row would write a line that reads back as something else. A break in the value would
    // split the entry in two, "a=b" with "1" would give "a=b=1" with no clear end of the key, and
    // "[x=1" would start like a section header.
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
    // A refusal has to be complete: no line is changed, added or dropped.
    QCOMPARE(document.lines(), before);
}

void TestIniFile::removeTakesEveryDuplicate()
{
    // The section appears twice, and the key once in each part. Removal has to go through both
    // parts, skip the same key in [Other], and leave the second header standing although nothing
    // follows it.
    IniDocument document = IniDocument::fromBytes(
        iniBytes({QStringLiteral("[Settings]"), QStringLiteral("iniFileTest=0"), QStringLiteral("a=1"),
                  QStringLiteral("[Other]"), QStringLiteral("iniFileTest=keep"), QStringLiteral("[Settings]"),
                  QStringLiteral("iniFileTest=0")}));
    QVERIFY(document.removeValue(kSection, QStringLiteral("iniFileTest")));
    QCOMPARE(document.lines(), QStringList({QStringLiteral("[Settings]"), QStringLiteral("a=1"),
                                            QStringLiteral("[Other]"), QStringLiteral("iniFileTest=keep"),
                                            QStringLiteral("[Settings]")}));
    // With no entry left to take out, the result is false, so the return value tells whether
    // something was removed.
    QVERIFY(!document.removeValue(kSection, QStringLiteral("iniFileTest")));
}

void TestIniFile::readResultOfPath_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("expected");
    QTest::newRow("missing") << "missing" << int(IniReadResult::Missing);
    QTest::newRow("readable") << "readable" << int(IniReadResult::Read);
    // Root can open a file of mode 0200 all the same, so under root this row passes only if the
    // owner-read bit itself is looked at.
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
    // An entry is found exactly when the file was read; after Missing or Failed the document must
    // offer nothing.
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

    // Adds the owner-write bit and leaves the rest: 0444 becomes 0644. The same document can then
    // be written without being built again.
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
    // Several rewrites in a row, so that a mode lost on the second write or a temporary file left
    // by any of them would show below.
    for (int i = 0; i < 5; ++i) {
        QVERIFY(document.setValue(kSection, QStringLiteral("k%1").arg(i), QString::number(i)));
        QVERIFY(writeIniFile(iniPath(), document));
    }
    QCOMPARE(fileMode(iniPath()), mode_t(0640));
    // Hidden entries are listed as well, since a temporary file whose name starts with a dot would
    // otherwise go unnoticed.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("settings.ini")});
}

void TestIniFile::updateRewritesUtf8KeepingEveryLine()
{
    QVERIFY(writeBytes(iniPath(), readBytes(fixturePath(QStringLiteral("utf8_hand_edited.ini")))));
    // updateIniFile() reads the file, hands the document to this function and writes it back if
    // the function returns true.
    QVERIFY(updateIniFile(iniPath(), [](IniDocument &document) {
        return document.setValue(kSection, QStringLiteral("windowWidth"), QStringLiteral("900"));
    }));
    QCOMPARE(readBytes(iniPath()),
             iniBytes({QStringLiteral("; Orvane settings, edited by hand"), QStringLiteral("[Settings]"),
                       QStringLiteral("wordWrap=1"), QStringLiteral("saveToIni=1"), QStringLiteral("windowWidth=900"),
                       QStringLiteral("recentFile01=/home/ana/Änderung ☃.nfo"), QStringLiteral("currentVersion=1.62"),
                       QString(), QStringLiteral("[Recent]"), QStringLiteral("first=/tmp/a b ")}));
}

// Bytes we cannot read must not vanish under the first setting written: they
// are kept beside the file, never over an earlier copy.
void TestIniFile::updateKeepsNonTextFileAsBackup()
{
    // The literal is split after \x7F because a hex escape takes every hex digit that follows, and
    // "E" is one. Its 12 bytes include NULs, so the length is given.
    const QByteArray binary("\x7F" "ELF\x02\x01\x01\0\0\0\xC4\xFF", 12);
    const QString backup = iniPath() + QStringLiteral(".bak");
    QVERIFY(writeBytes(backup, "an older copy"));
    QVERIFY(writeBytes(iniPath(), binary));
    QVERIFY(setFileMode(iniPath(), 0640));

    QVERIFY(updateIniFile(iniPath(), [](IniDocument &document) {
        return document.setValue(kSection, QStringLiteral("currentVersion"), QStringLiteral("1.63"));
    }));
    // No line could be taken from the old bytes, so the new file holds just the section and the
    // entry set by the edit.
    QCOMPARE(readBytes(iniPath()), iniBytes({QStringLiteral("[Settings]"), QStringLiteral("currentVersion=1.63")}));
    QCOMPARE(readBytes(backup), QByteArray("an older copy"));
    // The first backup name is taken, so a number goes in before ".bak". The copy also has the
    // mode of the original, 0640, so it is no more widely readable.
    const QString second = m_dir->filePath(QStringLiteral("settings.ini.1.bak"));
    QCOMPARE(readBytes(second), binary);
    QCOMPARE(fileMode(second), mode_t(0640));
}

void TestIniFile::refusedUpdateLeavesNoTrace_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("missing file, refused edit") << "missing";
    QTest::newRow("read-only file that is no text") << "readOnlyBinary";
    QTest::newRow("unreadable file") << "writeOnly";
}

// A refused change creates nothing: no empty settings.ini that would pick the
// INI back end at the next start, no copies, no temporaries.
void TestIniFile::refusedUpdateLeavesNoTrace()
{
    QFETCH(QString, kind);
    QByteArray before;
    // Records whether the edit function was called at all, which the return value of
    // updateIniFile() cannot tell.
    bool edited = false;
    if (kind == QLatin1String("readOnlyBinary")) {
        before = QByteArray("\0\x01\x02", 3);
        QVERIFY(writeBytes(iniPath(), before));
        QVERIFY(setFileMode(iniPath(), 0444));
    } else if (kind == QLatin1String("writeOnly")) {
        before = iniBytes({QStringLiteral("[Settings]"), QStringLiteral("a=1")});
        QVERIFY(writeBytes(iniPath(), before));
        QVERIFY(setFileMode(iniPath(), 0200));
    }
    const bool refuse = kind == QLatin1String("missing");
    QVERIFY(!updateIniFile(iniPath(), [&edited, refuse](IniDocument &document) {
        edited = true;
        return !refuse && document.setValue(kSection, QStringLiteral("a"), QStringLiteral("2"));
    }));
    // For the missing file the edit runs and refuses. For the other two rows the update must stop
    // earlier, before the edit sees a document, so the flag stays false.
    QCOMPARE(edited, refuse);

    const QStringList entries = QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    // Empty bytes stand for the row without a file, where the folder must still be empty.
    if (before.isEmpty()) {
        QVERIFY(entries.isEmpty());
        return;
    }
    QCOMPARE(entries, QStringList{QStringLiteral("settings.ini")});
    // Opens the mode again before the comparison; with 0200 left in place readBytes() could return
    // an empty array for an untouched file.
    setFileMode(iniPath(), 0644);
    QCOMPARE(readBytes(iniPath()), before);
}

// Runs the tests with a QCoreApplication, so no display is needed. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_ini_file.moc"
