#pragma once
// Our reader and writer of settings.ini: UTF-16 little-endian with a byte-order
// mark, "[Section]" header lines, "key=value" lines, CR LF line ends. Nothing
// stays open: every read parses the file anew and every change rewrites it.

#include <QByteArray>
#include <QString>
#include <QStringList>

// The text of an INI file as lines, so that comments, blank lines and the
// entries of other sections come back out exactly as they went in.
// Section names and keys match case-insensitively; values are kept verbatim.
class IniDocument {
public:
    // Bytes that do not start with the FF FE mark hold no readable entries.
    static IniDocument fromBytes(const QByteArray &bytes);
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
IniReadResult readIniFile(const QString &path, IniDocument &document);

// Replaces the file atomically (a uniquely named temporary beside it, renamed
// over it), so a crash never leaves half a settings.ini. Refuses a file whose
// owner-write bit is clear: the rename would otherwise slip past the protection.
bool writeIniFile(const QString &path, const IniDocument &document);

// "Read-only" here is a regular file without the owner-write permission bit.
bool iniFileIsReadOnly(const QString &path);
void clearIniFileReadOnly(const QString &path);
