#pragma once
// `orvane --export-png FILE OUT.png`: the picture File > Export as Image
// would save for FILE in a window with the default settings, written
// without any window. NFO, DIZ and text files are drawn in their default
// profile, .ans/.asc files as rendered ANSI art.

#include <QString>
#include <QStringList>

// The option that asks for the export, as the first argument.
inline constexpr const char *kExportPngOption = "--export-png";

// True when the command line (argv[1] on) asks for the export.
bool IsExportPngRequest(int argc, char **argv);

// Before the application object exists: without a display to talk to, Qt's
// offscreen platform draws the picture (unless the user chose a platform
// that needs no display server).
void ChooseExportPlatform();

// Runs the export for the arguments after the option (FILE and OUT.png);
// returns the exit code: 0 written, 1 failed, 2 wrong arguments. Messages
// go to standard error.
int RunExportPng(const QStringList &arguments);

struct ExportOutcome {
    int exitCode = 0;
    QString message; // empty on success
};
// The export itself; `programFolder` holds the font files (with a trailing '/').
ExportOutcome ExportPng(const QString &source, const QString &target, const QString &programFolder);
