#pragma once
// Shared by the Options suites: a real main window with its eight forms, the
// Options dialog run through its menu command and driven from inside its
// modal loop, scripted message boxes and font/colour dialogs, and the stored
// value of a setting as the back end in force holds it.

#include "editor/Tmemopad.h"
#include "main/app_forms.h"
#include "main/form01_main.h"
#include "options/form03_options.h"
#include "settings/settings_store.h"
#include "shell/registry.h"
#include "support/main_window_test.h"
#include "support/modal_driver.h"

#include <QStringEncoder>
#include <QtTest>

#include <functional>
#include <memory>

class OptionsTest : public MainWindowTest {
protected:
    std::unique_ptr<ScriptedPickerDialogs> pickers;
    std::unique_ptr<PickerDialogSeam> pickerSeam;

    void startOptionsTest(bool withFonts = false)
    {
        startWindowTest(withFonts);
        pickers = std::make_unique<ScriptedPickerDialogs>();
        pickerSeam = std::make_unique<PickerDialogSeam>(pickers.get());
    }

    void stopOptionsTest()
    {
        pickerSeam.reset();
        pickers.reset();
        stopWindowTest();
    }

    AppForms openWindow(const QString &text = QString())
    {
        AppForms forms = CreateForms(args());
        TformMain &form = *forms.main;
        form.move(100, 80);
        form.resize(600, 400);
        if (!text.isEmpty())
            form.Memo1->setText(text);
        form.show();
        if (!QTest::qWaitForWindowExposed(&form))
            qWarning("main window not exposed");
        // The first start's desktop setup follows the first paint; what the
        // tests read of the hive comes after it.
        if (!QTest::qWaitFor([&form] { return form.FirstPaintDone(); }))
            qWarning("main window not painted");
        return forms;
    }

    // Runs Options1Click; `act` works the dialog once it is up. Whatever is
    // still open afterwards is cancelled, so a failing step cannot hang the
    // suite. Returns whether `act` found the dialog still open when it ended.
    bool runOptions(TformMain &form, const std::function<void(TformOptions *)> &act)
    {
        bool stillOpen = false;
        bool shown = false;
        WhenModalShows<TformOptions>([&](TformOptions *dialog) {
            shown = true;
            act(dialog);
            stillOpen = dialog->isVisible();
            if (dialog->isVisible())
                dialog->reject();
        });
        form.Options1Click();
        if (!shown)
            qWarning("the Options dialog did not show");
        return stillOpen;
    }

    // The text a setting has in the back end in force; "<none>" when missing.
    static QString stored(TformMain &form, const QString &key)
    {
        if (form.store->useIniFile)
            return form.store->IniReadValue(key, QStringLiteral("<none>"));
        QString value;
        return RegReadString(QString::fromLatin1(kSettingsRegistryKey), key, RegRoot::CurrentUser, value)
                   ? value
                   : QStringLiteral("<none>");
    }

    // settings.ini as the program writes it: FF FE, UTF-16 LE, CR LF.
    static QByteArray iniBytes(const QStringList &lines)
    {
        QStringEncoder encoder(QStringEncoder::Utf16LE);
        QByteArray bytes("\xFF\xFE", 2);
        for (const QString &line : lines)
            bytes += encoder.encode(line + QStringLiteral("\r\n"));
        return bytes;
    }

    // Puts settings.ini into the program folder, so the next window uses it.
    void writeIni(const QStringList &entries)
    {
        QFile file(dir->filePath(QStringLiteral("settings.ini")));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(iniBytes(QStringList{QStringLiteral("[Settings]")} + entries));
    }

    QStringList boxTexts() const
    {
        QStringList texts;
        for (const ShownBox &box : boxes->shown)
            texts << box.text;
        return texts;
    }
};
