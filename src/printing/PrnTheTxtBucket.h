#pragma once
// Printing of the editor's whole text: its lines are laid out at the width
// between the page's margins and printed one below the other, page by page,
// with the copies made here when the device does not make them itself.

#include <QFont>
#include <QString>
#include <QStringList>

#include <memory>

class PrintCanvas;
class QPrinter;

enum class PrintResult {
    Printed,
    NothingFits, // not one line fits a page; no job was started
    NotStarted,  // the device refused the job
    Failed,      // the job broke off or its output was not written
};

// What is printed and how the editor shows it.
struct PrintSource {
    QString text;         // the editor's whole text
    bool nfo = false;     // shown in the NFO profile
    QFont editorFont;
    qreal screenDpi = 96; // the editor's logical DPI, for a font sized in pixels
    int tabSize = 8;      // the tab size in force; below 1 counts as 8
};

class PrnTheTxtBucket {
public:
    PrnTheTxtBucket();
    ~PrnTheTxtBucket();
    PrnTheTxtBucket(const PrnTheTxtBucket &) = delete;
    PrnTheTxtBucket &operator=(const PrnTheTxtBucket &) = delete;

    bool useNfoFont = false;
    int lineHeight = 0;    // device pixels from one row to the next
    int linesOnPage = 0;
    int currentLine = 0;   // next row of layoutLines to print
    int firstLine = 0;
    int pageFirstLine = 0;
    int lineCount = 0;
    int linesPerPage = 0;
    int topMargin = 0;     // also the bottom margin
    int leftMargin = 0;    // also the right margin
    int penY = 0;
    int copies = 1;
    int copiesLeft = 1;
    bool collate = false;

    // The last printout's text (tabs expanded), font and rows as laid out on
    // the device; kept until the next print.
    QString layoutText;
    QFont layoutFont;
    QStringList layoutLines;
    int fontHeight = 0;     // character height on the device
    int baselineOffset = 0; // from a row's top to its baseline

    // The printer kept between prints, so the user's choices stay; made anew
    // when the printer it named is gone.
    QPrinter &Printer();

    PrintResult PrintText(PrintCanvas &canvas, const PrintSource &source, const QString &title);
    PrintResult PrintDocument(PrintCanvas &canvas, const QString &title);
    void ComputeLayout(const PrintCanvas &canvas);
    bool PrintPages(PrintCanvas &canvas);
    void PrintLine(PrintCanvas &canvas);
    bool RepeatPageIfNeeded(PrintCanvas &canvas);
    bool RepeatDocumentIfNeeded(PrintCanvas &canvas);

private:
    std::unique_ptr<QPrinter> printer;
};

// The one bucket of the process, made at the first print and freed when the
// application object goes.
PrnTheTxtBucket &GetPrintBucket();

// The printout's font: "ASCII" 9 points for NFO texts, so that block rows
// join; "Courier New" 10 points for a text shown in "Fixedsys"; else the
// editor's font, a size in pixels turned into points through the screen's DPI.
QFont PrintFont(bool nfo, const QFont &editorFont, qreal screenDpi);

// "<name without its last extension> - Orvane"; "Untitled - Orvane" when
// there is no file ("0").
QString PrintJobTitle(const QString &currentFile);

// The PDF file proposed for "Print to File": named like the document, in its
// folder when that can be written, else in the home folder.
QString PrintFileSuggestion(const QString &currentFile, const QString &homeFolder);

// The text's lines as the editor's line list has them: CR LF, CR and LF end
// a line, and an empty last line is left out.
QStringList PrintTextLines(const QString &text);
