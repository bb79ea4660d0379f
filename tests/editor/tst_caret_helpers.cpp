/*
 * Checks the caret, selection and tab helpers against live editors, mostly a TMemoPad of fixed
 * font and size from makeMemo(). A test builds its own editor, sets a text, calls a helper and
 * reads the outcome back through the editor, so the tests share no state. Positions are indices
 * into the text, where a CR LF break counts as two, and lines count from 0. ReplaceTextRange
 * differs in that its positions count from 1.
 */
#include "editor/Tmemopad.h"
#include "editor/caret_helpers.h"
#include "memo_test_support.h"

#include <QMainWindow>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Builds "line0", "line1" and so on. The breaks stand between the lines and not after the last, so
// the text has exactly count lines and a line's number can be read from its content.
QString numberedLines(int count, int from = 0)
{
    QStringList lines;
    for (int i = from; i < from + count; ++i)
        lines << QStringLiteral("line%1").arg(i);
    return lines.join(QStringLiteral("\r\n"));
}

} // namespace

class TestCaretHelpers : public QObject {
    Q_OBJECT
private slots:
    void lineOfChar();
    void editorLineCountOfEmptyEditor();
    void charFromPointBeyond65536Lines();
    void charFromPointOutsideFails();
    void replaceSelection_data();
    void replaceSelection();
    void replaceSelectionIsOneUndoStepAndKeepsView();
    void replaceTextRangeSkipsPositionsBeyondText_data();
    void replaceTextRangeSkipsPositionsBeyondText();
    void restoreViewStateAfterWrapSwitch();
    void expandTabs_data();
    void expandTabs();
    void expandTabsLeavesTextWithoutTabsAlone();
    void expandTabsOnPlainControl();
    void expandTabsKeepsSeparatorCharacters();
    void scratchMemoWrapsAtItsWidth();
};

void TestCaretHelpers::lineOfChar()
{
    auto memo = makeMemo();
    memo->setText(QStringLiteral("ab\r\ncde\r\nf"));
    int start = -1;
    QCOMPARE(LineOfChar(*memo, 5, start), 1);
    QCOMPARE(start, 4);
    QCOMPARE(LineOfChar(*memo, 9, start), 2);
    QCOMPARE(start, 9);
    memo->setSel(7, 3); // a selection made backwards: its start is index 3
    QCOMPARE(LineOfChar(*memo, -1, start), 0);
    QCOMPARE(start, 0);
}

void TestCaretHelpers::editorLineCountOfEmptyEditor()
{
    auto memo = makeMemo();
    // An empty editor still shows one line for the caret, so the helper reports 1 where the memo's
    // own lineCount() says 0.
    QCOMPARE(EditorLineCount(*memo), 1);
    QCOMPARE(memo->lineCount(), 0);
    memo->setWordWrap(true);
    QCOMPARE(EditorLineCount(*memo), 1);
}

void TestCaretHelpers::charFromPointBeyond65536Lines()
{
    auto memo = makeMemo();
    memo->setText(numberedLines(70000));
    memo->lineScroll(69000);
    QCOMPARE(memo->firstVisibleLine(), 69000);
    const QPoint onLine = *memo->posFromChar(memo->lineIndex(69002) + 2) + QPoint(1, 4);
    int line = 0, index = 0, lineStart = 0;
    QVERIFY(CharFromPoint(*memo, onLine.x(), onLine.y(), line, index, lineStart));
    QCOMPARE(line, 69002);
    QCOMPARE(lineStart, memo->lineIndex(69002));
    QCOMPARE(index, lineStart + 2);
    QCOMPARE(memo->lineText(line), QStringLiteral("line69002"));
}

void TestCaretHelpers::charFromPointOutsideFails()
{
    auto memo = makeMemo();
    memo->setText(QStringLiteral("abc"));
    // Started at 7 so that the zeros below prove that the helper resets all three results when it
    // fails.
    int line = 7, index = 7, lineStart = 7;
    QVERIFY(!CharFromPoint(*memo, -3, 2, line, index, lineStart));
    QCOMPARE(line, 0);
    QCOMPARE(index, 0);
    QCOMPARE(lineStart, 0);
    // Right of a line's end the nearest character boundary is reported.
    QVERIFY(CharFromPoint(*memo, 200, 5, line, index, lineStart));
    QCOMPARE(index, 3);
}

void TestCaretHelpers::replaceSelection_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("insert");
    QTest::addColumn<bool>("selectInserted");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("expectedStart");
    QTest::addColumn<int>("expectedLength");
    // The five characters from index 1 are "bc", CR, LF and "d", so the two lines join into "aef".
    QTest::newRow("delete a selection")
        << "abc\r\ndef" << 1 << 5 << "" << false << "aef" << 1 << 0;
    QTest::newRow("insert at the caret")
        << "abc\r\ndef" << 5 << 0 << "XY" << false << "abc\r\nXYdef" << 7 << 0;
    QTest::newRow("replace and select")
        << "abc\r\ndef" << 0 << 3 << "ABC" << true << "ABC\r\ndef" << 0 << 3;
    // The bare LF is stored as CR LF, so three characters given become four in the text. The
    // selection must be measured on what was stored: length 4, not 3.
    QTest::newRow("insert a break and select it")
        << "ab" << 1 << 0 << "1\n2" << true << "a1\r\n2b" << 1 << 4;
    QTest::newRow("replace at the end")
        << "abc" << 3 << 0 << "!" << false << "abc!" << 4 << 0;
    QTest::newRow("empty text, no selection")
        << "abc" << 1 << 0 << "" << false << "abc" << 1 << 0;
}

void TestCaretHelpers::replaceSelection()
{
    QFETCH(QString, text);
    QFETCH(int, start);
    QFETCH(int, length);
    QFETCH(QString, insert);
    QFETCH(bool, selectInserted);
    QFETCH(QString, expected);
    QFETCH(int, expectedStart);
    QFETCH(int, expectedLength);
    auto memo = makeMemo();
    memo->setText(text);
    memo->setSelStart(start);
    memo->setSelLength(length);
    ReplaceSelection(*memo, insert, selectInserted);
    QCOMPARE(memo->text(), expected);
    // With selectInserted off the caret ends behind the new text: inserting "XY" at 5 leaves it at
    // 7 with nothing selected.
    QCOMPARE(memo->selStart(), expectedStart);
    QCOMPARE(memo->selLength(), expectedLength);
}

void TestCaretHelpers::replaceSelectionIsOneUndoStepAndKeepsView()
{
    auto memo = makeMemo();
    memo->setText(numberedLines(400));
    memo->setFocus();
    // Puts an earlier step on the undo stack, which the replacement might wrongly merge with.
    QTest::keyClicks(memo.get(), QStringLiteral("typed"));
    QVERIFY(memo->isUndoAvailable());
    memo->lineScroll(120);
    memo->setSelStart(memo->lineIndex(125));
    memo->setSelLength(4);
    const QString before = memo->text();
    // Created after the typing, so that it counts the signals of the replacement and not those of
    // the keys.
    QSignalSpy changed(memo.get(), &TMemoPad::textChanged);
    ReplaceSelection(*memo, QStringLiteral("LINE"), true);
    QVERIFY(changed.count() >= 1);
    QCOMPARE(memo->firstVisibleLine(), 120);
    QCOMPARE(memo->lineText(125), QStringLiteral("LINE125"));
    QCOMPARE(memo->selText(), QStringLiteral("LINE"));
    // One undo step takes back exactly the replacement, not the typing before it.
    memo->undo();
    QCOMPARE(memo->text(), before);
    // Makes the comparison above meaningful: the text restored by the undo really contains the
    // typing.
    QVERIFY(before.startsWith(QLatin1String("typed")));
}

void TestCaretHelpers::replaceTextRangeSkipsPositionsBeyondText_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("expected");
    // Positions count from 1, so 0 lies before the text and nothing happens, not even the
    // insertion.
    QTest::newRow("position 0 does nothing") << 0 << 1 << "abc";
    // Position 4 is just behind "abc": there is nothing to delete, but inserting is still
    // possible. Position 5 in the next row leaves a gap and is skipped altogether.
    QTest::newRow("delete beyond, insert at the end") << 4 << 2 << "abcXY";
    QTest::newRow("both beyond") << 5 << 1 << "abc";
    QTest::newRow("replace the middle") << 2 << 1 << "aXYc";
}

void TestCaretHelpers::replaceTextRangeSkipsPositionsBeyondText()
{
    QFETCH(int, position);
    QFETCH(int, count);
    QFETCH(QString, expected);
    auto memo = makeMemo();
    memo->setText(QStringLiteral("abc"));
    ReplaceTextRange(*memo, QStringLiteral("XY"), position, count);
    QCOMPARE(memo->text(), expected);
}

void TestCaretHelpers::restoreViewStateAfterWrapSwitch()
{
    auto memo = makeMemo();
    QStringList lines;
    for (int i = 0; i < 300; ++i)
        lines << QStringLiteral("row%1 ").arg(i) + QString(i % 5 == 0 ? 60 : 0, QLatin1Char('w'));
    // Every fifth line carries 60 extra letters, too wide for the 320 pixel memo, so switching the
    // wrap really changes the layout above and around the view.
    memo->setText(lines.join(QStringLiteral("\r\n")));
    memo->lineScroll(80);
    // The selection runs across a line break. It is set by text index, which wrapping doesn't
    // alter, so the same indices must select the same text after the switch.
    memo->setSel(memo->lineIndex(85) + 1, memo->lineIndex(86) + 2);
    const ViewState before = CaptureViewState(*memo);
    QCOMPARE(before.firstVisibleLine, 80);
    const QString selected = memo->selText();

    memo->setWordWrap(true);
    RestoreViewState(*memo, before);
    QCOMPARE(memo->firstVisibleLine(), 80);
    QCOMPARE(memo->selText(), selected);
    const ViewState wrapped = CaptureViewState(*memo);
    QCOMPARE(wrapped.selStart, before.selStart);
    QCOMPARE(wrapped.selEnd, before.selEnd);

    memo->setWordWrap(false);
    // Restores from the state captured while wrapped, which shows that a state can be carried over
    // in both directions.
    RestoreViewState(*memo, wrapped);
    QCOMPARE(memo->firstVisibleLine(), 80);
    QCOMPARE(memo->selStart(), before.selStart);
    QCOMPARE(memo->selLength(), before.selEnd - before.selStart);
}

void TestCaretHelpers::expandTabs_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("tabSize");
    QTest::addColumn<QString>("expected");
    // A tab fills up to the next multiple of the tab size: from column 1 with size 8 it takes 7
    // spaces.
    QTest::newRow("a tab b") << "a\tb" << 8 << "a       b";
    // Columns start again after a break, so this tab takes all 8 spaces and not the 5 left after
    // "abc".
    QTest::newRow("after a line break") << "abc\r\n\tx" << 8 << "abc\r\n        x";
    // A tab standing exactly on a stop goes on to the next one, 4 spaces here, and doesn't vanish.
    QTest::newRow("on a stop") << "abcd\tx" << 4 << "abcd    x";
    QTest::newRow("two tabs") << "\t\tx" << 3 << "      x";
    // The no-break space takes one column and must survive. QTextDocument::toPlainText() would
    // turn it into an ordinary space, so the text can't be taken through that.
    QTest::newRow("keeps no-break space") << "\u00A0\tx" << 4 << "\u00A0   x";
}

void TestCaretHelpers::expandTabs()
{
    QFETCH(QString, text);
    QFETCH(int, tabSize);
    QFETCH(QString, expected);
    auto memo = makeMemo();
    memo->setText(text);
    QVERIFY(ExpandTabs(*memo, tabSize));
    QCOMPARE(memo->text(), expected);
}

void TestCaretHelpers::expandTabsLeavesTextWithoutTabsAlone()
{
    auto memo = makeMemo();
    memo->setText(QStringLiteral("no tabs"));
    QSignalSpy changed(memo.get(), &TMemoPad::textChanged);
    QVERIFY(!ExpandTabs(*memo, 8));
    // No signal may be sent when nothing was replaced, so the document isn't taken for changed.
    QCOMPARE(changed.count(), 0);
    memo->setText(QStringLiteral("a\tb"));
    // A tab size of 0 has no stops to fill up to; the helper declines and leaves the tab in place.
    QVERIFY(!ExpandTabs(*memo, 0));
    QCOMPARE(memo->text(), QStringLiteral("a\tb"));
}

void TestCaretHelpers::expandTabsOnPlainControl()
{
    QPlainTextEdit plain;
    plain.setPlainText(QStringLiteral("ab\n\tc"));
    QVERIFY(ExpandTabs(plain, 4));
    // toRawText() shows the break between blocks as U+2029, where toPlainText() would give a
    // newline.
    QCOMPARE(plain.document()->toRawText(), QStringLiteral("ab\u2029    c"));
}

// A separator kept from a file is a character of its line: it takes a
// column and breaks nothing.
void TestCaretHelpers::expandTabsKeepsSeparatorCharacters()
{
    auto memo = makeMemo();
    memo->setText(QStringLiteral("a\u2029\tb\r\n\u2028\tc"));
    // In the first line the tab stands at column 2 and takes 2 spaces, in the second at column 1
    // and takes 3. Were the separators treated as breaks, both tabs would start at column 0 and
    // take 4.
    QVERIFY(ExpandTabs(*memo, 4));
    QCOMPARE(memo->text(), QStringLiteral("a\u2029  b\r\n\u2028   c"));
    QCOMPARE(memo->getLineCount(), 2);
}

void TestCaretHelpers::scratchMemoWrapsAtItsWidth()
{
    QMainWindow window;
    std::unique_ptr<TMemoPad> scratch = ScratchMemo(&window);
    // The window is passed in but doesn't become the parent, so the unique_ptr stays the sole
    // owner.
    QVERIFY(!scratch->parent());
    scratch->setFont(testFont());
    scratch->setWordWrap(true);
    scratch->setFixedWidth(200);
    QApplication::processEvents();
    scratch->setText(QString(100, QLatin1Char('s')) + QStringLiteral("\r\nend"));
    const int rows = scratch->getLineCount();
    // More than 3 rows means that the 100 letters alone fill at least three and "end" has its own.
    // The memo is not shown by the test, so the wrap has to follow the width that was set.
    QVERIFY2(rows > 3, qPrintable(QString::number(rows)));
    QCOMPARE(scratch->lineText(rows - 1), QStringLiteral("end"));
    scratch->setWordWrap(false);
    QCOMPARE(scratch->getLineCount(), 2);
}

// Widgets need a full QApplication, which this form of the macro creates.
QTEST_MAIN(TestCaretHelpers)
#include "tst_caret_helpers.moc"
