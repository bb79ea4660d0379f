#pragma once
// The shell registrations carried out for real on a freedesktop desktop, as
// the counterpart of the hive entries (shell/associations.h calls both):
//
//  - the program's desktop entry, $XDG_DATA_HOME/applications/orvane.desktop,
//    present while App Paths is registered or an extension is associated.
//    It has the id of the installed entry and so hides it: it is made from
//    that entry (names, translations, keywords, its types) and adds the
//    associated extensions' types, so nothing the installation offers is
//    lost. Exec starts one process per file (%f), with the program path
//    quoted only where the rules require it;
//  - a link $XDG_DATA_HOME/orvane/bin/orvane to a program whose path no
//    launcher takes as it is ('%', blanks, quotes ...), started in its place;
//  - defaults in $XDG_CONFIG_HOME/mimeapps.list; the default a type had
//    before is kept and given back while the default is still ours;
//  - a type of our own, declared in $XDG_DATA_HOME/mime/packages/orvane.xml,
//    for an extension the shared MIME database does not know;
//  - a hidden second entry, orvane-open-with.desktop, listing text/plain and
//    application/octet-stream: the "Edit with" verb as presence in every
//    file's "Open with" list, never anyone's default;
//  - the "New" menu entry as an empty template in the templates folder;
//  - a ~/.local/bin/orvane link to the program, where that folder exists.
//
// Only the user's own folders are touched. What we made is recorded in
// $XDG_CONFIG_HOME/orvane/desktop-registrations.json, so each registration
// can be undone without taking anything of the user's or another program's
// with it. Every change is refused while registry writes are denied. The
// folders are read from the environment at each call.

#include <QString>

namespace desktopintegration {

// File ids of our two desktop entries.
extern const char kEntryId[];
extern const char kOpenWithEntryId[];

bool associate(const QString &extension, const QString &programPath);
bool unassociate(const QString &extension);
// Our entry is the effective default for the extension's type and starts
// programPath.
bool isAssociated(const QString &extension, const QString &programPath);
// The MIME type the extension's association uses: the recorded one, else
// what the MIME database says, else a type of our own.
QString mimeTypeForExtension(const QString &extension);

bool addOpenWithEntry(const QString &programPath);
bool removeOpenWithEntry();
bool hasOpenWithEntry();

// The "New" menu template "<EXT> file.<ext>".
bool addTemplate(const QString &extension);
bool removeTemplate(const QString &extension);
bool hasTemplate(const QString &extension);
// XDG_TEMPLATES_DIR of user-dirs.dirs, else ~/Templates; empty when that is
// the home folder itself (templates switched off).
QString templatesFolder();

// The App Paths counterpart: the desktop entry and the ~/.local/bin link.
bool registerProgram(const QString &programPath);
bool unregisterProgram();

} // namespace desktopintegration
