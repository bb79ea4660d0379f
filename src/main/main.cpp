#include "main/orvane_application.h"
#include "main/program_entry.h"
#include "platform/file_names.h"

#include <QByteArray>
#include <QStringList>

int main(int argc, char *argv[])
{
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
