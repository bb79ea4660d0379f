#pragma once
// What a found link may hand to the desktop. Text from a file is outside
// input, so only what the link finder recognised goes out, and only as a URL
// of one of its schemes or "mailto:"; nothing reaches a shell or a command
// line.

#include <QString>
#include <QUrl>

// The URL the desktop is asked to open for a found link (a URL as found, or
// "mailto:" followed by an address); an invalid QUrl when it must not be
// opened:
// - "www." without a scheme gets "http://" (a bare "www.x.com" would be a
//   relative local path);
// - a mail link is the address alone: whatever follows a "?" (subject, body,
//   attachments) is dropped;
// - only the link finder's eleven schemes and "mailto" are accepted;
// - a "file:" link stands for one local file: after "file://" an empty host
//   or "localhost" means this machine, and a first part that names something
//   in the root folder starts a path from the root ("file://tmp/a.txt" is
//   /tmp/a.txt); any other host, a name that is no UTF-8, or a file that does
//   not exist is refused. The file is resolved (symbolic links, "." and "..")
//   and, unless it is a program (executable, a desktop entry by name or by
//   content), handed over as exactly that path in a "file:///" URL.
QUrl LinkUrl(const QString &text);
