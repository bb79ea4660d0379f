#pragma once
// Shortcut files that stand for another file: Windows shortcuts (".lnk",
// the Shell Link binary format) and freedesktop link entries (".desktop" with
// Type=Link). Plain functions without widgets; the parsers work on bytes and
// never trust a size or an offset the bytes claim.

#include <QByteArray>
#include <QString>

// ---- Windows shortcuts -----------------------------------------------------

enum class ShellLinkError {
    None,
    NotShellLink, // no Shell Link header (size 0x4C and the link class id)
    Damaged,      // a size, an offset or a string reaches past its structure
};

// The file-system paths a Windows shortcut holds, as stored (backslashes).
struct ShellLink {
    ShellLinkError error = ShellLinkError::NotShellLink;
    // LinkInfo: the local base path with the common path suffix appended.
    QString localPath;
    // LinkInfo: the network share's name with the common path suffix appended.
    QString networkPath;
    // StringData: the target relative to the shortcut's own folder.
    QString relativePath;
    bool isValid() const { return error == ShellLinkError::None; }
};

// Reads the Shell Link structures of a ".lnk" file: the header, the target
// ID list (skipped), LinkInfo and the StringData strings. Any byte sequence is
// safe to pass; a structure that does not fit the bytes makes the whole link
// Damaged rather than half read.
ShellLink ParseShellLink(const QByteArray &bytes);

// True for a path that only means something on Windows: a drive ("C:\...",
// "C:..."), a share ("\\server\...") or the root of the current drive ("\...").
bool IsWindowsOnlyPath(const QString &path);

// ---- freedesktop link entries --------------------------------------------------

// The local path a desktop entry of Type=Link points to through a "file:" URL
// on this machine; empty for every other entry (an application, a link to a
// web page, a file on another host, text that is no desktop entry at all).
// Only the "[Desktop Entry]" group counts; nothing in the entry is ever run.
QString DesktopLinkTarget(const QByteArray &bytes);

// ---- resolving a shortcut file ---------------------------------------------

enum class ShortcutKind { None, ShellLink, DesktopLink };

// What a dropped file's name makes of it: ".lnk" in any case is a Windows
// shortcut, ".desktop" a desktop entry that may be a link; the extension is
// the text after the last '.' of the file name.
ShortcutKind ShortcutKindOf(const QString &path);

struct ShortcutTarget {
    bool ok = false;
    QString path;   // the file to open, when ok
    QString reason; // why not, for the second line of the open error
};

// The file a shortcut stands for, as a path here. A Windows shortcut gives its
// LinkInfo local path, or, when that is missing or a Windows path that cannot
// exist here, its relative path resolved against the shortcut's folder with
// '\' read as '/'. A desktop entry that is no file link is not a shortcut:
// the result is the entry itself, to be opened as text. The file is read only
// when it is a regular file of sensible size, so a pipe named "x.lnk" never
// blocks.
ShortcutTarget ResolveShortcut(const QString &path, ShortcutKind kind);

// The largest shortcut file that is read; real ones are a few KiB.
inline constexpr qint64 kMaxShortcutBytes = 1024 * 1024;
