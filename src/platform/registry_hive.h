#pragma once
// Our stand-in for the Windows registry: one text file in .reg export syntax.
//
//   Windows Registry Editor Version 5.00
//
//   [HKEY_CURRENT_USER\Software\Orvane]
//   @="default value"
//   "name"="C:\\folder\\\"quoted\""
//   "count"=dword:00000001
//
// Key paths are full paths whose first component is the root
// ("HKEY_CURRENT_USER\Software\Orvane"). Key and value names compare
// case-insensitively, as in Windows, and keep the spelling they were created
// with. A key exists when it has a header line or a subkey of it has one.
// An empty value name addresses the key's default value ("@=").
//
// In names and string data, "\" is written "\\" and a double quote "\"". The
// registry allows line breaks in a string but .reg syntax has no form for
// them, so we write CR as "\r" and LF as "\n"; any other backslash pair is
// read back literally.
//
// Every call reads the file anew, so several running instances see each
// other's changes. A change is a read-modify-write under an flock() on
// "<hive>.lock" and replaces the file atomically (unique temporary in the same
// folder, fsync, rename), so concurrent writers never lose each other's values.
// A damaged file never makes a call fail as a whole: values of other types
// (dword:, hex...: with their continuation lines) are kept verbatim and read
// as "not a string"; lines that cannot be parsed at all, and values under a
// damaged key header, are left out when the file is next written.

#include <QString>

class RegistryHive {
public:
    enum class Lookup {
        NoKey,      // the key does not exist
        NoValue,    // the key exists, the value does not
        NotString,  // the value exists but holds another type
        String,     // the value exists and is a string
        Error,      // the hive file exists but cannot be read
    };

    // $XDG_CONFIG_HOME/orvane/registry.reg, evaluated at each call.
    static QString DefaultPath();

    explicit RegistryHive(const QString &path = DefaultPath());

    QString path() const { return filePath; }

    bool keyExists(const QString &key) const;
    // Fills data only when the answer is String.
    Lookup readValue(const QString &key, const QString &name, QString *data = nullptr) const;

    // Creates the key and its missing parents, then stores the string.
    bool setString(const QString &key, const QString &name, const QString &data);
    // Creates the key and its missing parents.
    bool createKey(const QString &key);
    // False when the key does not exist; true when it exists, whether or not
    // the value did (as long as the hive could be written).
    bool deleteValue(const QString &key, const QString &name);
    // Removes the key and every subkey. False when the key does not exist or
    // is a root key.
    bool deleteKeyTree(const QString &key);

private:
    QString filePath;
};
