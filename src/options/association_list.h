#pragma once
// The file-type list as text: `associationString` holds "ext,flag;" entries
// ("nfo,1;diz,1;txt,0;"). These functions read it for the Options dialog's
// list, write it back from the list's rows, and clean what the user types as
// a new extension.

#include "platform/codecs.h" // AsciiLower, used with the list

#include <QList>
#include <QString>

struct AssociationEntry {
    QString extension;
    bool nfo = true; // any flag but "0", and a missing one, is NFO
};

// The entries in the order of the text, as they come: repeated and empty
// extensions are the caller's business. "" and "0" are an empty list; the
// walk stops at the first entry without a comma and after 1000 entries.
QList<AssociationEntry> ParseAssociationEntries(const QString &text);

// "ext,1;" or "ext,0;" per entry; the empty text for no entries.
QString BuildAssociationText(const QList<AssociationEntry> &entries);

// A typed extension made fit for the list: one at a time the first ".", else
// the first "*", else the first ";", else the first "," is removed, at most
// 100 times. A comma left after that goes as well: the list has no way to
// hold one (its reader would split the entry there).
QString CleanTypedExtension(const QString &typed);

// Why the extension cannot be listed, in words for an error box; empty when
// it can. No file name carries a "/" or more than 255 bytes, and such a row
// would break the desktop's MIME database.
QString ExtensionRefusalText(const QString &extension);
