#include "main/form01_main.h"

#include "editor/Tmemopad.h"
#include "main/auto_width_columns.h"
#include "settings/settings_store.h"

#include <QAction>
#include <QFontMetrics>
#include <QLayout>


void TformMain::ApplyAutoWidth(int knownLongest)
{
    if (Memo1->textLength() == 0)
        return;

    // Wrapped rows are not lines of the document: the lines are read as they
    // are without word wrap.
    const int averageWidth = QFontMetrics(Memo1->font(), Memo1).averageCharWidth();
    int longest = knownLongest;
    if (longest < 0) {
        LongestLineCounter counter(EffectiveTabSize());
        Memo1->forEachTextLine([&counter](const QString &line) { counter.addLine(line); });
        longest = counter.longest();
    }

    // Before the window is first shown the editor has no geometry yet.
    if (layout())
        layout()->activate();
    // The editor fills the central widget, whose geometry the layout sets
    // at once (the editor's own follows only when the views are laid out).
    const int frame = Width() - centralWidget()->width();

    SettingsCatalogue &s = settings();
    const AutoWidthLimits limits{SettingAsInt(s.autoWidthPadding), SettingAsInt(s.autoWidthMax),
                                 SettingAsInt(s.autoWidthMin)};
    if (const std::optional<int> width = AutoWindowWidth(averageWidth, longest, frame, limits))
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
