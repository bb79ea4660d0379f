#pragma once
// The text formats of the freedesktop files that the desktop integration
// writes or edits: desktop entries, the user's mimeapps.list, shared MIME
// info packages and user-dirs.dirs. Plain functions on text, no file access,
// so every rule can be checked on its own.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace desktopfiles {

// The marker line that tells our generated desktop entries from files that a
// user or a package put under the same name; only marked files are replaced
// or removed.
extern const char kManagedKey[];

// Why no file name can carry an extension: a name holds at most 255 bytes
// and no "/", and our files (desktop entries, MIME packages) cannot hold
// control characters.
enum class ExtensionFault { None, Empty, Slash, TooLong, ControlCharacter };
ExtensionFault extensionFault(const QString &extension);

// True when a desktop entry can carry the text in a string value: the format
// has no way to write control characters other than tab, CR and LF.
bool fitsDesktopEntry(const QString &text);

// A string value by the general escape rules (backslash, tab, CR, LF, and a
// leading blank, which readers would otherwise trim).
QString escapeStringValue(const QString &text);

// True when an argument can stand in an Exec line as it is: none of the
// characters the quoting rule reserves, no '%' and nothing a string value
// escapes. Launchers that split Exec at blanks (generic xdg-open) and those
// that look the program up before undoing "%%" (GLib) take only such a path.
bool isPlainArgument(const QString &argument);

// One argument of an Exec line, quoted only where the quoting rule requires
// it: inside the quotes '"', '`', '$' and '\' are escaped and '%' becomes
// "%%" so no field code hides in it; the result is escaped as a string value.
QString execArgument(const QString &argument);

struct DesktopEntry {
    QString programPath;   // TryExec: the entry drops out once it is gone
    QString launcher;      // what Exec starts (one file a process, %f); programPath when empty
    QString icon;
    QStringList mimeTypes; // written as given; none leaves the key out
    bool noDisplay = false;
};

// Our entry, made from the installed entry's text: every key of its
// [Desktop Entry] group (names and their translations, keywords,
// categories) as it is there, with Exec, TryExec, Icon, MimeType and
// NoDisplay ours, and our marker line. The caller has checked the paths
// with fitsDesktopEntry.
QByteArray desktopEntryText(const QByteArray &installedEntry, const DesktopEntry &entry);

// The MimeType list of a desktop entry's text.
QStringList entryMimeTypes(const QByteArray &text);

// Whether a desktop entry's text carries our marker.
bool isManagedEntry(const QByteArray &text);

// ---- mimeapps.list ----
// Keys compare case-insensitively (MIME types do); of repeated keys the last
// one counts, as in the desktop's own readers. Every other line, comment and
// group is kept byte for byte.

// The value of `mimeType` in [Default Applications], if the file has one.
std::optional<QByteArray> defaultApplications(const QByteArray &text, const QByteArray &mimeType);

// The text with `mimeType` set to `value` in [Default Applications] (the
// group is added when missing), or with the key removed when there is no
// value; a [Default Applications] group that this leaves empty goes too.
QByteArray withDefaultApplications(const QByteArray &text, const QByteArray &mimeType,
                                   const std::optional<QByteArray> &value);

// The desktop file ids of a value ("a.desktop;b.desktop;"), empty ones dropped.
QList<QByteArray> desktopIds(const QByteArray &value);
QByteArray joinDesktopIds(const QList<QByteArray> &ids);

// ---- shared MIME info ----

struct OwnMimeType {
    QString name;     // text/x-orvane-...
    QString pattern;  // *.diz
    QString comment;
};

// The name of our own type for an extension that the MIME database lacks:
// lower case, characters a type name cannot hold as "_" and two hex digits.
QString ownMimeTypeName(const QString &extension);
// "*." + extension, with the glob's special characters matched literally.
QString globPattern(const QString &extension);
// A package declaring the types as subclasses of text/plain.
QByteArray mimePackageText(const QList<OwnMimeType> &types);

// ---- user-dirs.dirs ----

// The folder XDG_TEMPLATES_DIR names ("$HOME/..." or absolute), cleaned;
// empty when the file does not name one.
QString templatesDirFrom(const QByteArray &userDirs, const QString &home);

} // namespace desktopfiles
