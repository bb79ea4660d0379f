#pragma once
// The Options dialog's rules without widgets: the font choice being edited and
// its description, the radio items and their stored words, the conversions
// between stored font heights and the points a font dialog works in, and the
// checks of the Misc page's edits.

#include <QFont>
#include <QString>
#include <QtGlobal>

// One font choice being edited, copied by value.
struct FontPreferences {
    QString name;
    int size = 0;      // points
    int height = 0;    // pixels; negative for the character height
    bool bold = false;
    bool italic = false;
    quint8 charset = 0;
};

bool operator==(const FontPreferences &a, const FontPreferences &b);

// " VIDUD OVU, 12", then ", bold" and ", italic" when they apply.
QString fontDescription(const FontPreferences &font);

// The font a font dialog opens with: the face, the size in points (from the
// height when there is one, since the height decides), and the style. A Qt
// font carries no character set; the caller keeps it.
QFont DialogFontOf(const FontPreferences &font, int logicalDpiY);

// The preferences after a font dialog returned `chosen`: its face, points and
// style, the height in pixels for those points on a screen of that density,
// and the character set kept from `before`.
FontPreferences PreferencesFromDialogFont(const QFont &chosen, const FontPreferences &before,
                                          int logicalDpiY);

// -round(points * dpi / 72): the stored height of a size in points.
int PixelHeightOfPoints(qreal points, int logicalDpiY);

// The style word of the stored keys: "boldItalic", "bold", "italic", "normal".
QString FontStyleWordOf(bool bold, bool italic);
bool StyleWordIsBold(const QString &word);
bool StyleWordIsItalic(const QString &word);

// Radio index <-> stored word. A word outside its list selects the fallback
// index when filling (font selection: 2; follow modes: 0); an index outside
// the stored choices (also -1, no selection) stores "extensionSelectDefaultAscii"
// or "none".
int FontSelectionIndex(const QString &word);
QString FontSelectionWordAt(int index);
int FollowIndex(const QString &word);
QString FollowWordAt(int index);

// The recent-list size a stored count shows: limited to 0..20.
int RecentCountIndex(int stored);

// The tab sizes the dialog accepts.
inline constexpr int kTabSizeMin = 1;
inline constexpr int kTabSizeMax = 64;

// What the Misc page's four edits hold, checked in the dialog's order.
enum class OptionsInputFault {
    None,
    MaxBlank,       // string_autoMax
    MinBlank,       // string_autoMin
    PaddingBlank,   // string_autoPad
    NotInteger,     // string_autoInt
    MaxBelowMin,    // string_autoMismatch
    TabSize,        // string_tabValidate: no integer, or below 1
    TabSizeTooLarge // above kTabSizeMax
};

OptionsInputFault CheckOptionsInput(const QString &maxWidth, const QString &minWidth,
                                    const QString &padding, const QString &tabSize);

// Whether OK must ask before storing a nearly invisible window: the track bar
// below 10 while the stored amount is above 10.
bool AlphaNeedsConfirmation(int trackBarPosition, int storedAmount);
