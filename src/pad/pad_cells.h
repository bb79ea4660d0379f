#pragma once

#include <QFont>
#include <QStringView>

#include <vector>

class QPaintDevice;

// Which characters take exactly one cell of a font, and the rows Qt's word
// wrap (at word boundaries, else anywhere) gives a line of such characters,
// worked out from character counts as QTextLayout would find them, without
// shaping the line or keeping a layout for it.
class PadCells {
public:
    // Inert marks a plain character that breaksOnlyAtSpaces; an overhanging
    // one draws ink past its cell.
    enum : quint8 { Unknown = 0, Plain = 1, Overhang = 2, Other = 3, Inert = 0x80 };

    // device: whose metrics the layouts use (none: the screen's).
    void setFont(const QFont &font, const QPaintDevice *device = nullptr);
    const QFont &font() const { return cellFont; }
    qreal advance() const { return cellAdvance; }
    qint64 advance64() const { return cell64; }
    // The layout puts each character one advance on from the one before: no
    // letter or word spacing, no kerning pairs.
    bool countable() const { return byCount; }

    quint8 kindOf(QChar c)
    {
        const quint8 kind = classes[c.unicode()];
        return kind != Unknown ? kind : classify(c);
    }
    // One glyph of the font's one advance, overhanging or not.
    bool isCell(QChar c) { return (kindOf(c) & ~Inert) != Other; }

    // Between any two such characters Qt's line breaking has no break
    // opportunity: a run of them wraps only at spaces or anywhere.
    static bool breaksOnlyAtSpaces(QChar c);

    // The rows of text wrapped at rowWidth pixels; with starts, each row's
    // start is appended (the first is 0). 0 where only a layout can tell:
    // other characters, ink past a cell, a font that is not countable,
    // spaces other than U+0020, a run of spaces wider than the row, or
    // leading spaces before a word that does not fit.
    int wrapRows(QStringView text, qreal rowWidth, std::vector<qsizetype> *starts = nullptr);

private:
    quint8 classify(QChar c);

    QFont cellFont;
    const QPaintDevice *paintDevice = nullptr;
    std::vector<quint8> classes = std::vector<quint8>(0x10000, Unknown);
    qreal cellAdvance = 0;
    qreal cellWidth = 0;
    qint64 cell64 = 0;
    bool byCount = false;
    std::vector<quint8> breakBefore;
};
