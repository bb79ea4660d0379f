// What assistive technology reads of a PadView, against what Qt's own
// plain-text editor answers for the same text, font, size and wrap.
#include "pad/pad_accessible.h"
#include "pad/pad_view.h"
#include "pad_pair.h"
#include "pad_test_support.h"

#include <QAccessible>
#include <QApplication>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>
#include <QtTest>

namespace {

// Gathers the cases where text units tend to go wrong: a blank line, a leading tab, double and
// trailing spaces, punctuation inside a word, several sentence ends, a precomposed letter, a
// letter with a separate combining mark, an emoji of two code units, and a last line without a
// newline. The tests step through it by code unit, so some offsets fall inside the emoji or
// between a letter and its mark. Some tests also rely on the first line's offsets: "hello" is 0 to
// 5, "world" 6 to 11, and the line ends at 20.
const QString Prose = QStringLiteral(
    "hello world, foo.bar\n\nsecond line here that is long enough to wrap in a narrow window ok\n"
    "\tTabbed  words -- and (brackets) [1] ok?\nOne sentence. Another one! A third? Yes.\n"
    "trailing spaces   \ncaf\u00e9 na\u0308ive \U0001F600 end\nlast");

// Adds to the two widgets a way to put the same question to either. The interfaces belong to
// QAccessible, so callers must not delete what these methods return.
struct Pair : PadPair {
    using PadPair::PadPair;
    QAccessibleTextInterface *editText() { return QAccessible::queryAccessibleInterface(&edit)->textInterface(); }
    QAccessibleTextInterface *viewText() { return QAccessible::queryAccessibleInterface(&view)->textInterface(); }
};

// One answer of a text interface: a half-open range of code units and its text. The range starts
// out as -1, which the tests read as "no such unit", so an answer that leaves the offsets alone
// counts as none.
struct Unit {
    int start = -1;
    int end = -1;
    QString text;
    // Text is compared as well as range, so an answer with the right offsets but the wrong
    // characters still fails.
    bool operator==(const Unit &o) const { return start == o.start && end == o.end && text == o.text; }
};

QString describe(const Unit &u)
{
    return QStringLiteral("[%1,%2) \"%3\"").arg(u.start).arg(u.end).arg(u.text);
}

enum class Ask { At, Before, After };

// Folds the three QAccessibleTextInterface calls into one, so a test can loop over the directions
// and compare whole answers. The interface returns the text and writes the range through the two
// pointers.
Unit ask(QAccessibleTextInterface *t, Ask what, int offset, QAccessible::TextBoundaryType type)
{
    Unit u;
    if (what == Ask::At)
        u.text = t->textAtOffset(offset, type, &u.start, &u.end);
    else if (what == Ask::Before)
        u.text = t->textBeforeOffset(offset, type, &u.start, &u.end);
    else
        u.text = t->textAfterOffset(offset, type, &u.start, &u.end);
    return u;
}

// Qt's editor warns of the cursor moves its own answers fail to make.
QtMessageHandler previousHandler = nullptr;

// Swallows the one known warning and passes the rest on, so other messages still reach the test
// log. It calls previousHandler without a check, so that must hold the handler returned by
// qInstallMessageHandler before other messages arrive.
void dropCursorWarnings(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (!message.startsWith(QLatin1String("QTextCursor::setPosition")))
        previousHandler(type, context, message);
}

// A view of a large text, shown.
void showText(PadView &view, const QString &text)
{
    view.setFont(testFont());
    view.resize(400, 300);
    view.setPlainText(text);
    view.show();
    // QVERIFY returns from the function it stands in, which is why this helper has to return void.
    QVERIFY(QTest::qWaitForWindowExposed(&view));
}

// Owns the recorded copies. recordEvent appends to it, and takeEvents and init delete what it
// holds.
QList<QAccessibleEvent *> events;

// The sink handed to PadAccessible. It rebuilds each text event as a new object, so the record
// outlives the call that delivered it. The concrete class has to follow the event type, because
// takeEvents casts by that same type later.
void recordEvent(QAccessibleEvent *event)
{
    // Copies of the text events, the others by type alone.
    QAccessibleEvent *copy = nullptr;
    QAccessibleInterface *iface = event->accessibleInterface();
    switch (event->type()) {
    case QAccessible::TextInserted: {
        auto *e = static_cast<QAccessibleTextInsertEvent *>(event);
        copy = new QAccessibleTextInsertEvent(iface, e->changePosition(), e->textInserted());
        break;
    }
    case QAccessible::TextRemoved: {
        auto *e = static_cast<QAccessibleTextRemoveEvent *>(event);
        copy = new QAccessibleTextRemoveEvent(iface, e->changePosition(), e->textRemoved());
        break;
    }
    case QAccessible::TextUpdated: {
        auto *e = static_cast<QAccessibleTextUpdateEvent *>(event);
        copy = new QAccessibleTextUpdateEvent(iface, e->changePosition(), e->textRemoved(), e->textInserted());
        break;
    }
    case QAccessible::TextCaretMoved: {
        auto *e = static_cast<QAccessibleTextCursorEvent *>(event);
        copy = new QAccessibleTextCursorEvent(iface, e->cursorPosition());
        break;
    }
    case QAccessible::TextSelectionChanged: {
        auto *e = static_cast<QAccessibleTextSelectionEvent *>(event);
        copy = new QAccessibleTextSelectionEvent(iface, e->selectionStart(), e->selectionEnd());
        // The constructor is given the two ends but not the caret, so the caret is copied
        // separately. Without this a selection made backwards, whose caret is at its start, would
        // be recorded wrongly.
        static_cast<QAccessibleTextSelectionEvent *>(copy)->setCursorPosition(e->cursorPosition());
        break;
    }
    // Other kinds, such as focus or state changes, are not recorded, so the expected lists in the
    // tests hold text, caret and selection events alone.
    default:
        return;
    }
    events.append(copy);
}

// The recorded text events as words: "insert 3 x", "remove 3 x",
// "update 3 x yz", "caret 4", "selection 2 5 caret 5".
QStringList takeEvents(QObject *object)
{
    // Turns the record into strings in order of arrival and empties it, so a second call starts
    // afresh. Events of other objects are left out of the result but still freed.
    QStringList out;
    for (QAccessibleEvent *e : std::as_const(events)) {
        if (e->object() == object) {
            switch (e->type()) {
            case QAccessible::TextInserted: {
                auto *t = static_cast<QAccessibleTextInsertEvent *>(e);
                out << QStringLiteral("insert %1 %2").arg(t->changePosition()).arg(t->textInserted());
                break;
            }
            case QAccessible::TextRemoved: {
                auto *t = static_cast<QAccessibleTextRemoveEvent *>(e);
                out << QStringLiteral("remove %1 %2").arg(t->changePosition()).arg(t->textRemoved());
                break;
            }
            case QAccessible::TextUpdated: {
                auto *t = static_cast<QAccessibleTextUpdateEvent *>(e);
                // Both texts go into one arg call, which fills its places in a single pass. With
                // chained calls, a removed text that itself held "%3" would be taken for the place
                // of the inserted one.
                out << QStringLiteral("update %1 %2 %3")
                           .arg(t->changePosition())
                           .arg(t->textRemoved(), t->textInserted());
                break;
            }
            case QAccessible::TextCaretMoved:
                out << QStringLiteral("caret %1").arg(static_cast<QAccessibleTextCursorEvent *>(e)->cursorPosition());
                break;
            case QAccessible::TextSelectionChanged: {
                auto *t = static_cast<QAccessibleTextSelectionEvent *>(e);
                out << QStringLiteral("selection %1 %2 caret %3")
                           .arg(t->selectionStart())
                           .arg(t->selectionEnd())
                           .arg(t->cursorPosition());
                break;
            }
            default:
                break;
            }
        }
        // Outside the test for the object, so that events of other widgets are deleted too before
        // the list is cleared.
        delete e;
    }
    events.clear();
    return out;
}

} // namespace

// QtTest runs the private slots as tests. A slot ending in _data fills the table for its namesake,
// which then runs once per row, and init runs before each run. Most tests build a Pair and hold
// the view's answers to the editor's; the read-only, large-document, long-line and event tests
// drive a PadView alone and compare with fixed expectations.
class TestPadAccessible : public QObject {
    Q_OBJECT
private slots:
    void init();
    void isAnEditableTextObject();
    void textAndCountAsPlainTextEdit_data();
    void textAndCountAsPlainTextEdit();
    void unitsAtOffsetAsPlainTextEdit_data();
    void unitsAtOffsetAsPlainTextEdit();
    void unitsBeforeAndAfterOffset_data();
    void unitsBeforeAndAfterOffset();
    void caretAndSelectionAsPlainTextEdit();
    void characterRectsAsPlainTextEdit_data();
    void characterRectsAsPlainTextEdit();
    void offsetAtPointFindsTheCharacter_data();
    void offsetAtPointFindsTheCharacter();
    void editsAsPlainTextEdit();
    void readOnlyRefusesEdits();
    void answersDeepInALargeDocument();
    void longLineIsReadAroundTheOffset_data();
    void longLineIsReadAroundTheOffset();
    void eventsFollowTextCaretAndSelection_data();
    void eventsFollowTextCaretAndSelection();
};

// Drops events that an earlier run may have left behind, so each test and each data row starts
// with an empty record.
void TestPadAccessible::init()
{
    for (QAccessibleEvent *e : std::as_const(events))
        delete e;
    events.clear();
}

// Role, state and value are compared with the editor's rather than with constants, so the
// expectation follows the Qt in use.
void TestPadAccessible::isAnEditableTextObject()
{
    Pair pair(Prose, false);
    QAccessibleInterface *edit = QAccessible::queryAccessibleInterface(&pair.edit);
    QAccessibleInterface *view = QAccessible::queryAccessibleInterface(&pair.view);
    QVERIFY(view);
    QCOMPARE(view->role(), edit->role());
    QVERIFY(view->textInterface());
    QVERIFY(view->editableTextInterface());
    QCOMPARE(view->state().editable, edit->state().editable);
    QCOMPARE(view->state().multiLine, edit->state().multiLine);
    QCOMPARE(view->state().focusable, edit->state().focusable);
    // For a short text the value is the text itself; answersDeepInALargeDocument expects an empty
    // value for a large one.
    QCOMPARE(view->text(QAccessible::Value), edit->text(QAccessible::Value));
    // The interfaces fetched above are asked again after the change, so their state has to be
    // worked out at each call and not kept from the first.
    pair.view.setReadOnly(true);
    pair.edit.setReadOnly(true);
    QCOMPARE(view->state().readOnly, true);
    QCOMPARE(view->state().editable, false);
}

void TestPadAccessible::textAndCountAsPlainTextEdit_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("prose") << Prose;
    QTest::newRow("empty") << QString();
    QTest::newRow("empty lines") << QStringLiteral("\n\n\n");
    // 200 + 1 + 30 = 231 code units, enough for many slices in the loop that reads this text piece
    // by piece.
    QTest::newRow("block art") << blockArtLine(200) + QStringLiteral("\n") + blockArtLine(30);
}

void TestPadAccessible::textAndCountAsPlainTextEdit()
{
    QFETCH(QString, text);
    Pair pair(text, false);
    QAccessibleTextInterface *edit = pair.editText();
    QAccessibleTextInterface *view = pair.viewText();
    QCOMPARE(view->characterCount(), edit->characterCount());
    const int count = edit->characterCount();
    QCOMPARE(view->text(0, count), edit->text(0, count));
    // Slices of 11 taken every 7 overlap by 4, so their edges fall at varying places around line
    // ends and inside words. The end is clipped to the count: with 231 characters the last slice
    // runs from 224 to 231, not 235. For an empty text the loop does not run and text(0, 0) above
    // is the whole check.
    for (int from = 0; from < count; from += 7)
        QCOMPARE(view->text(from, std::min(count, from + 11)), edit->text(from, std::min(count, from + 11)));
}

void TestPadAccessible::unitsAtOffsetAsPlainTextEdit_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("wrap");
    QTest::addColumn<int>("type");
    // The boundary type travels through the table as an int, and the test casts it back.
    const QList<QPair<const char *, QAccessible::TextBoundaryType>> types{
        {"character", QAccessible::CharBoundary}, {"word", QAccessible::WordBoundary},
        {"sentence", QAccessible::SentenceBoundary}, {"paragraph", QAccessible::ParagraphBoundary},
        {"line", QAccessible::LineBoundary}, {"all", QAccessible::NoBoundary}};
    for (bool wrap : {false, true}) {
        for (const auto &[name, type] : types)
            QTest::addRow("%s, %s", name, wrap ? "wrapped" : "unwrapped") << Prose << wrap << int(type);
    }
    // With no space to break at, a wrapped row has to end inside the run of 90 letters, so the
    // line unit must follow the layout's rows and not the words.
    QTest::newRow("line, wrapped without spaces") << QString(90, QLatin1Char('x')) + QStringLiteral("\nshort") << true
                                                  << int(QAccessible::LineBoundary);
}

void TestPadAccessible::unitsAtOffsetAsPlainTextEdit()
{
    QFETCH(QString, text);
    QFETCH(bool, wrap);
    QFETCH(int, type);
    Pair pair(text, wrap);
    const auto boundary = QAccessible::TextBoundaryType(type);
    // Runs up to and including the count, since the position after the last character is a valid
    // place for the caret.
    for (int offset = 0; offset <= pair.editText()->characterCount(); ++offset) {
        const Unit expected = ask(pair.editText(), Ask::At, offset, boundary);
        const Unit actual = ask(pair.viewText(), Ask::At, offset, boundary);
        QVERIFY2(actual == expected, qPrintable(QStringLiteral("at %1: %2, Qt's editor %3")
                                                    .arg(offset)
                                                    .arg(describe(actual), describe(expected))));
    }
}

void TestPadAccessible::unitsBeforeAndAfterOffset_data()
{
    QTest::addColumn<bool>("wrap");
    QTest::addColumn<int>("type");
    for (bool wrap : {false, true}) {
        // NoBoundary is left out here: its unit is the whole text, which has no neighbours.
        for (const auto &[name, type] : QList<QPair<const char *, QAccessible::TextBoundaryType>>{
                 {"character", QAccessible::CharBoundary}, {"word", QAccessible::WordBoundary},
                 {"sentence", QAccessible::SentenceBoundary}, {"paragraph", QAccessible::ParagraphBoundary},
                 {"line", QAccessible::LineBoundary}})
            QTest::addRow("%s, %s", name, wrap ? "wrapped" : "unwrapped") << wrap << int(type);
    }
}

void TestPadAccessible::unitsBeforeAndAfterOffset()
{
    // Qt's editor takes the unit before from the unit at the position before
    // the current one's start, and the unit after from the current one's
    // end. At a word's end that is the same word again, and before the
    // first unit a failed cursor move: there the view gives the next or
    // previous unit, or none.
    QFETCH(bool, wrap);
    QFETCH(int, type);
    Pair pair(Prose, wrap);
    previousHandler = qInstallMessageHandler(dropCursorWarnings);
    // A failing QVERIFY2 returns from the middle of the loop; the guard puts the old handler back
    // on that path too.
    const auto restore = qScopeGuard([] { qInstallMessageHandler(previousHandler); });
    const auto boundary = QAccessible::TextBoundaryType(type);
    const int count = pair.editText()->characterCount();
    for (int offset = 0; offset <= count; ++offset) {
        const Unit at = ask(pair.viewText(), Ask::At, offset, boundary);
        const Unit qtAt = ask(pair.editText(), Ask::At, offset, boundary);
        const QString where = QStringLiteral("at %1 %2: ").arg(offset).arg(describe(at));
        for (Ask what : {Ask::Before, Ask::After}) {
            const Unit actual = ask(pair.viewText(), what, offset, boundary);
            const Unit expected = ask(pair.editText(), what, offset, boundary);
            const QString message = where + (what == Ask::Before ? QStringLiteral("before ") : QStringLiteral("after "))
                                    + describe(actual) + QStringLiteral(", Qt's editor ") + describe(expected);
            // Qt's answer serves as the reference where it exists, differs from Qt's current unit
            // and lies wholly on the asked side. With a current unit of [0,5), the unit after must
            // start at 5 or later; [0,5) given again does not count. Elsewhere the view is held to
            // the rules further down.
            const bool qtMoved = expected.start >= 0 && !(expected == qtAt)
                                 && (what == Ask::Before ? expected.end <= qtAt.start : expected.start >= qtAt.end);
            // An empty word from Qt is no reference either, even if it lies on the right side; the
            // view's answer is then checked by the rules below.
            if (qtMoved && !(boundary == QAccessible::WordBoundary && expected.start == expected.end)) {
                QVERIFY2(actual == expected, qPrintable(message));
                continue;
            }
            if (actual.start < 0) {
                // None only at the text's ends.
                QVERIFY2(what == Ask::Before ? at.start <= 1 || at.start == 0 : at.end >= count - 1, qPrintable(message));
                continue;
            }
            // A neighbouring unit must be the same one the view gives when asked at that unit's
            // own start. Words are exempt.
            QVERIFY2(actual == ask(pair.viewText(), Ask::At, actual.start, boundary) || boundary == QAccessible::WordBoundary,
                     qPrintable(message));
            // The ends may touch but the starts must differ, which lets an empty unit through and
            // still proves a move. The blank line of Prose is [21,21) and the next line starts at
            // 22: the end 21 is not past 22, and the start 21 lies before it.
            if (what == Ask::Before)
                QVERIFY2(actual.end <= at.start && actual.start < at.start, qPrintable(message));
            else
                QVERIFY2(actual.start >= at.end && actual.start > at.start, qPrintable(message));
        }
    }
    // Fixed answers, independent of Qt. Offset 1 lies in "hello", so "world" follows. Nothing
    // precedes offset 2, since "hello" is the first word. Offset 8 lies in "world", so "hello"
    // comes before.
    if (boundary == QAccessible::WordBoundary) {
        Unit u = ask(pair.viewText(), Ask::After, 1, boundary);
        QCOMPARE(u.text, QStringLiteral("world"));
        u = ask(pair.viewText(), Ask::Before, 2, boundary);
        QCOMPARE(u.start, -1);
        u = ask(pair.viewText(), Ask::Before, 8, boundary);
        QCOMPARE(u.text, QStringLiteral("hello"));
    }
}

void TestPadAccessible::caretAndSelectionAsPlainTextEdit()
{
    Pair pair(Prose, true);
    QAccessibleTextInterface *edit = pair.editText();
    QAccessibleTextInterface *view = pair.viewText();
    // The keys build on each other: the caret goes to the end and up a row, two steps select
    // leftwards, then Ctrl+Home drops the selection. Both widgets get each key before they are
    // compared, so the first step that differs is the one reported.
    for (const QString &key : {QStringLiteral("Ctrl+End"), QStringLiteral("Up"), QStringLiteral("Shift+Left"),
                               QStringLiteral("Shift+Ctrl+Left"), QStringLiteral("Ctrl+Home"), QStringLiteral("Down")}) {
        press(&pair.edit, key);
        press(&pair.view, key);
        QCOMPARE(view->cursorPosition(), edit->cursorPosition());
        QCOMPARE(view->selectionCount(), edit->selectionCount());
        int s1 = 0, e1 = 0, s2 = 0, e2 = 0;
        view->selection(0, &s1, &e1);
        edit->selection(0, &s2, &e2);
        QCOMPARE(s1, s2);
        QCOMPARE(e1, e2);
    }
    for (QAccessibleTextInterface *t : {edit, view}) {
        // The start lies after the end, so this asks for a backward selection. Both interfaces
        // then get addSelection as well, and the outcome of the two calls is what must agree.
        t->setSelection(0, 30, 25);
        t->addSelection(2, 7);
    }
    // Anchor and caret are compared one by one, since start and end alone would not show which
    // side the caret is on. The casts are there because QCOMPARE wants both sides of one type.
    QCOMPARE(pair.view.anchorPosition(), qsizetype(pair.edit.textCursor().anchor()));
    QCOMPARE(pair.view.cursorPosition(), qsizetype(pair.edit.textCursor().position()));
    for (QAccessibleTextInterface *t : {edit, view})
        t->removeSelection(0);
    // Removing the selection must leave the caret where the editor leaves it, not just clear the
    // highlight.
    QCOMPARE(pair.view.hasSelection(), false);
    QCOMPARE(pair.view.cursorPosition(), qsizetype(pair.edit.textCursor().position()));
    for (QAccessibleTextInterface *t : {edit, view})
        t->setCursorPosition(40);
    QCOMPARE(pair.view.cursorPosition(), 40);
    QCOMPARE(view->cursorPosition(), edit->cursorPosition());
}

void TestPadAccessible::characterRectsAsPlainTextEdit_data()
{
    QTest::addColumn<bool>("wrap");
    QTest::newRow("unwrapped") << false;
    QTest::newRow("wrapped") << true;
}

void TestPadAccessible::characterRectsAsPlainTextEdit()
{
    // Qt's editor measures a character by the font at the caret's x; its y
    // is that of the block's own layout, so the row's top is taken from its
    // caret rectangle.
    QFETCH(bool, wrap);
    Pair pair(Prose, wrap);
    QAccessibleTextInterface *edit = pair.editText();
    QAccessibleTextInterface *view = pair.viewText();
    // Offsets run from 0 to the count less one; both neighbours outside that range give a null
    // rectangle.
    QCOMPARE(view->characterRect(-1), QRect());
    QCOMPARE(view->characterRect(view->characterCount()), QRect());
    for (int offset = 0; offset < edit->characterCount(); ++offset) {
        // Qt's width comes from the single character. A tab, half of a surrogate pair or a
        // combining mark has no width of its own that could be compared with what the view lays
        // out.
        const QChar c = pair.view.text().at(offset);
        if (c == QLatin1Char('\t') || c.isSurrogate() || c.category() == QChar::Mark_NonSpacing)
            continue;
        // The base letter of a mark is skipped as well, because the view may treat the two as one
        // character. In Prose this is the "a" before U+0308; the precomposed letter is compared as
        // usual.
        if (offset + 1 < pair.view.text().size() && pair.view.text().at(offset + 1).category() == QChar::Mark_NonSpacing)
            continue;
        QTextCursor cursor(pair.edit.document());
        cursor.setPosition(offset);
        const QRect caret = pair.edit.cursorRect(cursor);
        const QRect expected = edit->characterRect(offset);
        const QRect actual = view->characterRect(offset);
        const QString message = QStringLiteral("at %1: %2,%3 %4x%5, Qt's editor %6,%7 %8x%9")
                                    .arg(offset)
                                    .arg(actual.x()).arg(actual.y()).arg(actual.width()).arg(actual.height())
                                    .arg(expected.x()).arg(expected.y()).arg(expected.width()).arg(expected.height());
        QVERIFY2(actual.x() == expected.x(), qPrintable(message));
        QVERIFY2(actual.width() == expected.width(), qPrintable(message));
        // The caret rectangle is in viewport coordinates and characterRect in screen coordinates,
        // hence the mapping.
        QVERIFY2(actual.top() == pair.edit.viewport()->mapToGlobal(caret.topLeft()).y(), qPrintable(message));
        QVERIFY2(actual.height() == caret.height(), qPrintable(message));
    }
}

void TestPadAccessible::offsetAtPointFindsTheCharacter_data()
{
    characterRectsAsPlainTextEdit_data();
}

void TestPadAccessible::offsetAtPointFindsTheCharacter()
{
    // Qt's plain-text layout hits nothing exactly (it answers -1); the
    // character under a point is where its editor puts the caret for a
    // point on the character's left part.
    QFETCH(bool, wrap);
    Pair pair(Prose, wrap);
    QAccessibleTextInterface *view = pair.viewText();
    QWidget *viewport = pair.edit.viewport();
    int checked = 0;
    for (int offset = 0; offset < view->characterCount(); ++offset) {
        const QRect r = view->characterRect(offset);
        const QChar c = pair.view.text().at(offset);
        // Below a width of 4, a quarter rounds down to 0 and both probe points would sit on the
        // character's edges. The second half of a surrogate pair is no character of its own to be
        // hit.
        if (r.width() < 4 || c == QLatin1Char('\t') || c.isLowSurrogate())
            continue;
        // The probes lie a quarter in from either side. For a width of 8 they are at left + 2 and
        // left + 5, since QRect::right() is left + width - 1.
        const QPoint point(r.left() + r.width() / 4, r.center().y());
        // A point taken from the view's rectangle is mapped through the editor's viewport, so this
        // relies on both widgets having the same place on the screen.
        const QPoint local = viewport->mapFromGlobal(point);
        const QPoint right(r.right() - r.width() / 4, r.center().y());
        if (!viewport->rect().contains(local) || !viewport->rect().contains(viewport->mapFromGlobal(right)))
            continue;
        QCOMPARE(view->offsetAtPoint(point), pair.edit.cursorForPosition(local).position());
        // On the right part a caret would go behind the character, but the offset at the point
        // must still name the character itself, so the expected value is the offset and not the
        // editor's position.
        QCOMPARE(view->offsetAtPoint(right), offset);
        ++checked;
    }
    // Characters that are narrow or out of sight are skipped, so this makes sure that the loop
    // compared a fair number and did not pass by skipping them all.
    QVERIFY(checked > 50);
    QCOMPARE(view->offsetAtPoint(pair.view.viewport()->mapToGlobal(QPoint(-5, -5))), -1);
}

void TestPadAccessible::editsAsPlainTextEdit()
{
    Pair pair(Prose, false);
    // Both carets start at the end, behind all the edits, so each edit has to shift them along
    // with the text.
    pair.edit.moveCursor(QTextCursor::End);
    press(&pair.view, QStringLiteral("Ctrl+End"));
    for (QAccessibleEditableTextInterface *t : {QAccessible::queryAccessibleInterface(&pair.edit)->editableTextInterface(),
                                                 QAccessible::queryAccessibleInterface(&pair.view)->editableTextInterface()}) {
        // On the first line, the insertion gives "hello there world, foo.bar" and the deletion
        // "ello there world, foo.bar". The range 10 to 16 is then " world", which becomes "W", a
        // line break and "X". Each offset counts in the text as the previous edit left it.
        t->insertText(5, QStringLiteral(" there"));
        t->deleteText(0, 1);
        t->replaceText(10, 16, QStringLiteral("W\nX"));
    }
    QCOMPARE(pair.view.toPlainText(), pair.edit.toPlainText());
    QCOMPARE(pair.view.cursorPosition(), qsizetype(pair.edit.textCursor().position()));
}

void TestPadAccessible::readOnlyRefusesEdits()
{
    // The view is never shown: the interface has to answer and refuse without a window.
    PadView view;
    view.setPlainText(QStringLiteral("fixed"));
    view.setReadOnly(true);
    QAccessibleEditableTextInterface *t = QAccessible::queryAccessibleInterface(&view)->editableTextInterface();
    t->insertText(0, QStringLiteral("x"));
    t->deleteText(0, 2);
    t->replaceText(0, 5, QStringLiteral("y"));
    QCOMPARE(view.toPlainText(), QStringLiteral("fixed"));
}

void TestPadAccessible::answersDeepInALargeDocument()
{
    // 200,000 lines; a line in the middle is read as itself.
    QString text;
    for (int i = 0; i < 200000; ++i)
        text += QStringLiteral("line %1 of many\n").arg(i, 6, 10, QLatin1Char('0'));
    PadView view;
    showText(view, text);
    QAccessibleTextInterface *t = QAccessible::queryAccessibleInterface(&view)->textInterface();
    // Seven units into the line is the third digit of the number, so the line, the word and the
    // following paragraph are all asked for from inside a word.
    const int offset = int(text.indexOf(QStringLiteral("line 123456"))) + 7;
    Unit u = ask(t, Ask::At, offset, QAccessible::LineBoundary);
    QCOMPARE(u.text, QStringLiteral("line 123456 of many"));
    u = ask(t, Ask::After, offset, QAccessible::ParagraphBoundary);
    QCOMPARE(u.text, QStringLiteral("line 123457 of many"));
    u = ask(t, Ask::At, offset, QAccessible::WordBoundary);
    QCOMPARE(u.text, QStringLiteral("123456"));
    // The count covers the whole text, 4000000 units with the last newline, even though the value
    // below is left empty.
    QCOMPARE(t->characterCount(), int(text.size()));
    QCOMPARE(QAccessible::queryAccessibleInterface(&view)->text(QAccessible::Value), QString());
}

void TestPadAccessible::longLineIsReadAroundTheOffset_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("dots");
    QTest::newRow("line") << int(QAccessible::LineBoundary) << true;
    QTest::newRow("paragraph") << int(QAccessible::ParagraphBoundary) << true;
    QTest::newRow("word") << int(QAccessible::WordBoundary) << true;
    QTest::newRow("one word") << int(QAccessible::WordBoundary) << false;
    QTest::newRow("one sentence") << int(QAccessible::SentenceBoundary) << false;
}

void TestPadAccessible::longLineIsReadAroundTheOffset()
{
    // One line of 2 MB without a space (with dots or without): a unit of it
    // is the part a screen reader can take, around the offset, as it stands
    // in the text.
    QFETCH(int, type);
    QFETCH(bool, dots);
    QString text = QString(1 << 21, QLatin1Char('m'));
    // The flag is part of the loop condition, so without dots the loop ends at once. With them,
    // the dots nearest to the offset asked about are at 1048476 and 1050475, on either side of
    // 1048576.
    for (qsizetype i = 1000; dots && i < text.size(); i += 1999)
        text[i] = QLatin1Char('.');
    PadView view;
    showText(view, text);
    QAccessibleTextInterface *t = QAccessible::queryAccessibleInterface(&view)->textInterface();
    const int offset = 1 << 20;
    const Unit u = ask(t, Ask::At, offset, QAccessible::TextBoundaryType(type));
    // The offset may equal the end, so a unit that stops right at the offset is accepted.
    QVERIFY(u.start <= offset && offset <= u.end);
    // The bound keeps the answer small however long the line is; the check after it rules out an
    // empty answer, which would meet the bound trivially.
    QVERIFY(u.end - u.start <= 8192);
    QVERIFY(u.end > u.start);
    QCOMPARE(u.text, text.mid(u.start, u.end - u.start));
    // The neighbours are bounded in the same way and must not overlap the current unit. No
    // neighbour is accepted too: its range of -1 to -1 has length 0, and for the unit before, -1
    // is not past the current start.
    const Unit after = ask(t, Ask::After, offset, QAccessible::TextBoundaryType(type));
    QVERIFY(after.start >= u.end || after.start < 0);
    QVERIFY(after.end - after.start <= 8192);
    const Unit before = ask(t, Ask::Before, offset, QAccessible::TextBoundaryType(type));
    QVERIFY(before.end <= u.start);
    QVERIFY(before.end - before.start <= 8192);
}

void TestPadAccessible::eventsFollowTextCaretAndSelection_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("a caret step") << QStringLiteral("abc\ndef") << QStringList{QStringLiteral("Right")}
                                  << QStringList{QStringLiteral("caret 1")};
    QTest::newRow("Ctrl+End") << QStringLiteral("abc\ndef") << QStringList{QStringLiteral("Ctrl+End")}
                              << QStringList{QStringLiteral("caret 7")};
    QTest::newRow("typing") << QStringLiteral("abc") << QStringList{QStringLiteral("End"), QStringLiteral("type:x")}
                            << QStringList{QStringLiteral("caret 3"), QStringLiteral("insert 3 x"), QStringLiteral("caret 4")};
    QTest::newRow("backspace") << QStringLiteral("abc") << QStringList{QStringLiteral("End"), QStringLiteral("Backspace")}
                               << QStringList{QStringLiteral("caret 3"), QStringLiteral("remove 2 c"), QStringLiteral("caret 2")};
    // Each selecting step sends the caret first and the selection after it, and the order is part
    // of the expectation.
    QTest::newRow("a selection") << QStringLiteral("abc")
                                 << QStringList{QStringLiteral("Shift+Right"), QStringLiteral("Shift+Right")}
                                 << QStringList{QStringLiteral("caret 1"), QStringLiteral("selection 0 1 caret 1"),
                                                QStringLiteral("caret 2"), QStringLiteral("selection 0 2 caret 2")};
    // Replacing a selection is reported as a removal followed by an insertion, not as one update.
    // The last event, "selection 1 1", tells the listener that the selection is now empty.
    QTest::newRow("typing over a selection")
        << QStringLiteral("abc") << QStringList{QStringLiteral("Shift+End"), QStringLiteral("type:z")}
        << QStringList{QStringLiteral("caret 3"), QStringLiteral("selection 0 3 caret 3"), QStringLiteral("remove 0 abc"),
                       QStringLiteral("insert 0 z"), QStringLiteral("caret 1"), QStringLiteral("selection 1 1 caret 1")};
    // The blanks at the end matter: they stand around two empty texts. A paste this large is
    // announced by its position, without the 100000 characters, while the caret event still gives
    // the true end.
    QTest::newRow("a large paste") << QStringLiteral("abc")
                                   << QStringList{QStringLiteral("insert:") + QString(100000, QLatin1Char('p'))}
                                   << QStringList{QStringLiteral("update 0  "), QStringLiteral("caret 100000")};
    // Undo has to be announced like an edit by hand: the typed letter is removed, then the caret
    // goes back to 0.
    QTest::newRow("undo") << QStringLiteral("abc") << QStringList{QStringLiteral("type:q"), QStringLiteral("Ctrl+Z")}
                          << QStringList{QStringLiteral("insert 0 q"), QStringLiteral("caret 1"), QStringLiteral("remove 0 q"),
                                         QStringLiteral("caret 0")};
}

void TestPadAccessible::eventsFollowTextCaretAndSelection()
{
    QFETCH(QString, text);
    QFETCH(QStringList, keys);
    QFETCH(QStringList, expected);
    PadView view;
    view.setPlainText(text);
    view.show();
    focus(&view);
    // Set after the view is shown and focused, so events from the setup stay out of the record.
    PadAccessible::setEventSink(recordEvent);
    // The prefix "insert:" is 7 characters long and sends its text through insertPlainText in one
    // piece; other entries go to press, which types character by character or sends a key.
    for (const QString &key : std::as_const(keys)) {
        if (key.startsWith(QLatin1String("insert:")))
            view.insertPlainText(key.mid(7));
        else
            press(&view, key);
    }
    // The sink is taken away before the comparison, which returns from the test on failure, so a
    // later test cannot go on recording into the shared list.
    PadAccessible::setEventSink(nullptr);
    QCOMPARE(takeEvents(&view), expected);
}

QTEST_MAIN(TestPadAccessible)
#include "tst_pad_accessible.moc"
