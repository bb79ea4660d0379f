// PadView with word wrap against a QPlainTextEdit in WidgetWidth mode
// wrapping at word boundaries or anywhere, with the same font, size and
// text: the same rows, pixels, scroll range and caret after the same keys;
// and the rows counted from characters against QTextLayout's own lines.
#include "pad/pad_cells.h"
#include "pad/pad_view.h"
#include "pad_pair.h"
#include "pad_test_support.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyleHints>
#include <QTextBlock>
#include <QTextCursor>
#include <QtTest>

namespace {

// One wrapped row as a start position in the whole document and a count of characters. Both
// widgets' rows are brought to this form so that they can be compared one by one.
struct RowSpan {
    qsizetype start;
    qsizetype length;
    bool operator==(const RowSpan &o) const { return start == o.start && length == o.length; }
};

// QCOMPARE finds this overload through the argument's namespace and prints a failing pair as
// "(start,length)". The returned buffer is heap-allocated by QTest::toString and is the caller's
// to delete.
char *toString(const RowSpan &r)
{
    return QTest::toString(QStringLiteral("(%1,%2)").arg(r.start).arg(r.length));
}

// Builds lowercase words from a seeded generator, so a given seed and arguments give the same text
// on each run. Words have 1 to 9 letters, but those at index 0, 17, 34 and so on may reach 40,
// enough to outgrow a narrow row. The text ends in at least one space.
QString randomWords(int words, quint32 seed, bool withSpaceRuns = false)
{
    QRandomGenerator random(seed);
    QString text;
    for (int i = 0; i < words; ++i) {
        const int length = 1 + int(random.bounded(i % 17 == 0 ? 40 : 9));
        for (int k = 0; k < length; ++k)
            text += QChar(u'a' + char16_t(random.bounded(26)));
        // The condition covers both tests, so runs of 1 to 6 spaces follow only every fifth word
        // and only on request. The extra draw happens only then, so one seed gives different words
        // with and without space runs.
        text += withSpaceRuns && i % 5 == 0 ? QString(1 + int(random.bounded(6)), QLatin1Char(' ')) : QStringLiteral(" ");
    }
    return text;
}

// Punctuation, numbers, slashes and hyphens offer break opportunities that plain words lack. The
// closing space lets repeated() join copies without gluing words together.
QString prose()
{
    return QStringLiteral("See https://example.org/some/long/path?query=1&x=2 for 3.14159, 2,718 and "
                          "1,000,000 items; e-mail someone@example.com (or not) - it's \"quoted\" text, "
                          "well-known/slash-separated words, 12:30 and #tags! Done? Yes: 100% sure. ");
}

// The rows of a laid-out text, as QTextLayout breaks it at a width.
std::vector<qsizetype> layoutStarts(const QString &text, const QFont &font, qreal width)
{
    QTextLayout layout(text, font);
    QTextOption option;
    // The same break rule as the editor's: at a word boundary where there is one, inside a word
    // that is wider than the row.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    std::vector<qsizetype> starts;
    // createLine() returns an invalid line once the text is used up, which ends the loop.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // Setting the width is what fixes how much text the line takes, so it has to happen before
        // the next createLine(), which starts where this one stopped.
        line.setLineWidth(width);
        starts.push_back(line.textStart());
    }
    layout.endLayout();
    return starts;
}

// A PadPair in which edit serves as the reference and view as the widget under test, with the
// means to list the rows of both in the same form.
struct WrapPair : PadPair {
    explicit WrapPair(const QString &text, QSize size = QSize(320, 200), const QFont &font = testFont())
        : PadPair(text, true, font, size)
    {
    }

    // Walks the document's blocks and turns each layout line into a span. A line's textStart()
    // counts from its block, so the block's position is added to get a document position.
    std::vector<RowSpan> editRows()
    {
        std::vector<RowSpan> rows;
        QTextDocument *doc = edit.document();
        for (QTextBlock block = doc->firstBlock(); block.isValid(); block = block.next()) {
            // Called for its side effect: the plain text layout breaks a block into lines when its
            // rectangle is asked for. Without it, blocks not laid out yet would report no lines
            // and their rows would be missing.
            doc->documentLayout()->blockBoundingRect(block);
            const QTextLayout *layout = block.layout();
            for (int i = 0; i < layout->lineCount(); ++i)
                rows.push_back({block.position() + layout->lineAt(i).textStart(), layout->lineAt(i).textLength()});
        }
        return rows;
    }

    // Asks for rows until the view denies having one, rather than trusting rowCount(), which
    // compareRows() checks separately.
    std::vector<RowSpan> viewRows()
    {
        std::vector<RowSpan> rows;
        for (int row = 0; view.hasRow(row); ++row)
            rows.push_back({view.rowStart(row), view.rowLength(row)});
        return rows;
    }

    // Requires the same rows in both widgets. A failed QCOMPARE returns from this helper only, so
    // the calling test goes on to its next statement even though it is already marked as failed.
    void compareRows()
    {
        const std::vector<RowSpan> expected = editRows();
        const std::vector<RowSpan> actual = viewRows();
        // The sizes have to agree before the loop, which indexes both lists by the same number.
        QCOMPARE(int(actual.size()), int(expected.size()));
        for (std::size_t i = 0; i < expected.size(); ++i)
            QCOMPARE(actual[i], expected[i]);
        QCOMPARE(view.rowCount(), int(expected.size()));
        // Rows count from 0, so the row count itself is the first number past the end, and the
        // view must answer -1 for it.
        QCOMPARE(view.rowStart(int(expected.size())), qsizetype(-1));
    }

    void setSelection(qsizetype anchor, qsizetype position)
    {
        // setTextCursor scrolls the caret into view; the view leaves that to
        // its caller. Where the rows stand depends on how the view got there.
        PadPair::setSelection(anchor, position);
        view.ensureCursorVisible();
    }
};

// As in compareRows(), a mismatch leaves only this helper and the caller carries on.
void compareCaret(const QRect &actual, const QRect &expected)
{
    QCOMPARE(actual, expected);
}

// The size is in pixels, so the rows don't depend on the screen's resolution. The style hint
// matters only when the family isn't installed and a substitute has to be picked.
QFont sizedFont(const QString &family, int pixels)
{
    QFont font(family);
    font.setPixelSize(pixels);
    font.setStyleHint(QFont::TypeWriter);
    return font;
}

// Shows the view wrapped at 320 x 200 in the test font; the characters a
// row holds.
int showWrapped(PadView &view)
{
    view.setWordWrap(true);
    view.setFont(testFont());
    view.setFixedSize(320, 200);
    view.show();
    // The viewport's width is read only once the window is up. The 0 returned on failure is what
    // callers test for before using the column count.
    if (!QTest::qWaitForWindowExposed(&view))
        return 0;
    const qreal cell = QFontMetricsF(testFont()).horizontalAdvance(QLatin1Char(' '));
    // Takes 8 pixels off the viewport and cuts the quotient down, as a partly fitting character
    // goes to the next row. A viewport of 300 pixels and a cell of 10 would give 292 / 10, so 29
    // characters.
    return int((view.viewport()->width() - 8) / cell);
}

// Built on the first call and kept until the program ends, so the reference stays valid. The text
// has no newline and at most 200000 characters; the cut may fall inside a word.
const QString &longLine()
{
    static const QString line = [] {
        QString s = randomWords(30000, 7);
        s.truncate(200000);
        return s;
    }();
    return line;
}

} // namespace

// QTest runs the slots in the order declared, feeding each one the rows of its _data partner if it
// has one. countedRowsAsLayout() needs no widget, the tests named after QPlainTextEdit and
// rowsAfterEditsAndResize() drive a WrapPair, and the last three use a PadView alone because they
// check counting and its signals.
class TestPadWrap : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void countedRowsAsLayout_data();
    void countedRowsAsLayout();
    void rowsAsPlainTextEdit_data();
    void rowsAsPlainTextEdit();
    void paintsAsPlainTextEdit_data();
    void paintsAsPlainTextEdit();
    void scrollsAsPlainTextEdit_data();
    void scrollsAsPlainTextEdit();
    void keysAsPlainTextEdit_data();
    void keysAsPlainTextEdit();
    void rowsAfterEditsAndResize();
    void hitsAsPlainTextEdit();
    void backgroundCountReachesEveryRow();
    void farQueryReportsWork();
    void switchesWithoutCounting();
};

void TestPadWrap::initTestCase()
{
    // A flash time of 0 stops the caret from blinking. Otherwise one grabbed image could show it
    // and the other not, and the pixel comparisons would fail at random.
    QGuiApplication::styleHints()->setCursorFlashTime(0);
}

void TestPadWrap::countedRowsAsLayout_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qreal>("width");
    const qreal cell = QFontMetricsF(testFont()).horizontalAdvance(QLatin1Char(' '));
    // Widths around the limit of a whole cell: exactly 20 cells, a little more that fits no
    // further character, and one pixel short of 37 cells, which leaves room for 36. 301 is not
    // derived from the cell at all.
    const QList<qreal> widths{cell * 20, cell * 20 + 3.5, cell * 37 - 1, cell * 80, 301.0};
    for (qreal w : widths) {
        // The width becomes part of the row's name, so the same text at another width can be told
        // apart in the results.
        const QByteArray at = QByteArray::number(w, 'f', 2);
        QTest::newRow("random words " + at) << randomWords(400, 1) << w;
        QTest::newRow("space runs " + at) << randomWords(400, 2, true) << w;
        QTest::newRow("prose " + at) << prose().repeated(8) << w;
        QTest::newRow("block art " + at) << blockArtLine(1500) << w;
        QTest::newRow("art and words " + at) << (blockArtLine(30) + QLatin1Char(' ') + randomWords(50, 3)).repeated(6) << w;
        // The 700 letters offer no word boundary and exceed all the widths above, so the word has
        // to be broken between letters. The short words around it check the change into and out of
        // that case.
        QTest::newRow("long word " + at) << QStringLiteral("ab ") + QString(700, QLatin1Char('q')) + QStringLiteral(" cd") << w;
    }
}

// Compares only where rows start. Rows follow each other without gaps, so equal starts also mean
// equal lengths, the last row running to the end of the text.
void TestPadWrap::countedRowsAsLayout()
{
    QFETCH(QString, text);
    QFETCH(qreal, width);
    PadCells cells;
    cells.setFont(testFont());
    std::vector<qsizetype> starts;
    const int rows = cells.wrapRows(text, width, &starts);
    if (rows == 0) // some block glyphs of the font draw past their cell
        QSKIP("glyphs with ink past their cell: the rows are left to a layout");
    // The returned count and the list filled on the way must agree before either is held against
    // the layout.
    QCOMPARE(int(starts.size()), rows);
    const std::vector<qsizetype> expected = layoutStarts(text, testFont(), width);
    QCOMPARE(int(starts.size()), int(expected.size()));
    for (std::size_t i = 0; i < expected.size(); ++i)
        QCOMPARE(starts[i], expected[i]);
}

void TestPadWrap::rowsAsPlainTextEdit_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QSize>("size");
    // Tabs, ideographs and combining accents come first because one character there is not simply
    // one Latin cell. Each repeated() applies only to the literal before it. The double newline
    // leaves an empty line, which still has to be a row of length 0.
    const QString mixed = QStringLiteral("a\tb\tc tabbed\twords\tgo\tacross\tthe\trow\tand\tbeyond\n")
                          + QStringLiteral("wide 漢字かな漢字かな漢字かな漢字かな漢字かな漢字かな漢字かな end\n")
                          + QStringLiteral("combining e\u0301e\u0301e\u0301 a\u0308o\u0308 ").repeated(6) + QLatin1Char('\n')
                          + blockArtLine(130) + QLatin1Char('\n') + QString(90, QLatin1Char('w')) + QLatin1Char('\n')
                          + QStringLiteral("runs      of       spaces          between           words  ").repeated(3)
                          + QStringLiteral("\n\n") + prose().repeated(3);
    QTest::newRow("mixed narrow") << mixed << QSize(200, 300);
    QTest::newRow("mixed wide") << mixed << QSize(417, 300);
    QTest::newRow("random words") << randomWords(600, 11, true) << QSize(333, 200);
    // An empty document still has one block with one line, so the expected result is a single row
    // (0,0), not an empty list.
    QTest::newRow("empty") << QString() << QSize(300, 200);
    // The short lines on both sides show whether positions stay right before and after a single
    // very long line.
    QTest::newRow("long line") << QStringLiteral("top\n") + longLine() + QStringLiteral("\nbottom") << QSize(355, 200);
    QTest::newRow("long art line") << blockArtLine(9000) + QLatin1Char('\n') + prose() << QSize(300, 200);
}

void TestPadWrap::rowsAsPlainTextEdit()
{
    QFETCH(QString, text);
    QFETCH(QSize, size);
    WrapPair pair(text, size);
    // Walks all rows of both widgets first; the scroll ranges are read after that.
    pair.compareRows();
    QCOMPARE(pair.view.verticalScrollBar()->maximum(), pair.edit.verticalScrollBar()->maximum());
    QCOMPARE(pair.view.verticalScrollBar()->pageStep(), pair.edit.verticalScrollBar()->pageStep());
    // Wrapped rows fit the viewport's width, so nothing is left to scroll sideways.
    QCOMPARE(pair.view.horizontalScrollBar()->maximum(), 0);
    // Every row's position maps back to it.
    for (int row = 0; pair.view.hasRow(row); row += 7)
        QCOMPARE(pair.view.rowOfPosition(pair.view.rowStart(row)), row);
}

void TestPadWrap::paintsAsPlainTextEdit_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("anchor");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("scroll");
    QTest::addColumn<bool>("overwrite");

    const QString words = randomWords(300, 5, true);
    const QString art = QStringLiteral("art\n") + blockArtLine(6000) + QStringLiteral("\nend ") + prose();
    const QString longWords = QStringLiteral("first\n") + randomWords(1200, 9) + QStringLiteral("\nlast");
    // Equal anchor and position mean a bare caret without a selection, here and in the rows below.
    QTest::newRow("top") << words << 10 << 10 << 0 << false;
    QTest::newRow("selection over rows") << words << 20 << 260 << 0 << false;
    QTest::newRow("scrolled") << words << 300 << 900 << 9 << false;
    QTest::newRow("overwrite") << words << 33 << 33 << 0 << true;
    QTest::newRow("long art") << art << 4 << 4 << 0 << false;
    QTest::newRow("long art scrolled selected") << art << 1500 << 2400 << 30 << false;
    QTest::newRow("long art from above") << art << 1 << 3000 << 40 << false;
    QTest::newRow("long words scrolled") << longWords << 3000 << 3100 << 25 << false;
    // The scroll value is far more than the text has rows, so the scroll bar cuts it to its
    // maximum and the last page is painted.
    QTest::newRow("long words end") << longWords << int(longWords.size()) << int(longWords.size()) << 100000 << false;
}

void TestPadWrap::paintsAsPlainTextEdit()
{
    QFETCH(QString, text);
    QFETCH(int, anchor);
    QFETCH(int, position);
    QFETCH(int, scroll);
    QFETCH(bool, overwrite);

    WrapPair pair(text);
    pair.edit.setOverwriteMode(overwrite);
    pair.view.setOverwriteMode(overwrite);
    // The selection comes before the scrolling because it brings the caret into view. The other
    // way round it could move the rows away from the position under test.
    pair.setSelection(anchor, position);
    pair.edit.verticalScrollBar()->setValue(scroll);
    pair.view.verticalScrollBar()->setValue(scroll);
    // Range, value and caret are compared before the pixels, so a wrong scroll position is
    // reported as such and not as a difference between images.
    QCOMPARE(pair.view.verticalScrollBar()->maximum(), pair.edit.verticalScrollBar()->maximum());
    QCOMPARE(pair.view.verticalScrollBar()->value(), pair.edit.verticalScrollBar()->value());
    compareCaret(pair.view.cursorRect(), pair.edit.cursorRect());
    const QImage expected = grabbed(&pair.edit, true);
    const QImage actual = grabbed(&pair.view, true);
    QVERIFY2(expected == actual, qPrintable(firstDifference(expected, actual)));
}

void TestPadWrap::scrollsAsPlainTextEdit_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QFont>("font");
    QTest::addColumn<int>("anchor");
    QTest::addColumn<int>("position");
    QTest::addColumn<QList<int>>("scrolls");
    QTest::addColumn<bool>("hidden");

    // Down and up again inside wrapped lines: a row scrolled down to stands
    // a pixel lower than the same row scrolled up to, the top row's offset
    // being a fraction of a pixel that each scroll cuts its own way.
    const QList<int> scrolls{9, 5, 14, 13, 30, 2, 0, 7, 8, 21};
    const QString words = randomWords(400, 5, true);
    const QString art = QStringLiteral("art\n") + blockArtLine(6000) + QStringLiteral("\nend ") + prose();
    const QString lines = QStringLiteral("first\n") + randomWords(150, 9) + QLatin1Char('\n') + randomWords(150, 10)
                          + QStringLiteral("\nlast");
    const QFont mono16 = testFont();
    QTest::newRow("words") << words << mono16 << 300 << 900 << scrolls << false;
    // With anchor and position both at 640 nothing is selected, so this row covers the caret by
    // itself over the same scrolls.
    QTest::newRow("words caret") << words << mono16 << 640 << 640 << scrolls << false;
    QTest::newRow("long art") << art << mono16 << 1500 << 2400 << scrolls << false;
    QTest::newRow("lines") << lines << mono16 << 700 << 1500 << scrolls << false;
    QTest::newRow("hidden words") << words << mono16 << 300 << 900 << scrolls << true;
    QTest::newRow("hidden long art") << art << mono16 << 1500 << 2400 << scrolls << true;
    // Sizes whose rows leave more than half a pixel under the text.
    for (int pixels : {13, 19}) {
        const QFont font = sizedFont(QStringLiteral("DejaVu Sans Mono"), pixels);
        const QByteArray size = " " + QByteArray::number(pixels) + "px";
        QTest::newRow("words" + size) << words << font << 300 << 900 << scrolls << false;
        QTest::newRow("long art" + size) << art << font << 1500 << 2400 << scrolls << false;
        QTest::newRow("hidden lines" + size) << lines << font << 700 << 1500 << scrolls << true;
    }
    // Letters here advance by different widths, so where a row ends depends on its letters and not
    // on a fixed number of columns.
    QTest::newRow("proportional") << words << sizedFont(QStringLiteral("DejaVu Sans"), 13) << 300 << 900 << scrolls
                                  << false;
}

void TestPadWrap::scrollsAsPlainTextEdit()
{
    QFETCH(QString, text);
    QFETCH(QFont, font);
    QFETCH(int, anchor);
    QFETCH(int, position);
    QFETCH(QList<int>, scrolls);
    QFETCH(bool, hidden);

    WrapPair pair(text, QSize(320, 200), font);
    pair.setSelection(anchor, position);
    focus(&pair.edit);
    focus(&pair.view);
    // The same pair goes through all the scrolls without being reset, since the outcome depends on
    // the way there: row 13 is reached upwards from 14, row 8 downwards from 7. The order of the
    // list is therefore part of the test.
    for (int i = 0; i < scrolls.size(); ++i) {
        const QByteArray step = "scroll " + QByteArray::number(scrolls[i]);
        // Scrolled while hidden, QPlainTextEdit keeps no fraction.
        const bool hide = hidden && i == 0;
        if (hide) {
            pair.edit.hide();
            pair.view.hide();
        }
        pair.edit.verticalScrollBar()->setValue(scrolls[i]);
        pair.view.verticalScrollBar()->setValue(scrolls[i]);
        // Only the first of the scrolls happens while hidden. Both windows must be exposed again
        // before anything is compared, and the later scrolls go on from the place reached while
        // hidden.
        if (hide) {
            pair.edit.show();
            pair.view.show();
            QVERIFY(QTest::qWaitForWindowExposed(&pair.edit));
            QVERIFY(QTest::qWaitForWindowExposed(&pair.view));
        }
        QVERIFY2(pair.view.verticalScrollBar()->value() == pair.edit.verticalScrollBar()->value(), step);
        QVERIFY2(pair.view.cursorRect() == pair.edit.cursorRect(), step);
        // Both ends of the selection and a point near each. Some may be scrolled out of view. A
        // view that gives no point yields (-1,-1), which counts as a mismatch unless the editor's
        // caret is there too.
        for (int p : {anchor, position, anchor + 37, position - 29}) {
            // A separate cursor on the document, so asking for a position neither moves the
            // editor's own caret nor scrolls it.
            QTextCursor cursor(pair.edit.document());
            cursor.setPosition(p);
            QVERIFY2(pair.view.pointOfPosition(p).value_or(QPoint(-1, -1)) == pair.edit.cursorRect(cursor).topLeft(),
                     step + " position " + QByteArray::number(p));
        }
        // Hits along the rows' edges at the top, and across the view.
        for (int y = -2; y < pair.view.viewport()->height() + 3; y += y < 30 ? 1 : 11) {
            // The y of the outer loop starts above the viewport at -2, goes pixel by pixel up to
            // 30, then on to 41, 52 and so on. Single pixels matter at the top, where a shift by
            // one pixel changes which row is hit.
            for (int x = 1; x < pair.view.viewport()->width(); x += 61) {
                const QPoint point(x, y);
                QVERIFY2(pair.view.positionAt(point) == pair.edit.cursorForPosition(point).position(),
                         step + " at " + QByteArray::number(x) + "," + QByteArray::number(y));
            }
        }
        const QImage expected = grabbed(&pair.edit, true);
        const QImage actual = grabbed(&pair.view, true);
        QVERIFY2(expected == actual, qPrintable(QString::fromLatin1(step) + QLatin1Char(' ') + firstDifference(expected, actual)));
    }
}

void TestPadWrap::keysAsPlainTextEdit_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("start");
    QTest::addColumn<QStringList>("keys");

    const QString words = randomWords(500, 21, true);
    // The 70 letters are meant to outgrow a row and break inside the word. The lines after it
    // bring ordinary wrapping, a very long line of block art and prose into one key sequence.
    const QString mixed = QStringLiteral("x ") + QString(70, QLatin1Char('m')) + QStringLiteral(" tail\n")
                          + randomWords(80, 4) + QLatin1Char('\n') + blockArtLine(5000) + QLatin1Char('\n') + prose();
    // Down and Up keep aiming for a remembered horizontal place, while Home and End set a new one.
    // Mixing them checks that the place is kept across rows and replaced at the right moments.
    const QStringList downs{"Down", "Down", "Down", "End", "Down", "Home", "Down", "End", "Up", "Up"};
    QTest::newRow("down and ends") << words << 5 << downs;
    QTest::newRow("broken words") << mixed << 0 << downs;
    QTest::newRow("pages") << words << 0 << QStringList{"PgDown", "PgDown", "Down", "PgUp", "End", "PgDown", "PgUp", "PgUp"};
    // The first line has 2 + 70 + 5 characters and a newline, so the second starts at 78 and
    // position 130 lies 52 characters into the random words.
    QTest::newRow("long art pages") << mixed << 130 << QStringList{"Down", "PgDown", "End", "PgDown", "Up", "Home", "PgUp", "PgUp"};
    QTest::newRow("selecting") << words << 40 << QStringList{"Shift+Down", "Shift+End", "Shift+PgDown", "Shift+Up", "Shift+Home"};
    QTest::newRow("to the end and back") << mixed << 3 << QStringList{"Ctrl+End", "Up", "Up", "End", "Ctrl+Home", "Down"};
    // Typing, Return and Backspace change the wrapping between the moves, so each move has to work
    // on rows that were just broken anew.
    QTest::newRow("typing wraps") << words << 12 << QStringList{"type:typing makes this row wrap further", "Down", "Return", "type:x", "Up", "Backspace"};
    // End on a line's last row goes past the spaces it ends with; on an
    // earlier row it stops before the row's last space.
    QString spaced;
    // Each line ends in the one space from randomWords() plus i % 4 more, so in 1 to 4 spaces.
    // Every third line has 40 words, the others 3. Over 12 lines, the 40-word ones at 0, 3, 6 and
    // 9 end in 1, 4, 3 and 2 spaces, so they meet each length once.
    for (int i = 0; i < 12; ++i)
        spaced += randomWords(i % 3 == 0 ? 40 : 3, 30 + quint32(i)) + QString(i % 4, QLatin1Char(' '))
                  + QLatin1Char('\n');
    const QStringList ends{"End", "Down", "End", "Down", "End", "Down", "End", "Down", "End", "Up",
                           "End", "Home", "Shift+End", "Down", "Shift+End", "Down", "End"};
    QTest::newRow("lines ending in spaces") << spaced << 0 << ends;
    // Starts just past the first newline, at the first character of the second line.
    QTest::newRow("lines ending in spaces, from a wrapped line") << spaced << int(spaced.indexOf(QLatin1Char('\n'))) + 1
                                                                 << ends;
}

void TestPadWrap::keysAsPlainTextEdit()
{
    QFETCH(QString, text);
    QFETCH(int, start);
    QFETCH(QStringList, keys);

    WrapPair pair(text);
    pair.setSelection(start, start);
    focus(&pair.edit);
    focus(&pair.view);
    // State is compared after each key, not only at the end, so a failure shows at the first key
    // where the two widgets part.
    for (const QString &key : keys) {
        press(&pair.edit, key);
        press(&pair.view, key);
        const QTextCursor cursor = pair.edit.textCursor();
        QVERIFY2(pair.view.cursorPosition() == cursor.position(), qPrintable(key));
        // The anchor tells a selecting move from a plain one that ends at the same position.
        QCOMPARE(pair.view.anchorPosition(), qsizetype(cursor.anchor()));
        QCOMPARE(pair.view.verticalScrollBar()->value(), pair.edit.verticalScrollBar()->value());
        compareCaret(pair.view.cursorRect(), pair.edit.cursorRect());
    }
    // Text, rows and pixels are compared once, after the whole sequence, to show that edits left
    // both widgets with the same content and layout.
    QCOMPARE(pair.view.toPlainText(), pair.edit.toPlainText());
    pair.compareRows();
    const QImage expected = grabbed(&pair.edit, true);
    const QImage actual = grabbed(&pair.view, true);
    QVERIFY2(expected == actual, qPrintable(firstDifference(expected, actual)));
}

void TestPadWrap::rowsAfterEditsAndResize()
{
    WrapPair pair(QStringLiteral("short line\n") + randomWords(60, 8) + QStringLiteral("\nanother short line\nend"));
    focus(&pair.edit);
    focus(&pair.view);
    // Sends one key to both widgets, keeping their texts and carets in step for the comparisons
    // that follow.
    const auto both = [&](const QString &key) {
        press(&pair.edit, key);
        press(&pair.view, key);
    };
    // Position 5 is right after "short", so the typing goes into the middle of the first line and
    // pushes the rest of it along.
    pair.setSelection(5, 5);
    both(QStringLiteral("type:words typed into the first line until it wraps onto rows below"));
    pair.compareRows();
    both(QStringLiteral("End"));
    both(QStringLiteral("Delete")); // joins the next line
    pair.compareRows();
    // The first Return splits the line at the caret, and the second, pressed at the start of the
    // new line, leaves an empty line between the two parts.
    both(QStringLiteral("Return"));
    both(QStringLiteral("Return"));
    pair.compareRows();
    // Narrower, then wider, then very narrow, so rows are both split further and joined again on
    // the same text.
    for (const QSize size : {QSize(211, 180), QSize(480, 260), QSize(97, 120)}) {
        pair.edit.setFixedSize(size);
        pair.view.setFixedSize(size);
        // Lets posted resize and layout events run before the rows are read.
        QApplication::processEvents();
        pair.compareRows();
        QCOMPARE(pair.view.verticalScrollBar()->maximum(), pair.edit.verticalScrollBar()->maximum());
    }
}

void TestPadWrap::hitsAsPlainTextEdit()
{
    WrapPair pair(QStringLiteral("x ") + QString(70, QLatin1Char('m')) + QStringLiteral(" tail\n") + randomWords(200, 6)
                  + QLatin1Char('\n') + blockArtLine(6000));
    for (int scroll : {0, 3, 20}) {
        pair.edit.verticalScrollBar()->setValue(scroll);
        pair.view.verticalScrollBar()->setValue(scroll);
        // Points above, below and left of the viewport are included: the view must settle on the
        // same nearest position as the editor there, not only on the text itself.
        for (int y = -3; y < pair.view.viewport()->height() + 10; y += 7) {
            for (int x = -2; x < pair.view.viewport()->width() + 5; x += 13) {
                const QPoint point(x, y);
                const int expected = pair.edit.cursorForPosition(point).position();
                QVERIFY2(pair.view.positionAt(point) == expected,
                         qPrintable(QStringLiteral("at %1,%2 scroll %3").arg(x).arg(y).arg(scroll)));
            }
        }
        // Where a position's caret is, and back.
        for (int p = 0; p < pair.edit.document()->characterCount() - 1; p += 97) {
            QTextCursor cursor(pair.edit.document());
            cursor.setPosition(p);
            // The loop runs through the whole document whatever the scroll value, so rows out of
            // view must have the same place as well.
            const QPoint expected = pair.edit.cursorRect(cursor).topLeft();
            QCOMPARE(pair.view.pointOfPosition(p).value_or(QPoint(-1, -1)), expected);
        }
    }
}

void TestPadWrap::backgroundCountReachesEveryRow()
{
    // Lines of 3 rows each at this width, known without counting.
    PadView view;
    const int columns = showWrapped(view);
    QVERIFY(columns > 0);
    // Without spaces the line breaks exactly at full rows. With 32 columns it has 69 letters, in
    // rows of 32, 32 and 5.
    const QString line = QString(columns * 2 + 5, QLatin1Char('k'));
    // An even number, so the last line has an odd index and is one of the long ones. The final
    // check on the last row's start depends on that.
    const int lines = 50000;
    QStringList all;
    for (int i = 0; i < lines; ++i)
        all << (i % 2 ? line : QStringLiteral("one"));
    // Connected before the text is set, so no progress signal is missed.
    QSignalSpy progress(&view, &PadView::wrapProgress);
    view.setPlainText(all.join(QLatin1Char('\n')));
    // lines * 2 equals the final number of rows, so this says that the count is still unfinished
    // when setPlainText() returns.
    QVERIFY(view.rowCountSoFar() < lines * 2);
    // Waits with the event loop running, which lets the count go on, until the last signal reports
    // as much done as there is in total.
    QTRY_VERIFY_WITH_TIMEOUT(!progress.isEmpty() && progress.last().at(0) == progress.last().at(1), 60000);
    QCOMPARE(progress.last().at(1).toLongLong(), qint64(lines));
    // Half the lines have three rows and half have one: 25000 * 3 + 25000 = 100000.
    const int expectedRows = lines / 2 * 3 + lines / 2;
    QCOMPARE(view.rowCountSoFar(), expectedRows);
    // The last page holds the bottom rows; its top is the range's end.
    const int pageRows = view.verticalScrollBar()->pageStep();
    QVERIFY(pageRows > 3);
    QCOMPARE(view.verticalScrollBar()->maximum(), expectedRows - pageRows);
    // Asking for the very last row at the top goes past the range, so the view has to stop at the
    // scroll bar's maximum.
    view.setFirstVisibleRow(expectedRows - 1);
    QCOMPARE(view.firstVisibleRow(), view.verticalScrollBar()->maximum());
    // Text size less line size is where the last line starts. Two full rows further on begins its
    // third row, which holds the remaining 5 letters.
    QCOMPARE(view.rowStart(expectedRows - 1), view.text().size() - line.size() + 2 * columns);
}

void TestPadWrap::farQueryReportsWork()
{
    PadView view;
    const int columns = showWrapped(view);
    QVERIFY(columns > 0);
    // Two rows a line.
    const QString line = QString(columns + 3, QLatin1Char('z'));
    const int lines = 300000;
    QString text;
    text.reserve(qsizetype(lines) * (line.size() + 1));
    for (int i = 0; i < lines; ++i) {
        // The newline goes between lines and not after the last one, so the text has exactly
        // 300000 lines.
        if (i)
            text += QLatin1Char('\n');
        text += line;
    }
    view.setPlainText(text);
    // Connected after the text is set, so only signals sent by the queries below are counted.
    QSignalSpy started(&view, &PadView::workStarted);
    QSignalSpy progress(&view, &PadView::workProgress);
    QSignalSpy finished(&view, &PadView::workFinished);
    // One character into the second row of the last line but one. This avoids the boundary itself,
    // where the end of one row and the start of the next share a position.
    const qsizetype position = view.text().lineStart(lines - 2) + columns + 1;
    // Rows count from 0 and each line takes two, so the answer is 299998 * 2 + 1 = 599997. The
    // query returns the exact row at once, however far away it is.
    QCOMPARE(view.rowOfPosition(position), (lines - 2) * 2 + 1);
    // The query must report its work as a single piece, begun and finished before it returns,
    // since no event loop runs in between.
    QCOMPARE(started.size(), 1);
    QCOMPARE(finished.size(), 1);
    QVERIFY(progress.size() > 3);
    // Progress may repeat a value but must not go back, and it has to end with done equal to
    // total.
    for (int i = 1; i < progress.size(); ++i)
        QVERIFY(progress.at(i).at(0).toLongLong() >= progress.at(i - 1).at(0).toLongLong());
    QCOMPARE(progress.last().at(0), progress.last().at(1));
    // The way back from the row number gives the row's first character, one before the position
    // asked for above.
    QCOMPARE(view.rowStart((lines - 2) * 2 + 1), view.text().lineStart(lines - 2) + columns);
}

void TestPadWrap::switchesWithoutCounting()
{
    PadView view;
    view.setFont(testFont());
    view.setFixedSize(320, 200);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // Turning the space after each word that ends in "a" into a newline makes many lines out of a
    // short repeated sample.
    view.setPlainText(randomWords(20, 3).repeated(20000).replace(QLatin1String("a "), QLatin1String("a\n")));
    const int lines = view.text().lineCount();
    // Guards the sample: one such word among the twenty is enough, as 20000 newlines give 20001
    // lines.
    QVERIFY(lines > 20000);
    view.setWordWrap(true);
    // Nothing counted up front beyond the lines in view and at the end.
    QVERIFY(view.rowCountSoFar() < lines + 200);
    QCOMPARE(view.horizontalScrollBar()->maximum(), 0);
    view.setWordWrap(false);
    // With wrapping off a row is a line again, and the count must be complete at once.
    QCOMPARE(view.rowCountSoFar(), lines);
    QCOMPARE(view.rowStart(lines - 1), view.text().lineStart(lines - 1));
}

// Supplies main() with the application object that widgets need. The moc include below is required
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestPadWrap)
#include "tst_pad_wrap.moc"
