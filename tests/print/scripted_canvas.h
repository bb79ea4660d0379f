#pragma once
// A print canvas that records pages and rows instead of printing. Its device
// has `dpi` pixels per inch, every character is `charWidth` pixels wide and a
// line breaks into rows of as many characters as fit; the ascent is three
// quarters of the font height.

#include "printing/print_canvas.h"

#include <QVector>

#include <algorithm>
#include <cmath>

struct DrawnRow {
    int x = 0;
    int baseline = 0;
    QString text;
};

class ScriptedCanvas : public PrintCanvas {
public:
    // A Letter sheet at 100 dots per inch.
    QSize page{850, 1100};
    int dpi = 100;
    int charWidth = 10;
    int copiesAsked = 1;
    bool collate = false;
    bool deviceCopies = false;
    bool refuseBegin = false;
    int failingNewPage = 0; // the n-th new page fails; 0: none
    bool failingEnd = false;

    QFont font;
    int fontPixels = 0;
    QString title;
    bool begun = false, ended = false, aborted = false;
    int newPages = 0;
    QVector<QVector<DrawnRow>> pages;

    QSize pageSize() const override { return page; }
    int setFont(const QFont &f) override
    {
        font = f;
        fontPixels = int(std::lround(f.pointSizeF() * dpi / 72.0));
        return fontPixels;
    }
    int ascent() const override { return fontPixels * 3 / 4; }
    QStringList wrapLine(const QString &line, int width) const override
    {
        if (line.isEmpty())
            return {QString()};
        const int perRow = std::max(1, width / charWidth);
        QStringList rows;
        for (int i = 0; i < line.size(); i += perRow)
            rows << line.mid(i, perRow);
        return rows;
    }
    int copyCount() const override { return copiesAsked; }
    bool collateCopies() const override { return collate; }
    bool makesCopies() const override { return deviceCopies; }
    bool beginJob(const QString &jobTitle) override
    {
        if (refuseBegin)
            return false;
        begun = true;
        title = jobTitle;
        pages.append(QVector<DrawnRow>());
        return true;
    }
    bool newPage() override
    {
        if (++newPages == failingNewPage)
            return false;
        pages.append(QVector<DrawnRow>());
        return true;
    }
    void drawText(int x, int baseline, const QString &text) override
    {
        pages.last().append(DrawnRow{x, baseline, text});
    }
    bool endJob() override
    {
        ended = true;
        return !failingEnd;
    }
    void abortJob() override { aborted = true; }

    // The first row of every page, to tell pages apart.
    QStringList pageStarts() const
    {
        QStringList starts;
        for (const auto &rows : pages)
            starts << (rows.isEmpty() ? QString() : rows.first().text);
        return starts;
    }
};
