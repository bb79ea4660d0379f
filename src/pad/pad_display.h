#pragma once

#include <QString>
#include <QStringView>

#include <vector>

// Characters the view draws and measures as other characters, for display
// only: the text keeps its own. A font may hold glyphs at stand-ins (in the
// Private Use Area, say) for characters that Qt's layout hides, such as
// control characters, or for which the font's own place shows another glyph.
// Every UTF-16 unit maps to one unit, so positions and columns stay the
// text's.
class PadDisplayMap {
public:
    PadDisplayMap() : units(0x10000)
    {
        for (std::size_t i = 0; i < units.size(); ++i)
            units[i] = char16_t(i);
    }

    void set(char16_t from, char16_t to) { units[from] = to; }
    char16_t operator()(char16_t c) const { return units[c]; }
    QChar operator()(QChar c) const { return QChar(units[c.unicode()]); }

    QString shown(QString text) const
    {
        char16_t *d = reinterpret_cast<char16_t *>(text.data());
        for (qsizetype i = 0, n = text.size(); i < n; ++i)
            d[i] = units[d[i]];
        return text;
    }

private:
    std::vector<char16_t> units;
};
