#pragma once
// The device a printout is drawn on: a QPrinter for real (printer_canvas.h),
// a scripted one in tests, which counts pages and rows.

#include <QFont>
#include <QSize>
#include <QString>
#include <QStringList>

class PrintCanvas {
public:
    virtual ~PrintCanvas() = default;

    // The whole sheet in device pixels; drawing positions count from its corner.
    virtual QSize pageSize() const = 0;
    // Takes the printout's font, sized in points, at the device's resolution
    // and returns its character height in device pixels.
    virtual int setFont(const QFont &font) = 0;
    // From the top of a row to its baseline, with that font.
    virtual int ascent() const = 0;
    // The rows one line of text takes at `width` device pixels with that
    // font: broken between words, inside a word only when it is wider than a
    // row. An empty line is one empty row.
    virtual QStringList wrapLine(const QString &line, int width) const = 0;

    // The copies the user asked for, and whether the device makes them itself
    // (then the pages go out once).
    virtual int copyCount() const = 0;
    virtual bool collateCopies() const = 0;
    virtual bool makesCopies() const = 0;

    virtual bool beginJob(const QString &title) = 0;
    virtual bool newPage() = 0;
    virtual void drawText(int x, int baseline, const QString &text) = 0;
    // False when the printout did not come out whole (a file that could not
    // be written).
    virtual bool endJob() = 0;
    virtual void abortJob() = 0;
};
