#pragma once
// The text of the registry hive, apart from the file that holds it: the .reg
// lines parsed into keys and values, written back, looked up and edited.
// registry_hive.cpp reads, locks and replaces the file around this; the
// syntax is described in registry_hive.h.

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>

namespace hive_format {

QString fold(const QString &text);

// A key path as the public calls give it, checked once.
struct KeyName {
    QStringList parts;
    QString path;
    QString folded;
    bool valid = false;

    bool isRoot() const { return parts.size() == 1; }
};

KeyName keyNameOf(const QString &key);
bool isInTree(const QString &folded, const QString &treeFolded);

// ---- tokens ----

QByteArray quoted(const QString &text);

// A value line: its name as written ("@" or quoted), and for a string value
// its quoted data and what follows it (blanks and a comment).
struct ValueTokens {
    qsizetype nameFrom = 0;
    qsizetype nameTo = 0;
    bool isString = false;
    qsizetype dataFrom = 0;
    qsizetype dataTo = 0;
};

bool tokenizeValue(const char *p, qsizetype n, ValueTokens &tokens);

// ---- the parsed hive ----

enum class Kind : quint8 {
    Blank,
    Signature,
    Header,     // a key's header
    BadHeader,  // a damaged header or a deletion entry: the lines below it belong to no key
    Value,
    Other,      // comments, lines we do not understand, values outside any key
};

// One line of the file, or a value with its continuation lines: its bytes in
// Hive::text, inner line ends included. A new or changed value is written
// from Hive::freshLines, a new header from its path.
struct Item {
    Kind kind = Kind::Other;
    bool isString = false;  // a value holding a string
    bool isFresh = false;
    qint32 aux = -1;        // a header: its path in Hive::paths; a fresh value: its line in Hive::freshLines
    qsizetype start = 0;
    qsizetype size = 0;
};

struct KeyEntry {
    qint32 id = 0;
    QVector<int> headers;  // the items of its headers, in file order
};

// Looks values up by key and name; only the parse builds it.
class ValueIndex;

struct Hive {
    QByteArray fileBytes;  // the file as read
    QByteArray text;       // the same as UTF-8: a UTF-16 file converted
    QVector<Item> items;
    QVector<QString> paths;          // of the headers
    QVector<QByteArray> freshLines;  // of new and changed values
    QHash<QString, KeyEntry> keys;   // by folded path, the keys with a header
    QSet<QString> existing;          // folded paths of keys with a header and of all their parents
    std::shared_ptr<const ValueIndex> values;  // shared by the copy a change works on
    bool crEndsLines = false;        // a file with CR alone as its line end
    bool hasSignature = false;
    bool unparseable = false;        // nothing of a hive and not text: kept aside before a fresh one is written
};

QByteArrayView firstLineOf(const Hive &hive, const Item &item);
QString foldedNameOf(const Hive &hive, int item);
std::shared_ptr<const Hive> parseHive(const QByteArray &bytes);
QByteArray serializeHive(const Hive &hive);

// ---- lookups ----

bool keyExistsIn(const Hive &hive, const KeyName &name);
int valueItemOf(const Hive &hive, const QString &keyFolded, const QString &valueName);
QString stringDataOf(const Hive &hive, const Item &item);

// ---- changes ----
//
// Changes work on the item list by position. Inserting or removing items
// leaves the lookup tables behind, so a change consults them before its first
// insertion and scans the items after it. The changed hive is only written,
// never kept: the next read parses the file.

int sectionEnd(const Hive &hive, int header);
const QString &pathOf(const Hive &hive, const Item &header);
int valuePosition(const Hive &hive, int header);
Item freshValue(Hive &hive, const QByteArray &line);
int ensureKey(Hive &hive, const KeyName &name, bool &changed);
void removeMarked(QVector<Item> &items, const QVector<bool> &removed);

} // namespace hive_format
