#pragma once
// Helpers shared by the settings suites: exact INI bytes, file modes, a clean
// registry hive and scripted message boxes.

#include "platform/registry_hive.h"
#include "platform/seams.h"

#include <QByteArray>
#include <QFile>
#include <QStringEncoder>
#include <QStringList>

#include <sys/stat.h>

namespace settings_test {

// What settings.ini must hold for these lines: FF FE, UTF-16 LE, CR LF after each.
inline QByteArray iniBytes(const QStringList &lines)
{
    QStringEncoder encoder(QStringEncoder::Utf16LE);
    QByteArray bytes("\xFF\xFE", 2);
    for (const QString &line : lines)
        bytes += encoder.encode(line + QStringLiteral("\r\n"));
    return bytes;
}

inline QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

inline mode_t fileMode(const QString &path)
{
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? (status.st_mode & 07777) : 0;
}

inline bool setFileMode(const QString &path, mode_t mode)
{
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

inline QString fixturePath(const QString &name)
{
    return QStringLiteral(ORVANE_FIXTURES "/settings/") + name;
}

// Each test starts without any registry content.
inline void resetHive()
{
    const QString path = RegistryHive::DefaultPath();
    QFile::remove(path);
}

class RecordingMessageBoxes : public platform::MessageBoxes {
public:
    int show(QWidget *, const QString &text, const QString &, platform::MessageIcon icon,
             platform::MessageButtons buttons) override
    {
        texts.append(text);
        icons.append(icon);
        this->buttons.append(buttons);
        return platform::IDOK;
    }

    QStringList texts;
    QList<platform::MessageIcon> icons;
    QList<platform::MessageButtons> buttons;
};

using ScopedMessageBoxes = platform::ScopedSeam<platform::MessageBoxes, platform::setMessageBoxes>;

} // namespace settings_test
