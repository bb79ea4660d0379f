// Input methods: a PadView and a QPlainTextEdit given the same synthetic
// QInputMethodEvents and queries must end with the same text, caret,
// selection, pixels and answers.
#include "pad_pair.h"
#include "pad_test_support.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QInputMethodQueryEvent>
#include <QtTest>

namespace {

using Attributes = QList<QInputMethodEvent::Attribute>;

// An input method event as data: QInputMethodEvent cannot be copied.
struct Ime {
    // Text still being composed: the widget shows it at the caret, but it is not part of the
    // document until committed.
    QString preedit;
    Attributes attributes;
    QString commit;
    // Start of the range to replace, counted from the caret, so it may be negative; it has no
    // effect when there is neither a commit text nor a length.
    int from = 0;
    int length = 0;
};

void sendBoth(PadPair &pair, const Ime &ime)
{
    // The handler writes to the event it receives, so each widget gets one of its own. Delivery is
    // synchronous, and both widgets are up to date on return.
    for (QWidget *widget : {static_cast<QWidget *>(&pair.edit), static_cast<QWidget *>(&pair.view)}) {
        QInputMethodEvent event(ime.preedit, ime.attributes);
        // A length with an empty commit still counts, as it deletes text. Otherwise the event
        // carries only the preedit and its attributes.
        if (!ime.commit.isEmpty() || ime.length)
            event.setCommitString(ime.commit, ime.from, ime.length);
        QApplication::sendEvent(widget, &event);
    }
}

Ime preeditEvent(const QString &text, const Attributes &attributes = {})
{
    return {text, attributes, QString(), 0, 0};
}

Ime commitEvent(const QString &text, int replaceFrom = 0, int replaceLength = 0)
{
    return {QString(), {}, text, replaceFrom, replaceLength};
}

// Asks the way an input method does, through an event, so the widget's event handling is tested
// too. A widget that gives no answer yields an invalid QVariant.
QVariant query(QWidget *widget, Qt::InputMethodQuery what)
{
    QInputMethodQueryEvent event(what);
    QApplication::sendEvent(widget, &event);
    return event.value(what);
}

// Offsets count from the start of the preedit, not of the document. A cursorLength of 0 asks for a
// hidden caret, any other value for a visible one.
Attributes underlined(int length, int cursor, int cursorLength)
{
    QTextCharFormat underline;
    underline.setFontUnderline(true);
    return {{QInputMethodEvent::TextFormat, 0, length, underline},
            {QInputMethodEvent::Cursor, cursor, cursorLength, QVariant()}};
}

} // namespace

// QtTest runs the private slots in order; one whose name ends in _data fills the table for its
// namesake, which then runs once per row.
class TestPadInputMethod : public QObject {
    Q_OBJECT
private slots:
    void clickWhileComposingEndsItAsQtDoes_data();
    void clickWhileComposingEndsItAsQtDoes();
    void commitReplacesARangeAfterTheSelection_data();
    void commitReplacesARangeAfterTheSelection();
    void composingReplacesTheSelection();
    void selectionAttributeSelects_data();
    void selectionAttributeSelects();
    void zeroLengthCursorHidesTheCaret_data();
    void zeroLengthCursorHidesTheCaret();
    void cursorRectangleAtThePreeditCursor_data();
    void cursorRectangleAtThePreeditCursor();
    void commitsUndoAsInQtsEditor();
    void textAroundTheCursor_data();
    void textAroundTheCursor();
};

void TestPadInputMethod::clickWhileComposingEndsItAsQtDoes_data()
{
    QTest::addColumn<bool>("wrap");
    QTest::addColumn<int>("target");
    QTest::addColumn<int>("dx");
    // The newline is at 13, so position 20 lies inside "five" on the second line, while 4 is where
    // the composing takes place. dx moves the click sideways in pixels.
    QTest::newRow("elsewhere") << false << 20 << 0;
    QTest::newRow("elsewhere, wrapped") << true << 20 << 0;
    QTest::newRow("on the text composed") << false << 4 << 12;
    QTest::newRow("on the text composed, wrapped") << true << 4 << 12;
}

void TestPadInputMethod::clickWhileComposingEndsItAsQtDoes()
{
    QFETCH(bool, wrap);
    QFETCH(int, target);
    QFETCH(int, dx);
    PadPair pair(QStringLiteral("one two three\nfour five six"), wrap);
    pair.setSelection(4, 4);
    focus(&pair.view);
    sendBoth(pair, preeditEvent(QStringLiteral("xy"), underlined(2, 2, 1)));
    // The point is taken from Qt's editor while the preedit is still laid out, because the click
    // may move the text. Both viewports are then clicked at that same pixel.
    QTextCursor cursor(pair.edit.document());
    cursor.setPosition(target);
    const QPoint point = pair.edit.cursorRect(cursor).center() + QPoint(dx, 0);
    // Only one widget can hold the focus, so each gets it just before its own click.
    focus(&pair.edit);
    QTest::mouseClick(pair.edit.viewport(), Qt::LeftButton, {}, point);
    focus(&pair.view);
    QTest::mouseClick(pair.view.viewport(), Qt::LeftButton, {}, point);
    QVERIFY2(pair.difference().isEmpty(), qPrintable(pair.difference()));
    // With no input method to commit it, Qt's editor drops what was being
    // composed: it is no longer shown, at the old place or the new.
    const QImage expected = grabbed(&pair.edit, true);
    const QImage actual = grabbed(&pair.view, true);
    QVERIFY2(expected == actual, qPrintable(firstDifference(expected, actual)));
    // An offset left over from the composing would show here, as the rectangle must now belong to
    // the clicked position.
    QCOMPARE(query(&pair.view, Qt::ImCursorRectangle).toRect(), query(&pair.edit, Qt::ImCursorRectangle).toRect());
    // A later commit must go in at the new caret, with nothing of "xy" coming back.
    sendBoth(pair, commitEvent(QStringLiteral("Z")));
    QVERIFY2(pair.difference().isEmpty(), qPrintable(pair.difference()));
}

void TestPadInputMethod::commitReplacesARangeAfterTheSelection_data()
{
    QTest::addColumn<int>("anchor");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("length");

    // The selection goes first and the range counts from the caret that leaves. Here "world" is
    // removed, the caret is at 6, and -6 with length 1 replaces the "h", giving "Xello ". Counted
    // from the old caret at 11 it would hit the "o" at 5.
    QTest::newRow("before a selection to the end") << 6 << 11 << -6 << 1;
    QTest::newRow("backwards selection") << 11 << 6 << -2 << 2;
    // The range may reach across the caret: from 8, -2 and 3 cover 6 to 9, so "wor" becomes "X".
    QTest::newRow("no selection") << 8 << 8 << -2 << 3;
    QTest::newRow("only a replacement") << 3 << 5 << 0 << 2;
}

void TestPadInputMethod::commitReplacesARangeAfterTheSelection()
{
    QFETCH(int, anchor);
    QFETCH(int, position);
    QFETCH(int, from);
    QFETCH(int, length);
    PadPair pair(QStringLiteral("hello world\nnext"), false);
    pair.setSelection(anchor, position);
    sendBoth(pair, commitEvent(QStringLiteral("X"), from, length));
    QVERIFY2(pair.difference().isEmpty(), qPrintable(pair.difference()));
}

// The first preedit already deletes the selected "llo w", leaving "heorld" in the document; the
// commit then makes it "hecorld". Checking after both events shows at which of them the text
// changes.
void TestPadInputMethod::composingReplacesTheSelection()
{
    PadPair pair(QStringLiteral("hello world"), false);
    pair.setSelection(2, 7);
    sendBoth(pair, preeditEvent(QStringLiteral("ab")));
    QVERIFY2(pair.difference().isEmpty(), qPrintable(pair.difference()));
    sendBoth(pair, commitEvent(QStringLiteral("c")));
    QVERIFY2(pair.difference().isEmpty(), qPrintable(pair.difference()));
}

void TestPadInputMethod::selectionAttributeSelects_data()
{
    QTest::addColumn<int>("caret");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");

    QTest::newRow("first line") << 5 << 0 << 5;
    // The start counts from the caret's line, not from the document. That line begins at 12, so 1
    // and 3 select 13 to 16, "eco".
    QTest::newRow("second line, from its start") << 15 << 1 << 3;
    // A negative length puts the caret before the anchor: anchor 16, caret 14.
    QTest::newRow("backwards") << 15 << 4 << -2;
    // Nothing is selected, but the caret still moves from 15 to 14.
    QTest::newRow("empty") << 15 << 2 << 0;
}

void TestPadInputMethod::selectionAttributeSelects()
{
    QFETCH(int, caret);
    QFETCH(int, start);
    QFETCH(int, length);
    PadPair pair(QStringLiteral("hello world\nsecond line"), false);
    pair.setSelection(caret, caret);
    sendBoth(pair, preeditEvent(QString(), {{QInputMethodEvent::Selection, start, length, QVariant()}}));
    QVERIFY2(pair.difference().isEmpty(), qPrintable(pair.difference()));
}

void TestPadInputMethod::zeroLengthCursorHidesTheCaret_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("wrap");
    QTest::addColumn<int>("cursorLength");
    const QString cells(5000, QLatin1Char('-'));
    QTest::newRow("hidden") << QStringLiteral("one two\nthree") << false << 0;
    // The counterpart to the hidden rows: a view that never drew a caret while composing would
    // pass those and fail here.
    QTest::newRow("shown") << QStringLiteral("one two\nthree") << false << 1;
    QTest::newRow("hidden, wrapped") << QStringLiteral("one two\nthree") << true << 0;
    QTest::newRow("hidden, long line of cells") << cells << false << 0;
}

void TestPadInputMethod::zeroLengthCursorHidesTheCaret()
{
    QFETCH(QString, text);
    QFETCH(bool, wrap);
    QFETCH(int, cursorLength);
    PadPair pair(text, wrap);
    pair.setSelection(4, 4);
    // The focus has to move between the two sends, which sendBoth does not do. The preedit caret
    // stands after the "a" of "abc".
    for (QWidget *widget : {static_cast<QWidget *>(&pair.edit), static_cast<QWidget *>(&pair.view)}) {
        focus(widget);
        QInputMethodEvent event(QStringLiteral("abc"), underlined(3, 1, cursorLength));
        QApplication::sendEvent(widget, &event);
    }
    const QImage expected = grabbed(&pair.edit, true);
    const QImage actual = grabbed(&pair.view, true);
    QVERIFY2(expected == actual, qPrintable(firstDifference(expected, actual)));
}

void TestPadInputMethod::cursorRectangleAtThePreeditCursor_data()
{
    QTest::addColumn<bool>("wrap");
    QTest::addColumn<int>("cursor");
    QTest::newRow("at its start") << false << 0;
    QTest::newRow("inside") << false << 3;
    QTest::newRow("at its end") << false << 5;
    QTest::newRow("inside, wrapped") << true << 2;
}

void TestPadInputMethod::cursorRectangleAtThePreeditCursor()
{
    QFETCH(bool, wrap);
    QFETCH(int, cursor);
    PadPair pair(QStringLiteral("one two three\nfour"), wrap);
    pair.setSelection(8, 8);
    // Composing starts at 8, before "three", and the cursor offset is added within "abcde". The
    // document stays the same meanwhile, so the test compares the rectangle an input method uses
    // to place its window.
    sendBoth(pair, preeditEvent(QStringLiteral("abcde"), underlined(5, cursor, 1)));
    QCOMPARE(query(&pair.view, Qt::ImCursorRectangle).toRect(), query(&pair.edit, Qt::ImCursorRectangle).toRect());
}

// Checks how commits and a typed key are grouped into undo steps. No grouping is written down
// here: the two are compared after each undo, and Qt's editor sets the answer.
void TestPadInputMethod::commitsUndoAsInQtsEditor()
{
    PadPair pair(QStringLiteral("start "), false);
    pair.setSelection(6, 6);
    for (const QString &commit : {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")})
        sendBoth(pair, commitEvent(commit));
    press(&pair.edit, QStringLiteral("type:d"));
    press(&pair.view, QStringLiteral("type:d"));
    for (int i = 0; i < 3; ++i) {
        press(&pair.edit, QStringLiteral("Ctrl+Z"));
        press(&pair.view, QStringLiteral("Ctrl+Z"));
        QVERIFY2(pair.difference().isEmpty(), qPrintable(QStringLiteral("undo %1: ").arg(i + 1) + pair.difference()));
    }
}

void TestPadInputMethod::textAroundTheCursor_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("caret");
    // The second line starts at 6, so caret 10 stands after "seco" and has text on both sides,
    // with a line before and after it.
    QTest::newRow("middle line") << QStringLiteral("first\nsecond line\nthird") << 10;
    QTest::newRow("line start") << QStringLiteral("first\nsecond line\nthird") << 6;
    QTest::newRow("text end") << QStringLiteral("first\nsecond") << 12;
    QTest::newRow("empty") << QString() << 0;
}

void TestPadInputMethod::textAroundTheCursor()
{
    QFETCH(QString, text);
    QFETCH(int, caret);
    PadPair pair(text, false);
    pair.setSelection(caret, caret);
    for (Qt::InputMethodQuery what : {Qt::ImTextBeforeCursor, Qt::ImTextAfterCursor}) {
        const QVariant expected = query(&pair.edit, what);
        // An invalid answer also converts to an empty string, so without this check a query Qt's
        // editor does not support could pass as empty text.
        QVERIFY(expected.isValid());
        QCOMPARE(query(&pair.view, what).toString(), expected.toString());
    }
}

// Supplies a main with the QApplication that widgets need. The moc file is included after it
// because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestPadInputMethod)
#include "tst_pad_input_method.moc"
