// The display-row index against a plain vector of row counts summed line by
// line: random resets, edits of a real text, slices of counting and queries,
// with every call of the counter checked against the lines the answer needs.

#include "pad/pad_rows.h"
#include "pad/pad_text.h"

#include <QRandomGenerator>
#include <QtTest>

#include <vector>

// Checks an index that maps lines of text to display rows and back while counting a line's rows as
// late as it can. An uncounted line stands for one row, so the cheap queries answer from what is
// known so far, and the exact ones first count the lines they depend on. Where the work itself
// matters, the counter handed to the index notes the lines it is asked for, and the test compares
// that list as well as the answer. Edits arrive through applyChange, either from the listener of a
// real PadText or from changes filled in by hand, and make only the touched lines uncounted again.
Q_DECLARE_METATYPE(std::vector<int>)

namespace {

// Rows of a line wrapped at width characters, from the text alone.
int wrappedRows(const PadText &text, int line, int width)
{
    // An empty line still takes one row, and a length that is an exact multiple of the width adds
    // a row: at width 7, lengths 0 to 6 give 1, length 7 gives 2 and length 14 gives 3. The index
    // and the model both use this rule, so only its consistency matters here.
    return 1 + int(text.lineLength(line) / width);
}

// Both ends are included. A last before first gives an empty list, which the data tables use to
// say that no line is counted, as with 0 and -1.
std::vector<int> range(int first, int last)
{
    std::vector<int> lines;
    for (int line = first; line <= last; ++line)
        lines.push_back(line);
    return lines;
}

QString describe(const std::vector<int> &lines)
{
    QStringList parts;
    for (int line : lines)
        parts << QString::number(line);
    return QLatin1Char('{') + parts.join(QLatin1Char(',')) + QLatin1Char('}');
}

// Every cheap answer against rows given line by line, summed the slow way.
bool sameAsModel(const PadRows &rows, const std::vector<int> &model, const std::vector<char> &counted, QString *why)
{
    const int n = int(model.size());
    if (rows.lineCount() != n) {
        *why = QStringLiteral("%1 lines, expected %2").arg(rows.lineCount()).arg(n);
        return false;
    }
    int sum = 0;
    // Starting at n lets one number stand for both answers: if no uncounted line is found it stays
    // n, which is also what countedThrough() must return when all lines are counted.
    int firstUncounted = n;
    std::vector<PadRows::Place> places;
    for (int line = 0; line < n; ++line) {
        // sum holds the rows of the lines before this one, because it grows only at the end of the
        // loop body. With model rows 2, 1, 3 the first rows expected are 0, 2 and 3.
        if (rows.rowsOf(line) != model[size_t(line)] || rows.firstRow(line) != sum
            || rows.isCounted(line) != bool(counted[size_t(line)])) {
            *why = QStringLiteral("line %1: %2 rows from %3, counted %4; expected %5 rows from %6, counted %7")
                       .arg(line)
                       .arg(rows.rowsOf(line))
                       .arg(rows.firstRow(line))
                       .arg(rows.isCounted(line))
                       .arg(model[size_t(line)])
                       .arg(sum)
                       .arg(bool(counted[size_t(line)]));
            return false;
        }
        if (!counted[size_t(line)])
            firstUncounted = std::min(firstUncounted, line);
        // Lists the place of each row in order, so that the index in places is the row number.
        // Rows 2, 1 give {0,0}, {0,1}, {1,0}.
        for (int row = 0; row < model[size_t(line)]; ++row)
            places.push_back({line, row});
        sum += model[size_t(line)];
    }
    // The line just past the end is a valid argument of firstRow and gives the total.
    if (rows.rowCount() != sum || rows.firstRow(n) != sum) {
        *why = QStringLiteral("%1 rows, expected %2").arg(rows.rowCount()).arg(sum);
        return false;
    }
    if (rows.countedThrough() != firstUncounted || rows.allCounted() != (firstUncounted == n)) {
        *why = QStringLiteral("counted through %1, expected %2").arg(rows.countedThrough()).arg(firstUncounted);
        return false;
    }
    // Rows inside a line start at 0, hence the - 1.
    const PadRows::Place last{n - 1, model.back() - 1};
    places.push_back(last); // rows past the end: the last row
    places.push_back(last);
    // The range runs from one row before the text to two rows past it, as places holds the total
    // plus the two extra entries. Row -1 must give a default Place.
    for (int row = -1; row < int(places.size()); ++row) {
        const PadRows::Place expected = row < 0 ? PadRows::Place{} : places[size_t(row)];
        const PadRows::Place place = rows.lineOfRow(row);
        if (!(place == expected)) {
            *why = QStringLiteral("row %1 in line %2 row %3, expected line %4 row %5")
                       .arg(row)
                       .arg(place.line)
                       .arg(place.row)
                       .arg(expected.line)
                       .arg(expected.row);
            return false;
        }
    }
    return true;
}

// Gives breaks + 1 lines of 0 to maxLength characters, since bounded() excludes its argument.
// Empty lines do occur, and there is no break after the last line.
QString randomLines(QRandomGenerator &random, int breaks, int maxLength)
{
    QString text;
    for (int i = 0; i <= breaks; ++i) {
        if (i > 0)
            text += QLatin1Char('\n');
        text += QString(int(random.bounded(maxLength + 1)), QLatin1Char('x'));
    }
    return text;
}

} // namespace

// QTest runs the private slots as tests and calls a slot's _data partner first to get its rows. As
// the class with Q_OBJECT lives in a .cpp, the moc file has to be included at the end.
class TestPadRows : public QObject {
    Q_OBJECT
private slots:
    void randomAgainstModel_data();
    void randomAgainstModel();
    void exactQueriesCountOnlyWhatTheyNeed_data();
    void exactQueriesCountOnlyWhatTheyNeed();
    void editsForgetOnlyTheirLines_data();
    void editsForgetOnlyTheirLines();
    void countsInSlicesAroundEdits();
    void scatteredLinesAreFoundAgain_data();
    void scatteredLinesAreFoundAgain();
    void countsBelowOneAreOneRow();
    void aMillionLinesStayNearEightMegabytes();
};

void TestPadRows::randomAgainstModel_data()
{
    // The seed is part of the row, so a failing round comes back with the same sequence of actions
    // on the next run.
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<int>("startLines");
    QTest::addColumn<int>("maxBreaks"); // most breaks one edit adds
    QTest::newRow("few lines, small edits") << 1u << 3 << 2;
    QTest::newRow("some lines, mixed edits") << 2u << 60 << 20;
    QTest::newRow("many lines, large pastes") << 3u << 400 << 500;
}

// Each round does one random action on the index, predicts which lines the counter must be called
// for, and then compares all cheap answers with the model. The model keeps only the counted flags;
// the row counts are worked out anew from the text, so they can't go stale.
void TestPadRows::randomAgainstModel()
{
    QFETCH(quint32, seed);
    QFETCH(int, startLines);
    QFETCH(int, maxBreaks);
    QRandomGenerator random(seed);

    PadText text(randomLines(random, startLines - 1, 30));
    int width = 7;
    std::vector<int> calls;
    // The counter reads text and width by reference at the time of the call. Counts already stored
    // don't follow a new width, so a change of width has to come with a reset.
    PadRows rows(
        [&](int line) {
            calls.push_back(line);
            return wrappedRows(text, line, width);
        },
        text.lineCount());
    // The model: which lines are counted; their rows come from the text.
    std::vector<char> counted(size_t(text.lineCount()), 0);
    text.setListener([&](const PadText::Change &change) {
        rows.applyChange(change);
        const auto after = counted.begin() + change.line + 1;
        counted.erase(after, after + change.linesRemoved);
        // The position is taken from begin() again because the erase above made the iterator after
        // invalid.
        counted.insert(counted.begin() + change.line + 1, size_t(change.linesAdded), 0);
        counted[size_t(change.line)] = 0;
    });
    // The lines come out in ascending order, the order in which the counter is expected to be
    // called. A last before first gives an empty list.
    const auto uncountedIn = [&](int first, int last) {
        std::vector<int> lines;
        for (int line = first; line <= last; ++line) {
            if (!counted[size_t(line)])
                lines.push_back(line);
        }
        return lines;
    };

    for (int round = 0; round < 600; ++round) {
        const int n = text.lineCount();
        // The static_cast is needed: written as truth(size_t(n)), the line would declare a
        // function instead of a vector.
        std::vector<int> truth(static_cast<size_t>(n));
        for (int line = 0; line < n; ++line)
            truth[size_t(line)] = wrappedRows(text, line, width);
        // Sums the lines before the given one, so truthBefore(0) is 0 and truthBefore(n) is the
        // total. It holds for the text and width at the start of the round and isn't used after an
        // edit or a reset.
        const auto truthBefore = [&](int line) {
            int sum = 0;
            for (int i = 0; i < line; ++i)
                sum += truth[size_t(i)];
            return sum;
        };

        // Stays empty for resets and edits, so these actions fail the later check if they call the
        // counter at all.
        std::vector<int> expectedCalls;
        calls.clear();
        // The twelve values weight the actions: one is a reset, four are edits, two are slices,
        // two look up a row, and the other three exact queries get one each.
        const int action = int(random.bounded(12));
        QString what;
        if (action == 0) {
            width = 1 + int(random.bounded(12));
            // The reset has to follow the new width, and the flags are cleared with it, since none
            // of the old counts holds any more.
            rows.reset(n);
            counted.assign(size_t(n), 0);
            what = QStringLiteral("reset at width %1").arg(width);
        } else if (action <= 4) {
            // An edit: typing, breaks, pastes of many lines, removals across
            // lines, replacements, undo and redo.
            const qsizetype position = random.bounded(int(text.size()) + 1);
            // Whatever the kind, the index and the flags hear of the edit only through the
            // listener set above, undo and redo included.
            const int kind = int(random.bounded(6));
            if (kind == 0) {
                text.insert(position, QStringLiteral("abc").left(1 + int(random.bounded(3))));
            } else if (kind == 1) {
                text.insert(position, randomLines(random, 1 + int(random.bounded(maxBreaks)), 20));
            } else if (kind == 2) {
                const int from = int(random.bounded(n));
                const int to = std::min(n - 1, from + int(random.bounded(maxBreaks + 1)));
                // Removes from the start of one line to the start of another plus 0 to 2
                // characters, so the end falls at a line start or shortly after it. When both
                // lines are the same and the extra is 0, the length is 0.
                text.remove(text.lineStart(from), text.lineStart(to) - text.lineStart(from) + random.bounded(3));
            } else if (kind == 3) {
                const qsizetype length = random.bounded(int(text.size() - position) + 1);
                // The limit of 200 characters keeps one replacement from taking most of a long
                // text with it.
                text.replace(position, std::min<qsizetype>(length, 200),
                             randomLines(random, int(random.bounded(3)), 15));
            } else if (kind == 4) {
                text.undo();
            } else {
                text.redo();
            }
            what = QStringLiteral("edit %1").arg(kind);
        } else if (action <= 6) {
            const int slice = int(random.bounded(40));
            std::vector<int> uncounted = uncountedIn(0, n - 1);
            expectedCalls.assign(uncounted.begin(), uncounted.begin() + std::min<size_t>(size_t(slice), uncounted.size()));
            // The result tells whether the whole text is counted afterwards, so a slice that just
            // fits gives true, and so does a slice of 0 when nothing is left to count.
            QCOMPARE(rows.countSome(slice), uncounted.size() <= size_t(slice));
            what = QStringLiteral("countSome(%1)").arg(slice);
        } else if (action == 7) {
            const int line = int(random.bounded(n));
            // One call if the line is uncounted and none if it is counted; the lines before it
            // don't matter to its own rows.
            expectedCalls = uncountedIn(line, line);
            QCOMPARE(rows.exactRowsOf(line), truth[size_t(line)]);
            what = QStringLiteral("exactRowsOf(%1)").arg(line);
        } else if (action == 8) {
            const int line = int(random.bounded(n + 1));
            expectedCalls = uncountedIn(0, line - 1);
            QCOMPARE(rows.exactFirstRow(line), truthBefore(line));
            what = QStringLiteral("exactFirstRow(%1)").arg(line);
        } else if (action <= 10) {
            const int all = truthBefore(n);
            // Goes from -1 to all + 2, so a row before the first and three past the last take
            // part.
            const int row = int(random.bounded(all + 4)) - 1;
            // The line that holds the row, by walking the true counts.
            PadRows::Place expected{n - 1, truth.back() - 1};
            int start = 0;
            for (int line = 0; line < n; ++line) {
                if (std::max(row, 0) < start + truth[size_t(line)]) {
                    expected = {line, std::max(row, 0) - start};
                    break;
                }
                start += truth[size_t(line)];
            }
            // The line that holds the row must be counted too, as only its true count shows that
            // the row falls inside it. For a row past the end this means all lines.
            expectedCalls = uncountedIn(0, expected.line);
            const PadRows::Place place = rows.exactLineOfRow(row);
            QVERIFY2(place == expected, qPrintable(QStringLiteral("row %1: line %2 row %3, expected line %4 row %5")
                                                       .arg(row)
                                                       .arg(place.line)
                                                       .arg(place.row)
                                                       .arg(expected.line)
                                                       .arg(expected.row)));
            what = QStringLiteral("exactLineOfRow(%1)").arg(row);
        } else {
            expectedCalls = uncountedIn(0, n - 1);
            QCOMPARE(rows.exactRowCount(), truthBefore(n));
            what = QStringLiteral("exactRowCount()");
        }
        // The lists are compared in order, so a line counted twice or out of turn fails as well as
        // one too many.
        QVERIFY2(calls == expectedCalls, qPrintable(QStringLiteral("round %1, %2: counted %3, expected %4")
                                                        .arg(round)
                                                        .arg(what, describe(calls), describe(expectedCalls))));
        // The flags change only after the comparison; set earlier, they would hide the lines the
        // action was expected to count.
        for (int line : calls)
            counted[size_t(line)] = 1;

        // Built from the text after the action, which an edit may have made longer or shorter than
        // n. A line not yet counted stands for one row, whatever its length.
        std::vector<int> model(size_t(text.lineCount()));
        for (int line = 0; line < text.lineCount(); ++line)
            model[size_t(line)] = counted[size_t(line)] ? wrappedRows(text, line, width) : 1;
        QString why;
        QVERIFY2(sameAsModel(rows, model, counted, &why),
                 qPrintable(QStringLiteral("round %1, after %2: %3").arg(round).arg(what, why)));
    }
}

void TestPadRows::exactQueriesCountOnlyWhatTheyNeed_data()
{
    // A million lines taking 1, 2, 3, 1, 2, 3, ... rows.
    QTest::addColumn<QString>("query");
    QTest::addColumn<int>("argument");
    QTest::addColumn<int>("answer"); // rows, or the line of the row
    QTest::addColumn<int>("rowInLine");
    QTest::addColumn<int>("firstCounted");
    QTest::addColumn<int>("lastCounted"); // none when before firstCounted
    QTest::newRow("first row of line 0") << "firstRow" << 0 << 0 << 0 << 0 << -1;
    QTest::newRow("first row of line 10") << "firstRow" << 10 << 19 << 0 << 0 << 9;
    // 700000 % 3 is 1, so the line has 2 rows, and it is the only line counted although it lies
    // far down.
    QTest::newRow("rows of a line far down") << "rowsOf" << 700000 << 2 << 0 << 700000 << 700000;
    QTest::newRow("row 0") << "lineOfRow" << 0 << 0 << 0 << 0 << 0;
    QTest::newRow("row 5, the last of line 2") << "lineOfRow" << 5 << 2 << 2 << 0 << 2;
    QTest::newRow("row 6, the first of line 3") << "lineOfRow" << 6 << 3 << 0 << 0 << 3;
    QTest::newRow("row 604, inside line 302") << "lineOfRow" << 604 << 302 << 1 << 0 << 302;
    QTest::newRow("a row before the first") << "lineOfRow" << -3 << 0 << 0 << 0 << 0;
    QTest::newRow("a row past the last") << "lineOfRow" << 2000000 << 999999 << 0 << 0 << 999999;
    QTest::newRow("row count") << "rowCount" << 0 << 1999999 << 0 << 0 << 999999;
}

void TestPadRows::exactQueriesCountOnlyWhatTheyNeed()
{
    QFETCH(QString, query);
    QFETCH(int, argument);
    QFETCH(int, answer);
    QFETCH(int, rowInLine);
    QFETCH(int, firstCounted);
    QFETCH(int, lastCounted);

    const int lines = 1000000;
    std::vector<int> calls;
    PadRows rows(
        [&](int line) {
            calls.push_back(line);
            return line % 3 + 1;
        },
        lines);
    // Before counting, every line is one row.
    QCOMPARE(rows.rowCount(), lines);
    // The argument is taken as a line here, even where the table means a row, so values out of
    // range come in too: -3 must give 0 and 2,000,000 must give 1,000,000.
    QCOMPARE(rows.firstRow(argument), std::clamp(argument, 0, lines));

    if (query == QLatin1String("firstRow")) {
        QCOMPARE(rows.exactFirstRow(argument), answer);
    } else if (query == QLatin1String("rowsOf")) {
        QCOMPARE(rows.exactRowsOf(argument), answer);
    } else if (query == QLatin1String("lineOfRow")) {
        const PadRows::Place place = rows.exactLineOfRow(argument);
        QCOMPARE(place.line, answer);
        QCOMPARE(place.row, rowInLine);
    } else {
        QCOMPARE(rows.exactRowCount(), answer);
    }
    // Compared before the second round of queries, which clears the list.
    QVERIFY2(calls == range(firstCounted, lastCounted), qPrintable(describe(calls)));

    // Asking again counts nothing more, and the cheap form now agrees.
    calls.clear();
    if (query == QLatin1String("firstRow")) {
        QCOMPARE(rows.exactFirstRow(argument), answer);
        QCOMPARE(rows.firstRow(argument), answer);
    } else if (query == QLatin1String("rowsOf")) {
        QCOMPARE(rows.exactRowsOf(argument), answer);
        QCOMPARE(rows.rowsOf(argument), answer);
    } else if (query == QLatin1String("lineOfRow")) {
        QCOMPARE(rows.exactLineOfRow(argument).line, answer);
        QCOMPARE(rows.lineOfRow(argument).line, answer);
    } else {
        QCOMPARE(rows.exactRowCount(), answer);
        QCOMPARE(rows.rowCount(), answer);
    }
    QVERIFY(calls.empty());
}

// The lines forgotten are the edited one and one more for each break inserted, however many breaks
// were removed.
void TestPadRows::editsForgetOnlyTheirLines_data()
{
    // Forty lines "0 line", "1 line", ...; an edit at (line, column).
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("removed");
    QTest::addColumn<QString>("inserted");
    QTest::addColumn<std::vector<int>>("forgotten"); // lines afterwards
    QTest::newRow("typing") << 10 << 2 << 0 << "abc" << std::vector<int>{10};
    QTest::newRow("deleting within a line") << 10 << 1 << 3 << "" << std::vector<int>{10};
    QTest::newRow("Enter") << 10 << 2 << 0 << "\n" << std::vector<int>{10, 11};
    QTest::newRow("Enter at the end") << 39 << 7 << 0 << "\n" << std::vector<int>{39, 40};
    QTest::newRow("joining with the next line") << 10 << 7 << 1 << "" << std::vector<int>{10};
    QTest::newRow("pasting many lines") << 20 << 0 << 0 << "a\nb\nc\nd\n" << range(20, 24);
    QTest::newRow("removing many lines") << 5 << 0 << 25 * 8 << "" << std::vector<int>{5};
    QTest::newRow("as many breaks as removed") << 3 << 1 << 16 << "x\ny\nz" << range(3, 5);
    // The last line has no break, hence the - 1.
    QTest::newRow("removing everything") << 0 << 0 << 40 * 8 - 1 << "" << std::vector<int>{0};
}

void TestPadRows::editsForgetOnlyTheirLines()
{
    QFETCH(int, line);
    QFETCH(int, column);
    QFETCH(int, removed);
    QFETCH(QString, inserted);
    QFETCH(std::vector<int>, forgotten);

    QStringList lines;
    // Padding to 7 characters makes the one-digit lines as long as the others, which the offsets
    // of the data rows depend on.
    for (int i = 0; i < 40; ++i)
        lines << QStringLiteral("%1 line").arg(i).rightJustified(7, QLatin1Char('_'));
    PadText text(lines.join(QLatin1Char('\n')));
    const int width = 3;
    std::vector<int> calls;
    PadRows rows(
        [&](int at) {
            calls.push_back(at);
            return wrappedRows(text, at, width);
        },
        text.lineCount());
    text.setListener([&](const PadText::Change &change) { rows.applyChange(change); });
    // All forty lines have to be counted first; otherwise lines the edit never touched would show
    // up as uncounted below.
    QVERIFY(rows.countSome(1000));

    calls.clear();
    text.replace(text.lineStart(line) + column, removed, inserted);
    QVERIFY(calls.empty());
    std::vector<int> uncounted;
    for (int i = 0; i < rows.lineCount(); ++i) {
        if (!rows.isCounted(i))
            uncounted.push_back(i);
    }
    QVERIFY2(uncounted == forgotten, qPrintable(describe(uncounted)));

    int expected = 0;
    for (int i = 0; i < text.lineCount(); ++i)
        expected += wrappedRows(text, i, width);
    QCOMPARE(rows.lineCount(), text.lineCount());
    QCOMPARE(rows.exactRowCount(), expected);
    // Getting the exact total after the edit calls the counter for the forgotten lines alone; the
    // other counts moved along with their lines.
    QVERIFY2(calls == forgotten, qPrintable(describe(calls)));
}

void TestPadRows::countsInSlicesAroundEdits()
{
    const int lines = 1000;
    std::vector<int> calls;
    PadRows rows(
        [&](int line) {
            calls.push_back(line);
            return 2;
        },
        lines);
    QCOMPARE(rows.countedThrough(), 0);
    QVERIFY(!rows.countSome(300));
    QVERIFY(calls == range(0, 299));
    QCOMPARE(rows.countedThrough(), 300);
    // Lines not reached yet add one row each: 600 for the counted 300 lines and 700 for the rest
    // make 1300.
    QCOMPARE(rows.rowCount(), 300 * 2 + 700);

    // Typing in a counted line: counting resumes there, then skips to where
    // it had stopped.
    PadText::Change typing;
    typing.line = 100;
    typing.added = 1;
    rows.applyChange(typing);
    QCOMPARE(rows.countedThrough(), 100);
    QCOMPARE(rows.rowCount(), 299 * 2 + 701);
    calls.clear();
    QVERIFY(!rows.countSome(2));
    QVERIFY(calls == (std::vector<int>{100, 300}));
    QCOMPARE(rows.countedThrough(), 301);

    // Lines added ahead of the counted part stay uncounted behind it.
    PadText::Change paste;
    paste.line = 800;
    paste.linesAdded = 50;
    rows.applyChange(paste);
    QCOMPARE(rows.lineCount(), 1050);
    calls.clear();
    QVERIFY(rows.countSome(100000));
    // The fifty new lines are 801 to 850 and were never counted, like those around them, so the
    // remaining work is one unbroken run.
    QVERIFY(calls == range(301, 1049));
    QVERIFY(rows.allCounted());
    QCOMPARE(rows.countedThrough(), 1050);
    QCOMPARE(rows.rowCount(), 2100);
    calls.clear();
    QVERIFY(rows.countSome(10));
    QVERIFY(calls.empty());
}

void TestPadRows::scatteredLinesAreFoundAgain_data()
{
    // On 10,000 counted lines: t<line> typing, e<line> Enter, j<line> the
    // line joined with the next, r<line> the line counted by exactRowsOf.
    QTest::addColumn<QString>("script");
    QTest::newRow("typing far apart") << "t9000 t76 t4096 t4095 t4176 t9999";
    // The added line moves later uncounted ones down by one: afterwards 76, 3000, 3001, 4177 and
    // 10000 are uncounted.
    QTest::newRow("typing, then a line added before") << "t76 t4176 t9999 e3000";
    // The join moves later ones up by one: 10, 76, 4176 and 9998 are left uncounted.
    QTest::newRow("typing, then a line joined before") << "t77 t4177 t9999 j10";
    QTest::newRow("a line added, then typing") << "e5000 t76 t63 t64";
    // The two r steps count their lines again, so 4177 and 9000 remain.
    QTest::newRow("some counted out of order") << "t76 t4176 t9000 r4176 r76 t4177";
}

void TestPadRows::scatteredLinesAreFoundAgain()
{
    QFETCH(QString, script);
    std::vector<int> calls;
    PadRows rows(
        [&](int line) {
            calls.push_back(line);
            return 3;
        },
        10000);
    QVERIFY(rows.countSome(10000));
    std::vector<char> counted(10000, 1);
    for (const QString &step : script.split(QLatin1Char(' '))) {
        const int line = step.mid(1).toInt();
        PadText::Change change;
        change.line = line;
        // Each edit step fills in the change and shifts the flags below the line; the line itself
        // is marked after the switch.
        switch (step.at(0).toLatin1()) {
        case 't':
            change.added = 1;
            break;
        case 'e':
            change.added = 1;
            change.linesAdded = 1;
            counted.insert(counted.begin() + line + 1, 0);
            break;
        case 'j':
            change.removed = 1;
            change.linesRemoved = 1;
            counted.erase(counted.begin() + line + 1);
            break;
        case 'r':
            QCOMPARE(rows.exactRowsOf(line), 3);
            counted[size_t(line)] = 1;
            // Skips to the next step of the script: this one counted a line, so it must neither
            // mark it uncounted nor apply a change.
            continue;
        }
        counted[size_t(line)] = 0;
        rows.applyChange(change);
    }
    QCOMPARE(rows.lineCount(), int(counted.size()));

    // One line a slice: each is the next uncounted one of the model.
    calls.clear();
    for (int line = 0; line < int(counted.size()); ++line) {
        if (counted[size_t(line)])
            continue;
        QCOMPARE(rows.countedThrough(), line);
        QCOMPARE(rows.allCounted(), false);
        // The return value isn't compared because it differs by turn: it is true only for the last
        // uncounted line.
        rows.countSome(1);
        QCOMPARE(calls, std::vector<int>{line});
        calls.clear();
    }
    QVERIFY(rows.allCounted());
    QCOMPARE(rows.countedThrough(), rows.lineCount());
    QCOMPARE(rows.rowCount(), 3 * rows.lineCount());
}

void TestPadRows::countsBelowOneAreOneRow()
{
    PadRows rows([](int line) { return -line; }, 5);
    QCOMPARE(rows.exactRowCount(), 5);
    QCOMPARE(rows.exactLineOfRow(3).line, 3);
    QCOMPARE(rows.exactRowsOf(4), 1);
}

void TestPadRows::aMillionLinesStayNearEightMegabytes()
{
    const int lines = 1000000;
    PadRows rows([](int line) { return line % 4 + 1; }, lines);
    QVERIFY(rows.countSome(lines));
    // The limit is 10 bytes a line with all lines counted.
    QVERIFY(rows.bytesUsed() <= qsizetype(10) * lines);

    // Lines coming one at a time, as with Enter, must not double the memory.
    PadText::Change enter;
    enter.line = lines / 2;
    enter.linesAdded = 1;
    for (int i = 0; i < 100; ++i)
        rows.applyChange(enter);
    PadText::Change paste;
    paste.line = 10;
    paste.linesAdded = 5000;
    rows.applyChange(paste);
    QCOMPARE(rows.lineCount(), lines + 5100);
    // The limit still uses the first million lines, although the index now holds 1,005,100.
    QVERIFY2(rows.bytesUsed() <= qsizetype(10) * lines, qPrintable(QString::number(rows.bytesUsed())));

    // Most lines gone: most of the memory goes with them.
    PadText::Change removal;
    removal.line = 0;
    removal.linesRemoved = rows.lineCount() - 1000;
    rows.applyChange(removal);
    QCOMPARE(rows.lineCount(), 1000);
    // The 16384 bytes on top allow for memory that doesn't shrink with the number of lines.
    QVERIFY2(rows.bytesUsed() <= qsizetype(10) * 1000 + 16384, qPrintable(QString::number(rows.bytesUsed())));
    // Line 0 is counted anew; the others were lines 1,004,101 on, that is
    // 999,001 on before the pasted and added lines, a multiple of four.
    QCOMPARE(rows.exactRowCount(), 1 + [] {
        int sum = 0;
        for (int line = 1; line < 1000; ++line)
            sum += line % 4 + 1;
        return sum;
    }());
}

// The index and the text need no window, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestPadRows)
#include "tst_pad_rows.moc"
