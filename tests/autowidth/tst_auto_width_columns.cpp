/*
 * Checks the arithmetic behind the automatic window width with plain numbers and strings, without
 * a window. LineColumns measures one line with its tabs, LongestLineCounter keeps the largest such
 * count over the lines or whole texts it is given, and AutoWindowWidth turns that count into
 * pixels with frame, padding and limits. A count of -1 means that there was no line at all; the
 * counter starts with it, and AutoWindowWidth answers it with no width. The expected numbers come
 * from data tables, and each row is measured on its own.
 */
#include "main/auto_width_columns.h"

#include <QtTest>

#include <climits>

class TestAutoWidthColumns : public QObject {
    Q_OBJECT
private slots:
    void lineColumns_data();
    void lineColumns();
    void longestLine();
    void textLines_data();
    void textLines();
    void windowWidth_data();
    void windowWidth();
    void noLineLeavesWidth();
};

void TestAutoWidthColumns::lineColumns_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("tabSize");
    QTest::addColumn<int>("columns");
    QTest::newRow("empty") << "" << 8 << 0;
    QTest::newRow("no tab") << "abc" << 8 << 3;
    // The tab moves from column 2 to the next stop at 8, and the last character makes 9.
    QTest::newRow("two chars, tab, one char") << "ab\tc" << 8 << 9;
    QTest::newRow("leading tab") << "\t" << 8 << 8;
    QTest::newRow("leading tab then text") << "\tx" << 8 << 9;
    // A tab that already stands on a stop goes a full step on: 8 to 16, then 17 with the x. One
    // column earlier, in the next row, the tab is only one column wide.
    QTest::newRow("tab at a stop") << "abcdefgh\tx" << 8 << 17;
    QTest::newRow("tab one before a stop") << "abcdefg\tx" << 8 << 9;
    QTest::newRow("two tabs") << "\t\t" << 8 << 16;
    // a ends at 1, the tab goes to 4, b ends at 5, the tab goes to 8, and c makes 9.
    QTest::newRow("tabs between text") << "a\tb\tc" << 4 << 9;
    QTest::newRow("tab size 4") << "ab\tc" << 4 << 5;
    QTest::newRow("tab size 1") << "a\tb" << 1 << 3;
    // Sizes below 1 give no stops to move to, so the tab counts as a single column: 1 + 1 + 1 = 3.
    QTest::newRow("tab size 0 counts one") << "a\tb" << 0 << 3;
    QTest::newRow("negative tab size counts one") << "a\tb" << -3 << 3;
}

void TestAutoWidthColumns::lineColumns()
{
    QFETCH(QString, line);
    QFETCH(int, tabSize);
    QFETCH(int, columns);
    QCOMPARE(LineColumns(line, tabSize), columns);
}

void TestAutoWidthColumns::longestLine()
{
    LongestLineCounter counter(8);
    // -1 keeps "no line yet" apart from 0, the length of an empty line.
    QCOMPARE(counter.longest(), -1);
    counter.addLine(QString());
    QCOMPARE(counter.longest(), 0);
    counter.addLine(QStringLiteral("ab\tc"));
    counter.addLine(QStringLiteral("abcdefg"));
    // The shorter line added last must not lower the maximum of 9.
    QCOMPARE(counter.longest(), 9);
}

// The longest line measured on a whole text must match the editor's line
// list: every break kind, a last empty line left out, lines cut short.
void TestAutoWidthColumns::textLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("maxLine");
    QTest::addColumn<int>("columns");
    QTest::newRow("empty") << QString() << 4096 << -1;
    // One break makes one empty line, so the result is 0, while the empty text above has no line
    // and stays at -1.
    QTest::newRow("only a break") << QStringLiteral("\r\n") << 4096 << 0;
    // The lines are 2, 4, 3 and 1 long. If the lone CR were no break, the second and third would
    // run together and exceed 4.
    QTest::newRow("CR LF, CR and LF") << QStringLiteral("ab\r\nabcd\rabc\nx") << 4096 << 4;
    QTest::newRow("CR LF is one break") << QStringLiteral("abc\r\n\r\nab") << 4096 << 3;
    QTest::newRow("last empty line left out") << QStringLiteral("abcde\r\n") << 4096 << 5;
    QTest::newRow("tab") << QStringLiteral("a\tb\nxy") << 4096 << 9;
    // The cut counts characters before tabs are widened: the fifth character, the tab, is dropped,
    // and 4 columns remain instead of 8.
    QTest::newRow("cut before the tab") << QStringLiteral("abcd\t") << 4 << 4;
    QTest::newRow("long line cut") << QString(5000, QLatin1Char('m')) + QStringLiteral("\nz") << 4096 << 4096;
}

void TestAutoWidthColumns::textLines()
{
    QFETCH(QString, text);
    QFETCH(int, maxLine);
    QFETCH(int, columns);
    LongestLineCounter counter(8);
    counter.addText(text, maxLine);
    QCOMPARE(counter.longest(), columns);
}

void TestAutoWidthColumns::windowWidth_data()
{
    QTest::addColumn<int>("charWidth");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("frame");
    QTest::addColumn<int>("padding");
    QTest::addColumn<int>("maxWidth");
    QTest::addColumn<int>("minWidth");
    QTest::addColumn<int>("width");
    // 8 * 80 = 640, plus 16 for the frame and 40 for the padding, is 696.
    QTest::newRow("80 columns at 8 px") << 8 << 80 << 16 << 40 << 1200 << 200 << 696;
    QTest::newRow("80 columns, no frame") << 8 << 80 << 0 << 40 << 1200 << 200 << 680;
    QTest::newRow("400 columns: the maximum") << 8 << 400 << 16 << 40 << 1200 << 200 << 1200;
    QTest::newRow("short lines: the minimum") << 8 << 5 << 16 << 40 << 1200 << 200 << 200;
    // Empty lines still count as text: 0 + 16 + 40 = 56 is raised to the minimum of 200, unlike
    // the case without a line.
    QTest::newRow("only empty lines") << 8 << 0 << 16 << 40 << 1200 << 200 << 200;
    QTest::newRow("minimum above maximum wins") << 8 << 80 << 16 << 40 << 300 << 500 << 500;
    QTest::newRow("negative frame counts 0") << 8 << 80 << -30 << 40 << 1200 << 200 << 680;
    QTest::newRow("no padding (not a number)") << 8 << 80 << 16 << 0 << 1200 << 200 << 656;
    // The sum goes beyond the range of int here, and so does the product in the next row. Both
    // must end at the maximum and not wrap to a negative width.
    QTest::newRow("huge padding stops at the maximum")
        << 8 << 80 << 16 << INT_MAX << INT_MAX << 200 << INT_MAX;
    QTest::newRow("huge line") << 8 << INT_MAX / 2 << 16 << 40 << 1200 << 200 << 1200;
}

void TestAutoWidthColumns::windowWidth()
{
    QFETCH(int, charWidth);
    QFETCH(int, columns);
    QFETCH(int, frame);
    QFETCH(int, padding);
    QFETCH(int, maxWidth);
    QFETCH(int, minWidth);
    QFETCH(int, width);
    const std::optional<int> result =
        AutoWindowWidth(charWidth, columns, frame, AutoWidthLimits{padding, maxWidth, minWidth});
    // QVERIFY leaves the function when there is no width, so the value is read only if it exists.
    QVERIFY(result);
    QCOMPARE(*result, width);
}

void TestAutoWidthColumns::noLineLeavesWidth()
{
    QVERIFY(!AutoWindowWidth(8, -1, 16, AutoWidthLimits{}));
}

// No widget is used, so a core application without a GUI is enough.
QTEST_GUILESS_MAIN(TestAutoWidthColumns)
#include "tst_auto_width_columns.moc"
