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
// - a "file:" link to an executable file or to a desktop entry is refused.
QUrl LinkUrl(const QString &text);
