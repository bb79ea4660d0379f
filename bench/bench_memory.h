#pragma once
// The process's own memory figures, read from /proc/self/status.
#include <QByteArray>
#include <QFile>

#include <cstring>

// A field of /proc/self/status in kilobytes ("VmRSS:", "VmHWM:"), -1 if unread.
inline long statusKilobytes(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(int(std::strlen(field))).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

inline long residentMegabytes()
{
    const long kilobytes = statusKilobytes("VmRSS:");
    return kilobytes < 0 ? -1 : kilobytes / 1024;
}
