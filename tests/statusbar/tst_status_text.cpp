/*
 * Calls the status bar functions of status_text.h directly and compares the exact strings and
 * flags they return. A slot with a _data twin runs once per row of that twin's table, and QFETCH
 * picks the columns up by name and type. Cases about files build what they need in a
 * QTemporaryDir, which is removed with its contents when the slot returns. What this user or file
 * system cannot offer mostly ends in QSKIP, so a skipped case says nothing about the function.
 */
#include "main/status_text.h"
#include "support/unprivileged_run.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// addColumn and QFETCH carry values through the meta-type system, so the enum must be declared to
// it before it can be a column.
Q_DECLARE_METATYPE(TextEncoding)

class TestStatusText : public QObject {
    Q_OBJECT
private slots:
    void fileSizeText_data();
    void fileSizeText();
    void sizeOfLargeFileWrapsAt32Bits();
    void noSizeText_data();
    void noSizeText();
    void readOnlyByOwnerWriteBit_data();
    void readOnlyByOwnerWriteBit();
    void readOnlyForAnotherUsersFile();
    void selectionLength_data();
    void selectionLength();
    void caretPosition();
    void unicodeIndicator_data();
    void unicodeIndicator();
};

void TestStatusText::fileSizeText_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QString>("text");
    // The trailing space is part of the expected text, and the unit stays "byte" for any count.
    QTest::newRow("empty") << qint64(0) << "0 byte ";
    QTest::newRow("one") << qint64(1) << "1 byte ";
    // A unit is left only above its limit, not at it: 1024 is still bytes and 1025 is the first KB
    // value.
    QTest::newRow("1024 stays bytes") << qint64(1024) << "1024 byte ";
    QTest::newRow("1025") << qint64(1025) << "1.0 KB ";
    QTest::newRow("1536") << qint64(1536) << "1.5 KB ";
    // 2047 / 1024 is 1.999, which rounding would turn into 2.0.
    QTest::newRow("2047 is cut, not rounded") << qint64(2047) << "1.9 KB ";
    QTest::newRow("1048576 stays KB") << qint64(1048576) << "1024.0 KB ";
    QTest::newRow("1048577") << qint64(1048577) << "1.0 MB ";
    QTest::newRow("1572864") << qint64(1572864) << "1.5 MB ";
    // The largest size 32 bits can hold: 4294967295 / 1048576 is just under 4096, and cutting
    // after one digit leaves 4095.9.
    QTest::newRow("just below 4 GB") << qint64(0xFFFFFFFFu) << "4095.9 MB ";
}

// The same table through the formatter and through a real (sparse) file.
void TestStatusText::fileSizeText()
{
    QFETCH(qint64, size);
    QFETCH(QString, text);
    // The cast loses nothing, as the largest row is exactly the 32-bit maximum.
    QCOMPARE(FileSizeTextForSize(quint32(size)), text);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sized.nfo"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Sets the length without writing data, so the row of nearly 4 GB costs little where sparse
    // files are supported.
    QVERIFY(file.resize(size));
    file.close();
    QCOMPARE(FileSizeText(path), text);
}

void TestStatusText::sizeOfLargeFileWrapsAt32Bits()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.txt"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The low 32 bits of this size are 1536, and 1536 / 1024 gives the expected 1.5 KB.
    if (!file.resize(qint64(0x100000000LL) + 1536))
        QSKIP("the file system takes no sparse 4 GB file");
    file.close();
    QCOMPARE(FileSizeText(path), QStringLiteral("1.5 KB "));
}

void TestStatusText::noSizeText_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("no file") << "0";
    QTest::newRow("empty path") << "";
    QTest::newRow("missing") << "missing.nfo";
    QTest::newRow("folder") << "folder";
    QTest::newRow("unreadable") << "unreadable.nfo";
}

void TestStatusText::noSizeText()
{
    QFETCH(QString, name);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    QFile unreadable(dir.filePath(QStringLiteral("unreadable.nfo")));
    QVERIFY(unreadable.open(QIODevice::WriteOnly));
    unreadable.write("text");
    unreadable.close();
    // Takes away all permission bits, so that opening the file fails for an ordinary user although
    // it exists and has content.
    QVERIFY(unreadable.setPermissions({}));
    // "0" and the empty path go to the function as they are; the other names are placed in the
    // temporary folder.
    const QString path = (name == QLatin1String("0") || name.isEmpty()) ? name : dir.filePath(name);
    // Root can open the file in spite of its bits, and then there is no unreadable file to ask
    // about.
    if (name == QLatin1String("unreadable.nfo") && QFile(path).open(QIODevice::ReadOnly))
        QSKIP("running with the right to read any file");
    // A null and an empty QString compare equal, so either passes.
    QCOMPARE(FileSizeText(path), QString());
}

void TestStatusText::readOnlyByOwnerWriteBit_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("readOnly");
    QTest::newRow("0444") << 0444 << true;
    QTest::newRow("0400") << 0400 << true;
    QTest::newRow("0644") << 0644 << false;
    // Being unreadable does not make a file read-only: only the write bit counts here.
    QTest::newRow("0200") << 0200 << false;
    // The owner has 4 (read) and the group 6 (read and write), so a check for just any write bit
    // would answer wrongly.
    QTest::newRow("0464: others may write, not the owner") << 0464 << true;
}

void TestStatusText::readOnlyByOwnerWriteBit()
{
    QFETCH(int, mode);
    QFETCH(bool, readOnly);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("art.nfo"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QFileDevice::Permissions permissions;
    // Translates the octal mode into Qt flags bit by bit. For 0464 that gives read for the owner,
    // read and write for the group and read for others.
    if (mode & 0400) permissions |= QFileDevice::ReadOwner | QFileDevice::ReadUser;
    if (mode & 0200) permissions |= QFileDevice::WriteOwner | QFileDevice::WriteUser;
    if (mode & 0040) permissions |= QFileDevice::ReadGroup;
    if (mode & 0020) permissions |= QFileDevice::WriteGroup;
    if (mode & 0004) permissions |= QFileDevice::ReadOther;
    if (mode & 0002) permissions |= QFileDevice::WriteOther;
    QVERIFY(QFile::setPermissions(path, permissions));
    QCOMPARE(IsFileReadOnly(path), readOnly);
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// A 0644 file of another user has its owner-write bit, yet this user cannot
// save it. As root, a child that has become "nobody" asks about a file of root.
void TestStatusText::readOnlyForAnotherUsersFile()
{
    unprivileged::User user;
    if (!unprivileged::pickUser(user))
        QSKIP("no unprivileged user to become");
    // Without root no switch is possible, so a system file that belongs to someone else serves as
    // the foreign file.
    if (!user.switchNeeded) {
        const QFileInfo system(QStringLiteral("/etc/passwd"));
        // With the owner-write bit set, a test of that bit alone would say "writable"; the case
        // proves something only under this condition.
        if (system.ownerId() == ::geteuid() || !(system.permissions() & QFileDevice::WriteOwner))
            QSKIP("needs root, or a foreign /etc/passwd with its owner-write bit");
        QVERIFY(IsFileReadOnly(system.filePath()));
        return;
    }

    const auto dir = unprivileged::reachableFolder(user);
    QVERIFY(dir);
    QFile file(dir->filePath(QStringLiteral("art.nfo")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    // Sets 0644 explicitly, so that the umask has no say in the result.
    QVERIFY(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser
                                | QFileDevice::WriteUser | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    const QString path = file.fileName();
    QVERIFY(!IsFileReadOnly(path));   // root may write it

    // The child must see the file, or "read only" would be a guess.
    const auto outcome = unprivileged::runAs(user, [&] {
        return QFileInfo::exists(path) && IsFileReadOnly(path);
    });
    // Kept apart from the next check, so that a failed fork or user switch is not mistaken for a
    // wrong answer.
    QVERIFY(outcome != unprivileged::Outcome::NotRun);
    QCOMPARE(outcome, unprivileged::Outcome::True);
}

void TestStatusText::selectionLength_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("text");
    QTest::newRow("nothing") << 0 << "" << "Sel: 0";
    // The length includes the breaks: 8 + 2 + 8 + 2 = 20, less four break characters leaves 16.
    QTest::newRow("two lines with their breaks")
        << 20 << "abcdefgh\r\nabcdefgh\r\n" << "Sel: 16";
    QTest::newRow("one break only") << 2 << "\r\n" << "Sel: 0";
    QTest::newRow("4999 counts") << 4999 << QString(4999, QLatin1Char('x')) << "Sel: 4999";
    // The text is empty, so counting it would give 0; the dash shows that the length alone
    // decides.
    QTest::newRow("5000 is not counted") << 5000 << "" << "Sel: -";
    QTest::newRow("far more") << 20000000 << "" << "Sel: -";
}

void TestStatusText::selectionLength()
{
    QFETCH(int, length);
    QFETCH(QString, selected);
    QFETCH(QString, text);
    QCOMPARE(SelectionLengthText(length, selected), text);
}

void TestStatusText::caretPosition()
{
    // Line and column come in counted from 0 and are shown counted from 1.
    QCOMPARE(CaretPositionText(0, 0), QStringLiteral("Ln: 1, Col: 1"));
    QCOMPARE(CaretPositionText(11, 4), QStringLiteral("Ln: 12, Col: 5"));
    // Both values are beyond 65535, so a 16-bit counter would show here.
    QCOMPARE(CaretPositionText(70000, 65536), QStringLiteral("Ln: 70001, Col: 65537"));
}

void TestStatusText::unicodeIndicator_data()
{
    QTest::addColumn<TextEncoding>("encoding");
    QTest::addColumn<QString>("text");
    QTest::newRow("UTF-8") << TextEncoding::Utf8 << "UTF-8";
    QTest::newRow("UTF-16 LE") << TextEncoding::Utf16LE << "UTF-16 LE";
    QTest::newRow("UTF-16 BE") << TextEncoding::Utf16BE << "UTF-16 BE";
    // Encodings other than the three Unicode ones above leave the indicator empty.
    QTest::newRow("ANSI") << TextEncoding::Ansi << "";
    QTest::newRow("code page 1252") << TextEncoding::Western1252 << "";
    QTest::newRow("none") << TextEncoding::None << "";
}

void TestStatusText::unicodeIndicator()
{
    QFETCH(TextEncoding, encoding);
    QFETCH(QString, text);
    QCOMPARE(UnicodeIndicatorText(encoding), text);
}

// Starts a QCoreApplication only, so the suite needs no display.
QTEST_GUILESS_MAIN(TestStatusText)
#include "tst_status_text.moc"
