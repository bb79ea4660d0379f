/*
 * Checks how SplitSauce separates the body of a file from a SAUCE trailer at its end. The tests
 * build a file in memory from text, an optional 0x1a byte, an optional comment block and a 128
 * byte record, then compare the split's bodyLength and record fields with what went in. For
 * damaged trailers the expected answer is that nothing is found and that bodyLength covers the
 * whole file.
 */
#include "art/sauce.h"

#include <QtTest>

namespace {

// A record laid out field by field as the format stores it.
QByteArray record(int comments, quint8 flags = 1, const QByteArray &id = "SAUCE00")
{
    // The fields add up to 128 bytes: 7 + 35 + 20 + 20 + 8 + 4 + 1 + 1 + 8 + 1 + 1 + 22. The
    // padding keeps later fields at their offsets.
    QByteArray r = id;
    r += QByteArray("Night Sky").leftJustified(35, ' ');
    r += QByteArray("Someone").leftJustified(20, ' ');
    r += QByteArray("A Group").leftJustified(20, ' ');
    r += "19960412";
    r += QByteArray("\x10\x00\x00\x00", 4);   // file size
    r += '\x01';                              // character
    r += '\x01';                              // ANSi
    // The length is passed because a zero byte would otherwise end the string. The numbers are 16
    // bit little endian, so 84 00 reads as 132 and 19 00 as 25.
    r += QByteArray("\x84\x00\x19\x00\x00\x00\x00\x00", 8); // 132 columns, 25 rows
    r += char(comments);
    r += char(flags);
    r += QByteArray("IBM VGA").leftJustified(22, '\0');
    return r;
}

QByteArray comments(const QList<QByteArray> &lines)
{
    // A block takes 5 + 64 bytes per line, so two lines make 133.
    QByteArray block = "COMNT";
    for (const QByteArray &line : lines)
        block += line.leftJustified(64, ' ');
    return block;
}

const QByteArray kText = "\x1b[31mred\x1b[0m\r\n";

} // namespace

class TestSauce : public QObject {
    Q_OBJECT
private slots:
    void fieldsAreRead();
    void commentsAreReadAndBelongToTheTrailer();
    void endOfFileByteIsOptional();
    void damagedRecordsAreNotTaken_data();
    void damagedRecordsAreNotTaken();
};

void TestSauce::fieldsAreRead()
{
    const QByteArray file = kText + '\x1a' + record(0);
    const SauceSplit split = SplitSauce(file);
    QVERIFY(split.found);
    QCOMPARE(split.bodyLength, kText.size());
    QCOMPARE(split.record.title, QStringLiteral("Night Sky"));
    QCOMPARE(split.record.author, QStringLiteral("Someone"));
    QCOMPARE(split.record.group, QStringLiteral("A Group"));
    QCOMPARE(split.record.date, QStringLiteral("19960412"));
    QCOMPARE(split.record.columns(), 132);
    QCOMPARE(split.record.tInfo[1], quint16(25));
    QVERIFY(split.record.iceColors());
    QCOMPARE(split.record.fontName, QStringLiteral("IBM VGA"));
    QCOMPARE(split.record.dataTypeText(), QStringLiteral("Character (ANSi)"));
}

void TestSauce::commentsAreReadAndBelongToTheTrailer()
{
    const QByteArray file = kText + '\x1a' + comments({"one", "two"}) + record(2);
    const SauceSplit split = SplitSauce(file);
    QVERIFY(split.found);
    QCOMPARE(split.bodyLength, kText.size());
    QCOMPARE(split.record.comments, QStringList({"one", "two"}));
}

void TestSauce::endOfFileByteIsOptional()
{
    const SauceSplit split = SplitSauce(kText + record(0));
    QVERIFY(split.found);
    QCOMPARE(split.bodyLength, kText.size());
}

void TestSauce::damagedRecordsAreNotTaken_data()
{
    QTest::addColumn<QByteArray>("file");
    const QByteArray whole = record(0);
    QTest::newRow("cut short") << kText + '\x1a' + whole.left(100);
    // The record is whole here but no longer forms the last 128 bytes.
    QTest::newRow("bytes after it") << kText + '\x1a' + whole + "\r\n";
    QTest::newRow("other version") << kText + '\x1a' + record(0, 1, "SAUCE01");
    QTest::newRow("other identifier") << kText + '\x1a' + record(0, 1, "SAUCY00");
    QTest::newRow("comments missing") << kText + '\x1a' + record(2);
    // A count of 2 needs 133 bytes before the record, but text, 0x1a and one comment line give
    // only 14 + 1 + 69 = 84.
    QTest::newRow("comments short") << kText + '\x1a' + comments({"one"}) + record(2);
    QTest::newRow("shorter than a record") << QByteArray("SAUCE00");
}

void TestSauce::damagedRecordsAreNotTaken()
{
    QFETCH(QByteArray, file);
    const SauceSplit split = SplitSauce(file);
    QVERIFY(!split.found);
    QCOMPARE(split.bodyLength, file.size());
}

QTEST_APPLESS_MAIN(TestSauce)
#include "tst_sauce.moc"
