// The Find/Replace window driven as a user drives it, offscreen: the menu
// keys, its buttons and fields, its reports in the panel or in a box, and
// what it does to the main window's text.

#include "editor/Tmemopad.h"
#include "editor/nfo_clipboard.h"
#include "platform/codecs.h"
#include "main/app_forms.h"
#include "main/form01_main.h"
#include "messages/message_table.h"
#include "search/form05_myFind.h"
#include "settings/settings_catalogue.h"
#include "support/main_window_test.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QtTest>

class TestFindWindow : public MainWindowTest {
    Q_OBJECT

private slots:
    void init() { startWindowTest(); }
    void cleanup()
    {
        forms.reset();
        stopWindowTest();
    }

    void ctrlFTakesFirstLineOfSelection();
    void ctrlRShowsReplaceLayout();
    void firstShowingInFindModeHasFindHeight();
    void findReportsInPanelFindNextInBox();
    void emptyFieldF3OpensDialog();
    void escapeClosesOnlyTheDialog();
    void searchKeysWorkInTheDialog();
    void startFromTopRule_data();
    void startFromTopRule();
    void loopFindsSelectedHitAgain_data();
    void loopFindsSelectedHitAgain();
    void closeOnFind();
    void replaceRhythm();
    void replaceLeavesLongerSelection();
    void readOnlyRefusesReplace_data();
    void readOnlyRefusesReplace();
    void replaceAll();
    void replaceAllWithoutHit();
    void countHits_data();
    void countHits();
    void optionsAreStored();
    void pastedBoxCharactersFindTheArt();
    void pastedLinesFindTheirLines_data();
    void pastedLinesFindTheirLines();

private:
    std::unique_ptr<AppForms> forms;
    TformMain *form = nullptr;
    TformMyFind *find = nullptr;

    void start(const QString &text)
    {
        forms = std::make_unique<AppForms>(CreateForms(args()));
        form = forms->main.get();
        find = forms->myFind;
        form->Memo1->setText(text);
        form->SetModified(false);
        form->show();
        form->activateWindow();
        form->Memo1->setFocus();
        QVERIFY(QTest::qWaitForWindowActive(form));
    }
    void key(QWidget *target, int k, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(target, Qt::Key(k), modifiers);
    }
    QString selection() const { return form->Memo1->selText(); }
};

// Ctrl+F puts the selection up to its first line break into the field, in
// the Find layout, with the field focused and its text selected.
void TestFindWindow::ctrlFTakesFirstLineOfSelection()
{
    start(QStringLiteral("alpha beta\r\ngamma delta"));
    form->Memo1->setSel(6, 14);
    key(form->Memo1, Qt::Key_F, Qt::ControlModifier);
    QVERIFY(find->isVisible());
    QCOMPARE(find->findTextField->text(), QStringLiteral("beta"));
    QCOMPARE(find->TabControl->currentIndex(), 0);
    QVERIFY(!find->hitCountButton->isHidden());
    QVERIFY(find->replaceField->isHidden());
    QVERIFY(find->closeOnSearch->isEnabled());
    QVERIFY(find->findTextField->hasSelectedText());
    QCOMPARE(find->findTextField->selectedText(), QStringLiteral("beta"));
    QVERIFY(find->windowFlags() & Qt::Tool);
    QVERIFY(!find->isModal());
    // Without a selection the field keeps its text.
    find->close();
    form->Memo1->setSelStart(0);
    form->Findtext1Click();
    QCOMPARE(find->findTextField->text(), QStringLiteral("beta"));
}

void TestFindWindow::ctrlRShowsReplaceLayout()
{
    start(QStringLiteral("one two"));
    key(form->Memo1, Qt::Key_R, Qt::ControlModifier);
    QVERIFY(find->isVisible());
    QCOMPARE(find->TabControl->currentIndex(), 1);
    QVERIFY(!find->replaceField->isHidden());
    QVERIFY(!find->replaceButton->isHidden());
    QVERIFY(!find->replaceAllButton->isHidden());
    QVERIFY(find->hitCountButton->isHidden());
    QVERIFY(!find->closeOnSearch->isEnabled());
    const int replaceHeight = find->height();
    QCOMPARE(find->minimumHeight(), find->maximumHeight());
    // The tab switches the layout; the Find layout is lower.
    find->TabControlChange(0);
    QVERIFY(find->replaceField->isHidden());
    QCOMPARE(find->minimumHeight(), find->maximumHeight());
    QVERIFY(find->maximumHeight() < replaceHeight);
}

// The very first showing in the Find layout is as high as the Find layout
// after any switch of tabs, and lower than the Replace layout.
void TestFindWindow::firstShowingInFindModeHasFindHeight()
{
    start(QStringLiteral("one two"));
    key(form->Memo1, Qt::Key_F, Qt::ControlModifier);
    QVERIFY(find->isVisible());
    QCoreApplication::processEvents();
    const int first = find->height();
    QCOMPARE(find->minimumHeight(), first);
    QCOMPARE(find->maximumHeight(), first);
    find->TabControlChange(1);
    QCoreApplication::processEvents();
    const int replace = find->height();
    find->TabControlChange(0);
    QCoreApplication::processEvents();
    QCOMPARE(find->height(), first);
    QVERIFY2(first < replace, qPrintable(QStringLiteral("%1 %2").arg(first).arg(replace)));
}

// A failed search from the dialog shows the panel; Find Next reports in a
// box, closes the dialog and forgets the last search.
void TestFindWindow::findReportsInPanelFindNextInBox()
{
    start(QStringLiteral("some text"));
    form->Findtext1Click();
    find->findTextField->setText(QStringLiteral("missing"));
    QTest::mouseClick(find->findButton, Qt::LeftButton);
    QVERIFY(find->textNotFound->isVisible());
    QCOMPARE(find->textNotFound->text(), QStringLiteral(" Text not found"));
    QVERIFY(boxes->shown.isEmpty());
    // Editing the field hides the panel again.
    QTest::keyClicks(find->findTextField, QStringLiteral("x"));
    QVERIFY(!find->textNotFound->isVisible());

    const QString longText(60, QLatin1Char('q'));
    find->findTextField->setText(longText);
    key(form->Memo1, Qt::Key_F3);
    QVERIFY(!find->isVisible());
    QCOMPARE(boxes->shown.size(), 1);
    QCOMPARE(boxes->shown[0].text, QStringLiteral("Text not found: ") + QString(40, QLatin1Char('q')) + QStringLiteral("..."));
    QCOMPARE(boxes->shown[0].icon, platform::MessageIcon::Information);
    QVERIFY(find->lastSearchText().isEmpty());
    QCOMPARE(form->Memo1->selLength(), 0);
}

void TestFindWindow::emptyFieldF3OpensDialog()
{
    start(QStringLiteral("text"));
    key(form->Memo1, Qt::Key_F3, Qt::ShiftModifier);
    QVERIFY(find->isVisible());
    QCOMPARE(find->TabControl->currentIndex(), 0);
    QVERIFY(boxes->shown.isEmpty());
}

// Escape in the dialog hides it (it keeps its text) and leaves the program
// running with the focus back in the editor.
void TestFindWindow::escapeClosesOnlyTheDialog()
{
    start(QStringLiteral("text"));
    form->Findtext1Click();
    QVERIFY(QTest::qWaitForWindowActive(find));
    QTest::keyClicks(find->findTextField, QStringLiteral("tex"));
    key(find->findTextField, Qt::Key_Escape);
    QVERIFY(!find->isVisible());
    QVERIFY(form->isVisible());
    QVERIFY(QTest::qWaitForWindowActive(form));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(form->Memo1));
    QCOMPARE(find->findTextField->text(), QStringLiteral("tex"));
}

// F3 and Shift+F3 work while the dialog has the focus.
void TestFindWindow::searchKeysWorkInTheDialog()
{
    start(QStringLiteral("ab ab ab"));
    form->Memo1->setSelStart(0);
    form->Findtext1Click();
    QVERIFY(QTest::qWaitForWindowActive(find));
    find->startFromTop->setChecked(false);
    QTest::keyClicks(find->findTextField, QStringLiteral("ab"));
    key(find->findTextField, Qt::Key_F3);
    QCOMPARE(form->Memo1->selStart(), 0);
    key(find->findTextField, Qt::Key_F3);
    QCOMPARE(form->Memo1->selStart(), 3);
    key(find->findTextField, Qt::Key_F3, Qt::ShiftModifier);
    QCOMPARE(form->Memo1->selStart(), 0);
    QVERIFY(find->isVisible());
}

void TestFindWindow::startFromTopRule_data()
{
    QTest::addColumn<bool>("searchUp");
    QTest::addColumn<int>("firstHit");
    QTest::addColumn<int>("secondHit");
    // "dog" at 0, 8 and 16; the caret stands at 10.
    QTest::newRow("down: the top first") << false << 0 << 8;
    QTest::newRow("up: the end first") << true << 16 << 8;
}

// A new text starts from the top (or the end searching up); the same text
// again goes on from the hit; editing the replacement makes it new again.
void TestFindWindow::startFromTopRule()
{
    QFETCH(bool, searchUp);
    QFETCH(int, firstHit);
    QFETCH(int, secondHit);
    start(QStringLiteral("dog cat dog cat dog"));
    form->Memo1->setSelStart(10);
    form->Replace1Click();
    QVERIFY(find->startFromTop->isChecked()); // the setting's default
    find->searchUp->setChecked(searchUp);
    find->findTextField->setText(QStringLiteral("dog"));
    find->findButtonClick();
    QCOMPARE(form->Memo1->selStart(), firstHit);
    QCOMPARE(form->Memo1->selLength(), 3);
    find->findButtonClick();
    QCOMPARE(form->Memo1->selStart(), secondHit);
    find->replaceField->setText(QStringLiteral("x"));
    find->findButtonClick();
    QCOMPARE(form->Memo1->selStart(), firstHit);
}

void TestFindWindow::loopFindsSelectedHitAgain_data()
{
    QTest::addColumn<bool>("loop");
    QTest::newRow("loop on") << true;
    QTest::newRow("loop off") << false;
}

void TestFindWindow::loopFindsSelectedHitAgain()
{
    QFETCH(bool, loop);
    start(QStringLiteral("one needle here"));
    form->Findtext1Click();
    find->startFromTop->setChecked(false);
    find->loopSearch->setChecked(loop);
    find->findTextField->setText(QStringLiteral("NEEDLE"));
    form->Memo1->setSel(4, 10);
    const bool found = find->SearchUsingDialogOptions(false);
    QCOMPARE(found, loop);
    QCOMPARE(find->textNotFound->isVisible(), !loop);
    QCOMPARE(form->Memo1->selStart(), 4);
    QCOMPARE(form->Memo1->selLength(), 6);
}

void TestFindWindow::closeOnFind()
{
    start(QStringLiteral("abc abc"));
    form->Findtext1Click();
    find->closeOnSearch->setChecked(true);
    find->findTextField->setText(QStringLiteral("abc"));
    find->findButtonClick();
    QVERIFY(!find->isVisible());
    // In the Replace layout the option is off duty.
    form->Replace1Click();
    find->findButtonClick();
    QVERIFY(find->isVisible());
}

// The first press finds, each further press replaces the selected hit and
// selects the next; each replacement is one undo step.
void TestFindWindow::replaceRhythm()
{
    start(QStringLiteral("cat dog cat dog cat"));
    form->Replace1Click();
    find->findTextField->setText(QStringLiteral("cat"));
    find->replaceField->setText(QStringLiteral("bird"));
    QTest::mouseClick(find->replaceButton, Qt::LeftButton);
    QCOMPARE(form->Memo1->text(), QStringLiteral("cat dog cat dog cat"));
    QCOMPARE(form->Memo1->selStart(), 0);
    QVERIFY(!form->isModified);
    QTest::mouseClick(find->replaceButton, Qt::LeftButton);
    QCOMPARE(form->Memo1->text(), QStringLiteral("bird dog cat dog cat"));
    QCOMPARE(form->Memo1->selStart(), 9);
    QCOMPARE(selection(), QStringLiteral("cat"));
    QVERIFY(form->isModified);
    QTest::mouseClick(find->replaceButton, Qt::LeftButton);
    QCOMPARE(form->Memo1->text(), QStringLiteral("bird dog bird dog cat"));
    QCOMPARE(form->Memo1->selStart(), 18);
    form->Memo1->undo();
    QCOMPARE(form->Memo1->text(), QStringLiteral("bird dog cat dog cat"));
}

// A selection over two lines whose first line is the search text is not a
// hit: Replace must not swallow the rest of it.
void TestFindWindow::replaceLeavesLongerSelection()
{
    start(QStringLiteral("cat\r\nkeep this\r\ncat"));
    form->Memo1->setSel(0, 9);
    form->Replace1Click();
    QCOMPARE(find->findTextField->text(), QStringLiteral("cat"));
    find->startFromTop->setChecked(false);
    find->replaceField->setText(QStringLiteral("dog"));
    find->replaceButtonClick();
    QCOMPARE(form->Memo1->text(), QStringLiteral("cat\r\nkeep this\r\ncat"));
    QCOMPARE(form->Memo1->selStart(), 16);
}

void TestFindWindow::readOnlyRefusesReplace_data()
{
    QTest::addColumn<bool>("all");
    QTest::newRow("replace") << false;
    QTest::newRow("replace all") << true;
}

void TestFindWindow::readOnlyRefusesReplace()
{
    QFETCH(bool, all);
    start(QStringLiteral("cat cat"));
    form->ApplyReadOnly(false);
    form->Replace1Click();
    find->findTextField->setText(QStringLiteral("cat"));
    find->replaceField->setText(QStringLiteral("dog"));
    form->Memo1->setSel(0, 3);
    QTest::mouseClick(all ? find->replaceAllButton : find->replaceButton, Qt::LeftButton);
    QCOMPARE(form->Memo1->text(), QStringLiteral("cat cat"));
    QCOMPARE(boxes->shown.size(), 1);
    QCOMPARE(boxes->shown[0].text, MessageText(Msg::string_readOnlyInfo));
    QVERIFY(find->isVisible());
}

void TestFindWindow::replaceAll()
{
    start(QStringLiteral("aaa\r\nxAx"));
    form->Replace1Click();
    find->findTextField->setText(QStringLiteral("a"));
    find->replaceField->setText(QStringLiteral("ab"));
    QTest::mouseClick(find->replaceAllButton, Qt::LeftButton);
    QCOMPARE(form->Memo1->text(), QStringLiteral("ababab\r\nxabx"));
    QCOMPARE(boxes->shown.size(), 1);
    QCOMPARE(boxes->shown[0].text, QStringLiteral("Replaced 4 occurrences in the text."));
    QVERIFY(find->isVisible());
    QVERIFY(form->isModified);
    // Its hint announces it: there is no undo.
    QVERIFY(!form->Memo1->isUndoAvailable());
    QVERIFY(find->replaceAllButton->toolTip().contains(QStringLiteral("no undo")));
}

// Nothing to replace leaves the text, the changed mark, undo and the caret
// alone; an empty search text only shows the panel.
void TestFindWindow::replaceAllWithoutHit()
{
    start(QStringLiteral("abc"));
    QTest::keyClicks(form->Memo1, QStringLiteral("z"));
    form->SetModified(false);
    form->Memo1->setSel(1, 2);
    form->Replace1Click();
    find->findTextField->setText(QStringLiteral("q"));
    find->replaceAllButtonClick();
    QCOMPARE(form->Memo1->text(), QStringLiteral("zabc"));
    QVERIFY(!form->isModified);
    QVERIFY(form->Memo1->isUndoAvailable());
    QCOMPARE(form->Memo1->selStart(), 1);
    QCOMPARE(form->Memo1->selLength(), 1);
    QCOMPARE(boxes->shown.size(), 1);
    QCOMPARE(boxes->shown[0].text, QStringLiteral("Text not found: q"));

    find->findTextField->clear();
    find->replaceAllButtonClick();
    QVERIFY(find->textNotFound->isVisible());
    QCOMPARE(boxes->shown.size(), 1);
}

void TestFindWindow::countHits_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("matchCase");
    QTest::addColumn<QString>("report");
    QTest::newRow("no overlap") << "aaaa" << "aa" << false << "Text: aa\nOccurences in text: 2\n\n";
    QTest::newRow("folded search text shown")
        << "Cat cat CAT" << "CAT" << false << "Text: cat\nOccurences in text: 3\n\n";
    QTest::newRow("case sensitive")
        << "Cat cat CAT" << "CAT" << true << "Text: CAT\nOccurences in text: 1\n\nCase sensitive";
    QTest::newRow("accented capitals") << "\u00e9t\u00e9 \u00c9T\u00c9" << "\u00c9T\u00c9" << false
                                       << "Text: \u00e9t\u00e9\nOccurences in text: 2\n\n";
}

void TestFindWindow::countHits()
{
    QFETCH(QString, text);
    QFETCH(QString, pattern);
    QFETCH(bool, matchCase);
    QFETCH(QString, report);
    start(text);
    form->Findtext1Click();
    find->matchCase->setChecked(matchCase);
    find->findTextField->setText(pattern);
    QTest::mouseClick(find->hitCountButton, Qt::LeftButton);
    QCOMPARE(boxes->shown.size(), 1);
    QCOMPARE(boxes->shown[0].text, report);
    QVERIFY(find->isVisible());
}

// The three stored options are written when clicked and read on showing.
void TestFindWindow::optionsAreStored()
{
    start(QStringLiteral("x"));
    form->Findtext1Click();
    QVERIFY(!find->loopSearch->isChecked()); // the setting's default wins over the design
    // On the box itself: the row is wider than the box and its caption.
    for (QCheckBox *box : {find->loopSearch, find->startFromTop, find->closeOnSearch})
        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(6, box->height() / 2));
    QCOMPARE(form->settings().searchLooped.value, QStringLiteral("1"));
    QCOMPARE(form->settings().searchFromTop.value, QStringLiteral("0"));
    QCOMPARE(form->settings().closeOnSearch.value, QStringLiteral("1"));
    find->close();
    form->SetSetting(form->settings().searchLooped, QStringLiteral("0"));
    form->Findtext1Click();
    QVERIFY(!find->loopSearch->isChecked());
    QVERIFY(!find->startFromTop->isChecked());
    QVERIFY(find->closeOnSearch->isChecked());
}

// In the NFO profile the fields take pasted box drawing as the characters
// that draw it, so "═══" copied from a web page finds the art it looks like.
void TestFindWindow::pastedBoxCharactersFindTheArt()
{
    SetSystemAnsiCodePageOverride(1252);
    start(QString());
    const QString path = dir->filePath(QStringLiteral("art.nfo"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("ab \xCD\xCD\xCD cd\r\n");
    file.close();
    QVERIFY(form->LoadDocument(path, QString()));
    form->Findtext1Click();
    QCOMPARE(find->findTextField->font().family(), QStringLiteral("VIDUD OVU"));
    QApplication::clipboard()->setText(QStringLiteral("\u2550\u2550\u2550"));
    find->findTextField->clear();
    QVERIFY(QTest::qWaitForWindowActive(find));
    key(find->findTextField, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(find->findTextField->text(), QStringLiteral("\u00cd\u00cd\u00cd"));
    find->findButtonClick();
    QCOMPARE(form->Memo1->selStart(), 3);
    QCOMPARE(form->Memo1->selLength(), 3);
    SetSystemAnsiCodePageOverride(0);
}

void TestFindWindow::pastedLinesFindTheirLines_data()
{
    QTest::addColumn<QString>("pasted");
    QTest::newRow("LF, as the program copies") << QStringLiteral("two\nthree");
    QTest::newRow("CR LF") << QStringLiteral("two\r\nthree");
    QTest::newRow("CR") << QStringLiteral("two\rthree");
}

// A hit over a line break, copied and pasted into the field, is found again
// whichever line breaks the clipboard carried; the document's stay CR LF.
void TestFindWindow::pastedLinesFindTheirLines()
{
    QFETCH(QString, pasted);
    start(QStringLiteral("one two\r\nthree four"));
    form->Findtext1Click();
    QApplication::clipboard()->setText(pasted);
    find->findTextField->clear();
    QVERIFY(QTest::qWaitForWindowActive(find));
    key(find->findTextField, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(find->findTextField->text(), pasted);
    find->findButtonClick();
    QCOMPARE(form->Memo1->selStart(), 4);
    QCOMPARE(selection(), QStringLiteral("two\r\nthree"));
    QVERIFY(!find->textNotFound->isVisible());
    QTest::mouseClick(find->hitCountButton, Qt::LeftButton);
    QCOMPARE(boxes->shown.size(), 1);
    QVERIFY2(boxes->shown[0].text.contains(QLatin1String("Occurences in text: 1\n")), qPrintable(boxes->shown[0].text));
}

QTEST_MAIN(TestFindWindow)
#include "tst_find_window.moc"
