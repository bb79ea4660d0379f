/*
 * Menu commands that flip a stored view setting and then apply it. The new state comes from the
 * setting, and the Apply methods set the check marks to match.
 */
#include "main/form01_main.h"

#include "editor/Tmemopad.h"
#include "editor/caret_helpers.h"
#include "settings/settings_store.h"

#include <QAction>

void TformMain::Topmost1Click()
{
    const bool on = !SettingIsOn(settings().alwaysOnTop);
    SetSetting(settings().alwaysOnTop, FlagText(on));
    ApplyTopMost(on);
}

void TformMain::Wordwrap1Click()
{
    // Re-wrapping resets the view; keep the first visible line and the selection.
    const ViewState view = CaptureViewState(*Memo1);
    const bool on = !SettingIsOn(settings().wordWrap);
    SetSetting(settings().wordWrap, FlagText(on));
    ApplyWordWrap(on);
    RestoreViewState(*Memo1, view);
    ApplyTabStops();
}

void TformMain::Readonly1Click()
{
    // True here means editable; ApplyReadOnly takes it as it is and does the inverting for the
    // editor.
    const bool allow = !SettingIsOn(settings().allowTextChanges);
    SetSetting(settings().allowTextChanges, FlagText(allow));
    ApplyReadOnly(allow);
}

void TformMain::alphablend1Click()
{
    // Stored first, because ApplyAlphaBlend reads the setting back.
    SetSetting(settings().alphaBlend, FlagText(!SettingIsOn(settings().alphaBlend)));
    ApplyAlphaBlend();
}
