// The Help menu's windows and commands on a real main window, offscreen: the
// About box and its links, Report Bug, the Readme window in the language in
// use, and the readme files the build puts beside the program.

#include "dialogs/form02_about.h"
#include "dialogs/form06_readMe.h"
#include "dialogs/program_addresses.h"
#include "main/form01_main.h"
#include "main/orvane_application.h"
#include "messages/message_table.h"
#include "platform/codecs.h"
#include "support/main_window_test.h"
#include "support/modal_driver.h"

#include <QAction>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QRegularExpression>
#include <QSysInfo>
#include <QTranslator>
#include <QUrlQuery>
#include <QtTest>

namespace {

// The folder the build writes to, holding the real language files and readmes. The macro must be a
// string literal, as it is joined with "/" at compile time.
const QString kBuiltFolder = QStringLiteral(ORVANE_OUTPUT_DIR "/");

// True only if the file opens and takes all the bytes. The file is closed on return, so the caller
// can have it read at once.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Starts from the built-in set, so whatever is not replaced here keeps its built-in value.
ProgramAddresses addresses(const QString &email, const QString &homepage, const QString &donation)
{
    ProgramAddresses set = BuiltInProgramAddresses();
    set.supportEmail = email;
    set.homepageUrl = homepage;
    set.donationUrl = donation;
    return set;
}

// The left click of a user on a label of the box.
void click(QWidget *widget)
{
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
}

// The menu captions' shortcuts as the readme of a language spells them.
QString spelled(const QString &portable, const QString &language)
{
    if (language != QLatin1String("DEU"))
        return portable;
    QString text = portable;
    // Ctrl+Shift+S becomes Strg+Umschalt+S, and Ctrl+Del becomes Strg+Entf. The plus sign in each
    // pattern limits the change to names within a combination.
    text.replace(QStringLiteral("Ctrl+"), QStringLiteral("Strg+"));
    text.replace(QStringLiteral("Shift+"), QStringLiteral("Umschalt+"));
    text.replace(QStringLiteral("+Del"), QStringLiteral("+Entf"));
    return text;
}

} // namespace

class TestHelpWindows : public MainWindowTest {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void aboutShowsVersionAndPath();
    void aboutLinksHiddenWithoutAddresses();
    void aboutLinksOpenTheirTargets_data();
    void aboutLinksOpenTheirTargets();
    void aboutClosesOnAnyOtherPart_data();
    void aboutClosesOnAnyOtherPart();
    void aboutClosesOnEscape();
    void reportBug_data();
    void reportBug();

    void readMeFileName_data();
    void readMeFileName();
    void readMeEncodings_data();
    void readMeEncodings();
    void readmeShowsFileAtTop();
    void missingReadmeReportedOncePerOpening();
    void germanLanguageFileChoosesGermanReadme();
    void germanAboutNamesTheAuthorsInGerman();
    void shippedReadmesNameEveryShortcut_data();
    void shippedReadmesNameEveryShortcut();

private:
    // Declared before desktopSeam, which is given a plain pointer to it. Members are destroyed in
    // reverse order, so the seam goes first.
    std::unique_ptr<ScriptedDesktop> desktop;
    std::unique_ptr<DesktopSeam> desktopSeam;
};

void TestHelpWindows::init()
{
    startWindowTest();
    desktop = std::make_unique<ScriptedDesktop>();
    desktopSeam = std::make_unique<DesktopSeam>(desktop.get());
    // The addresses are shared by the whole program. They start empty, and a test that needs one
    // sets it before making its window or box.
    SetProgramAddresses(addresses(QString(), QString(), QString()));
}

void TestHelpWindows::cleanup()
{
    SetProgramAddresses(BuiltInProgramAddresses());
    // The seam has to go before the desktop it points to.
    desktopSeam.reset();
    desktop.reset();
    stopWindowTest();
}

void TestHelpWindows::aboutShowsVersionAndPath()
{
    TformMain window(args());
    TformAbout about(&window);
    // The menu command works on the box the window holds in formAbout, so the test can look at its
    // own box afterwards.
    window.formAbout = &about;
    // The program's icon, set once the main window has painted.
    SetProgramIcon();
    QString caption, hint, maker;
    QImage picture;
    // Has to be set up before the trigger, which returns only when the box closes. The callback
    // just copies values, and the checks follow later: a failed QVERIFY inside it would return
    // before reject() and leave the box open.
    WhenModalShows<TformAbout>([&](TformAbout *box) {
        caption = box->programLabel->text();
        hint = box->TheIcon->toolTip();
        maker = box->Label12->text();
        picture = box->TheIcon->pixmap().toImage();
        box->reject();
    });
    window.About1->trigger();
    QCOMPARE(picture.size(), QSize(48, 48));
    // Both pictures are brought to one format, since QImage's comparison also depends on the
    // format.
    QCOMPARE(picture.convertToFormat(QImage::Format_ARGB32),
             QImage(QStringLiteral(":/desktop/icons/orvane-48.png")).convertToFormat(QImage::Format_ARGB32));
    // The version also stands in the bug report and readme tests below, so a new version number
    // has to be changed in all of them.
    QCOMPARE(caption, QStringLiteral("Orvane 1.63"));
    QCOMPARE(hint, window.programPath);
    // Compares the path with the test's own folder as well, as a wrong programPath would still
    // match itself in the check above.
    QCOMPARE(hint, dir->filePath(QStringLiteral("orvane")));
    QVERIFY2(maker.contains(QStringLiteral("The Orvane developers")), qPrintable(maker));
    QCOMPARE(about.windowTitle(), QStringLiteral("About"));
    QVERIFY(window.About1->isEnabled());
    QCOMPARE(window.About1->shortcut(), QKeySequence(Qt::Key_F1));
}

void TestHelpWindows::aboutLinksHiddenWithoutAddresses()
{
    TformAbout about;
    // The box is really shown, because a child of a hidden window counts as not visible and the
    // checks on the links would prove nothing.
    about.show();
    for (QLabel *link : {about.Label2, about.Label3, about.Label4, about.Label15})
        QVERIFY2(!link->isVisible(), qPrintable(link->objectName()));
    QVERIFY(about.Label12->isVisible());
    QVERIFY(about.Label16->isVisible());
    about.hide();
}

// The link column holds object names for findChild. The donation caption gives just the host of
// its address, while the homepage caption gives the address in full.
void TestHelpWindows::aboutLinksOpenTheirTargets_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("opened");
    QTest::newRow("e-mail") << "Label3" << "bugs@example.org"
                            << "mailto:bugs@example.org?subject=Orvane%20feedback";
    QTest::newRow("donation") << "Label4" << "Donate through donate.example.net"
                              << "https://donate.example.net/orvane";
    QTest::newRow("homepage") << "Label15" << "https://orvane.example.org/"
                              << "https://orvane.example.org/";
}

void TestHelpWindows::aboutLinksOpenTheirTargets()
{
    QFETCH(QString, link);
    QFETCH(QString, opened);
    // All three addresses are set in each row, so opening the wrong one of them would be noticed.
    SetProgramAddresses(addresses(QStringLiteral("bugs@example.org"), QStringLiteral("https://orvane.example.org/"),
                                  QStringLiteral("https://donate.example.net/orvane")));
    TformAbout about;
    bool stillOpen = false, visible = false;
    QString caption;
    WhenModalShows<TformAbout>([&](TformAbout *box) {
        QLabel *label = box->findChild<QLabel *>(link);
        caption = label->text();
        visible = label->isVisible();
        click(label);
        // Read before reject(), as a link must open its target without closing the box.
        stillOpen = box->isVisible();
        box->reject();
    });
    about.exec();
    // QTEST compares with the column of that name in the current row, which is why the caption is
    // not fetched above.
    QTEST(caption, "caption");
    QVERIFY(visible);
    QVERIFY(stillOpen);
    QCOMPARE(desktop->openedUrls.size(), 1);
    // The encoded form keeps %20 as it is, so a subject with a bare space would not match.
    QCOMPARE(desktop->openedUrls.first().toString(QUrl::FullyEncoded), opened);
}

// The parts that are not active links, by object name. A click on one of them closes the box and
// opens nothing.
void TestHelpWindows::aboutClosesOnAnyOtherPart_data()
{
    QTest::addColumn<QString>("part");
    for (const char *part : {"programLabel", "TheIcon", "Label12", "Label2", "Label14", "Label16", "GroupBox1"})
        QTest::newRow(part) << QString::fromLatin1(part);
}

void TestHelpWindows::aboutClosesOnAnyOtherPart()
{
    QFETCH(QString, part);
    // Label2 is hidden while no address is set, so one is given before the box is made.
    SetProgramAddresses(addresses(QStringLiteral("bugs@example.org"), QString(), QString()));
    TformAbout about;
    bool closedByClick = false;
    WhenModalShows<TformAbout>([&](TformAbout *box) {
        QWidget *widget = box->findChild<QWidget *>(part);
        // Near the corner instead of the centre that click() uses, so the edge of a part has to
        // respond too.
        QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
        closedByClick = !box->isVisible();
        // Without this a box that ignored the click would keep exec() from returning, and the test
        // would hang instead of failing.
        if (!closedByClick)
            box->reject();
    });
    about.exec();
    QVERIFY(closedByClick);
    QVERIFY(desktop->openedUrls.isEmpty());
}

void TestHelpWindows::aboutClosesOnEscape()
{
    TformAbout about;
    bool closed = false;
    WhenModalShows<TformAbout>([&](TformAbout *box) {
        // The result is taken right after the key, before the fallback below can close the box
        // itself.
        QTest::keyClick(box, Qt::Key_Escape);
        closed = !box->isVisible();
        if (!closed)
            box->reject();
    });
    about.exec();
    QVERIFY(closed);
}

void TestHelpWindows::reportBug_data()
{
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("opened");
    QTest::newRow("address set") << "bugs@example.org" << "mailto:bugs@example.org?subject=Orvane%20bug%20report";
    // The plus belongs to the address and must stay as it is, neither encoded nor turned into a
    // space.
    QTest::newRow("address with a plus") << "orvane+bugs@example.org"
                                         << "mailto:orvane+bugs@example.org?subject=Orvane%20bug%20report";
    QTest::newRow("no address") << "" << "";
}

void TestHelpWindows::reportBug()
{
    QFETCH(QString, email);
    QFETCH(QString, opened);
    SetProgramAddresses(addresses(email, QString(), QString()));
    TformMain window(args());
    // The menu entry is both visible and enabled exactly when there is an address.
    QCOMPARE(window.Reportbug1->isVisible(), !email.isEmpty());
    QCOMPARE(window.Reportbug1->isEnabled(), !email.isEmpty());
    // Calls the handler directly, because triggering a disabled action does nothing. Even then the
    // handler must open nothing without an address.
    window.Reportbug1Click();
    if (opened.isEmpty()) {
        QVERIFY(desktop->openedUrls.isEmpty());
    } else {
        QCOMPARE(desktop->openedUrls.size(), 1);
        const QUrl url = desktop->openedUrls.first();
        // The subject as the address asks for it, then the body.
        QVERIFY2(url.toString(QUrl::FullyEncoded).startsWith(opened + QStringLiteral("&body=")),
                 qPrintable(url.toString(QUrl::FullyEncoded)));
        // Decoding turns %0D%0A back into CR LF, so the body can be split into its lines.
        const QString body = QUrlQuery(url).queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded);
        const QStringList lines = body.split(QStringLiteral("\r\n"));
        // value() gives an empty string for a line that does not exist, so a body that is too
        // short fails the check instead of reading past the list.
        QCOMPARE(lines.value(0), QStringLiteral("Orvane 1.63"));
        const QString system = lines.value(1);
        for (const QString &part : {QSysInfo::prettyProductName(), QSysInfo::kernelVersion(),
                                    QSysInfo::currentCpuArchitecture(), QStringLiteral("Qt ") + QLatin1String(qVersion())})
            QVERIFY2(system.contains(part), qPrintable(system + QStringLiteral(" lacks ") + part));
        QVERIFY(system.startsWith(QStringLiteral("System: ")));
        QCOMPARE(lines.value(2), QString());
        QVERIFY(!lines.value(3).isEmpty());
        // Mail programs take CR LF, and nothing of the text is lost on the way.
        QVERIFY(!body.contains(QRegularExpression(QStringLiteral("[^\r]\n"))));
    }
    QVERIFY(boxes->shown.isEmpty());
}

// The name takes what follows the last dot of the language file: "my.orvane.FRA" gives FRA.
// Without a dot the whole name is used.
void TestHelpWindows::readMeFileName_data()
{
    QTest::addColumn<QString>("languageFile");
    QTest::addColumn<QString>("name");
    QTest::newRow("built-in English") << "Orvane.ENG" << "/opt/orvane/readme_ENG.txt";
    QTest::newRow("German") << "Orvane.DEU" << "/opt/orvane/readme_DEU.txt";
    QTest::newRow("several dots") << "my.orvane.FRA" << "/opt/orvane/readme_FRA.txt";
    QTest::newRow("no dot") << "ESP" << "/opt/orvane/readme_ESP.txt";
    // Nothing follows the dot, so the whole name is used with its dot, which makes two dots before
    // txt.
    QTest::newRow("ends with a dot") << "Orvane." << "/opt/orvane/readme_Orvane..txt";
}

void TestHelpWindows::readMeFileName()
{
    QFETCH(QString, languageFile);
    QTEST(ReadMeFileName(QStringLiteral("/opt/orvane/"), languageFile), "name");
}

void TestHelpWindows::readMeEncodings_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    // The literal is split before "e" because a hex escape takes in all the hex digits that follow
    // it, and \x9Fe would be one escape. CR LF is expected back as a single line feed.
    QTest::newRow("UTF-8 without mark") << QByteArray("Gr\xC3\xBC\xC3\x9F" "e\r\nzwei") << "Grüße\nzwei";
    QTest::newRow("UTF-8 with mark") << QByteArray("\xEF\xBB\xBFGr\xC3\xBC\xC3\x9F" "e") << "Grüße";
    // The length of 6 is given because the text has zero bytes: the mark FF FE, then 47 00 and FC
    // 00.
    QTest::newRow("UTF-16 LE with mark") << QByteArray("\xFF\xFEG\0\xFC\0", 6) << "Gü";
    // FC and DF do not form valid UTF-8 here, so the reader has to fall back to the system's code
    // page.
    QTest::newRow("code page 1252") << QByteArray("Gr\xFC\xDF" "e") << "Grüße";
    QTest::newRow("ASCII") << QByteArray("plain\nlines") << "plain\nlines";
}

void TestHelpWindows::readMeEncodings()
{
    QFETCH(QByteArray, bytes);
    // Fixes the code page, so that the row with code page 1252 does not depend on the machine the
    // test runs on.
    SetSystemAnsiCodePageOverride(kCodePageWestern);
    const QString path = dir->filePath(QStringLiteral("readme_ENG.txt"));
    QVERIFY(writeFile(path, bytes));
    const ReadMeText read = ReadReadMeFile(path);
    // Put back before the result is checked, because a failed check returns at once and would
    // leave the override to the tests that follow.
    SetSystemAnsiCodePageOverride(0);
    QVERIFY2(read.ok, qPrintable(read.reason));
    QTEST(read.text, "text");
}

void TestHelpWindows::readmeShowsFileAtTop()
{
    // 300 lines do not fit into the window, so the scroll position can show whether the text opens
    // at its top.
    QByteArray text;
    for (int i = 1; i <= 300; ++i)
        text += "Line " + QByteArray::number(i) + " of the readme\r\n";
    QVERIFY(writeFile(dir->filePath(QStringLiteral("readme_ENG.txt")), text));
    TformMain window(args());
    TformReadMe readMe(&window);
    window.formReadMe = &readMe;
    QString shown;
    // Start values that a real caret or scroll bar would not give here, so a callback that never
    // ran fails the checks for 0.
    int caret = -1, scrolled = -1;
    QFont font;
    QPalette palette;
    WhenModalShows<TformReadMe>([&](TformReadMe *form) {
        shown = form->ReadMeMemo->toPlainText();
        caret = form->ReadMeMemo->textCursor().position();
        scrolled = form->ReadMeMemo->verticalScrollBar()->value();
        font = form->ReadMeMemo->font();
        palette = form->ReadMeMemo->palette();
        // Escape goes to the text field and not to the form, and must still close the window. It
        // also ends the modal loop that the trigger below is waiting in.
        QTest::keyClick(form->ReadMeMemo, Qt::Key_Escape);
    });
    window.Readme1->trigger();
    QVERIFY(!readMe.isVisible());
    // Fixed pitch, 15 pixels, black on the colour of a button.
    QCOMPARE(font.family(), QStringLiteral("Courier New"));
    QCOMPARE(font.styleHint(), QFont::Monospace);
    QCOMPARE(font.pixelSize(), 15);
    QCOMPARE(palette.color(QPalette::Base), palette.color(QPalette::Button));
    QCOMPARE(palette.color(QPalette::Text), QColor(Qt::black));
    // The file has CR LF, but toPlainText() separates the lines with a single line feed.
    QVERIFY(shown.startsWith(QStringLiteral("Line 1 of the readme\nLine 2 of")));
    QVERIFY(shown.contains(QStringLiteral("Line 300 of the readme")));
    QCOMPARE(caret, 0);
    QCOMPARE(scrolled, 0);
    QVERIFY(readMe.ReadMeMemo->isReadOnly());
    QVERIFY(boxes->shown.isEmpty());
}

void TestHelpWindows::missingReadmeReportedOncePerOpening()
{
    TformMain window(args());
    TformReadMe readMe(&window);
    window.formReadMe = &readMe;
    const QString expected = dir->filePath(QStringLiteral("readme_ENG.txt"));
    // No readme is written, so each opening must add exactly one report: one box after the first,
    // two after the second.
    for (int opening = 1; opening <= 2; ++opening) {
        QString shown;
        WhenModalShows<TformReadMe>([&](TformReadMe *form) {
            // Long enough for a report that re-triggers loading to show up again.
            for (int i = 0; i < 20; ++i)
                QCoreApplication::processEvents();
            shown = form->ReadMeMemo->toPlainText();
            form->reject();
        });
        window.Readme1Click();
        // The window still opens and shows this text in place of the readme.
        QCOMPARE(shown, QStringLiteral("readme file not found"));
        QCOMPARE(boxes->shown.size(), opening);
        const ShownBox &box = boxes->shown.last();
        // The report is the message, then the full path, then a line feed with more text after it,
        // which is left unchecked.
        QVERIFY2(box.text.startsWith(MessageText(Msg::string_openFileFailed) + expected + QLatin1Char('\n')),
                 qPrintable(box.text));
        QCOMPARE(box.icon, platform::MessageIcon::Error);
    }
}

void TestHelpWindows::germanLanguageFileChoosesGermanReadme()
{
    // Both readmes exist, so a wrong choice would show the English text and not just fail to open.
    QVERIFY(writeFile(dir->filePath(QStringLiteral("readme_ENG.txt")), "English readme"));
    QVERIFY(writeFile(dir->filePath(QStringLiteral("readme_DEU.txt")), "Deutsche Liesmich-Datei f\xC3\xBCr Orvane"));
    QTranslator german;
    // Loads the language file the build produced, so the test needs a finished build.
    QVERIFY(german.load(kBuiltFolder + QStringLiteral("orvane.DEU"), QString(), QStringLiteral(""),
                        QStringLiteral("")));
    // Installed before the window is made, so that window and messages are in German from the
    // start.
    QCoreApplication::installTranslator(&german);
    // The extension of this translated name leads to readme_DEU.txt, so the translation itself
    // decides which readme opens.
    QCOMPARE(MessageText(Msg::string_languageFile), QStringLiteral("orvane.DEU"));

    TformMain window(args());
    TformReadMe readMe(&window);
    window.formReadMe = &readMe;
    QString shown;
    WhenModalShows<TformReadMe>([&](TformReadMe *form) {
        shown = form->ReadMeMemo->toPlainText();
        form->reject();
    });
    window.Readme1->trigger();
    QCoreApplication::removeTranslator(&german);
    QCOMPARE(readMe.readMeFile, dir->filePath(QStringLiteral("readme_DEU.txt")));
    // The file has no mark, so the two bytes C3 BC must have been read as UTF-8 to give ü.
    QCOMPARE(shown, QStringLiteral("Deutsche Liesmich-Datei für Orvane"));
}

void TestHelpWindows::germanAboutNamesTheAuthorsInGerman()
{
    QTranslator german;
    QVERIFY(german.load(kBuiltFolder + QStringLiteral("orvane.DEU"), QString(), QStringLiteral(""),
                        QStringLiteral("")));
    QCoreApplication::installTranslator(&german);
    TformAbout about;
    // Both texts are copied while the translator is installed, as the checks come after its
    // removal.
    const QString programmedBy = about.Label12->text();
    const QString copyright = about.Label14->text();
    QCoreApplication::removeTranslator(&german);
    QCOMPARE(programmedBy, QStringLiteral("Programmierung: Die Orvane-Entwickler"));
    QCOMPARE(copyright, QStringLiteral("© 2026 Die Orvane-Entwickler"));

    // Without a language file the English names stay.
    TformAbout english;
    // This box is made after the translator was removed, so German text here would mean that
    // something outlived it.
    QCOMPARE(english.Label12->text(), QStringLiteral("Programmed by The Orvane developers"));
}

void TestHelpWindows::shippedReadmesNameEveryShortcut_data()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("English") << "ENG";
    QTest::newRow("German") << "DEU";
}

void TestHelpWindows::shippedReadmesNameEveryShortcut()
{
    QFETCH(QString, language);
    // Reads the readme from the build's folder and not from the test's own, so the text checked is
    // the one the build puts there.
    const ReadMeText read = ReadReadMeFile(kBuiltFolder + QStringLiteral("readme_%1.txt").arg(language));
    QVERIFY2(read.ok, qPrintable(read.reason));
    QVERIFY(read.text.contains(QStringLiteral("Orvane 1.63")));
    // Read as UTF-8: a German text in the code page would show as mojibake.
    if (language == QLatin1String("DEU"))
        QVERIFY(read.text.contains(QStringLiteral("Tastenkürzel")));

    TformMain window(args());
    // The shortcuts come from the window itself, so a new menu entry with a shortcut fails here
    // until both readmes name it.
    for (QAction *action : window.findChildren<QAction *>()) {
        // The hidden entries only keep key combinations from the editor.
        if (action->shortcut().isEmpty() || !action->isVisible())
            continue;
        // The portable form has English key names whatever the system's language, which gives
        // spelled() a fixed text to translate.
        const QString key = spelled(action->shortcut().toString(QKeySequence::PortableText), language);
        // The failure message names the action and the key as it should be spelled in the readme.
        QVERIFY2(read.text.contains(key), qPrintable(action->objectName() + QStringLiteral(": ") + key));
    }
    // The command line's window position.
    QVERIFY(read.text.contains(QStringLiteral("-w ")));
    // File names are not translated, so both languages must contain them in the same spelling.
    QVERIFY(read.text.contains(QStringLiteral("settings.ini")));
    QVERIFY(read.text.contains(QStringLiteral("registry.reg")));
}

// The windows need a QApplication, which this main function creates before the tests run.
QTEST_MAIN(TestHelpWindows)
#include "tst_help_windows.moc"
