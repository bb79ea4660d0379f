/*
 * Turns the argument list into a request: one or two arguments name a file, three or more are read
 * as `-w top left`, and anything else yields Nothing.
 */
#include "main/command_line.h"

#include <QFileInfo>

QString LongPathName(const QString &path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        return path;
    return info.absoluteFilePath();
}

CommandLineRequest ParseCommandLine(const QStringList &arguments)
{
    CommandLineRequest request;
    if (arguments.isEmpty())
        return request;
    if (arguments.size() <= 2) {
        // A second argument is ignored.
        request.kind = CommandLineRequest::Kind::OpenFile;
        request.file = LongPathName(arguments.at(0));
        return request;
    }
    bool topOk = false;
    bool leftOk = false;
    // `-w 115 215` gives top 115, left 215; the flags tell a failed parse from a real 0.
    const int top = arguments.at(1).toInt(&topOk);
    const int left = arguments.at(2).toInt(&leftOk);
    if (!topOk || !leftOk || arguments.at(0) != QLatin1String("-w"))
        return request;
    request.kind = CommandLineRequest::Kind::Position;
    request.top = top;
    request.left = left;
    return request;
}
