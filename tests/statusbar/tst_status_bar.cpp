// The status bar of the real main window, driven offscreen: what each panel
// shows after key, mouse and document changes, and the View menu commands.

#include "editor/Tmemopad.h"
#include "main/form01_main.h"
#include "platform/registry_hive.h"
#include "settings/settings_store.h"
#include "shell/registry.h"
#include "support/main_window_test.h"

#include <QAccessible>
#include <QAction>
#include <QFile>
#include <QHelpEvent>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolButton>
#include <QToolTip>
#include <QTemporaryDir>
#include <QtTest>

// Drives a TformMain and reads its status bar through statusPanels, by index: 0 caret, 1 selection
// length, 2 read only, 3 overwrite, 4 encoding, 5 file size, 6 path. Tests set the form's state
// directly or through keys, clicks and menu commands, then refresh: RefreshStatusBar(true) is the
// light refresh of caret and selection, RefreshStatusBar(false) the full one that also looks at
// the file and the modes. A panel's text and its width are checked apart, because a closed panel
// can keep old text. The metatype lets TextEncoding be a column of test data.
Q_DECLARE_METATYPE(TextEncoding)

namespace {

QString stored(const QString &name)
{
    QString value;
    return RegReadString(QStringLiteral("\\Software\\Orvane"), name, RegRoot::CurrentUser, value)
        ? value
        : QStringLiteral("<none>");
}

// The width a panel has in the bar: 0 while it is switched off.
int widthOf(const QLabel *panel)
{
    // isHidden() and maximumWidth() give what was set on the panel, not what the layout made of
    // it, so this works on a form that was never shown. With isVisible() every panel of such a
    // form would count as off.
    return panel->isHidden() ? 0 : panel->maximumWidth();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    // WriteOnly truncates, so a second call replaces the content. The file is closed when the
    // helper returns, and the bytes are on disk before the form looks at them.
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

void setWritable(const QString &path, bool writable)
{
    // Reading stays allowed either way; only the owner's write bit changes, and that is what the
    // read-only indicator reacts to.
    QFileDevice::Permissions mode = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    if (writable)
        mode |= QFileDevice::WriteOwner;
    QVERIFY(QFile::setPermissions(path, mode));
}

} // namespace

class TestStatusBar : public MainWindowTest {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void newDocument();
    void switchedOffPanelTakesNoRoom();
    void caretFollowsClicksAndKeys();
    void selectionPanels_data();
    void selectionPanels();
    void readOnlyIndicatorFollowsFileOnFullRefresh();
    void indicatorComesBackWithItsWidth();
    void overwriteIndicator();
    void hiddenPanelsAreNotAnnounced();
    void unicodeIndicator_data();
    void unicodeIndicator();
    void fileSizeAndPath();
    void hiddenBarIsNotRefreshed();
    void viewCommands_data();
    void viewCommands();
    void narrowestWindowKeepsEverythingReachable_data();
    void narrowestWindowKeepsEverythingReachable();

private:
};

// QtTest runs init() and cleanup() around every test function and, for those with data, around
// every row.
void TestStatusBar::init()
{
    startWindowTest();
}

void TestStatusBar::cleanup()
{
    stopWindowTest();
}

void TestStatusBar::newDocument()
{
    TformMain form(args());
    QCOMPARE(form.statusPanels[0]->text(), QStringLiteral("Ln: 1, Col: 1"));
    QCOMPARE(widthOf(form.statusPanels[0]), 125);
    // Two reasons give a width of 0 here. Panels 1, 4 and 5 are switched off until their menu
    // command is used; panels 2 and 3 are switched on but have no locked file and no overwrite
    // mode to report.
    QCOMPARE(widthOf(form.statusPanels[1]), 0);
    QCOMPARE(widthOf(form.statusPanels[2]), 0);
    QCOMPARE(widthOf(form.statusPanels[3]), 0);
    QCOMPARE(widthOf(form.statusPanels[4]), 0);
    QCOMPARE(widthOf(form.statusPanels[5]), 0);
    QCOMPARE(form.statusPanels[5]->text(), QString());
    QCOMPARE(form.statusPanels[6]->text(), QString());
    QCOMPARE(widthOf(form.statusPanels[6]), 1000);
    QVERIFY(boxes->shown.isEmpty());
}

// Panels 1 to 5 are off in a new document: the path follows the caret panel
// directly, and the bar does not hold the window wider than the editor needs.
void TestStatusBar::switchedOffPanelTakesNoRoom()
{
    TformMain form(args());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QRect caret = form.statusPanels[0]->geometry();
    const QRect path = form.statusPanels[6]->geometry();
    // QRect::right() is the last column inside the rectangle, so panels that touch give a
    // difference of 1. The limit leaves room for the bar's own spacing but not for an empty
    // panel's width.
    QVERIFY2(path.left() - caret.right() < 16,
             qPrintable(QStringLiteral("caret ends at %1, path starts at %2")
                            .arg(caret.right())
                            .arg(path.left())));
}

void TestStatusBar::caretFollowsClicksAndKeys()
{
    TformMain form(args());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.Memo1->setText(QStringLiteral("first line\r\nsecond line\r\nthird line\r\n"));

    // Line 3, before its fifth character.
    const int index = 12 + 13 + 4;
    const std::optional<QPoint> at = form.Memo1->posFromChar(index);
    QVERIFY(at);
    // The click goes slightly right of and below the reported position, so that it falls on the
    // character itself and the caret lands before it.
    QTest::mouseClick(form.Memo1->viewport(), Qt::LeftButton, {}, *at + QPoint(1, 4));
    QCOMPARE(form.Memo1->selStart(), index);
    QCOMPARE(form.statusPanels[0]->text(), QStringLiteral("Ln: 3, Col: 5"));

    // keyClick sends press and release together, so the panel is already up to date when it is
    // checked.
    QTest::keyClick(form.Memo1, Qt::Key_Home, Qt::ControlModifier);
    QCOMPARE(form.statusPanels[0]->text(), QStringLiteral("Ln: 1, Col: 1"));

    QTest::keyClick(form.Memo1, Qt::Key_Down);
    QTest::keyClick(form.Memo1, Qt::Key_Down);
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(form.Memo1, Qt::Key_Right);
    QCOMPARE(form.statusPanels[0]->text(), QStringLiteral("Ln: 3, Col: 4"));

    // The editor announces a key before it moves the caret; the release shows
    // where it went.
    QTest::keyPress(form.Memo1, Qt::Key_Right);
    // With the press alone the panel still shows the place before the move, column 4, although the
    // key moves the caret to column 5.
    QCOMPARE(form.statusPanels[0]->text(), QStringLiteral("Ln: 3, Col: 4"));
    QTest::keyRelease(form.Memo1, Qt::Key_Right);
    QCOMPARE(form.statusPanels[0]->text(), QStringLiteral("Ln: 3, Col: 5"));
}

void TestStatusBar::selectionPanels_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("anchor");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("position");
    QTest::addColumn<QString>("length");

    const QString eights = QStringLiteral("abcdefgh\r\nabcdefgh\r\nabc");
    // Line breaks are left out of the count: positions 0 to 20 span two lines of 8 characters and
    // two breaks of 2 units, so 20 - 4 = 16.
    QTest::newRow("two lines with their breaks") << eights << 0 << 20 << "Ln: 1, Col: 1" << "Sel: 16";
    QTest::newRow("selected backwards: the start is shown")
        << eights << 23 << 10 << "Ln: 2, Col: 1" << "Sel: 11";
    QTest::newRow("caret only") << eights << 12 << 12 << "Ln: 2, Col: 3" << "Sel: 0";

    const QString wide(6000, QLatin1Char('x'));
    // This row and the next stand on both sides of the limit: 4999 is still shown as a number,
    // from 5000 on the test expects a dash.
    QTest::newRow("4999 characters") << wide << 1 << 5000 << "Ln: 1, Col: 2" << "Sel: 4999";
    QTest::newRow("5000 characters") << wide << 0 << 5000 << "Ln: 1, Col: 1" << "Sel: -";

    // 101 units a line: far beyond the old 65535 limit the caret still shows.
    QString lines;
    for (int i = 0; i < 1000; ++i)
        lines += QString(99, QLatin1Char('y')) + QStringLiteral("\r\n");
    QTest::newRow("caret beyond 65535") << lines << 70000 << 70000 << "Ln: 694, Col: 8" << "Sel: 0";
}

void TestStatusBar::selectionPanels()
{
    QFETCH(QString, text);
    QFETCH(int, anchor);
    QFETCH(int, caret);
    QFETCH(QString, position);
    QFETCH(QString, length);

    TformMain form(args());
    // The selection panel is off at the start; the command opens it at its full width at once,
    // without a refresh from the test.
    form.SelectionlengthMenu->trigger();
    QCOMPARE(widthOf(form.statusPanels[1]), 65);
    form.Memo1->setText(text);
    form.Memo1->setSel(anchor, caret);
    // The selection was set from code, with no key or mouse event to bring a refresh. The light
    // one is enough for panels 0 and 1.
    form.RefreshStatusBar(true);
    QCOMPARE(form.statusPanels[0]->text(), position);
    QCOMPARE(form.statusPanels[1]->text(), length);
}

void TestStatusBar::readOnlyIndicatorFollowsFileOnFullRefresh()
{
    const QString path = dir->filePath(QStringLiteral("locked.nfo"));
    writeFile(path, "art");
    setWritable(path, false);

    TformMain form(args());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Only the path is set and nothing is loaded: the indicator depends on the file's permissions,
    // not on the text in the editor.
    form.currentFile = path;
    form.RefreshStatusBar(false);
    QCOMPARE(widthOf(form.statusPanels[2]), 90);
    QCOMPARE(form.statusPanels[2]->text(), QStringLiteral("READ ONLY"));
    QVERIFY(form.statusPanels[2]->isVisible());

    // Changed outside the program: the caret refresh of a key press does not
    // look at the file, the next full refresh does.
    setWritable(path, true);
    QTest::keyClick(form.Memo1, Qt::Key_Right);
    QCOMPARE(widthOf(form.statusPanels[2]), 90);
    form.RefreshStatusBar(false);
    QCOMPARE(widthOf(form.statusPanels[2]), 0);

    setWritable(path, false);
    // The file is locked again first, so the panel can only be closed because of the setting.
    form.SetSetting(form.settings().showStatusBarItemReadOnly, QStringLiteral("0"));
    form.RefreshStatusBar(false);
    QCOMPARE(widthOf(form.statusPanels[2]), 0);
    // The read-only editor is not the file: it does not show here.
    form.SetSetting(form.settings().showStatusBarItemReadOnly, QStringLiteral("1"));
    setWritable(path, true);
    // The file is writable and the setting is on again at this point, which leaves the editor's
    // own read-only state as the one thing that could open the panel.
    form.Readonly1Click();
    form.RefreshStatusBar(false);
    QCOMPARE(widthOf(form.statusPanels[2]), 0);
}

void TestStatusBar::indicatorComesBackWithItsWidth()
{
    const QString path = dir->filePath(QStringLiteral("locked.nfo"));
    writeFile(path, "art");
    setWritable(path, false);

    TformMain form(args());
    form.currentFile = path;
    form.RefreshStatusBar(false);
    QCOMPARE(widthOf(form.statusPanels[2]), 90);
    form.statusPanels[2]->setFixedWidth(120);
    // A full refresh while the panel is open takes its current width into readOnlyPanelWidth. That
    // has to happen before the panel closes, because the 120 is needed when it opens again;
    // otherwise it would come back with 90.
    form.RefreshStatusBar(false);
    QCOMPARE(form.readOnlyPanelWidth, 120);

    setWritable(path, true);
    form.RefreshStatusBar(false);
    QCOMPARE(widthOf(form.statusPanels[2]), 0);
    setWritable(path, false);
    form.RefreshStatusBar(false);
    QCOMPARE(widthOf(form.statusPanels[2]), 120);
    setWritable(path, true);
}

void TestStatusBar::overwriteIndicator()
{
    TformMain form(args());
    form.overwriteMode = true;
    // The light refresh doesn't look at the input mode, so the panel stays closed until the full
    // one.
    form.RefreshStatusBar(true);
    QCOMPARE(widthOf(form.statusPanels[3]), 0);
    form.RefreshStatusBar(false);
    QCOMPARE(widthOf(form.statusPanels[3]), 90);
    QCOMPARE(form.statusPanels[3]->text(), QStringLiteral("OVERWRITE"));
    form.overwriteMode = false;
    form.RefreshStatusBar(false);
    QCOMPARE(widthOf(form.statusPanels[3]), 0);
}

void TestStatusBar::hiddenPanelsAreNotAnnounced()
{
    // A screen reader reads the bar's panels by their accessible names,
    // hidden or not: a hidden one has none.
    TformMain form(args());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.RefreshStatusBar(false);
    // Qt's interface for a label falls back on the label's text when no accessible name is set, so
    // text left in a hidden panel would be read out as its name.
    const auto name = [](QLabel *panel) {
        return QAccessible::queryAccessibleInterface(panel)->text(QAccessible::Name);
    };
    for (QLabel *panel : form.statusPanels) {
        if (panel->isHidden())
            QVERIFY2(name(panel).isEmpty(), qPrintable(panel->objectName() + QStringLiteral(": ") + name(panel)));
    }
    // Panel 3 has to start hidden, so that the name checked next comes from the refresh and not
    // from an earlier state.
    QVERIFY(form.statusPanels[3]->isHidden());
    form.overwriteMode = true;
    form.RefreshStatusBar(false);
    QCOMPARE(name(form.statusPanels[3]), QStringLiteral("OVERWRITE"));
    form.overwriteMode = false;
    form.RefreshStatusBar(false);
    QCOMPARE(name(form.statusPanels[3]), QString());
}

void TestStatusBar::unicodeIndicator_data()
{
    QTest::addColumn<TextEncoding>("encoding");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::newRow("UTF-16 BE") << TextEncoding::Utf16BE << "UTF-16 BE" << 65;
    QTest::newRow("UTF-16 LE") << TextEncoding::Utf16LE << "UTF-16 LE" << 65;
    QTest::newRow("UTF-8") << TextEncoding::Utf8 << "UTF-8" << 65;
    // The panel closes and keeps its last text.
    QTest::newRow("ANSI") << TextEncoding::Ansi << "UTF-8" << 0;
    QTest::newRow("code page 1252") << TextEncoding::Western1252 << "UTF-8" << 0;
    QTest::newRow("none") << TextEncoding::None << "UTF-8" << 0;
}

void TestStatusBar::unicodeIndicator()
{
    QFETCH(TextEncoding, encoding);
    QFETCH(QString, text);
    QFETCH(int, width);

    TformMain form(args());
    form.UnicodeindicatorMenu->trigger();
    // UTF-8 is shown first, so that the rows which close the panel have a known text to leave
    // behind. For ANSI the second refresh sets the width to 0 and the text stays "UTF-8".
    form.documentEncoding = TextEncoding::Utf8;
    form.RefreshStatusBar(false);
    form.documentEncoding = encoding;
    form.RefreshStatusBar(false);
    QCOMPARE(form.statusPanels[4]->text(), text);
    QCOMPARE(widthOf(form.statusPanels[4]), width);
}

void TestStatusBar::fileSizeAndPath()
{
    const QString path = dir->filePath(QStringLiteral("sized.txt"));
    // 1536 bytes are 1536 / 1024 = 1.5 KB; the 3000 written further down give 2.93, shown as 2.9.
    writeFile(path, QByteArray(1536, 'x'));

    TformMain form(args());
    form.FilesizeMenu->trigger();
    // The panel is switched on here, yet it takes no room until there is a file.
    QCOMPARE(widthOf(form.statusPanels[5]), 0); // no file yet
    form.currentFile = path;
    form.RefreshStatusBar(false);
    QCOMPARE(form.statusPanels[5]->text(), QStringLiteral("1.5 KB "));
    QCOMPARE(widthOf(form.statusPanels[5]), 61);
    QCOMPARE(form.statusPanels[6]->text(), path);
    QCOMPARE(widthOf(form.statusPanels[6]), 1000);

    // Only the full refresh reads the file.
    writeFile(path, QByteArray(3000, 'x'));
    form.RefreshStatusBar(true);
    QCOMPARE(form.statusPanels[5]->text(), QStringLiteral("1.5 KB "));
    form.RefreshStatusBar(false);
    QCOMPARE(form.statusPanels[5]->text(), QStringLiteral("2.9 KB "));

    // A file that has vanished is not the same as no file: currentFile still names it, so the
    // panel keeps its 61 and only its text goes.
    QVERIFY(QFile::remove(path));
    form.RefreshStatusBar(false);
    QCOMPARE(form.statusPanels[5]->text(), QString());
    QCOMPARE(widthOf(form.statusPanels[5]), 61);

    // The name "0" counts as no file: the size panel closes and the path panel is emptied.
    form.currentFile = QStringLiteral("0");
    form.RefreshStatusBar(false);
    QCOMPARE(widthOf(form.statusPanels[5]), 0);
    QCOMPARE(form.statusPanels[6]->text(), QString());
}

void TestStatusBar::hiddenBarIsNotRefreshed()
{
    TformMain form(args());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.Memo1->setText(QStringLiteral("one\r\ntwo\r\nthree"));

    form.StatusbarMenu->trigger();
    QVERIFY(form.StatusBar1->isHidden());
    QCOMPARE(stored(QStringLiteral("showStatusBar")), QStringLiteral("0"));

    // While the bar is hidden, both the key's refresh and the explicit full one leave the panels
    // as they were, so the old caret place and the empty path remain.
    QTest::keyClick(form.Memo1, Qt::Key_End, Qt::ControlModifier);
    form.currentFile = dir->filePath(QStringLiteral("elsewhere.nfo"));
    form.RefreshStatusBar(false);
    QCOMPARE(form.statusPanels[0]->text(), QStringLiteral("Ln: 1, Col: 1"));
    QCOMPARE(form.statusPanels[6]->text(), QString());

    form.StatusbarMenu->trigger();
    QVERIFY(form.StatusBar1->isVisible());
    QCOMPARE(form.statusPanels[0]->text(), QStringLiteral("Ln: 3, Col: 6"));
    QCOMPARE(form.statusPanels[6]->text(), form.currentFile);
}

void TestStatusBar::viewCommands_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("panel"); // -1: the whole bar
    QTest::addColumn<int>("shownWidth");
    QTest::newRow("status bar") << "StatusbarMenu" << "showStatusBar" << -1 << 0;
    QTest::newRow("caret") << "CaretpositionMenu" << "showStatusBarItemCaret" << 0 << 125;
    QTest::newRow("selection") << "SelectionlengthMenu" << "showStatusBarItemSelLength" << 1 << 65;
    QTest::newRow("read only") << "ReadonlyindicatorMenu" << "showStatusBarItemReadOnly" << 2 << 90;
    QTest::newRow("overwrite") << "OverwriteindicatorMenu" << "showStatusBarItemInputMode" << 3 << 90;
    QTest::newRow("unicode") << "UnicodeindicatorMenu" << "showStatusBarItemUnicode" << 4 << 65;
    QTest::newRow("file size") << "FilesizeMenu" << "showStatusBarItemFileSize" << 5 << 61;
    QTest::newRow("path") << "FilepathMenu" << "showStatusBarItemPath" << 6 << 1000;
}

// Each command flips its setting (written through), its check mark and what
// the bar shows; a second click undoes all three.
void TestStatusBar::viewCommands()
{
    QFETCH(QString, action);
    QFETCH(QString, key);
    QFETCH(int, panel);
    QFETCH(int, shownWidth);

    // Every panel gets something to report: a locked file for the read-only, size and path panels,
    // a Unicode encoding and the overwrite mode. Without that a panel could stay closed with its
    // setting on, and shows() would not follow the setting.
    const QString path = dir->filePath(QStringLiteral("locked.nfo"));
    writeFile(path, "art");
    setWritable(path, false);

    TformMain form(args());
    form.currentFile = path;
    form.documentEncoding = TextEncoding::Utf16BE;
    form.overwriteMode = true;
    form.RefreshStatusBar(false);

    // The action is looked up by object name, so the names in the data rows have to match those
    // set on the form's actions.
    QAction *command = form.findChild<QAction *>(action);
    QVERIFY(command);
    QVERIFY(command->isEnabled());
    QVERIFY(command->shortcut().isEmpty());
    // A reference into the form's own settings, so it shows each change that the command makes in
    // the loop below.
    SettingsValue &setting = form.settings().slot(SettingsCatalogue::slotOfKey(key));
    auto shows = [&] {
        return panel < 0 ? !form.StatusBar1->isHidden() : widthOf(form.statusPanels[panel]) > 0;
    };
    const bool before = SettingIsOn(setting);
    QCOMPARE(command->isChecked(), before);
    QCOMPARE(shows(), before);
    if (panel >= 0 && before)
        QCOMPARE(widthOf(form.statusPanels[panel]), shownWidth);

    // Starts with the opposite of the current state, so it works for both kinds of item: the caret
    // panel goes off and on again, the selection panel on and off again. Either way the form ends
    // as it began.
    for (const bool on : {!before, before}) {
        command->trigger();
        QCOMPARE(SettingIsOn(setting), on);
        QCOMPARE(stored(key), on ? QStringLiteral("1") : QStringLiteral("0"));
        QCOMPARE(command->isChecked(), on);
        QCOMPARE(shows(), on);
        if (panel >= 0 && on)
            QCOMPARE(widthOf(form.statusPanels[panel]), shownWidth);
    }
    setWritable(path, true);
}

void TestStatusBar::narrowestWindowKeepsEverythingReachable_data()
{
    QTest::addColumn<bool>("allPanels");
    QTest::newRow("default panels, overwrite on") << false;
    QTest::newRow("every panel") << true;
}

// At the smallest width the window takes (an auto width of a file of short
// lines asks for less), every menu stands in the menu bar, none behind an
// extension button, and every panel shown has a place of its own in the bar:
// none draws over another, and one too narrow for its text names it whole
// in its tooltip.
void TestStatusBar::narrowestWindowKeepsEverythingReachable()
{
    QFETCH(bool, allPanels);
    const QString path = dir->filePath(QStringLiteral("a rather long name for a file.txt"));
    writeFile(path, "short\r\nlines\r\n");
    setWritable(path, false);
    TformMain form(args());
    if (allPanels) {
        SettingsCatalogue &s = form.settings();
        // These three are the panels that are off at the start. With caret, read only, overwrite
        // and path they make the 7 counted below; without them it is 4.
        for (SettingsValue *item : {&s.showStatusBarItemSelLength, &s.showStatusBarItemUnicode,
                                    &s.showStatusBarItemFileSize})
            form.SetSetting(*item, QStringLiteral("1"));
    }
    QVERIFY(form.LoadDocument(path, QString()));
    // Set after loading, so that the encoding panel has a Unicode encoding to show whatever the
    // load found in this plain text.
    form.documentEncoding = TextEncoding::Utf8;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Asks for less than the window allows; Qt holds the width at the minimum. Were the minimum
    // below 200, the comparison of width and minimumWidth() would fail.
    form.resize(200, form.height());
    // Insert switches to overwrite mode, which opens panel 3 in both rows.
    QTest::keyClick(form.Memo1, Qt::Key_Insert);
    form.RefreshStatusBar(false);
    // Lets pending layout and resize events run, since the geometry read from here on is only
    // right after them.
    QCoreApplication::processEvents();
    QVERIFY(form.width() > 0);
    QCOMPARE(form.width(), form.minimumWidth());

    QMenuBar *bar = form.menuBar();
    // QMenuBar keeps a tool button as its extension and shows it when menus don't fit, so a
    // visible button means that some menu is out of direct reach.
    const auto extension = bar->findChildren<QToolButton *>();
    for (const QToolButton *button : extension)
        QVERIFY2(button->isHidden(), qPrintable(button->objectName()));
    for (QAction *menu : bar->actions()) {
        if (!menu->isVisible())
            continue;
        const QRect place = bar->actionGeometry(menu);
        QVERIFY2(!place.isEmpty() && bar->rect().contains(place), qPrintable(menu->text()));
    }

    std::vector<QLabel *> shown;
    for (QLabel *panel : form.statusPanels) {
        // The window is on screen by now, so isVisible() is a sound test here, unlike in
        // widthOf().
        if (panel->isVisible())
            shown.push_back(panel);
    }
    QCOMPARE(int(shown.size()), allPanels ? 7 : 4);
    const QRect barRect = form.StatusBar1->rect();
    for (size_t i = 0; i < shown.size(); ++i) {
        const QRect place = shown[i]->geometry();
        // Each panel needs its frame on both sides and at least 4 pixels between them, and has to
        // lie fully inside the bar.
        QVERIFY2(place.width() >= shown[i]->frameWidth() * 2 + 4 && barRect.contains(place),
                 qPrintable(shown[i]->objectName()));
        // Starting at i + 1 compares each pair once and never a panel with itself.
        for (size_t k = i + 1; k < shown.size(); ++k)
            QVERIFY2(!place.intersects(shown[k]->geometry()),
                     qPrintable(shown[i]->objectName() + QLatin1Char(' ') + shown[k]->objectName()));
    }
    // The path has given way: its tooltip holds it whole.
    QLabel *pathPanel = form.statusPanels[6];
    // The path has to be too long for its panel; otherwise the tooltip check below would say
    // nothing about a shortened text.
    QVERIFY(pathPanel->fontMetrics().horizontalAdvance(path) > pathPanel->contentsRect().width());
    // The event is sent straight to the panel, so the test needs no mouse movement and no hover
    // delay.
    QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), pathPanel->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(pathPanel, &help);
    QVERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), path);
    // The tooltip belongs to the whole application and not to this form, so it is dismissed before
    // the next row starts.
    QToolTip::hideText();
}

QTEST_MAIN(TestStatusBar)
#include "tst_status_bar.moc"
