/*
 * Checks how a position in a line of text, or a point in the memo, is turned into a URL, a mail
 * address, a word or an occurrence of a given text. The first three table tests call the linkscan
 * functions on plain strings, with no widget. The others fill a memo, turn a character index into
 * pixels with linkPoint or wordPoint, and put the question to a LinkFinder built on that memo.
 * Text must be set, laid out and scrolled before the pixels are worked out, because a point fits
 * only the layout it was taken from.
 */
#include "editor/Linkfinder.h"
#include "editor/Tmemopad.h"
#include "editor/caret_helpers.h"
#include "memo_test_support.h"

#include <QtTest>

namespace {

// What a point at the column finds when both kinds are wanted: a URL wins
// over an address at the same place.
int kindAt(const QString &text, int column, QString &found)
{
    if (auto url = linkscan::findUrlAt(text, column)) {
        found = *url;
        return LinkFinder::Url;
    }
    if (auto address = linkscan::findMailAt(text, column)) {
        found = *address;
        return LinkFinder::Mail;
    }
    return LinkFinder::NoLink;
}

QString repeated(char c, int count)
{
    return QString(count, QLatin1Char(c));
}

// A point over the character at the index, where LinkAt's own small shift
// lands on that character's left boundary.
QPoint linkPoint(const TMemoPad &memo, int index)
{
    // The index must be one that posFromChar can place, because its result is dereferenced
    // directly. linkAtRejectsPointsAwayFromTheText takes off 2 and 3 pixels before its own hit
    // test; the same shift here leaves the point 1 pixel right of the boundary and 5 below the
    // position's top.
    return *memo.posFromChar(index) + QPoint(3, 8);
}

// A point over the character at the index for the selection questions, which
// look a few pixels to the right.
QPoint wordPoint(const TMemoPad &memo, int index)
{
    // One pixel less to the right than linkPoint. A test that puts both kinds of question about
    // one character, as textOccurrenceAtPoint does, works out a separate point with each helper.
    return *memo.posFromChar(index) + QPoint(2, 8);
}

// Needed for indexes thousands of characters along a line. LinkFinder refuses points outside the
// viewport, so the caret is moved there and the view scrolled to it; the pending events are then
// handled so that posFromChar answers for the scrolled view. Call it before wordPoint, not after.
void showIndex(TMemoPad &memo, int index)
{
    memo.setSelStart(index);
    memo.scrollCaret();
    QApplication::processEvents();
}

} // namespace

// Qt Test runs the private slots as tests. A slot whose name ends in _data fills the table for the
// slot of the same name, which then runs once for each row, so a new row needs no new code.
class TestLinkFinder : public QObject {
    Q_OBJECT
private slots:
    void lineScan_data();
    void lineScan();
    void wordAt_data();
    void wordAt();
    void occurrenceCovering_data();
    void occurrenceCovering();

    void linkAtFindsUrlAndAddress();
    void linkAtEdges_data();
    void linkAtEdges();
    void linkAtWantsOnlyTheAskedKinds();
    void linkAtRejectsPointsAwayFromTheText();
    void linkAtRejectsPointsOutsideTheView();
    void linkAtCutsUrlAtWrappedRow();
    void failedFindKeepsFoundText();

    void wordAtPoint_data();
    void wordAtPoint();
    void wordAtPointOnEmptyLineReportsNothing();
    void wordAtPointOnWrappedRow();
    void wordAtPointBeyondTheLineListLimit_data();
    void wordAtPointBeyondTheLineListLimit();

    void textOccurrenceAtPoint();
    void textOccurrenceAtPointBeyondTheLineListLimit();
};

// Columns count from 1: column n is the character at index n - 1. In sentence the URL holds
// indexes 4 to 23, so column 5 is its "h" and column 25 the full stop after it. Kinds are plain
// numbers, 0 for nothing, 1 for a URL and 2 for an address, and must agree with the LinkFinder
// constants that kindAt returns.
void TestLinkFinder::lineScan_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("found");

    const QString sentence = QStringLiteral("see http://example.com/a.");
    QTest::newRow("word before a URL") << sentence << 2 << 0 << "";
    QTest::newRow("first letter of the scheme")
        << sentence << 5 << 1 << "http://example.com/a";
    // The full stop is cut from the result, yet a point on it still finds the URL.
    QTest::newRow("final full stop") << sentence << 25 << 1 << "http://example.com/a";
    QTest::newRow("comma after a URL") << "at http://x.org/, then" << 4 << 1 << "http://x.org/";
    QTest::newRow("round brackets and full stop")
        << "(http://x.org/a)." << 2 << 1 << "http://x.org/a";
    // The opening bracket is cut off from the URL by a space, so the closing one has no partner
    // directly before the scheme and stays in the result. Only the full stop goes. In the row
    // above, the bracket touches the scheme and both brackets are left out.
    QTest::newRow("bracketed remark that began earlier")
        << "(see http://x.org/a)." << 6 << 1 << "http://x.org/a)";
    QTest::newRow("square brackets") << "[http://x.org/a]" << 3 << 1 << "http://x.org/a";
    QTest::newRow("curly brackets") << "{http://x.org/a}" << 3 << 1 << "http://x.org/a";
    QTest::newRow("angle brackets") << "<http://x.org/a>" << 2 << 1 << "http://x.org/a";
    QTest::newRow("between > and <")
        << "<a>http://x.org/a</a> more" << 4 << 1 << "http://x.org/a";
    // A "<" ends the URL only when a ">" stands directly before it, as in the row above. Here a
    // space comes before the URL, so "</a>" is taken as part of it.
    QTest::newRow("< without > before")
        << "a http://x.org/a</a> more" << 3 << 1 << "http://x.org/a</a>";
    QTest::newRow("www with comma") << "go www.example.com, now" << 4 << 1 << "www.example.com";
    QTest::newRow("www on a later letter") << "go www.example.com, now" << 12 << 1 << "www.example.com";
    QTest::newRow("www in capitals") << "go WWW.example.com now" << 4 << 0 << "";
    QTest::newRow("www without a dot") << "go www-example.com now" << 4 << 0 << "";
    QTest::newRow("www alone") << "go www now" << 4 << 0 << "";
    // Column 1 is the extra "w", which the result leaves out: the link that is found need not
    // contain the character under the point.
    QTest::newRow("four w") << "wwww.x.org" << 1 << 1 << "www.x.org";
    QTest::newRow("scheme with a www host")
        << "ftp://www.x.org/f" << 9 << 1 << "ftp://www.x.org/f";
    QTest::newRow("scheme in capitals") << "HTTP://X.ORG/" << 1 << 1 << "HTTP://X.ORG/";
    // Column 8 is the colon. The scheme is recognised by the letters that end at the colon, so the
    // glued "see" is dropped and the URL starts at "http".
    QTest::newRow("letters glued before the scheme")
        << "seehttp://x.org" << 8 << 1 << "http://x.org";
    QTest::newRow("glued letters and a longer scheme") << "xftps://a" << 1 << 1 << "ftps://a";
    QTest::newRow("last scheme") << "prospero://h/p" << 3 << 1 << "prospero://h/p";
    QTest::newRow("unknown scheme") << "abc://h/p" << 1 << 0 << "";
    QTest::newRow("file with three slashes") << "file:///etc/x" << 1 << 0 << "";
    QTest::newRow("file with three slashes, on the path") << "file:///etc/x" << 12 << 0 << "";
    QTest::newRow("file with two slashes") << "file://host/etc" << 1 << 1 << "file://host/etc";
    // Column 16 is the "h" after the "@", where an address could be read as well. The row holds
    // kindAt to its order.
    QTest::newRow("@ inside a URL path")
        << "http://x.org/u@h.com/p" << 16 << 1 << "http://x.org/u@h.com/p";
    QTest::newRow("column past the end") << "http://x.org" << 13 << 0 << "";
    QTest::newRow("column 0") << "http://x.org" << 0 << 0 << "";
    QTest::newRow("empty line") << "" << 1 << 0 << "";

    // The forward step reaches at most 11 characters right of the point.
    QTest::newRow("forward limit, one short")
        << "abcdefghijhttp://site" << 5 << 0 << "";
    // The "://" ends in column 17. From column 6 that is 11 characters to the right and just
    // within reach; from column 5 it is 12, so the row above finds nothing.
    QTest::newRow("forward limit, reached")
        << "abcdefghijhttp://site" << 6 << 1 << "http://site";
    // The backward scan examines at most 500 characters.
    const QString near = QStringLiteral("http://") + repeated('a', 497);
    // The line has 7 + 497 = 504 characters and the point is on the last. Going back over 500
    // characters covers columns 5 to 504, and column 5 is the colon. With one more "a" the point
    // is in column 505, the scan stops at column 6, and the colon is not seen.
    QTest::newRow("backward limit, reached") << near << int(near.size()) << 1 << near;
    const QString far = QStringLiteral("http://") + repeated('a', 498);
    QTest::newRow("backward limit, one past") << far << int(far.size()) << 0 << "";

    QTest::newRow("address in angle brackets and full stop")
        << "mail <john@example.com>." << 7 << 2 << "john@example.com";
    QTest::newRow("address after mailto") << "mailto:x@y.org" << 8 << 2 << "x@y.org";
    QTest::newRow("address with a final full stop") << "to a.b@c-d.org." << 5 << 2 << "a.b@c-d.org";
    // Column 4 is the space, and the address starts right after it. The address scan accepts a
    // point that touches the address from the left.
    QTest::newRow("point on the delimiter before an address")
        << "to: a@b.cd" << 4 << 2 << "a@b.cd";
    QTest::newRow("five characters") << "a@b.c" << 1 << 2 << "a@b.c";
    QTest::newRow("four characters and a full stop") << "a@b." << 1 << 0 << "";
    QTest::newRow("no dot") << "ab@cd" << 3 << 0 << "";
    QTest::newRow("dot only before the @") << "ab.cd@ef" << 1 << 0 << "";
    // An address is at most 199 characters; the step limits of the scan
    // (200 backward, 400 in all) give out at the same length.
    const QString longest = repeated('a', 194) + QStringLiteral("@b.cd");
    // The name part has 194 characters and "@b.cd" has 5, which makes 199. The point is tried at
    // the start, the end and the middle because each place divides the length differently between
    // the backward and the forward scan.
    QTest::newRow("199 characters, point at the start") << longest << 1 << 2 << longest;
    QTest::newRow("199 characters, point at the end") << longest << 199 << 2 << longest;
    QTest::newRow("199 characters, point in the middle") << longest << 100 << 2 << longest;
    const QString tooLong = repeated('a', 195) + QStringLiteral("@b.cd");
    QTest::newRow("200 characters, point at the start") << tooLong << 1 << 0 << "";
    QTest::newRow("200 characters, point at the end") << tooLong << 200 << 0 << "";
    const QString dotted = repeated('a', 193) + QStringLiteral("@b.cd.");
    // The final full stop counts towards the limit before it is cut. Here 193 + 6 = 199 characters
    // pass and give an address of 198. In the next row 194 + 6 = 200 fail, although the address
    // without its full stop would have only 199.
    QTest::newRow("199 with a final full stop") << dotted << 1 << 2 << dotted.left(198);
    const QString dottedTooLong = repeated('a', 194) + QStringLiteral("@b.cd.");
    QTest::newRow("200 with a final full stop") << dottedTooLong << 1 << 0 << "";

    // Every delimiter ends a link on either side, not only the space.
    const QString urlDelimiters = QStringLiteral(" \t\r\n");
    // In each text the delimiter is column 2 and the URL holds columns 3 to 16, so column 6 lies
    // inside it and column 16 is its last character. Row names carry the code in hex because tabs
    // and line breaks would be unreadable there.
    for (const QChar d : urlDelimiters) {
        const QString name = QString::number(d.unicode(), 16);
        const QString text = QStringLiteral("x") + d + QStringLiteral("http://x.org/a") + d + QStringLiteral("y");
        QTest::newRow(qPrintable("URL between U+" + name)) << text << 6 << 1 << "http://x.org/a";
        QTest::newRow(qPrintable("URL before U+" + name + ", on its end")) << text << 16 << 1 << "http://x.org/a";
    }
    const QString mailDelimiters = urlDelimiters + QStringLiteral(":()[]{}<>/\\,;");
    // Pins the size of the list: 4 URL delimiters and 13 more. A character lost in an edit would
    // otherwise just take its rows away without a failure.
    QCOMPARE(mailDelimiters.size(), 17);
    // The address holds columns 4 to 10, between delimiters in columns 3 and 11. The letters on
    // both sides, "xy" and "zz", would be joined to the address if the delimiter did not stop the
    // scan.
    for (const QChar d : mailDelimiters) {
        const QString name = QString::number(d.unicode(), 16);
        const QString text = QStringLiteral("xy") + d + QStringLiteral("me@b.cd") + d + QStringLiteral("zz");
        QTest::newRow(qPrintable("address between U+" + name)) << text << 5 << 2 << "me@b.cd";
        QTest::newRow(qPrintable("address after U+" + name + ", on its start")) << text << 4 << 2 << "me@b.cd";
        QTest::newRow(qPrintable("address before U+" + name + ", on its end")) << text << 10 << 2 << "me@b.cd";
    }
}

void TestLinkFinder::lineScan()
{
    QFETCH(QString, text);
    QFETCH(int, column);
    QFETCH(int, kind);
    QFETCH(QString, found);
    // The marker text shows whether kindAt wrote to its result. For kind 0 the found column of the
    // row is ignored and the marker has to be still there.
    QString result = QStringLiteral("unchanged");
    QCOMPARE(kindAt(text, column, result), kind);
    QCOMPARE(result, kind ? found : QStringLiteral("unchanged"));
}

// A boundary n lies just after the character at index n - 1, and that character decides which word
// is taken. In "a ==== b" boundary 3 follows the first "=" at index 2, giving start 2 and length
// 4. Boundary 0 has no character before it, so it gives nothing even in "hello".
void TestLinkFinder::wordAt_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("boundary");
    QTest::addColumn<int>("start");  // -1: nothing
    QTest::addColumn<int>("length");

    QTest::newRow("row of = from its first") << "a ==== b" << 3 << 2 << 4;
    QTest::newRow("row of = from its middle") << "a ==== b" << 5 << 2 << 4;
    QTest::newRow("row of -") << "----" << 1 << 0 << 4;
    // A run of delimiters is made of one repeated character. Boundary 2 follows the first "-", and
    // the run takes both "-" but neither the "+" nor the "=".
    QTest::newRow("mixed delimiters stop the run") << "+--=" << 2 << 1 << 2;
    QTest::newRow("= between two words") << "foo=bar" << 4 << 3 << 1;
    QTest::newRow("word before =") << "foo=bar" << 2 << 0 << 3;
    QTest::newRow("word after =") << "foo=bar" << 7 << 4 << 3;
    QTest::newRow("word in a sentence") << "hello world" << 8 << 6 << 5;
    QTest::newRow("first word") << "hello world" << 1 << 0 << 5;
    QTest::newRow("address parts") << "me@x.org" << 1 << 0 << 2;
    QTest::newRow("inverted marks") << "\u00BFqu\u00E9?" << 2 << 1 << 3;
    QTest::newRow("underscores belong to words") << "a snake_case b" << 5 << 2 << 10;
    QTest::newRow("run of spaces") << "a  b" << 2 << 1 << 2;
    QTest::newRow("start of line") << "hello" << 0 << -1 << 0;
    QTest::newRow("empty line") << "" << 0 << -1 << 0;
    QTest::newRow("past the end") << "abc" << 4 << -1 << 0;

    // Every word delimiter ends a word on either side, not only the space.
    const QString wordDelimiters = QStringLiteral(" \t\r\n:()[]{}<>/\\,;.\u00BF\u00A1!?\"=+-*|^~&%@");
    QCOMPARE(wordDelimiters.size(), 33);
    // The text is "ab", the delimiter, "cde", the delimiter, "f". Boundary 5 follows the "d", so
    // the word starts at 3 with length 3; boundary 2 follows the "b" and gives "ab".
    for (const QChar d : wordDelimiters) {
        const QString name = QString::number(d.unicode(), 16);
        const QString text = QStringLiteral("ab") + d + QStringLiteral("cde") + d + QStringLiteral("f");
        QTest::newRow(qPrintable("word between U+" + name)) << text << 5 << 3 << 3;
        QTest::newRow(qPrintable("word before U+" + name)) << text << 2 << 0 << 2;
    }
}

void TestLinkFinder::wordAt()
{
    QFETCH(QString, text);
    QFETCH(int, boundary);
    QFETCH(int, start);
    QFETCH(int, length);
    const auto word = linkscan::wordAt(text, boundary);
    QCOMPARE(word.has_value(), start >= 0);
    if (word) {
        QCOMPARE(word->start, start);
        QCOMPARE(word->length, length);
    }
}

// A match at offset o covers a boundary b when o < b <= o + length. The first "abc" is at 3, so
// boundaries 4 to 6 find it, while 3 and 7 do not. -1 stands for no match, and an empty text to
// look for gives -1 too.
void TestLinkFinder::occurrenceCovering_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("boundary");
    QTest::addColumn<QString>("needle");
    QTest::addColumn<int>("offset");

    const QString line = QStringLiteral("xx abc yy abc");
    QTest::newRow("first occurrence") << line << 4 << "abc" << 3;
    QTest::newRow("after its last character") << line << 6 << "abc" << 3;
    QTest::newRow("second occurrence") << line << 11 << "abc" << 10;
    QTest::newRow("before the first") << line << 3 << "abc" << -1;
    QTest::newRow("between the two") << line << 7 << "abc" << -1;
    QTest::newRow("not in the line") << line << 4 << "abd" << -1;
    QTest::newRow("case matters") << line << 4 << "ABC" << -1;
    QTest::newRow("empty text") << line << 4 << "" << -1;
}

void TestLinkFinder::occurrenceCovering()
{
    QFETCH(QString, text);
    QFETCH(int, boundary);
    QFETCH(QString, needle);
    QFETCH(int, offset);
    QCOMPARE(linkscan::occurrenceCovering(text, boundary, needle), offset);
}

void TestLinkFinder::linkAtFindsUrlAndAddress()
{
    auto memo = makeMemo(600, 300);
    memo->setText(QStringLiteral("see http://example.com/a.\r\nwrite to a@b.cd now"));
    LinkFinder finder(memo.get());

    QPoint p = linkPoint(*memo, 12);
    QCOMPARE(finder.LinkAt(p.x(), p.y(), true, true), int(LinkFinder::Url));
    QCOMPARE(finder.foundText(), QStringLiteral("http://example.com/a"));

    p = linkPoint(*memo, 1);
    QCOMPARE(finder.LinkAt(p.x(), p.y(), true, true), int(LinkFinder::NoLink));

    // lineIndex gives the document index where a line starts, with CR and LF counted as two
    // characters. In the second line the address starts at offset 9, so offset 11 is its "b".
    const int second = memo->lineIndex(1);
    p = linkPoint(*memo, second + 11);
    QCOMPARE(finder.LinkAt(p.x(), p.y(), true, true), int(LinkFinder::Mail));
    QCOMPARE(finder.foundText(), QStringLiteral("a@b.cd"));
}

void TestLinkFinder::linkAtEdges_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("kind");
    // "see http://example.com/a and a@b.cd now": the URL holds 4 to 23, the
    // address 29 to 34.
    QTest::newRow("URL's first character") << 4 << int(LinkFinder::Url);
    QTest::newRow("URL's last character") << 23 << int(LinkFinder::Url);
    QTest::newRow("just before the URL") << 3 << int(LinkFinder::NoLink);
    QTest::newRow("just after the URL") << 24 << int(LinkFinder::NoLink);
    QTest::newRow("address's first character") << 29 << int(LinkFinder::Mail);
    QTest::newRow("address's last character") << 34 << int(LinkFinder::Mail);
    QTest::newRow("just after the address") << 35 << int(LinkFinder::NoLink);
}

// The pointer over a link's first and last characters is on the link; over
// the character just before or after it, it is not.
void TestLinkFinder::linkAtEdges()
{
    QFETCH(int, index);
    QFETCH(int, kind);
    auto memo = makeMemo(600, 300);
    const QString text = QStringLiteral("see http://example.com/a and a@b.cd now");
    // The rows hold fixed indexes into this text. These two checks fail first if the text is
    // changed without them, before a row can test the wrong character.
    QCOMPARE(text.indexOf(QLatin1String("http")), 4);
    QCOMPARE(text.indexOf(QLatin1String("a@b")), 29);
    memo->setText(text);
    LinkFinder finder(memo.get());
    const QPoint p = linkPoint(*memo, index);
    QCOMPARE(finder.LinkAt(p.x(), p.y(), true, true), kind);
    if (kind == LinkFinder::Url)
        QCOMPARE(finder.foundText(), QStringLiteral("http://example.com/a"));
    else if (kind == LinkFinder::Mail)
        QCOMPARE(finder.foundText(), QStringLiteral("a@b.cd"));
}

void TestLinkFinder::linkAtWantsOnlyTheAskedKinds()
{
    auto memo = makeMemo(600, 300);
    memo->setText(QStringLiteral("http://x.org/u@h.com/p"));
    LinkFinder finder(memo.get());
    // Index 16 is the full stop in "h.com", which is part of both the URL and the address. The
    // same point can therefore give nothing, the address or the URL, depending only on the two
    // flags: the first asks for URLs, the second for addresses.
    const QPoint p = linkPoint(*memo, 16);
    QCOMPARE(finder.LinkAt(p.x(), p.y(), false, false), int(LinkFinder::NoLink));
    QCOMPARE(finder.LinkAt(p.x(), p.y(), false, true), int(LinkFinder::Mail));
    QCOMPARE(finder.foundText(), QStringLiteral("u@h.com"));
    QCOMPARE(finder.LinkAt(p.x(), p.y(), true, true), int(LinkFinder::Url));
    QCOMPARE(finder.foundText(), QStringLiteral("http://x.org/u@h.com/p"));
}

void TestLinkFinder::linkAtRejectsPointsAwayFromTheText()
{
    auto memo = makeMemo(600, 300);
    memo->setText(QStringLiteral("http://x.org"));
    LinkFinder finder(memo.get());
    const QPoint last = linkPoint(*memo, 11);
    QCOMPARE(finder.LinkAt(last.x(), last.y(), true, true), int(LinkFinder::Url));

    // 20 pixels right of the line's end.
    const QPoint end = *memo->posFromChar(11) + QPoint(QFontMetrics(memo->font()).horizontalAdvance(u'g') + 20, 8);
    QCOMPARE(finder.LinkAt(end.x(), end.y(), true, true), int(LinkFinder::NoLink));

    // Below the last line the hit test still reports a character of it.
    const QPoint below = linkPoint(*memo, 4) + QPoint(0, 40);
    int line = 0, index = 0, lineStart = 0;
    // Shows that the hit test succeeds at this point, so the NoLink that follows has to come from
    // LinkFinder's own check of the distance to the text.
    QVERIFY(CharFromPoint(*memo, below.x() - 2, below.y() - 3, line, index, lineStart));
    QCOMPARE(finder.LinkAt(below.x(), below.y(), true, true), int(LinkFinder::NoLink));
}

void TestLinkFinder::linkAtRejectsPointsOutsideTheView()
{
    auto memo = makeMemo(300, 200);
    // The line of 207 characters is wider than the 300 pixel memo, so there is URL text on both
    // sides of the right edge. Only the edge of the view can make the difference between the two
    // points.
    memo->setText(QStringLiteral("http://") + repeated('a', 200));
    LinkFinder finder(memo.get());
    const QRect view = memo->viewport()->rect();
    const int y = linkPoint(*memo, 0).y();
    QCOMPARE(finder.LinkAt(view.right() - 1, y, true, true), int(LinkFinder::Url));
    QCOMPARE(finder.LinkAt(view.right() + 2, y, true, true), int(LinkFinder::NoLink));
    // The 7s are markers: a question that returns false must not touch its output values.
    int start = 7, length = 7;
    QVERIFY(!finder.WordAtPoint(view.right() + 2, y, start, length));
    QVERIFY(!finder.TextOccurrenceAtPoint(view.right() + 2, y, QStringLiteral("a"), start, length));
    QCOMPARE(start, 7);
    QCOMPARE(length, 7);
    // Near the right edge the selection questions still see the edge's character.
    QVERIFY(finder.WordAtPoint(view.right() - 1, y, start, length));
    QCOMPARE(start, 7);
    QCOMPARE(length, 200);
}

void TestLinkFinder::linkAtCutsUrlAtWrappedRow()
{
    auto memo = makeMemo(320, 300);
    memo->setWordWrap(true);
    const int columns = wrapColumns(*memo);
    // No break opportunity inside, so the rows are cut at the width.
    const QString url = QStringLiteral("www.") + repeated('a', 2 * columns);
    memo->setText(url);
    QApplication::processEvents();
    LinkFinder finder(memo.get());
    QPoint p = linkPoint(*memo, 2);
    QCOMPARE(finder.LinkAt(p.x(), p.y(), true, true), int(LinkFinder::Url));
    QCOMPARE(finder.foundText(), url.left(columns));
    // The next row holds no "www.".
    p = linkPoint(*memo, memo->lineIndex(1) + 2);
    QCOMPARE(memo->lineIndex(1), columns);
    QCOMPARE(finder.LinkAt(p.x(), p.y(), true, true), int(LinkFinder::NoLink));
    // The miss on the second row leaves the text found on the first. Callers have to go by
    // LinkAt's return value, not by whether foundText is empty.
    QCOMPARE(finder.foundText(), url.left(columns));
}

void TestLinkFinder::failedFindKeepsFoundText()
{
    auto memo = makeMemo(600, 300);
    memo->setText(QStringLiteral("www.x.org plain"));
    LinkFinder finder(memo.get());
    QVERIFY(finder.foundText().isEmpty());
    QPoint p = linkPoint(*memo, 1);
    QCOMPARE(finder.LinkAt(p.x(), p.y(), true, false), int(LinkFinder::Url));
    p = linkPoint(*memo, 12);
    QCOMPARE(finder.LinkAt(p.x(), p.y(), true, true), int(LinkFinder::NoLink));
    QCOMPARE(finder.foundText(), QStringLiteral("www.x.org"));
}

void TestLinkFinder::wordAtPoint_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");

    QTest::newRow("row of =") << "foo ==== bar" << 5 << 4 << 4;
    QTest::newRow("row of -") << "----------" << 3 << 0 << 10;
    QTest::newRow("- between words") << "a-b" << 1 << 1 << 1;
    QTest::newRow("word") << "hello world" << 9 << 6 << 5;
    // Over the first character the question succeeds, because wordPoint lies to the right of the
    // left edge and the boundary after the character is used. linkscan::wordAt with boundary 0
    // finds nothing.
    QTest::newRow("first character of a line") << "abc def" << 0 << 0 << 3;
    // The result is an index into the document, not the line: 3 letters, 2 for CR and LF, then 4
    // for "def " give 9.
    QTest::newRow("word on the second line") << "abc\r\ndef ghi" << 10 << 9 << 3;
}

void TestLinkFinder::wordAtPoint()
{
    QFETCH(QString, text);
    QFETCH(int, index);
    QFETCH(int, start);
    QFETCH(int, length);
    auto memo = makeMemo(600, 300);
    memo->setText(text);
    LinkFinder finder(memo.get());
    const QPoint p = wordPoint(*memo, index);
    int s = -1, n = -1;
    QVERIFY(finder.WordAtPoint(p.x(), p.y(), s, n));
    QCOMPARE(s, start);
    QCOMPARE(n, length);
}

void TestLinkFinder::wordAtPointOnEmptyLineReportsNothing()
{
    auto memo = makeMemo(600, 300);
    memo->setText(QStringLiteral("abc\r\n\r\nxyz"));
    LinkFinder finder(memo.get());
    // Index 5 is the empty second line, after "abc" and its CR and LF.
    const QPoint p = wordPoint(*memo, 5);
    int s = -1, n = -1;
    QVERIFY(!finder.WordAtPoint(p.x(), p.y(), s, n));
    QCOMPARE(s, -1);
    QCOMPARE(n, -1);
}

void TestLinkFinder::wordAtPointOnWrappedRow()
{
    auto memo = makeMemo(320, 300);
    memo->setWordWrap(true);
    const int columns = wrapColumns(*memo);
    // The rows hold columns, columns and 3 characters. Although the text is one unbroken word,
    // each answer stops at the ends of its own row.
    memo->setText(repeated('b', 2 * columns + 3));
    QApplication::processEvents();
    LinkFinder finder(memo.get());
    int s = -1, n = -1;
    QPoint p = wordPoint(*memo, columns + 1);
    QVERIFY(finder.WordAtPoint(p.x(), p.y(), s, n));
    QCOMPARE(s, columns);
    QCOMPARE(n, columns);
    p = wordPoint(*memo, 2 * columns + 1);
    QVERIFY(finder.WordAtPoint(p.x(), p.y(), s, n));
    QCOMPARE(s, 2 * columns);
    QCOMPARE(n, 3);
}

void TestLinkFinder::wordAtPointBeyondTheLineListLimit_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");

    // Index 5000 is a space and "word" starts at 5001, so the result has to be counted from the
    // start of the line, not from the part in view.
    QTest::newRow("short word far right")
        << repeated('x', 5000) + QStringLiteral(" word ") << 5002 << 5001 << 4;
    QTest::newRow("word across the limit") << repeated('y', 5000) + QStringLiteral(" tail") << 4500 << 0 << 5000;
    // The word reaches thousands of characters to both sides of the point. The full length of
    // 20000 is expected, far more than the memo shows at once.
    QTest::newRow("word longer than the first stretch") << repeated('z', 20000) << 9000 << 0 << 20000;
    QTest::newRow("run of = far right")
        << repeated('x', 6000) + QStringLiteral(" ==== ") << 6002 << 6001 << 4;
}

void TestLinkFinder::wordAtPointBeyondTheLineListLimit()
{
    QFETCH(QString, text);
    QFETCH(int, index);
    QFETCH(int, start);
    QFETCH(int, length);
    auto memo = makeMemo(600, 300);
    memo->setText(text);
    showIndex(*memo, index);
    LinkFinder finder(memo.get());
    const QPoint p = wordPoint(*memo, index);
    // If the scroll did not bring the character into view, the test stops here and not at
    // WordAtPoint, which would refuse the point for that reason.
    QVERIFY(memo->viewport()->rect().contains(p));
    int s = -1, n = -1;
    QVERIFY(finder.WordAtPoint(p.x(), p.y(), s, n));
    QCOMPARE(s, start);
    QCOMPARE(n, length);
}

void TestLinkFinder::textOccurrenceAtPoint()
{
    auto memo = makeMemo(600, 300);
    memo->setText(QStringLiteral("top\r\ngo http://a.b and http://a.b."));
    LinkFinder finder(memo.get());
    const QString url = QStringLiteral("http://a.b");
    const int line = memo->lineIndex(1); // 5
    int s = -1, n = -1;

    // In the second line the two occurrences start at offsets 3 and 18. Offset 20 lies in the
    // second, so its start is reported and not that of the first match.
    QPoint p = wordPoint(*memo, line + 20);
    QVERIFY(finder.TextOccurrenceAtPoint(p.x(), p.y(), url, s, n));
    QCOMPARE(s, line + 18);
    QCOMPARE(n, 10);

    p = wordPoint(*memo, line + 3);
    QVERIFY(finder.TextOccurrenceAtPoint(p.x(), p.y(), url, s, n));
    QCOMPARE(s, line + 3);
    QCOMPARE(n, 10);

    p = wordPoint(*memo, line + 12 + 2); // over "and"
    // No occurrence under the point still counts as success, with 0 and 0 as the answer. That
    // differs from a point outside the view, where the call returns false and keeps the old
    // values.
    QVERIFY(finder.TextOccurrenceAtPoint(p.x(), p.y(), url, s, n));
    QCOMPARE(s, 0);
    QCOMPARE(n, 0);

    // Through LinkAt, as a double click on a link uses it.
    p = linkPoint(*memo, line + 25);
    QCOMPARE(finder.LinkAt(p.x(), p.y(), true, true), int(LinkFinder::Url));
    p = wordPoint(*memo, line + 25);
    // LinkAt gives only the text of the link, and here that text stands twice in the line. The
    // second question, with a point of its own, settles which of the two is meant.
    QVERIFY(finder.TextOccurrenceAtPoint(p.x(), p.y(), finder.foundText(), s, n));
    QCOMPARE(s, line + 18);
    QCOMPARE(n, 10);
}

void TestLinkFinder::textOccurrenceAtPointBeyondTheLineListLimit()
{
    auto memo = makeMemo(600, 300);
    memo->setText(repeated('x', 5000) + QStringLiteral(" ab ab"));
    showIndex(*memo, 5004);
    LinkFinder finder(memo.get());
    const QPoint p = wordPoint(*memo, 5004);
    int s = -1, n = -1;
    // "ab" stands at 5001 and at 5004. The point is over the second, so an answer of 5001 would
    // mean the search stopped at the first match.
    QVERIFY(finder.TextOccurrenceAtPoint(p.x(), p.y(), QStringLiteral("ab"), s, n));
    QCOMPARE(s, 5004);
    QCOMPARE(n, 2);
}

// Supplies main with an application object, which the memo widgets need. The moc file is included
// after it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestLinkFinder)
#include "tst_link_finder.moc"
