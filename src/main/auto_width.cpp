#include "main/form01_main.h"

#include "editor/Tmemopad.h"
#include "editor/caret_helpers.h"
#include "main/auto_width_columns.h"
#include "settings/settings_store.h"

#include <QAction>
#include <QFontMetrics>
#include <QLayout>

#include <memory>

void TformMain::ApplyAutoWidth()
{
    if (Memo1->textLength() == 0)
        return;

    // Wrapped rows are not lines of the document: with word wrap on, the
    // lines are measured in an unwrapped copy that lives only for this call.
    std::unique_ptr<TMemoPad> scratch;
    const TMemoPad *measured = Memo1;
    if (Memo1->wordWrap()) {
        scratch = ScratchMemo(this);
        scratch->setEnabled(false);
        scratch->setWordWrap(false);
        scratch->setFont(Memo1->font());
        scratch->setText(Memo1->text());
        measured = scratch.get();
    }

    const int averageWidth = QFontMetrics(measured->font(), measured).averageCharWidth();
    LongestLineCounter counter(EffectiveTabSize());
    const int lines = measured->lineCount();
    for (int i = 0; i < lines; ++i)
        counter.addLine(measured->lineText(i));
    scratch.reset();

    // Before the window is first shown the editor has no geometry yet.
    if (layout())
        layout()->activate();
    const int frame = Width() - Memo1->width();

    SettingsCatalogue &s = settings();
    const AutoWidthLimits limits{SettingAsInt(s.autoWidthPadding), SettingAsInt(s.autoWidthMax),
                                 SettingAsInt(s.autoWidthMin)};
    if (const std::optional<int> width = AutoWindowWidth(averageWidth, counter.longest(), frame, limits))
        resize(*width, height());
}

void TformMain::autoWidth1Click()
{
    if (SettingIsOn(settings().autoWidth)) {
        SetSetting(settings().autoWidth, kSettingOff);
        autoWidth1->setChecked(false);
        return;
    }
    SetSetting(settings().autoWidth, kSettingOn);
    ApplyAutoWidth();
    autoWidth1->setChecked(true);
}
