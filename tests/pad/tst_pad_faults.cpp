// Faults found in the view when driven as demanding users do, each held to
// QPlainTextEdit with the same font, size and text: page and row moves that
// must end, edits under word wrap that must show every line below them, and
// long grapheme clusters that must move and delete as one.
#include "pad/pad_view.h"
#include "pad_pair.h"
#include "pad_test_support.h"

#include <QScrollBar>
#include <QtTest>

class TestPadFaults : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void movesEnd_data();
    void movesEnd();
    void editsShowEveryRow_data();
    void editsShowEveryRow();
    void longClustersStayWhole_data();
    void longClustersStayWhole();
};

namespace {

// What the window shows: the pixels its last repaints left, not a fresh
// drawing of the widget.
QImage onScreen(QWidget *widget)
{
    QApplication::processEvents();
    const QPixmap shot = widget->screen()->grabWindow(widget->winId());
    return shot.toImage().convertToFormat(QImage::Format_RGB32);
}

// "type:..." types, "insert:..." inserts as the program's Replace and
// Insert Time/Date do, "select:a:b" selects, anything else is a key.
void apply(PadView &view, const QString &step)
{
    if (step.startsWith(QLatin1String("insert:"))) {
        view.insertPlainText(step.mid(7));
    } else if (step.startsWith(QLatin1String("select:"))) {
        const QStringList ends = step.mid(7).split(QLatin1Char(':'));
        view.setSelection(ends.value(0).toInt(), ends.value(1).toInt());
    } else {
        press(&view, step);
    }
}

} // namespace

void TestPadFaults::initTestCase()
{
    QApplication::setCursorFlashTime(0);
}

void TestPadFaults::movesEnd_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("start");
    QTest::addColumn<QStringList>("keys");

    // Each holds a row whose end is not a space, where an Up at the x kept
    // lands on the position it started from.
    const QString word = QStringLiteral("\tPneumonoultramicroscopicsilicovolcanoconiosisx\nsecond line with some words\nthird line");
    const QStringList reported{"Ctrl+End", "Home", "Up", "Right", "Right", "Right", "Right", "Right", "PgUp"};
    QTest::newRow("long word after a tab, page up") << word << QSize(400, 300) << 0 << reported;
    QStringList selecting = reported;
    selecting.last() = QStringLiteral("Shift+PgUp");
    QTest::newRow("long word after a tab, select a page up") << word << QSize(400, 300) << 0 << selecting;
    const QString tab = QLatin1Char('\t') + QString(60, QLatin1Char('w')) + QStringLiteral("\nnext");
    QTest::newRow("a lone tab on a row") << tab << QSize(300, 200) << 8 << QStringList{"Up", "PgUp"};
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    const QString dots = QString(30, QLatin1Char('.')) + emoji + QString(30, QLatin1Char('.')) + emoji + QStringLiteral("\nend");
    QTest::newRow("a dot before an emoji") << dots << QSize(200, 200) << 42 << QStringList{"Up", "PgUp"};
    QTest::newRow("a dot before an emoji, select") << dots << QSize(200, 200) << 42 << QStringList{"Up", "Shift+PgUp"};
}

void TestPadFaults::movesEnd()
{
    QFETCH(QString, text);
    QFETCH(QSize, size);
    QFETCH(int, start);
    QFETCH(QStringList, keys);

    PadPair pair(text, true, testFont(), size);
    if (QTest::currentTestFailed())
        return;
    focus(&pair.edit);
    focus(&pair.view);
    QTextCursor cursor = pair.edit.textCursor();
    cursor.setPosition(start);
    pair.edit.setTextCursor(cursor);
    pair.view.setCursorPosition(start);
    pair.view.ensureCursorVisible();
    StepWatchdog watchdog;
    for (const QString &key : keys) {
        press(&pair.edit, key);
        watchdog.step(QStringLiteral("%1 in %2").arg(key, QString::fromLatin1(QTest::currentDataTag())));
        press(&pair.view, key);
        watchdog.done();
        QVERIFY2(pair.difference().isEmpty(), qPrintable(key + QLatin1String(": ") + pair.difference()));
    }
}

void TestPadFaults::editsShowEveryRow_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("start");
    QTest::addColumn<QStringList>("steps");

    // The middle line fills its row: one more word wraps it, one less
    // unwraps it, and the lines below move by a row either way.
    const QString text = QStringLiteral("first line\nsecond line with some words\nthird line\nfourth line");
    const int end = 38;
    QTest::newRow("typing wraps the line") << text << end << QStringList{"type: more words here"};
    QTest::newRow("typing a character at a time") << text << end << QStringList{"type: ", "type:m", "type:o", "type:r", "type:e", "type:s", "type:t", "type:u", "type:f", "type:f"};
    const QString wrapped = QStringLiteral("first line\nsecond line with some words and more\nthird line\nfourth line");
    QTest::newRow("backspace unwraps") << wrapped << end + 9
                                       << QStringList{"Backspace", "Backspace", "Backspace", "Backspace", "Backspace", "Backspace", "Backspace", "Backspace", "Backspace"};
    QTest::newRow("replace wraps") << text << end << QStringList{"select:23:27", "insert:replaced by a much longer text"};
    QTest::newRow("replace unwraps") << wrapped << end << QStringList{"select:23:47", "insert:short"};
    QTest::newRow("inserted stamp wraps") << text << end << QStringList{"insert: 12:30 02.01.2027", "type:x"};
}

void TestPadFaults::editsShowEveryRow()
{
    QFETCH(QString, text);
    QFETCH(int, start);
    QFETCH(QStringList, steps);

    PadView view;
    view.setWordWrap(true);
    view.setFont(testFont());
    view.resize(300, 200);
    view.setPlainText(text);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    focus(&view);
    view.setCursorPosition(start);
    QCOMPARE(onScreen(&view), grabbed(&view, true));
    for (const QString &step : steps) {
        apply(view, step);
        const QImage shown = onScreen(&view);
        const QImage fresh = grabbed(&view, true);
        QVERIFY2(shown == fresh, qPrintable(step + QLatin1String(": ") + firstDifference(shown, fresh)));
    }
}

void TestPadFaults::longClustersStayWhole_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("wrap");
    QTest::addColumn<int>("start");
    QTest::addColumn<QStringList>("keys");

    // A letter with a hundred combining marks is one grapheme of 101 code
    // units; an emoji sequence joined by zero-width joiners is another.
    const QString marked = QLatin1Char('e') + QString(100, QChar(0x0301));
    const QString family = QString::fromUtf8("\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7");
    QString joined = family;
    for (int i = 0; i < 10; ++i)
        joined += QString::fromUtf8("\xE2\x80\x8D") + family;
    const QString text = QStringLiteral("ab") + marked + QStringLiteral("cd ") + joined + QStringLiteral(" z\nnext");
    const QStringList rights{"Right", "Right", "Right", "Right", "Right", "Right", "Right", "Right"};
    const QStringList lefts{"End", "Left", "Left", "Left", "Left", "Left", "Left", "Left", "Left"};
    const QStringList deletes{"Delete", "Delete", "Delete", "Delete", "Delete", "Delete"};
    QTest::newRow("right") << text << false << 0 << rights;
    QTest::newRow("left") << text << false << 0 << lefts;
    QTest::newRow("delete") << text << false << 1 << deletes;
    QTest::newRow("right, wrapped") << text << true << 0 << rights;
    QTest::newRow("selecting") << text << false << 0 << QStringList{"Shift+Right", "Shift+Right", "Shift+Right", "Shift+Left"};
    // In a long line only a part around the caret is looked at.
    const QString longLine = QString(5000, QLatin1Char('x')) + text + QString(5000, QLatin1Char('y'));
    QTest::newRow("right in a long line") << longLine << false << 5000 << rights;
    QTest::newRow("left in a long line") << longLine << false << 5000 + int(text.size()) - 6 << lefts.mid(1);
    QTest::newRow("delete in a long line") << longLine << false << 5001 << deletes;
    // Flags pair their regional indicators from the first of a run on.
    QString flags = QString(5001, QLatin1Char('x'));
    for (int i = 0; i < 40; ++i)
        flags += QString::fromUtf8("\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA");
    flags += QStringLiteral("end");
    QTest::newRow("flags in a long line") << flags << false << 5001 + 4 * 30 << QStringList{"Right", "Left", "Left", "Delete", "Right"};
}

void TestPadFaults::longClustersStayWhole()
{
    QFETCH(QString, text);
    QFETCH(bool, wrap);
    QFETCH(int, start);
    QFETCH(QStringList, keys);

    PadPair pair(text, wrap, testFont(), QSize(400, 300));
    if (QTest::currentTestFailed())
        return;
    QTextCursor cursor = pair.edit.textCursor();
    cursor.setPosition(start);
    pair.edit.setTextCursor(cursor);
    pair.view.setCursorPosition(start);
    for (const QString &key : keys) {
        press(&pair.edit, key);
        press(&pair.view, key);
        QVERIFY2(pair.difference().isEmpty(), qPrintable(key + QLatin1String(": ") + pair.difference()));
    }
}

QTEST_MAIN(TestPadFaults)
#include "tst_pad_faults.moc"
