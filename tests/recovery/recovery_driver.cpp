// Usage: recovery_driver PRIVATE_ROOT PROGRAM_FOLDER FILE|- TEXT [ENCODING]
// The real main window in a process of its own: opens FILE (or nothing; with
// ENCODING, an entry of the encodings list, as File > Open does),
// types TEXT into the editor as keys, waits until the recovery copy of the
// edit is on disk, prints "kept PATH" and runs until it is killed.
// PRIVATE_ROOT is the calling test's private folder (with home/, config/,
// state/ ...); HOME, the XDG folders and the temporary folder are pointed
// into it before anything reads them, so the driver never sees the user's.

#include "main/form01_main.h"
#include "documents/recovery.h"
#include "editor/Tmemopad.h"
#include "support/scripted_seams.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QtTest>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char *argv[])
{
    if (argc != 5 && argc != 6) {
        std::fprintf(stderr, "usage: recovery_driver PRIVATE_ROOT PROGRAM_FOLDER FILE|- TEXT [ENCODING]\n");
        return 2;
    }
    const std::string root = argv[1];
    if (!QFileInfo(QString::fromLocal8Bit(argv[1]) + QStringLiteral("/state")).isDir()) {
        std::fprintf(stderr, "recovery_driver: %s is no private test folder\n", argv[1]);
        return 2;
    }
    const struct {
        const char *variable;
        const char *folder;
    } folders[] = {{"HOME", "home"},           {"XDG_CONFIG_HOME", "config"}, {"XDG_DATA_HOME", "data"},
                   {"XDG_CACHE_HOME", "cache"}, {"XDG_STATE_HOME", "state"},   {"XDG_RUNTIME_DIR", "runtime"},
                   {"TMPDIR", "tmp"},           {"TEMP", "tmp"}};
    for (const auto &entry : folders)
        ::setenv(entry.variable, (root + '/' + entry.folder).c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);

    QApplication app(argc, argv);
    // Nothing may wait for an answer here: every box says Cancel.
    ScriptedMessageBoxes boxes;
    MessageBoxSeam seam(&boxes);

    QStringList arguments{QString::fromLocal8Bit(argv[2]) + QStringLiteral("/orvane")};
    const bool file = std::string(argv[3]) != "-";
    if (file && argc == 5)
        arguments << QString::fromLocal8Bit(argv[3]);
    TformMain window(arguments);
    if (file && argc == 6 && !window.LoadDocument(QString::fromLocal8Bit(argv[3]), QString::fromUtf8(argv[5])))
        return 1;
    window.recoveryDelayMs = 50;
    window.show();
    QCoreApplication::processEvents();
    QTest::keyClicks(window.Memo1, QString::fromLocal8Bit(argv[4]));

    QDeadlineTimer deadline(30000);
    QString kept;
    while (kept.isEmpty() && !deadline.hasExpired()) {
        QTest::qWait(10);
        window.recovery->Flush();
        kept = window.recovery->OwnCopyPath();
    }
    if (kept.isEmpty()) {
        std::fprintf(stderr, "recovery_driver: no copy was kept\n");
        return 1;
    }
    std::printf("kept %s\n", QFile::encodeName(kept).constData());
    std::fflush(stdout);
    return app.exec();
}
