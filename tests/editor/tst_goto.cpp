// The "Go to line" dialog on the real main window, driven offscreen from
// inside its own modal loop: the proposed line and range, which numbers can
// be confirmed, where the caret lands (also in wrapped rows), the ways of
// closing and the Find window.

#include "editor/Tmemopad.h"
#include "editor/form04_goto.h"
#include "main/app_forms.h"
#include "main/form01_main.h"
#include "main/orvane_application.h"
#include "memo_test_support.h"
#include "messages/message_boxes.h"
#include "support/main_window_test.h"
#include "support/modal_driver.h"

#include <QAction>
#include <QDialog>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolTip>
#include <QTranslator>
#include <QtTest>

#include <functional>

namespace {

// "line 1" to "line n", no break after the last one.
QString numberedLines(int count)
{
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines << QStringLiteral("line %1").arg(i);
    return lines.join(QStringLiteral("\r\n"));
}

// What the dialog showed, read inside its modal loop: a failed check there
// would leave the dialog open, so the checks run after it has closed.
struct Seen {
    bool shown = false;
    QString title;
    QString label;
    QString labelHint; // the tooltip the label shows under the pointer
    QString field;
    QString selected;
    bool fieldHasFocus = false;
    bool okEnabled = false;
    bool stillOpen = false; // after the keys of the test
    int hintPause = 0;
    QPoint centre;
    QSize size;
    QString fieldAfterTyping;
};

// A language whose label hint is longer than the designed dialog is wide.
class LongHintTranslator : public QTranslator {
public:
    QString translate(const char *context, const char *sourceText, const char * = nullptr,
                      int = -1) const override
    {
        if (qstrcmp(context, "TformGoto") == 0 && qstrcmp(sourceText, "Line number") == 0)
            return QStringLiteral("The number of the line that the caret goes to");
        return QString();
    }
    bool isEmpty() const override { return false; }
};

} // namespace

class TestGoto : public MainWindowTest {
    Q_OBJECT

private slots:
    void init() { startWindowTest(); }
    void cleanup()
    {
        SetFindWindow(nullptr);
        stopWindowTest();
    }

    void opensWithCaretLineSelected_data();
    void opensWithCaretLineSelected();
    void everyOpeningStartsAfresh();
    void onlyLinesOfTheDocumentCanBeChosen_data();
    void onlyLinesOfTheDocumentCanBeChosen();
    void wrappedRowsAreLines_data();
    void wrappedRowsAreLines();
    void closingWithoutChoosingKeepsCaret_data();
    void closingWithoutChoosingKeepsCaret();
    void numberThatIsNoIntegerWarns();
    void translatedLabelFits_data();
    void translatedLabelFits();
    void findWindowClosesFirst();
    void ctrlGOpensTheDialog();

private:
    AppForms openWindow(const QString &text);
    // Runs Goto1Click; `act` works the dialog once it is up and must leave
    // it closed or open as it likes: whatever is still open is cancelled.
    Seen runGoto(TformMain &form, const std::function<void(TformGoto *)> &act);
};

AppForms TestGoto::openWindow(const QString &text)
{
    AppForms forms = CreateForms(args());
    TformMain &form = *forms.main;
    form.move(100, 80);
    form.resize(500, 360);
    form.Memo1->setText(text);
    form.show();
    if (!QTest::qWaitForWindowExposed(&form))
        qWarning("main window not exposed");
    return forms;
}

Seen TestGoto::runGoto(TformMain &form, const std::function<void(TformGoto *)> &act)
{
    Seen seen;
    WhenModalShows<TformGoto>([&](TformGoto *dialog) {
        seen.shown = true;
        seen.title = dialog->windowTitle();
        seen.label = dialog->lineLabel->text();
        QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), dialog->lineLabel->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(dialog->lineLabel, &help);
        if (QToolTip::isVisible())
            seen.labelHint = QToolTip::text();
        QToolTip::hideText();
        seen.field = dialog->gotoLineEditBox->text();
        seen.selected = dialog->gotoLineEditBox->selectedText();
        seen.fieldHasFocus = dialog->focusWidget() == dialog->gotoLineEditBox;
        seen.okEnabled = dialog->buttonOK->isEnabled();
        seen.hintPause = HintPause();
        seen.centre = dialog->frameGeometry().center();
        seen.size = dialog->size();
        act(dialog);
        seen.fieldAfterTyping = dialog->gotoLineEditBox->text();
        seen.stillOpen = dialog->isVisible();
        if (dialog->isVisible())
            dialog->reject();
    });
    form.Goto1Click();
    return seen;
}

void TestGoto::opensWithCaretLineSelected_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("field");
    const QString text = numberedLines(57);
    const int line10 = int(text.indexOf(QStringLiteral("line 10\r")));
    QTest::newRow("57 lines, caret in line 10") << text << line10 + 3 << "Line number (1-57):" << "10";
    QTest::newRow("caret at the end") << text << int(text.size()) << "Line number (1-57):" << "57";
    QTest::newRow("empty document") << QString() << 0 << "Line number (1-1):" << "1";
    // The line after a final break exists for the caret, so it counts.
    QTest::newRow("final line break") << QStringLiteral("a\r\nb\r\n") << 6 << "Line number (1-3):" << "3";
}

void TestGoto::opensWithCaretLineSelected()
{
    QFETCH(QString, text);
    QFETCH(int, caret);
    QFETCH(QString, label);
    QFETCH(QString, field);
    AppForms forms = openWindow(text);
    TformMain &form = *forms.main;
    form.Memo1->setSelStart(caret);

    const Seen seen = runGoto(form, [](TformGoto *) {});

    QVERIFY(seen.shown);
    QCOMPARE(seen.title, QStringLiteral("Go to line"));
    QCOMPARE(seen.label, label);
    QCOMPARE(seen.labelHint, QStringLiteral("Line number"));
    QCOMPARE(seen.field, field);
    QCOMPARE(seen.selected, field);
    QVERIFY(seen.fieldHasFocus);
    QVERIFY(seen.okEnabled);
    QCOMPARE(seen.hintPause, kDialogHintPause);
    QVERIFY(seen.size.width() >= 170 && seen.size.height() >= 79);
    const QPoint offset = seen.centre - form.frameGeometry().center();
    QVERIFY2(offset.manhattanLength() <= 2, "the dialog is centred on the main window");
    QCOMPARE(HintPause(), kHintPause);
    QCOMPARE(form.Memo1->selStart(), caret);
}

// The dialog outlives its openings: the next one proposes the caret's line
// again, selected in a focused field, and judges it by the new line count,
// also when the proposal is the very text the field was left with.
void TestGoto::everyOpeningStartsAfresh()
{
    AppForms forms = openWindow(numberedLines(57));
    TformMain &form = *forms.main;
    form.Memo1->setSelStart(form.Memo1->lineIndex(9));
    bool okForTyped = true;
    const Seen first = runGoto(form, [&](TformGoto *dialog) {
        QTest::keyClicks(dialog->gotoLineEditBox, QStringLiteral("58"));
        okForTyped = dialog->buttonOK->isEnabled();
        // Focus leaves the field (to Cancel: OK is disabled) before closing.
        QTest::keyClick(dialog->gotoLineEditBox, Qt::Key_Tab);
        QCOMPARE(dialog->focusWidget(), dialog->buttonCancel);
        QTest::keyClick(dialog->buttonCancel, Qt::Key_Escape);
    });
    QVERIFY(!first.stillOpen);
    QVERIFY(!okForTyped);
    QCOMPARE(form.formGoto->gotoLineEditBox->text(), QStringLiteral("58"));

    form.Memo1->setText(numberedLines(60));
    form.Memo1->setSelStart(form.Memo1->lineIndex(57));
    const Seen second = runGoto(form, [](TformGoto *) {});

    QCOMPARE(second.label, QStringLiteral("Line number (1-60):"));
    QCOMPARE(second.field, QStringLiteral("58"));
    QCOMPARE(second.selected, QStringLiteral("58"));
    QVERIFY(second.fieldHasFocus);
    QVERIFY(second.okEnabled);
}

void TestGoto::onlyLinesOfTheDocumentCanBeChosen_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("okEnabled");
    QTest::addColumn<int>("goesTo"); // 1-based line; 0: Enter does nothing
    QTest::newRow("0") << "0" << false << 0;
    QTest::newRow("58") << "58" << false << 0;
    QTest::newRow("57") << "57" << true << 57;
    QTest::newRow("1") << "1" << true << 1;
    QTest::newRow("leading zeros") << "0023" << true << 23;
    QTest::newRow("letters are refused") << "2x5" << true << 25;
    QTest::newRow("nothing") << "\b" << false << 0;
    QTest::newRow("beyond int") << "99999999999" << false << 0;
    // 2^32 + 57: a conversion that wraps around would go to line 57.
    QTest::newRow("wraps to 57 in 32 bits") << "4294967353" << false << 0;
}

// Typing replaces the proposed number; OK follows the range at every
// keystroke, and Enter goes only where OK would.
void TestGoto::onlyLinesOfTheDocumentCanBeChosen()
{
    QFETCH(QString, typed);
    QFETCH(bool, okEnabled);
    QFETCH(int, goesTo);
    AppForms forms = openWindow(numberedLines(57));
    TformMain &form = *forms.main;
    const int caret = form.Memo1->lineIndex(9) + 2;
    form.Memo1->setSelStart(caret);

    bool enabledAfterTyping = false;
    const Seen seen = runGoto(form, [&](TformGoto *dialog) {
        QTest::keyClicks(dialog->gotoLineEditBox, typed);
        enabledAfterTyping = dialog->buttonOK->isEnabled();
        QTest::keyClick(dialog->gotoLineEditBox, Qt::Key_Return);
    });

    QVERIFY(seen.shown);
    QCOMPARE(enabledAfterTyping, okEnabled);
    QCOMPARE(seen.stillOpen, goesTo == 0);
    QCOMPARE(form.formGoto->chosenLine, goesTo == 0 ? -1 : goesTo);
    if (goesTo == 0) {
        QCOMPARE(form.Memo1->selStart(), caret);
    } else {
        QCOMPARE(form.Memo1->selStart(), form.Memo1->lineIndex(goesTo - 1));
        QCOMPARE(form.Memo1->selLength(), 0);
        QCOMPARE(form.Memo1->lineFromChar(-1), goesTo - 1);
        // The editor scrolled as far as needed to show the caret.
        QVERIFY(form.Memo1->viewport()->rect().contains(form.Memo1->cursorRect()));
    }
    QCOMPARE(HintPause(), kHintPause);
}

void TestGoto::wrappedRowsAreLines_data()
{
    QTest::addColumn<int>("row"); // 1-based display line typed into the field
    QTest::newRow("the wrapped line's first row") << 2;
    QTest::newRow("its first continuation row") << 3;
    QTest::newRow("its last row") << 4;
    QTest::newRow("the line after it") << 5;
}

// With word wrap on, each row of a wrapped line is a line of its own: the
// range counts rows and a continuation row takes the caret to its start.
void TestGoto::wrappedRowsAreLines()
{
    QFETCH(int, row);
    AppForms forms = openWindow(QString());
    TformMain &form = *forms.main;
    form.ApplyWordWrap(true);
    form.Memo1->setFont(testFont());
    const int columns = wrapColumns(*form.Memo1);
    QVERIFY(columns > 4);
    // One line of two and a half rows between two short ones: five rows.
    const QString text = QStringLiteral("short\r\n") + QString(2 * columns + columns / 2, QLatin1Char('x'))
        + QStringLiteral("\r\nend");
    form.Memo1->setText(text);
    const QVector<Row> rows = modelRows(text, columns);
    QCOMPARE(rows.size(), 5);

    const Seen seen = runGoto(form, [&](TformGoto *dialog) {
        QTest::keyClicks(dialog->gotoLineEditBox, QString::number(row));
        QTest::keyClick(dialog->gotoLineEditBox, Qt::Key_Return);
    });

    QCOMPARE(seen.label, QStringLiteral("Line number (1-5):"));
    QVERIFY(!seen.stillOpen);
    QCOMPARE(form.Memo1->selStart(), rows[row - 1].start);
    QCOMPARE(form.Memo1->selLength(), 0);
    QCOMPARE(form.Memo1->lineFromChar(-1), row - 1);
}

void TestGoto::closingWithoutChoosingKeepsCaret_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("Escape in the field") << "escape field";
    QTest::newRow("Escape on OK") << "escape ok";
    QTest::newRow("Escape on Cancel") << "escape cancel";
    QTest::newRow("Cancel") << "cancel";
    QTest::newRow("title bar") << "close";
}

// A valid number typed and then abandoned: the caret stays, nothing is
// chosen, and the hints wait as long as outside dialogs again.
void TestGoto::closingWithoutChoosingKeepsCaret()
{
    QFETCH(QString, way);
    AppForms forms = openWindow(numberedLines(57));
    TformMain &form = *forms.main;
    form.Memo1->setSel(20, 25);

    const Seen seen = runGoto(form, [&](TformGoto *dialog) {
        QTest::keyClicks(dialog->gotoLineEditBox, QStringLiteral("40"));
        if (way == QLatin1String("escape field"))
            QTest::keyClick(dialog->gotoLineEditBox, Qt::Key_Escape);
        else if (way == QLatin1String("escape ok"))
            QTest::keyClick(dialog->buttonOK, Qt::Key_Escape);
        else if (way == QLatin1String("escape cancel"))
            QTest::keyClick(dialog->buttonCancel, Qt::Key_Escape);
        else if (way == QLatin1String("cancel"))
            QTest::mouseClick(dialog->buttonCancel, Qt::LeftButton);
        else
            dialog->close();
    });

    QVERIFY(seen.shown);
    QCOMPARE(seen.fieldAfterTyping, QStringLiteral("40"));
    QVERIFY(!seen.stillOpen);
    QCOMPARE(form.formGoto->chosenLine, -1);
    QCOMPARE(form.Memo1->selStart(), 20);
    QCOMPARE(form.Memo1->selLength(), 5);
    QCOMPARE(HintPause(), kHintPause);
}

// Only a text that is no integer can reach OK this way; it is reported and
// the dialog stays open for a correction.
void TestGoto::numberThatIsNoIntegerWarns()
{
    AppForms forms = openWindow(numberedLines(57));
    TformMain &form = *forms.main;
    form.Memo1->setSelStart(0);

    int chosen = 0;
    const Seen seen = runGoto(form, [&](TformGoto *dialog) {
        dialog->gotoLineEditBox->setText(QStringLiteral("99999999999"));
        dialog->buttonOKClick();
        chosen = dialog->chosenLine;
    });

    QVERIFY(seen.stillOpen);
    QCOMPARE(chosen, -1);
    QCOMPARE(boxes->shown.size(), 1);
    QCOMPARE(boxes->shown[0].text, QStringLiteral("'99999999999' is not a valid integer value."));
    QCOMPARE(boxes->shown[0].caption, QStringLiteral("Orvane"));
    QCOMPARE(boxes->shown[0].icon, platform::MessageIcon::Warning);
    QCOMPARE(boxes->shown[0].buttons, platform::MessageButtons::Ok);
    QCOMPARE(form.Memo1->selStart(), 0);
}

void TestGoto::translatedLabelFits_data()
{
    QTest::addColumn<QString>("language"); // a built language file, or "" for a long hint
    QTest::addColumn<QString>("label");
    QTest::newRow("German") << "DEU" << "Zeilennummer (1-57):";
    QTest::newRow("a hint longer than the dialog")
        << "" << "The number of the line that the caret goes to (1-57):";
}

// The label is built on its translated hint, and the dialog widens for a
// label that needs more than the designed width.
void TestGoto::translatedLabelFits()
{
    QFETCH(QString, language);
    QFETCH(QString, label);
    QTranslator file;
    LongHintTranslator longHint;
    QTranslator *translator = &longHint;
    if (!language.isEmpty()) {
        QVERIFY(file.load(QStringLiteral(ORVANE_OUTPUT_DIR "/orvane.") + language));
        translator = &file;
    }
    QVERIFY(QCoreApplication::installTranslator(translator));
    AppForms forms = openWindow(numberedLines(57));
    TformMain &form = *forms.main;

    int labelWidth = 0;
    int labelNeeds = 0;
    const Seen seen = runGoto(form, [&](TformGoto *dialog) {
        labelWidth = dialog->lineLabel->width();
        labelNeeds = dialog->lineLabel->sizeHint().width();
    });
    QCoreApplication::removeTranslator(translator);

    QCOMPARE(seen.label, label);
    QVERIFY(!seen.labelHint.isEmpty());
    QVERIFY(seen.label.startsWith(seen.labelHint + QLatin1String(" (1-")));
    QVERIFY2(labelWidth >= labelNeeds, qPrintable(QStringLiteral("%1 < %2").arg(labelWidth).arg(labelNeeds)));
}

void TestGoto::findWindowClosesFirst()
{
    AppForms forms = openWindow(numberedLines(5));
    TformMain &form = *forms.main;
    QDialog find(&form);
    SetFindWindow(&find);
    find.show();
    QVERIFY(find.isVisible());

    bool findOpenWithDialog = true;
    const Seen seen = runGoto(form, [&](TformGoto *) { findOpenWithDialog = find.isVisible(); });

    QVERIFY(seen.shown);
    QVERIFY(!findOpenWithDialog);
    QVERIFY(!find.isVisible());
}

void TestGoto::ctrlGOpensTheDialog()
{
    AppForms forms = openWindow(numberedLines(30));
    TformMain &form = *forms.main;
    QVERIFY(form.Goto1->isEnabled());
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    form.Memo1->setFocus();

    bool shown = false;
    QString label;
    WhenModalShows<TformGoto>([&](TformGoto *dialog) {
        shown = true;
        label = dialog->lineLabel->text();
        QTest::keyClicks(dialog->gotoLineEditBox, QStringLiteral("12"));
        QTest::keyClick(dialog->gotoLineEditBox, Qt::Key_Return);
        if (dialog->isVisible())
            dialog->reject();
    });
    QTest::keyClick(form.Memo1, Qt::Key_G, Qt::ControlModifier);

    QVERIFY(shown);
    QCOMPARE(label, QStringLiteral("Line number (1-30):"));
    QCOMPARE(form.Memo1->selStart(), form.Memo1->lineIndex(11));
}

QTEST_MAIN(TestGoto)
#include "tst_goto.moc"
