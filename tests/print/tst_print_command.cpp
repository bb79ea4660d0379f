// File > Print on the real main window: the printer checks and the question
// without printers, the dialog's PDF proposal, and real PDF files printed
// through QPrinter and read back with poppler's tools: page count, text,
// title, copies, the NFO font with its rows of blocks joined, the tab size in
// force, and the errors for a font too tall for a page and an unwritable file.

#include "editor/Tmemopad.h"
#include "main/app_forms.h"
#include "main/form01_main.h"
#include "printing/PrnTheTxtBucket.h"
#include "settings/settings_catalogue.h"
#include "support/main_window_test.h"
#include "support/modal_driver.h"

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QtTest>

#include <algorithm>

namespace {

// Its fields are read at call time, so a test may change them at any point between init() and
// Print1Click(). By default printing is possible but no printer is installed, the state that
// brings up the question; tests that want none put a name in the list.
class ScriptedPrinters : public platform::Printers {
public:
    bool available = true;
    QStringList names;
    bool canPrint() override { return available; }
    QStringList installedPrinters() override { return names; }
};

// Answers the print dialog: a PDF file on Letter paper, the proposed file
// unless another is set, with the copies and collation of the script.
class ScriptedPrintDialog : public platform::FontColorPrintDialogs {
public:
    // One entry for each call of choosePrinter, so the size tells how often the dialog was reached
    // and the text which file was offered.
    QStringList proposals;
    bool accept = true;
    QString outputFile;
    int copies = 1;
    bool collate = false;

    bool chooseFont(QWidget *, QFont &) override { return false; }
    bool chooseColor(QWidget *, QColor &) override { return false; }
    bool choosePrinter(QWidget *, QPrinter &printer, const QString &pdfFileName) override
    {
        // Recorded before the accept check, so a cancelled dialog still counts as shown.
        proposals << pdfFileName;
        // Leaves the printer untouched, as nothing of a cancelled dialog may reach the job.
        if (!accept)
            return false;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(outputFile.isEmpty() ? pdfFileName : outputFile);
        printer.setPageSize(QPageSize(QPageSize::Letter));
        // Set on every accepted call, also when the script asks for the default of one copy, so
        // the count comes from this test's script and not from what the printer held before.
        printer.setCopyCount(copies);
        printer.setCollateCopies(collate);
        return true;
    }
};

using PrintersSeam = platform::ScopedSeam<platform::Printers, platform::setPrinters>;
using PickerSeam = platform::ScopedSeam<platform::FontColorPrintDialogs, platform::setPickerDialogs>;

// Output of one of poppler's tools; fails the test when it cannot run.
QByteArray runTool(const QString &tool, const QStringList &arguments)
{
    // A missing tool, a timeout and a failing exit code all end in an empty array. Callers then
    // compare empty text with the expected content.
    const QString path = QStandardPaths::findExecutable(tool);
    if (path.isEmpty()) {
        qWarning("%s not found: scripts/setup installs poppler-utils", qPrintable(tool));
        return QByteArray();
    }
    QProcess process;
    process.start(path, arguments);
    // Waits at most 60000 ms for the tool. The test stands still meanwhile, and the output is
    // collected by the process object until it is read below.
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        qWarning("%s failed: %s", qPrintable(tool), process.readAllStandardError().constData());
        return QByteArray();
    }
    return process.readAllStandardOutput();
}

// The text of each page, as pdftotext reads it (pages end with a form feed).
QStringList pdfPages(const QString &pdf)
{
    const QString text = QString::fromUtf8(runTool(QStringLiteral("pdftotext"),
                                                   {QStringLiteral("-layout"), pdf, QStringLiteral("-")}));
    QStringList pages = text.split(QLatin1Char('\f'));
    // Two pages arrive as "A\fB\f" and split into "A", "B" and an empty piece, which is dropped
    // here. Only one piece goes, so a blank last page still counts as a page; empty output from a
    // failed tool gives an empty list.
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// Looks for a line such as "Pages:   3" and gives "3". The colon is part of the match, so a field
// that merely begins with the same letters is not taken. A field that is not there gives a null
// string.
QString pdfInfo(const QString &pdf, const QString &field)
{
    const QStringList lines = QString::fromUtf8(runTool(QStringLiteral("pdfinfo"), {pdf}))
                                  .split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        if (line.startsWith(field + QLatin1Char(':')))
            return line.mid(field.size() + 1).trimmed();
    }
    return QString();
}

// Trimming removes the indentation that the -layout option keeps for the page margin, so rows
// compare equal to the document's lines. It also makes this helper unfit for checking leading
// spaces.
QStringList nonEmptyLines(const QString &page)
{
    QStringList lines;
    for (const QString &line : page.split(QLatin1Char('\n'))) {
        if (!line.trimmed().isEmpty())
            lines << line.trimmed();
    }
    return lines;
}

QString numberedLines(int count)
{
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines << QStringLiteral("line %1").arg(i);
    return lines.join(QStringLiteral("\r\n"));
}

} // namespace

// The usual course of a test is to fill the scripts, load a file with openDocument(), call
// Print1Click() and look at three things: the message boxes shown, the dialog's proposals and the
// PDF beside the document. The bucket from GetPrintBucket() is read afterwards for the layout that
// was used.
class TestPrintCommand : public MainWindowTest {
    Q_OBJECT

private slots:
    // Qt Test runs init() before and cleanup() after each data row as well, so every row starts
    // with an empty folder and default scripts.
    void init();
    void cleanup();

    void ctrlPPrints();
    // Qt Test finds the rows of a test by the _data suffix; the two names must stay in step.
    void withoutPrintersAskFirst_data();
    void withoutPrintersAskFirst();
    void noPrintingAtAll();
    void cancelledDialogPrintsNothing();
    void pdfHoldsTheWholeText();
    void copiesInThePdf_data();
    void copiesInThePdf();
    void nfoPrintsInTheAsciiFontWithRowsJoined();
    void nfoPrintsWhatTheScreenShows_data();
    void nfoPrintsWhatTheScreenShows();
    void tabSizeInForce_data();
    void tabSizeInForce();
    void fontTooTallIsRefused();
    void unwritableFileIsReported();
    void qtDialogWritesTheProposedPdf();
    void qtDialogOffersOnlyWhatIsHonoured();

private:
    // A fresh folder for each run. Documents are written here and the PDFs are proposed here, so a
    // file found in it was made by the current row.
    std::unique_ptr<QTemporaryDir> documents;
    std::unique_ptr<ScriptedPrinters> printers;
    std::unique_ptr<ScriptedPrintDialog> dialog;
    // The seams are given plain pointers to the two scripts above, so they must go first. Their
    // place after the scripts keeps that order even when the members are destroyed without
    // cleanup().
    std::unique_ptr<PrintersSeam> printersSeam;
    std::unique_ptr<PickerSeam> dialogSeam;

    // A window with the file of that name and bytes loaded.
    AppForms openDocument(const QString &name, const QByteArray &bytes);
    QString documentPath(const QString &name) const { return documents->filePath(name); }
};

void TestPrintCommand::init()
{
    startWindowTest(true);
    documents = std::make_unique<QTemporaryDir>();
    printers = std::make_unique<ScriptedPrinters>();
    dialog = std::make_unique<ScriptedPrintDialog>();
    // The scripts have to exist before the seams that point to them, and the seams before a test
    // can print.
    printersSeam = std::make_unique<PrintersSeam>(printers.get());
    dialogSeam = std::make_unique<PickerSeam>(dialog.get());
}

void TestPrintCommand::cleanup()
{
    // The reverse of init(): the platform lets go of the scripts before they are deleted.
    dialogSeam.reset();
    printersSeam.reset();
    dialog.reset();
    printers.reset();
    documents.reset();
    stopWindowTest();
}

// Writes the bytes unchanged, so a test decides on encoding and line breaks itself. The extension
// matters too: the .nfo tests rely on it to get the NFO profile. A failed write or load only warns
// here, and the checks of the calling test follow.
AppForms TestPrintCommand::openDocument(const QString &name, const QByteArray &bytes)
{
    QFile file(documentPath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qWarning("cannot write %s", qPrintable(file.fileName()));
    // Flushes the buffered bytes; LoadDocument() opens the file by name and would otherwise find
    // it incomplete.
    file.close();
    AppForms forms = CreateForms(args());
    if (!forms.main->LoadDocument(file.fileName(), QString()))
        qWarning("cannot load %s", qPrintable(file.fileName()));
    return forms;
}

// The one test that goes through the shortcut instead of calling Print1Click(). Qt delivers
// shortcuts only to the active window, hence the wait before the key is sent.
void TestPrintCommand::ctrlPPrints()
{
    printers->names = {QStringLiteral("Office")};
    AppForms forms = openDocument(QStringLiteral("notes.txt"), "hello");
    TformMain &form = *forms.main;
    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    form.Memo1->setFocus();

    QVERIFY(form.Print1->isEnabled());
    QCOMPARE(form.Print1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
    // Sent to the editor, which has the focus while a user types, to show that it does not keep
    // Ctrl+P for itself. The click returns after the whole job, so the file can be checked at
    // once.
    QTest::keyClick(form.Memo1, Qt::Key_P, Qt::ControlModifier);

    // The proposal is the document's own path with .txt replaced by .pdf.
    QCOMPARE(dialog->proposals, QStringList{documentPath(QStringLiteral("notes.pdf"))});
    QVERIFY(QFileInfo(documentPath(QStringLiteral("notes.pdf"))).size() > 0);
}

void TestPrintCommand::withoutPrintersAskFirst_data()
{
    QTest::addColumn<QStringList>("installed");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("printed");
    QTest::newRow("none, Yes") << QStringList{} << int(platform::IDYES) << true << true;
    QTest::newRow("none, No") << QStringList{} << int(platform::IDNO) << true << false;
    // A list holding just an empty name counts as no printer, so the question comes as it does for
    // an empty list.
    QTest::newRow("nameless") << QStringList{QString()} << int(platform::IDNO) << true << false;
    // The answer No is queued although no question is due: if one came, nothing would be printed
    // and the row would fail on both counts.
    QTest::newRow("one installed") << QStringList{QStringLiteral("Office")} << int(platform::IDNO)
                                   << false << true;
}

void TestPrintCommand::withoutPrintersAskFirst()
{
    QFETCH(QStringList, installed);
    QFETCH(int, answer);
    QFETCH(bool, asked);
    QFETCH(bool, printed);
    printers->names = installed;
    boxes->answers.enqueue(answer);
    AppForms forms = openDocument(QStringLiteral("notes.txt"), "hello");

    forms.main->Print1Click();

    // One box at most: with a printer there is none, and after the answer no second message
    // follows, whether Yes or No.
    QCOMPARE(boxes->shown.size(), asked ? 1 : 0);
    if (asked) {
        QCOMPARE(boxes->shown[0].text, QStringLiteral("No default printer found, try to print anyway?"));
        QCOMPARE(boxes->shown[0].icon, platform::MessageIcon::Question);
        QCOMPARE(boxes->shown[0].buttons, platform::MessageButtons::YesNo);
    }
    // The dialog and the file go together: No stops the command before the dialog, while Yes leads
    // through it to a finished PDF.
    QCOMPARE(dialog->proposals.size(), printed ? 1 : 0);
    QCOMPARE(QFile::exists(documentPath(QStringLiteral("notes.pdf"))), printed);
}

// The list of printers is empty here as well, yet a single error appears and no question. The
// check for printing as such therefore comes before the one for installed printers and ends the
// command.
void TestPrintCommand::noPrintingAtAll()
{
    printers->available = false;
    AppForms forms = openDocument(QStringLiteral("notes.txt"), "hello");

    forms.main->Print1Click();

    QCOMPARE(boxes->shown.size(), 1);
    QCOMPARE(boxes->shown[0].text, QStringLiteral("No printer found"));
    QCOMPARE(boxes->shown[0].icon, platform::MessageIcon::Error);
    QVERIFY(dialog->proposals.isEmpty());
}

void TestPrintCommand::cancelledDialogPrintsNothing()
{
    printers->names = {QStringLiteral("Office")};
    dialog->accept = false;
    AppForms forms = openDocument(QStringLiteral("notes.txt"), "hello");

    forms.main->Print1Click();

    // Shows that the command got as far as the dialog; without this check the test would also pass
    // if it had stopped earlier.
    QCOMPARE(dialog->proposals.size(), 1);
    QVERIFY(boxes->shown.isEmpty());
    // Compares the whole folder, so a PDF left under another name is noticed too.
    QCOMPARE(QDir(documents->path()).entryList(QDir::Files), QStringList{QStringLiteral("notes.txt")});
}

// 150 lines in the text profile's 13 screen pixels (9.75 points) make three
// Letter pages; every line arrives, in order, and the title is the job's.
void TestPrintCommand::pdfHoldsTheWholeText()
{
    boxes->answers.enqueue(platform::IDYES);
    AppForms forms = openDocument(QStringLiteral("notes.txt"), numberedLines(150).toLatin1());

    forms.main->Print1Click();

    const QString pdf = documentPath(QStringLiteral("notes.pdf"));
    QCOMPARE(dialog->proposals, QStringList{pdf});
    QCOMPARE(boxes->shown.size(), 1); // the question only
    // Three pages for 150 lines means 50 to 74 lines on a page: 49 would need a fourth page and 75
    // would fit on two.
    QCOMPARE(pdfInfo(pdf, QStringLiteral("Pages")), QStringLiteral("3"));
    QCOMPARE(pdfInfo(pdf, QStringLiteral("Title")), QStringLiteral("notes - Orvane"));
    const QStringList pages = pdfPages(pdf);
    QCOMPARE(pages.size(), 3);
    QStringList printed;
    for (const QString &page : pages)
        printed += nonEmptyLines(page);
    // The rows of all pages are joined in page order, so a line lost, doubled or moved at a page
    // break shows up here.
    QCOMPARE(printed, numberedLines(150).split(QStringLiteral("\r\n")));
    const int perPage = GetPrintBucket().linesPerPage;
    QCOMPARE(nonEmptyLines(pages[1]).first(), QStringLiteral("line %1").arg(perPage + 1));
}

void TestPrintCommand::copiesInThePdf_data()
{
    QTest::addColumn<bool>("collate");
    QTest::addColumn<QList<int>>("pageOrder");
    // The numbers are pages of the document counted from 0, in the order in which they must stand
    // in the file: two copies of three pages make six.
    QTest::newRow("uncollated") << false << QList<int>{0, 0, 1, 1, 2, 2};
    QTest::newRow("collated") << true << QList<int>{0, 1, 2, 0, 1, 2};
}

// The PDF writer makes no copies itself, so they are pages of the file.
void TestPrintCommand::copiesInThePdf()
{
    QFETCH(bool, collate);
    QFETCH(QList<int>, pageOrder);
    printers->names = {QStringLiteral("Office")};
    dialog->copies = 2;
    dialog->collate = collate;
    AppForms forms = openDocument(QStringLiteral("notes.txt"), numberedLines(150).toLatin1());

    forms.main->Print1Click();

    const int perPage = GetPrintBucket().linesPerPage;
    QStringList expected, starts;
    for (int page : pageOrder)
        expected << QStringLiteral("line %1").arg(page * perPage + 1);
    for (const QString &page : pdfPages(documentPath(QStringLiteral("notes.pdf"))))
        starts << nonEmptyLines(page).value(0);
    QCOMPARE(starts, expected);
}

// Two rows of full blocks (byte 0xDB) in the "ASCII" font at 9 points touch:
// rendered at 300 dpi without smoothing, a column through them is one dark
// run two font heights (2 x 37.5 pixels) long. The first row's top and its
// first cell's left edge lie on the margins, 0.75 inch (225 pixels) from the
// sheet's edges.
void TestPrintCommand::nfoPrintsInTheAsciiFontWithRowsJoined()
{
    printers->names = {QStringLiteral("Office")};
    AppForms forms = openDocument(QStringLiteral("art.nfo"),
                                  QByteArray("\xdb\xdb\xdb\xdb\r\n\xdb\xdb\xdb\xdb\r\n\r\nHELLO\r\n"));
    // Checked first because the "ASCII" font comes with the NFO profile; under the text profile
    // the measurements below would mean nothing.
    QVERIFY(forms.main->isNfoProfile);

    forms.main->Print1Click();

    QVERIFY(boxes->shown.isEmpty());
    QCOMPARE(GetPrintBucket().layoutFont.family(), QStringLiteral("ASCII"));
    const QString pdf = documentPath(QStringLiteral("art.pdf"));
    QVERIFY(pdfPages(pdf).value(0).contains(QLatin1String("HELLO")));
    QVERIFY(runTool(QStringLiteral("pdffonts"), {pdf}).contains("ASCII"));

    const QString image = documents->filePath(QStringLiteral("page"));
    // Called for the file it writes: with -gray and -singlefile the page lands in the given name
    // plus ".pgm". Smoothing is off so that edges are not blurred into grey, which would shift the
    // measured lengths.
    runTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("300"),
                                         QStringLiteral("-gray"), QStringLiteral("-aa"),
                                         QStringLiteral("no"), QStringLiteral("-aaVector"),
                                         QStringLiteral("no"), QStringLiteral("-singlefile"), pdf, image});
    QImage page(image + QStringLiteral(".pgm"));
    QVERIFY(!page.isNull());
    const auto dark = [&page](int x, int y) { return qGray(page.pixel(x, y)) < 128; };
    // Nine pixels to the right of the left margin, so that the column runs through the blocks and
    // not along their edge.
    const int x = 225 + 9;
    int longest = 0, run = 0, top = -1;
    for (int y = 0; y < page.height(); ++y) {
        // A single light pixel resets the run, so a gap between the two rows would leave about 37
        // pixels instead of 75. The empty third line of the document keeps the letters of HELLO
        // out of the run.
        run = dark(x, y) ? run + 1 : 0;
        if (run > longest) {
            longest = run;
            // The run ends at y, so a run of 75 pixels ending at 299 starts at 299 - 75 + 1 = 225,
            // the top margin.
            top = y - run + 1;
        }
    }
    // Two font heights are 75 pixels; two more or less are allowed for rounding to whole pixels.
    QVERIFY2(longest >= 73 && longest <= 77, qPrintable(QString::number(longest)));
    QVERIFY2(qAbs(top - 225) <= 2, qPrintable(QString::number(top)));
    int left = 0;
    // Scans ten pixels below the top edge, well inside the first row. The width check comes before
    // the pixel is read, so a row without ink ends the loop at the sheet's edge.
    while (left < page.width() && !dark(left, top + 10))
        ++left;
    QVERIFY2(qAbs(left - 225) <= 2, qPrintable(QString::number(left)));
}

void TestPrintCommand::nfoPrintsWhatTheScreenShows_data()
{
    QTest::addColumn<QByteArray>("codePage1252");
    QTest::addColumn<QByteArray>("unicode");
    // Both columns describe the same glyphs: byte 0x81 on the first line stands where U+00FC
    // stands on the second, and 0xDB where U+2588 does. Plain letters are written as escapes too,
    // because an e directly after \xe1 would be read as part of that escape.
    QTest::newRow("letters of a UTF-8 NFO")
        << QByteArray("\x47\x72\x81\xe1\x65\x3a\x20\x84\x20\x81\x20\x82\x20\xb0\x20\xdb")
        << QStringLiteral("Gr\u00fc\u00dfe: \u00e4 \u00fc \u00e9 \u2591 \u2588").toUtf8();
    QTest::newRow("bytes Qt's layout hides")
        << QByteArray("[\x01\x10\x81\xad\x7f]")
        << QStringLiteral("[\u263a\u25ba\u00fc\u00a1\u2302]").toUtf8();
}

// An NFO read in code page 1252 and the same glyphs in a UTF-8 NFO print as
// the same page, the bytes Qt's layout hides and the letters of a Unicode
// NFO drawn as the screen draws them; neither page is blank.
void TestPrintCommand::nfoPrintsWhatTheScreenShows()
{
    QFETCH(QByteArray, codePage1252);
    QFETCH(QByteArray, unicode);
    printers->names = {QStringLiteral("Office")};
    QList<QImage> pages;
    // As many full blocks as the first document has bytes, one byte to a cell, as a ruler for the
    // width check at the end.
    const QByteArray blocks(codePage1252.size(), '\xdb');
    // The order fixes the indexes used below: 0 is the single-byte file, 1 the UTF-8 file, 2 the
    // blocks. Each has its own name, so PDFs and images do not overwrite one another.
    for (const auto &[name, bytes] :
         {std::pair{"oem", codePage1252}, std::pair{"utf8", unicode}, std::pair{"blocks", blocks}}) {
        AppForms forms = openDocument(QLatin1String(name) + QStringLiteral(".nfo"), bytes);
        QVERIFY(forms.main->isNfoProfile);
        forms.main->Print1Click();
        QVERIFY(boxes->shown.isEmpty());
        const QString pdf = documentPath(QLatin1String(name) + QStringLiteral(".pdf"));
        const QString image = documents->filePath(QLatin1String(name));
        runTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("150"), QStringLiteral("-gray"),
                                             QStringLiteral("-aa"), QStringLiteral("no"),
                                             QStringLiteral("-aaVector"), QStringLiteral("no"),
                                             QStringLiteral("-singlefile"), pdf, image});
        pages << QImage(image + QStringLiteral(".pgm"));
        QVERIFY(!pages.last().isNull());
    }
    // Compares the images pixel by pixel. Two blank pages would be equal as well, which is why the
    // ink is measured next.
    QCOMPARE(pages[1], pages[0]);
    // Ink in every cell: the line reaches as far as a line of as many full
    // blocks, less at most the blank columns of its first and last glyph.
    const auto inkWidth = [](const QImage &page) {
        // Start values outside the page, so the first dark pixel replaces both. Without one the
        // result is 0 minus the page width, a negative number no printed line can give.
        int left = page.width(), right = -1;
        // The single line of text stands at the top, so a quarter of the page is enough.
        for (int y = 0; y < page.height() / 4; ++y) {
            for (int x = 0; x < page.width(); ++x) {
                if (qGray(page.pixel(x, y)) < 128) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
            }
        }
        return right - left + 1;
    };
    // If 16 blocks measured 240 pixels, a cell would be 15 wide, and the text would need more than
    // 225 pixels of ink to count as more than 15 cells. The 0.01 in the upper limit absorbs the
    // rounding of the division.
    const double cell = double(inkWidth(pages[2])) / blocks.size();
    const double cells = inkWidth(pages[0]) / cell;
    QVERIFY2(cells > codePage1252.size() - 1 && cells <= codePage1252.size() + 0.01,
             qPrintable(QString::number(cells)));
}

void TestPrintCommand::tabSizeInForce_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("noCustomTabOnNfo");
    QTest::addColumn<QString>("tabSize");
    QTest::addColumn<QString>("row");
    // The tab follows one letter, so with stops every 8 columns it becomes 7 spaces and with stops
    // every 4 it becomes 3. The first two rows differ only in noCustomTabOnNfo, which decides
    // whether the user's 4 applies to an NFO.
    QTest::newRow("NFO keeps 8") << "x.nfo" << "1" << "4" << "a       b";
    QTest::newRow("NFO with the user's size") << "x.nfo" << "0" << "4" << "a   b";
    QTest::newRow("text") << "x.txt" << "1" << "4" << "a   b";
    QTest::newRow("size 0 counts as 8") << "x.txt" << "1" << "0" << "a       b";
}

void TestPrintCommand::tabSizeInForce()
{
    QFETCH(QString, file);
    QFETCH(QString, noCustomTabOnNfo);
    QFETCH(QString, tabSize);
    QFETCH(QString, row);
    printers->names = {QStringLiteral("Office")};
    AppForms forms = openDocument(file, "a\tb");
    TformMain &form = *forms.main;
    // Changed after the file is loaded, so the job has to use the values in force when it prints.
    form.SetSetting(form.settings().noCustomTabOnNfo, noCustomTabOnNfo);
    form.SetSetting(form.settings().tabSize, tabSize);

    form.Print1Click();

    QVERIFY(boxes->shown.isEmpty());
    // Taken from the bucket's laid-out lines, where the spaces can be counted exactly. The
    // document has no line break, so there is one row.
    QCOMPARE(GetPrintBucket().layoutLines, QStringList{row});
}

void TestPrintCommand::fontTooTallIsRefused()
{
    printers->names = {QStringLiteral("Office")};
    AppForms forms = openDocument(QStringLiteral("notes.txt"), "hello");
    QFont font = forms.main->Memo1->font();
    // By the ratio of 13 pixels to 9.75 points this is 22500 points, while a Letter sheet is 792
    // points high. It is set on the editor, from which the job takes its font size.
    font.setPixelSize(30000);
    forms.main->Memo1->setFont(font);

    forms.main->Print1Click();

    QCOMPARE(boxes->shown.size(), 1);
    QCOMPARE(boxes->shown[0].icon, platform::MessageIcon::Error);
    QVERIFY(boxes->shown[0].text.contains(QLatin1String("too tall")));
    // The refusal leaves no file behind, not even an empty one.
    QVERIFY(!QFile::exists(documentPath(QStringLiteral("notes.pdf"))));
}

void TestPrintCommand::unwritableFileIsReported()
{
    printers->names = {QStringLiteral("Office")};
    // The dialog accepts this path without complaint, so the error has to come from the job, and
    // its text must name the file.
    dialog->outputFile = QStringLiteral("/no/such/folder/notes.pdf");
    AppForms forms = openDocument(QStringLiteral("notes.txt"), "hello");

    forms.main->Print1Click();

    QCOMPARE(boxes->shown.size(), 1);
    QCOMPARE(boxes->shown[0].icon, platform::MessageIcon::Error);
    QVERIFY2(boxes->shown[0].text.contains(QLatin1String("/no/such/folder/notes.pdf")),
             qPrintable(boxes->shown[0].text));
}

// Qt's own dialog without printers: "Print to File (PDF)" is chosen with the
// document's name in its folder, and OK writes that file.
void TestPrintCommand::qtDialogWritesTheProposedPdf()
{
    if (!QPrinterInfo::availablePrinterNames().isEmpty())
        QSKIP("printers are installed here; this would print on one");
    // Removes the scripted dialog so that Qt's own one opens. The scripted printers stay and list
    // none, so the question still comes and needs the Yes queued below. cleanup() may reset the
    // empty pointer again.
    dialogSeam.reset();
    boxes->answers.enqueue(platform::IDYES);
    // No script sets the copies here, and copiesInThePdf asks for two; a count left on this
    // printer would alter the file.
    GetPrintBucket().Printer().setCopyCount(1);
    AppForms forms = openDocument(QStringLiteral("notes.txt"), numberedLines(5).toLatin1());

    QString target, fileName;
    bool shown = false;
    // Registered before Print1Click(), which does not return until the dialog is closed. The parts
    // are looked up by their object names in Qt's dialog; one that is not found leaves its string
    // empty and fails the comparison below.
    WhenModalShows<QPrintDialog>([&](QPrintDialog *printDialog) {
        shown = true;
        if (auto *targets = printDialog->findChild<QComboBox *>(QStringLiteral("printers")))
            target = targets->currentText();
        if (auto *name = printDialog->findChild<QLineEdit *>(QStringLiteral("filename")))
            fileName = name->text();
        const auto buttonBoxes = printDialog->findChildren<QDialogButtonBox *>();
        for (QDialogButtonBox *box : buttonBoxes) {
            if (QPushButton *ok = box->button(QDialogButtonBox::Ok)) {
                ok->click();
                break;
            }
        }
        // If OK did not close the dialog, it is closed here, so that the test fails in its checks
        // instead of hanging.
        if (printDialog->isVisible())
            printDialog->reject();
    });
    forms.main->Print1Click();

    const QString pdf = documentPath(QStringLiteral("notes.pdf"));
    // Shows that the callback ran at all; otherwise the empty strings would be blamed on the
    // dialog's content.
    QVERIFY(shown);
    QCOMPARE(target, QStringLiteral("Print to File (PDF)"));
    QCOMPARE(fileName, pdf);
    QCOMPARE(nonEmptyLines(pdfPages(pdf).value(0)), numberedLines(5).split(QStringLiteral("\r\n")));
}

// The job prints every page in order with its own margins: Qt's dialog for a
// PDF file offers no page range or page set, no reverse order, no two-sided
// printing, no margins and no print server job options; the printer, the
// file, copies, collation and the paper stay.
void TestPrintCommand::qtDialogOffersOnlyWhatIsHonoured()
{
    if (!QPrinterInfo::availablePrinterNames().isEmpty())
        QSKIP("printers are installed here; the dialog would open on one");
    dialogSeam.reset();
    boxes->answers.enqueue(platform::IDYES);
    AppForms forms = openDocument(QStringLiteral("notes.txt"), numberedLines(5).toLatin1());

    QStringList offered;   // parts that must stay
    QStringList unwanted;  // parts shown that the job would ignore
    bool propertiesShown = false;
    // Asks whether the part would be visible in its window, so a part inside a hidden group counts
    // as not shown. So does a part that does not exist.
    const auto shown = [](QWidget *window, const char *name) {
        auto *part = window->findChild<QWidget *>(QLatin1String(name));
        return part && part->isVisibleTo(window);
    };
    WhenModalShows<QPrintDialog>([&](QPrintDialog *printDialog) {
        // Open the options part as the "Options >>" button does.
        if (auto *options = printDialog->findChild<QWidget *>(QStringLiteral("QPrintSettingsOutput")))
            options->show();
        for (const char *name : {"printers", "filename", "copies", "collate"})
            if (shown(printDialog, name))
                offered << QLatin1String(name);
        for (const char *name : {"printAll", "printRange", "from", "to", "pageSetCombo", "reverse"})
            if (shown(printDialog, name))
                unwanted << QLatin1String(name);
        // Two-sided printing sits on the tab that is not the current one.
        if (auto *duplex = printDialog->findChild<QWidget *>(QStringLiteral("duplex")); duplex && !duplex->isHidden())
            unwanted << QStringLiteral("duplex");

        // Set up before the button is clicked, because the properties dialog is modal too and the
        // click returns only after it closes. It runs inside the callback of the print dialog.
        WhenModalShows<QDialog>([&](QDialog *properties) {
            // The callback accepts any QDialog, so the class name tells whether it was the
            // properties dialog that opened and not, say, a message.
            propertiesShown = qstrcmp(properties->metaObject()->className(), "QPrintPropertiesDialog") == 0;
            for (const char *name : {"pageSizeCombo", "portrait"})
                if (shown(properties, name))
                    offered << QLatin1String(name);
            for (const char *name : {"topMargin", "leftMargin", "rightMargin", "bottomMargin"})
                if (shown(properties, name))
                    unwanted << QLatin1String(name);
            auto *tabs = properties->findChild<QTabWidget *>(QStringLiteral("tabs"));
            auto *job = properties->findChild<QWidget *>(QStringLiteral("QCupsJobWidget"));
            // The job options may be a tab's page or lie deeper inside one, so both cases are
            // tested. Without the tabs or the CUPS widget there is nothing to offer and the loop
            // does not run.
            for (int i = 0; tabs && job && i < tabs->count(); ++i)
                if ((tabs->widget(i) == job || tabs->widget(i)->isAncestorOf(job)) && tabs->isTabVisible(i))
                    unwanted << QStringLiteral("job options");
            properties->reject();
        });
        if (auto *properties = printDialog->findChild<QPushButton *>(QStringLiteral("properties")))
            properties->click();
        // Cancels the print dialog, so that Print1Click() returns without printing.
        printDialog->reject();
    });
    forms.main->Print1Click();

    QVERIFY(propertiesShown);
    // The order is that of the lookups above: four parts from the print dialog, then two from its
    // properties.
    QCOMPARE(offered, (QStringList{"printers", "filename", "copies", "collate", "pageSizeCombo", "portrait"}));
    QVERIFY2(unwanted.isEmpty(), qPrintable(unwanted.join(QLatin1String(", "))));
    QVERIFY(!QFile::exists(documentPath(QStringLiteral("notes.pdf"))));
}

// The class with Q_OBJECT is defined in this .cpp file, so its moc output has to be included after
// it.
QTEST_MAIN(TestPrintCommand)
#include "tst_print_command.moc"
