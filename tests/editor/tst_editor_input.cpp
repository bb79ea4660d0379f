// The main window's own keyboard and mouse duties in the editor, driven with
// real key and mouse events offscreen: overwrite typing and its panel,
// Escape, copy on select, links under the mouse and what a click hands the
// desktop's opener (the URL seam).

#include "editor/Tmemopad.h"
#include "main/form01_main.h"
#include "messages/message_boxes.h"
#include "settings/settings_store.h"
#include "support/main_window_test.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QHelpEvent>
#include <QLabel>
#include <QToolTip>
#include <QtTest>

namespace {

// A panel counts as off when it is hidden or squeezed to width 0. It asks isHidden and not
// isVisible because a child of a window that was not shown is never visible, and
// insertTogglesOverwrite does not show its window.
bool panelShown(const QLabel *panel)
{
    return !panel->isHidden() && panel->maximumWidth() > 0;
}

} // namespace

class TestEditorInput : public MainWindowTest {
    Q_OBJECT

private slots:
    // The files the file links point at, made before a table names them.
    void initTestCase()
    {
        files = std::make_unique<QTemporaryDir>();
        QVERIFY(files->isValid());
        makeLinkedFiles();
    }
    void cleanupTestCase() { files.reset(); }
    void init()
    {
        startWindowTest();
        desktop = std::make_unique<ScriptedDesktop>();
        desktopSeam = std::make_unique<DesktopSeam>(desktop.get());
    }
    void cleanup()
    {
        desktopSeam.reset();
        desktop.reset();
        stopWindowTest();
    }

    void insertTogglesOverwrite();
    void insertModifiersToggle_data();
    void insertModifiersToggle();
    void insertWithModifiersCopiesAndPastes();
    void insertTogglesWhileReadOnly();
    void escape_data();
    void escape();
    void escapeClosesFindWindowFirst();
    void copyOnSelect_data();
    void copyOnSelect();
    void openWithShell_data();
    void openWithShell();

    void hoverShowsHandAndHint_data();
    void hoverShowsHandAndHint();
    void clickFollowsLink_data();
    void clickFollowsLink();
    void doubleClickInClickModeOpensOnce();
    void doubleClickSelectsWholeAddress();
    void doubleClickSelectsWord_data();
    void doubleClickSelectsWord();
    void ctrlDragSelectsWordWise();
    void ctrlClickHandsOverOnlyWhatWasChecked_data();
    void ctrlClickHandsOverOnlyWhatWasChecked();

private:
    std::unique_ptr<ScriptedDesktop> desktop;
    std::unique_ptr<DesktopSeam> desktopSeam;
    std::unique_ptr<QTemporaryDir> files;
    void makeLinkedFiles();
    QString at(const char *name) const { return QFileInfo(files->filePath(QLatin1String(name))).absoluteFilePath(); }
    QString real(const char *name) const { return QFileInfo(at(name)).canonicalFilePath(); }
    QPoint pointAt(TformMain &form, int index) const;
    void showText(TformMain &form, const QString &text);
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
    // The caret is at 0 in overwrite mode, so Z takes the place of a instead of pushing it along.
    QTest::keyClicks(form.Memo1, QStringLiteral("Z"));
    QCOMPARE(form.Memo1->text(), QStringLiteral("Zbc\r\nx"));
    // Position 3 is the end of the first line, just before its break. Q and R are inserted there;
    // replacing would eat the break and join the lines.
    form.Memo1->setSelStart(3);
    QTest::keyClicks(form.Memo1, QStringLiteral("QR"));
    QCOMPARE(form.Memo1->text(), QStringLiteral("ZbcQR\r\nx"));
    // Backspace deletes as in insert mode.
    QTest::keyClick(form.Memo1, Qt::Key_Backspace);
    QCOMPARE(form.Memo1->text(), QStringLiteral("ZbcQ\r\nx"));

    // The same key switches back, and the y typed at the start is now inserted in front of Z.
    QTest::keyClick(form.Memo1, Qt::Key_Insert);
    QVERIFY(!form.overwriteMode);
    QVERIFY(!panelShown(form.statusPanels[3]));
    form.Memo1->setSelStart(0);
    QTest::keyClicks(form.Memo1, QStringLiteral("y"));
    QCOMPARE(form.Memo1->text(), QStringLiteral("yZbcQ\r\nx"));
}

void TestEditorInput::insertModifiersToggle_data()
{
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("toggles");
    QTest::newRow("Insert") << int(Qt::NoModifier) << true;
    QTest::newRow("Ctrl+Insert") << int(Qt::ControlModifier) << true;
    QTest::newRow("Alt+Insert") << int(Qt::AltModifier) << true;
    QTest::newRow("Ctrl+Alt+Insert") << int(Qt::ControlModifier | Qt::AltModifier) << true;
    QTest::newRow("Shift+Insert") << int(Qt::ShiftModifier) << false;
    QTest::newRow("Ctrl+Shift+Insert") << int(Qt::ControlModifier | Qt::ShiftModifier) << false;
}

// Insert without Shift toggles overwrite typing whatever Ctrl and Alt do; a
// second press toggles it back.
void TestEditorInput::insertModifiersToggle()
{
    QFETCH(int, modifiers);
    QFETCH(bool, toggles);
    TformMain form(args());
    form.Memo1->setText(QStringLiteral("abc"));
    form.Memo1->setSelStart(0);
    QTest::keyClick(form.Memo1, Qt::Key_Insert, Qt::KeyboardModifiers(modifiers));
    QCOMPARE(form.overwriteMode, toggles);
    QCOMPARE(form.Memo1->overwriteMode(), toggles);
    QCOMPARE(panelShown(form.statusPanels[3]), toggles);
    QTest::keyClick(form.Memo1, Qt::Key_Insert, Qt::KeyboardModifiers(modifiers));
    QVERIFY(!form.overwriteMode);
    QVERIFY(!panelShown(form.statusPanels[3]));
}

// Ctrl+Insert still copies and Shift+Insert pastes.
void TestEditorInput::insertWithModifiersCopiesAndPastes()
{
    TformMain form(args());
    form.Memo1->setText(QStringLiteral("word"));
    form.Memo1->setSel(0, 2);
    QTest::keyClick(form.Memo1, Qt::Key_Insert, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("wo"));
    form.Memo1->setSelStart(4);
    QTest::keyClick(form.Memo1, Qt::Key_Insert, Qt::ShiftModifier);
    QCOMPARE(form.Memo1->text(), QStringLiteral("wordwo"));
}

// The mode is the program's, not the text's: it toggles in a read-only text
// too and types over once changes are allowed again.
void TestEditorInput::insertTogglesWhileReadOnly()
{
    TformMain form(args());
    form.Memo1->setText(QStringLiteral("abc"));
    form.Memo1->setReadOnly(true);
    form.Memo1->setSelStart(0);
    QTest::keyClick(form.Memo1, Qt::Key_Insert);
    QVERIFY(form.overwriteMode);
    QVERIFY(panelShown(form.statusPanels[3]));
    QTest::keyClicks(form.Memo1, QStringLiteral("Z"));
    QCOMPARE(form.Memo1->text(), QStringLiteral("abc"));
    form.Memo1->setReadOnly(false);
    QTest::keyClicks(form.Memo1, QStringLiteral("Z"));
    QCOMPARE(form.Memo1->text(), QStringLiteral("Zbc"));
}

void TestEditorInput::escape_data()
{
    // The setting is stored as text, "1" for on and "0" for off, so the column holds a string.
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
    // Sent by hand because QTest::keyClick has no way to mark a press as the repeat of a held key.
    QApplication::sendEvent(form.Memo1, &press);
    // Closing shows as the window no longer being visible; the object itself lives on the stack
    // until the end of the test.
    QCOMPARE(form.isVisible(), !closes);
}

// The first Escape closes only the Find window; the next one the program.
void TestEditorInput::escapeClosesFindWindowFirst()
{
    TformMain form(args());
    // Created after the form that is its parent, so it is destroyed first and takes itself off the
    // parent's list of children. The other way round the form would try to delete an object on the
    // stack.
    QDialog find(&form);
    // Tells the program which window is the Find window, which is how Escape in the editor can
    // reach it.
    SetFindWindow(&find);
    form.show();
    find.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QTest::keyClick(form.Memo1, Qt::Key_Escape);
    QVERIFY(!find.isVisible());
    QVERIFY(form.isVisible());
    // The same key in the same place, but with the Find window gone it now closes the program. The
    // test changes no setting, so it relies on closing with Escape being on already.
    QTest::keyClick(form.Memo1, Qt::Key_Escape);
    QVERIFY(!form.isVisible());
    // The registered pointer outlives this test, so it must be cleared before the local dialog is
    // destroyed.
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
    // A known text that must still be there when the setting is off.
    QApplication::clipboard()->setText(QStringLiteral("before"));

    form.Memo1->setSel(2, 12); // "e", "two", "th" across two breaks
    QWidget *viewport = form.Memo1->viewport();
    // The release point is placed at the end of the selection; the fixed point is used when the
    // editor gives no position for that character.
    const QPoint point = form.Memo1->posFromChar(12).value_or(QPoint(5, 5));
    QMouseEvent release(QEvent::MouseButtonRelease, point, viewport->mapToGlobal(point), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    // Calls the handler directly, because a simulated press before the release would put down the
    // caret and lose the selection.
    form.Memo1MouseUp(&release);

    // The clipboard text has single line feeds, although each break counts as two characters in
    // the editor.
    QCOMPARE(QApplication::clipboard()->text(), on ? QStringLiteral("e\ntwo\nth") : QStringLiteral("before"));
    // From 2 to 12 are 10 characters, counting both breaks as two each. With the setting on, the
    // caret is left at 12.
    QCOMPARE(form.Memo1->selLength(), on ? 0 : 10);
    QCOMPARE(form.Memo1->selStart(), on ? 12 : 2);
}

void TestEditorInput::openWithShell_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("opened"); // empty: refused with a message
    QTest::newRow("web") << "www.example.com" << "http://www.example.com";
    // The part from the question mark on is dropped before the mail address is opened.
    QTest::newRow("mail") << "mailto:a@b.c?attach=x" << "mailto:a@b.c";
    // A scheme that can run code is refused: nothing is opened and one message names the text.
    QTest::newRow("script") << "javascript:alert(1)" << "";
}

void TestEditorInput::openWithShell()
{
    QFETCH(QString, text);
    QFETCH(QString, opened);
    TformMain form(args());
    form.OpenWithShell(text);
    // An empty expected address stands for a refusal, so this branch asks for a message and no
    // opened address, and the other for the reverse.
    if (opened.isEmpty()) {
        QVERIFY(desktop->openedUrls.isEmpty());
        QCOMPARE(boxes->shown.size(), 1);
        QVERIFY(boxes->shown.front().text.contains(text));
    } else {
        QCOMPARE(desktop->openedUrls, QVector<QUrl>{QUrl(opened)});
        QVERIFY(boxes->shown.isEmpty());
    }
}

// ---- links under the mouse ----

// The middle of the character at a unit index, in viewport coordinates.
QPoint TestEditorInput::pointAt(TformMain &form, int index) const
{
    // A character without a position gives a point outside the viewport, so a test does not hit
    // some other character by accident.
    const QPoint corner = form.Memo1->posFromChar(index).value_or(QPoint(-100, -100));
    // Three pixels to the right and half a line down from the corner keep the point off the edges,
    // where it could count as the neighbour.
    return corner + QPoint(3, form.Memo1->fontMetrics().height() / 2);
}

void TestEditorInput::showText(TformMain &form, const QString &text)
{
    form.Memo1->setText(text);
    form.show();
    // Waits until the window is on screen, because pointAt measures the text as laid out there. A
    // failure here leaves this helper alone, and the calling test still goes on.
    QVERIFY(QTest::qWaitForWindowExposed(&form));
}

void TestEditorInput::hoverShowsHandAndHint_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("hint"); // empty: no hand, no hint
    // The address holds a pair of tags on purpose: shown as rich text they would vanish and turn
    // the a bold.
    QTest::newRow("ctrlClick") << "ctrlClick" << "CTRL + click to open link\nhttp://example.com/<b>a</b>";
    QTest::newRow("click") << "click" << "Click to open link\nhttp://example.com/<b>a</b>";
    QTest::newRow("doubleClick") << "doubleClick" << "Double click to open link\nhttp://example.com/<b>a</b>";
    QTest::newRow("none") << "none" << "";
}

void TestEditorInput::hoverShowsHandAndHint()
{
    QFETCH(QString, mode);
    QFETCH(QString, hint);
    TformMain form(args());
    form.SetSetting(form.settings().urlFollow, mode);
    showText(form, QStringLiteral("see http://example.com/<b>a</b> here"));
    QWidget *viewport = form.Memo1->viewport();

    QTest::mouseMove(viewport, pointAt(form, 10));
    QCOMPARE(viewport->cursor().shape(), hint.isEmpty() ? Qt::IBeamCursor : Qt::PointingHandCursor);
    // Asks the link finder at the same point, so the wording can be compared without a tooltip. In
    // "none" mode the third argument is false.
    const int kind = form.linkFinder.LinkAt(pointAt(form, 10).x(), pointAt(form, 10).y(), mode != "none", true);
    QCOMPARE(form.LinkHint(kind), hint);

    // The hint itself, from the viewport's tooltip event, as plain text.
    QHelpEvent help(QEvent::ToolTip, pointAt(form, 10), viewport->mapToGlobal(pointAt(form, 10)));
    QApplication::sendEvent(viewport, &help);
    QCOMPARE(QToolTip::isVisible(), !hint.isEmpty());
    // The tooltip holds the hint in escaped form: < becomes &lt; and the line feed becomes a line
    // break tag, so the address is read as plain text.
    if (!hint.isEmpty())
        QVERIFY2(QToolTip::text().contains(hint.toHtmlEscaped().replace(QLatin1Char('\n'), QLatin1String("<br/>"))),
                 qPrintable(QToolTip::text()));
    // The tooltip is shared by the whole application, so it is put away before the next row asks
    // whether one is visible.
    QToolTip::hideText();

    // Off the link: the I-beam again.
    QTest::mouseMove(viewport, pointAt(form, 1));
    QCOMPARE(viewport->cursor().shape(), Qt::IBeamCursor);
}

void TestEditorInput::clickFollowsLink_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("dragBy");
    QTest::addColumn<bool>("opens");
    QTest::newRow("ctrlClick, Ctrl held") << "ctrlClick" << int(Qt::ControlModifier) << 0 << true;
    QTest::newRow("ctrlClick, plain click") << "ctrlClick" << int(Qt::NoModifier) << 0 << false;
    QTest::newRow("click") << "click" << int(Qt::NoModifier) << 0 << true;
    QTest::newRow("click, 9 px apart") << "click" << int(Qt::NoModifier) << 9 << true;
    // Together with the row before this fixes the limit: 9 pixels between press and release still
    // count as a click, 10 as a drag.
    QTest::newRow("click, a 10 px drag") << "click" << int(Qt::NoModifier) << 10 << false;
    QTest::newRow("doubleClick, single click") << "doubleClick" << int(Qt::NoModifier) << 0 << false;
}

void TestEditorInput::clickFollowsLink()
{
    QFETCH(QString, mode);
    QFETCH(int, modifiers);
    QFETCH(int, dragBy);
    QFETCH(bool, opens);
    TformMain form(args());
    form.SetSetting(form.settings().urlFollow, mode);
    showText(form, QStringLiteral("see http://example.com/a here and more text after it"));
    QWidget *viewport = form.Memo1->viewport();
    const auto mods = Qt::KeyboardModifiers(modifiers);
    // Index 12 is the x of "example", well inside the address that runs from 4 to 23.
    const QPoint press = pointAt(form, 12);
    QTest::mousePress(viewport, Qt::LeftButton, mods, press);
    // Releasing dragBy pixels to the right of the press is what makes a drag; 0 gives a click on
    // the spot.
    QTest::mouseRelease(viewport, Qt::LeftButton, mods, press + QPoint(dragBy, 0));
    QCOMPARE(desktop->openedUrls, opens ? QVector<QUrl>{QUrl(QStringLiteral("http://example.com/a"))}
                                        : QVector<QUrl>{});
}

// A double click as the widget gets it (press, release, double click,
// release) on a link in "click" mode opens it once, from the first release.
// The link starts the text: the second release lies within a click's
// distance of (0, 0), where the first release left the press point.
void TestEditorInput::doubleClickInClickModeOpensOnce()
{
    TformMain form(args());
    form.SetSetting(form.settings().urlFollow, QStringLiteral("click"));
    showText(form, QStringLiteral("http://example.com/a here"));
    QWidget *viewport = form.Memo1->viewport();
    const QPoint on = form.Memo1->posFromChar(0).value_or(QPoint(-100, -100)) + QPoint(2, 2);
    QVERIFY2(on.x() < 10 && on.y() < 10, qPrintable(QStringLiteral("%1,%2").arg(on.x()).arg(on.y())));
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, on);
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, on);
    QTest::mouseDClick(viewport, Qt::LeftButton, Qt::NoModifier, on);
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, on);
    QCOMPARE(desktop->openedUrls, QVector<QUrl>{QUrl(QStringLiteral("http://example.com/a"))});
    QCOMPARE(form.Memo1->selText(), QStringLiteral("http://example.com/a"));
}

// In "ctrlClick" mode a double click opens nothing and selects the address.
void TestEditorInput::doubleClickSelectsWholeAddress()
{
    TformMain form(args());
    showText(form, QStringLiteral("mail someone.else@example.org today"));
    // Index 9 lies in "someone". A plain word selection could stop at the dot or the @, but the
    // whole address is expected.
    QTest::mouseDClick(form.Memo1->viewport(), Qt::LeftButton, Qt::NoModifier, pointAt(form, 9));
    QVERIFY(desktop->openedUrls.isEmpty());
    QCOMPARE(form.Memo1->selText(), QStringLiteral("someone.else@example.org"));
}

void TestEditorInput::doubleClickSelectsWord_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("selected");
    QTest::newRow("word") << "alpha beta gamma" << 7 << "beta";
    // The first line takes 7 characters with its break, so the row of signs runs from 7 to 16 and
    // index 10 is inside it. A run of the same sign is selected as one word.
    QTest::newRow("row of =") << "title\r\n========== x" << 10 << "==========";
    QTest::newRow("row of -") << "a ---------- b" << 5 << "----------";
}

void TestEditorInput::doubleClickSelectsWord()
{
    QFETCH(QString, text);
    QFETCH(int, index);
    QFETCH(QString, selected);
    TformMain form(args());
    showText(form, text);
    QTest::mouseDClick(form.Memo1->viewport(), Qt::LeftButton, Qt::NoModifier, pointAt(form, index));
    QCOMPARE(form.Memo1->selText(), selected);
}

// Ctrl + press on a word, then moving left with Ctrl held: the selection
// grows by words and still covers the anchor word.
void TestEditorInput::ctrlDragSelectsWordWise()
{
    TformMain form(args());
    showText(form, QStringLiteral("one two three four"));
    QWidget *viewport = form.Memo1->viewport();
    // Index 9 is the h of "three", which starts at 8 and has 5 letters. The press stores that word
    // as the anchor, as the next two checks show.
    QTest::mousePress(viewport, Qt::LeftButton, Qt::ControlModifier, pointAt(form, 9));
    QCOMPARE(form.anchorStart, 8);
    QCOMPARE(form.anchorLength, 5);
    // Index 5 is the w of "two", to the left of the anchor word.
    const QPoint to = pointAt(form, 5);
    // Built by hand because QTest::mouseMove takes no modifiers, and this move needs both the held
    // left button and Ctrl.
    QMouseEvent move(QEvent::MouseMove, to, viewport->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                     Qt::ControlModifier);
    QApplication::sendEvent(viewport, &move);
    // Runs from 4, the start of "two", to 13, the end of "three": both words are whole although
    // the pointer stood inside them.
    QCOMPARE(form.Memo1->selText(), QStringLiteral("two three"));
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::ControlModifier, to);
    // The release drops the anchor; a start of -1 stands for no word being dragged.
    QCOMPARE(form.anchorStart, -1);
    QVERIFY(desktop->openedUrls.isEmpty());
}

// ---- file links: what a Ctrl+click hands the desktop ----

// A file link stands for one local file, which is checked and handed over as
// exactly that path; the hand shows only where a click opens.
void TestEditorInput::makeLinkedFiles()
{
    const auto write = [this](const char *name, const QByteArray &bytes) {
        QFile file(at(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), bytes.size());
    };
    write("notes.txt", "plain text\n");
    write("run.sh", "#!/bin/sh\necho run\n");
    QVERIFY(QFile::setPermissions(at("run.sh"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    write("app.desktop", "[Desktop Entry]\nType=Application\nName=x\nExec=/bin/true\n");
    write("readme", "[Desktop Entry]\nType=Application\nName=x\nExec=/bin/true\n");
    QVERIFY(QFile::link(QStringLiteral("/bin/sh"), at("shell")));
    QVERIFY(QFile::link(at("notes.txt"), at("link.txt")));
    QVERIFY(QDir(files->path()).mkdir(QStringLiteral("sub")));
}

void TestEditorInput::ctrlClickHandsOverOnlyWhatWasChecked_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("opened"); // empty: nothing reaches the opener, and no hand shows
    // The link finder takes no link with three slashes.
    QTest::newRow("three slashes") << "file://" + at("notes.txt") << "";
    // Two slashes start a path from the root when the first part names
    // something there; so do an empty host and "localhost".
    QTest::newRow("two slashes") << "file:/" + at("notes.txt") << "file://" + real("notes.txt");
    QTest::newRow("localhost") << "file://localhost" + at("notes.txt") << "file://" + real("notes.txt");
    QTest::newRow("LocalHost") << "file://LocalHost" + at("notes.txt") << "file://" + real("notes.txt");
    QTest::newRow("127.0.0.1") << "file://127.0.0.1" + at("notes.txt") << "";
    QTest::newRow("another host") << "file://x" + at("run.sh") << "";
    QTest::newRow("an executable") << "file://localhost" + at("run.sh") << "";
    QTest::newRow("a symbolic link to /bin/sh") << "file://localhost" + at("shell") << "";
    QTest::newRow("the same with two slashes") << "file:/" + at("shell") << "";
    QTest::newRow("a desktop entry") << "file://localhost" + at("app.desktop") << "";
    QTest::newRow("a desktop entry by its content") << "file://localhost" + at("readme") << "";
    QTest::newRow("a text file through a link") << "file://localhost" + at("link.txt") << "file://" + real("notes.txt");
    QTest::newRow("dots") << "file://localhost" + at("sub") + "/../notes.txt" << "file://" + real("notes.txt");
    QTest::newRow("a missing file") << "file://localhost" + at("gone.txt") << "";
    // A host ending in "!" or ";" is no URL; a path may end in them.
    QTest::newRow("host ending in !") << "http://example.com!" << "";
    QTest::newRow("host ending in ;") << "http://example.com;" << "";
    QTest::newRow("path ending in !") << "http://example.com/wow!" << "http://example.com/wow!";
}

void TestEditorInput::ctrlClickHandsOverOnlyWhatWasChecked()
{
    QFETCH(QString, link);
    QFETCH(QString, opened);
    TformMain form(args());
    QCOMPARE(form.settings().urlFollow.value, QStringLiteral("ctrlClick"));
    form.Memo1->setText(QStringLiteral("see ") + link + QStringLiteral(" here"));
    form.resize(1200, 400);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QWidget *viewport = form.Memo1->viewport();
    const QPoint point = pointAt(form, 8);

    // From off the link: a move to where the pointer already is moves nothing.
    QTest::mouseMove(viewport, pointAt(form, 1));
    QTest::mouseMove(viewport, point);
    QCOMPARE(viewport->cursor().shape(), opened.isEmpty() ? Qt::IBeamCursor : Qt::PointingHandCursor);
    QTest::mousePress(viewport, Qt::LeftButton, Qt::ControlModifier, point);
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::ControlModifier, point);
    QCOMPARE(desktop->openedUrls, opened.isEmpty() ? QVector<QUrl>{} : QVector<QUrl>{QUrl(opened)});
    if (!opened.isEmpty())
        QCOMPARE(desktop->openedUrls.front().toString(QUrl::FullyEncoded), QUrl(opened).toString(QUrl::FullyEncoded));
    QVERIFY(boxes->shown.isEmpty());
}

// Clipboard, tooltips and real widgets need a full widget application.
QTEST_MAIN(TestEditorInput)
#include "tst_editor_input.moc"
