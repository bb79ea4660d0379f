// The Edit menu's own commands on a real main window, reached through their
// keys: the case commands, Delete Line, Insert Time/Date, the read-only
// refusal, the keys kept from the editor and the platform edit actions.

#include "documents/document_rules.h"
#include "editor/Tmemopad.h"
#include "main/form01_main.h"
#include "messages/message_table.h"
#include "support/main_window_test.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QKeySequence>
#include <QtTest>

// Tests work on a window made by activeWindow, inside the surroundings that init sets up and
// cleanup takes down around each test row. Message boxes are looked up in boxes->shown, and the
// time comes from a fixed clock.
class TestEditCommands : public MainWindowTest {
    Q_OBJECT

private slots:
    void init()
    {
        startWindowTest();
        fixedClock = std::make_unique<FixedClock>();
        // A known moment, so that insertTimeDate can work out the text it expects.
        fixedClock->when = QDateTime(QDate(2024, 3, 9), QTime(15, 7, 42));
        // The seam gets a bare pointer and does not own the clock, so the clock has to live at
        // least as long as the seam.
        clockSeam = std::make_unique<ClockSeam>(fixedClock.get());
    }
    void cleanup()
    {
        // Taken down in the reverse order of init: the seam goes before the clock it points to,
        // and the window surroundings last.
        clockSeam.reset();
        fixedClock.reset();
        stopWindowTest();
    }

    void caseCommands_data();
    void caseCommands();
    void invertTwiceGivesTextBack();
    void caseCommandKeepsViewAndUndoesInOneStep();
    void readOnlyRefusal_data();
    void readOnlyRefusal();
    void deleteLine_data();
    void deleteLine();
    void deleteLineAfterSixtyFiveThousandCharacters();
    void insertTimeDate_data();
    void insertTimeDate();
    void keysKeptFromEditor_data();
    void keysKeptFromEditor();
    void editActionStates();

private:
    // Declared before clockSeam so that, if the members are destroyed without cleanup, the seam
    // still goes first.
    std::unique_ptr<FixedClock> fixedClock;
    std::unique_ptr<ClockSeam> clockSeam;

    // A shown, active main window, so that menu shortcuts fire as for a user.
    std::unique_ptr<TformMain> activeWindow(const QString &text)
    {
        auto form = std::make_unique<TformMain>(args());
        form->Memo1->setText(text);
        // Starts from an unchanged document, so that a later look at isModified tells what the
        // command did and not that the text was loaded.
        form->SetModified(false);
        form->show();
        form->activateWindow();
        form->Memo1->setFocus();
        // QVERIFY cannot stand here, because it returns without a value and this method returns a
        // window. After the warning the test goes on, and a shortcut that does not fire shows up
        // as a wrong text.
        if (!QTest::qWaitForWindowActive(form.get()))
            qWarning("main window did not become active");
        return form;
    }
};

void TestEditCommands::caseCommands_data()
{
    QTest::addColumn<QKeySequence>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // One key for each command; the rows below pair the key with a text and its expected form.
    const QKeySequence upper(Qt::CTRL | Qt::Key_U), lower(Qt::CTRL | Qt::Key_L),
        sentence(Qt::CTRL | Qt::Key_J), title(Qt::CTRL | Qt::Key_K), invert(Qt::CTRL | Qt::Key_I);
    QTest::newRow("sentence across a full stop and a line break after ?")
        << sentence << QStringLiteral("hELLO wORLD. sECOND one?\r\nthird ONE.")
        << QStringLiteral("Hello world. Second one?\r\nThird one.");
    QTest::newRow("title with apostrophe, hyphen, slash and ampersand")
        << title << QStringLiteral("DON'T re-enter a/b r&d")
        << QStringLiteral("Don't Re-enter A/B R&D");
    QTest::newRow("upper keeps box drawing and digits")
        << upper << QStringLiteral("abc 123 \u2550\u2588") << QStringLiteral("ABC 123 \u2550\u2588");
    // ß has no single-character capital, so it stays and the selection keeps its 6 characters.
    QTest::newRow("upper keeps the length of sharp s")
        << upper << QStringLiteral("stra\u00dfe") << QStringLiteral("STRA\u00dfE");
    QTest::newRow("lower") << lower << QStringLiteral("\u00c9T\u00c9 ABC") << QStringLiteral("\u00e9t\u00e9 abc");
    QTest::newRow("invert drops no letter")
        << invert << QStringLiteral("Stra\u00dfe 1") << QStringLiteral("sTRA\u00dfE 1");
}

// Each command through its key: the selection is converted, keeps its
// length, stays selected, and the document counts as changed.
void TestEditCommands::caseCommands()
{
    QFETCH(QKeySequence, key);
    QFETCH(QString, text);
    QFETCH(QString, expected);
    // The marks around the text lie outside the selection, so a command that converts or shifts
    // more than was selected is noticed.
    auto form = activeWindow(QStringLiteral("<<") + text + QStringLiteral(">>"));
    // setSel takes a start and an end, not a length. The 10 characters of the box drawing row are
    // selected from 2 to 12.
    form->Memo1->setSel(2, 2 + int(text.size()));
    QTest::keySequence(form->Memo1, key);
    QCOMPARE(form->Memo1->text(), QStringLiteral("<<") + expected + QStringLiteral(">>"));
    // Compares the selected text with the whole expected text, which proves both that the
    // selection is still there and that it has kept its length.
    QCOMPARE(form->Memo1->selText(), expected);
    QCOMPARE(form->Memo1->selStart(), 2);
    QVERIFY(form->isModified);
    QVERIFY(boxes->shown.isEmpty());
}

void TestEditCommands::invertTwiceGivesTextBack()
{
    const QString text = QStringLiteral("MiXeD cAsE 42 \u00c4\u00f6\u00dc \u2554\u2550\u2557");
    auto form = activeWindow(text);
    form->Memo1->selectAll();
    form->InvertCase1Click();
    // Without this check a command that does nothing would pass, since the text would also be the
    // same at the end.
    QVERIFY(form->Memo1->text() != text);
    // Works without selecting again because the first run leaves the converted text selected.
    form->InvertCase1Click();
    QCOMPARE(form->Memo1->text(), text);
}

// A case command leaves the view where it was, and one Undo brings the old
// text back (a stray Ctrl+A, Ctrl+L must not destroy the text for good).
void TestEditCommands::caseCommandKeepsViewAndUndoesInOneStep()
{
    QStringList lines;
    for (int i = 0; i < 300; ++i)
        lines << QStringLiteral("Line %1 Of The Text").arg(i);
    const QString text = lines.join(QStringLiteral("\r\n"));
    auto form = activeWindow(text);
    form->Memo1->lineScroll(100);
    form->Memo1->setSel(form->Memo1->lineIndex(105), form->Memo1->lineIndex(107));
    QCOMPARE(form->Memo1->firstVisibleLine(), 100);
    QTest::keySequence(form->Memo1, QKeySequence(Qt::CTRL | Qt::Key_L));
    QCOMPARE(form->Memo1->lineText(105), QStringLiteral("line 105 of the text"));
    QCOMPARE(form->Memo1->firstVisibleLine(), 100);

    form->Memo1->selectAll();
    QTest::keySequence(form->Memo1, QKeySequence(Qt::CTRL | Qt::Key_U));
    QCOMPARE(form->Memo1->lineText(0), QStringLiteral("LINE 0 OF THE TEXT"));
    QTest::keySequence(form->Memo1, QKeySequence(Qt::CTRL | Qt::Key_Z));
    QCOMPARE(form->Memo1->lineText(0), QStringLiteral("Line 0 Of The Text"));
    QCOMPARE(form->Memo1->lineText(105), QStringLiteral("line 105 of the text"));
    // The second Undo takes back the lower case step, and the whole text is as it was loaded.
    QTest::keySequence(form->Memo1, QKeySequence(Qt::CTRL | Qt::Key_Z));
    QCOMPARE(form->Memo1->text(), text);
}

void TestEditCommands::readOnlyRefusal_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("withSelection");
    QTest::addColumn<bool>("refused");
    // These are the object names of the menu actions and are looked up letter by letter, so their
    // odd capitals must stay as they are.
    for (const char *command : {"Makeuppercase1", "Makelowercase1", "SentenceCase1", "MakeWordCase1", "iNVERTcAse1"}) {
        QTest::addRow("%s with a selection", command) << QString::fromLatin1(command) << true << true;
        QTest::addRow("%s without a selection", command) << QString::fromLatin1(command) << false << false;
    }
    // Delete Line and Insert Time/Date act at the caret, so they are refused without a selection
    // as well.
    QTest::newRow("delete line") << "Deleteline1" << false << true;
    QTest::newRow("insert time/date") << "insertDate1" << false << true;
}

// Read-only: the information box and an unchanged text; a case command
// without a selection does nothing at all, not even the box.
void TestEditCommands::readOnlyRefusal()
{
    QFETCH(QString, command);
    QFETCH(bool, withSelection);
    QFETCH(bool, refused);
    auto form = activeWindow(QStringLiteral("some text\r\nmore"));
    // False turns read-only on; editActionStates passes true to allow changes again.
    form->ApplyReadOnly(false);
    form->Memo1->setSel(0, withSelection ? 4 : 0);
    // Triggering an action that was disabled does nothing, so these actions must stay enabled
    // while read-only for the box to appear.
    form->findChild<QAction *>(command)->trigger();
    QCOMPARE(form->Memo1->text(), QStringLiteral("some text\r\nmore"));
    // Comes before the look at shown[0], which exists just when a box was shown.
    QCOMPARE(boxes->shown.size(), refused ? 1 : 0);
    if (refused) {
        QCOMPARE(boxes->shown[0].text, MessageText(Msg::string_readOnlyInfo));
        QCOMPARE(boxes->shown[0].icon, platform::MessageIcon::Information);
        QCOMPARE(boxes->shown[0].caption, QStringLiteral("Orvane"));
    }
}

void TestEditCommands::deleteLine_data()
{
    QTest::addColumn<int>("caret");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("caretAfter");
    // one\r\ntwo\r\nthree: "two" starts at 5, "three" at 10.
    QTest::newRow("middle line with its break") << 6 << 0 << "one\r\nthree" << 5;
    // Removes characters 0 to 4, the word and its two-character break, and the caret stays at 0.
    QTest::newRow("first line") << 0 << 0 << "two\r\nthree" << 0;
    // The caret at 12 is inside "three", which fills 10 to 14. Those five characters go, and the
    // caret ends at 10 on an empty last line.
    QTest::newRow("last line keeps the break before it") << 12 << 0 << "one\r\ntwo\r\n" << 10;
    // With a selection no whole line is deleted: characters 1 to 6, "ne", the break and "tw", go,
    // and "o" meets "o".
    QTest::newRow("selection only") << 1 << 6 << "oo\r\nthree" << 1;
}

// Delete Line through Shift+Del, which Qt's editor would otherwise take as
// Cut: the clipboard keeps what it held, and Undo brings the line back.
void TestEditCommands::deleteLine()
{
    QFETCH(int, caret);
    QFETCH(int, length);
    QFETCH(QString, expected);
    QFETCH(int, caretAfter);
    const QString text = QStringLiteral("one\r\ntwo\r\nthree");
    auto form = activeWindow(text);
    // A known text on the clipboard shows afterwards whether the key was taken as Cut.
    QApplication::clipboard()->setText(QStringLiteral("clip"));
    form->Memo1->setSel(caret, caret + length);
    QTest::keyClick(form->Memo1, Qt::Key_Delete, Qt::ShiftModifier);
    QCOMPARE(form->Memo1->text(), expected);
    QCOMPARE(form->Memo1->selStart(), caretAfter);
    QCOMPARE(form->Memo1->selLength(), 0);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("clip"));
    QVERIFY(form->isModified);
    form->Memo1->undo();
    QCOMPARE(form->Memo1->text(), text);
}

// The old control could not say where a caret past character 65535 was;
// this one deletes the right line anywhere.
void TestEditCommands::deleteLineAfterSixtyFiveThousandCharacters()
{
    QStringList lines;
    for (int i = 0; i < 9000; ++i)
        lines << QStringLiteral("line %1").arg(i, 4, 10, QLatin1Char('0'));
    auto form = activeWindow(lines.join(QStringLiteral("\r\n")));
    const int line = 8000;
    QVERIFY(form->Memo1->lineIndex(line) > 65535);
    // Places the caret inside the line and not at its start, as the command has to find the line's
    // bounds itself.
    form->Memo1->setSelStart(form->Memo1->lineIndex(line) + 3);
    form->Deleteline1Click();
    QCOMPARE(form->Memo1->lineText(line), QStringLiteral("line 8001"));
    QCOMPARE(form->Memo1->lineText(line - 1), QStringLiteral("line 7999"));
}

void TestEditCommands::insertTimeDate_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");
    QTest::newRow("at the caret") << 3 << 0;
    // Replaces characters 2 to 6, "cdefg", so the stamp lands between "ab" and "hij".
    QTest::newRow("over a selection") << 2 << 5;
}

void TestEditCommands::insertTimeDate()
{
    QFETCH(int, start);
    QFETCH(int, length);
    const QString text = QStringLiteral("abcdefghij");
    auto form = activeWindow(text);
    form->Memo1->setSel(start, start + length);
    QTest::keySequence(form->Memo1, QKeySequence(Qt::CTRL | Qt::Key_D));
    // Built from the fixed time and the system locale, so the test does not depend on how this
    // machine writes dates.
    const QString stamp = TimeDateStampText(fixedClock->when, QLocale::system());
    // With an empty stamp the row without a selection would expect the unchanged text and pass
    // although nothing was inserted.
    QVERIFY(!stamp.isEmpty());
    QCOMPARE(form->Memo1->text(), text.left(start) + stamp + text.mid(start + length));
    QCOMPARE(form->Memo1->selStart(), start + int(stamp.size()));
    QCOMPARE(form->Memo1->selLength(), 0);
}

void TestEditCommands::keysKeptFromEditor_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Ctrl+H is no backspace") << int(Qt::Key_H);
    QTest::newRow("Ctrl+M is no return") << int(Qt::Key_M);
    QTest::newRow("Ctrl+J is no line feed") << int(Qt::Key_J);
    QTest::newRow("Ctrl+I is no tab") << int(Qt::Key_I);
    QTest::newRow("Ctrl+K does not cut the line's end") << int(Qt::Key_K);
}

// With nothing selected these keys change nothing: neither the menu entries
// that own them nor the editor's own bindings act, and the editor's key
// handler does not see them.
void TestEditCommands::keysKeptFromEditor()
{
    QFETCH(int, key);
    const QString text = QStringLiteral("first line\r\nsecond");
    auto form = activeWindow(text);
    // The caret stands behind "first", with text on both sides, so a backspace, a tab, a new line
    // or a cut to the line's end would each change the text.
    form->Memo1->setSelStart(5);
    QList<int> handled;
    connect(form->Memo1, &TMemoPad::keyDown, this, [&handled](QKeyEvent *event) { handled << event->key(); });
    QTest::keyClick(form->Memo1, Qt::Key(key), Qt::ControlModifier);
    QCOMPARE(form->Memo1->text(), text);
    QCOMPARE(form->Memo1->selStart(), 5);
    // Looks for this one key and does not ask for an empty list, because the simulated press of
    // Ctrl itself may reach the handler.
    QVERIFY(!handled.contains(key));
    QVERIFY(!form->isModified);
    QVERIFY(boxes->shown.isEmpty());
}

// The menu shows what the editor can do: nothing that changes the text
// while read-only, Copy only with a selection; Undo never works read-only.
void TestEditCommands::editActionStates()
{
    auto form = activeWindow(QStringLiteral("abc"));
    QVERIFY(form->Paste1->isEnabled());
    QVERIFY(!form->Copy1->isEnabled());
    QVERIFY(!form->Cut1->isEnabled());
    QVERIFY(form->SelectAll1->isEnabled());
    // Typing gives Undo something to take back, which the rest of the test relies on.
    QTest::keyClicks(form->Memo1, QStringLiteral("x"));
    QVERIFY(form->Undo1->isEnabled());
    form->Memo1->setSel(0, 2);
    QVERIFY(form->Copy1->isEnabled());
    QVERIFY(form->Cut1->isEnabled());

    form->ApplyReadOnly(false);
    QVERIFY(!form->Undo1->isEnabled());
    QVERIFY(!form->Cut1->isEnabled());
    QVERIFY(!form->Paste1->isEnabled());
    // The two selected characters are still selected, and copying them changes nothing, so Copy
    // stays enabled while read-only.
    QVERIFY(form->Copy1->isEnabled());
    const QString before = form->Memo1->text();
    form->Undo1->trigger();
    // Tries the key as well as the action, because the editor could have an undo binding of its
    // own beside the menu.
    QTest::keySequence(form->Memo1, QKeySequence(Qt::CTRL | Qt::Key_Z));
    QCOMPARE(form->Memo1->text(), before);

    form->ApplyReadOnly(true);
    // The undo history survives the time spent read-only, so the typed x can still be taken back.
    QVERIFY(form->Undo1->isEnabled());
    form->Undo1->trigger();
    QCOMPARE(form->Memo1->text(), QStringLiteral("abc"));
}

// Builds a full widget application, which the main window, focus and clipboard need.
QTEST_MAIN(TestEditCommands)
#include "tst_edit_commands.moc"
