#include "main/form01_main.h"

#include "editor/Tmemopad.h"
#include "editor/caret_helpers.h"
#include "editor/display_profiles.h"
#include "editor/nfo_clipboard.h"
#include "editor/nfo_display.h"
#include "settings/settings_store.h"

#include <QAction>
#include <QFontDatabase>

bool TformMain::UsesNfoProfile(const QString &path, const QString &fontSelection)
{
    if (!IsKnownFontSelection(fontSelection)) {
        // An unknown word is repaired; this one document still gets the NFO look.
        SetSetting(settings().fontSelection, settings().fontSelection.defaultValue);
        return true;
    }
    return UsesNfoProfileFor(FileKindOf(path, settings().associationString.value), fontSelection);
}

void TformMain::ApplyEditorFont(const QString &face, int size, int height, bool bold, bool italic,
                                int charset)
{
    QFont font = Memo1->font();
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
    const QFont::StyleStrategy smoothing =
        effectiveCharset == 255 ? QFont::NoAntialias : QFont::PreferDefault;
    // Fixed-pitch text needs no shaping for kerning or ligatures; skipping it
    // where the script allows makes laying out a long line several times
    // faster. Scripts that need shaping are still shaped. The built-in NFO
    // fonts are shaped all the same: without it Qt's layout leaves out
    // characters of no script, such as their stand-ins in the Private Use
    // Area (see nfo_display.h); their long lines are drawn by cells anyway.
    font.setStyleStrategy(smoothing);
    if (!HasNfoStandIns(font))
        font.setStyleStrategy(QFont::StyleStrategy(smoothing | QFont::PreferNoShaping));
    Memo1->setFont(font);
    ApplyTabStops();
}

void TformMain::ApplyDisplayProfile()
{
    SettingsCatalogue &s = settings();
    const bool nfo = UsesNfoProfile(currentFile, s.fontSelection.value);
    isNfoProfile = nfo;
    Memo1->setNfoClipboard(nfo && NfoClipboardMaps(documentEncoding));
    Memo1->setNfoDisplay(nfo ? NfoDisplayMap(documentEncoding) : nullptr);

    const SettingsValue &face = nfo ? s.asciiFontName : s.ansiFontName;
    const SettingsValue &size = nfo ? s.asciiFontSize : s.ansiFontSize;
    const SettingsValue &height = nfo ? s.asciiFontHeight : s.ansiFontHeight;
    const SettingsValue &style = nfo ? s.asciiFontStyle : s.ansiFontStyle;
    const SettingsValue &charset = nfo ? s.asciiFontCharset : s.ansiFontCharset;
    const bool bold = style.value == FontStyleWord::bold || style.value == FontStyleWord::boldItalic;
    const bool italic =
        style.value == FontStyleWord::italic || style.value == FontStyleWord::boldItalic;
    ApplyEditorFont(face.value, SettingAsInt(size), SettingAsInt(height), bold, italic,
                    profileCharset(SettingAsInt(charset), nfo));

    const QPalette palette = Memo1->palette();
    Memo1->setBackgroundColor(
        ColorFromSetting(SettingAsInt(nfo ? s.bgColor : s.bgColorTxt), palette));
    Memo1->setTextColor(
        ColorFromSetting(SettingAsInt(nfo ? s.textColor : s.textColorTxt), palette));
}

int TformMain::EffectiveTabSize() const
{
    if (isNfoProfile && SettingIsOn(store->settings.noCustomTabOnNfo))
        return 8;
    // A hand-edited size below one would give stops one character apart.
    const int size = SettingAsInt(store->settings.tabSize);
    return size < 1 ? 8 : size;
}

void TformMain::ApplyTabStops()
{
    const int n = EffectiveTabSize();
    // Eight characters is the editor's own default: nothing to send.
    if (n == lastTabSize && lastTabSize == 8)
        return;
    lastTabSize = n;
    Memo1->setTabStops(n);
}

void TformMain::ChangeFontSelection(const QString &word)
{
    if (settings().fontSelection.value == word) {
        // The menu toggled its own check mark; put it back.
        SyncFontSelectionMenu();
        return;
    }
    const ViewState view = CaptureViewState(*Memo1);
    SetSetting(settings().fontSelection, word);
    ApplyDisplayProfile();
    PrepareSaveDialog();
    SyncFontSelectionMenu();
    RestoreViewState(*Memo1, view);
    RefreshStatusBar(true);
}

void TformMain::SyncFontSelectionMenu()
{
    const QString &word = settings().fontSelection.value;
    AlwaysuseNFOfontASCII1->setChecked(word == FontSelectionWord::alwaysAscii);
    Alwaysusetextfont1->setChecked(word == FontSelectionWord::alwaysAnsi);
    Determinebyextensiondefaulttonfo1->setChecked(word == FontSelectionWord::extensionSelectDefaultAscii);
    Determinebyextensiondefaulttotxt1->setChecked(word == FontSelectionWord::extensionSelectDefaultAnsi);
}

int TformMain::SaveDialogDefaultType()
{
    return DefaultSaveFileType(FileKindOf(currentFile, settings().associationString.value),
                               settings().fontSelection.value);
}

void TformMain::RegisterFonts()
{
    // Missing font files are not an error: the platform substitutes a font.
    for (const char *name : {"fdata.nf", "tfdata.nf"}) {
        const int id = QFontDatabase::addApplicationFont(programFolder + QLatin1String(name));
        if (id >= 0)
            fontIds.append(id);
    }
}

void TformMain::RemoveFonts()
{
    for (int id : std::as_const(fontIds))
        QFontDatabase::removeApplicationFont(id);
    fontIds.clear();
}
