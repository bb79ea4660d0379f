#include "main/command_line.h"

#include "platform/file_names.h"

#include <QFileInfo>

namespace {

const QLatin1String kEndOfOptions("--");
const QLatin1String kPositionOption("-w");

CommandLineRequest positionRequest(const QStringList &arguments)
{
    CommandLineRequest request;
    bool topOk = false;
    bool leftOk = false;
    const int top = arguments.at(1).toInt(&topOk);
    const int left = arguments.at(2).toInt(&leftOk);
    if (!topOk || !leftOk)
        return request;
    request.kind = CommandLineRequest::Kind::Position;
    request.top = top;
    request.left = left;
    return request;
}

CommandLineRequest fileRequest(const QStringList &names)
{
    CommandLineRequest request;
    // A second name is ignored; three or more open nothing.
    if (names.isEmpty() || names.size() > 2)
        return request;
    request.kind = CommandLineRequest::Kind::OpenFile;
    request.file = LongPathName(names.at(0));
    return request;
}

} // namespace

QString LongPathName(const QString &path)
{
    // QFileInfo would make a name that is no UTF-8 into another name, and
    // the loader must see it as it came to refuse it.
    if (path.isEmpty() || !platform::FileNameRoundTrips(path))
        return path;
    const QFileInfo info(path);
    if (!info.exists())
        return path;
    return info.absoluteFilePath();
}

CommandLineRequest ParseCommandLine(const QStringList &arguments)
{
    if (arguments.value(0) == kEndOfOptions)
        return fileRequest(arguments.mid(1));
    if (arguments.size() >= 3 && arguments.at(0) == kPositionOption)
        return positionRequest(arguments);
    return fileRequest(arguments);
}
