#pragma once
// The print canvas on a real QPrinter: a printer of the system or a PDF file.

#include "printing/print_canvas.h"

#include <QPainter>
#include <QPoint>

class QPrinter;

class PrinterCanvas final : public PrintCanvas {
public:
    explicit PrinterCanvas(QPrinter &printer);
    ~PrinterCanvas() override;

    QSize pageSize() const override;
    int setFont(const QFont &font) override;
    int ascent() const override;
    QStringList wrapLine(const QString &line, int width) const override;
    int copyCount() const override;
    bool collateCopies() const override;
    bool makesCopies() const override;
    bool beginJob(const QString &title) override;
    bool newPage() override;
    void drawText(int x, int baseline, const QString &text) override;
    bool endJob() override;
    void abortJob() override;

private:
    QPrinter &printer;
    QPainter painter;
    QFont deviceFont; // sized in device pixels
};
