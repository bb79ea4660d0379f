#include "main/form01_main.h"

#include "editor/Tmemopad.h"
#include "editor/caret_helpers.h"
#include "main/status_text.h"
#include "settings/settings_store.h"

#include <QAction>
#include <QCoreApplication>
#include <QProgressBar>
#include <QStatusBar>

#include <algorithm>

namespace {

enum PanelWidth : int {
    caretWidth = 125,
    selLengthWidth = 65,
    unicodeWidth = 65,
    fileSizeWidth = 61,
    pathWidth = 1000,
};

// A panel's width is its fixed width; 0 means switched off.
int panelWidth(const QLabel *panel)
{
    return panel->isHidden() ? 0 : panel->maximumWidth();
}

// A 0-wide panel is hidden as well, so that its frame and the bar's spacing
// take no room either; it keeps its place and text for when it comes back.
// A shown one may give way in a narrow window (StatusPanel).
void setPanelWidth(QLabel *panel, int width)
{
    panel->setMinimumWidth(0);
    panel->setMaximumWidth(std::max(width, 1));
    panel->setVisible(width > 0);
}

// The item commands: the check mark follows the setting, which flips. Taking
// the state from the setting makes a menu click (which has toggled the check
// mark already) and a direct call do the same.
void toggleStatusItem(TformMain &form, QAction *item, SettingsValue &setting, bool caretOnly)
{
    const bool on = !SettingIsOn(setting);
    item->setChecked(on);
    form.SetSetting(setting, FlagText(on));
    form.RefreshStatusBar(caretOnly);
}

} // namespace

void TformMain::RefreshStatusBar(bool caretOnly)
{
    // A hidden bar is brought up to date by the full refresh that shows it.
    if (!StatusBar1 || StatusBar1->isHidden())
        return;
    SettingsCatalogue &s = settings();

    // The caret part reads the selection only: it runs on every key and mouse
    // event, so it must cost the same in any size of document.
    if (SettingIsOn(s.showStatusBarItemCaret)) {
        const int start = Memo1->selStart();
        int lineStart = 0;
        const int line = LineOfChar(*Memo1, start, lineStart);
        statusPanels[0]->setText(CaretPositionText(line, start - lineStart));
        setPanelWidth(statusPanels[0], caretWidth);
    } else {
        setPanelWidth(statusPanels[0], 0);
    }

    if (SettingIsOn(s.showStatusBarItemSelLength)) {
        const int length = Memo1->selLength();
        const bool readText = length > 0 && length < kSelLengthTextLimit;
        statusPanels[1]->setText(SelectionLengthText(length, readText ? Memo1->selText() : QString()));
        setPanelWidth(statusPanels[1], selLengthWidth);
    } else {
        setPanelWidth(statusPanels[1], 0);
    }

    if (caretOnly)
        return;

    const bool hasFile = currentFile != QLatin1String("0");

    // The two indicators come back with the width they last had.
    if (panelWidth(statusPanels[2]) > 0)
        readOnlyPanelWidth = panelWidth(statusPanels[2]);
    const bool readOnly = SettingIsOn(s.showStatusBarItemReadOnly) && hasFile
        && IsFileReadOnly(currentFile);
    setPanelWidth(statusPanels[2], readOnly ? readOnlyPanelWidth : 0);

    if (panelWidth(statusPanels[3]) > 0)
        overwritePanelWidth = panelWidth(statusPanels[3]);
    const bool overwrite = SettingIsOn(s.showStatusBarItemInputMode) && overwriteMode;
    setPanelWidth(statusPanels[3], overwrite ? overwritePanelWidth : 0);

    if (SettingIsOn(s.showStatusBarItemUnicode)) {
        const QString unicode = UnicodeIndicatorText(documentEncoding);
        if (unicode.isEmpty()) {
            setPanelWidth(statusPanels[4], 0);
        } else {
            statusPanels[4]->setText(unicode);
            setPanelWidth(statusPanels[4], unicodeWidth);
        }
    } else {
        setPanelWidth(statusPanels[4], 0);
    }

    if (SettingIsOn(s.showStatusBarItemFileSize) && hasFile) {
        statusPanels[5]->setText(FileSizeText(currentFile));
        setPanelWidth(statusPanels[5], fileSizeWidth);
    } else {
        statusPanels[5]->clear();
        setPanelWidth(statusPanels[5], 0);
    }

    if (SettingIsOn(s.showStatusBarItemPath)) {
        statusPanels[6]->setText(hasFile ? currentFile : QString());
        setPanelWidth(statusPanels[6], pathWidth);
    } else {
        statusPanels[6]->clear();
        setPanelWidth(statusPanels[6], 0);
    }
}

void TformMain::StatusbarMenuClick()
{
    const bool show = !SettingIsOn(settings().showStatusBar);
    SetSetting(settings().showStatusBar, FlagText(show));
    StatusBar1->setVisible(show);
    StatusbarMenu->setChecked(show);
    RefreshStatusBar(false);
}

void TformMain::CaretpositionMenuClick()
{
    toggleStatusItem(*this, CaretpositionMenu, settings().showStatusBarItemCaret, true);
}

void TformMain::SelectionlengthMenuClick()
{
    toggleStatusItem(*this, SelectionlengthMenu, settings().showStatusBarItemSelLength, true);
}

void TformMain::ReadonlyindicatorMenuClick()
{
    toggleStatusItem(*this, ReadonlyindicatorMenu, settings().showStatusBarItemReadOnly, false);
}

void TformMain::OverwriteindicatorMenuClick()
{
    toggleStatusItem(*this, OverwriteindicatorMenu, settings().showStatusBarItemInputMode, false);
}

void TformMain::UnicodeindicatorMenuClick()
{
    toggleStatusItem(*this, UnicodeindicatorMenu, settings().showStatusBarItemUnicode, false);
}

void TformMain::FilesizeMenuClick()
{
    toggleStatusItem(*this, FilesizeMenu, settings().showStatusBarItemFileSize, false);
}

void TformMain::FilepathMenuClick()
{
    toggleStatusItem(*this, FilepathMenu, settings().showStatusBarItemPath, false);
}

// The editor announces a key before it handles it, so the caret has not moved
// yet at key down; the refresh at key up shows where it went.
void TformMain::Memo1KeyUp(QKeyEvent *)
{
    RefreshStatusBar(true);
}

void TformMain::connectStatusBarCommands()
{
    const std::pair<QAction *, void (TformMain::*)()> commands[] = {
        {StatusbarMenu, &TformMain::StatusbarMenuClick},
        {CaretpositionMenu, &TformMain::CaretpositionMenuClick},
        {SelectionlengthMenu, &TformMain::SelectionlengthMenuClick},
        {ReadonlyindicatorMenu, &TformMain::ReadonlyindicatorMenuClick},
        {OverwriteindicatorMenu, &TformMain::OverwriteindicatorMenuClick},
        {UnicodeindicatorMenu, &TformMain::UnicodeindicatorMenuClick},
        {FilesizeMenu, &TformMain::FilesizeMenuClick},
        {FilepathMenu, &TformMain::FilepathMenuClick},
        {autoWidth1, &TformMain::autoWidth1Click},
    };
    for (const auto &[action, handler] : commands) {
        action->setEnabled(true);
        connect(action, &QAction::triggered, this, handler);
    }

    connect(Memo1, &TMemoPad::keyUp, this, &TformMain::Memo1KeyUp);
    connect(Memo1, &TMemoPad::workStarted, this, &TformMain::BeginWork);
    connect(Memo1, &TMemoPad::workProgress, this, &TformMain::WorkStep);
    connect(Memo1, &TMemoPad::workFinished, this, &TformMain::EndWork);
    connect(Memo1, &TMemoPad::wrapProgress, this, &TformMain::ShowBackgroundWork);
}

// ---- progress of long work ----

void TformMain::BeginWork()
{
    if (workDepth++ == 0)
        workClock.start();
}

void TformMain::WorkStep(qint64 done, qint64 total)
{
    if (workDepth == 0 || total <= 0)
        return;
    if (WorkProgress->isHidden()) {
        if (!isVisible() || workClock.elapsed() < workProgressDelayMs)
            return;
        WorkProgress->show();
    }
    WorkProgress->setValue(int(std::min(done, total) * 1000 / total));
    // Paints the bar and whatever else needs it; keys and clicks wait.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TformMain::EndWork()
{
    if (workDepth > 0 && --workDepth == 0 && !backgroundClock.isValid())
        WorkProgress->hide();
}

void TformMain::ShowBackgroundWork(qint64 done, qint64 total)
{
    if (done >= total || total <= 0) {
        backgroundClock.invalidate();
        if (!IsWorking())
            WorkProgress->hide();
        return;
    }
    if (!backgroundClock.isValid())
        backgroundClock.start();
    if (IsWorking() || !isVisible() || backgroundClock.elapsed() < workProgressDelayMs)
        return;
    WorkProgress->setValue(int(done * 1000 / total));
    WorkProgress->show();
}
