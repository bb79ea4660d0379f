#pragma once

#include <QString>
#include <QStringList>

// What the command line asks for: nothing, a file to open, or a window position.
struct CommandLineRequest {
    enum class Kind { Nothing, OpenFile, Position };
    Kind kind = Kind::Nothing;
    QString file;   // expanded path, for OpenFile
    int top = 0;    // for Position
    int left = 0;
};

// `arguments` are the program's arguments without the program itself. Only
// the program's own options are read: "-w" with two numbers as the first of
// three or more arguments, and "--", after which every argument is a file
// name. Anything else is a file name, whatever it starts with; one or two
// of them open the first, three or more open nothing.
CommandLineRequest ParseCommandLine(const QStringList &arguments);

// The absolute, cleaned path of an existing file; the argument unchanged otherwise.
QString LongPathName(const QString &path);
