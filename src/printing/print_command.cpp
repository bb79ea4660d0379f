/*
 * Carries the print command from its menu action to the message that ends it. Checks for a way to
 * print come first, then the dialog fills in the printer the bucket keeps, the editor's text and
 * settings are gathered, and the bucket prints them through a canvas on that same printer. A
 * refusal or cancel on the way returns before any job starts.
 */
#include "main/form01_main.h"

#include "editor/Tmemopad.h"
#include "messages/message_boxes.h"
#include "messages/message_table.h"
#include "platform/seams.h"
#include "printing/PrnTheTxtBucket.h"
#include "printing/printer_canvas.h"

#include <QAction>
#include <QDir>
#include <QPrinter>

void TformMain::Print1Click()
{
    if (!platform::printers().canPrint()) {
        ErrorBox(MessageText(Msg::string_noPrinter));
        return;
    }
    // Without printers Qt's dialog still offers printing to a PDF file.
    if (platform::printers().installedPrinters().join(QString()).isEmpty()
        && QuestionBox(MessageText(Msg::string_noDefaultPrinter)) != platform::IDYES)
        return;

    // Held by reference: the dialog's choices must land in the very printer that the canvas draws
    // on and the messages below read.
    PrnTheTxtBucket &bucket = GetPrintBucket();
    QPrinter &printer = bucket.Printer();
    if (!platform::pickerDialogs().choosePrinter(
            this, printer, PrintFileSuggestion(currentFile, QDir::homePath())))
        return;

    PrintSource source;
    // Drawn as the editor draws it (the NFO font's stand-ins).
    source.text = Memo1->shownText(Memo1->text());
    source.nfo = isNfoProfile;
    source.editorFont = Memo1->font();
    source.screenDpi = Memo1->logicalDpiY();
    source.tabSize = EffectiveTabSize();
    PrinterCanvas canvas(printer);
    const PrintResult result = bucket.PrintText(canvas, source, PrintJobTitle(currentFile));

    // Both conditions count: PDF output with no file name is reported under the printer's name
    // instead.
    const bool toFile =
        printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty();
    const QString target = toFile ? QDir::toNativeSeparators(printer.outputFileName())
                                  : printer.printerName();
    switch (result) {
    case PrintResult::Printed:
        break;
    case PrintResult::NothingFits:
        ErrorBox(tr("The font is too tall for the page: not one line fits on it. "
                    "Nothing was printed."));
        break;
    case PrintResult::NotStarted:
        // A single arg call fills the text, so a file name that itself contains %1 is shown
        // unchanged.
        ErrorBox(toFile ? tr("The file %1 could not be written. Nothing was printed.").arg(target)
                        : tr("The printer %1 did not accept the print job.").arg(target));
        break;
    case PrintResult::Failed:
        ErrorBox(toFile ? tr("The file %1 could not be written completely.").arg(target)
                        : tr("The print job on the printer %1 failed.").arg(target));
        break;
    }
}

// Call once, after Print1 exists: a second connection would run the whole command twice per
// trigger.
void TformMain::connectPrintCommands()
{
    connect(Print1, &QAction::triggered, this, &TformMain::Print1Click);
    Print1->setEnabled(true);
}
