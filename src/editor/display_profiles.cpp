#include "editor/display_profiles.h"

#include "editor/nfo_display.h"
#include "platform/codecs.h"
#include "settings/settings_catalogue.h"
#include "settings/settings_store.h"

#include <QPalette>

QString ExtensionOf(const QString &path)
{
    // The search covers directories too: "a.d/readme" gives "d/readme".
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    if (dot < 0 || dot == path.size() - 1)
        return AsciiLower(path);
    return AsciiLower(path.mid(dot + 1));
}

FileKind FileKindOf(const QString &path, const QString &associationString)
{
    if (path == QLatin1String("0"))
        return FileKindUnlisted;
    const QString extension = ExtensionOf(path);
    if (associationString.isEmpty() || associationString == QLatin1String("0"))
        return FileKindUnlisted;

    // Either at the very start of the list or right after a ";".
    QString key = extension + QLatin1Char(',');
    // A hit further in may be the tail of a longer extension, as "fo," is inside "nfo,", so
    // anything but index 0 is searched again with the ";" in front. Only the path's side is
    // lowered, so a list entry in capitals never matches.
    int at = associationString.indexOf(key);
    if (at != 0) {
        key = QLatin1Char(';') + extension + QLatin1Char(',');
        at = associationString.indexOf(key);
    }
    if (at < 0)
        return FileKindUnlisted;
    // In "nfo,1;txt,0" the key ";txt," is found at 5 and is 5 long, so the flag is read at 10:
    // "0", text. A list that stops at the comma has no flag to read.
    const int flagAt = at + key.size();
    if (flagAt >= associationString.size())
        return FileKindUnlisted;
    const QChar flag = associationString.at(flagAt);
    if (flag == QLatin1Char('1'))
        return FileKindNfo;
    if (flag == QLatin1Char('0'))
        return FileKindText;
    return FileKindUnlisted;
}

bool IsKnownFontSelection(const QString &word)
{
    for (const QLatin1String known : FontSelectionWord::all)
        if (word == known)
            return true;
    return false;
}

bool UsesNfoProfileFor(FileKind kind, const QString &word)
{
    if (word == FontSelectionWord::alwaysAnsi)
        return false;
    if (word == FontSelectionWord::extensionSelectDefaultAscii)
        return kind != FileKindText;
    if (word == FontSelectionWord::extensionSelectDefaultAnsi)
        return kind == FileKindNfo;
    // Reached by the always-ASCII word, but also by any unknown word.
    return true;
}

int profileCharset(int charset, bool forNfo)
{
    if (charset != -1)
        return charset;
    return forNfo ? 255 : 1;
}

int DefaultSaveFileType(FileKind kind, const QString &fontSelection)
{
    if (kind == FileKindNfo)
        return 2;
    if (kind == FileKindText)
        return 1;
    // Only unlisted files get here; a listed kind has already decided, even against an "always"
    // word.
    return (fontSelection == FontSelectionWord::alwaysAscii || fontSelection == FontSelectionWord::extensionSelectDefaultAscii) ? 2 : 1;
}

QColor ColorFromSetting(int value, const QPalette &palette)
{
    if (value >= 0) {
        // Red is the low byte: 0x00FF8000 gives red 0, green 128, blue 255.
        const auto v = static_cast<unsigned>(value);
        return QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF);
    }
    // The old system colour indexes, mapped onto the palette's roles.
    switch (static_cast<unsigned>(value) & 0xFF) {
    case 1: case 12: return palette.color(QPalette::Dark);            // desktop, app workspace
    case 2: case 27: return palette.color(QPalette::Highlight);       // active caption
    case 3: case 11: case 28: return palette.color(QPalette::Mid);    // inactive caption/border
    case 4: case 30: return palette.color(QPalette::Window);          // menu, menu bar
    case 5: return palette.color(QPalette::Base);                     // window
    case 6: case 21: return palette.color(QPalette::Shadow);          // frame, dark shadow
    case 7: return palette.color(QPalette::WindowText);               // menu text
    case 8: return palette.color(QPalette::Text);                     // window text
    case 9: case 14: return palette.color(QPalette::HighlightedText); // caption text
    case 10: case 0: case 15: return palette.color(QPalette::Button); // border, scroll bar, face
    case 13: case 29: return palette.color(QPalette::Highlight);      // highlight
    case 16: return palette.color(QPalette::Dark);                    // button shadow
    case 17: case 19: return palette.color(QPalette::Disabled, QPalette::Text);
    case 18: return palette.color(QPalette::ButtonText);
    case 20: return palette.color(QPalette::Light);
    case 22: return palette.color(QPalette::Midlight);
    case 23: return palette.color(QPalette::ToolTipText);
    case 24: return palette.color(QPalette::ToolTipBase);
    case 26: return palette.color(QPalette::Link);
    default: return QColor(Qt::black);
    }
}

int ColorToSetting(const QColor &color)
{
    // Alpha is dropped and the result is never negative, so a system colour resolved through the
    // palette and stored again becomes a fixed colour.
    return color.red() | (color.green() << 8) | (color.blue() << 16);
}

QFont ProfileFont(QFont font, const QString &face, int size, int height, bool bold, bool italic,
                  int charset)
{
    font.setFamily(face);
    if (size > 0)
        font.setPointSize(size);
    // The height is applied after the size and decides; negative means the
    // character height in pixels.
    if (height != 0)
        font.setPixelSize(qAbs(height));
    font.setBold(bold);
    font.setItalic(italic);
    font.setFixedPitch(true);
    // The OEM character set stands for the pixel fonts of block art: drawn
    // without smoothing so that neighbouring cells join exactly.
    const int effectiveCharset = charset < 0 ? 1 : charset;
    // Fixed-pitch text needs no shaping for kerning or ligatures; skipping it
    // where the script allows makes laying out a long line several times
    // faster. Scripts that need shaping are still shaped.
    const QFont::StyleStrategy smoothing =
        effectiveCharset == 255 ? QFont::NoAntialias : QFont::PreferDefault;
    // The built-in NFO fonts are shaped all the same: without it Qt's layout
    // leaves out characters of no script, such as their stand-ins in the
    // Private Use Area (see nfo_display.h); their long lines are drawn by
    // cells anyway.
    font.setStyleStrategy(smoothing);
    if (!HasNfoStandIns(font))
        font.setStyleStrategy(QFont::StyleStrategy(smoothing | QFont::PreferNoShaping));
    return font;
}

ProfileLook ProfileLookFor(const SettingsCatalogue &s, bool nfo, const QFont &base, const QPalette &palette)
{
    const SettingsValue &face = nfo ? s.asciiFontName : s.ansiFontName;
    const SettingsValue &size = nfo ? s.asciiFontSize : s.ansiFontSize;
    const SettingsValue &height = nfo ? s.asciiFontHeight : s.ansiFontHeight;
    const SettingsValue &style = nfo ? s.asciiFontStyle : s.ansiFontStyle;
    const SettingsValue &charset = nfo ? s.asciiFontCharset : s.ansiFontCharset;
    const bool bold = style.value == FontStyleWord::bold || style.value == FontStyleWord::boldItalic;
    const bool italic =
        style.value == FontStyleWord::italic || style.value == FontStyleWord::boldItalic;
    ProfileLook look;
    look.font = ProfileFont(base, face.value, SettingsStore::SettingAsInt(size),
                            SettingsStore::SettingAsInt(height), bold, italic,
                            profileCharset(SettingsStore::SettingAsInt(charset), nfo));
    look.background = ColorFromSetting(SettingsStore::SettingAsInt(nfo ? s.bgColor : s.bgColorTxt), palette);
    look.text = ColorFromSetting(SettingsStore::SettingAsInt(nfo ? s.textColor : s.textColorTxt), palette);
    return look;
}

int EffectiveTabSizeFor(const SettingsCatalogue &s, bool nfo)
{
    if (nfo && SettingIsOn(s.noCustomTabOnNfo))
        return 8;
    // A hand-edited size below one would give stops one character apart.
    const int size = SettingsStore::SettingAsInt(s.tabSize);
    return size < 1 ? 8 : size;
}
