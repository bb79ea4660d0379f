#include "main/form01_main.h"

#include "editor/Tmemopad.h"
#include "editor/caret_helpers.h"
#include "settings/settings_store.h"

#include <QAction>

namespace {

QString flagText(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

void TformMain::Topmost1Click()
{
    const bool on = !SettingIsOn(settings().alwaysOnTop);
    SetSetting(settings().alwaysOnTop, flagText(on));
    ApplyTopMost(on);
}

void TformMain::Wordwrap1Click()
{
    // Re-wrapping resets the view; keep the first visible line and the selection.
    const ViewState view = CaptureViewState(*Memo1);
    const bool on = !SettingIsOn(settings().wordWrap);
    SetSetting(settings().wordWrap, flagText(on));
    ApplyWordWrap(on);
    RestoreViewState(*Memo1, view);
    ApplyTabStops();
}

void TformMain::Readonly1Click()
{
    const bool allow = !SettingIsOn(settings().allowTextChanges);
    SetSetting(settings().allowTextChanges, flagText(allow));
    ApplyReadOnly(allow);
}

void TformMain::alphablend1Click()
{
    SetSetting(settings().alphaBlend, flagText(!SettingIsOn(settings().alphaBlend)));
    ApplyAlphaBlend();
}
