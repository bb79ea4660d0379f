#pragma once
// File names as the system has them (bytes) and as Qt has them (text). Qt
// turns a name's bytes into text as UTF-8, and bytes that are no UTF-8 into
// U+FFFD, so such a text names another file, or none. Wherever a name comes
// in as bytes (the command line, a URL, a shortcut), it is decoded here so
// that a name that does not survive the trip back is recognisable as such
// and can be refused, never mapped to another file.

#include <QByteArray>
#include <QString>
#include <QStringList>

class QUrl;

namespace platform {

// The name as text. Bytes that are not valid in the file-name encoding keep
// their value as lone surrogates (U+DC00 + byte, as the settings hive reads them), which no encoding turns
// back into any name, so FileNameRoundTrips() is false for the result.
QString DecodeFileName(const QByteArray &bytes);

// True when the text names exactly one file: encoding it and decoding the
// bytes again gives the same text.
bool FileNameRoundTrips(const QString &name);

// The name for messages: the stand-ins for bytes that are no text show as
// U+FFFD.
QString DisplayFileName(const QString &name);

// The local path of a "file:" URL, from the bytes its percent escapes stand
// for (QUrl::toLocalFile() makes U+FFFD of bytes that are no UTF-8). A URL
// naming another host gives what toLocalFile() gives ("//host/path").
QString LocalFileOfUrl(const QUrl &url);

// The process's arguments (argv, the program first), each decoded with
// DecodeFileName. Set once by the process entry before the application
// object exists; until then, the application's own list.
void SetCommandLineArguments(const QStringList &arguments);
QStringList CommandLineArguments();

} // namespace platform
