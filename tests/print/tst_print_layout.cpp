// Pagination on a scripted canvas: rows per page, margins and spacing, word
// wrap, copies with and without collation, tabs, the printout's font, job
// titles, a font too tall for any page and a failing device; then the real
// printer canvas's font size and line breaking on a 1200 dpi PDF printer.

#include "printing/PrnTheTxtBucket.h"
#include "printing/printer_canvas.h"
#include "scripted_canvas.h"

#include <QDir>
#include <QFontMetricsF>
#include <QPrinter>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// "line 1" to "line n" with CR LF between them.
QString numberedLines(int count, bool finalBreak = false)
{
    // Joining puts breaks between the lines only; finalBreak adds the one after the last line,
    // which must not make a further row.
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines << QStringLiteral("line %1").arg(i);
    QString text = lines.join(QStringLiteral("\r\n"));
    if (finalBreak)
        text += QStringLiteral("\r\n");
    return text;
}

// A text-profile source in Courier New 10 points: on the scripted 100 dpi
// device 14 pixels high, rows 22 pixels apart, 43 rows between the margins
// of 75 pixels ((1100 - 150) / 22).
PrintSource textSource(const QString &text)
{
    // Only the text and the font are set; tests change nfo, tabSize or editorFont on the result
    // when they need to.
    PrintSource source;
    source.text = text;
    QFont font(QStringLiteral("Courier New"));
    // A size in points carries over to the printout as it is, so the expected numbers don't depend
    // on a screen resolution.
    font.setPointSize(10);
    source.editorFont = font;
    return source;
}

// Counts pages in the order they were printed, so repeated copies appear as pages of their own and
// a blank page appears as 0.
QList<int> rowsPerPage(const ScriptedCanvas &canvas)
{
    QList<int> counts;
    for (const auto &rows : canvas.pages)
        counts << int(rows.size());
    return counts;
}

// Sizes the font in pixels, as the editor does. Its point size then reads -1, so PrintFont has to
// convert.
QFont pixelFont(const QString &family, int pixels, bool bold = false)
{
    QFont font(family);
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// A PDF printer on a Letter sheet at 1200 dpi: 10200 by 13200 pixels.
std::unique_ptr<QPrinter> letterPdfPrinter(const QString &file)
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    // The file lies in the caller's temporary folder. Callers declare the folder before the
    // printer, so that it is removed after the printer is gone.
    printer->setOutputFileName(file);
    printer->setPageSize(QPageSize(QPageSize::Letter));
    return printer;
}

} // namespace

// Most tests run PrintText on a ScriptedCanvas whose sizes make the results countable by hand, or
// call one of the helper functions directly. The last two measure with a real PDF printer. Each
// test makes its own canvas and bucket, so nothing carries over between rows.
class TestPrintLayout : public QObject {
    Q_OBJECT

private slots:
    void pagesHoldLinesPerPageRows_data();
    void pagesHoldLinesPerPageRows();
    void rowsSitBetweenTheMargins_data();
    void rowsSitBetweenTheMargins();
    void wrappedRowsCountTowardThePage();
    void copies_data();
    void copies();
    void tabsBecomeSpaces_data();
    void tabsBecomeSpaces();
    void printFont_data();
    void printFont();
    void nfoPrintsInTheAsciiFontWhateverTheScreenFont();
    void jobTitle_data();
    void jobTitle();
    void jobCarriesItsTitle();
    void fontTooTallStopsBeforeAnyJob_data();
    void fontTooTallStopsBeforeAnyJob();
    void failingDevice_data();
    void failingDevice();
    void pdfSuggestion_data();
    void pdfSuggestion();
    void textLines_data();
    void textLines();
    void pixelFontPrintsAtItsScreenSize();
    void realRowsBreakBetweenWords();
};

void TestPrintLayout::pagesHoldLinesPerPageRows_data()
{
    QTest::addColumn<QString>("text");
    // The expected number of rows on each page, in order; the length of the list is the expected
    // number of pages.
    QTest::addColumn<QList<int>>("rows");
    // The job is opened and closed; its one page stays blank.
    QTest::newRow("empty text") << QString() << QList<int>{0};
    QTest::newRow("one line") << numberedLines(1) << QList<int>{1};
    // A full page must not be followed by a blank one: the next page is opened only for a further
    // row.
    QTest::newRow("exactly a page") << numberedLines(43) << QList<int>{43};
    QTest::newRow("a page and a final break") << numberedLines(43, true) << QList<int>{43};
    QTest::newRow("one line more") << numberedLines(44) << QList<int>{43, 1};
    QTest::newRow("two pages exactly") << numberedLines(86) << QList<int>{43, 43};
    // Each break ends an empty line, so 44 of them are 44 rows, and the last one moves to a second
    // page.
    QTest::newRow("empty lines count") << QStringLiteral("\r\n").repeated(44) << QList<int>{43, 1};
}

void TestPrintLayout::pagesHoldLinesPerPageRows()
{
    QFETCH(QString, text);
    QFETCH(QList<int>, rows);
    ScriptedCanvas canvas;
    PrnTheTxtBucket bucket;

    QCOMPARE(bucket.PrintText(canvas, textSource(text), QStringLiteral("t")), PrintResult::Printed);

    QCOMPARE(bucket.linesPerPage, 43);
    QVERIFY(canvas.begun);
    QVERIFY(canvas.ended);
    QCOMPARE(rowsPerPage(canvas), rows);
    // Every page starts at the top margin again.
    for (const auto &page : std::as_const(canvas.pages)) {
        // The ascent of the 14 pixel font is 14 * 3 / 4 = 10 in whole numbers. The blank page of
        // the empty text has no first row to look at.
        if (!page.isEmpty())
            QCOMPARE(page.first().baseline, 75 + 10);
    }
}

void TestPrintLayout::rowsSitBetweenTheMargins_data()
{
    QTest::addColumn<bool>("nfo");
    QTest::addColumn<int>("fontPixels");
    QTest::addColumn<int>("lineHeight");
    // The 950 pixels between the margins divided by the row height, rounded down: 950 / 22 = 43
    // and 950 / 13 = 73.
    QTest::addColumn<int>("linesPerPage");
    // Text rows get 8 device pixels of air.
    QTest::newRow("text, 10 points") << false << 14 << 22 << 43;
    // NFO rows are exactly one font height apart, so block rows touch: 9
    // points are 12.5 pixels at 100 dpi, whole pixels 13.
    QTest::newRow("NFO, 9 points") << true << 13 << 13 << 73;
}

void TestPrintLayout::rowsSitBetweenTheMargins()
{
    QFETCH(bool, nfo);
    QFETCH(int, fontPixels);
    QFETCH(int, lineHeight);
    QFETCH(int, linesPerPage);
    ScriptedCanvas canvas;
    PrnTheTxtBucket bucket;
    PrintSource source = textSource(numberedLines(3));
    // The source still carries Courier New 10 points. With nfo set, the expected 13 pixels come
    // from the NFO font's 9 points instead.
    source.nfo = nfo;

    QCOMPARE(bucket.PrintText(canvas, source, QStringLiteral("t")), PrintResult::Printed);

    QCOMPARE(canvas.fontPixels, fontPixels);
    QCOMPARE(bucket.lineHeight, lineHeight);
    QCOMPARE(bucket.linesPerPage, linesPerPage);
    QCOMPARE(canvas.pages.size(), 1);
    const auto &rows = canvas.pages.first();
    QCOMPARE(rows.size(), 3);
    // Baselines: the top margin (75) plus the ascent, then a row height apart.
    const int ascent = fontPixels * 3 / 4;
    // For text the baselines are 85, 107 and 129. For NFO the ascent is 13 * 3 / 4 = 9, which
    // gives 84, 97 and 110.
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(rows[i].x, 75);
        QCOMPARE(rows[i].baseline, 75 + ascent + i * lineHeight);
        QCOMPARE(rows[i].text, QStringLiteral("line %1").arg(i + 1));
    }
}

// The printable width is 850 - 2 * 75 = 700 pixels, 70 characters.
void TestPrintLayout::wrappedRowsCountTowardThePage()
{
    // Breaks into rows of 70, 70 and 10 characters on this canvas.
    const QString longLine = QString(150, QLatin1Char('w'));
    ScriptedCanvas canvas;
    PrnTheTxtBucket bucket;

    bucket.PrintText(canvas, textSource(numberedLines(42) + QStringLiteral("\r\n") + longLine),
                     QStringLiteral("t"));

    // Counts rows after wrapping, not lines of text: 42 short ones and 3 pieces. The first piece
    // fills row 43 of the first page and the other two go to the second, so a page break may fall
    // inside a line.
    QCOMPARE(bucket.lineCount, 45);
    QCOMPARE(rowsPerPage(canvas), (QList<int>{43, 2}));
    QCOMPARE(canvas.pages[0].last().text, longLine.left(70));
    QCOMPARE(canvas.pages[1][0].text, longLine.mid(70, 70));
    QCOMPARE(canvas.pages[1][1].text, longLine.mid(140));
}

void TestPrintLayout::copies_data()
{
    QTest::addColumn<int>("copies");
    QTest::addColumn<bool>("collate");
    QTest::addColumn<bool>("deviceCopies");
    QTest::addColumn<QStringList>("pageStarts");
    // 44 lines at 43 to a page make two pages, and their first rows tell them apart.
    const QString a = QStringLiteral("line 1"), b = QStringLiteral("line 44");
    QTest::newRow("one copy") << 1 << false << false << QStringList{a, b};
    // A count of 0 still prints the text once.
    QTest::newRow("no copies asked") << 0 << false << false << QStringList{a, b};
    QTest::newRow("two, uncollated") << 2 << false << false << QStringList{a, a, b, b};
    QTest::newRow("two, collated") << 2 << true << false << QStringList{a, b, a, b};
    QTest::newRow("three, uncollated") << 3 << false << false << QStringList{a, a, a, b, b, b};
    QTest::newRow("three, collated") << 3 << true << false << QStringList{a, b, a, b, a, b};
    // Repeating pages as well would give n * n copies.
    QTest::newRow("device copies, uncollated") << 2 << false << true << QStringList{a, b};
    // When the device makes the copies, the pages are sent once, whatever the count and the
    // collation.
    QTest::newRow("device copies, collated") << 3 << true << true << QStringList{a, b};
}

void TestPrintLayout::copies()
{
    QFETCH(int, copies);
    QFETCH(bool, collate);
    QFETCH(bool, deviceCopies);
    QFETCH(QStringList, pageStarts);
    ScriptedCanvas canvas;
    canvas.copiesAsked = copies;
    canvas.collate = collate;
    canvas.deviceCopies = deviceCopies;
    PrnTheTxtBucket bucket;

    QCOMPARE(bucket.PrintText(canvas, textSource(numberedLines(44)), QStringLiteral("t")),
             PrintResult::Printed);

    // Covers both the order of the pages and their number, so a copy too many fails as well.
    QCOMPARE(canvas.pageStarts(), pageStarts);
    // Every copy of a page is whole.
    for (const auto &rows : std::as_const(canvas.pages))
        QCOMPARE(rows.size(), rows.first().text == QLatin1String("line 1") ? 43 : 1);
}

void TestPrintLayout::tabsBecomeSpaces_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("tabSize");
    QTest::addColumn<QStringList>("rows");
    // The tab starts at column 3 and fills up to column 8, which takes 5 spaces.
    QTest::newRow("after three characters, size 8")
        << QStringLiteral("abc\tX") << 8 << QStringList{QStringLiteral("abc     X")};
    // The same text with stops every 4 columns: from 3 to 4 is a single space.
    QTest::newRow("size 4") << QStringLiteral("abc\tX") << 4 << QStringList{QStringLiteral("abc X")};
    // Columns are counted from the start of each line. Counting on from the "a" above would make
    // this tab shorter than 8 spaces.
    QTest::newRow("at a line start") << QStringLiteral("a\r\n\tX") << 8
                                     << QStringList{QStringLiteral("a"), QStringLiteral("        X")};
    // A size below 1 counts as 8 instead of dividing by zero.
    QTest::newRow("size 0") << QStringLiteral("ab\tX") << 0 << QStringList{QStringLiteral("ab      X")};
    // Negative sizes fall back to 8 in the same way as 0.
    QTest::newRow("negative size") << QStringLiteral("\tX") << -3
                                   << QStringList{QStringLiteral("        X")};
}

void TestPrintLayout::tabsBecomeSpaces()
{
    QFETCH(QString, text);
    QFETCH(int, tabSize);
    QFETCH(QStringList, rows);
    ScriptedCanvas canvas;
    PrnTheTxtBucket bucket;
    PrintSource source = textSource(text);
    source.tabSize = tabSize;

    bucket.PrintText(canvas, source, QStringLiteral("t"));

    // The rows are far shorter than the 70 characters that fit, so nothing wraps and each row is
    // one line of the text.
    QStringList printed;
    for (const DrawnRow &row : std::as_const(canvas.pages.first()))
        printed << row.text;
    QCOMPARE(printed, rows);
}

void TestPrintLayout::printFont_data()
{
    QTest::addColumn<bool>("nfo");
    QTest::addColumn<QFont>("editorFont");
    QTest::addColumn<qreal>("screenDpi");
    QTest::addColumn<QString>("family");
    QTest::addColumn<qreal>("points");
    QTest::addColumn<bool>("bold");
    // Family, size and weight of the editor font all differ from the expected ones, so none of
    // them may come through for an NFO.
    QTest::newRow("NFO") << true << pixelFont(QStringLiteral("VIDUD OVU"), 16, true) << 96.0
                         << "ASCII" << 9.0 << false;
    // Fixedsys is replaced by Courier New at a fixed 10 points, and its bold is dropped too. The
    // other text fonts keep their family and weight.
    QTest::newRow("Fixedsys") << false << pixelFont(QStringLiteral("Fixedsys"), 15, true) << 96.0
                              << "Courier New" << 10.0 << false;
    // The screen's pixels become points, so the printout has the size the
    // screen shows rather than a sixteenth of it.
    QTest::newRow("16 pixels at 96 dpi") << false << pixelFont(QStringLiteral("Courier New"), 16, true)
                                         << 96.0 << "Courier New" << 12.0 << true;
    // 13 * 72 / 96 = 9.75: the fraction is kept, so the size has to be passed on as a real number.
    QTest::newRow("13 pixels at 96 dpi") << false << pixelFont(QStringLiteral("Courier New"), 13)
                                         << 96.0 << "Courier New" << 9.75 << false;
    // The screen's resolution counts: the same 16 pixels are 16 * 72 / 120 = 9.6 points here,
    // against 12 at 96 dpi.
    QTest::newRow("16 pixels at 120 dpi") << false << pixelFont(QStringLiteral("Lucida"), 16) << 120.0
                                          << "Lucida" << 9.6 << false;
    QFont points(QStringLiteral("Courier New"));
    points.setPointSize(11);
    // 144 dpi would change the result if a size already in points were converted again.
    QTest::newRow("a size in points") << false << points << 144.0 << "Courier New" << 11.0 << false;
}

void TestPrintLayout::printFont()
{
    QFETCH(bool, nfo);
    QFETCH(QFont, editorFont);
    QFETCH(qreal, screenDpi);
    QFETCH(QString, family);
    QFETCH(qreal, points);
    QFETCH(bool, bold);

    const QFont font = PrintFont(nfo, editorFont, screenDpi);

    QCOMPARE(font.family(), family);
    QCOMPARE(font.pointSizeF(), points);
    // -1 means that the size is set in points. A pixel size would be taken as device pixels and
    // print tiny on a fine printer.
    QCOMPARE(font.pixelSize(), -1);
    QCOMPARE(font.bold(), bold);
}

// Follows the font through PrintText to the canvas, where printFont looks only at the function
// that picks it.
void TestPrintLayout::nfoPrintsInTheAsciiFontWhateverTheScreenFont()
{
    ScriptedCanvas canvas;
    PrnTheTxtBucket bucket;
    PrintSource source = textSource(QStringLiteral("\u00db\u00db"));
    source.nfo = true;
    source.editorFont = pixelFont(QStringLiteral("ASCII EGA"), 28, true);

    bucket.PrintText(canvas, source, QStringLiteral("t"));

    QCOMPARE(canvas.font.family(), QStringLiteral("ASCII"));
    QCOMPARE(canvas.font.pointSizeF(), 9.0);
    QVERIFY(!canvas.font.bold());
    // Equal heights mean that no space is added between NFO rows, which would cut through joined
    // block characters.
    QCOMPARE(bucket.lineHeight, canvas.fontPixels);
}

void TestPrintLayout::jobTitle_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("title");
    QTest::newRow("nfo file") << "/home/u/texts/readme.nfo" << "readme - Orvane";
    // The string "0" is how the program says that no file is open.
    QTest::newRow("no file") << "0" << "Untitled - Orvane";
    // Only the last extension is cut off.
    QTest::newRow("two extensions") << "/t/archive.tar.gz" << "archive.tar - Orvane";
    // A dot at the very start does not begin an extension; cutting there would leave an empty
    // name.
    QTest::newRow("leading dot") << "/t/.profile" << ".profile - Orvane";
    // The dot is looked for in the file name alone, otherwise the title would be cut inside the
    // folder's name.
    QTest::newRow("dot in a folder only") << "/my.dir/readme" << "readme - Orvane";
    QTest::newRow("trailing dot") << "/t/name." << "name - Orvane";
    // A backslash is a character of a Linux file name.
    QTest::newRow("backslash in the name") << "/t/a\\b.txt" << "a\\b - Orvane";
}

void TestPrintLayout::jobTitle()
{
    QFETCH(QString, file);
    QFETCH(QString, title);
    QCOMPARE(PrintJobTitle(file), title);
}

void TestPrintLayout::jobCarriesItsTitle()
{
    ScriptedCanvas canvas;
    PrnTheTxtBucket bucket;
    // The title is passed in ready-made; PrintText hands it to beginJob as it is.
    bucket.PrintText(canvas, textSource(QStringLiteral("x")), QStringLiteral("readme - Orvane"));
    QCOMPARE(canvas.title, QStringLiteral("readme - Orvane"));
}

void TestPrintLayout::fontTooTallStopsBeforeAnyJob_data()
{
    QTest::addColumn<bool>("nfo");
    QTest::addColumn<QFont>("editorFont");
    QTest::addColumn<QSize>("page");
    // 2000 screen pixels are 1500 points, taller than the sheet.
    QTest::newRow("huge text font") << false << pixelFont(QStringLiteral("Courier New"), 2000)
                                    << QSize(850, 1100);
    // The sheet is lower than one 13 pixel row. With the two margins taken off, its height even
    // becomes negative (12 - 150 = -138), and that has to end as 0 rows per page, not as a
    // negative count.
    QTest::newRow("NFO on a strip of paper") << true << pixelFont(QStringLiteral("ASCII"), 16)
                                             << QSize(850, 12);
}

void TestPrintLayout::fontTooTallStopsBeforeAnyJob()
{
    QFETCH(bool, nfo);
    QFETCH(QFont, editorFont);
    QFETCH(QSize, page);
    ScriptedCanvas canvas;
    canvas.page = page;
    PrnTheTxtBucket bucket;
    PrintSource source = textSource(numberedLines(3));
    source.nfo = nfo;
    source.editorFont = editorFont;

    QCOMPARE(bucket.PrintText(canvas, source, QStringLiteral("t")), PrintResult::NothingFits);

    QCOMPARE(bucket.linesPerPage, 0);
    // The check comes before beginJob, so there is no job to abort and no blank sheet comes out.
    QVERIFY(!canvas.begun);
    QVERIFY(canvas.pages.isEmpty());
}

void TestPrintLayout::failingDevice_data()
{
    QTest::addColumn<bool>("refuseBegin");
    // Counts calls of newPage, and beginJob supplies the first page itself. So 1 stands for the
    // second page that is printed.
    QTest::addColumn<int>("failingNewPage");
    QTest::addColumn<bool>("failingEnd");
    QTest::addColumn<int>("copies");
    QTest::addColumn<int>("result");
    QTest::addColumn<bool>("aborted");
    // A job that never began has nothing to abort, and it has a result of its own, apart from a
    // failure during printing.
    QTest::newRow("job refused") << true << 0 << false << 1 << int(PrintResult::NotStarted) << false;
    QTest::newRow("second page fails") << false << 1 << false << 1 << int(PrintResult::Failed) << true;
    // With two uncollated copies the first new page is the repeat of page one, so this covers the
    // copy loop rather than the step to the next page.
    QTest::newRow("repeated page fails") << false << 1 << false << 2 << int(PrintResult::Failed) << true;
    // The failure shows only when the job is closed. By then it has ended, so no abort follows.
    QTest::newRow("output not written") << false << 0 << true << 1 << int(PrintResult::Failed) << false;
}

void TestPrintLayout::failingDevice()
{
    QFETCH(bool, refuseBegin);
    QFETCH(int, failingNewPage);
    QFETCH(bool, failingEnd);
    QFETCH(int, copies);
    QFETCH(int, result);
    QFETCH(bool, aborted);
    ScriptedCanvas canvas;
    canvas.refuseBegin = refuseBegin;
    canvas.failingNewPage = failingNewPage;
    canvas.failingEnd = failingEnd;
    canvas.copiesAsked = copies;
    PrnTheTxtBucket bucket;

    QCOMPARE(int(bucket.PrintText(canvas, textSource(numberedLines(44)), QStringLiteral("t"))),
             result);

    QCOMPARE(canvas.aborted, aborted);
    // After a failure the job stops there.
    if (aborted) {
        // An aborted job must not be ended as well, and the one page recorded is the one that
        // beginJob opened.
        QVERIFY(!canvas.ended);
        QCOMPARE(canvas.pages.size(), 1);
    }
}

void TestPrintLayout::pdfSuggestion_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("expected");
    const QString home = QStringLiteral("/home/someone");
    // A folder that exists on the machine running the test, since the suggestion stays beside the
    // document only then.
    const QString folder = QDir::tempPath();
    QTest::newRow("document's folder") << folder + "/readme.nfo" << folder + "/readme.pdf";
    QTest::newRow("no file") << "0" << home + "/Untitled.pdf";
    // The folder is missing, so the suggestion moves to the home folder but keeps the document's
    // name.
    QTest::newRow("folder gone") << "/no/such/folder/notes.txt" << home + "/notes.pdf";
}

void TestPrintLayout::pdfSuggestion()
{
    QFETCH(QString, file);
    QFETCH(QString, expected);
    QCOMPARE(PrintFileSuggestion(file, QStringLiteral("/home/someone")), expected);
}

void TestPrintLayout::textLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");
    // Empty text has no lines at all, whereas a single break makes one empty line, as two rows
    // further down.
    QTest::newRow("empty") << QString() << QStringList{};
    QTest::newRow("one line") << "a" << QStringList{"a"};
    QTest::newRow("final break left out") << "a\r\n" << QStringList{"a"};
    QTest::newRow("only a break") << "\r\n" << QStringList{""};
    // Only the last break is left out; the one before it ends an empty line that has to be
    // printed.
    QTest::newRow("empty line before the end") << "a\r\n\r\n" << QStringList{"a", ""};
    QTest::newRow("CR, LF and CR LF") << "a\rb\nc\r\nd" << QStringList{"a", "b", "c", "d"};
    // CR LF is one break only in that order. Here LF and CR each end a line, with an empty one
    // between them.
    QTest::newRow("LF CR is two breaks") << "a\n\rb" << QStringList{"a", "", "b"};
}

void TestPrintLayout::textLines()
{
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    QCOMPARE(PrintTextLines(text), lines);
}

// The editor's 16 pixels are 12 points: 200 pixels on a 1200 dpi printer,
// not 16.
void TestPrintLayout::pixelFontPrintsAtItsScreenSize()
{
    QTemporaryDir dir;
    auto printer = letterPdfPrinter(dir.filePath(QStringLiteral("x.pdf")));
    PrinterCanvas canvas(*printer);

    const int pixels =
        canvas.setFont(PrintFont(false, pixelFont(QStringLiteral("DejaVu Sans Mono"), 16), 96));

    // The expected 200 pixels hold at this resolution only, so a different default would show up
    // here first.
    QCOMPARE(printer->resolution(), 1200);
    QCOMPARE(pixels, 200);
    QCOMPARE(canvas.pageSize(), QSize(10200, 13200));
    // In printer pixels, somewhere between half and all of the font's 200. An ascent measured for
    // the screen would be far below 100.
    QVERIFY(canvas.ascent() > 100 && canvas.ascent() < 200);
}

// Laid out on the printer itself at the width between the margins (7 inches,
// 8400 pixels): 80 columns of 10 points fit one row, longer lines break
// between words, a word longer than a row inside it.
void TestPrintLayout::realRowsBreakBetweenWords()
{
    QTemporaryDir dir;
    auto printer = letterPdfPrinter(dir.filePath(QStringLiteral("x.pdf")));
    PrinterCanvas canvas(*printer);
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setPointSize(10);
    canvas.setFont(font);
    QFont deviceFont = font;
    // The 10 points in printer pixels: 10 * 1200 / 72 = 166.7, rounded to 167.
    deviceFont.setPixelSize(167);
    // Measures for the printer, not the screen, so the widths are in the same pixels as the row
    // width below.
    const QFontMetricsF metrics(deviceFont, printer.get());
    const int width = 8400;

    // A character of this font is about 0.6 of its size wide, some 100 pixels here, so 80 of them
    // take about 8000 of the 8400.
    const QString eighty(80, QLatin1Char('x'));
    QCOMPARE(canvas.wrapLine(eighty, width), QStringList{eighty});
    // An empty line gives one empty row, not none, or blank lines would vanish from the printout.
    QCOMPARE(canvas.wrapLine(QString(), width), QStringList{QString()});

    const QString words = QStringLiteral("word ").repeated(30);
    const QStringList wordRows = canvas.wrapLine(words, width);
    QCOMPARE(wordRows.size(), 2);
    // The pieces add up to the line again, so no character is lost at a break, not even the space
    // where it falls.
    QCOMPARE(wordRows.join(QString()), words);
    for (const QString &row : wordRows)
        QVERIFY2(row.startsWith(QLatin1String("word ")), qPrintable(row));

    const QString oneWord(200, QLatin1Char('m'));
    const QStringList pieces = canvas.wrapLine(oneWord, width);
    // About 83 characters fit a row, so 200 without a space need three.
    QCOMPARE(pieces.size(), 3);
    QCOMPARE(pieces.join(QString()), oneWord);
    // The joined text would be right even if a row ran past the margin, so each width is measured
    // too.
    for (const QString &row : pieces)
        QVERIFY(metrics.horizontalAdvance(row) <= width);
}

// Creates the Qt application object before the tests run; fonts and their metrics need it.
QTEST_MAIN(TestPrintLayout)
#include "tst_print_layout.moc"
