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
// read back literally. A comment ("; ...") may follow a header or a string
// value on its line.
//
// The file is UTF-8 and written with CR LF line ends. It is read with CR LF
// or LF, or CR alone in a file without LF; a UTF-16 file (a regedit export)
// is read too and written back as UTF-8; a UTF-8 byte-order mark is read and
// not written back. What UTF-8 cannot hold is kept all the same: a byte that
// is not UTF-8 reads as U+DC00 plus the byte, and a lone surrogate is written
// as its three-byte form, which reads back as that surrogate.
//
// The parsed file is kept per path and reused while the file is unchanged:
// same device, inode, size and modification time to the nanosecond. Another
// process replaces the file by rename, which gives it a new inode. A file
// that was modified a moment before we read it is compared byte by byte
// before its parse is reused, as a second change within the same tick of the
// file system's clock would leave its time as it was.
//
// A change is a read-modify-write under an flock() on "<hive>.lock" and
// replaces the file atomically (unique temporary in the same folder, fsync,
// rename), so concurrent writers never lose each other's values. A damaged
// file never makes a call fail as a whole, and a change takes nothing else
// with it: only the lines it concerns are written anew, every other line is
// written back as it was, with a CR LF line end. That includes comments,
// lines that cannot be parsed, values under a damaged key header or outside
// any key, and values of other types (dword:, hex...: with their continuation
// lines). Deleting a key removes its headers, values and blank lines; the
// comments and unparsed lines among them stay. A file that holds nothing of a
// hive and is not text (NUL bytes, say) is kept under a new name,
// "<hive>.damaged-<time>", when the first change writes a fresh hive.

#include <QString>

#include <functional>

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

    // Changes made while a batch is open (by any RegistryHive of its path, on
    // this thread) are one read-modify-write: the lock is held from the start
    // of the batch, reads see its changes, and the file is replaced once, at
    // commit() or when the batch goes. A batch inside a batch adds nothing.
    // Without the lock or a readable file, changes go one by one as usual.
    class Batch {
    public:
        explicit Batch(const QString &path = DefaultPath());
        ~Batch();
        Batch(const Batch &) = delete;
        Batch &operator=(const Batch &) = delete;
        // False when the file could not be written; the changes are then lost.
        bool commit();

    private:
        bool owner = false;
    };

    // Removes the temporaries of writes that were cut short (a kill during a
    // change), under the lock every change holds.
    void removeStaleTemporaries();

    // Points where the tests watch or break the file work; the program never
    // sets them. An empty function keeps the real behaviour.
    struct TestHooks {
        std::function<void(const QString &path)> parsed;  // a file was parsed, not reused
        std::function<int(int fd)> sync;                  // in place of fsync() of the new file
        std::function<int(const char *from, const char *to)> rename;  // in place of rename() onto the hive
    };
    // nullptr removes them. The hooks must outlive their installation.
    static void setTestHooks(const TestHooks *hooks);

private:
    QString filePath;
};
