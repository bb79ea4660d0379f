/*
 * Decides whether the current document gets the NFO look and carries that choice to Memo1 as font,
 * colours, tab stops, character display and clipboard mode. ApplyDisplayProfile is the centre: it
 * stores the decision in isNfoProfile, which later tab size requests read back, so a new file,
 * encoding or font setting takes effect only once it runs again. The menu handler changes the
 * setting and then goes through that same path.
 */
#include "main/form01_main.h"

#include "editor/Tmemopad.h"
#include "editor/caret_helpers.h"
#include "editor/display_profiles.h"
#include "editor/nfo_clipboard.h"
#include "editor/nfo_display.h"
#include "settings/settings_store.h"

#include <QAction>
#include <QFontDatabase>

// Not a pure query: an unknown word overwrites the stored setting with its default. fontSelection
// may refer to that same stored value, so it must not be read after SetSetting.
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
    Memo1->setFont(ProfileFont(Memo1->font(), face, size, height, bold, italic, charset));
    ApplyTabStops();
}

void TformMain::ApplyDisplayProfile()
{
    const bool nfo = UsesNfoProfile(currentFile, settings().fontSelection.value);
    // Set before ApplyTabStops below, which takes the tab size from this member.
    isNfoProfile = nfo;
    // The clipboard mode needs both the NFO look and an encoding NfoClipboardMaps accepts; the
    // display map needs the look alone and varies with the encoding.
    Memo1->setNfoClipboard(nfo && NfoClipboardMaps(documentEncoding));
    Memo1->setNfoDisplay(nfo ? NfoDisplayMap(documentEncoding) : nullptr);
    const ProfileLook look = ProfileLookFor(settings(), nfo, Memo1->font(), Memo1->palette());
    Memo1->setFont(look.font);
    ApplyTabStops();
    Memo1->setBackgroundColor(look.background);
    Memo1->setTextColor(look.text);
}

int TformMain::EffectiveTabSize() const
{
    return TabSizeFor(isNfoProfile);
}

int TformMain::TabSizeFor(bool nfo) const
{
    return EffectiveTabSizeFor(store->settings, nfo);
}

void TformMain::ApplyTabStops()
{
    // Only 8 following 8 is skipped. Going from 4 to 8 is sent, and so is 4 following 4, which
    // lets a call after a font change reach the editor.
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
    // Taken before the font changes and restored after it. The setting must be stored in between
    // and ahead of ApplyDisplayProfile, which reads the word from there.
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
        // The name is appended as is, so programFolder must end with a separator. A negative id
        // means nothing was registered and is not kept for RemoveFonts.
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
