/*
 * Drives a plain-text memo widget through its public calls and through synthetic key and mouse
 * events, and checks the answers against a second source: a row model computed from the text and a
 * column count, or Qt's own QPlainTextEdit given the same font, size and text. Offsets at the
 * memo's interface are UTF-16 units of a text with CR LF breaks, so a break counts two there and
 * one in the Qt document. initTestCase measures how many characters fit a wrapped row, and the
 * tests that use this number depend on it. Random texts have fixed seeds, so a failure repeats.
 */
#include "editor/Tmemopad.h"
#include "memo_test_support.h"

#include <QPlainTextEdit>
#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QClipboard>
#include <QFontDatabase>
#include <QRandomGenerator>
#include <QTextBoundaryFinder>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTextLayout>
#include <QUrl>
#include <QtTest>

namespace {

// Exposes the paste and drop check for the drop test.
class ProbeMemo : public TMemoPad {
public:
    using TMemoPad::canInsertFromMimeData;
};

// No break follows the last line: numberedLines(3) is line0, line1 and line2 with two breaks
// between them, and the memo counts three lines. A count of 0 gives the empty string.
QString numberedLines(int count)
{
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines << QStringLiteral("line%1").arg(i);
    return lines.join(QStringLiteral("\r\n"));
}


// Unit where line `line` of a CR LF text starts.
int textLineStart(const QString &text, int line)
{
    int at = 0;
    for (int i = 0; i < line; ++i)
        at = int(text.indexOf(QStringLiteral("\r\n"), at)) + 2;
    return at;
}

// Qt's own editor set up as the memo is (font, size, scroll bars, tab stops,
// word wrap) and given the same text: every display line of the memo must
// start and end where Qt's rows do, and there must be as many.
void compareRowsWithQt(TMemoPad &memo, const char *when)
{
    QPlainTextEdit reference;
    reference.setFont(memo.font());
    reference.setTabStopDistance(memo.tabStopDistance());
    reference.setLineWrapMode(memo.wordWrap() ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    reference.setHorizontalScrollBarPolicy(memo.horizontalScrollBarPolicy());
    reference.setVerticalScrollBarPolicy(memo.verticalScrollBarPolicy());
    reference.setFixedSize(memo.size());
    reference.show();
    QApplication::processEvents();
    // The wrap width comes from the viewport, so the comparison means something only while frame
    // and scroll bars leave both editors the same width. Showing the reference and running the
    // events first lets its scroll bars take their room.
    QCOMPARE(reference.viewport()->width(), memo.viewport()->width());
    reference.setPlainText(memo.text());
    QTextDocument *doc = reference.document();
    int row = 0;
    for (QTextBlock block = doc->firstBlock(); block.isValid(); block = block.next()) {
        // Asking for the rectangle makes Qt's plain-text layout lay the block out if that has not
        // happened yet. The result itself is not needed, but without the call a block could still
        // have no lines to compare.
        doc->documentLayout()->blockBoundingRect(block);
        const QTextLayout *layout = block.layout();
        // Qt counts one position for a block break and the memo two units, so every earlier block
        // adds one. In "ab", CR LF, "cd" the second block has position 3 and number 1, which gives
        // unit 4.
        const int blockUnit = block.position() + block.blockNumber();
        // A block whose layout has no lines still counts as one row, of length 0 at the block's
        // start, so that `row` keeps step with the memo's numbering.
        for (int i = 0; i < std::max(1, layout->lineCount()); ++i, ++row) {
            const int start = layout->lineCount() ? blockUnit + layout->lineAt(i).textStart() : blockUnit;
            const int length = layout->lineCount() ? layout->lineAt(i).textLength() : 0;
            // lineIndex takes a row number, but lineLength takes a unit of the text and answers
            // for the row that holds it. That is why the length is asked with `start` and not with
            // `row`.
            QVERIFY2(memo.lineIndex(row) == start && memo.lineLength(start) == length,
                     qPrintable(QStringLiteral("%1, line %2 of block %3: [%4, +%5), Qt's [%6, +%7)")
                                    .arg(QLatin1String(when)).arg(row).arg(block.blockNumber())
                                    .arg(memo.lineIndex(row)).arg(memo.lineLength(memo.lineIndex(row)))
                                    .arg(start).arg(length)));
        }
    }
    // The loop looks only at rows Qt has. This check catches a memo with more rows after them.
    QCOMPARE(memo.getLineCount(), row);
}

} // namespace

// The tests share no widget, as each makes its own memo. What carries over from one to the next is
// `columns` and state of the whole application: the clipboard, the loaded fonts and the caret's
// flash time.
class TestMemoPad : public QObject {
    Q_OBJECT
private:
    // Not a slot, so QtTest does not run it as a test. Three _data slots forward to it, which
    // gives lineUnits, selectionRoundTrip and hitTestRoundTrip the same texts.
    void addTexts();

private slots:
    void initTestCase();
    void lineUnits_data() { addTexts(); }
    void lineUnits();
    void selectionRoundTrip_data() { addTexts(); }
    void selectionRoundTrip();
    void largeSelectionsReadTheSame();
    void hitTestRoundTrip_data() { addTexts(); }
    void hitTestRoundTrip();
    void indexInsideLineBreak();
    void breakConversions_data();
    void breakConversions();
    void incomingBreaksBecomeOne_data();
    void incomingBreaksBecomeOne();
    void separatorsStayCharacters_data();
    void separatorsStayCharacters();
    void pastedSeparatorsBreakLines();
    void noBreakSpaceSurvives();
    void pasteGivesOneBreak();
    void copyGivesPlainLineFeeds();
    void shiftEnterTypesOneBreak();
    void dropOfLocalFilesIsLeftToTheWindow();
    void pressInsideSelectionPlacesCaret_data();
    void pressInsideSelectionPlacesCaret();
    void doubleClickOnlyRaisesSignal();
    void setTextClearsUndoAndScrollsToTop();
    void textInPiecesIsExact_data();
    void textInPiecesIsExact();
    void loneLongLineFollowsFontAndTabs();
    void widthChangeKeepsScrollRange();
    void longLineInPartLooksTheSame_data();
    void longLineInPartLooksTheSame();
    void longWrapQueryReportsProgress();
    void largeDocumentWrapsInBackground();
    void wrapCountsMatchLayout_data();
    void wrapCountsMatchLayout();
    void wrapCountsWithoutLayoutMatchLayout_data();
    void wrapCountsWithoutLayoutMatchLayout();
    void inertCharactersHaveNoBreakBetween();
    void layoutIsQtsOwn_data();
    void layoutIsQtsOwn();
    void typedRowBelowTheViewScrollsIn();
    void wrapCountedLinesReachTheScrollBar();
    void selStartDoesNotScrollSelLengthDoes();
    void setSelKeepsDirection();
    void lineScrollSetsFirstVisibleLine_data();
    void lineScrollSetsFirstVisibleLine();
    void wrappedLinesFollowEdits();
    void wrappedLinesFollowWidth();
    void deleteLine_data();
    void deleteLine();
    void tabStopsFollowFont();
    void scrollBarsFollowWrap();
    void readOnlyKeepsKeyboardSelection();
    void keyDownComesBeforeTheKeyMouseDownAfterThePress();

private:
    // Characters of the test font that fit one wrapped row of a memo of default size, set once in
    // initTestCase and only read afterwards. A test that changes the width or the font has to work
    // out its own number, as wrapCountsMatchLayout does.
    int columns = 0;
};

void TestMemoPad::initTestCase()
{
    auto memo = makeMemo();
    columns = wrapColumns(*memo);
    // Later texts rely on these bounds. Below 60 columns the line of 70 characters in addTexts is
    // sure to wrap, and above 5 the lines of five characters stay on one row. A failure here keeps
    // QtTest from running the other tests.
    QVERIFY2(columns > 5 && columns < 60, qPrintable(QString::number(columns)));
}

void TestMemoPad::addTexts()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("wrap");
    // The texts aim at edges: no text at all, breaks in a row, a text that ends in a break, a line
    // one character longer than lineText returns, and lines that take several rows once wrapped.
    const QList<QPair<const char *, QString>> texts = {
        {"empty", QString()},
        {"one line", QStringLiteral("abcdef")},
        {"CR LF run", QStringLiteral("ab\r\n\r\n\r\ncd")},
        {"only empty lines", QStringLiteral("\r\n\r\n")},
        {"last line empty", QStringLiteral("abc\r\n")},
        {"4097 characters", QString(4097, QLatin1Char('x')) + QStringLiteral("\r\nyz")},
        {"wrapping lines", QString(70, QLatin1Char('w')) + QStringLiteral("\r\n")
                               + QString(26, QLatin1Char('q')) + QStringLiteral("\r\nend")},
    };
    for (const auto &entry : texts) {
        QTest::addRow("%s, no wrap", entry.first) << entry.second << false;
        QTest::addRow("%s, wrap", entry.first) << entry.second << true;
    }
}

void TestMemoPad::lineUnits()
{
    QFETCH(QString, text);
    QFETCH(bool, wrap);
    auto memo = makeMemo();
    memo->setWordWrap(wrap);
    memo->setText(text);
    // A column count of 0 tells the model not to wrap, so each line is then one row.
    const QVector<Row> rows = modelRows(text, wrap ? columns : 0);

    QCOMPARE(memo->text(), text);
    QCOMPARE(memo->textLength(), int(text.size()));
    QCOMPARE(memo->getLineCount(), int(rows.size()));
    // The two counts differ by an empty last row: getLineCount includes it and lineCount leaves it
    // out. For "abc" with a break behind it they are 2 and 1. isListLine follows the smaller
    // count, so it denies that empty row.
    const bool lastEmpty = rows.last().length == 0;
    QCOMPARE(memo->lineCount(), int(rows.size()) - (lastEmpty ? 1 : 0));
    for (int r = 0; r < rows.size(); ++r) {
        QCOMPARE(memo->lineIndex(r), rows[r].start);
        QCOMPARE(memo->lineLength(rows[r].start), rows[r].length);
        // lineText returns at most 4096 units of a row while lineLength still reports the full
        // length. Without wrap the line of 4097 characters gives 4097 for the length and 4096
        // characters of text.
        QCOMPARE(memo->lineText(r), text.mid(rows[r].start, std::min(rows[r].length, 4096)));
        QCOMPARE(memo->isListLine(r), r < memo->lineCount());
    }
    // The first row number past the end is answered and not an error: -1 for the index and an
    // empty string for the text.
    QCOMPARE(memo->lineIndex(int(rows.size())), -1);
    QCOMPARE(memo->lineText(int(rows.size())), QString());
    // The range takes in text.size(), the caret's place behind the last character, which belongs
    // to the last row. Offsets between a CR and its LF are asked for as well.
    for (int i = 0; i <= text.size(); ++i)
        QCOMPARE(memo->lineFromChar(i), modelLineOf(rows, i));
}

void TestMemoPad::selectionRoundTrip()
{
    QFETCH(QString, text);
    QFETCH(bool, wrap);
    auto memo = makeMemo();
    memo->setWordWrap(wrap);
    memo->setText(text);
    QVector<int> stops;
    // Starts and ends of rows are where an offset wrong by one shows. At a wrap the end of one row
    // is the start of the next, so the same unit is then tried twice.
    for (const Row &row : modelRows(text, wrap ? columns : 0))
        stops << row.start << row.start + row.length;
    // These two can miss the text or fall inside a break: the empty text gives 1 and -1, and in
    // two bare breaks both 1 and 3 lie between a CR and its LF. The conditions in the loops leave
    // such values out, since the memo would move them.
    stops << 1 << int(text.size()) - 1;
    for (int start : stops) {
        if (start < 0 || start > text.size() || isInsideBreak(text, start))
            continue;
        memo->setSelStart(start);
        QCOMPARE(memo->selStart(), start);
        QCOMPARE(memo->selLength(), 0);
        // With nothing selected, -1 asks for the line of the caret, without its offset having to
        // be passed.
        QCOMPARE(memo->lineFromChar(-1), memo->lineFromChar(start));
        for (int end : stops) {
            if (end < start || end > text.size() || isInsideBreak(text, end))
                continue;
            // Setting the start again drops the selection of the round before, so that
            // setSelLength extends from `start` and not from an older state.
            memo->setSelStart(start);
            memo->setSelLength(end - start);
            QCOMPARE(memo->selStart(), start);
            QCOMPARE(memo->selLength(), end - start);
            QCOMPARE(memo->selText(), text.mid(start, end - start));
        }
    }
}

// Most of a large document is read out of the document's own copy of its
// text: the same characters as a small selection gives, separators and
// breaks included, wherever it starts and ends.
void TestMemoPad::largeSelectionsReadTheSame()
{
    QStringList lines;
    QRandomGenerator random(11);
    qsizetype size = 0;
    // The size follows from the smallest range below. From n / 3 to n, 1.8 million units leave
    // about 1.2 million, which is still more than the 1,048,576 the check in the loop asks for.
    while (size < 1800000) {
        QString line = QString(int(random.bounded(90)), QLatin1Char('a' + char(random.bounded(26))));
        // About one line in seven gets a U+2028 and one in eleven ends in U+FDD0, characters that
        // mean something to Qt's document and are plain text to the memo. The bound is size + 1 so
        // that an empty line works and the end is a possible place.
        if (random.bounded(7) == 0)
            line.insert(int(random.bounded(line.size() + 1)), QChar(0x2028));
        if (random.bounded(11) == 0)
            line += QChar(0xFDD0);
        lines << line;
        size += line.size() + 2;
    }
    const QString text = lines.join(QStringLiteral("\r\n"));
    auto memo = makeMemo();
    memo->setText(text);
    QCOMPARE(memo->text(), text);
    const int n = int(text.size());
    for (const auto &[start, end] : {std::pair{0, n}, std::pair{1, n}, std::pair{n / 3, n}, std::pair{0, n - 1},
                                     std::pair{7, n - 7}}) {
        int from = start;
        int to = end;
        // A selection cannot start or end between CR and LF. The start moves on past the LF and
        // the end back before the CR, so the range holds whole breaks and the expected text
        // matches what the memo can select.
        if (isInsideBreak(text, from))
            ++from;
        if (isInsideBreak(text, to))
            --to;
        memo->setSel(from, to);
        QVERIFY(to - from > (1 << 20)); // more than half the text and over a million characters
        const QString expected = text.mid(from, to - from);
        // Both texts can have more than a million characters, so they are compared with == and a
        // failure prints only the range.
        QVERIFY2(memo->selText() == expected, qPrintable(QStringLiteral("%1..%2").arg(from).arg(to)));
        // On the clipboard only the line breaks change; U+2028 stays itself.
        std::unique_ptr<QMimeData> data(memo->selectionMimeData());
        QVERIFY(data->text() == QString(expected).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    }
    // The same holds for a small selection, read the way Qt reads it.
    const int small = int(text.indexOf(QChar(0x2028)));
    // 203 units around the first U+2028. The fixed seed settles where it lies. With another seed
    // or other line lengths `small - 3` could drop below 0 or an edge could land inside a break,
    // and the expected text would no longer fit.
    memo->setSel(small - 3, small + 200);
    std::unique_ptr<QMimeData> data(memo->selectionMimeData());
    QCOMPARE(data->text(), text.mid(small - 3, 203).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

void TestMemoPad::hitTestRoundTrip()
{
    QFETCH(QString, text);
    QFETCH(bool, wrap);
    auto memo = makeMemo();
    memo->setWordWrap(wrap);
    memo->setText(text);
    const QVector<Row> rows = modelRows(text, wrap ? columns : 0);
    const QRect view = memo->viewport()->rect();
    int checked = 0;
    for (int r = 0; r < rows.size(); ++r) {
        // A row ends its line if it is the last one or if the next row starts beyond its end, the
        // gap being the CR LF. Only then is the place behind its last character on this row. A row
        // of 10 characters from 0 is checked up to 9 when the next starts at 10, and up to 10 when
        // the next starts at 12.
        const bool endsLine = r + 1 == rows.size() || rows[r + 1].start > rows[r].start + rows[r].length;
        const int last = rows[r].start + rows[r].length - (endsLine ? 0 : 1);
        for (int i = rows[r].start; i <= last && i < text.size(); ++i) {
            const std::optional<QPoint> at = memo->posFromChar(i);
            QVERIFY(at.has_value());
            // A point just inside the character's top left corner must lead back to the same
            // character. The second point, 16 pixels down, leaves out rows that the lower edge of
            // the view cuts off.
            const QPoint inside = *at + QPoint(1, 4);
            if (!view.contains(inside) || !view.contains(*at + QPoint(1, 16)))
                continue;
            const TMemoPad::CharPosition hit = memo->charFromPos(inside);
            QCOMPARE(hit.index, i);
            QCOMPARE(hit.line, r);
            ++checked;
        }
    }
    // Without this the test would pass even if every character had been skipped as out of view.
    QVERIFY(checked > 0 || text.isEmpty());
    // No character stands at the text's end, so it has no position although the caret can be
    // there. The two points after it lie one pixel left of the view and one row of pixels below
    // it, and hit nothing.
    QVERIFY(!memo->posFromChar(int(text.size())).has_value());
    QCOMPARE(memo->charFromPos(QPoint(-1, 5)).index, -1);
    QCOMPARE(memo->charFromPos(QPoint(5, view.height())).index, -1);
}

void TestMemoPad::indexInsideLineBreak()
{
    auto memo = makeMemo();
    memo->setText(QStringLiteral("ab\r\ncd"));
    memo->setSelStart(3); // the LF of the pair
    QCOMPARE(memo->selStart(), 2);
    QCOMPARE(memo->lineFromChar(3), 0);
    // In the document the break counts once: a is 0, b is 1, the break 2 and c 3. A unit inside
    // the break therefore maps to position 2, where the break begins, and position 3 maps to unit
    // 4, the c behind the LF.
    QCOMPARE(memo->positionFromUnit(3), 2);
    QCOMPARE(memo->unitFromPosition(3), 4);
}

// Every kind of break and run of breaks becomes one CR LF or one LF, also in
// texts long enough to be converted in their own memory; a string the caller
// still holds is left as it was.
void TestMemoPad::breakConversions_data()
{
    QTest::addColumn<QString>("in");
    QTest::newRow("no breaks") << QStringLiteral("abc");
    // Six breaks and no text: LF, CR, CR LF, U+2028, U+2029 and CR. The model turns them into
    // seven empty lines.
    QTest::newRow("only breaks") << QStringLiteral("\n\r\r\n\u2028\u2029\r");
    QTest::newRow("at both ends") << QStringLiteral("\r\nab\r");
    QTest::newRow("CR LF LF") << QStringLiteral("a\r\n\nb");
    QTest::newRow("CR CR LF") << QStringLiteral("a\r\r\nb");
    QTest::newRow("LF CR") << QStringLiteral("a\n\rb");
    QTest::newRow("separators") << QStringLiteral("a\u2028b\u2029c");
    QTest::newRow("only CR LF") << QStringLiteral("a\r\nb\r\n");
    QTest::newRow("only LF") << QStringLiteral("a\nb\n");
    QRandomGenerator random(7);
    // Four of the seven characters are break characters, so breaks of all kinds meet in long runs.
    // With CR LF the result is longer than the input wherever a break was a single character.
    const QString pool = QStringLiteral("ab\r\n\u2028\u2029\u00e9");
    for (int n : {200, 70000}) {
        QString text;
        for (int i = 0; i < n; ++i)
            text += pool.at(int(random.bounded(int(pool.size()))));
        QTest::addRow("random %d", n) << text;
    }
}

void TestMemoPad::breakConversions()
{
    QFETCH(QString, in);
    // The model: one break for CR LF, and for every other break character.
    QStringList lines;
    QString line;
    for (qsizetype i = 0; i < in.size(); ++i) {
        const QChar c = in.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QChar(0x2028) || c == QChar(0x2029)) {
            // The LF is skipped here, so a pair counts once. LF followed by CR is no pair and
            // gives two breaks, and in CR CR LF the first CR stands alone.
            if (c == QLatin1Char('\r') && i + 1 < in.size() && in.at(i + 1) == QLatin1Char('\n'))
                ++i;
            lines << line;
            line.clear();
        } else {
            line += c;
        }
    }
    // What follows the last break is a line even if it is empty. Leaving it out would lose a break
    // at the end of the text.
    lines << line;

    const QString kept = in;
    QCOMPARE(TMemoPad::withCrLf(in), lines.join(QStringLiteral("\r\n")));
    QCOMPARE(TMemoPad::normalizeLineBreaks(in), lines.join(QLatin1Char('\n')));
    QCOMPARE(in, kept);
    QString handedOver = in;
    // Until now the copy shares its memory with `in`. Detaching makes it the only holder, so the
    // move hands over a buffer that the conversion is free to work in.
    handedOver.detach();
    QCOMPARE(TMemoPad::withCrLf(std::move(handedOver)), lines.join(QStringLiteral("\r\n")));
    handedOver = in;
    handedOver.detach();
    // clipboardText makes LF of U+2028 and U+2029 too. The memo's own copy() leaves them as they
    // are, which separatorsStayCharacters checks.
    QCOMPARE(TMemoPad::clipboardText(std::move(handedOver)), lines.join(QLatin1Char('\n')));
}

void TestMemoPad::incomingBreaksBecomeOne_data()
{
    // Here the text goes through setText and is read back from the document, where
    // breakConversions looks at the conversion functions alone.
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    QTest::newRow("lone CR") << QStringLiteral("a\rb") << QStringLiteral("a\r\nb");
    QTest::newRow("lone LF") << QStringLiteral("a\nb") << QStringLiteral("a\r\nb");
    QTest::newRow("CR LF") << QStringLiteral("a\r\nb") << QStringLiteral("a\r\nb");
    QTest::newRow("LF CR is two") << QStringLiteral("a\n\rb") << QStringLiteral("a\r\n\r\nb");
    QTest::newRow("CR CR LF is two") << QStringLiteral("a\r\r\nb") << QStringLiteral("a\r\n\r\nb");
    QTest::newRow("mixed") << QStringLiteral("1\r2\n3\r\n4\r") << QStringLiteral("1\r\n2\r\n3\r\n4\r\n");
}

// Text the program sets breaks only at CR and LF; the separators Qt would
// break at stay characters of their line, and every read gives them back.
void TestMemoPad::separatorsStayCharacters_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("U+2028") << QStringLiteral("a\u2028b\r\nc");
    QTest::newRow("U+2029") << QStringLiteral("a\u2029b");
    // QTextDocument uses U+FDD0 and U+FDD1 to mark the start and end of a frame. In a text they
    // have to come back as the characters they are, also at the start and at the end of a line.
    QTest::newRow("frame marks") << QStringLiteral("\uFDD0a\uFDD1\r\n\uFDD1");
    // U+E000 to U+E004 stand beside the separators. If a separator were kept in the document as
    // one of these characters, the two could not be told apart and the text would read back
    // changed.
    QTest::newRow("all four, with private characters that must not be taken")
        << QStringLiteral("\uE000\u2028\uE001\u2029\uE002\uFDD0\uE003\uFDD1\r\n\uE004");
}

void TestMemoPad::separatorsStayCharacters()
{
    QFETCH(QString, text);
    auto memo = makeMemo();
    memo->setText(text);
    QCOMPARE(memo->text(), text);
    const int lines = int(text.count(QStringLiteral("\r\n"))) + 1;
    QCOMPARE(memo->getLineCount(), lines);
    // section(..., 0, 0) gives the part before the first CR LF, so a separator in it must not end
    // the line early.
    QCOMPARE(memo->lineText(0), text.section(QStringLiteral("\r\n"), 0, 0));
    memo->setSelStart(0);
    memo->setSelLength(memo->textLength());
    QCOMPARE(memo->textLength(), text.size());
    QCOMPARE(memo->selText(), text);
    memo->copy();
    QCOMPARE(QApplication::clipboard()->text(), QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));

    // Typing into it keeps them; a second setText starts afresh.
    memo->setSelStart(0);
    QTest::keyClicks(memo.get(), QStringLiteral("z"));
    QCOMPARE(memo->text(), QStringLiteral("z") + text);
    // The new text has U+E000 and no separator. Anything the memo still remembered of the first
    // text's separators could turn this character into one of them.
    memo->setText(QStringLiteral("\uE000"));
    QCOMPARE(memo->text(), QStringLiteral("\uE000"));
}

// Pasted text is the user's input: U+2028 and U+2029 break the line there,
// and a separator kept from the file stays what it is.
void TestMemoPad::pastedSeparatorsBreakLines()
{
    auto memo = makeMemo();
    memo->setText(QStringLiteral("x\u2028y"));
    memo->setSelStart(memo->textLength());
    QApplication::clipboard()->setText(QStringLiteral("1\u20282\u20293"));
    memo->paste();
    QCOMPARE(memo->text(), QStringLiteral("x\u2028y1\r\n2\r\n3"));
}

void TestMemoPad::incomingBreaksBecomeOne()
{
    QFETCH(QString, in);
    QFETCH(QString, out);
    auto memo = makeMemo();
    memo->setText(in);
    QCOMPARE(memo->text(), out);
    QCOMPARE(memo->getLineCount(), int(out.count(QStringLiteral("\r\n"))) + 1);
}

void TestMemoPad::noBreakSpaceSurvives()
{
    auto memo = makeMemo();
    // Qt's toPlainText gives U+00A0 back as an ordinary space, so a read that went through it
    // would fail here. The second line consists of nothing else.
    const QString text = QStringLiteral("a\u00A0b\r\n\u00A0");
    memo->setText(text);
    QCOMPARE(memo->text(), text);
    QCOMPARE(memo->lineText(0), QStringLiteral("a\u00A0b"));
    memo->setSelStart(0);
    memo->setSelLength(memo->textLength());
    QCOMPARE(memo->selText(), text);
}

void TestMemoPad::pasteGivesOneBreak()
{
    auto memo = makeMemo();
    memo->setText(QStringLiteral("xy"));
    memo->setSelStart(1);
    QApplication::clipboard()->setText(QStringLiteral("a\r\nb\rc"));
    memo->paste();
    QCOMPARE(memo->text(), QStringLiteral("xa\r\nb\r\ncy"));
    // The caret stands behind the pasted text: a, CR, LF, b, CR, LF and c are seven units,
    // inserted at 1.
    QCOMPARE(memo->selStart(), 8);
}

void TestMemoPad::copyGivesPlainLineFeeds()
{
    auto memo = makeMemo();
    memo->setText(QStringLiteral("ab\r\n\u00A0d"));
    memo->setSelStart(1);
    // Four units are b, CR, LF and the no-break space. The clipboard gets three characters, since
    // the break becomes one LF.
    memo->setSelLength(4);
    memo->copy();
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("b\n\u00A0"));
    QCOMPARE(TMemoPad::clipboardText(memo->selText()), QStringLiteral("b\n\u00A0"));
}

void TestMemoPad::shiftEnterTypesOneBreak()
{
    auto memo = makeMemo();
    memo->setText(QStringLiteral("ab"));
    memo->setSelStart(1);
    memo->setFocus();
    // Qt's editors insert U+2028 for Shift+Enter, which stays inside the block. The memo has to
    // start a real line, just as for Enter, so the two keys together leave an empty line between a
    // and b.
    QTest::keyClick(memo.get(), Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClick(memo.get(), Qt::Key_Return);
    QCOMPARE(memo->text(), QStringLiteral("a\r\n\r\nb"));
    QCOMPARE(memo->getLineCount(), 3);
}

void TestMemoPad::dropOfLocalFilesIsLeftToTheWindow()
{
    ProbeMemo memo;
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a.nfo"))});
    // Text is present as well, so only the URL of a local file can be the reason to refuse. The
    // web address below, also with text beside it, is accepted.
    files.setText(QStringLiteral("/tmp/a.nfo"));
    QVERIFY(!memo.canInsertFromMimeData(&files));
    QMimeData web;
    web.setUrls({QUrl(QStringLiteral("https://example.org/"))});
    web.setText(QStringLiteral("https://example.org/"));
    QVERIFY(memo.canInsertFromMimeData(&web));
    QMimeData plain;
    plain.setText(QStringLiteral("text"));
    QVERIFY(memo.canInsertFromMimeData(&plain));
}

// A press inside the selection places the caret and its release arrives;
// with Ctrl nothing is copied or moved by a drag.
void TestMemoPad::pressInsideSelectionPlacesCaret_data()
{
    QTest::addColumn<int>("modifiers");
    QTest::newRow("plain") << int(Qt::NoModifier);
    QTest::newRow("Ctrl") << int(Qt::ControlModifier);
}

void TestMemoPad::pressInsideSelectionPlacesCaret()
{
    QFETCH(int, modifiers);
    auto memo = makeMemo();
    memo->setText(QStringLiteral("hello world"));
    memo->setSel(0, 11);
    int ups = 0;
    connect(memo.get(), &TMemoPad::mouseUp, memo.get(), [&](QMouseEvent *) { ++ups; });
    // One pixel from the character's left edge the nearest caret place is the one before it, so
    // the press and charFromPos agree on the index.
    const QPoint inside = *memo->posFromChar(2) + QPoint(1, 5);
    const QPoint later = *memo->posFromChar(8) + QPoint(1, 5);
    const auto mods = Qt::KeyboardModifiers(modifiers);
    QTest::mousePress(memo->viewport(), Qt::LeftButton, mods, inside);
    // A move with the button held: a text drag would start here.
    QMouseEvent move(QEvent::MouseMove, later, memo->viewport()->mapToGlobal(later), Qt::NoButton,
                     Qt::LeftButton, mods);
    QApplication::sendEvent(memo->viewport(), &move);
    QTest::mouseRelease(memo->viewport(), Qt::LeftButton, mods, later);
    QCOMPARE(ups, 1);
    QCOMPARE(memo->text(), QStringLiteral("hello world"));
    // The press placed the caret; the move selected from there as usual.
    QCOMPARE(memo->selStart(), memo->charFromPos(inside).index);
    // The selection over the whole text is gone. What is selected now runs from the pressed
    // character to the one under the pointer at the move.
    QCOMPARE(memo->selStart() + memo->selLength(), memo->charFromPos(later).index);
}

void TestMemoPad::doubleClickOnlyRaisesSignal()
{
    auto memo = makeMemo();
    memo->setText(QStringLiteral("hello world"));
    QStringList seen;
    connect(memo.get(), &TMemoPad::mouseDown, memo.get(), [&](QMouseEvent *) { seen << "down"; });
    connect(memo.get(), &TMemoPad::mouseUp, memo.get(), [&](QMouseEvent *) { seen << "up"; });
    connect(memo.get(), &TMemoPad::doubleClicked, memo.get(), [&](QMouseEvent *) { seen << "double"; });
    // The sequence a window system delivers: the second press arrives as the
    // double-click event.
    const QPointF onWord = *memo->posFromChar(2) + QPoint(3, 5);
    const QPointF global = memo->viewport()->mapToGlobal(onWord);
    const QList<QPair<QEvent::Type, Qt::MouseButtons>> sequence = {
        {QEvent::MouseButtonPress, Qt::LeftButton},
        {QEvent::MouseButtonRelease, Qt::NoButton},
        {QEvent::MouseButtonDblClick, Qt::LeftButton},
        {QEvent::MouseButtonRelease, Qt::NoButton},
    };
    for (const auto &step : sequence) {
        QMouseEvent event(step.first, onWord, global, Qt::LeftButton, step.second, Qt::NoModifier);
        QApplication::sendEvent(memo->viewport(), &event);
    }
    // The expected order is down, up, double, up. The second press is reported as a double click
    // only, but its release still arrives, and the empty selection shows that the word was not
    // selected as Qt's editors do by themselves.
    QCOMPARE(seen.count("double"), 1);
    QVERIFY(!seen.mid(seen.indexOf("double")).contains("down"));
    QCOMPARE(seen.last(), QStringLiteral("up"));
    QCOMPARE(memo->selLength(), 0);
}

void TestMemoPad::setTextClearsUndoAndScrollsToTop()
{
    auto memo = makeMemo();
    memo->setText(numberedLines(300));
    memo->setSelStart(5);
    memo->setFocus();
    QTest::keyClicks(memo.get(), QStringLiteral("typed"));
    // This check and the one after the scroll make sure that there is something to clear.
    // Otherwise the checks behind the second setText would also pass for a memo that resets
    // nothing.
    QVERIFY(memo->isUndoAvailable());
    memo->lineScroll(100);
    QCOMPARE(memo->firstVisibleLine(), 100);
    QSignalSpy changed(memo.get(), &TMemoPad::textChanged);
    memo->setText(numberedLines(200));
    QVERIFY(changed.count() >= 1);
    QVERIFY(!memo->isUndoAvailable());
    QCOMPARE(memo->firstVisibleLine(), 0);
    QCOMPARE(memo->selStart(), 0);
}

// A text longer than one piece is converted and reported in pieces: the
// seams between them must not show, not even inside a surrogate pair or a
// line of several pieces.
void TestMemoPad::textInPiecesIsExact_data()
{
    QTest::addColumn<QString>("text");
    const int piece = TMemoPad::TextPiece;

    // The tail after the pair is exactly one piece less one character once
    // its CR LF breaks are single, so the last cut falls inside the pair.
    QString tail;
    for (int i = 0; tail.size() < piece - 1; ++i)
        tail += QStringLiteral("row %1\n").arg(i);
    tail.truncate(piece - 1);
    // The tail is cut to length while its breaks are single and widened only then. Counted with
    // single breaks the whole text has 2 * piece + 101 units, with the pair at piece + 100 and
    // piece + 101. A piece counted from the end starts at piece + 101, the second half of the
    // pair.
    tail.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    QTest::newRow("surrogate pair on a cut")
        << QString(piece + 100, QLatin1Char('a')) + QStringLiteral("\U0001F600") + tail;

    // Two full pieces and seven characters, with no break anywhere. The two separators are the
    // first characters after one full piece from the start.
    QString longLine(2 * piece + 7, QLatin1Char('x'));
    longLine[piece] = QChar(0x2028);
    longLine[piece + 1] = QChar(0xFDD0);
    QTest::newRow("one line of three pieces with separators") << longLine;

    QString lines;
    for (int i = 0; lines.size() < 3 * piece; ++i)
        lines += QStringLiteral("line %1 \u00e9\u2588\r\n").arg(i);
    QTest::newRow("many lines") << lines;
}

void TestMemoPad::textInPiecesIsExact()
{
    QFETCH(QString, text);
    auto memo = makeMemo();
    // Typing gives the memo a text, an undo step and a modified document, so the checks below show
    // that setText clears all of them.
    QTest::keyClicks(memo.get(), QStringLiteral("old"));
    QSignalSpy progress(memo.get(), &TMemoPad::workProgress);
    memo->setText(text);

    QCOMPARE(memo->textLength(), text.size());
    QVERIFY(memo->text() == text);
    QCOMPARE(memo->getLineCount(), int(text.count(QStringLiteral("\r\n"))) + 1);
    QCOMPARE(memo->selStart(), 0);
    QVERIFY(!memo->isUndoAvailable());
    // TMemoPad::text() returns the string and hides the function of that name in the base class,
    // whose result knows whether it was modified. The cast selects that one.
    QVERIFY(!static_cast<PadView &>(*memo).text().isModified());

    QVERIFY(progress.count() >= 2);
    // Each report carries the work done and the total. The amount done has to rise with every
    // report, starting above 0, and has to equal the total in the last one, or a progress display
    // would go back or never fill.
    qint64 before = 0;
    for (const QList<QVariant> &step : progress) {
        QVERIFY(step.at(0).toLongLong() > before);
        before = step.at(0).toLongLong();
    }
    QCOMPARE(before, progress.last().at(1).toLongLong());

    // The document takes edits as before: one undo step gives the text back.
    QTest::keyClicks(memo.get(), QStringLiteral("z"));
    QVERIFY(memo->text() == QStringLiteral("z") + text);
    memo->undo();
    QVERIFY(memo->text() == text);
}

// A document of one line is not laid out again at each font or tab change;
// its geometry must still follow them.
void TestMemoPad::loneLongLineFollowsFontAndTabs()
{
    auto memo = makeMemo();
    memo->setText(QStringLiteral("\t") + QString(100000, QLatin1Char('m')));
    // Unit 0 is the tab, so the width of an m is taken between units 1 and 2. posFromChar gives
    // whole pixels, which is why the expected widths are rounded.
    const auto advance = [&memo] { return memo->posFromChar(2)->x() - memo->posFromChar(1)->x(); };
    QCOMPARE(advance(), qRound(QFontMetricsF(testFont()).horizontalAdvance(QLatin1Char('m'))));

    QFont bigger = testFont();
    bigger.setPixelSize(24);
    memo->setFont(bigger);
    QCOMPARE(advance(), qRound(QFontMetricsF(bigger).horizontalAdvance(QLatin1Char('m'))));

    memo->setTabStops(4);
    const int tab = memo->posFromChar(1)->x() - memo->posFromChar(0)->x();
    // Unit 1 begins where the tab ends. The tab starts at the line's beginning, so it spans one
    // full stop of four spaces in the larger font.
    QCOMPARE(tab, qRound(4 * QFontMetricsF(bigger).horizontalAdvance(QLatin1Char(' '))));
}

// A long line is drawn from its part in view: caret, selection, block caret
// and the line's end must look exactly as Qt's editor draws the whole line.
void TestMemoPad::longLineInPartLooksTheSame_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("scrollTo"); // a position of the line, or -1 for its end
    QTest::addColumn<int>("selectFrom"); // relative to the first character in view
    QTest::addColumn<int>("selectTo");
    QTest::addColumn<bool>("overwrite");
    QTest::addColumn<bool>("unshaped"); // the font as the program sets it: no shaping
    QString plain;
    // Over 60000 characters put position 30000 far from both ends, so most of the line lies out of
    // view on either side.
    while (plain.size() < 60000)
        plain += QStringLiteral("release group cracked, supplied the NFO \u2588\u2591\u2566 ");
    QString tabFarLeft = plain;
    tabFarLeft[7] = QLatin1Char('\t');
    QString tabInView = plain;
    tabInView[30005] = QLatin1Char('\t');
    QString other = plain;
    other[30010] = QChar(0x05D0); // a right-to-left letter: drawn whole
    for (const bool unshaped : {false, true}) {
        const char *font = unshaped ? "unshaped" : "shaped";
        QTest::addRow("selection across the left edge, %s", font) << plain << 30000 << -10 << 12 << false << unshaped;
        QTest::addRow("caret in view, %s", font) << plain << 30000 << 8 << 8 << false << unshaped;
        QTest::addRow("block caret of overwrite, %s", font) << plain << 30000 << 6 << 6 << true << unshaped;
        QTest::addRow("selection through the line's end, %s", font) << plain << -1 << -20 << 1000 << false << unshaped;
        QTest::addRow("caret at the line's end, %s", font) << plain << -1 << 1000 << 1000 << false << unshaped;
        QTest::addRow("a tab far left of the view, %s", font) << tabFarLeft << 30000 << 3 << 9 << false << unshaped;
        QTest::addRow("a tab in view, %s", font) << tabInView << 30000 << 3 << 9 << false << unshaped;
        QTest::addRow("a character that is not one cell, %s", font) << other << 30000 << 3 << 9 << false << unshaped;
    }
}

void TestMemoPad::longLineInPartLooksTheSame()
{
    QFETCH(QString, line);
    QFETCH(int, scrollTo);
    QFETCH(int, selectFrom);
    QFETCH(int, selectTo);
    QFETCH(bool, overwrite);
    QFETCH(bool, unshaped);
    QApplication::setCursorFlashTime(0); // the caret stays on between the pictures
    auto memo = makeMemo(420, 200);
    if (unshaped) {
        QFont font = memo->font();
        font.setStyleStrategy(QFont::PreferNoShaping);
        memo->setFont(font);
    }
    // The neighbours make the long line number 1. They also show whether anything is drawn onto
    // the rows above and below it.
    memo->setText(QStringLiteral("short line above\r\n") + line + QStringLiteral("\r\nand one below\r\n"));
    memo->activateWindow();
    memo->setFocus();
    QVERIFY(QTest::qWaitForWindowActive(memo.get()));
    memo->setOverwriteMode(overwrite);
    const int lineStart = memo->lineIndex(1);
    const int lineEnd = lineStart + memo->lineLength(lineStart);
    const int target = scrollTo < 0 ? lineEnd : lineStart + scrollTo;
    memo->setSel(target, target);
    // setSel leaves the view where it is, so the scrolling to the target has to be asked for.
    memo->scrollCaret();
    QApplication::processEvents();
    // posFromChar also answers for the line's start, which lies far to the left of the view. Only
    // its height is used, and the point two pixels from the left edge then hits the first
    // character in view.
    const int first = memo->charFromPos(QPoint(2, memo->posFromChar(lineStart)->y() + 4)).index;
    // If the view still stood at the line's start, the drawing from the middle of the line would
    // not be tested at all.
    QVERIFY(first > lineStart);
    // The offsets count from the first character in view. -10 lies out of view to the left. 1000
    // goes past the end and is clamped to the text's length, on the empty line two below the long
    // one.
    memo->setSel(std::clamp(first + selectFrom, 0, memo->textLength()),
                 std::clamp(first + selectTo, 0, memo->textLength()));
    QApplication::processEvents();

    const QImage part = memo->viewport()->grab().toImage();

    // Qt's own editor set up alike, with the same selection and scroll
    // position, draws the whole line.
    QPlainTextEdit reference;
    reference.setLineWrapMode(QPlainTextEdit::NoWrap);
    reference.setFont(memo->font());
    reference.setTabStopDistance(memo->tabStopDistance());
    reference.setHorizontalScrollBarPolicy(memo->horizontalScrollBarPolicy());
    reference.setVerticalScrollBarPolicy(memo->verticalScrollBarPolicy());
    reference.setFixedSize(memo->size());
    reference.setOverwriteMode(overwrite);
    reference.setPlainText(memo->text());
    // The memo's picture is already taken. Hiding it leaves the reference as the active window,
    // where selection and caret are drawn as they were in the memo.
    memo->hide();
    reference.show();
    reference.activateWindow();
    reference.setFocus();
    QVERIFY(QTest::qWaitForWindowActive(&reference));
    QTextCursor cursor(reference.document());
    // QTextCursor counts a break once, as anchorPosition and cursorPosition do, so selStart would
    // not fit here. Setting the anchor first and then moving with KeepAnchor keeps the direction
    // of the selection.
    cursor.setPosition(int(memo->anchorPosition()));
    cursor.setPosition(int(memo->cursorPosition()), QTextCursor::KeepAnchor);
    reference.setTextCursor(cursor);
    // setTextCursor may scroll to show the caret, so the scroll positions are copied after it.
    reference.horizontalScrollBar()->setValue(memo->horizontalScrollBar()->value());
    reference.verticalScrollBar()->setValue(memo->verticalScrollBar()->value());
    QApplication::processEvents();
    const QImage whole = reference.viewport()->grab().toImage();
    QCOMPARE(part.size(), whole.size());
    QSet<QRgb> colours; // text, background, selection: not an empty picture
    for (int y = 0; y < part.height(); y += 2)
        for (int x = 0; x < part.width(); x += 2)
            colours.insert(part.pixel(x, y));
    QVERIFY(colours.size() > 2);
    // The comparison of whole images decides. The loops only find a place to name, and QFAIL
    // leaves the test at the first one.
    if (part != whole) {
        for (int y = 0; y < part.height(); ++y)
            for (int x = 0; x < part.width(); ++x)
                if (part.pixel(x, y) != whole.pixel(x, y))
                    QFAIL(qPrintable(QStringLiteral("first differing pixel at %1,%2").arg(x).arg(y)));
    }
}

// Without wrap a width change does not lay the document out again; the
// horizontal scroll range must still cover the longest line.
void TestMemoPad::widthChangeKeepsScrollRange()
{
    auto memo = makeMemo();
    memo->setText(QString(200, QLatin1Char('m')) + QStringLiteral("\r\nshort"));
    QApplication::processEvents();
    const QScrollBar *bar = memo->horizontalScrollBar();
    // Maximum and page step together are the width of the content. A wider view raises the page
    // step and lowers the maximum by as much, so the sum stays the same as long as the view is
    // narrower than the content.
    const int content = bar->maximum() + bar->pageStep();
    QVERIFY(content >= 200 * QFontMetricsF(testFont()).horizontalAdvance(QLatin1Char('m')));

    for (const int width : {600, 200, 320}) {
        memo->setFixedSize(width, 300);
        QApplication::processEvents();
        QCOMPARE(bar->maximum() + bar->pageStep(), content);
    }
    // Unit 200 is the CR behind the last m, the right end of the longest line. Setting the start
    // does not scroll, hence the call after it.
    memo->setSelStart(200);
    memo->scrollCaret();
    QVERIFY(memo->posFromChar(200).has_value());
}

// A wrap query far down lays out many lines and reports it; a query made
// from inside the report (as a repaint or a timer may) lays out further, and
// the first one carries on from there with the right counts.
// `pairs` pairs of lines under word wrap: "x" (one row), then a run a few
// characters wider than a row (two rows).
static QString rowPairs(int pairs, int columns)
{
    // A pair is two lines and three rows, and no break follows the last one. Two pairs give four
    // lines and six rows.
    QStringList lines;
    for (int i = 0; i < pairs; ++i)
        lines << QStringLiteral("x") << QString(columns + 3, QLatin1Char('w'));
    return lines.join(QStringLiteral("\r\n"));
}

void TestMemoPad::longWrapQueryReportsProgress()
{
    auto memo = makeMemo();
    memo->setWordWrap(true);
    const int pairs = TMemoPad::LongWrap;
    memo->setText(rowPairs(pairs, columns));

    QSignalSpy started(memo.get(), &TMemoPad::workStarted);
    QSignalSpy finished(memo.get(), &TMemoPad::workFinished);
    int reports = 0;
    int nestedLine = -1;
    connect(memo.get(), &TMemoPad::workProgress, memo.get(), [&](qint64 done, qint64 total) {
        ++reports;
        QVERIFY(done <= total);
        // Only the first report asks again. The nested query may report progress itself and would
        // otherwise enter this function over and over.
        if (reports == 1)
            nestedLine = memo->lineFromChar(memo->textLength() - 1);
    });
    QCOMPARE(memo->getLineCount(), 3 * pairs);
    QCOMPARE(nestedLine, 3 * pairs - 1);
    QVERIFY(reports >= 1);
    // Two queries ran but the work is announced once: the nested one continues the work in
    // progress and sends no start or finish of its own.
    QCOMPARE(started.count(), 1);
    QCOMPARE(finished.count(), 1);

    // Spot checks against the model: line 2k starts pair k.
    const int pairUnits = 1 + 2 + columns + 3 + 2;
    // With 20 columns a pair takes 1 + 2 + 23 + 2 = 28 units. Pair 2 then starts at unit 56 on row
    // 6, and its wide line three units further on row 7.
    for (const int k : {0, 1, pairs / 2, pairs - 1}) {
        QCOMPARE(memo->lineIndex(3 * k), k * pairUnits);
        QCOMPARE(memo->lineFromChar(k * pairUnits + 3), 3 * k + 1);
    }
}

// Word wrap on a large document goes on while the event loop runs; once it
// is done a query at the end lays out nothing more, and the counts are right.
void TestMemoPad::largeDocumentWrapsInBackground()
{
    auto memo = makeMemo();
    // Enough lines that counting takes several slices of the event loop.
    const int pairs = 5 * TMemoPad::LongWrap;
    memo->setText(rowPairs(pairs, columns));
    QSignalSpy progress(memo.get(), &TMemoPad::wrapProgress);
    memo->setWordWrap(true);
    // The signal counts lines of the text and not rows, so the end is 2 * pairs and not 3 * pairs.
    // The macro runs the event loop while it waits, and the counting needs that to go on.
    QTRY_VERIFY_WITH_TIMEOUT(!progress.isEmpty()
                                 && progress.last().at(0).toLongLong() == 2 * pairs
                                 && progress.last().at(1).toLongLong() == 2 * pairs,
                             60000);
    QVERIFY(progress.count() >= 2);

    // The spy is set up after the background has finished, so a count of 0 means that the two
    // queries found all rows counted.
    QSignalSpy started(memo.get(), &TMemoPad::workStarted);
    QCOMPARE(memo->lineFromChar(memo->textLength()), 3 * pairs - 1);
    QCOMPARE(memo->getLineCount(), 3 * pairs);
    QCOMPARE(started.count(), 0);

    // Switched off midway, the background reports that it stopped.
    memo->setWordWrap(false);
    memo->setWordWrap(true);
    memo->setWordWrap(false);
    // A total of 0 says that the counting was given up. The last report before the switches had
    // the full total, so an old report cannot satisfy this.
    QTRY_VERIFY(!progress.isEmpty() && progress.last().at(1).toLongLong() == 0);
}

// Lines that plainly fit are counted as one row without being laid out; the
// counts must be exactly Qt's own, around the width and with characters that
// are wider, narrower or need a fallback font.
void TestMemoPad::wrapCountsMatchLayout_data()
{
    QTest::addColumn<int>("width");
    QTest::newRow("narrow") << 203;
    QTest::newRow("standard") << 320;
    QTest::newRow("wide") << 611;
}

void TestMemoPad::wrapCountsMatchLayout()
{
    QFETCH(int, width);
    auto memo = makeMemo(width);
    memo->setWordWrap(true);
    // The advance is rounded up, so this is a cautious count. It need not be exact, because the
    // expected rows come from Qt and the lengths below run from three under it to two over.
    const int cols = (memo->viewport()->width() - 8) / qCeil(QFontMetricsF(testFont()).horizontalAdvance(QLatin1Char(' ')));
    QStringList lines;
    // Six lengths with ten lines each. lines.at(14) and the line numbers 12 and 14 further down
    // count on this order and belong to the second length, so a line added or dropped here moves
    // them.
    for (int n = cols - 3; n <= cols + 2; ++n) {
        lines << QString(n, QLatin1Char('m'));
        lines << QString(n - 1, QLatin1Char('a')) + QLatin1Char(' ');
        lines << QStringLiteral("word ").repeated(n / 5) + QStringLiteral("end");
        lines << QString(n / 2, QLatin1Char('\t'));
        lines << QString(n - 2, QChar(0x00E9)) + QChar(0x00A0) + QChar(0x00AD);
        lines << QString(n / 2, QChar(0x6F22));
        lines << QString(n - 2, QChar(0x2588));
        lines << QString(n + 20, QLatin1Char(' '));
        lines << QString();
        lines << QStringLiteral("short");
    }
    memo->setText(lines.join(QStringLiteral("\r\n")));
    compareRowsWithQt(*memo, "opened");
    // A failed check inside compareRowsWithQt returns from that helper only. Without this test the
    // edits would go on and hide where the first difference was.
    if (QTest::currentTestFailed())
        return;

    // Edits over several lines: each shortened wrapped line must count as
    // one row again.
    const int from = textLineStart(memo->text(), 12);
    memo->replaceRange(from, textLineStart(memo->text(), 14) + lines.at(14).size(), QStringLiteral("x\r\ny"));
    // Measured before the break below is inserted. When it is used, two units have been added in
    // front, and it lies 42 units from the end.
    const int tail = memo->textLength() - 40;
    // A break typed into a wrapped line out of view.
    const QString text = memo->text();
    // The first match is the line of cols + 1 letters, as the shorter ones come before it. The
    // breaks in front of the match give its line number.
    const int line = int(text.left(text.indexOf(QString(cols + 1, QLatin1Char('m')) + QStringLiteral("\r\n")))
                             .count(QStringLiteral("\r\n")));
    // Three characters in, the line of cols + 1 falls into parts of 3 and cols - 2 characters.
    // Both are shorter than a row, so a count kept from the wrapped line would be wrong.
    const int split = textLineStart(text, line) + 3;
    memo->replaceRange(split, split, QStringLiteral("\r\n"));
    memo->replaceRange(tail - 300, tail, QStringLiteral("tail"));
    compareRowsWithQt(*memo, "edited");
}

// Wrapped lines of plain cells are counted from their characters without a
// layout; the counts must be Qt's own for every kind of line: words around
// the row's width, words wider than the row, runs of spaces, punctuation and
// URLs with their own break opportunities, block art, in the program's
// fonts (not shaped) at widths that are and are not whole cells.
namespace {

QString randomLine(QRandomGenerator &random, const QString &kind, int columns)
{
    static const QStringList prose = {
        QStringLiteral("well-known"), QStringLiteral("(see"), QStringLiteral("below)"),
        QStringLiteral("\"quoted\""), QStringLiteral("it's"), QStringLiteral("end."),
        QStringLiteral("a,b;c:d"), QStringLiteral("1,234.56"), QStringLiteral("$5"), QStringLiteral("50%"),
        QStringLiteral("http://example.org/a/b?c=d&e=f"), QStringLiteral("x/y"), QStringLiteral("[1]"),
        QStringLiteral("{x}"), QStringLiteral("wait!"), QStringLiteral("why?"), QStringLiteral("--"),
        QStringLiteral("a\u00a0b"), QStringLiteral("caf\u00e9"), QStringLiteral("\u00bfqu\u00e9?"),
        QStringLiteral("\u0430\u0431\u0432-\u0433"), QStringLiteral("#tag"), QStringLiteral("x+y=z"),
        QStringLiteral("<b>"), QStringLiteral("a|b"), QStringLiteral("C:\\dir"), QStringLiteral("...")};
    // Corners such as U+2554 draw past their cell in some fonts: only every
    // fourth line of art has them.
    static const QString art = QStringLiteral("\u2591\u2592\u2593\u2588\u2584\u2580\u2550\u2551\u2500\u2502 \u2554\u255d");
    const int artChoices = int(art.size()) - (random.bounded(4) == 0 ? 0 : 2);
    // A target and not a limit: the word that reaches it may go beyond. The lines run from empty
    // to somewhat over five rows.
    const int length = int(random.bounded(5 * columns + 2));
    QString line;
    if (random.bounded(8) == 0)
        line += QString(int(random.bounded(columns + 2)), QLatin1Char(' '));
    while (line.size() < length) {
        // One draw decides the word and the gap behind it. 0 gives a run of w, 1 to 8 a piece of
        // prose if that kind is wanted, and the rest one to twelve letters or digits. 1 also makes
        // a gap of up to nearly a row, and 2 one of two spaces. Art is added character by
        // character, without gaps.
        const int pick = int(random.bounded(20));
        if (kind == QLatin1String("art")) {
            line += art.at(int(random.bounded(artChoices)));
            continue;
        }
        if (pick == 0) {
            line += QString(int(random.bounded(columns + 8)), QLatin1Char('w')); // around the row or wider
        } else if (kind == QLatin1String("prose") && pick < 9) {
            line += prose.at(int(random.bounded(int(prose.size()))));
        } else {
            const int letters = 1 + int(random.bounded(12));
            for (int i = 0; i < letters; ++i) {
                static const char pool[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
                // sizeof counts the terminating zero of the literal, which must not be drawn.
                line += QLatin1Char(pool[random.bounded(int(sizeof pool) - 1)]);
            }
        }
        // The long gap can also turn out as 0 spaces, and then the word grows together with the
        // next.
        line += QString(pick == 1 ? int(random.bounded(columns)) : 1 + int(pick == 2), QLatin1Char(' '));
    }
    return line;
}

} // namespace

void TestMemoPad::wrapCountsWithoutLayoutMatchLayout_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("pixels");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("kind");
    // The program's own block-art fonts, at their cell heights.
    for (const char *file : {"fdata.nf", "tfdata.nf"})
        QVERIFY(QFontDatabase::addApplicationFont(QStringLiteral(ORVANE_SOURCE_DIR "/resources/fonts/")
                                                  + QLatin1String(file)) != -1);
    const QString mono = QStringLiteral("DejaVu Sans Mono");
    for (const QString &kind : {QStringLiteral("words"), QStringLiteral("prose"), QStringLiteral("art")}) {
        for (const int width : {203, 320, 333, 611}) {
            QTest::addRow("%s, %s 16, %d", qPrintable(kind), qPrintable(mono), width) << mono << 16 << width << kind;
            QTest::addRow("%s, ASCII 16, %d", qPrintable(kind), width) << QStringLiteral("ASCII") << 16 << width << kind;
        }
        QTest::addRow("%s, %s 13, 320", qPrintable(kind), qPrintable(mono)) << mono << 13 << 320 << kind;
        QTest::addRow("%s, ASCII EGA 14, 333", qPrintable(kind)) << QStringLiteral("ASCII EGA") << 14 << 333 << kind;
    }
}

void TestMemoPad::wrapCountsWithoutLayoutMatchLayout()
{
    QFETCH(QString, family);
    QFETCH(int, pixels);
    QFETCH(int, width);
    QFETCH(QString, kind);
    auto memo = makeMemo(width);
    QFont font(family);
    font.setPixelSize(pixels);
    font.setFixedPitch(true);
    font.setStyleStrategy(QFont::PreferNoShaping);
    memo->setFont(font);
    // Qt takes another font without a word if the family is missing. The rows could then still
    // agree, but not for the font this case is about.
    QCOMPARE(QFontInfo(font).family(), family);
    memo->setWordWrap(true);
    // Only steers how long the random lines are. The expected rows come from Qt, so a small error
    // here does no harm.
    const int cols = int((memo->viewport()->width() - 8) / QFontMetricsF(font).horizontalAdvance(QLatin1Char(' ')));

    // The seed depends on width and size, for example 320 * 31 + 16 = 9936, so the texts vary
    // between the cases and are the same in every run.
    QRandomGenerator random(quint32(width * 31 + pixels));
    QStringList lines;
    for (int i = 0; i < 600; ++i)
        lines << randomLine(random, kind, cols);
    memo->setText(lines.join(QStringLiteral("\r\n")));
    memo->setSelStart(memo->textLength());
    compareRowsWithQt(*memo, "opened");
    if (QTest::currentTestFailed())
        return;

    // Edits over several lines leave the changed lines to be counted again:
    // lines joined, split, rewritten.
    for (int k = 0; k < 40; ++k) {
        // Read again in each round, because the edit before has moved the offsets behind it.
        const QString text = memo->text();
        const int lineTotal = int(text.count(QStringLiteral("\r\n"))) + 1;
        // At most lineTotal - 3, so that number + 2 is still a line. textLineStart has no answer
        // beyond the last one.
        const int number = int(random.bounded(lineTotal - 2));
        const int start = textLineStart(text, number);
        // The start of the next line less its two units of break. Starts at 10 and 17 give a
        // length of 5.
        const int length = textLineStart(text, number + 1) - 2 - start;
        const int nextLength = textLineStart(text, number + 2) - 2 - (start + length + 2);
        const int cut = start + int(random.bounded(length + 1));
        const QString line = randomLine(random, kind, cols);
        // The cases change the number of lines by -1, +1 and 0. In the first the range is just the
        // CR LF, and in the last it ends before the second line's break, which stays.
        switch (k % 3) {
        case 0: // joined with the next line
            memo->replaceRange(start + length, start + length + 2, line);
            break;
        case 1: // split in two
            memo->replaceRange(cut, cut, line + QStringLiteral("\r\n"));
            break;
        default: // rewritten with its neighbour
            memo->replaceRange(start, start + length + 2 + nextLength,
                               line + QStringLiteral("\r\n") + randomLine(random, kind, cols));
            break;
        }
    }
    // The forty edits ask only for the text, never for rows, so the changed lines pile up
    // uncounted until this comparison asks for all of them.
    compareRowsWithQt(*memo, "edited");
}

// Every display line must come out as Qt's own plain-text editor lays the
// same text out, wrapped and not, after width changes, wrap switches and
// edits of every kind, with tabs and characters of two cells.
void TestMemoPad::layoutIsQtsOwn_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("pixels");
    QTest::addColumn<QString>("kind");
    const QString mono = QStringLiteral("DejaVu Sans Mono");
    QTest::newRow("words") << mono << 16 << QStringLiteral("words");
    QTest::newRow("prose, 13 px") << mono << 13 << QStringLiteral("prose");
    QTest::newRow("art, ASCII") << QStringLiteral("ASCII") << 16 << QStringLiteral("art");
}

void TestMemoPad::layoutIsQtsOwn()
{
    QFETCH(QString, family);
    QFETCH(int, pixels);
    QFETCH(QString, kind);
    QVERIFY(QFontDatabase::addApplicationFont(QStringLiteral(ORVANE_SOURCE_DIR "/resources/fonts/fdata.nf")) != -1);
    auto memo = makeMemo(333);
    QFont font(family);
    font.setPixelSize(pixels);
    font.setFixedPitch(true);
    font.setStyleStrategy(QFont::PreferNoShaping);
    memo->setFont(font);

    QRandomGenerator random(quint32(pixels * 7 + kind.size()));
    QStringList lines;
    for (int i = 0; i < 240; ++i) {
        // The lines are made for 30 columns whatever the width, so the same text wraps differently
        // at each size set below.
        QString line = randomLine(random, kind, 30);
        if (i % 9 == 0)
            line.insert(int(random.bounded(line.size() + 1)), QStringLiteral("\t\tx\t"));
        if (i % 13 == 0)
            line += QString(int(random.bounded(40)), QChar(0x6F22)); // two cells each, from a fallback font
        lines << line;
    }
    memo->setText(lines.join(QStringLiteral("\r\n")));

    // Each call builds a fresh reference, so Qt's side carries nothing over. The memo goes through
    // all the steps in one life, and a row left from an earlier width or wrap setting shows up as
    // a difference.
    const auto compare = [&memo](const QString &when) { compareRowsWithQt(*memo, qPrintable(when)); };

    compare(QStringLiteral("unwrapped"));
    memo->setWordWrap(true);
    compare(QStringLiteral("wrapped"));
    memo->setFixedSize(611, 300);
    compare(QStringLiteral("wider"));

    // A key typed into a line, a break typed, lines joined, several replaced.
    memo->setSelStart(memo->lineIndex(memo->lineFromChar(memo->textLength() / 3)) + 2);
    QTest::keyClicks(memo.get(), QStringLiteral("typed words that make the line wrap once more or not"));
    QTest::keyClick(memo.get(), Qt::Key_Return);
    // The caret goes to the start of a display row. If that row begins a line, Backspace joins it
    // with the line before. If it continues one, Backspace takes a character out of the middle of
    // the line.
    memo->setSelStart(memo->lineIndex(memo->lineFromChar(memo->textLength() / 2)));
    QTest::keyClick(memo.get(), Qt::Key_Backspace);
    const int from = memo->textLength() / 5;
    memo->replaceRange(from, from + 400, randomLine(random, kind, 30) + QStringLiteral("\r\n") + randomLine(random, kind, 30));
    compare(QStringLiteral("edited"));
    memo->setFixedSize(203, 300);
    compare(QStringLiteral("narrower"));
    memo->setWordWrap(false);
    compare(QStringLiteral("unwrapped again"));
    memo->setWordWrap(true);
    compare(QStringLiteral("wrapped again"));
}

// Keys typed at the end of a wrapped document make its last line wrap onto
// new rows below the view: the scroll range must grow as each row appears,
// and the view follow the caret.
void TestMemoPad::typedRowBelowTheViewScrollsIn()
{
    auto memo = makeMemo();
    memo->setWordWrap(true);
    QStringList lines;
    for (int i = 0; i < 60; ++i)
        lines << QStringLiteral("line %1").arg(i);
    memo->setText(lines.join(QStringLiteral("\r\n")));
    QTest::keyClick(memo.get(), Qt::Key_End, Qt::ControlModifier);
    const int rows = memo->getLineCount();
    // Six characters, repeated 3 * columns / 6 times, make about three rows of text. They are
    // added to a row already begun, so at least two new rows must appear.
    QTest::keyClicks(memo.get(), QStringLiteral(" words").repeated(3 * columns / 6));
    QApplication::processEvents();
    QVERIFY(memo->getLineCount() >= rows + 2);
    QVERIFY(memo->viewport()->rect().contains(memo->cursorRect()));
    const QScrollBar *bar = memo->verticalScrollBar();
    QCOMPARE(bar->value(), bar->maximum());
    // The bar counts display rows, so its value is the number of the row at the top.
    QCOMPARE(memo->firstVisibleLine(), bar->value());
}

// Word wrap takes a run of such characters for one word; Qt's line breaking
// must agree: every pair of ASCII, Latin-1, box drawing and block characters
// among them, and random runs of all of them.
void TestMemoPad::inertCharactersHaveNoBreakBetween()
{
    // The loop begins behind the space at 0x20 and lets breaksOnlyAtSpaces itself choose the set,
    // so a character newly accepted there is tested without a change here.
    QString inert;
    for (char16_t u = 0x21; u < 0x3000; ++u) {
        if (TMemoPad::breaksOnlyAtSpaces(QChar(u)))
            inert += QChar(u);
    }
    // An empty or very small set would let all the checks below pass without testing anything, so
    // some known members are asked for first.
    QVERIFY(inert.contains(QLatin1Char('a')) && inert.contains(QLatin1Char('7')) && inert.contains(QChar(0x2588)));
    for (const char c : {'-', '/', '(', ')', '.', ',', '!', '?', '|'})
        QVERIFY2(!inert.contains(QLatin1Char(c)), &c);
    // The finder also reports the end of the run, where a break is always allowed, and -1 after
    // that. Only a boundary strictly inside counts, and the first such one is returned.
    const auto innerBreak = [](const QString &run) {
        QTextBoundaryFinder finder(QTextBoundaryFinder::Line, run);
        for (qsizetype b = finder.toNextBoundary(); b > 0 && b < run.size(); b = finder.toNextBoundary())
            return b;
        return qsizetype(-1);
    };
    // The number of pairs grows with the square of the set, so only the frequent ranges are tried
    // pair by pair. Random runs cover the others.
    QString common;
    for (const QChar c : std::as_const(inert)) {
        if (c.unicode() < 0x100 || (c.unicode() >= 0x2500 && c.unicode() < 0x25A0))
            common += c;
    }
    for (const QChar a : std::as_const(common)) {
        for (const QChar b : std::as_const(common)) {
            const QString pair = QString(a) + b;
            QVERIFY2(innerBreak(pair) < 0, qPrintable(QStringLiteral("break in \"%1\" (U+%2 U+%3)")
                                                          .arg(pair).arg(a.unicode(), 4, 16).arg(b.unicode(), 4, 16)));
        }
    }
    QRandomGenerator random(7);
    // Runs of 2 to 13 characters also meet line breaking rules that look at more than two
    // neighbours.
    for (int i = 0; i < 20000; ++i) {
        QString run;
        const int length = 2 + int(random.bounded(12));
        for (int k = 0; k < length; ++k)
            run += inert.at(int(random.bounded(int(inert.size()))));
        QVERIFY2(innerBreak(run) < 0, qPrintable(run));
    }
}

// Rows counted without a layout must reach the scroll bar: the end of the
// document is then in view after Ctrl+End, as the user sees it.
void TestMemoPad::wrapCountedLinesReachTheScrollBar()
{
    auto memo = makeMemo(320, 200);
    QFont font = memo->font();
    font.setStyleStrategy(QFont::PreferNoShaping);
    memo->setFont(font);
    QStringList lines;
    for (int i = 0; i < 400; ++i)
        lines << QStringLiteral("line %1 ").arg(i) + QStringLiteral("word ").repeated(20);
    memo->setText(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\nthe end"));
    memo->setWordWrap(true);
    QApplication::processEvents();
    const int rows = memo->getLineCount();
    QVERIFY2(rows > 3 * 400, qPrintable(QString::number(rows)));

    memo->activateWindow();
    memo->setFocus();
    QTest::keyClick(memo.get(), Qt::Key_End, Qt::ControlModifier);
    QApplication::processEvents();
    QVERIFY2(memo->viewport()->rect().contains(memo->cursorRect()),
             qPrintable(QStringLiteral("caret at %1,%2 of a %3 px high view; scroll bar %4 of %5, %6 rows")
                            .arg(memo->cursorRect().x()).arg(memo->cursorRect().y())
                            .arg(memo->viewport()->height()).arg(memo->verticalScrollBar()->value())
                            .arg(memo->verticalScrollBar()->maximum()).arg(rows)));
    QCOMPARE(memo->verticalScrollBar()->value(), memo->firstVisibleLine());
    QCOMPARE(memo->lineFromChar(memo->textLength()), rows - 1);
}

void TestMemoPad::selStartDoesNotScrollSelLengthDoes()
{
    auto memo = makeMemo();
    memo->setText(numberedLines(300));
    const int target = memo->lineIndex(200);
    memo->setSelStart(target);
    QCOMPARE(memo->firstVisibleLine(), 0);
    QCOMPARE(memo->selStart(), target);
    memo->setSelLength(3);
    const int first = memo->firstVisibleLine();
    QVERIFY2(first > 150 && first <= 200, qPrintable(QString::number(first)));
    QCOMPARE(memo->selText(), QStringLiteral("lin"));
}

void TestMemoPad::setSelKeepsDirection()
{
    auto memo = makeMemo();
    memo->setText(numberedLines(300));
    // The first argument is the anchor and the second the caret. Here the caret ends up in front,
    // so selStart reports the second. Unit 3 lies before the first break, where units and document
    // positions are still equal.
    memo->setSel(memo->lineIndex(250), 3);
    QCOMPARE(memo->firstVisibleLine(), 0);
    QCOMPARE(memo->selStart(), 3);
    QCOMPARE(memo->selLength(), memo->lineIndex(250) - 3);
    QCOMPARE(memo->cursorPosition(), qsizetype(memo->positionFromUnit(3)));
}

void TestMemoPad::lineScrollSetsFirstVisibleLine_data()
{
    QTest::addColumn<bool>("wrap");
    QTest::newRow("no wrap") << false;
    QTest::newRow("wrap") << true;
}

void TestMemoPad::lineScrollSetsFirstVisibleLine()
{
    QFETCH(bool, wrap);
    auto memo = makeMemo();
    memo->setWordWrap(wrap);
    QStringList lines;
    for (int i = 0; i < 200; ++i)
        lines << QString(i % 3 == 0 ? 75 : 5, QLatin1Char('a' + i % 26));
    memo->setText(lines.join(QStringLiteral("\r\n")));
    // lineScroll moves by display rows from where the view stands: 40, then 47, then 37. Under
    // wrap the lines of 75 characters take several rows each, so a count in lines would end
    // elsewhere.
    memo->lineScroll(40);
    QCOMPARE(memo->firstVisibleLine(), 40);
    memo->lineScroll(7);
    QCOMPARE(memo->firstVisibleLine(), 47);
    memo->lineScroll(-10);
    QCOMPARE(memo->firstVisibleLine(), 37);
    const TMemoPad::CharPosition top = memo->charFromPos(QPoint(6, 6));
    QCOMPARE(top.line, 37);
    QCOMPARE(top.index, memo->lineIndex(37));
    // From row 37 this would go to -63, and the view stops at 0.
    memo->lineScroll(-100);
    QCOMPARE(memo->firstVisibleLine(), 0);
}

void TestMemoPad::wrappedLinesFollowEdits()
{
    auto memo = makeMemo();
    memo->setWordWrap(true);
    QString text = numberedLines(400);
    memo->setText(text);
    // Asking for the count here makes the memo count all rows before the edits, so they have to
    // correct a finished count and not just delay a first one.
    QCOMPARE(memo->getLineCount(), 400);

    // One line grows to three rows; an early edit inserts new lines.
    const QString run(2 * columns + 1, QLatin1Char('z'));
    const int at = memo->lineIndex(10);
    memo->setSelStart(at);
    memo->insertPlainText(run);
    text.insert(at, run);
    QCOMPARE(memo->text(), text);
    // This edit lies before the earlier one and adds lines, so rows already corrected have to move
    // as well.
    memo->setSelStart(memo->lineIndex(3));
    memo->insertPlainText(QStringLiteral("x\n") + run + QStringLiteral("\nz"));
    // The inserted text had single LF breaks. Reading it back gives CR LF, which the model counts
    // in.
    text = memo->text();

    const QVector<Row> rows = modelRows(text, columns);
    QCOMPARE(memo->getLineCount(), int(rows.size()));
    for (int r = 0; r < rows.size(); r += 7)
        QCOMPARE(memo->lineIndex(r), rows[r].start);
    QCOMPARE(memo->lineFromChar(int(text.size())), int(rows.size()) - 1);
}

void TestMemoPad::wrappedLinesFollowWidth()
{
    auto memo = makeMemo();
    memo->setWordWrap(true);
    QStringList lines;
    for (int i = 0; i < 120; ++i)
        lines << QString(i % 4 == 0 ? 3 * columns / 2 : 4, QLatin1Char('k'));
    const QString text = lines.join(QStringLiteral("\r\n"));
    memo->setText(text);
    QCOMPARE(memo->getLineCount(), int(modelRows(text, columns).size()));

    // Ten more characters and a few pixels to spare. The check below makes sure that the row
    // really became wider before the memo is narrowed again.
    memo->setFixedSize(320 + 10 * int(QFontMetricsF(testFont()).horizontalAdvance('k')) + 4, 300);
    QApplication::processEvents();
    const int wider = wrapColumns(*memo);
    QVERIFY(wider > columns);
    memo->setText(text);
    // The result does not matter. The call makes the memo count its rows at the wide setting, so
    // there are counts that the change of width has to throw away.
    memo->getLineCount();
    memo->setFixedSize(320, 300);
    QApplication::processEvents();
    const QVector<Row> rows = modelRows(text, columns);
    QCOMPARE(memo->getLineCount(), int(rows.size()));
    QCOMPARE(memo->lineIndex(int(rows.size()) - 1), rows.last().start);
}

void TestMemoPad::deleteLine_data()
{
    QTest::addColumn<bool>("wrap");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("expected");
    QTest::newRow("middle") << false << QStringLiteral("a\r\nbb\r\nc") << 1 << QStringLiteral("a\r\nc");
    // The last line has no break behind it, so only its characters go. The break before it stays
    // and leaves an empty last line.
    QTest::newRow("last keeps break before it")
        << false << QStringLiteral("a\r\nbb\r\nccc") << 2 << QStringLiteral("a\r\nbb\r\n");
    QTest::newRow("beyond the end") << false << QStringLiteral("a\r\nb") << 5 << QStringLiteral("a\r\nb");
    const QString longLine = QString(45, QLatin1Char('l'));
    // The expected text depends on the wrap width and is worked out below.
    QTest::newRow("wrapped row") << true << QStringLiteral("x\r\n") + longLine << 1 << QString();
}

void TestMemoPad::deleteLine()
{
    QFETCH(bool, wrap);
    QFETCH(QString, text);
    QFETCH(int, line);
    QFETCH(QString, expected);
    auto memo = makeMemo();
    memo->setWordWrap(wrap);
    memo->setText(text);
    QString want = expected;
    if (wrap) {
        // The first row of the wrapped line goes, its other rows stay.
        const QVector<Row> rows = modelRows(text, columns);
        want = text;
        // A wrapped row has no break of its own, so exactly its characters are removed, and the
        // rest of the line flows together.
        want.remove(rows[line].start, rows[line].length);
    }
    memo->deleteLine(line);
    QCOMPARE(memo->text(), want);
    // One undo step brings the line back.
    QCOMPARE(memo->isUndoAvailable(), want != text);
    // For a line beyond the end nothing was changed and there is no step to undo. The call must
    // then leave the text alone.
    memo->undo();
    QCOMPARE(memo->text(), text);
}

void TestMemoPad::tabStopsFollowFont()
{
    auto memo = makeMemo();
    memo->setTabStops(4);
    QCOMPARE(memo->tabStopDistance(), 4 * QFontMetricsF(testFont()).horizontalAdvance(' '));
    QFont bigger = testFont();
    bigger.setPixelSize(24);
    // setTabStops is not called again: the memo has to remember the count of 4 and work out the
    // distance anew for the larger font.
    memo->setFont(bigger);
    QCOMPARE(memo->tabStopDistance(), 4 * QFontMetricsF(bigger).horizontalAdvance(' '));
    memo->setText(QStringLiteral("\tb"));
    const QPoint b = *memo->posFromChar(1);
    const QPoint a = *memo->posFromChar(0);
    QCOMPARE(b.x() - a.x(), qRound(4 * QFontMetricsF(bigger).horizontalAdvance(' ')));
}

void TestMemoPad::scrollBarsFollowWrap()
{
    auto memo = makeMemo();
    // The bars are fixed on or off and do not depend on the text, so the viewport keeps its width,
    // and with it the wrap, however long the text gets.
    memo->setWordWrap(true);
    QCOMPARE(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    memo->setWordWrap(false);
    QCOMPARE(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
}

void TestMemoPad::readOnlyKeepsKeyboardSelection()
{
    auto memo = makeMemo();
    memo->setText(QStringLiteral("abcdef"));
    // Qt's own editors by default allow only the mouse to select once they are read-only. The memo
    // has to keep the keyboard, while typed letters must do nothing.
    memo->setReadOnly(true);
    memo->setSelStart(1);
    memo->setFocus();
    QTest::keyClick(memo.get(), Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(memo.get(), Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClicks(memo.get(), QStringLiteral("zz"));
    QCOMPARE(memo->text(), QStringLiteral("abcdef"));
    QCOMPARE(memo->selText(), QStringLiteral("bc"));
}

void TestMemoPad::keyDownComesBeforeTheKeyMouseDownAfterThePress()
{
    auto memo = makeMemo();
    memo->setText(QStringLiteral("abc\r\ndef"));
    memo->setSelStart(0);
    memo->setFocus();
    QString textAtKeyDown;
    connect(memo.get(), &TMemoPad::keyDown, memo.get(), [&](QKeyEvent *) { textAtKeyDown = memo->text(); });
    QTest::keyClick(memo.get(), Qt::Key_X);
    // The handler has to see the text without the x. For the mouse it is the other way round: the
    // caret has already moved when mouseDown arrives.
    QCOMPARE(textAtKeyDown, QStringLiteral("abc\r\ndef"));
    QCOMPARE(memo->text(), QStringLiteral("xabc\r\ndef"));

    int caretAtMouseDown = -1;
    connect(memo.get(), &TMemoPad::mouseDown, memo.get(), [&](QMouseEvent *) { caretAtMouseDown = memo->selStart(); });
    // The typed x has moved everything by one: x, a, b, c are 0 to 3, the break is 4 and 5, d is 6
    // and e is 7.
    const QPoint onE = *memo->posFromChar(7) + QPoint(1, 5);
    QTest::mouseClick(memo->viewport(), Qt::LeftButton, Qt::NoModifier, onE);
    QCOMPARE(caretAtMouseDown, 7);

    QSignalSpy moves(memo.get(), &TMemoPad::mouseMove);
    // No button is held, so the signal is also wanted for plain hovering. The event goes straight
    // to the viewport, and whether the widget tracks the mouse plays no part here.
    QMouseEvent hover(QEvent::MouseMove, QPointF(onE), memo->viewport()->mapToGlobal(QPointF(onE)),
                      Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(memo->viewport(), &hover);
    QCOMPARE(moves.count(), 1);
}

// Widgets, fonts and the clipboard need a full application object, which this macro creates before
// the tests run.
QTEST_MAIN(TestMemoPad)
#include "tst_memopad.moc"
