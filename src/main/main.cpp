#include "main/export_png.h"
#include "main/orvane_application.h"
#include "main/program_entry.h"
#include "messages/localization.h"
#include "platform/file_names.h"

#include <QApplication>
#include <QByteArray>
#include <QLocale>
#include <QStringList>

namespace {

// A batch export runs no window, and only the program's name goes to Qt,
// so no file name is ever taken for a Qt option.
int exportPng(int argc, char *argv[])
{
    ChooseExportPlatform();
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    LoadLanguageAtStart(app, QCoreApplication::applicationFilePath(), QLocale::system().name());
    QStringList arguments;
    for (int i = 2; i < argc; ++i)
        arguments.append(platform::DecodeFileName(QByteArray(argv[i])));
    return RunExportPng(arguments);
}

} // namespace

int main(int argc, char *argv[])
{
    if (IsExportPngRequest(argc, argv))
        return exportPng(argc, argv);
    // Every argument is the program's own: Qt takes options of its own
    // (-reverse, -style, -platform ...) from what it is given and would take a
    // file named like one, so it is given the program's name alone.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(platform::DecodeFileName(QByteArray(argv[i])));
    platform::SetCommandLineArguments(arguments);
    int qtArgc = argc > 0 ? 1 : 0;
    char *qtArgv[] = {argc > 0 ? argv[0] : nullptr, nullptr};
    OrvaneApplication app(qtArgc, qtArgv);
    return RunProgram(app);
}
