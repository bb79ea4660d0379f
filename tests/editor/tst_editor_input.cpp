// The main window's own keyboard and mouse duties in the editor, driven with
// real key and mouse events offscreen: overwrite typing and its panel,
// Escape, copy on select.

#include "editor/Tmemopad.h"
#include "main/form01_main.h"
#include "messages/message_boxes.h"
#include "settings/settings_store.h"
#include "support/main_window_test.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QLabel>
#include <QtTest>

namespace {

bool panelShown(const QLabel *panel)
{
    return !panel->isHidden() && panel->maximumWidth() > 0;
}

} // namespace

class TestEditorInput : public MainWindowTest {
    Q_OBJECT

private slots:
    void init() { startWindowTest(); }
    void cleanup() { stopWindowTest(); }

    void insertTogglesOverwrite();
    void insertWithModifiersCopiesAndPastes();
    void readOnlyKeepsInsertMode();
    void escape_data();
    void escape();
    void escapeClosesFindWindowFirst();
    void copyOnSelect_data();
    void copyOnSelect();
    void openWithShell_data();
    void openWithShell();
};

// Overwrite replaces one character, inserts at a line end, and shows the
// "OVERWRITE" panel while it is on.
void TestEditorInput::insertTogglesOverwrite()
{
    TformMain form(args());
    form.Memo1->setText(QStringLiteral("abc\r\nx"));
    form.Memo1->setSelStart(0);
    QVERIFY(!panelShown(form.statusPanels[3]));

    QTest::keyClick(form.Memo1, Qt::Key_Insert);
    QVERIFY(form.overwriteMode);
    QVERIFY(panelShown(form.statusPanels[3]));
    QCOMPARE(form.statusPanels[3]->text(), QStringLiteral("OVERWRITE"));
    QTest::keyClicks(form.Memo1, QStringLiteral("Z"));
    QCOMPARE(form.Memo1->text(), QStringLiteral("Zbc\r\nx"));
    form.Memo1->setSelStart(3);
    QTest::keyClicks(form.Memo1, QStringLiteral("QR"));
    QCOMPARE(form.Memo1->text(), QStringLiteral("ZbcQR\r\nx"));
    // Backspace deletes as in insert mode.
    QTest::keyClick(form.Memo1, Qt::Key_Backspace);
    QCOMPARE(form.Memo1->text(), QStringLiteral("ZbcQ\r\nx"));

    QTest::keyClick(form.Memo1, Qt::Key_Insert);
    QVERIFY(!form.overwriteMode);
    QVERIFY(!panelShown(form.statusPanels[3]));
    form.Memo1->setSelStart(0);
    QTest::keyClicks(form.Memo1, QStringLiteral("y"));
    QCOMPARE(form.Memo1->text(), QStringLiteral("yZbcQ\r\nx"));
}

void TestEditorInput::insertWithModifiersCopiesAndPastes()
{
    TformMain form(args());
    form.Memo1->setText(QStringLiteral("word"));
    form.Memo1->setSel(0, 2);
    QTest::keyClick(form.Memo1, Qt::Key_Insert, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("wo"));
    QVERIFY(!form.overwriteMode);
    form.Memo1->setSelStart(4);
    QTest::keyClick(form.Memo1, Qt::Key_Insert, Qt::ShiftModifier);
    QCOMPARE(form.Memo1->text(), QStringLiteral("wordwo"));
    QVERIFY(!form.overwriteMode);
}

void TestEditorInput::readOnlyKeepsInsertMode()
{
    TformMain form(args());
    form.Memo1->setText(QStringLiteral("abc"));
    form.Memo1->setReadOnly(true);
    QTest::keyClick(form.Memo1, Qt::Key_Insert);
    QVERIFY(!form.overwriteMode);
    QVERIFY(!form.Memo1->overwriteMode());
}

void TestEditorInput::escape_data()
{
    QTest::addColumn<QString>("escExits");
    QTest::addColumn<bool>("autoRepeat");
    QTest::addColumn<bool>("closes");
    QTest::newRow("on") << "1" << false << true;
    QTest::newRow("off") << "0" << false << false;
    QTest::newRow("a held key") << "1" << true << false;
}

void TestEditorInput::escape()
{
    QFETCH(QString, escExits);
    QFETCH(bool, autoRepeat);
    QFETCH(bool, closes);
    TformMain form(args());
    form.SetSetting(form.settings().escExits, escExits);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // A repeat of a held key is never the first press.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, QString(), autoRepeat);
    QApplication::sendEvent(form.Memo1, &press);
    QCOMPARE(form.isVisible(), !closes);
}

// The first Escape closes only the Find window; the next one the program.
void TestEditorInput::escapeClosesFindWindowFirst()
{
    TformMain form(args());
    QDialog find(&form);
    SetFindWindow(&find);
    form.show();
    find.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QTest::keyClick(form.Memo1, Qt::Key_Escape);
    QVERIFY(!find.isVisible());
    QVERIFY(form.isVisible());
    QTest::keyClick(form.Memo1, Qt::Key_Escape);
    QVERIFY(!form.isVisible());
    SetFindWindow(nullptr);
}

void TestEditorInput::copyOnSelect_data()
{
    QTest::addColumn<QString>("copyOnSelect");
    QTest::newRow("on") << "1";
    QTest::newRow("off") << "0";
}

// A mouse selection goes to the clipboard when it is released and leaves the
// caret at its end; with the setting off the selection stays.
void TestEditorInput::copyOnSelect()
{
    QFETCH(QString, copyOnSelect);
    const bool on = copyOnSelect == QLatin1String("1");
    TformMain form(args());
    form.SetSetting(form.settings().copyOnSelect, copyOnSelect);
    form.Memo1->setText(QStringLiteral("one\r\ntwo\r\nthree"));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QApplication::clipboard()->setText(QStringLiteral("before"));

    form.Memo1->setSel(2, 12); // "e", "two", "th" across two breaks
    QWidget *viewport = form.Memo1->viewport();
    const QPoint point = form.Memo1->posFromChar(12).value_or(QPoint(5, 5));
    QMouseEvent release(QEvent::MouseButtonRelease, point, viewport->mapToGlobal(point), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    form.Memo1MouseUp(&release);

    QCOMPARE(QApplication::clipboard()->text(), on ? QStringLiteral("e\ntwo\nth") : QStringLiteral("before"));
    QCOMPARE(form.Memo1->selLength(), on ? 0 : 10);
    QCOMPARE(form.Memo1->selStart(), on ? 12 : 2);
}

void TestEditorInput::openWithShell_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("opened"); // empty: refused with a message
    QTest::newRow("web") << "www.example.com" << "http://www.example.com";
    QTest::newRow("mail") << "mailto:a@b.c?attach=x" << "mailto:a@b.c";
    QTest::newRow("script") << "javascript:alert(1)" << "";
}

void TestEditorInput::openWithShell()
{
    QFETCH(QString, text);
    QFETCH(QString, opened);
    ScriptedDesktop desktop;
    DesktopSeam seam(&desktop);
    TformMain form(args());
    form.OpenWithShell(text);
    if (opened.isEmpty()) {
        QVERIFY(desktop.openedUrls.isEmpty());
        QCOMPARE(boxes->shown.size(), 1);
        QVERIFY(boxes->shown.front().text.contains(text));
    } else {
        QCOMPARE(desktop.openedUrls, QVector<QUrl>{QUrl(opened)});
        QVERIFY(boxes->shown.isEmpty());
    }
}

QTEST_MAIN(TestEditorInput)
#include "tst_editor_input.moc"
