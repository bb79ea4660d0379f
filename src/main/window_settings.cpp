#include "main/form01_main.h"

#include "editor/Tmemopad.h"
#include "settings/settings_store.h"
#include "shell/associations.h"
#include "shell/registry.h"

#include <QAction>
#include <QStatusBar>

SettingsCatalogue &TformMain::settings()
{
    return store->settings;
}

void TformMain::SetSetting(SettingsValue &setting, const QString &text)
{
    store->SetSetting(setting, text);
}

int TformMain::SettingAsInt(const SettingsValue &setting) const
{
    return SettingsStore::SettingAsInt(setting);
}

void TformMain::RunInitialSetup()
{
    const auto storeSetup = [this] {
        // Dozens of values: one write of the hive instead of one each.
        const auto batch = RegBatchChanges();
        store->RunStoreInitialSetup();
        // Then the override is written again, so a program that moved keeps
        // its language from the next start on. The result is not shown.
        ApplyLanguageChoice();
    };
    // An INI file is brought to its present form before anything writes to it.
    const bool ini = store->useIniFile;
    if (ini)
        storeSetup();
    else
        settings().currentVersion.value = programVersion;
    // Nothing before the first picture reads the rest: the version mark and
    // language override in the hive, the desktop's entries. Their writes
    // (synced to the disk, the entries indexed) wait until the window shows,
    // or are made when it goes unpainted.
    AfterFirstPaint([this, storeSetup, ini] {
        if (!ini)
            storeSetup();
        const auto batch = RegBatchChanges();
        RunShellInitialSetup(programPath, programFolder, SettingIsOn(settings().shellNewTxtFile));
    });
}

void TformMain::ApplyWordWrap(bool on)
{
    Memo1->setWordWrap(on);
    wordwrap1->setChecked(on);
}

void TformMain::ApplyReadOnly(bool allowChanges)
{
    // The rendered art stands for the text, which stays as it is meanwhile.
    Memo1->setReadOnly(!allowChanges || ArtViewShown());
    readonly1->setChecked(allowChanges);
    SyncEditActions();
}

void TformMain::ApplyAlphaBlend()
{
    const bool on = SettingIsOn(settings().alphaBlend);
    const int amount = qBound(0, SettingAsInt(settings().alphaBlendAmount), 255);
    setWindowOpacity(on ? amount / 255.0 : 1.0);
    alphablend1->setChecked(on);
}

void TformMain::ApplyTopMost(bool on)
{
    // Changing window flags hides a shown window; bring it back where it was.
    const bool wasVisible = isVisible();
    const QPoint where = pos();
    setWindowFlag(Qt::WindowStaysOnTopHint, on);
    if (wasVisible) {
        move(where);
        show();
    }
    topmost1->setChecked(on);
}

void TformMain::ApplyStartupSettings()
{
    SettingsCatalogue &s = settings();
    ApplyWordWrap(SettingIsOn(s.wordWrap));
    ApplyReadOnly(SettingIsOn(s.allowTextChanges));
    autoWidth1->setChecked(SettingIsOn(s.autoWidth));
    ApplyAlphaBlend();

    // An NFO font chosen before the character set was stored goes back to the
    // built-in font with the OEM character set.
    if (s.asciiFontName.value != s.asciiFontName.defaultValue
        && s.asciiFontCharset.value == QLatin1String("-1")) {
        SetSetting(s.asciiFontName, s.asciiFontName.defaultValue);
        SetSetting(s.asciiFontSize, s.asciiFontSize.defaultValue);
        SetSetting(s.asciiFontStyle, s.asciiFontStyle.defaultValue);
        SetSetting(s.asciiFontHeight, s.asciiFontHeight.defaultValue);
        SetSetting(s.asciiFontCharset, QStringLiteral("255"));
    }

    // Showing a bar that shows already would lay its panels out now, at a
    // size the window is about to leave.
    if (StatusBar1->isVisibleTo(this) != SettingIsOn(s.showStatusBar))
        StatusBar1->setVisible(SettingIsOn(s.showStatusBar));
    StatusbarMenu->setChecked(StatusBar1->isVisibleTo(this));
    CaretpositionMenu->setChecked(SettingIsOn(s.showStatusBarItemCaret));
    SelectionlengthMenu->setChecked(SettingIsOn(s.showStatusBarItemSelLength));
    ReadonlyindicatorMenu->setChecked(SettingIsOn(s.showStatusBarItemReadOnly));
    OverwriteindicatorMenu->setChecked(SettingIsOn(s.showStatusBarItemInputMode));
    UnicodeindicatorMenu->setChecked(SettingIsOn(s.showStatusBarItemUnicode));
    FilesizeMenu->setChecked(SettingIsOn(s.showStatusBarItemFileSize));
    FilepathMenu->setChecked(SettingIsOn(s.showStatusBarItemPath));

    // The stored placement applies whatever saveWindowPos says.
    move(SettingAsInt(s.windowPosX), SettingAsInt(s.windowPosY));
    resize(SettingAsInt(s.windowWidth), SettingAsInt(s.windowHeight));
    setWindowState(SettingIsOn(s.windowIsMaximized) ? Qt::WindowMaximized : Qt::WindowNoState);

    if (SettingIsOn(s.alwaysOnTop))
        ApplyTopMost(true);
}

void TformMain::FormClose()
{
    SettingsCatalogue &s = settings();
    if (!SettingIsOn(s.saveWindowPos))
        return;
    const bool maximized = isMaximized();
    SetSetting(s.windowIsMaximized, maximized ? QStringLiteral("1") : QStringLiteral("0"));
    // A maximised window keeps the last normal placement in the store.
    if (maximized)
        return;
    SetSetting(s.windowPosY, QString::number(Top()));
    SetSetting(s.windowPosX, QString::number(Left()));
    SetSetting(s.windowWidth, QString::number(Width()));
    SetSetting(s.windowHeight, QString::number(Height()));
}
