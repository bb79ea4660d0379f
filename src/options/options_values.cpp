/*
 * Converts between stored settings and what the dialog's controls work with, and checks typed
 * numbers, without keeping any state. Fonts make a round trip: DialogFontOf() prepares the font
 * for the font dialog and PreferencesFromDialogFont() turns the choice back, so both need the same
 * screen density. Stored words become radio indexes when the page is filled and words again when
 * it is saved, with unknown values landing on a fallback.
 */
#include "options/options_values.h"

#include "settings/settings_catalogue.h"

#include <QCoreApplication>
#include <QtMath>

#include <cmath>

bool operator==(const FontPreferences &a, const FontPreferences &b)
{
    return a.name == b.name && a.size == b.size && a.height == b.height && a.bold == b.bold
        && a.italic == b.italic && a.charset == b.charset;
}

QString fontDescription(const FontPreferences &font)
{
    QString text = QLatin1Char(' ') + font.name + QLatin1String(", ") + QString::number(font.size);
    if (font.bold)
        text += QCoreApplication::translate("TformOptions", ", bold");
    if (font.italic)
        text += QCoreApplication::translate("TformOptions", ", italic");
    return text;
}

int PixelHeightOfPoints(qreal points, int logicalDpiY)
{
    // 12 points at 96 dpi give 12 * 96 / 72 = 16, stored as -16.
    return -qRound(points * logicalDpiY / 72.0);
}

QFont DialogFontOf(const FontPreferences &font, int logicalDpiY)
{
    QFont result(font.name);
    // The height is applied after the size and wins, as in the editor.
    qreal points = font.size;
    // A height of -16 at 96 dpi opens the font dialog at 12 points whatever the size says. Without
    // a height or a usable density the size counts.
    if (font.height != 0 && logicalDpiY > 0)
        points = std::abs(font.height) * 72.0 / logicalDpiY;
    if (points > 0)
        result.setPointSizeF(points);
    result.setBold(font.bold);
    result.setItalic(font.italic);
    return result;
}

FontPreferences PreferencesFromDialogFont(const QFont &chosen, const FontPreferences &before,
                                          int logicalDpiY)
{
    FontPreferences result = before;
    result.name = chosen.family();
    // Qt returns -1 here for a font set in pixels, so its points are worked out from the pixel
    // size below.
    qreal points = chosen.pointSizeF();
    if (points <= 0 && chosen.pixelSize() > 0 && logicalDpiY > 0)
        points = chosen.pixelSize() * 72.0 / logicalDpiY;
    // When no size can be found, the earlier size and height both stay. Otherwise the height comes
    // from the unrounded points: 10.5 at 96 dpi stores size 11 but height -14, and DialogFontOf()
    // gets 10.5 back from that height.
    if (points > 0) {
        result.size = qRound(points);
        result.height = PixelHeightOfPoints(points, logicalDpiY);
    }
    result.bold = chosen.bold();
    result.italic = chosen.italic();
    // Qt fonts have no character set: the one before stays (255 keeps the
    // block-art fonts drawn without smoothing).
    result.charset = before.charset;
    return result;
}

QString FontStyleWordOf(bool bold, bool italic)
{
    // The combined case comes first, or a bold italic font would be stored as plain bold.
    if (bold && italic)
        return FontStyleWord::boldItalic;
    if (bold)
        return FontStyleWord::bold;
    if (italic)
        return FontStyleWord::italic;
    return FontStyleWord::normal;
}

bool StyleWordIsBold(const QString &word)
{
    return word == FontStyleWord::bold || word == FontStyleWord::boldItalic;
}

bool StyleWordIsItalic(const QString &word)
{
    return word == FontStyleWord::italic || word == FontStyleWord::boldItalic;
}

int FontSelectionIndex(const QString &word)
{
    for (int i = 0; i < 4; ++i) {
        if (word == FontSelectionWord::all[i])
            return i;
    }
    // Matches the default of FontSelectionWordAt(), so an unknown word turns into that fallback
    // word if the selection is stored unchanged.
    return 2;
}

QString FontSelectionWordAt(int index)
{
    switch (index) {
    case 0: return FontSelectionWord::alwaysAscii;
    case 1: return FontSelectionWord::alwaysAnsi;
    case 3: return FontSelectionWord::extensionSelectDefaultAnsi;
    // Index 2 comes through here together with -1 and anything else out of range.
    default: return FontSelectionWord::extensionSelectDefaultAscii;
    }
}

int FollowIndex(const QString &word)
{
    for (int i = 0; i < 4; ++i) {
        if (word == FollowWord::all[i])
            return i;
    }
    return 0;
}

QString FollowWordAt(int index)
{
    switch (index) {
    case 1: return FollowWord::click;
    case 2: return FollowWord::doubleClick;
    case 3: return FollowWord::ctrlClick;
    default: return FollowWord::none;
    }
}

int RecentCountIndex(int stored)
{
    // A stored -3 shows as 0 and 35 shows as 20.
    return qBound(0, stored, 20);
}

namespace {

bool integerOf(const QString &text, int &number)
{
    bool ok = false;
    // toInt() also fails on values beyond the int range, so those count as no integer.
    number = text.toInt(&ok);
    return ok;
}

} // namespace

OptionsInputFault CheckOptionsInput(const QString &maxWidth, const QString &minWidth,
                                    const QString &padding, const QString &tabSize)
{
    // Blanks are tested before parsing, since an empty text would otherwise be reported as
    // NotInteger. The first fault found is the only one returned.
    if (maxWidth.isEmpty())
        return OptionsInputFault::MaxBlank;
    if (minWidth.isEmpty())
        return OptionsInputFault::MinBlank;
    if (padding.isEmpty())
        return OptionsInputFault::PaddingBlank;
    int maximum = 0, minimum = 0, pad = 0;
    if (!integerOf(maxWidth, maximum) || !integerOf(minWidth, minimum) || !integerOf(padding, pad))
        return OptionsInputFault::NotInteger;
    // Equal limits pass: 80 and 80 are accepted.
    if (maximum < minimum)
        return OptionsInputFault::MaxBelowMin;
    int tab = 0;
    // A blank tab size has no fault of its own and ends here, as do "abc" and 0; 64 passes and 65
    // is too large.
    if (!integerOf(tabSize, tab) || tab < kTabSizeMin)
        return OptionsInputFault::TabSize;
    if (tab > kTabSizeMax)
        return OptionsInputFault::TabSizeTooLarge;
    return OptionsInputFault::None;
}

bool AlphaNeedsConfirmation(int trackBarPosition, int storedAmount)
{
    // Position 5 with a stored 200 asks, but with a stored 8 it does not, because the window was
    // already that faint. Both comparisons exclude 10 itself.
    return trackBarPosition < 10 && storedAmount > 10;
}
