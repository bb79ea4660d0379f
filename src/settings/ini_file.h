#pragma once
// Our reader and writer of settings.ini: UTF-16 little-endian with a byte-order
// mark, "[Section]" header lines, "key=value" lines, CR LF line ends. Nothing
// stays open: every read parses the file anew and every change rewrites it.
// A file saved by hand in UTF-8 or UTF-16 big-endian is read as well, and the
// next change writes it back in our form with every line kept.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

// How the bytes of a file were read. NotText: neither a UTF-16 mark nor valid
// UTF-8 without NUL characters, so nothing in it is readable.
enum class IniTextForm { Utf16LE, Utf16BE, Utf8, NotText };

// The text of an INI file as lines, so that comments, blank lines and the
// entries of other sections come back out exactly as they went in.
// Section names and keys match case-insensitively; values are kept verbatim.
class IniDocument {
public:
    // UTF-16 with its mark (FF FE or FE FF), else UTF-8 with or without the
    // EF BB BF mark; bytes that are neither hold no entries.
    static IniDocument fromBytes(const QByteArray &bytes, IniTextForm *form = nullptr);
    QByteArray toBytes() const;

    bool value(const QString &section, const QString &key, QString &result) const;
    // False, with the document unchanged, when the key or value cannot be held
    // in one line (a line break in it, an "=" in the key, ...).
    bool setValue(const QString &section, const QString &key, const QString &value);
    // Removes every entry of that key in the section; true when there was one.
    bool removeValue(const QString &section, const QString &key);

    const QStringList &lines() const { return m_lines; }

private:
    QStringList m_lines;
};

enum class IniReadResult { Read, Missing, Failed };

// Missing: nothing by that name. Failed: present but not a readable regular file
// (the owner-read bit is honoured even for root, as the write bit is below).
// Reads under a shared lock, so a file being written in place is never seen
// half-way.
IniReadResult readIniFile(const QString &path, IniDocument &document, IniTextForm *form = nullptr);

// Replaces the file atomically (a uniquely named temporary beside it, renamed
// over it), so a crash never leaves half a settings.ini; in a folder where no
// temporary can be made, a writable file is written in place. Refuses a file
// whose owner-write bit is clear: the rename would otherwise slip past the
// protection. Takes no lock: changes go through updateIniFile.
bool writeIniFile(const QString &path, const IniDocument &document);

// Reads the file (created when missing), lets `edit` change the document and
// writes it back, all under an exclusive lock on the file, so that running
// instances never lose each other's changes. `edit` returning false writes
// nothing. A file that is not text is kept as "<name>.bak" (else
// "<name>.1.bak", ...) before anything replaces it; when that copy cannot be
// made, nothing is written. False on any failure, with the file as it was.
bool updateIniFile(const QString &path, const std::function<bool(IniDocument &)> &edit);

// "Read-only" here is a regular file without the owner-write permission bit.
bool iniFileIsReadOnly(const QString &path);

// Removes the temporaries that writes of the file left when they were cut
// short, under the lock every change holds.
void removeStaleIniTemporaries(const QString &path);
void clearIniFileReadOnly(const QString &path);
