/*
 * Feeds short byte strings to ansi::interpret() and compares the resulting screen row by row as
 * text, then checks palette colours, size limits and the search for escape sequences. Each
 * function ending in _data fills the table for the test of the same name, which runs once per row.
 * play() uses a screen only four columns wide unless told otherwise, so that wrapping and clamping
 * show up after a few characters.
 */
#include "art/ansi_screen.h"

#include <QtTest>

namespace {

// Each glyph byte becomes the character with the same number, so control bytes stay comparable.
// Blank cells show as spaces, and a row is as long as the screen is wide.
QString rowText(const AnsiScreen &screen, int row)
{
    QString text;
    for (int column = 0; column < screen.columns; ++column)
        text += QLatin1Char(char(screen.at(column, row).glyph));
    return text;
}

AnsiScreen play(const QByteArray &bytes, int columns = 4)
{
    AnsiOptions options;
    options.columns = columns;
    return ansi::interpret(bytes, options);
}

} // namespace

class TestAnsiScreen : public QObject {
    Q_OBJECT
private slots:
    void layout_data();
    void layout();
    void xtermColours_data();
    void xtermColours();
    void hugeCursorMovesStayBounded();
    void findsEscapeSequences_data();
    void findsEscapeSequences();
};

void TestAnsiScreen::layout_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("wrap in the last column") << QByteArray("abcde") << QStringList{"abcd", "e   "};
    // After "abcd" the cursor has already wrapped to row 1, so the line feed takes it to row 2 and
    // row 1 stays blank.
    QTest::newRow("full line then CR LF leaves a row") << QByteArray("abcd\r\ne")
                                                        << QStringList{"abcd", "    ", "e   "};
    QTest::newRow("lone CR overprints") << QByteArray("abc\rX") << QStringList{"Xbc "};
    QTest::newRow("LF starts the next line") << QByteArray("ab\ncd") << QStringList{"ab  ", "cd  "};
    // From column 1 the next stop is column 8, past a width of four, so b lands in the next row.
    QTest::newRow("tab to the next stop of eight") << QByteArray("a\tb")
                                                    << QStringList{"a   ", "b   "};
    // The literal is split because "\x1acd" would be read as one long hex escape.
    QTest::newRow("0x1A ends the art") << QByteArray("ab\x1a" "cd") << QStringList{"ab  "};
    QTest::newRow("unknown and private sequences are skipped")
        << QByteArray("a\x1b[?7hb\x1b[5nc\x1b[=1;2Zd") << QStringList{"abcd"};
    QTest::newRow("control bytes are characters") << QByteArray("\x01\x02\x7f")
                                                  << QStringList{"\x01\x02\x7f "};
    // b is printed in column 3, the last one, however far the move asked to go.
    QTest::newRow("cursor right stops at the last column")
        << QByteArray("a\x1b[99Cb") << QStringList{"a  b"};
    // Positions count from 1: row 2, column 99 becomes row 1, column 3 counted from 0.
    QTest::newRow("position is clamped to the width") << QByteArray("\x1b[2;99Hx")
                                                       << QStringList{"    ", "   x"};
    // Column 3 is index 2, and the erase includes the cursor's own cell, so only d at index 3 is
    // left.
    QTest::newRow("erase to the start of the line") << QByteArray("abcd\x1b[1;3H\x1b[1K")
                                                     << QStringList{"   d"};
    QTest::newRow("trailing line feed adds no row") << QByteArray("ab\r\n") << QStringList{"ab  "};
}

void TestAnsiScreen::layout()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, rows);
    const AnsiScreen screen = play(bytes);
    // The count is checked first, as a failed QCOMPARE returns; rows.at() below therefore stays in
    // range.
    QCOMPARE(screen.rows, int(rows.size()));
    for (int row = 0; row < screen.rows; ++row)
        QCOMPARE(rowText(screen, row), rows.at(row));
}

void TestAnsiScreen::xtermColours_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("colour");
    QTest::newRow("cube black") << 16 << "#000000";
    QTest::newRow("cube red") << 196 << "#ff0000";
    QTest::newRow("cube blue") << 21 << "#0000ff";
    // Cube indexes are 16 + 36r + 6g + b: 109 - 16 = 93 = 2 x 36 + 3 x 6 + 3. Level 2 is 0x87 and
    // level 3 is 0xaf.
    QTest::newRow("cube middle") << 109 << "#87afaf";
    QTest::newRow("cube white") << 231 << "#ffffff";
    // The grey ramp is 8 + 10 x step: step 0 gives 0x08, and step 23 gives 238, or 0xee.
    QTest::newRow("first grey") << 232 << "#080808";
    QTest::newRow("last grey") << 255 << "#eeeeee";
    QTest::newRow("bright yellow") << 11 << "#ffff55";
}

void TestAnsiScreen::xtermColours()
{
    QFETCH(int, index);
    QFETCH(QString, colour);
    QCOMPARE(QColor(ansi::paletteColor(index)).name(), colour);
}

void TestAnsiScreen::hugeCursorMovesStayBounded()
{
    for (const int columns : {4, ansi::kMaxColumns, 100000}) {
        const AnsiScreen screen = play("x\x1b[65535B\x1b[65535;65535Hx\x1b[16000;1Hx", columns);
        QVERIFY(screen.truncated);
        QVERIFY(screen.rows <= ansi::kMaxRows);
        // Widened before multiplying, so the product cannot overflow an int and pass by accident.
        QVERIFY(qint64(screen.rows) * screen.columns <= ansi::kMaxCells);
        QCOMPARE(screen.cells.size(), size_t(screen.rows) * size_t(screen.columns));
        // The x printed before the first move must survive the truncation.
        QCOMPARE(screen.at(0, 0).glyph, quint8('x'));
    }
}

// Makes no application object; nothing tested here needs an event loop or a window.
QTEST_APPLESS_MAIN(TestAnsiScreen)
// Whether a text file is offered as art: an ESC followed by "[" anywhere,
// also at the very end or after a lone ESC.
void TestAnsiScreen::findsEscapeSequences_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("found");
    QTest::newRow("none") << QByteArray("plain text\r\n") << false;
    QTest::newRow("empty") << QByteArray() << false;
    QTest::newRow("first") << QByteArray("\x1b[0m") << true;
    QTest::newRow("last") << QByteArray("text \x1b[") << true;
    QTest::newRow("lone esc at the end") << QByteArray("text \x1b") << false;
    // A search that skips the byte after an ESC would miss the second one, which starts the real
    // sequence.
    QTest::newRow("esc then another esc") << QByteArray("\x1b\x1b[1m") << true;
    QTest::newRow("esc without bracket") << QByteArray("a\x1b" "b\x1b" "c") << false;
    // Puts 3,145,728 plain bytes before the only sequence, so a search limited to the start of the
    // file would fail.
    QByteArray large(3 << 20, '\xdb');
    large.append("\x1b[37m");
    QTest::newRow("after megabytes of art") << large << true;
}

void TestAnsiScreen::findsEscapeSequences()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, found);
    QCOMPARE(ansi::hasEscapeSequences(bytes), found);
}

#include "tst_ansi_screen.moc"
