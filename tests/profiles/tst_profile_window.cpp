/*
 * Runs the real main window and checks that font, colors and tab stops follow the current document
 * and the stored font selection. A test builds a TformMain, changes settings or triggers menu
 * actions, and reads the result back from Memo1; show() puts a document in place without loading a
 * file. Qt Test calls init() and cleanup() around every test function and every data row, so each
 * row starts its own window test. Settings that must count at start-up have to be in the store
 * before the form is constructed.
 */
#include "editor/Tmemopad.h"
#include "editor/caret_helpers.h"
#include "main/form01_main.h"
#include "platform/codecs.h"
#include "platform/registry_hive.h"
#include "settings/settings_store.h"
#include "shell/registry.h"
#include "support/main_window_test.h"

#include <QAction>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QTemporaryDir>
#include <QtTest>

class TestProfileWindow : public MainWindowTest {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void nfoProfileShowsRealBlockArt();
    void fontsLiveWithTheWindow();
    void profileFollowsDocument_data();
    void profileFollowsDocument();
    void fontSelectionCommands_data();
    void fontSelectionCommands();
    void sameSelectionAgainDoesNothing();
    void unknownWordIsRepaired();
    void tabSizeFollowsProfile();
    void wordWrapKeepsViewAndTabStops();

private:
    void show(TformMain &form, const QString &path, const QString &text);
};

void TestProfileWindow::init()
{
    startWindowTest(true);
}

void TestProfileWindow::cleanup()
{
    stopWindowTest();
}

// Makes `path` the current document with `text` in the editor, as a load would.
void TestProfileWindow::show(TformMain &form, const QString &path, const QString &text)
{
    // The path has to be set first, because ApplyDisplayProfile() chooses the profile from it.
    // Nothing is read from disk, so the file need not exist.
    form.currentFile = path;
    form.ApplyDisplayProfile();
    form.Memo1->setText(text);
}

void TestProfileWindow::nfoProfileShowsRealBlockArt()
{
    // ORVANE_FIXTURES must be a string literal supplied by the build, since it is joined to the
    // path at compile time.
    QFile fixture(QStringLiteral(ORVANE_FIXTURES "/profiles/blocks.nfo"));
    QVERIFY(fixture.open(QIODevice::ReadOnly));
    // Each byte becomes one character in this code page, so 0xDB reaches the editor as a single
    // character and the cell indexes below count bytes of the first line.
    const QString text = decodeBytes(fixture.readAll(), TextEncoding::Western1252);

    TformMain form(args());
    form.show();
    // Positions and pixels are only meaningful once the window is on screen with its final layout.
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    show(form, dir->filePath(QStringLiteral("blocks.nfo")), text);
    QVERIFY(form.isNfoProfile);

    // QFontInfo describes the font actually in use, while font() repeats the request and would
    // look right even if the font had failed to load.
    const QFontInfo info(form.Memo1->font());
    QCOMPARE(info.family(), QStringLiteral("VIDUD OVU"));
    QCOMPARE(info.pixelSize(), 16);
    QVERIFY(info.fixedPitch());
    QCOMPARE(form.Memo1->tabStops(), 8);

    // The caret would cover a pixel column of its cell.
    form.Memo1->setCursorWidth(0);
    // The image is read at widget coordinates, which works when one logical pixel equals one image
    // pixel.
    const QImage image = form.Memo1->viewport()->grab().toImage();
    const QColor ink(255, 255, 255);
    const QColor paper(49, 61, 115);
    // Compares all 8 by 16 pixels of a character's cell with one exact color, so a smoothed edge
    // or a one-pixel gap between blocks fails. Only the first differing pixel is reported.
    auto cellIs = [&](int index, const QColor &color) {
        // A character without a position in the view counts as a mismatch.
        const std::optional<QPoint> at = form.Memo1->posFromChar(index);
        if (!at)
            return false;
        for (int y = at->y(); y < at->y() + 16; ++y)
            for (int x = at->x(); x < at->x() + 8; ++x)
                if (image.pixelColor(x, y) != color) {
                    qWarning("cell %d: pixel %d,%d is %s", index, x, y,
                             qPrintable(image.pixelColor(x, y).name()));
                    return false;
                }
        return true;
    };
    QVERIFY(cellIs(0, ink));   // full block, byte 0xDB
    QVERIFY(cellIs(1, ink));   // the next block joins it without a seam
    QVERIFY(cellIs(2, paper)); // space
    QVERIFY(cellIs(3, paper));
    QVERIFY(cellIs(4, ink));
}

void TestProfileWindow::fontsLiveWithTheWindow()
{
    // If the font were installed on the machine, the final check could not tell whether the window
    // had removed its own copy.
    QVERIFY(!QFontDatabase::families().contains(QStringLiteral("ASCII EGA")));
    {
        // The inner block destroys the form before the last check, which expects the font to be
        // gone by then.
        TformMain form(args());
        const QStringList families = QFontDatabase::families();
        for (const char *family : {"VIDUD OVU", "ASCII", "ASCII EGA"})
            QVERIFY2(families.contains(QLatin1String(family)), family);
    }
    QVERIFY(!QFontDatabase::families().contains(QStringLiteral("ASCII EGA")));
}

void TestProfileWindow::profileFollowsDocument_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("nfo");
    const QString byAnsi = QStringLiteral("extensionSelectDefaultAnsi");
    const QString byAscii = QStringLiteral("extensionSelectDefaultAscii");
    // Rows with the two extension words cover listed, unlisted and missing extensions. Only the
    // unlisted x.log and the new document "0" change with the word; x.txt stays text even when the
    // default is nfo.
    QTest::newRow("nfo by ext") << byAnsi << "x.nfo" << true;
    QTest::newRow("DIZ by ext") << byAnsi << "x.DIZ" << true;
    QTest::newRow("txt by ext") << byAnsi << "x.txt" << false;
    QTest::newRow("log, default txt") << byAnsi << "x.log" << false;
    QTest::newRow("new document, default txt") << byAnsi << "0" << false;
    QTest::newRow("log, default nfo") << byAscii << "x.log" << true;
    QTest::newRow("new document, default nfo") << byAscii << "0" << true;
    QTest::newRow("txt, default nfo") << byAscii << "x.txt" << false;
    QTest::newRow("always text") << "alwaysAnsi" << "x.nfo" << false;
    QTest::newRow("always nfo") << "alwaysAscii" << "x.txt" << true;
}

void TestProfileWindow::profileFollowsDocument()
{
    QFETCH(QString, word);
    QFETCH(QString, name);
    QFETCH(bool, nfo);
    TformMain form(args());
    // Must come before show(), which applies the profile using the word stored at that moment.
    form.SetSetting(form.settings().fontSelection, word);
    // "0" is passed on unchanged, because joined to the folder it would name a file called 0
    // instead of a new document.
    show(form, name == QLatin1String("0") ? name : dir->filePath(name), QStringLiteral("text"));
    QCOMPARE(form.isNfoProfile, nfo);
    const QPalette palette = form.Memo1->palette();
    if (nfo) {
        QCOMPARE(QFontInfo(form.Memo1->font()).family(), QStringLiteral("VIDUD OVU"));
        QCOMPARE(palette.color(QPalette::Base), QColor(49, 61, 115));
        QCOMPARE(palette.color(QPalette::Text), QColor(255, 255, 255));
    } else {
        // The text font is checked by the requested name and size, so the result does not depend
        // on Courier New being installed.
        QCOMPARE(form.Memo1->font().family(), QStringLiteral("Courier New"));
        QCOMPARE(form.Memo1->font().pixelSize(), 13);
        QCOMPARE(palette.color(QPalette::Base), QColor(255, 255, 255));
        QCOMPARE(palette.color(QPalette::Text), QColor(0, 0, 0));
    }
}

void TestProfileWindow::fontSelectionCommands_data()
{
    // The item column holds object names, which findChild() uses to look up the action.
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("word");
    QTest::addColumn<bool>("nfoForLog");
    QTest::newRow("F9") << "AlwaysuseNFOfontASCII1" << "alwaysAscii" << true;
    QTest::newRow("F10") << "Alwaysusetextfont1" << "alwaysAnsi" << false;
    QTest::newRow("F11") << "Determinebyextensiondefaulttonfo1" << "extensionSelectDefaultAscii" << true;
}

void TestProfileWindow::fontSelectionCommands()
{
    QFETCH(QString, item);
    QFETCH(QString, word);
    QFETCH(bool, nfoForLog);
    TformMain form(args());
    show(form, dir->filePath(QStringLiteral("x.log")), QStringLiteral("text"));
    // The starting state is the fourth menu item, where an unlisted .log gets the text look. The
    // F10 row therefore leaves the look as it was and shows its effect only in the stored word and
    // the check marks.
    QVERIFY(!form.isNfoProfile);
    QVERIFY(form.Determinebyextensiondefaulttotxt1->isChecked());

    auto *action = form.findChild<QAction *>(item);
    QVERIFY(action && action->isEnabled());
    action->trigger();
    QString storedWord;
    // Reads the store directly, so a choice held only in the form's memory would fail.
    QVERIFY(RegReadString(QStringLiteral("\\Software\\Orvane"), QStringLiteral("fontSelection"),
                          RegRoot::CurrentUser, storedWord));
    QCOMPARE(storedWord, word);
    QCOMPARE(form.isNfoProfile, nfoForLog);
    const QList<QAction *> items{form.AlwaysuseNFOfontASCII1, form.Alwaysusetextfont1,
                                 form.Determinebyextensiondefaulttonfo1,
                                 form.Determinebyextensiondefaulttotxt1};
    // Exactly one of the four items may be checked, the triggered one.
    for (QAction *each : items)
        QCOMPARE(each->isChecked(), each == action);
}

void TestProfileWindow::sameSelectionAgainDoesNothing()
{
    TformMain form(args());
    // This first trigger makes the real change; the one further down repeats a selection already
    // in force.
    form.AlwaysuseNFOfontASCII1->trigger();
    QStringList text;
    for (int i = 0; i < 300; ++i)
        text << QStringLiteral("line %1").arg(i);
    form.Memo1->setText(text.join(QStringLiteral("\r\n")));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.Memo1->lineScroll(40);
    const int top = form.Memo1->firstVisibleLine();
    QVERIFY(top > 0);
    const QFont before = form.Memo1->font();

    form.AlwaysuseNFOfontASCII1->trigger();
    // Triggering a checkable action can flip its mark, so a repeated choice must not end up
    // unchecked.
    QVERIFY(form.AlwaysuseNFOfontASCII1->isChecked());
    QCOMPARE(form.Memo1->firstVisibleLine(), top);
    QCOMPARE(form.Memo1->font(), before);
}

void TestProfileWindow::unknownWordIsRepaired()
{
    // Written before the form exists, because the form reads and repairs the word while it is
    // being constructed.
    QVERIFY(RegWriteString(QStringLiteral("fontSelection"), QStringLiteral("Whatever"),
                           QStringLiteral("\\Software\\Orvane"), RegRoot::CurrentUser));
    TformMain form(args());
    // The start-up decision repaired the word and still showed the NFO look.
    QCOMPARE(form.settings().fontSelection.value, QStringLiteral("extensionSelectDefaultAnsi"));
    QVERIFY(form.isNfoProfile);
    // From then on the stored mode applies.
    form.ApplyDisplayProfile();
    // The repaired word defaults to text and the new document has no extension, so the NFO look
    // ends here.
    QVERIFY(!form.isNfoProfile);
}

void TestProfileWindow::tabSizeFollowsProfile()
{
    TformMain form(args());
    form.SetSetting(form.settings().tabSize, QStringLiteral("4"));
    show(form, dir->filePath(QStringLiteral("a.nfo")), QStringLiteral("a\tb"));
    // The stored size is 4, but the NFO profile keeps 8 until noCustomTabOnNfo is set to "0"
    // further down; after that a.nfo gets 4 as well.
    QCOMPARE(form.EffectiveTabSize(), 8);
    QCOMPARE(form.Memo1->tabStops(), 8);
    show(form, dir->filePath(QStringLiteral("a.txt")), QStringLiteral("a\tb"));
    QCOMPARE(form.EffectiveTabSize(), 4);
    QCOMPARE(form.Memo1->tabStops(), 4);
    form.SetSetting(form.settings().noCustomTabOnNfo, QStringLiteral("0"));
    show(form, dir->filePath(QStringLiteral("a.nfo")), QStringLiteral("a\tb"));
    QCOMPARE(form.Memo1->tabStops(), 4);
    // A size below one, edited into the settings by hand, is the default.
    for (const char *size : {"0", "-3"}) {
        // The stored text stays "0" or "-3"; EffectiveTabSize() is where it turns into 8.
        form.SetSetting(form.settings().tabSize, QString::fromLatin1(size));
        show(form, dir->filePath(QStringLiteral("a.txt")), QStringLiteral("a\tb"));
        QCOMPARE(form.EffectiveTabSize(), 8);
        QCOMPARE(form.Memo1->tabStops(), 8);
    }
}

void TestProfileWindow::wordWrapKeepsViewAndTabStops()
{
    TformMain form(args());
    form.SetSetting(form.settings().tabSize, QStringLiteral("4"));
    QStringList lines;
    // Every third line has 300 letters and wraps, the others have 10 and do not, so wrapping
    // changes how many lines lie above the view. The tab in each line puts the tab stops to use.
    for (int i = 0; i < 400; ++i)
        lines << QStringLiteral("%1\t").arg(i) + QString(i % 3 ? 10 : 300, QLatin1Char('x'));
    show(form, dir->filePath(QStringLiteral("long.txt")), lines.join(QStringLiteral("\r\n")));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.Memo1->lineScroll(120);
    const int top = form.Memo1->firstVisibleLine();
    // The selection is kept as character positions, since the line number of a given piece of text
    // shifts once long lines wrap. It covers six characters, from offset 3 to 9 of the top line.
    const int topStart = form.Memo1->lineIndex(top);
    form.Memo1->setSel(topStart + 3, topStart + 9);

    form.wordwrap1->trigger();
    QVERIFY(form.Memo1->wordWrap());
    QVERIFY(form.wordwrap1->isChecked());
    QCOMPARE(form.settings().wordWrap.value, QStringLiteral("1"));
    // The view keeps its first visible line number, as the old control did.
    QCOMPARE(form.Memo1->firstVisibleLine(), top);
    // The selection stays on the same characters although the line numbering has changed around
    // it.
    QCOMPARE(form.Memo1->selStart(), topStart + 3);
    QCOMPARE(form.Memo1->selLength(), 6);
    QCOMPARE(form.Memo1->tabStops(), 4);

    // The second trigger turns wrapping off again; view, selection start and tab stops must
    // survive this direction too.
    form.wordwrap1->trigger();
    QVERIFY(!form.Memo1->wordWrap());
    QCOMPARE(form.Memo1->firstVisibleLine(), top);
    QCOMPARE(form.Memo1->selStart(), topStart + 3);
    QCOMPARE(form.Memo1->tabStops(), 4);
}

QTEST_MAIN(TestProfileWindow)
#include "tst_profile_window.moc"
