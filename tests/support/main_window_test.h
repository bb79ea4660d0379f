#pragma once
// Base of the suites that drive a real main window: each test gets a program
// folder of its own, a clean settings hive and scripted message boxes (an
// unscripted box would block the test forever).

#include "platform/registry_hive.h"
#include "support/scripted_seams.h"

#include <QFile>
#include <QObject>
#include <QStringList>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

class MainWindowTest : public QObject {
protected:
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<ScriptedMessageBoxes> boxes;
    std::unique_ptr<MessageBoxSeam> seam;

    // The program path the window is started with; its folder is the program folder.
    QStringList args() const { return {dir->filePath(QStringLiteral("orvane"))}; }

    // For init(): withFonts puts the built-in font files into the program folder.
    void startWindowTest(bool withFonts = false)
    {
        QFile::remove(RegistryHive::DefaultPath());
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
        if (withFonts) {
            for (const char *name : {"fdata.nf", "tfdata.nf"})
                QVERIFY(QFile::copy(QStringLiteral(ORVANE_SOURCE_DIR "/resources/fonts/")
                                        + QLatin1String(name),
                                    dir->filePath(QLatin1String(name))));
        }
        boxes = std::make_unique<ScriptedMessageBoxes>();
        seam = std::make_unique<MessageBoxSeam>(boxes.get());
    }

    // For cleanup().
    void stopWindowTest()
    {
        seam.reset();
        boxes.reset();
    }
};
