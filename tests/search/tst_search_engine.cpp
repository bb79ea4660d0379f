/*
 * Checks the text search without a window: stepping from hit to hit, counting, replacing all, and
 * the texts used in reports. A SearchSession takes the text, a pattern, the current selection and
 * the options; on a hit it writes the hit into the selection, which the next run then starts from.
 * The session also remembers the last pattern when starting from the top is on, so the order of
 * runs on one session matters. Counting and replacing are free functions without such state.
 * Positions are QString indexes into the unchanged text, and folding case must not shift them.
 */
#include "search/search_engine.h"

#include <QtTest>

namespace {

// Takes the flags in the order case, loop, top, backward. Four bools in a row are easily swapped
// without a compiler error: options(false, true, false, false) means loop alone.
SearchOptions options(bool matchCase, bool loop, bool startFromTop, bool backward)
{
    SearchOptions o;
    o.matchCase = matchCase;
    o.loop = loop;
    o.startFromTop = startFromTop;
    o.backward = backward;
    return o;
}

} // namespace

// Tests with a _data partner run once per row; the others run once. Each test function makes its
// own session, so no remembered pattern passes from one row or test to the next.
class TestSearchEngine : public QObject {
    Q_OBJECT
private slots:
    void searchFromSelection_data();
    void searchFromSelection();
    void backwardStepsThroughOverlappingHits();
    void loopFindsTheSelectedHitAgain_data();
    void loopFindsTheSelectedHitAgain();
    void startFromTopOnlyForANewText_data();
    void startFromTopOnlyForANewText();
    void forgettingMakesTheNextSearchNew();
    void emptyPatternFindsNothing();
    void count_data();
    void count();
    void replaceAll_data();
    void replaceAll();
    void replaceAllWithoutHitLeavesTextAlone_data();
    void replaceAllWithoutHitLeavesTextAlone();
    void reportShortensLongTexts_data();
    void reportShortensLongTexts();
    void comparedTextIsFolded();
};

// Selection in and out; a negative expected start means "not found, selection kept".
void TestSearchEngine::searchFromSelection_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pattern");
    // The numbers below are wrapped in qsizetype because Qt Test compares a value's type with its
    // column's, and a plain int would not match on a 64-bit build.
    QTest::addColumn<qsizetype>("selStart");
    QTest::addColumn<qsizetype>("selLength");
    QTest::addColumn<bool>("matchCase");
    QTest::addColumn<bool>("backward");
    QTest::addColumn<qsizetype>("expected");

    const QString abc = QStringLiteral("abc ABC abc");
    QTest::newRow("forward from caret") << abc << "abc" << qsizetype(1) << qsizetype(0) << false << false << qsizetype(4);
    // A forward search begins at the end of the selection, here 0 + 3, so the selected hit is not
    // found again and the next one at 4 is.
    QTest::newRow("forward skips selection") << abc << "abc" << qsizetype(0) << qsizetype(3) << false << false << qsizetype(4);
    QTest::newRow("forward with case") << abc << "abc" << qsizetype(0) << qsizetype(3) << true << false << qsizetype(8);
    // A hit that begins right at the caret counts.
    QTest::newRow("forward at caret position itself") << abc << "abc" << qsizetype(4) << qsizetype(0) << false << false << qsizetype(4);
    // The last hit begins at 8, before the caret at 9, and without loop the search does not wrap
    // round to the top.
    QTest::newRow("forward past end") << abc << "abc" << qsizetype(9) << qsizetype(0) << false << false << qsizetype(-1);
    // Line breaks are matched as ordinary characters, so \r\n in the pattern must meet \r\n in the
    // text.
    QTest::newRow("forward across line break") << QStringLiteral("xx end\r\nstart") << "end\r\nst" << qsizetype(0) << qsizetype(0) << true << false << qsizetype(3);
    // A backward search takes the nearest hit that begins before the selection's start: of 0, 4
    // and 8 with a start of 8, that is 4.
    QTest::newRow("backward nearest") << abc << "abc" << qsizetype(8) << qsizetype(3) << false << true << qsizetype(4);
    QTest::newRow("backward with case") << abc << "abc" << qsizetype(8) << qsizetype(3) << true << true << qsizetype(0);
    QTest::newRow("backward at top") << abc << "abc" << qsizetype(0) << qsizetype(3) << false << true << qsizetype(-1);
    // The hit at 0 covers characters 0 and 1 and so overlaps the selection that starts at 1. It
    // still counts, since its start alone decides.
    QTest::newRow("backward overlapping candidate") << QStringLiteral("aaa") << "aa" << qsizetype(1) << qsizetype(2) << true << true << qsizetype(0);
    // The same rule lets a hit reach past the caret: the word at 6 ends at 11 although the caret
    // stands at 8.
    QTest::newRow("backward from caret inside word") << QStringLiteral("hello hello") << "hello" << qsizetype(8) << qsizetype(0) << true << true << qsizetype(6);
    QTest::newRow("backward across line break") << QStringLiteral("ab\r\ncd\r\nef") << "b\r\nc" << qsizetype(8) << qsizetype(0) << true << true << qsizetype(1);
    // 5000 + 6 + 100 makes a single line of 5106 characters with its one hit far along it, reached
    // from either end.
    const QString longLine = QString(5000, QLatin1Char('x')) + QStringLiteral("needle") + QString(100, QLatin1Char('x'));
    QTest::newRow("backward past column 4096") << longLine << "needle" << qsizetype(longLine.size()) << qsizetype(0) << true << true << qsizetype(5000);
    QTest::newRow("forward past column 4096") << longLine << "needle" << qsizetype(0) << qsizetype(0) << true << false << qsizetype(5000);
    QTest::newRow("accented capitals forward") << QStringLiteral("x \u00e9t\u00e9 y") << QStringLiteral("\u00c9T\u00c9") << qsizetype(0) << qsizetype(0) << false << false << qsizetype(2);
    // The text has five characters, so a caret at 6 lies past its end; the search must cope with
    // that and still find the hit at 0.
    QTest::newRow("accented capitals backward") << QStringLiteral("\u00e9t\u00e9 y") << QStringLiteral("\u00c9T\u00c9") << qsizetype(6) << qsizetype(0) << false << true << qsizetype(0);
    QTest::newRow("accented capitals with case") << QStringLiteral("x \u00e9t\u00e9 y") << QStringLiteral("\u00c9T\u00c9") << qsizetype(0) << qsizetype(0) << true << false << qsizetype(-1);
    // Full case mappings would turn these into two characters; the simple
    // folding keeps every index where it is.
    QTest::newRow("sharp s keeps positions") << QStringLiteral("stra\u00dfe STRASSE Ende") << "ende" << qsizetype(0) << qsizetype(0) << false << false << qsizetype(15);
    // The sharp s folds to itself and not to two letters, so this pattern has nothing to match.
    QTest::newRow("sharp s is not ss") << QStringLiteral("stra\u00dfe") << "ss" << qsizetype(0) << qsizetype(0) << false << false << qsizetype(-1);
    // Each ligature is one character, which puts the X at 3. Spelled out as two letters each, they
    // would push it to 5.
    QTest::newRow("fi ligature keeps positions") << QStringLiteral("\ufb01\ufb01 X") << "x" << qsizetype(0) << qsizetype(0) << false << false << qsizetype(3);
    QTest::newRow("fi ligature backward") << QStringLiteral("X \ufb01\ufb01") << "x" << qsizetype(4) << qsizetype(0) << false << true << qsizetype(0);
}

void TestSearchEngine::searchFromSelection()
{
    QFETCH(QString, text);
    QFETCH(QString, pattern);
    QFETCH(qsizetype, selStart);
    QFETCH(qsizetype, selLength);
    QFETCH(bool, matchCase);
    QFETCH(bool, backward);
    QFETCH(qsizetype, expected);

    SearchSession session;
    SearchSelection selection{selStart, selLength};
    // Loop and start from top stay off, so the row's selection alone decides where the search
    // begins.
    const bool found = session.run(text, pattern, selection, options(matchCase, false, false, backward));
    QCOMPARE(found, expected >= 0);
    if (found) {
        QCOMPARE(selection.start, expected);
        QCOMPARE(selection.length, pattern.size());
        // Reads the hit back from the original text, so a position that is right only in a folded
        // copy would fail here.
        QCOMPARE(text.mid(selection.start, selection.length).compare(pattern, matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive), 0);
    } else {
        // A failed search must leave the caller's selection as it was, or the user's selection
        // would be lost.
        QCOMPARE(selection.start, selStart);
        QCOMPARE(selection.length, selLength);
    }
}

// Going up, hits may overlap: in "aaaa" the pattern "aa" is found at 2, 1 and 0, whereas counting
// the same text gives 2.
void TestSearchEngine::backwardStepsThroughOverlappingHits()
{
    const QString text = QStringLiteral("aaaa");
    SearchSession session;
    SearchSelection selection{4, 0};
    // Loop has to be off, because a search that wraps round would keep the while below running for
    // ever.
    const SearchOptions up = options(true, false, false, true);
    QList<qsizetype> starts;
    while (session.run(text, QStringLiteral("aa"), selection, up))
        starts << selection.start;
    // The extra parentheses keep the commas of the list from being read as further macro
    // arguments.
    QCOMPARE(starts, (QList<qsizetype>{2, 1, 0}));
}

void TestSearchEngine::loopFindsTheSelectedHitAgain_data()
{
    QTest::addColumn<bool>("loop");
    QTest::addColumn<bool>("backward");
    QTest::newRow("forward loop") << true << false;
    QTest::newRow("forward no loop") << false << false;
    QTest::newRow("backward loop") << true << true;
    QTest::newRow("backward no loop") << false << true;
}

// The only hit is already selected. With loop the search wraps round and comes back to it in
// either direction; without loop it fails and the selection stays, so the position is the same in
// both cases and the return value tells them apart.
void TestSearchEngine::loopFindsTheSelectedHitAgain()
{
    QFETCH(bool, loop);
    QFETCH(bool, backward);
    const QString text = QStringLiteral("one two three");
    SearchSession session;
    SearchSelection selection{4, 3};
    const bool found = session.run(text, QStringLiteral("two"), selection, options(false, loop, false, backward));
    QCOMPARE(found, loop);
    QCOMPARE(selection.start, qsizetype(4));
    QCOMPARE(selection.length, qsizetype(3));
}

void TestSearchEngine::startFromTopOnlyForANewText_data()
{
    QTest::addColumn<bool>("backward");
    QTest::addColumn<qsizetype>("first");
    QTest::addColumn<qsizetype>("second");
    // Hits of "ab" at 0, 6 and 12; the caret sits at 8.
    QTest::newRow("forward") << false << qsizetype(0) << qsizetype(6);
    QTest::newRow("backward") << true << qsizetype(12) << qsizetype(6);
}

// With start from top on, a pattern that differs from the remembered one ignores the caret and
// begins at the top, or at the end when going backward. The three runs share one session and one
// selection, so each depends on the one before.
void TestSearchEngine::startFromTopOnlyForANewText()
{
    QFETCH(bool, backward);
    QFETCH(qsizetype, first);
    QFETCH(qsizetype, second);
    const QString text = QStringLiteral("ab xx ab xx ab");
    SearchSession session;
    SearchSelection selection{8, 0};
    const SearchOptions o = options(false, false, true, backward);
    QVERIFY(session.run(text, QStringLiteral("ab"), selection, o));
    QCOMPARE(selection.start, first);
    QCOMPARE(session.lastSearchText(), QStringLiteral("ab"));
    // Same text again: it goes on from the hit instead of the top.
    QVERIFY(session.run(text, QStringLiteral("ab"), selection, o));
    // Going on from 0 leads forward to 6, and from 12 backward to 6.
    QCOMPARE(selection.start, second);
    // The comparison is exact: another casing is a new search.
    QVERIFY(session.run(text, QStringLiteral("AB"), selection, o));
    // Continuing from the hit at 6 would have given 12 forward or 0 backward, so landing on the
    // first hit again shows that the search started anew.
    QCOMPARE(selection.start, first);
}

// The first two runs go to 0 and then 6. After forgetting, the same pattern counts as new and goes
// back to 0; otherwise the third run would look past the last hit and fail, since loop is off.
void TestSearchEngine::forgettingMakesTheNextSearchNew()
{
    const QString text = QStringLiteral("ab xx ab");
    SearchSession session;
    SearchSelection selection{0, 0};
    const SearchOptions o = options(false, false, true, false);
    QVERIFY(session.run(text, QStringLiteral("ab"), selection, o));
    QVERIFY(session.run(text, QStringLiteral("ab"), selection, o));
    QCOMPARE(selection.start, qsizetype(6));
    session.forgetLastSearch();
    QVERIFY(session.lastSearchText().isEmpty());
    QVERIFY(session.run(text, QStringLiteral("ab"), selection, o));
    QCOMPARE(selection.start, qsizetype(0));

    // Without start from top the text is never remembered.
    SearchSession plain;
    QVERIFY(plain.run(text, QStringLiteral("ab"), selection, options(false, true, false, false)));
    QVERIFY(plain.lastSearchText().isEmpty());
}

// An empty pattern would match at every position, so it has to be refused in both directions, even
// with loop and start from top on, and the selection stays.
void TestSearchEngine::emptyPatternFindsNothing()
{
    SearchSession session;
    SearchSelection selection{1, 1};
    QVERIFY(!session.run(QStringLiteral("abc"), QString(), selection, options(false, true, true, false)));
    QVERIFY(!session.run(QStringLiteral("abc"), QString(), selection, options(false, true, true, true)));
    QCOMPARE(selection.start, qsizetype(1));
    QCOMPARE(selection.length, qsizetype(1));
}

void TestSearchEngine::count_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("matchCase");
    QTest::addColumn<qsizetype>("expected");
    QTest::newRow("no overlap") << "aaaa" << "aa" << true << qsizetype(2);
    // Counting goes on after the end of each hit: the hits are at 0 and 2, and the single
    // character left at 4 is too short for another.
    QTest::newRow("odd run") << "aaaaa" << "aa" << true << qsizetype(2);
    QTest::newRow("without case") << "Ab aB ab" << "ab" << false << qsizetype(3);
    QTest::newRow("with case") << "Ab aB ab" << "ab" << true << qsizetype(1);
    QTest::newRow("empty pattern") << "abc" << "" << false << qsizetype(0);
    QTest::newRow("empty text") << "" << "a" << false << qsizetype(0);
    QTest::newRow("accented capitals") << QStringLiteral("\u00e9\u00c9\u00e9") << QStringLiteral("\u00c9") << false << qsizetype(3);
    // The hits begin at 1 and 4; the line break characters count like any others.
    QTest::newRow("across line breaks") << "a\r\na\r\na" << "\r\na" << true << qsizetype(2);
}

void TestSearchEngine::count()
{
    QFETCH(QString, text);
    QFETCH(QString, pattern);
    QFETCH(bool, matchCase);
    QFETCH(qsizetype, expected);
    QCOMPARE(CountOccurrences(text, pattern, matchCase), expected);
}

void TestSearchEngine::replaceAll_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<bool>("matchCase");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<qsizetype>("count");
    // The search goes on behind the inserted text. Looking into it would find the pattern again in
    // each "ab" and never finish.
    QTest::newRow("replacement holds pattern") << "aaa" << "a" << "ab" << true << "ababab" << qsizetype(3);
    QTest::newRow("no overlap") << "aaaaa" << "aa" << "b" << true << "bba" << qsizetype(2);
    // Folding serves the comparison alone; what lies between the hits is copied from the original
    // text.
    QTest::newRow("keeps unfolded rest") << "One ONE one" << "one" << "x" << false << "x x x" << qsizetype(3);
    QTest::newRow("with case") << "One ONE one" << "one" << "x" << true << "One ONE x" << qsizetype(1);
    QTest::newRow("replacement not folded") << "abc" << "B" << "XyZ" << false << "aXyZc" << qsizetype(1);
    QTest::newRow("to nothing") << "a-b-c" << "-" << "" << true << "abc" << qsizetype(2);
    QTest::newRow("line breaks") << "a\r\nb\r\n" << "\r\n" << "\n" << true << "a\nb\n" << qsizetype(2);
    // The A is at index 1 in the original. If the sharp s grew to two letters while folding, the
    // cut would land in the wrong place.
    QTest::newRow("sharp s keeps neighbours") << QStringLiteral("\u00dfA\u00df") << "a" << "-" << false << QStringLiteral("\u00df-\u00df") << qsizetype(1);
}

void TestSearchEngine::replaceAll()
{
    QFETCH(QString, text);
    QFETCH(QString, pattern);
    QFETCH(QString, replacement);
    QFETCH(bool, matchCase);
    QFETCH(QString, expected);
    QFETCH(qsizetype, count);
    // The text is changed in place and the number of replacements returned, so this call has to
    // come before the comparison of the text.
    QCOMPARE(ReplaceAllOccurrences(text, pattern, replacement, matchCase), count);
    QCOMPARE(text, expected);
}

void TestSearchEngine::replaceAllWithoutHitLeavesTextAlone_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::newRow("no hit") << "zz";
    QTest::newRow("empty pattern") << "";
}

void TestSearchEngine::replaceAllWithoutHitLeavesTextAlone()
{
    QFETCH(QString, pattern);
    QString text = QStringLiteral("abc abc");
    // This copy shares its buffer with the text, so even a write that changes nothing would make
    // the text detach and move to a new buffer.
    const QString before = text;
    // constData() does not detach; data() would itself give the shared text a new buffer and spoil
    // the comparison below.
    const QChar *data = text.constData();
    QCOMPARE(ReplaceAllOccurrences(text, pattern, QStringLiteral("x"), false), qsizetype(0));
    QCOMPARE(text, before);
    // Still the same buffer: nothing was rebuilt.
    QCOMPARE(text.constData(), data);
}

void TestSearchEngine::reportShortensLongTexts_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("expected");
    const QString sixty = QStringLiteral("0123456789").repeated(6);
    QTest::newRow("60 characters") << sixty << sixty.left(40) + QStringLiteral("...");
    // The limit is 40 and the dots come on top of it, so 41 characters turn into 43.
    QTest::newRow("41 characters") << sixty.left(41) << sixty.left(40) + QStringLiteral("...");
    QTest::newRow("40 characters") << sixty.left(40) << sixty.left(40);
    QTest::newRow("short") << "abc" << "abc";
}

void TestSearchEngine::reportShortensLongTexts()
{
    QFETCH(QString, pattern);
    QFETCH(QString, expected);
    QCOMPARE(SearchTextForReport(pattern), expected);
}

// Without case the text comes back folded, the sharp s unchanged and the length the same; with
// case it comes back as it was given.
void TestSearchEngine::comparedTextIsFolded()
{
    QCOMPARE(SearchTextAsCompared(QStringLiteral("\u00c9T\u00c9 Stra\u00dfe"), false), QStringLiteral("\u00e9t\u00e9 stra\u00dfe"));
    QCOMPARE(SearchTextAsCompared(QStringLiteral("\u00c9T\u00c9"), true), QStringLiteral("\u00c9T\u00c9"));
}

// The engine works on strings alone, so a QCoreApplication is enough and the test needs no
// display.
QTEST_GUILESS_MAIN(TestSearchEngine)
#include "tst_search_engine.moc"
