/*
 * Turns a text into printed pages on a PrintCanvas. PrintText expands the tabs and picks the font,
 * PrintDocument measures the sheet, wraps the text into layoutLines and opens the job, and
 * PrintPages walks currentLine through those rows. Copies the device does not make come from
 * moving currentLine back, to the page's first row or, when collating, to the first row of all.
 * The steps share the bucket's fields, so the font must be set before ComputeLayout runs, and the
 * layout must stand before PrintPages.
 */
#include "printing/PrnTheTxtBucket.h"

#include "editor/caret_helpers.h"
#include "printing/print_canvas.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPrinter>

#include <algorithm>

namespace {

// Margins as parts of the sheet: 0.75 inch on an 8.5 by 11 inch page.
constexpr double kTopMarginPart = 0.06818181818181818;  // 3/44
constexpr double kLeftMarginPart = 0.08823529411764706; // 3/34
// Other texts get this much air between rows; NFO rows touch.
constexpr int kTextLineGap = 8;

PrnTheTxtBucket *theBucket = nullptr;

void freeBucket()
{
    delete theBucket;
    // Cleared so that a later GetPrintBucket makes a new bucket instead of returning a dangling
    // one.
    theBucket = nullptr;
}

// The document's name without folder and last extension; a leading dot is
// part of the name.
QString titleStem(const QString &currentFile)
{
    if (currentFile == QLatin1String("0") || currentFile.isEmpty())
        return QCoreApplication::translate("PrnTheTxtBucket", "Untitled");
    // Without a slash lastIndexOf gives -1, so mid(0) keeps the whole string. "/a/b.tar.gz" ends
    // as "b.tar", and ".profile" stays whole because its dot is at 0.
    QString name = currentFile.mid(currentFile.lastIndexOf(QLatin1Char('/')) + 1);
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot > 0)
        name.truncate(dot);
    return name;
}

} // namespace

PrnTheTxtBucket::PrnTheTxtBucket() = default;
// Defined here, where QPrinter is a complete type; the header only declares it, and unique_ptr
// needs the full type to delete it.
PrnTheTxtBucket::~PrnTheTxtBucket() = default;

PrnTheTxtBucket &GetPrintBucket()
{
    if (!theBucket) {
        theBucket = new PrnTheTxtBucket;
        // Its printer must go while the print support is still loaded.
        qAddPostRoutine(freeBucket);
    }
    return *theBucket;
}

QPrinter &PrnTheTxtBucket::Printer()
{
    // Replacing the printer destroys the old one, so a reference from an earlier call must not be
    // kept.
    if (!printer || !printer->isValid())
        printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *printer;
}

QFont PrintFont(bool nfo, const QFont &editorFont, qreal screenDpi)
{
    if (nfo) {
        QFont font(QStringLiteral("ASCII"));
        font.setPointSize(9);
        return font;
    }
    if (editorFont.family().compare(QLatin1String("Fixedsys"), Qt::CaseInsensitive) == 0) {
        QFont font(QStringLiteral("Courier New"));
        font.setPointSize(10);
        return font;
    }
    // pixelSize() is -1 for a font sized in points, which then passes unchanged. 16 pixels at 96
    // DPI become 12 points.
    QFont font = editorFont;
    // A size in pixels means screen pixels; on a printer of 600 dots per inch
    // and more it would print a fraction of its size.
    if (font.pixelSize() > 0)
        font.setPointSizeF(font.pixelSize() * 72.0 / (screenDpi > 0 ? screenDpi : 96.0));
    return font;
}

QString PrintJobTitle(const QString &currentFile)
{
    return titleStem(currentFile) + QLatin1String(" - Orvane");
}

QString PrintFileSuggestion(const QString &currentFile, const QString &homeFolder)
{
    QString folder = homeFolder;
    if (currentFile != QLatin1String("0") && !currentFile.isEmpty()) {
        const QFileInfo documentFolder(QFileInfo(currentFile).absolutePath());
        if (documentFolder.isDir() && documentFolder.isWritable())
            folder = documentFolder.absoluteFilePath();
    }
    return QDir(folder).filePath(titleStem(currentFile) + QLatin1String(".pdf"));
}

QStringList PrintTextLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        lines.append(text.mid(start, i - start));
        // CR LF counts as one break: "a\r\n\nb" gives "a", "" and "b".
        if (c == QLatin1Char('\r') && i + 1 < size && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    if (start < size)
        lines.append(text.mid(start));
    return lines;
}

PrintResult PrnTheTxtBucket::PrintText(PrintCanvas &canvas, const PrintSource &source,
                                       const QString &title)
{
    useNfoFont = source.nfo;
    // A tab size below 1 would leave no column to move to.
    layoutText = ExpandTabsInText(source.text, source.tabSize < 1 ? 8 : source.tabSize);
    layoutFont = PrintFont(useNfoFont, source.editorFont, source.screenDpi);
    return PrintDocument(canvas, title);
}

PrintResult PrnTheTxtBucket::PrintDocument(PrintCanvas &canvas, const QString &title)
{
    // Comes first because ComputeLayout needs the height, and ascent and wrapLine measure with
    // this font.
    fontHeight = canvas.setFont(layoutFont);
    ComputeLayout(canvas);
    layoutLines.clear();
    lineCount = 0;
    firstLine = 0;
    currentLine = 0;
    // Without room for one row every page would stay empty, without end.
    if (linesPerPage < 1)
        return PrintResult::NothingFits;

    baselineOffset = canvas.ascent();
    const int width = std::max(1, canvas.pageSize().width() - 2 * leftMargin);
    for (const QString &line : PrintTextLines(layoutText))
        layoutLines += canvas.wrapLine(line, width);
    lineCount = int(layoutLines.size());

    // A device that makes the copies itself gets the pages once; otherwise at least one pass is
    // made, whatever count is reported.
    copies = canvas.makesCopies() ? 1 : std::max(1, canvas.copyCount());
    collate = canvas.collateCopies();

    if (!canvas.beginJob(title))
        return PrintResult::NotStarted;
    if (!PrintPages(canvas)) {
        canvas.abortJob();
        return PrintResult::Failed;
    }
    return canvas.endJob() ? PrintResult::Printed : PrintResult::Failed;
}

void PrnTheTxtBucket::ComputeLayout(const PrintCanvas &canvas)
{
    const QSize page = canvas.pageSize();
    lineHeight = useNfoFont ? fontHeight : fontHeight + kTextLineGap;
    topMargin = int(page.height() * kTopMarginPart);
    // A sheet 7016 pixels high has margins of 478, which leaves 6060; rows of 75 pixels then give
    // 80 per page, the part row being dropped.
    linesPerPage = lineHeight > 0 ? int((page.height() - 2.0 * topMargin) / lineHeight) : 0;
    leftMargin = int(page.width() * kLeftMarginPart);
}

bool PrnTheTxtBucket::PrintPages(PrintCanvas &canvas)
{
    copiesLeft = copies;
    while (currentLine < lineCount) {
        penY = topMargin;
        linesOnPage = 0;
        pageFirstLine = currentLine;
        // RepeatPageIfNeeded may set currentLine and linesOnPage back, and this loop then prints
        // the same page again. With 5 rows, 2 per page and 2 uncollated copies, the sheets hold
        // rows 0-1, 0-1, 2-3, 2-3, 4, 4.
        while (linesOnPage < linesPerPage && currentLine < lineCount) {
            PrintLine(canvas);
            // The counters and penY move on before the repeat check, which may reset them; moved
            // afterwards, a repeated page would start one row late.
            ++currentLine;
            ++linesOnPage;
            penY += lineHeight;
            if (!RepeatPageIfNeeded(canvas))
                return false;
        }
        // A new page is started only when rows remain, so no blank sheet follows the last one.
        if (currentLine < lineCount && !canvas.newPage())
            return false;
        if (!RepeatDocumentIfNeeded(canvas))
            return false;
    }
    return true;
}

void PrnTheTxtBucket::PrintLine(PrintCanvas &canvas)
{
    // The device puts the baseline at the position given.
    canvas.drawText(leftMargin, penY + baselineOffset, layoutLines.at(currentLine));
}

bool PrnTheTxtBucket::RepeatPageIfNeeded(PrintCanvas &canvas)
{
    if (collate)
        return true;
    // Goes on only when the page is full or the text has ended, as the last page may be short.
    if (linesOnPage != linesPerPage && currentLine != lineCount)
        return true;
    if (copiesLeft >= 2) {
        if (!canvas.newPage())
            return false;
        penY = topMargin;
        linesOnPage = 0;
        currentLine = pageFirstLine;
        --copiesLeft;
    } else {
        // The last copy of this page is done; the next page needs the full count again.
        copiesLeft = copies;
    }
    return true;
}

bool PrnTheTxtBucket::RepeatDocumentIfNeeded(PrintCanvas &canvas)
{
    if (!collate || currentLine != lineCount || copiesLeft <= 1)
        return true;
    if (!canvas.newPage())
        return false;
    // PrintPages' outer loop sees rows left again and prints the whole text once more.
    currentLine = firstLine;
    --copiesLeft;
    return true;
}
