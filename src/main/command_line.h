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

// `arguments` are the program's arguments without the program itself.
CommandLineRequest ParseCommandLine(const QStringList &arguments);

// The absolute, cleaned path of an existing file; the argument unchanged otherwise.
QString LongPathName(const QString &path);
