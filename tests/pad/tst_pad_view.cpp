// PadView against a QPlainTextEdit in NoWrap mode with the same font, size
// and text: the same pixels, geometry, text, caret and selection after the
// same keys.
#include "pad/pad_view.h"
#include "pad_pair.h"
#include "pad_test_support.h"

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStyleHints>
#include <QTextCursor>
#include <QtTest>

#include <functional>

namespace {

// Drives a PadView and a QPlainTextEdit through the same keys, mouse events, drops and menus and
// requires the same result, with Qt's editor as the reference. Data slots give a text, a selection
// and steps; the test slots build a Pair, send the steps to both widgets and compare text, caret,
// anchor, scroll bars and often pixels. Where a reference is of no use, as with overwrite undo,
// partial repaints or a very long line, PadView is checked alone against known values. Clipboard
// and style hints belong to the whole process, so tests set the clipboard contents they depend on.
QString numberedLines(int count, int width = 0)
{
    QStringList lines;
    for (int i = 0; i < count; ++i) {
        QString line = QStringLiteral("line %1 with words").arg(i);
        // Padding with "x" makes lines of a known length; a width of 0 keeps the natural one.
        // There is no break after the last line, so the text has exactly count lines.
        if (width)
            line = line.leftJustified(width, QLatin1Char('x'));
        lines << line;
    }
    return lines.join(QLatin1Char('\n'));
}

// Unwrapped, at the size most tests take.
struct Pair : PadPair {
    // The points used by the tests, such as (300, 190), are meant for this default of 320 by 200.
    explicit Pair(const QString &text, QSize size = QSize(320, 200))
        : PadPair(text, false, testFont(), size)
    {
    }
};

// A step on both widgets: "insert:text" inserts it, "setPlainText:text"
// replaces the text, anything else is a key for press().
void act(Pair &pair, const QString &step)
{
    // What follows the prefix is taken as it is, spaces and breaks included, and it may be empty:
    // "insert:" inserts nothing and "setPlainText:" clears the text.
    if (step.startsWith(QLatin1String("insert:"))) {
        pair.edit.insertPlainText(step.mid(7));
        pair.view.insertPlainText(step.mid(7));
    } else if (step.startsWith(QLatin1String("setPlainText:"))) {
        pair.edit.setPlainText(step.mid(13));
        pair.view.setPlainText(step.mid(13));
    } else {
        press(&pair.edit, step);
        press(&pair.view, step);
    }
}

// A middle click: a text view leaves the press to its parent.
void middleClick(QWidget *viewport, const QPoint &point)
{
    // ignoreMessage() also demands the message: the test fails if the warning does not come. So
    // this helper checks that the press is not accepted.
    QTest::ignoreMessage(QtWarningMsg, "Mouse event \"MousePress\" not accepted by receiving widget");
    QTest::mouseClick(viewport, Qt::MiddleButton, {}, point);
}

// Returns the bool each recorded signal carried, oldest first, and empties the spy. Two lists are
// equal only if both widgets sent the same values the same number of times, and clearing keeps one
// step's signals out of the next.
QList<bool> takeArguments(QSignalSpy &spy)
{
    QList<bool> values;
    for (const QList<QVariant> &arguments : std::as_const(spy))
        values.append(arguments.at(0).toBool());
    spy.clear();
    return values;
}

// A menu as text: each item's text, state and name, or "-" for a separator.
QStringList menuItems(QMenu *menu)
{
    QStringList items;
    for (QAction *action : menu->actions())
        items << (action->isSeparator() ? QStringLiteral("-")
                                        : QStringLiteral("%1|%2|%3").arg(action->text(), action->isEnabled() ? "on" : "off",
                                                                         action->objectName()));
    return items;
}

// Looks an action up by object name, which does not depend on the language of the menu. It returns
// null if there is none, and the callers use the result directly, so the name has to be in the
// menu.
QAction *menuAction(QMenu *menu, const QString &name)
{
    for (QAction *action : menu->actions())
        if (action->objectName() == name)
            return action;
    return nullptr;
}

// The centre of the caret's place at a position, in viewport coordinates.
QPoint pointAt(QPlainTextEdit &edit, int position, int dx = 0)
{
    // The cursor is a separate one on the document, so asking for the place does not move the
    // editor's caret. Tests use the point for both widgets, which holds as long as their geometry
    // is the same.
    QTextCursor cursor(edit.document());
    cursor.setPosition(position);
    return edit.cursorRect(cursor).center() + QPoint(dx, 0);
}

// The cases differ in what Paste may do: no data, text, text that is there but empty, and HTML
// without plain text. Rows carry the value as an int and the test casts it back.
enum class Clip { Empty, Text, EmptyText, HtmlOnly };

void setClipboard(Clip kind)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    auto *data = new QMimeData;
    if (kind == Clip::Text)
        data->setText(QStringLiteral("pasted"));
    else if (kind == Clip::EmptyText)
        data->setText(QString());
    else if (kind == Clip::HtmlOnly)
        data->setHtml(QStringLiteral("<b>bold</b>"));
    // The clipboard takes ownership in setMimeData(), so the data is deleted here only when it is
    // not handed over.
    if (kind == Clip::Empty) {
        delete data;
        clipboard->clear();
    } else {
        clipboard->setMimeData(data);
    }
}

// Puts a format of its own beside the text, takes it back first, and
// refuses data that carries a mark.
class MarkedView : public PadView {
public:
    // The two formats are kept apart: one carries the view's own data, the other is only looked
    // for and never read.
    static constexpr const char *Own = "application/x-orvane-test";
    static constexpr const char *Refused = "application/x-orvane-refused";

protected:
    // Adds to the base class's data instead of replacing it, so plain text is still there for
    // others. The own copy is in upper case, which shows in the text afterwards which of the two
    // formats was pasted.
    QMimeData *createMimeDataFromSelection() const override
    {
        QMimeData *data = PadView::createMimeDataFromSelection();
        data->setData(QLatin1String(Own), selectedText().toUpper().toUtf8());
        return data;
    }
    // The mark wins over everything else: data with plain text is refused as well if it carries
    // it. Without the mark the base class decides.
    bool canInsertFromMimeData(const QMimeData *source) const override
    {
        return !source->hasFormat(QLatin1String(Refused)) && PadView::canInsertFromMimeData(source);
    }
    void insertFromMimeData(const QMimeData *source) override
    {
        // The own format is looked at first. If the plain text came first, a paste would give
        // "some" where the test wants "SOME".
        if (source->hasFormat(QLatin1String(Own)))
            insertPlainText(QString::fromUtf8(source->data(QLatin1String(Own))));
        else
            PadView::insertFromMimeData(source);
    }
};

} // namespace

// initTestCase() runs once before the tests. The tests make their own widgets but share the
// clipboard and the style hints: a hint set in one test stays set for those after it.
class TestPadView : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void paintsAsPlainTextEdit_data();
    void paintsAsPlainTextEdit();
    void geometryAsPlainTextEdit_data();
    void geometryAsPlainTextEdit();
    void keysAsPlainTextEdit_data();
    void keysAsPlainTextEdit();
    void scrollBarPagesAsPlainTextEdit();
    void preeditPaintsAsPlainTextEdit_data();
    void preeditPaintsAsPlainTextEdit();
    void overwriteTypingUndoesAsTyping_data();
    void overwriteTypingUndoesAsTyping();
    void readOnlyMovesAndSelects();
    void mouseSetsAndExtendsSelection();
    void clipboardRoundTrip();
    void longLineEditsAndMoves();
    void separatorsStayInTheLine();
    void inputMethod();
    void signalsFollowTheCaret();
    void repaintsWhatChanged();
    void insertPlainTextAsPlainTextEdit_data();
    void insertPlainTextAsPlainTextEdit();
    void availabilitySignalsAsPlainTextEdit_data();
    void availabilitySignalsAsPlainTextEdit();
    void subclassChoosesTheData();
    void dropsAsPlainTextEdit_data();
    void dropsAsPlainTextEdit();
    void refusedDragsAreIgnored_data();
    void refusedDragsAreIgnored();
    void contextMenuAsPlainTextEdit_data();
    void contextMenuAsPlainTextEdit();
    void contextMenuActsAsPlainTextEdit_data();
    void contextMenuActsAsPlainTextEdit();
    void rightClickOpensTheMenu();
    void doubleClickAsPlainTextEdit_data();
    void doubleClickAsPlainTextEdit();
    void dragPastTheEdgeScrolls();
    void selectionClipboardAsPlainTextEdit();
};

void TestPadView::initTestCase()
{
    // A caret that does not blink, so that every grab shows it.
    QGuiApplication::styleHints()->setCursorFlashTime(0);
}

void TestPadView::paintsAsPlainTextEdit_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("anchor");
    QTest::addColumn<int>("position");
    QTest::addColumn<QPoint>("scroll");
    QTest::addColumn<bool>("focused");

    const QString shortLines = QStringLiteral("Hello world\nsecond line, a bit longer\n\nlast");
    // The second line drops the first 7 characters of the same art, so equal blocks do not stand
    // right above one another.
    const QString art = blockArtLine(80) + QLatin1Char('\n') + blockArtLine(80).mid(7) + QLatin1String("\nend");
    const QString wide = QStringLiteral("short\n") + numberedLines(3, 300) + QStringLiteral("\n\nend");
    // Three characters are replaced by three, so the line keeps its 5000 and runs from 4 to 5004.
    // "abc" is at 1004 to 1006, and the block art starts at 5005.
    const QString longCells = QStringLiteral("top\n") + QString(5000, QLatin1Char('=')).replace(1000, 3, QLatin1String("abc"))
                              + QLatin1Char('\n') + blockArtLine(6000) + QStringLiteral("\nbottom");
    QTest::newRow("empty") << QString() << 0 << 0 << QPoint() << true;
    QTest::newRow("empty unfocused") << QString() << 0 << 0 << QPoint() << false;
    QTest::newRow("short lines") << shortLines << 3 << 3 << QPoint() << true;
    QTest::newRow("caret at the end") << shortLines << int(shortLines.size()) << int(shortLines.size()) << QPoint() << true;
    QTest::newRow("selection over lines") << shortLines << 6 << 30 << QPoint() << true;
    QTest::newRow("selection unfocused") << shortLines << 6 << 30 << QPoint() << false;
    // The selection runs from inside "indented", which follows a tab, into "12345678", whose own
    // tab comes after eight characters.
    QTest::newRow("tabs") << QStringLiteral("a\tb\tc\n\tindented\n12345678\tx\n\t\t") << 8 << 20 << QPoint() << true;
    QTest::newRow("block art") << art << 85 << 85 << QPoint() << true;
    QTest::newRow("block art selected") << art << 10 << 120 << QPoint() << true;
    QTest::newRow("wide scrolled") << wide << 6 << 6 << QPoint(200, 0) << false;
    QTest::newRow("wide scrolled selected") << wide << 40 << 350 << QPoint(123, 0) << true;
    QTest::newRow("scrolled down") << numberedLines(60) << 400 << 420 << QPoint(0, 9) << true;
    // 1000 is far more than 60 lines allow; the scroll bar limits it to its maximum, which has to
    // be the same for both widgets.
    QTest::newRow("scrolled to the end") << numberedLines(60) << 0 << 0 << QPoint(0, 1000) << false;
    QTest::newRow("long cells") << longCells << 4 << 4 << QPoint(15000, 0) << true;
    QTest::newRow("long cells selected") << longCells << 600 << 5000 << QPoint(9000, 0) << true;
    QTest::newRow("long cells caret") << longCells << 1006 << 1006 << QPoint(9500, 0) << true;
    // 5010 is five characters into the block art. The horizontal value is meant to go past the
    // maximum and so reaches the far right end.
    QTest::newRow("long cells line end") << longCells << 5010 << 5010 << QPoint(1000000, 0) << true;
}

void TestPadView::paintsAsPlainTextEdit()
{
    QFETCH(QString, text);
    QFETCH(int, anchor);
    QFETCH(int, position);
    QFETCH(QPoint, scroll);
    QFETCH(bool, focused);

    Pair pair(text);
    // The selection comes before the scrolling, because moving the caret may scroll the view. The
    // other way round the grab could show a different place from the one the row asks for.
    pair.setSelection(anchor, position);
    pair.scrollTo(scroll.x(), scroll.y());
    // A different scroll value would shift the whole picture. Checked first, it is reported as
    // such and not as a pixel somewhere.
    QCOMPARE(pair.view.horizontalScrollBar()->value(), pair.edit.horizontalScrollBar()->value());
    QCOMPARE(pair.view.verticalScrollBar()->value(), pair.edit.verticalScrollBar()->value());
    const QImage expected = grabbed(&pair.edit, focused);
    const QImage actual = grabbed(&pair.view, focused);
    // Both pictures are saved when they differ, or whenever PADSAVE is set. Its value names the
    // directory; without it they go to the temporary one.
    if (expected != actual || qEnvironmentVariableIsSet("PADSAVE")) {
        expected.save(qEnvironmentVariable("PADSAVE", QDir::tempPath()) + QStringLiteral("/expected.png"));
        actual.save(qEnvironmentVariable("PADSAVE", QDir::tempPath()) + QStringLiteral("/actual.png"));
    }
    QVERIFY2(expected == actual, qPrintable(firstDifference(expected, actual)));
}

void TestPadView::geometryAsPlainTextEdit_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("position");
    QTest::addColumn<bool>("overwrite");

    QTest::newRow("start") << numberedLines(40) << 0 << false;
    QTest::newRow("middle line") << numberedLines(40) << 205 << false;
    QTest::newRow("last line") << numberedLines(40) << int(numberedLines(40).size()) - 2 << false;
    // Position 4 is between "c" and "d", so its x depends on the width of the tab before it.
    QTest::newRow("tab") << QStringLiteral("ab\tcd\n\t\tx") << 4 << false;
    QTest::newRow("overwrite") << QStringLiteral("abc\ndef") << 1 << true;
    // Position 3 is at the break, where no character is left for an overwrite caret to cover.
    QTest::newRow("overwrite at line end") << QStringLiteral("abc\ndef") << 3 << true;
    QTest::newRow("wide") << numberedLines(5, 500) << 1400 << false;
    QTest::newRow("long cells") << QString(6000, QLatin1Char('#')) + QStringLiteral("\nx") << 4500 << false;
}

void TestPadView::geometryAsPlainTextEdit()
{
    QFETCH(QString, text);
    QFETCH(int, position);
    QFETCH(bool, overwrite);

    Pair pair(text);
    // The mode is set before the first comparison, because it can change the caret's rectangle.
    pair.edit.setOverwriteMode(overwrite);
    pair.view.setOverwriteMode(overwrite);
    // Compares the whole state of both bars: range, page, step and value. A QCOMPARE that fails
    // here leaves the lambda, not the test; the failure is still recorded.
    const auto compareBars = [&] {
        // The bars are reached through member pointers, so one loop asks the same question of both
        // widgets.
        for (auto bar : {&QAbstractScrollArea::verticalScrollBar, &QAbstractScrollArea::horizontalScrollBar}) {
            const QScrollBar *expected = (pair.edit.*bar)();
            const QScrollBar *actual = (pair.view.*bar)();
            QCOMPARE(actual->minimum(), expected->minimum());
            QCOMPARE(actual->maximum(), expected->maximum());
            QCOMPARE(actual->pageStep(), expected->pageStep());
            QCOMPARE(actual->singleStep(), expected->singleStep());
            QCOMPARE(actual->value(), expected->value());
        }
    };
    compareBars();
    QCOMPARE(pair.view.cursorRect(), pair.edit.cursorRect());
    pair.setSelection(position, position);
    // Both widgets scroll to the caret on their own. The second round of comparisons shows that
    // they scroll equally far and that the caret's rectangle moves along.
    pair.edit.ensureCursorVisible();
    pair.view.ensureCursorVisible();
    compareBars();
    QCOMPARE(pair.view.cursorRect(), pair.edit.cursorRect());
    const QRect caret = pair.edit.cursorRect();
    // The points are on the caret, to its right and left, in the top left corner, near the bottom
    // right and above the viewport. Places without text have to give the same position too.
    for (const QPoint &point : {caret.center(), caret.center() + QPoint(17, 0), caret.center() - QPoint(9, 0),
                                QPoint(2, 2), QPoint(300, 190), QPoint(150, -20)})
        QCOMPARE(pair.view.positionAt(point), qsizetype(pair.edit.cursorForPosition(point).position()));
}

void TestPadView::keysAsPlainTextEdit_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("anchor");
    QTest::addColumn<int>("position");
    QTest::addColumn<QStringList>("keys");

    const QString words = QStringLiteral("alpha beta, gamma.delta  (eps)\n  second line -- here\n\nfourth");
    const QString lines = numberedLines(40);
    const QString ragged = QStringLiteral("a long first line here\nab\n\ta\ttab\nanother long line\nx");
    // An emoji takes two QChars: the first is at 1 and 2, the second at 4 and 5, and the break is
    // at 6. A caret at 2 or 5 would split a pair.
    const QString pairs = QStringLiteral("a\U0001F600b\U0001F600\nc");
    // "e" and its accent are two characters but one step for Qt's cursor, so Right from 0 goes to
    // 2 and the Delete after it takes the "x".
    const QString marks = QStringLiteral("e\u0301x");

    QTest::newRow("typing") << words << 0 << 0 << QStringList{"type:Hi there"};
    QTest::newRow("enter") << words << 5 << 5 << QStringList{"Return", "type:x", "Enter"};
    QTest::newRow("backspace") << words << 8 << 8 << QStringList{"Backspace", "Backspace", "Backspace"};
    QTest::newRow("backspace joins lines") << words << 31 << 31 << QStringList{"Backspace"};
    QTest::newRow("delete") << words << 0 << 0 << QStringList{"Delete", "Delete", "End", "Delete"};
    QTest::newRow("delete at the end") << words << int(words.size()) << int(words.size()) << QStringList{"Delete"};
    QTest::newRow("left right") << words << 3 << 3 << QStringList{"Left", "Left", "Right", "Left", "Left", "Left", "Left"};
    // From 29 the caret goes to 30, the end of the line, then to 31 and 32: the break counts as
    // one step.
    QTest::newRow("right over a line end") << words << 29 << 29 << QStringList{"Right", "Right", "Right"};
    QTest::newRow("up down keep x") << ragged << 15 << 15 << QStringList{"Down", "Down", "Down", "Up", "Down", "Down"};
    QTest::newRow("up at the top") << ragged << 3 << 3 << QStringList{"Up"};
    QTest::newRow("down at the bottom") << ragged << int(ragged.size()) - 1 << int(ragged.size()) - 1 << QStringList{"Down"};
    QTest::newRow("home end") << words << 10 << 10 << QStringList{"End", "Home", "Down", "End"};
    QTest::newRow("document start end") << words << 10 << 10 << QStringList{"Ctrl+End", "type:!", "Ctrl+Home", "type:?"};
    QTest::newRow("word right") << words << 0 << 0
                                << QStringList{"Ctrl+Right", "Ctrl+Right", "Ctrl+Right", "Ctrl+Right", "Ctrl+Right",
                                               "Ctrl+Right", "Ctrl+Right", "Ctrl+Right", "Ctrl+Right", "Ctrl+Right"};
    QTest::newRow("word left") << words << 50 << 50
                               << QStringList{"Ctrl+Left", "Ctrl+Left", "Ctrl+Left", "Ctrl+Left", "Ctrl+Left",
                                              "Ctrl+Left", "Ctrl+Left", "Ctrl+Left", "Ctrl+Left", "Ctrl+Left"};
    QTest::newRow("shift selections") << words << 6 << 6
                                      << QStringList{"Shift+Right", "Shift+Right", "Shift+Ctrl+Right", "Shift+Down",
                                                     "Shift+End", "Shift+Left"};
    // The arrow drops the selection and goes to its end in that direction. This row and the next
    // swap anchor and caret, so the result must not depend on which of them is where.
    QTest::newRow("collapse left") << words << 6 << 12 << QStringList{"Left"};
    QTest::newRow("collapse right") << words << 12 << 6 << QStringList{"Right"};
    QTest::newRow("shift home end") << words << 40 << 40 << QStringList{"Shift+Home", "Shift+Ctrl+End", "Shift+Ctrl+Home"};
    QTest::newRow("select all") << words << 3 << 3 << QStringList{"Ctrl+A", "type:z"};
    QTest::newRow("type over a selection") << words << 2 << 14 << QStringList{"type:XY"};
    QTest::newRow("backspace a selection") << words << 14 << 2 << QStringList{"Backspace"};
    QTest::newRow("ctrl backspace") << words << 17 << 17 << QStringList{"Ctrl+Backspace", "Ctrl+Backspace"};
    QTest::newRow("ctrl delete") << words << 6 << 6 << QStringList{"Ctrl+Delete", "Ctrl+Delete"};
    QTest::newRow("page down") << lines << 3 << 3 << QStringList{"PgDown", "PgDown", "type:#", "PgDown"};
    QTest::newRow("page up") << lines << int(lines.size()) - 3 << int(lines.size()) - 3
                             << QStringList{"PgUp", "PgUp", "type:#", "PgUp", "PgUp", "PgUp"};
    QTest::newRow("shift page down") << lines << 40 << 40 << QStringList{"Shift+PgDown", "Shift+PgDown", "Shift+PgUp"};
    QTest::newRow("surrogates left right") << pairs << 0 << 0 << QStringList{"Right", "Right", "Right", "Left", "Shift+Right"};
    // Position 6 is right after the second emoji. Each Backspace has to take a whole pair or a
    // single letter: emoji, "b", emoji.
    QTest::newRow("surrogates backspace") << pairs << 6 << 6 << QStringList{"Backspace", "Backspace", "Backspace"};
    QTest::newRow("surrogates delete") << pairs << 1 << 1 << QStringList{"Delete"};
    QTest::newRow("typed surrogate") << pairs << 0 << 0 << QStringList{"type:\U0001F600x"};
    QTest::newRow("combining marks") << marks << 0 << 0 << QStringList{"Right", "Delete", "Left"};
    QTest::newRow("undo a typed word") << words << 5 << 5 << QStringList{"type: word", "Ctrl+Z"};
    QTest::newRow("undo redo") << words << 5 << 5 << QStringList{"type:abc", "Ctrl+Z", "Ctrl+Y"};
    QTest::newRow("redo shift") << words << 5 << 5 << QStringList{"type:abc", "Ctrl+Z", "Ctrl+Shift+Z"};
    // Moving the caret between two runs of typing ends the first step, so one undo here leaves
    // "ab". The next row undoes both.
    QTest::newRow("undo after a move") << words << 5 << 5
                                       << QStringList{"type:ab", "Right", "Right", "type:cd", "Ctrl+Z"};
    QTest::newRow("undo twice after a move") << words << 5 << 5
                                             << QStringList{"type:ab", "Right", "Right", "type:cd", "Ctrl+Z", "Ctrl+Z"};
    QTest::newRow("undo backspaces") << words << 10 << 10
                                     << QStringList{"Backspace", "Backspace", "Backspace", "Ctrl+Z"};
    QTest::newRow("undo deletes") << words << 2 << 2 << QStringList{"Delete", "Delete", "Delete", "Ctrl+Z"};
    QTest::newRow("undo deletes redo") << words << 2 << 2
                                       << QStringList{"Delete", "Delete", "Ctrl+Z", "Ctrl+Y", "Ctrl+Z"};
    QTest::newRow("undo typing over a selection") << words << 2 << 9 << QStringList{"type:Q", "Ctrl+Z"};
    QTest::newRow("overwrite") << words << 0 << 0 << QStringList{"Insert", "type:XYZ", "End", "type:!"};
    QTest::newRow("delete to the line end") << words << 6 << 6 << QStringList{"Ctrl+K", "Ctrl+K", "End", "Ctrl+K"};
    // With Return between two runs of typing, the text after two undos shows how the break and the
    // runs are divided into steps.
    QTest::newRow("undo after enter") << words << 5 << 5 << QStringList{"type:ab", "Return", "type:cd", "Ctrl+Z", "Ctrl+Z"};
    QTest::newRow("undo words and spaces") << words << 0 << 0 << QStringList{"type:two words ", "Ctrl+Z", "Ctrl+Y"};
    QTest::newRow("undo mixed") << words << 9 << 9
                                << QStringList{"Backspace", "type:xy", "Delete", "Delete", "Ctrl+Z", "Ctrl+Z", "Ctrl+Z",
                                               "Ctrl+Y"};
    QTest::newRow("scrolls sideways") << numberedLines(5, 120) << 0 << 0
                                      << QStringList{"End", "Home", "Down", "End", "Ctrl+Left", "Ctrl+Left", "type:x",
                                                     "Ctrl+End", "Ctrl+Home"};
    // Down and Up pass from a line of 5000 characters over a short one to one of 6000 and back, so
    // the x kept for the caret is far outside the short line.
    QTest::newRow("long cells") << QString(5000, QLatin1Char('=')) + QStringLiteral("\nshort\n") + blockArtLine(6000) << 4500 << 4500
                                << QStringList{"Down", "Down", "Up", "Up", "type:ab", "End", "Down", "Down",
                                               "Shift+Up", "Backspace", "Ctrl+Left", "Home", "Ctrl+End", "Ctrl+Z"};
    QTest::newRow("tab typed") << words << 0 << 0 << QStringList{"Tab", "type:x"};
    QTest::newRow("empty text") << QString() << 0 << 0
                                << QStringList{"Left", "Backspace", "Delete", "Up", "Down", "type:a", "Return", "Up"};
}

void TestPadView::keysAsPlainTextEdit()
{
    QFETCH(QString, text);
    QFETCH(int, anchor);
    QFETCH(int, position);
    QFETCH(QStringList, keys);

    Pair pair(text);
    pair.setSelection(anchor, position);
    for (const QString &key : keys) {
        // A step for the owner of the widget, not a key: the mode is switched on both and the
        // comparison is skipped, since nothing else changes.
        if (key == QLatin1String("Insert")) {
            // QPlainTextEdit leaves the Insert key to its owner.
            pair.edit.setOverwriteMode(!pair.edit.overwriteMode());
            pair.view.setOverwriteMode(!pair.view.overwriteMode());
            continue;
        }
        press(&pair.edit, key);
        press(&pair.view, key);
        // Comparing after each key, not at the end, names the first key that differs. Two wrong
        // steps that cancel out would otherwise pass.
        QCOMPARE(pair.view.toPlainText(), pair.edit.toPlainText());
        QCOMPARE(pair.view.cursorPosition(), qsizetype(pair.edit.textCursor().position()));
        QCOMPARE(pair.view.anchorPosition(), qsizetype(pair.edit.textCursor().anchor()));
        QCOMPARE(pair.view.verticalScrollBar()->value(), pair.edit.verticalScrollBar()->value());
        QCOMPARE(pair.view.horizontalScrollBar()->value(), pair.edit.horizontalScrollBar()->value());
    }
    // And the result looks the same.
    const QImage expected = grabbed(&pair.edit, true);
    const QImage actual = grabbed(&pair.view, true);
    QVERIFY2(expected == actual, qPrintable(firstDifference(expected, actual)));
}

void TestPadView::scrollBarPagesAsPlainTextEdit()
{
    // A click in the scroll bar's track pages the view, the caret stays.
    Pair pair(numberedLines(50), QSize(320, 215));
    for (const auto action : {QAbstractSlider::SliderPageStepAdd, QAbstractSlider::SliderPageStepAdd,
                              QAbstractSlider::SliderPageStepSub, QAbstractSlider::SliderPageStepAdd,
                              QAbstractSlider::SliderPageStepAdd, QAbstractSlider::SliderPageStepAdd,
                              QAbstractSlider::SliderPageStepAdd, QAbstractSlider::SliderPageStepSub}) {
        // triggerAction() moves the bar without a key or mouse event for the editor. The position
        // check at the end shows that paging did not take the caret along.
        pair.edit.verticalScrollBar()->triggerAction(action);
        pair.view.verticalScrollBar()->triggerAction(action);
        QCOMPARE(pair.view.verticalScrollBar()->value(), pair.edit.verticalScrollBar()->value());
    }
    QCOMPARE(pair.view.cursorPosition(), 0);
}

void TestPadView::preeditPaintsAsPlainTextEdit_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("cursor");

    QTest::newRow("short line") << QStringLiteral("one two\nthree") << 4 << 2;
    // The caret goes to 3, the end of "abc", with the preedit text itself at the end of its line.
    QTest::newRow("line end") << QStringLiteral("one two\nthree") << 7 << 3;
    QTest::newRow("long cells") << QString(5000, QLatin1Char('-')) << 20 << 1;
}

void TestPadView::preeditPaintsAsPlainTextEdit()
{
    QFETCH(QString, text);
    QFETCH(int, position);
    QFETCH(int, cursor);

    Pair pair(text);
    pair.setSelection(position, position);
    QTextCharFormat underline;
    underline.setFontUnderline(true);
    // The first attribute underlines all three characters. In the second, the start is the caret's
    // place inside the preedit text, and a length of 1 instead of 0 keeps the caret visible.
    const QList<QInputMethodEvent::Attribute> attributes{
        {QInputMethodEvent::TextFormat, 0, 3, underline}, {QInputMethodEvent::Cursor, cursor, 1, QVariant()}};
    for (QWidget *widget : {static_cast<QWidget *>(&pair.edit), static_cast<QWidget *>(&pair.view)}) {
        // Composing goes on in the widget with the focus, so it is given to each one before its
        // event.
        focus(widget);
        QInputMethodEvent event(QStringLiteral("abc"), attributes);
        QApplication::sendEvent(widget, &event);
    }
    // Preedit text is drawn in the line but is not part of the text until it is committed.
    QCOMPARE(pair.view.toPlainText(), text);
    const QImage expected = grabbed(&pair.edit, true);
    const QImage actual = grabbed(&pair.view, true);
    QVERIFY2(expected == actual, qPrintable(firstDifference(expected, actual)));
}

void TestPadView::overwriteTypingUndoesAsTyping_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("position");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("typed");   // the text after the keys
    QTest::addColumn<QString>("undone");  // after one Ctrl+Z
    QTest::newRow("a word typed over") << "alpha beta" << 0 << QStringList{"type:XYZ"} << "XYZha beta"
                                       << "alpha beta";
    // "X" and "Y" replace "b" and "c". At the break there is nothing left to replace, so "Z" and
    // "W" are inserted and the lines stay apart. One undo takes back both kinds.
    QTest::newRow("over the line end") << "abc\ndef" << 1 << QStringList{"type:XYZW"} << "aXYZW\ndef"
                                       << "abc\ndef";
    // After "XY" the caret moves over the "p", and "Z" replaces the "h". The move has ended the
    // first step, so the undo gives back the "h" and leaves "XY".
    QTest::newRow("a move ends the step") << "alpha beta" << 0 << QStringList{"type:XY", "Right", "type:Z"}
                                          << "XYpZa beta" << "XYpha beta";
    // Backspace removes the "Y" and does not bring back the "l" it had replaced. "Q" then goes
    // over the "p", and one undo returns just that.
    QTest::newRow("a backspace ends the step") << "alpha beta" << 0
                                               << QStringList{"type:XY", "Backspace", "type:Q"} << "XQha beta"
                                               << "Xpha beta";
}

// Qt's editor would be the oracle here, but its own undo of overwrite typing
// loses the replaced characters: typed over, each key merges into the step
// of the typing before it as typing in insert mode does, and one undo brings
// back every replaced character.
void TestPadView::overwriteTypingUndoesAsTyping()
{
    QFETCH(QString, text);
    QFETCH(int, position);
    QFETCH(QStringList, keys);
    QFETCH(QString, typed);
    QFETCH(QString, undone);
    Pair pair(text);
    pair.setSelection(position, position);
    // Only the view gets the mode and the keys; Qt's editor in the pair is left alone.
    pair.view.setOverwriteMode(true);
    for (const QString &key : keys)
        press(&pair.view, key);
    QCOMPARE(pair.view.toPlainText(), typed);
    press(&pair.view, QStringLiteral("Ctrl+Z"));
    QCOMPARE(pair.view.toPlainText(), undone);
    // Redo has to reach the typed text in one step as well, so the merged step works in both
    // directions.
    press(&pair.view, QStringLiteral("Ctrl+Y"));
    QCOMPARE(pair.view.toPlainText(), typed);
}

void TestPadView::readOnlyMovesAndSelects()
{
    const QString text = QStringLiteral("one two\nthree four");
    Pair pair(text);
    pair.edit.setReadOnly(true);
    // Lets Qt's read-only editor take the keys for moving and selecting, so that it can serve as
    // the reference for them.
    pair.edit.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    pair.view.setReadOnly(true);
    // Editing keys are mixed with moves, so a refused key must leave the selection alone too.
    // Ctrl+Right puts the anchor at 4, and Shift+End takes the caret to the end of the text, which
    // gives the last check its string.
    for (const QString &key : {QStringLiteral("type:x"), QStringLiteral("Ctrl+Right"), QStringLiteral("Shift+Down"),
                               QStringLiteral("Backspace"), QStringLiteral("Delete"), QStringLiteral("Return"),
                               QStringLiteral("Shift+End"), QStringLiteral("Ctrl+V"), QStringLiteral("Ctrl+X")}) {
        press(&pair.edit, key);
        press(&pair.view, key);
        QCOMPARE(pair.view.toPlainText(), text);
        QCOMPARE(pair.view.cursorPosition(), qsizetype(pair.edit.textCursor().position()));
        QCOMPARE(pair.view.anchorPosition(), qsizetype(pair.edit.textCursor().anchor()));
    }
    QCOMPARE(pair.view.selectedText(), QStringLiteral("two\nthree four"));
}

void TestPadView::mouseSetsAndExtendsSelection()
{
    Pair pair(numberedLines(30));
    const QPoint first(60, pair.edit.cursorRect(QTextCursor(pair.edit.document()->findBlockByNumber(2))).center().y());
    const QPoint second(150, 100);
    QTest::mouseClick(pair.view.viewport(), Qt::LeftButton, {}, first);
    QCOMPARE(pair.view.cursorPosition(), qsizetype(pair.edit.cursorForPosition(first).position()));
    QCOMPARE(pair.view.anchorPosition(), pair.view.cursorPosition());

    // With Shift the anchor stays at the first point and the caret alone goes to the new one.
    QTest::mouseClick(pair.view.viewport(), Qt::LeftButton, Qt::ShiftModifier, second);
    QCOMPARE(pair.view.anchorPosition(), qsizetype(pair.edit.cursorForPosition(first).position()));
    QCOMPARE(pair.view.cursorPosition(), qsizetype(pair.edit.cursorForPosition(second).position()));

    // A plain press starts over: the anchor goes to this point and the old selection is gone.
    QTest::mousePress(pair.view.viewport(), Qt::LeftButton, {}, second);
    // Made by hand so that it says the left button is held: no button caused the move, but the
    // left one is down. That is what tells a drag from mere hovering.
    QMouseEvent move(QEvent::MouseMove, QPointF(first), pair.view.viewport()->mapToGlobal(QPointF(first)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(pair.view.viewport(), &move);
    QTest::mouseRelease(pair.view.viewport(), Qt::LeftButton, {}, first);
    QCOMPARE(pair.view.anchorPosition(), qsizetype(pair.edit.cursorForPosition(second).position()));
    QCOMPARE(pair.view.cursorPosition(), qsizetype(pair.edit.cursorForPosition(first).position()));
}

void TestPadView::clipboardRoundTrip()
{
    PadView view;
    view.setPlainText(QStringLiteral("first\nsecond\nthird"));
    // Positions 3 to 9 are "st", the break at 5 and "sec". Copied text has a plain '\n' where the
    // lines meet.
    view.setSelection(3, 9);
    view.copy();
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("st\nsec"));
    view.cut();
    QCOMPARE(view.toPlainText(), QStringLiteral("firond\nthird"));
    QCOMPARE(view.cursorPosition(), 3);
    // "\r\n" and a single "\r" both become one '\n', so the five characters "A\nB\nC" go in and
    // the caret ends at 5.
    QGuiApplication::clipboard()->setText(QStringLiteral("A\r\nB\rC"));
    view.setSelection(0, 2);
    view.paste();
    QCOMPARE(view.toPlainText(), QStringLiteral("A\nB\nCrond\nthird"));
    QCOMPARE(view.cursorPosition(), 5);
    // One undo takes back the pasted text and restores the "fi" it replaced, so both belong to the
    // same step.
    view.undo();
    QCOMPARE(view.toPlainText(), QStringLiteral("firond\nthird"));
}

void TestPadView::longLineEditsAndMoves()
{
    // A line of two million characters: typing, moves and deletes there.
    QString line(2000000, QLatin1Char('m'));
    // A space every 7 characters gives words of six letters and so places for a word move to stop.
    for (qsizetype i = 0; i < line.size(); i += 7)
        line[i] = QLatin1Char(' ');
    const QString text = QStringLiteral("head\n") + line + QStringLiteral("\ntail");
    PadView view;
    view.setFont(testFont());
    view.resize(400, 200);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.setPlainText(text);
    // 5 is the length of "head\n". Space number 142857 is at 999999 in the line, so offset 1000000
    // is the first letter of a word.
    const qsizetype middle = 5 + 1000000;
    view.setCursorPosition(middle);
    view.ensureCursorVisible();
    // The caret goes to middle + 3, Left brings it to middle + 2, and Backspace removes the "b" at
    // middle + 1. The word move starts from there.
    QTest::keyClicks(&view, QStringLiteral("abc"));
    QTest::keyClick(&view, Qt::Key_Left);
    QTest::keyClick(&view, Qt::Key_Backspace);
    QTest::keyClick(&view, Qt::Key_Right, Qt::ControlModifier);
    const qsizetype afterWord = view.cursorPosition();
    // End goes to the break of the long line and Delete removes it. Up and Down then visit "head"
    // and come back, Home goes to 5, and Shift+Right selects one character.
    QTest::keyClick(&view, Qt::Key_End);
    QTest::keyClick(&view, Qt::Key_Delete);
    QTest::keyClick(&view, Qt::Key_Up);
    QTest::keyClick(&view, Qt::Key_Down);
    QTest::keyClick(&view, Qt::Key_Home);
    QTest::keyClick(&view, Qt::Key_Right, Qt::ShiftModifier);
    QApplication::processEvents();

    QString expected = text;
    expected.insert(middle, QLatin1String("abc"));
    expected.remove(middle + 1, 1); // the backspace after one Left
    // The word move from middle + 1 ends where the next space run ends.
    qsizetype word = middle + 1;
    while (expected.at(word) != QLatin1Char(' '))
        ++word;
    while (expected.at(word) == QLatin1Char(' '))
        ++word;
    QCOMPARE(afterWord, word);
    // The search starts at 5 to skip the break after "head".
    const qsizetype lineEnd = expected.indexOf(QLatin1Char('\n'), 5);
    expected.remove(lineEnd, 1); // Delete at the line's end joins "tail"
    QCOMPARE(view.toPlainText(), expected);
    QCOMPARE(view.anchorPosition(), 5);
    QCOMPARE(view.cursorPosition(), 6);
    // Home has to bring the view all the way back from the far end of the line.
    QCOMPARE(view.horizontalScrollBar()->value(), 0);
}

void TestPadView::separatorsStayInTheLine()
{
    const QString text = QStringLiteral("a\u2028b\u2029c\nd");
    PadView view;
    view.setFont(testFont());
    view.resize(300, 100);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.setPlainText(text);
    QCOMPARE(view.text().lineCount(), 2);
    QTest::keyClick(&view, Qt::Key_End);
    // The one break is at 5, so End passes both separators. Down then goes to 7, the end of "d",
    // because that line is shorter.
    QCOMPARE(view.cursorPosition(), 5);
    QTest::keyClick(&view, Qt::Key_Down);
    QCOMPARE(view.cursorPosition(), 7);
    QCOMPARE(view.toPlainText(), text);
    // The separators take a cell of the line, not a row of their own.
    QVERIFY(view.cursorRect().top() > 0);
    // The caret is placed after and before the first separator. Its left edge has to differ while
    // its top stays the same: the separator has a width but does not break the row.
    view.setCursorPosition(2);
    const QRect afterSeparator = view.cursorRect();
    view.setCursorPosition(1);
    QVERIFY(afterSeparator.left() > view.cursorRect().left());
    QCOMPARE(afterSeparator.top(), view.cursorRect().top());
}

void TestPadView::inputMethod()
{
    PadView view;
    view.setPlainText(QStringLiteral("one\ntwo three"));
    view.setSelection(5, 8);
    QCOMPARE(view.inputMethodQuery(Qt::ImSurroundingText).toString(), QStringLiteral("two three"));
    QCOMPARE(view.inputMethodQuery(Qt::ImCursorPosition).toInt(), 4);
    QCOMPARE(view.inputMethodQuery(Qt::ImAnchorPosition).toInt(), 1);
    QCOMPARE(view.inputMethodQuery(Qt::ImCursorRectangle).toRect(), view.cursorRect());
    QInputMethodEvent commit(QString(), {});
    commit.setCommitString(QStringLiteral("\u00e9t\u00e9"));
    QApplication::sendEvent(&view, &commit);
    // The committed text replaces the selection, "wo " here, and the caret goes after it: 5 + 3 =
    // 8.
    QCOMPARE(view.toPlainText(), QStringLiteral("one\nt\u00e9t\u00e9three"));
    QCOMPARE(view.cursorPosition(), 8);
    view.setReadOnly(true);
    // The same event is sent again; a read-only view must not let text in this way either.
    QApplication::sendEvent(&view, &commit);
    QCOMPARE(view.toPlainText(), QStringLiteral("one\nt\u00e9t\u00e9three"));
}

void TestPadView::signalsFollowTheCaret()
{
    PadView view;
    view.setPlainText(QStringLiteral("abc\ndef"));
    QSignalSpy text(&view, &PadView::textChanged);
    QSignalSpy cursor(&view, &PadView::cursorPositionChanged);
    QSignalSpy selection(&view, &PadView::selectionChanged);
    QTest::keyClick(&view, Qt::Key_Right);
    QCOMPARE(text.count(), 0);
    // A move without a selection before or after it is a caret change, not a selection change.
    QCOMPARE(cursor.count(), 1);
    QCOMPARE(selection.count(), 0);
    QTest::keyClick(&view, Qt::Key_Right, Qt::ShiftModifier);
    QCOMPARE(selection.count(), 1);
    // Typing over the selected "b" removes and inserts, but textChanged comes once. The selection
    // is gone, so its signal comes once more.
    QTest::keyClicks(&view, QStringLiteral("x"));
    QCOMPARE(text.count(), 1);
    QCOMPARE(selection.count(), 2);
    // An edit made through the text moves the caret with it.
    view.text().insert(0, u"12\n");
    QCOMPARE(view.cursorPosition(), 5);
    QCOMPARE(text.count(), 2);
}

void TestPadView::repaintsWhatChanged()
{
    // What the screen shows after repaints of parts is what a whole repaint
    // draws.
    PadView view;
    view.setFont(testFont());
    view.setFixedSize(320, 200);
    // The very long last line makes Ctrl+End and Ctrl+Home scroll both down and sideways.
    view.setPlainText(numberedLines(30) + QLatin1Char('\n') + blockArtLine(6000));
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    focus(&view);
    // Pending paint events are handled first, so the screen holds what the partial updates left.
    // grab() then draws the view anew. Both are converted to one format, since pictures of
    // different formats do not compare equal.
    const auto compareScreen = [&] {
        QApplication::processEvents();
        const QImage screen = view.screen()->grabWindow(view.winId()).toImage().convertToFormat(QImage::Format_RGB32);
        const QImage whole = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
        QVERIFY2(screen == whole, qPrintable(firstDifference(screen, whole)));
    };
    compareScreen();
    // The keys change one row, several rows, the number of lines and the scroll position, and
    // these need different areas repainted. The check after each key finds leftovers before a
    // later repaint covers them.
    for (const QString &key : {QStringLiteral("Down"), QStringLiteral("type:abc"), QStringLiteral("Shift+Down"),
                               QStringLiteral("Shift+Right"), QStringLiteral("Backspace"), QStringLiteral("Return"),
                               QStringLiteral("Ctrl+Z"), QStringLiteral("PgDown"), QStringLiteral("Ctrl+End"),
                               QStringLiteral("Shift+Left"), QStringLiteral("type:x"), QStringLiteral("Ctrl+Home")}) {
        press(&view, key);
        compareScreen();
    }
}

void TestPadView::insertPlainTextAsPlainTextEdit_data()
{
    QTest::addColumn<int>("anchor");
    QTest::addColumn<int>("position");
    QTest::addColumn<QStringList>("steps");

    QTest::newRow("at the caret") << 5 << 5 << QStringList{"insert:abc"};
    QTest::newRow("over a selection") << 2 << 9 << QStringList{"insert:X", "Ctrl+Z", "Ctrl+Shift+Z"};
    // Inserting an empty string over a selection is an edit of its own kind; the undo shows
    // whether both editors recorded a step for it. The anchor is behind the caret here.
    QTest::newRow("nothing over a selection") << 9 << 2 << QStringList{"insert:", "Ctrl+Z"};
    // Holds the three kinds of line breaks, "\r\n", "\r" and '\n'. The positions compared
    // afterwards depend on how many characters they become.
    QTest::newRow("line breaks") << 5 << 5 << QStringList{"insert:one\r\ntwo\rthree\nfour", "Ctrl+Z"};
    QTest::newRow("joins typing") << 5 << 5 << QStringList{"type:ab", "insert:cd", "type:e", "Ctrl+Z"};
    QTest::newRow("breaks after typing") << 5 << 5 << QStringList{"type:ab", "insert:x\ny", "Ctrl+Z", "Ctrl+Z"};
    // 32 is the size of the text, which ends in a break, so this inserts on an empty last line.
    QTest::newRow("at the end") << 32 << 32 << QStringList{"insert:tail", "Return", "insert:more"};
}

void TestPadView::insertPlainTextAsPlainTextEdit()
{
    QFETCH(int, anchor);
    QFETCH(int, position);
    QFETCH(QStringList, steps);

    Pair pair(QStringLiteral("alpha beta, gamma\ndelta epsilon\n"));
    // Positions in the viewport are offset by this margin, so the comparisons rest on its being
    // equal.
    QCOMPARE(pair.view.documentMargin(), pair.edit.document()->documentMargin());
    pair.setSelection(anchor, position);
    for (const QString &step : steps) {
        act(pair, step);
        QCOMPARE(pair.view.toPlainText(), pair.edit.toPlainText());
        QCOMPARE(pair.view.cursorPosition(), qsizetype(pair.edit.textCursor().position()));
        QCOMPARE(pair.view.anchorPosition(), qsizetype(pair.edit.textCursor().anchor()));
        // Comparing whether undo and redo are available after each step shows a difference in the
        // history even while the texts are still the same.
        QCOMPARE(pair.view.isUndoAvailable(), pair.edit.document()->isUndoAvailable());
        QCOMPARE(pair.view.isRedoAvailable(), pair.edit.document()->isRedoAvailable());
        QCOMPARE(pair.view.verticalScrollBar()->value(), pair.edit.verticalScrollBar()->value());
        QCOMPARE(pair.view.horizontalScrollBar()->value(), pair.edit.horizontalScrollBar()->value());
    }
}

void TestPadView::availabilitySignalsAsPlainTextEdit_data()
{
    QTest::addColumn<QStringList>("steps");

    QTest::newRow("select and clear") << QStringList{"Shift+Right", "Shift+Right", "Right", "Shift+Left", "Left",
                                                     "Ctrl+A", "Ctrl+Home"};
    // One step more is undone than the typing seems to need, so undo also runs with little or
    // nothing left; no signal may come that Qt's editor does not send.
    QTest::newRow("type, undo all, redo") << QStringList{"type:ab", "Return", "type:c", "Ctrl+Z", "Ctrl+Z", "Ctrl+Z",
                                                         "Ctrl+Z", "Ctrl+Shift+Z", "Ctrl+Shift+Z", "Ctrl+Shift+Z"};
    QTest::newRow("typing after undo") << QStringList{"type:ab", "Ctrl+Z", "type:c", "Ctrl+Z"};
    QTest::newRow("delete a selection") << QStringList{"Shift+End", "Delete", "Ctrl+Z", "Ctrl+Shift+Z"};
    // Setting the text while there is a selection and a history tests the signals for both going
    // away at once. The last step sets an empty text.
    QTest::newRow("set the text") << QStringList{"Shift+End", "type:x", "Ctrl+Z", "setPlainText:new\ntext",
                                                 "Shift+Down", "setPlainText:again", "type:y", "setPlainText:"};
    QTest::newRow("insert, cut and paste") << QStringList{"insert:abc", "Shift+Home", "Ctrl+X", "Ctrl+V", "Ctrl+Z",
                                                          "Ctrl+Z"};
}

void TestPadView::availabilitySignalsAsPlainTextEdit()
{
    QFETCH(QStringList, steps);

    Pair pair(QStringLiteral("one two\nthree"));
    // The spies are connected after the pair has its text, so signals from setting it up are not
    // counted.
    QSignalSpy editCopy(&pair.edit, &QPlainTextEdit::copyAvailable);
    QSignalSpy editUndo(&pair.edit, &QPlainTextEdit::undoAvailable);
    QSignalSpy editRedo(&pair.edit, &QPlainTextEdit::redoAvailable);
    QSignalSpy viewCopy(&pair.view, &PadView::copyAvailable);
    QSignalSpy viewUndo(&pair.view, &PadView::undoAvailable);
    QSignalSpy viewRedo(&pair.view, &PadView::redoAvailable);
    for (const QString &step : steps) {
        act(pair, step);
        // The texts are compared first: if they differ, differing signals are only a consequence.
        QCOMPARE(pair.view.toPlainText(), pair.edit.toPlainText());
        QCOMPARE(takeArguments(viewCopy), takeArguments(editCopy));
        QCOMPARE(takeArguments(viewUndo), takeArguments(editUndo));
        QCOMPARE(takeArguments(viewRedo), takeArguments(editRedo));
    }
}

void TestPadView::subclassChoosesTheData()
{
    MarkedView view;
    view.setPlainText(QStringLiteral("some text"));
    QClipboard *clipboard = QGuiApplication::clipboard();

    view.setSelection(0, 4);
    view.copy();
    QCOMPARE(clipboard->mimeData()->data(QLatin1String(MarkedView::Own)), QByteArray("SOME"));
    QCOMPARE(clipboard->text(), QStringLiteral("some"));
    view.setCursorPosition(9);
    view.paste();
    // Both formats are on the clipboard. The upper case shows that the paste went through the
    // subclass's insertFromMimeData().
    QCOMPARE(view.toPlainText(), QStringLiteral("some textSOME"));

    view.setSelection(4, 9);
    view.cut();
    // cut() takes its data from the same function as copy() and then removes the selection, so the
    // own format holds " TEXT" with its space.
    QCOMPARE(view.toPlainText(), QStringLiteral("someSOME"));
    QCOMPARE(clipboard->mimeData()->data(QLatin1String(MarkedView::Own)), QByteArray(" TEXT"));

    // Data the subclass refuses: Paste is off in the menu, a drag is ignored.
    auto *refused = new QMimeData;
    refused->setText(QStringLiteral("no"));
    refused->setData(QLatin1String(MarkedView::Refused), "1");
    // From here on the clipboard owns the data. The drag events below point to it as well, so the
    // clipboard must keep it until they have been sent.
    clipboard->setMimeData(refused);
    std::unique_ptr<QMenu> menu(view.createStandardContextMenu());
    QVERIFY(!menuAction(menu.get(), QStringLiteral("edit-paste"))->isEnabled());
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, refused, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &enter);
    QVERIFY(!enter.isAccepted());
    // The drop is sent although the drag was refused, so the drop handler has to ask the subclass
    // by itself.
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, refused, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &drop);
    QVERIFY(!drop.isAccepted());
    QCOMPARE(view.toPlainText(), QStringLiteral("someSOME"));

    // A drop goes through the subclass too.
    QMimeData own;
    own.setText(QStringLiteral("plain"));
    own.setData(QLatin1String(MarkedView::Own), "MINE");
    QDragEnterEvent ownEnter(QPoint(1, 1), Qt::CopyAction, &own, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &ownEnter);
    QVERIFY(ownEnter.isAccepted());
    QDropEvent ownDrop(QPointF(1, 1), Qt::CopyAction, &own, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &ownDrop);
    QVERIFY(ownDrop.isAccepted());
    // The point (1, 1) is before the first character, so the data goes in at 0. It offers "plain"
    // as text, and the own format wins again.
    QCOMPARE(view.toPlainText(), QStringLiteral("MINEsomeSOME"));
}

void TestPadView::dropsAsPlainTextEdit_data()
{
    QTest::addColumn<int>("anchor");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("target"); // where the drop point is, as a position
    QTest::addColumn<int>("dx");
    QTest::addColumn<QString>("dropped");
    QTest::addColumn<bool>("overwrite");

    QTest::newRow("into a line") << 0 << 0 << 8 << 1 << QStringLiteral("XY") << false;
    QTest::newRow("lines") << 0 << 0 << 20 << 0 << QStringLiteral("one\ntwo\r\nthree") << false;
    QTest::newRow("past a line's end") << 0 << 0 << 17 << 60 << QStringLiteral("end") << false;
    QTest::newRow("beside a selection") << 2 << 6 << 15 << 0 << QStringLiteral("XY") << false;
    // The target at 6 lies inside the selection from 2 to 12. Text dropped there from elsewhere
    // must be treated as Qt's editor does it.
    QTest::newRow("into the selection") << 2 << 12 << 6 << 0 << QStringLiteral("XY") << false;
    QTest::newRow("overwrite") << 0 << 0 << 8 << 2 << QStringLiteral("XY") << true;
}

void TestPadView::dropsAsPlainTextEdit()
{
    QFETCH(int, anchor);
    QFETCH(int, position);
    QFETCH(int, target);
    QFETCH(int, dx);
    QFETCH(QString, dropped);
    QFETCH(bool, overwrite);

    const QString text = QStringLiteral("alpha beta gamma\ndelta epsilon\nzeta");
    Pair pair(text);
    pair.edit.setOverwriteMode(overwrite);
    pair.view.setOverwriteMode(overwrite);
    pair.setSelection(anchor, position);
    QVERIFY(pair.view.acceptDrops());
    // Taken once from Qt's editor and used for both, so the two drops happen at the very same
    // pixel.
    const QPoint point = pointAt(pair.edit, target, dx);
    QMimeData data;
    data.setText(dropped);
    // Index 0 is Qt's editor and 1 the view, in the order of the loop.
    QImage whileDragging[2];
    int i = 0;
    for (QAbstractScrollArea *w : {static_cast<QAbstractScrollArea *>(&pair.edit), static_cast<QAbstractScrollArea *>(&pair.view)}) {
        // Enter, move and drop are sent in the order of a real drag. The picture is taken between
        // move and drop, while the drop caret is shown.
        QDragEnterEvent enter(point, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w->viewport(), &enter);
        QVERIFY(enter.isAccepted());
        QDragMoveEvent move(point, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w->viewport(), &move);
        QVERIFY(move.isAccepted());
        whileDragging[i++] = grabbed(w, false);
        QDropEvent drop(point, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w->viewport(), &drop);
        QVERIFY(drop.isAccepted());
        // Moving was offered too. Reporting a copy tells the source to keep its text.
        QCOMPARE(drop.dropAction(), Qt::CopyAction);
    }
    // The drop caret showed where the text goes.
    QVERIFY2(whileDragging[0] == whileDragging[1], qPrintable(firstDifference(whileDragging[0], whileDragging[1])));
    QCOMPARE(pair.view.toPlainText(), pair.edit.toPlainText());
    QCOMPARE(pair.view.cursorPosition(), qsizetype(pair.edit.textCursor().position()));
    QCOMPARE(pair.view.anchorPosition(), qsizetype(pair.edit.textCursor().anchor()));
    // And the caret is back where it was drawn before.
    const QImage expectedAfter = grabbed(&pair.edit, false);
    const QImage actualAfter = grabbed(&pair.view, false);
    QVERIFY2(expectedAfter == actualAfter, qPrintable(firstDifference(expectedAfter, actualAfter)));
    // One undo step takes the drop back.
    press(&pair.edit, QStringLiteral("Ctrl+Z"));
    press(&pair.view, QStringLiteral("Ctrl+Z"));
    QCOMPARE(pair.view.toPlainText(), text);
    QCOMPARE(pair.edit.toPlainText(), text);
}

void TestPadView::refusedDragsAreIgnored_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("readOnly");

    QTest::newRow("empty text") << QStringLiteral("empty") << false;
    QTest::newRow("html only") << QStringLiteral("html") << false;
    QTest::newRow("read-only") << QStringLiteral("text") << true;
}

void TestPadView::refusedDragsAreIgnored()
{
    QFETCH(QString, kind);
    QFETCH(bool, readOnly);

    const QString text = QStringLiteral("one two");
    Pair pair(text);
    pair.edit.setReadOnly(readOnly);
    pair.view.setReadOnly(readOnly);
    QMimeData data;
    // Empty text and HTML alone are refused for what they hold, the third kind only because the
    // editors are read-only.
    if (kind == QLatin1String("empty"))
        data.setText(QString());
    else if (kind == QLatin1String("html"))
        data.setHtml(QStringLiteral("<i>x</i>"));
    else
        data.setText(QStringLiteral("x"));
    const QPoint point(30, 10);
    for (QAbstractScrollArea *w : {static_cast<QAbstractScrollArea *>(&pair.edit), static_cast<QAbstractScrollArea *>(&pair.view)}) {
        // A refused drag is ignored, so that it reaches the window.
        QDragEnterEvent enter(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w->viewport(), &enter);
        QVERIFY(!enter.isAccepted());
        // Move and drop are sent although the enter was refused, so each handler has to turn the
        // data away itself.
        QDragMoveEvent move(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w->viewport(), &move);
        QVERIFY(!move.isAccepted());
        QDropEvent drop(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w->viewport(), &drop);
        QVERIFY(!drop.isAccepted());
    }
    QCOMPARE(pair.view.toPlainText(), text);
    QCOMPARE(pair.edit.toPlainText(), text);
}

void TestPadView::contextMenuAsPlainTextEdit_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<int>("clip");
    QTest::addColumn<bool>("readOnly");

    const QString words = QStringLiteral("one two\nthree");
    QTest::newRow("fresh") << words << QStringList{} << int(Clip::Text) << false;
    QTest::newRow("empty text") << QString() << QStringList{} << int(Clip::Text) << false;
    QTest::newRow("selection") << words << QStringList{"Shift+End"} << int(Clip::Empty) << false;
    // Typing makes Undo available, and empty text on the clipboard tests Paste: there is text
    // data, but nothing to insert.
    QTest::newRow("after typing") << words << QStringList{"type:x"} << int(Clip::EmptyText) << false;
    QTest::newRow("after undo") << words << QStringList{"type:x", "Ctrl+Z"} << int(Clip::HtmlOnly) << false;
    QTest::newRow("read-only") << words << QStringList{"Shift+End"} << int(Clip::Text) << true;
    QTest::newRow("read-only empty") << QString() << QStringList{} << int(Clip::Text) << true;
}

void TestPadView::contextMenuAsPlainTextEdit()
{
    QFETCH(QString, text);
    QFETCH(QStringList, steps);
    QFETCH(int, clip);
    QFETCH(bool, readOnly);

    // Shortcuts are shown, as they are where the desktop asks for them.
    QGuiApplication::styleHints()->setShowShortcutsInContextMenus(true);
    Pair pair(text);
    // The steps run before the read-only state is set, so that typing and keyboard selection still
    // work in both editors.
    for (const QString &step : steps)
        act(pair, step);
    pair.edit.setReadOnly(readOnly);
    pair.view.setReadOnly(readOnly);
    // Set after the steps and before the menus: a step could change the clipboard, and a menu
    // decides what is enabled when it is made.
    setClipboard(Clip(clip));
    std::unique_ptr<QMenu> expected(pair.edit.createStandardContextMenu());
    std::unique_ptr<QMenu> actual(pair.view.createStandardContextMenu());
    QCOMPARE(menuItems(actual.get()), menuItems(expected.get()));
    // The view is the parent, so it would delete the menu with itself. The unique_ptr deletes it
    // earlier, which also takes it off the view.
    QCOMPARE(actual->parent(), &pair.view);
    // The shortcut follows a tab in the text. Without this check two menus that both lack
    // shortcuts would pass as equal.
    QVERIFY(menuAction(actual.get(), QStringLiteral("edit-copy"))->text().contains(QLatin1Char('\t')));
}

void TestPadView::contextMenuActsAsPlainTextEdit_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("steps");

    QTest::newRow("undo") << QStringLiteral("edit-undo") << QStringList{"type:ab", "Left"};
    QTest::newRow("redo") << QStringLiteral("edit-redo") << QStringList{"type:ab", "Ctrl+Z"};
    QTest::newRow("cut") << QStringLiteral("edit-cut") << QStringList{"Shift+End"};
    QTest::newRow("copy") << QStringLiteral("edit-copy") << QStringList{"Shift+Down"};
    // One character is selected, so Paste has to replace it and not just insert.
    QTest::newRow("paste") << QStringLiteral("edit-paste") << QStringList{"Shift+Right"};
    QTest::newRow("delete") << QStringLiteral("edit-delete") << QStringList{"Ctrl+Shift+Right"};
    QTest::newRow("select all") << QStringLiteral("select-all") << QStringList{"Down"};
}

void TestPadView::contextMenuActsAsPlainTextEdit()
{
    QFETCH(QString, name);
    QFETCH(QStringList, steps);

    Pair pair(QStringLiteral("one two\nthree"));
    for (const QString &step : steps)
        act(pair, step);
    setClipboard(Clip::Text);
    // The menu is made after the steps and the clipboard are in place. An action that was disabled
    // at that moment would do nothing when triggered.
    std::unique_ptr<QMenu> expected(pair.edit.createStandardContextMenu());
    menuAction(expected.get(), name)->trigger();
    const QString clipboardAfterEdit = QGuiApplication::clipboard()->text();
    // Cut and Copy in Qt's editor have changed the clipboard, so it is set back. Otherwise the
    // view would start from different contents and the comparison below could pass without its
    // doing anything.
    setClipboard(Clip::Text);
    std::unique_ptr<QMenu> actual(pair.view.createStandardContextMenu());
    menuAction(actual.get(), name)->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(), clipboardAfterEdit);
    QCOMPARE(pair.view.toPlainText(), pair.edit.toPlainText());
    QCOMPARE(pair.view.cursorPosition(), qsizetype(pair.edit.textCursor().position()));
    QCOMPARE(pair.view.anchorPosition(), qsizetype(pair.edit.textCursor().anchor()));
}

void TestPadView::rightClickOpensTheMenu()
{
    Pair pair(QStringLiteral("one two"));
    const QPoint point(40, 10);
    QContextMenuEvent event(QContextMenuEvent::Mouse, point, pair.view.viewport()->mapToGlobal(point));
    QApplication::sendEvent(pair.view.viewport(), &event);
    // The menu may open after the event has been handled, so the test waits for a popup.
    QTRY_VERIFY(qobject_cast<QMenu *>(QApplication::activePopupWidget()));
    // QPointer becomes null when the menu is deleted; the last check waits for that, not just for
    // its being hidden.
    QPointer<QMenu> menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    std::unique_ptr<QMenu> standard(pair.view.createStandardContextMenu());
    QCOMPARE(menuItems(menu), menuItems(standard.get()));
    // The caret stays where it was.
    QCOMPARE(pair.view.cursorPosition(), 0);
    menu->close();
    QTRY_VERIFY(menu.isNull()); // it goes once closed
}

void TestPadView::doubleClickAsPlainTextEdit_data()
{
    // The columns are the place of the double click and that of the drag, each as a position and a
    // shift in pixels. A dragTo of -1 means no drag.
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("dx");
    QTest::addColumn<int>("dragTo");
    QTest::addColumn<int>("dragDx");

    // alpha beta,,gamma  delta.\n\n  x-y z
    QTest::newRow("in a word") << 2 << 2 << -1 << 0;
    QTest::newRow("word start") << 6 << 2 << -1 << 0;
    QTest::newRow("word end") << 10 << -2 << -1 << 0;
    // 11 is between the two commas and 18 in the next row between two spaces, so the double click
    // hits no word at all.
    QTest::newRow("separators") << 11 << 2 << -1 << 0;
    QTest::newRow("spaces") << 18 << 3 << -1 << 0;
    QTest::newRow("after the last word") << 25 << 2 << -1 << 0;
    QTest::newRow("past a line's end") << 25 << 80 << -1 << 0;
    QTest::newRow("empty line") << 26 << 30 << -1 << 0;
    QTest::newRow("indent") << 27 << 2 << -1 << 0;
    QTest::newRow("drag to a later word") << 2 << 2 << 21 << 3;
    // "delta" is clicked and the drag goes back into "beta". The selection has to grow to the left
    // and still keep the word it began with.
    QTest::newRow("drag to an earlier word") << 21 << 2 << 8 << -2;
    QTest::newRow("drag within the word") << 2 << 2 << 3 << 2;
    QTest::newRow("drag past a line's end") << 2 << 2 << 32 << 90;
    QTest::newRow("drag to the next line") << 20 << 0 << 30 << 1;
}

void TestPadView::doubleClickAsPlainTextEdit()
{
    QFETCH(int, position);
    QFETCH(int, dx);
    QFETCH(int, dragTo);
    QFETCH(int, dragDx);

    Pair pair(QStringLiteral("alpha beta,,gamma  delta.\n\n  x-y z"));
    const QPoint point = pointAt(pair.edit, position, dx);
    // Without a drag the release is at the point of the click, so it cannot extend anything.
    const QPoint end = dragTo >= 0 ? pointAt(pair.edit, dragTo, dragDx) : point;
    // Anchor and caret after the double click and after the release.
    const auto clickTwice = [&](QAbstractScrollArea *w, const std::function<QPoint()> &selection) {
        // A double click as the window system sends it, then a drag.
        QTest::mouseClick(w->viewport(), Qt::LeftButton, {}, point);
        QTest::mousePress(w->viewport(), Qt::LeftButton, {}, point);
        QTest::mouseDClick(w->viewport(), Qt::LeftButton, {}, point);
        // Read while the button is still down. This keeps the word chosen by the double click
        // apart from what the drag makes of it.
        const QPoint clicked = selection();
        if (dragTo >= 0)
            QTest::mouseMove(w->viewport(), end);
        QTest::mouseRelease(w->viewport(), Qt::LeftButton, {}, end);
        return std::make_pair(clicked, selection());
    };
    // Qt's editor goes through the whole sequence first, then the view. The points were worked out
    // before either was clicked.
    const auto expected = clickTwice(&pair.edit, [&] {
        return QPoint(pair.edit.textCursor().anchor(), pair.edit.textCursor().position());
    });
    const auto actual = clickTwice(&pair.view, [&] {
        return QPoint(int(pair.view.anchorPosition()), int(pair.view.cursorPosition()));
    });
    QCOMPARE(actual.first, expected.first);
    QCOMPARE(actual.second, expected.second);
}

void TestPadView::dragPastTheEdgeScrolls()
{
    Pair pair(numberedLines(60));
    QWidget *viewport = pair.view.viewport();
    const QPoint start(20, 10);
    // Asked before the press, while the view is not scrolled. The anchor is a position in the
    // text, so it must not change however far the view moves.
    const qsizetype anchor = pair.view.positionAt(start);
    QTest::mousePress(viewport, Qt::LeftButton, {}, start);
    const QPoint below(40, viewport->height() + 30);
    // The real cursor is put at the same place as the event, so code that asks for the cursor's
    // position while no events arrive finds it below the viewport.
    QCursor::setPos(viewport->mapToGlobal(below));
    QMouseEvent move(QEvent::MouseMove, QPointF(below), viewport->mapToGlobal(QPointF(below)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    // The view goes on scrolling and selecting while the mouse stays there.
    QTRY_VERIFY(pair.view.verticalScrollBar()->value() >= 5);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, below);
    // The value is read right after the release; if it is still the same once waiting events are
    // handled, the scrolling has ended with the button.
    const int top = pair.view.verticalScrollBar()->value();
    QApplication::processEvents();
    QCOMPARE(pair.view.verticalScrollBar()->value(), top); // and stops with the button
    QCOMPARE(pair.view.anchorPosition(), anchor);
    // The scroll value is the number of the first line shown, so the caret is at or below the top
    // line: it went along with the scrolling.
    QVERIFY(pair.view.text().lineOf(pair.view.cursorPosition()) >= top);
}

void TestPadView::selectionClipboardAsPlainTextEdit()
{
    const QString text = QStringLiteral("one two three\nfour five");
    Pair pair(text);
    QClipboard *clipboard = QGuiApplication::clipboard();
    // 8 is the "t" of "three"; one pixel to the right keeps the point on that side of the
    // character's left edge.
    const QPoint point = pointAt(pair.edit, 8, 1);
    if (!clipboard->supportsSelection()) {
        // Without a selection clipboard a middle click does nothing.
        for (QAbstractScrollArea *w : {static_cast<QAbstractScrollArea *>(&pair.edit), static_cast<QAbstractScrollArea *>(&pair.view)}) {
            middleClick(w->viewport(), point);
        }
        QCOMPARE(pair.view.toPlainText(), pair.edit.toPlainText());
        QCOMPARE(pair.view.cursorPosition(), qsizetype(pair.edit.textCursor().position()));
        // QSKIP leaves the test here, so the checks below run only where the platform has a
        // selection clipboard.
        QSKIP("No selection clipboard here; run with -platform xcb to check it");
    }
    // A keyboard selection goes there, through the subclass's data.
    MarkedView marked;
    marked.setPlainText(text);
    // Selects "one " with the space. The subclass's format in upper case shows that the data came
    // from createMimeDataFromSelection().
    press(&marked, QStringLiteral("Ctrl+Shift+Right"));
    QCOMPARE(clipboard->text(QClipboard::Selection), QStringLiteral("one "));
    QCOMPARE(clipboard->mimeData(QClipboard::Selection)->data(QLatin1String(MarkedView::Own)), QByteArray("ONE "));
    // A selection by mouse and by double click, as QPlainTextEdit sets it.
    for (QAbstractScrollArea *w : {static_cast<QAbstractScrollArea *>(&pair.edit), static_cast<QAbstractScrollArea *>(&pair.view)}) {
        QTest::mousePress(w->viewport(), Qt::LeftButton, {}, pointAt(pair.edit, 1));
        QTest::mouseMove(w->viewport(), point);
        QTest::mouseRelease(w->viewport(), Qt::LeftButton, {}, point);
        // The selection stays within one line. With a break in it the two would differ, because
        // QTextCursor returns U+2029 there.
        const QString expected = w == &pair.edit ? pair.edit.textCursor().selectedText() : pair.view.selectedText();
        QCOMPARE(clipboard->text(QClipboard::Selection), expected);
        // 16 is in the middle of "four", which starts at 14. The click before it also ends the
        // selection made by dragging.
        QTest::mouseClick(w->viewport(), Qt::LeftButton, {}, pointAt(pair.edit, 16, 2));
        QTest::mousePress(w->viewport(), Qt::LeftButton, {}, pointAt(pair.edit, 16, 2));
        QTest::mouseDClick(w->viewport(), Qt::LeftButton, {}, pointAt(pair.edit, 16, 2));
        QTest::mouseRelease(w->viewport(), Qt::LeftButton, {}, pointAt(pair.edit, 16, 2));
        QCOMPARE(clipboard->text(QClipboard::Selection), QStringLiteral("four"));
    }
    // A middle click puts it in at the point.
    clipboard->setText(QStringLiteral("XY"), QClipboard::Selection);
    middleClick(pair.edit.viewport(), point);
    middleClick(pair.view.viewport(), point);
    QCOMPARE(pair.view.toPlainText(), pair.edit.toPlainText());
    QCOMPARE(pair.view.cursorPosition(), qsizetype(pair.edit.textCursor().position()));
    QCOMPARE(pair.view.anchorPosition(), qsizetype(pair.edit.textCursor().anchor()));
    // Not when read-only.
    pair.view.setReadOnly(true);
    const QString before = pair.view.toPlainText();
    middleClick(pair.view.viewport(), point);
    QCOMPARE(pair.view.toPlainText(), before);
}

// Widgets need a QApplication, which this main creates before it runs the tests.
QTEST_MAIN(TestPadView)
#include "tst_pad_view.moc"
