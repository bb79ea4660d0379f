#include "printing/printer_canvas.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QPrinter>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <cmath>

PrinterCanvas::PrinterCanvas(QPrinter &printer)
    : printer(printer)
{
}

PrinterCanvas::~PrinterCanvas()
{
    if (painter.isActive())
        painter.end();
}

QSize PrinterCanvas::pageSize() const
{
    return printer.paperRect(QPrinter::DevicePixel).size().toSize();
}

int PrinterCanvas::setFont(const QFont &font)
{
    // Points become whole device pixels, so rows spaced by this height meet
    // the glyph cells exactly.
    const qreal points = font.pointSizeF();
    const int pixels = points > 0
        ? std::max(1, int(std::lround(points * printer.logicalDpiY() / 72.0)))
        : std::max(1, font.pixelSize());
    deviceFont = font;
    deviceFont.setPixelSize(pixels);
    return pixels;
}

int PrinterCanvas::ascent() const
{
    return int(std::lround(QFontMetricsF(deviceFont, &printer).ascent()));
}

QStringList PrinterCanvas::wrapLine(const QString &line, int width) const
{
    QStringList rows;
    QTextLayout layout(line, deviceFont, &printer);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine row = layout.createLine(); row.isValid(); row = layout.createLine()) {
        row.setLineWidth(width);
        rows.append(line.mid(row.textStart(), row.textLength()));
    }
    layout.endLayout();
    if (rows.isEmpty())
        rows.append(QString());
    return rows;
}

int PrinterCanvas::copyCount() const
{
    return printer.copyCount();
}

bool PrinterCanvas::collateCopies() const
{
    return printer.collateCopies();
}

bool PrinterCanvas::makesCopies() const
{
    return printer.supportsMultipleCopies();
}

bool PrinterCanvas::beginJob(const QString &title)
{
    printer.setDocName(title);
    if (!painter.begin(&printer))
        return false;
    // Unless the printer is set to full page, the painter starts at the
    // printable area; the margins count from the sheet's edge.
    const QPointF printable = printer.pageRect(QPrinter::DevicePixel).topLeft()
        - printer.paperRect(QPrinter::DevicePixel).topLeft();
    painter.translate(-printable);
    painter.setFont(deviceFont);
    // The editor's colours are for the screen (white NFO text on navy).
    painter.setPen(Qt::black);
    return true;
}

bool PrinterCanvas::newPage()
{
    return printer.newPage();
}

void PrinterCanvas::drawText(int x, int baseline, const QString &text)
{
    painter.drawText(x, baseline, text);
}

bool PrinterCanvas::endJob()
{
    if (!painter.end() || printer.printerState() == QPrinter::Error)
        return false;
    // The PDF writer does not report a failed write of its own.
    const QString file = printer.outputFileName();
    if (printer.outputFormat() == QPrinter::PdfFormat && !file.isEmpty())
        return QFileInfo(file).size() > 0;
    return true;
}

void PrinterCanvas::abortJob()
{
    printer.abort();
    if (painter.isActive())
        painter.end();
}
