/*
 * Checks the text side of the Linux desktop support: making and recognising desktop entries,
 * editing and reading the default applications of a mimeapps.list, finding the templates folder in
 * a user-dirs.dirs text, and naming and declaring MIME types for extensions. Inputs are passed in
 * as bytes or strings and the results compared, so the user's own settings are neither read nor
 * written. Only the installed entry and the names of the language files come from disk, out of the
 * source tree. The tests share no state and can run in any order.
 */
#include "shell/desktop_files.h"
#include "messages/localization.h"
#include "shell/desktop_test_support.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QtTest>

#include <optional>

using namespace desktopfiles;

// Lets a Qt Test column carry an optional value, so that readDefault can tell a missing key (no
// value) from a key with an empty value.
Q_DECLARE_METATYPE(std::optional<QByteArray>)

class TestDesktopFiles : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls the slot ending in _data first and then runs its partner once for each row, so
    // both names must stay in step.
    void execLineGivesBackTheProgramPath_data();
    void execLineGivesBackTheProgramPath();
    void entryKeepsTheInstalledKeys();
    void everyShippedLanguageHasItsNames();
    void extensionFaults_data();
    void extensionFaults();
    void setDefault_data();
    void setDefault();
    void removeDefault_data();
    void removeDefault();
    void setThenRemoveGivesTheFileBack_data();
    void setThenRemoveGivesTheFileBack();
    void readDefault_data();
    void readDefault();
    void templatesDir_data();
    void templatesDir();
    void ownTypeNames_data();
    void ownTypeNames();
    void longExtensionsGetShortDistinctTypes();
    void mimePackageEscapesItsText();
};

namespace {

// The installed entry as an installation lays it out, for the entries made from it.
QByteArray installedEntry()
{
    // The macro has to expand to a string literal, since the path is joined to it at compile time.
    // A file that cannot be opened gives empty bytes, which entryKeepsTheInstalledKeys checks for
    // before it compares anything.
    QFile file(QStringLiteral(ORVANE_SOURCE_DIR "/resources/desktop/orvane.desktop"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// The second column tells whether the Exec value has to start with a double quote. The expected
// arguments are the same in both cases: the path as given, then %f.
void TestDesktopFiles::execLineGivesBackTheProgramPath_data()
{
    QTest::addColumn<QString>("programPath");
    QTest::addColumn<bool>("quoted");
    QTest::newRow("plain") << QStringLiteral("/opt/orvane/orvane") << false;
    QTest::newRow("non-ASCII") << QStringLiteral("/home/jörg/Programme/örvane") << false;
    QTest::newRow("equals sign and comma") << QStringLiteral("/opt/a=b,c/orvane") << false;
    QTest::newRow("blank") << QStringLiteral("/home/u/my programs/orvane") << true;
    // The path itself ends in " %f". It has to come back as part of the first argument and must
    // not be taken for the field code that follows it.
    QTest::newRow("percent") << QStringLiteral("/tmp/100% sure/orvane %f") << true;
    QTest::newRow("double quotes") << QStringLiteral("/tmp/\"q\"/orvane") << true;
    QTest::newRow("single quote") << QStringLiteral("/tmp/it's/orvane") << true;
    QTest::newRow("dollar and backtick") << QStringLiteral("/tmp/$HOME/`x`/orvane") << true;
    // In the C++ literal each backslash is doubled, so the path tested is
    // /tmp/back\slash\\/orvane, with one backslash and then two in a row.
    QTest::newRow("backslash") << QStringLiteral("/tmp/back\\slash\\\\/orvane") << true;
    QTest::newRow("semicolon") << QStringLiteral("/tmp/semi;colon/orvane") << true;
    QTest::newRow("tilde and hash") << QStringLiteral("/tmp/~x#y/orvane") << true;
    // A raw line break in the path would end the key early and leave a stray line in the entry,
    // which the loop at the end of the test would catch.
    QTest::newRow("line break and tab") << QStringLiteral("/tmp/new\nline\tx/orvane") << true;
}

void TestDesktopFiles::execLineGivesBackTheProgramPath()
{
    QFETCH(QString, programPath);
    QFETCH(bool, quoted);
    DesktopEntry entry;
    entry.programPath = programPath;
    const QByteArray text = desktopEntryText(installedEntry(), entry);

    const QString exec = desktoptest::entryValue(text, QStringLiteral("Exec"));
    // The list stands in parentheses because the preprocessor does not see braces as grouping and
    // would split the macro's arguments at the comma.
    QCOMPARE(desktoptest::execArguments(exec), (QStringList{programPath, QStringLiteral("%f")}));
    // Quoted only where the rules require it: generic xdg-open takes the
    // first word as it is.
    QCOMPARE(exec.startsWith(QLatin1Char('"')), quoted);
    // TryExec holds a path and not a command line, so only the string escapes are undone here,
    // with no splitting into arguments and no field codes.
    QCOMPARE(desktoptest::unescapeString(desktoptest::entryValue(text, QStringLiteral("TryExec"))), programPath);
    // Every line of the file is one key: nothing in the path broke a line.
    for (const QByteArray &line : text.trimmed().split('\n'))
        QVERIFY2(line.startsWith('[') || line.contains('='), line.constData());
}

void TestDesktopFiles::entryKeepsTheInstalledKeys()
{
    const QByteArray installed = installedEntry();
    // Stops here when the installed entry could not be read, as the comparisons below would
    // otherwise say nothing about the real file.
    QVERIFY(!installed.isEmpty());
    DesktopEntry entry;
    entry.programPath = QStringLiteral("/opt/orvane/orvane");
    entry.launcher = QStringLiteral("/home/u/.local/share/orvane/bin/orvane");
    entry.icon = QStringLiteral("/opt/orvane/orvane.png");
    entry.mimeTypes = {QStringLiteral("text/plain"), QStringLiteral("text/x-nfo"), QStringLiteral("text/x-orvane-diz")};
    const QByteArray text = desktopEntryText(installed, entry);
    QVERIFY(isManagedEntry(text));

    // Every key of the installed entry, translations included, is there as
    // it was, but those that name the program, its icon and its types.
    const QStringList ours{QStringLiteral("Exec"), QStringLiteral("TryExec"), QStringLiteral("Icon"),
                           QStringLiteral("MimeType")};
    int kept = 0;
    for (const QByteArray &line : installed.split('\n')) {
        // indexOf gives -1 for group headers and blank lines without an equals sign, and 0 for a
        // line without a key. Neither is a key to compare.
        const qsizetype equals = line.indexOf('=');
        if (equals <= 0 || line.startsWith('#'))
            continue;
        const QString key = QString::fromUtf8(line.left(equals));
        // The part before the bracket decides, so a translated key such as Icon[de] is skipped
        // together with Icon, while Name[de] is compared.
        if (ours.contains(key.section(QLatin1Char('['), 0, 0)))
            continue;
        // Only the first equals sign parts key and value, so any further ones stay in the expected
        // value.
        QCOMPARE(desktoptest::entryValue(text, key), QString::fromUtf8(line.mid(equals + 1)));
        ++kept;
    }
    // Makes sure that the loop really compared something. Without the count, an entry whose lines
    // were all skipped would pass.
    QVERIFY(kept > 5);
    QCOMPARE(desktoptest::entryValue(text, QStringLiteral("Icon")), entry.icon);
    // With a launcher set, Exec starts the launcher while TryExec goes on naming the program
    // itself, so the two keys differ on purpose.
    QCOMPARE(desktoptest::execArguments(desktoptest::entryValue(text, QStringLiteral("Exec"))),
             (QStringList{entry.launcher, QStringLiteral("%f")}));
    QCOMPARE(desktoptest::entryValue(text, QStringLiteral("TryExec")), entry.programPath);
    QCOMPARE(entryMimeTypes(text), entry.mimeTypes);
    // NoDisplay must be absent by default, not written as false or left empty. The same entry is
    // then made again with the flag set.
    QVERIFY(desktoptest::entryValue(text, QStringLiteral("NoDisplay")).isNull());

    entry.noDisplay = true;
    QCOMPARE(desktoptest::entryValue(desktopEntryText(installed, entry), QStringLiteral("NoDisplay")),
             QStringLiteral("true"));
    // An entry without the marker key belongs to the user, and so does one where the marker says
    // false. Both texts must be refused, or an entry of the user's could be overwritten.
    QVERIFY(!isManagedEntry("[Desktop Entry]\nName=Mine\nExec=orvane\n"));
    QVERIFY(!isManagedEntry("[Desktop Entry]\nX-Orvane-Managed=false\n"));
}

void TestDesktopFiles::everyShippedLanguageHasItsNames()
{
    // The entry's texts in each language a language file ships for.
    const QByteArray installed = installedEntry();
    const QStringList files = QDir(QStringLiteral(ORVANE_SOURCE_DIR "/resources/translations"))
                                      .entryList({QStringLiteral("orvane_*.ts")});
    // An empty list would let the loop below pass without a single check.
    QVERIFY(!files.isEmpty());
    for (const QString &file : files) {
        // The prefix "orvane_" has seven characters and the code after it three, so a file named
        // orvane_DEU.ts would give DEU.
        const QString code = file.mid(7, 3);
        // The keys without a language in brackets serve English, so no localized ones are asked
        // for.
        if (code == QLatin1String("ENG"))
            continue;
        // Keeps only the language part of the locale name: de_DE becomes de, and the key looked up
        // below is, for example, Comment[de].
        const QString language = LocaleOfLanguageCode(code).name().section(QLatin1Char('_'), 0, 0);
        for (const char *key : {"GenericName", "Comment", "Keywords"}) {
            const QString localized = QLatin1String(key) + QLatin1Char('[') + language + QLatin1Char(']');
            QVERIFY2(!desktoptest::entryValue(installed, localized).isEmpty(), qPrintable(localized));
        }
    }
}

// Each row gives a whole file before and after text/x-nfo is set to orvane.desktop. The comparison
// is by bytes, so blank lines, comments and line ends count too.
void TestDesktopFiles::setDefault_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    QTest::newRow("empty file") << QByteArray()
                                << QByteArray("[Default Applications]\ntext/x-nfo=orvane.desktop;\n");
    // The unfinished line gets its line end first. Otherwise the group header would become part of
    // the comment.
    QTest::newRow("comment without line end")
            << QByteArray("# mine")
            << QByteArray("# mine\n\n[Default Applications]\ntext/x-nfo=orvane.desktop;\n");
    // The new key goes after the last key of its group and before the blank line. The equal key
    // under Added Associations is not a default and stays.
    QTest::newRow("into the group, before the blank line parting it from the next")
            << QByteArray("[Default Applications]\ntext/plain=a.desktop;\n\n[Added Associations]\ntext/x-nfo=b.desktop;\n")
            << QByteArray("[Default Applications]\ntext/plain=a.desktop;\ntext/x-nfo=orvane.desktop;\n\n"
                          "[Added Associations]\ntext/x-nfo=b.desktop;\n");
    // The line is written anew without the blanks around the equals sign, in the place where the
    // old one stood.
    QTest::newRow("existing value replaced, comment kept")
            << QByteArray("[Default Applications]\n# note\ntext/x-nfo = b.desktop;\n")
            << QByteArray("[Default Applications]\n# note\ntext/x-nfo=orvane.desktop;\n");
    QTest::newRow("same key in another group untouched")
            << QByteArray("[Added Associations]\ntext/x-nfo=b.desktop;\n")
            << QByteArray("[Added Associations]\ntext/x-nfo=b.desktop;\n\n"
                          "[Default Applications]\ntext/x-nfo=orvane.desktop;\n");
    // The last of the repeated keys counts when reading, as readDefault checks too. So the new
    // value takes the place of the last one, and the earlier line is dropped.
    QTest::newRow("repeated key: the one that counts replaced, the others dropped")
            << QByteArray("[Default Applications]\ntext/x-nfo=a;\ntext/plain=p;\ntext/x-nfo=b;\n")
            << QByteArray("[Default Applications]\ntext/plain=p;\ntext/x-nfo=orvane.desktop;\n");
    // The added line takes CR LF from the file, so that the file does not end up with mixed line
    // ends.
    QTest::newRow("CR LF file") << QByteArray("[Default Applications]\r\ntext/plain=a;\r\n")
                                << QByteArray("[Default Applications]\r\ntext/plain=a;\r\ntext/x-nfo=orvane.desktop;\r\n");
    // The key is found without regard to case, and the spelling in the file is kept. A second line
    // in lower case would be a duplicate.
    QTest::newRow("key spelled in other case")
            << QByteArray("[Default Applications]\nText/X-NFO=b;\n")
            << QByteArray("[Default Applications]\nText/X-NFO=orvane.desktop;\n");
    QTest::newRow("group without line end at the end of the file")
            << QByteArray("[Default Applications]\ntext/plain=a;")
            << QByteArray("[Default Applications]\ntext/plain=a;\ntext/x-nfo=orvane.desktop;\n");
}

void TestDesktopFiles::setDefault()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    // The last argument is an optional: a value sets the default, while std::nullopt, as in
    // removeDefault, takes the key out.
    QCOMPARE(withDefaultApplications(before, "text/x-nfo", QByteArray("orvane.desktop;")), after);
}

void TestDesktopFiles::removeDefault_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    // The header goes with its last key, and so does the blank line that parted the group from the
    // comment above.
    QTest::newRow("the only key: its group goes") << QByteArray("# top\n\n[Default Applications]\ntext/x-nfo=o;\n")
                                                  << QByteArray("# top\n");
    QTest::newRow("other keys stay") << QByteArray("[Default Applications]\ntext/x-nfo=o;\ntext/plain=a;\n")
                                     << QByteArray("[Default Applications]\ntext/plain=a;\n");
    // The blank line after the emptied group goes too, so the file now starts with the next group.
    QTest::newRow("emptied group before another")
            << QByteArray("[Default Applications]\ntext/x-nfo=o;\n\n[Added Associations]\nx=y;\n")
            << QByteArray("[Added Associations]\nx=y;\n");
    // A comment is the user's text, so it keeps its group alive even when no key is left in it.
    QTest::newRow("group with a comment stays") << QByteArray("[Default Applications]\n# keep\ntext/x-nfo=o;\n")
                                                << QByteArray("[Default Applications]\n# keep\n");
    QTest::newRow("no such key") << QByteArray("[Default Applications]\ntext/plain=a;\n")
                                 << QByteArray("[Default Applications]\ntext/plain=a;\n");
    QTest::newRow("key of another group") << QByteArray("[Removed Associations]\ntext/x-nfo=o;\n")
                                          << QByteArray("[Removed Associations]\ntext/x-nfo=o;\n");
}

void TestDesktopFiles::removeDefault()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    QCOMPARE(withDefaultApplications(before, "text/x-nfo", std::nullopt), after);
}

// Originals that setting and then removing has to give back byte for byte, whether the group had
// to be made or was there already.
void TestDesktopFiles::setThenRemoveGivesTheFileBack_data()
{
    QTest::addColumn<QByteArray>("original");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("comment") << QByteArray("# settings of mine\n");
    QTest::newRow("other groups") << QByteArray("[Added Associations]\na/b=c.desktop;\n\n[Removed Associations]\nd/e=f;\n");
    QTest::newRow("defaults of other types")
            << QByteArray("[Default Applications]\ntext/plain=a.desktop;\n\n[Other]\nk=v\n");
    QTest::newRow("CR LF") << QByteArray("# c\r\n[Default Applications]\r\ntext/plain=a;\r\n");
}

void TestDesktopFiles::setThenRemoveGivesTheFileBack()
{
    QFETCH(QByteArray, original);
    const QByteArray set = withDefaultApplications(original, "text/x-nfo", QByteArray("orvane.desktop;"));
    // If setting did nothing, removing would trivially give the original back, so the change
    // itself is checked first.
    QVERIFY(set != original);
    QCOMPARE(withDefaultApplications(set, "text/x-nfo", std::nullopt), original);
}

void TestDesktopFiles::readDefault_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<std::optional<QByteArray>>("value");
    // An optional without a value stands for a missing key. The row "empty value" below expects
    // one that holds empty bytes instead.
    QTest::newRow("none") << QByteArray("[Default Applications]\ntext/plain=a;\n") << std::optional<QByteArray>();
    // Blanks before the key, around the equals sign and at the end of the line are dropped. The
    // list of ids is given back whole, not just its first id.
    QTest::newRow("blanks around") << QByteArray("[Default Applications]\n text/x-nfo = a.desktop;b.desktop; \n")
                                   << std::optional<QByteArray>("a.desktop;b.desktop;");
    QTest::newRow("last of repeated") << QByteArray("[Default Applications]\ntext/x-nfo=a;\ntext/x-nfo=b;\n")
                                      << std::optional<QByteArray>("b;");
    QTest::newRow("other group only") << QByteArray("[Added Associations]\ntext/x-nfo=a;\n")
                                      << std::optional<QByteArray>();
    QTest::newRow("empty value") << QByteArray("[Default Applications]\ntext/x-nfo=\n") << std::optional<QByteArray>("");
}

void TestDesktopFiles::readDefault()
{
    QFETCH(QByteArray, text);
    QFETCH(std::optional<QByteArray>, value);
    QCOMPARE(defaultApplications(text, "text/x-nfo"), value);
}

void TestDesktopFiles::templatesDir_data()
{
    QTest::addColumn<QByteArray>("userDirs");
    QTest::addColumn<QString>("folder");
    // $HOME stands for the home folder passed to the function, here /home/u, and not for the one
    // in the environment.
    QTest::newRow("below home") << QByteArray("XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_TEMPLATES_DIR=\"$HOME/Vorlagen\"\n")
                                << QStringLiteral("/home/u/Vorlagen");
    QTest::newRow("absolute") << QByteArray("XDG_TEMPLATES_DIR=\"/data/tpl/\"\n") << QStringLiteral("/data/tpl");
    // The trailing slash is dropped here too, so a caller can compare the result with the home
    // folder to see that templates are switched off.
    QTest::newRow("home itself") << QByteArray("XDG_TEMPLATES_DIR=\"$HOME/\"\n") << QStringLiteral("/home/u");
    QTest::newRow("not named") << QByteArray("XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n") << QString();
    QTest::newRow("commented out") << QByteArray("# XDG_TEMPLATES_DIR=\"$HOME/x\"\n") << QString();
    // After the C++ escapes the line holds \"T\" inside the quotes. The escaped quotes must not
    // end the value, and their backslashes must go.
    QTest::newRow("escaped quote") << QByteArray("XDG_TEMPLATES_DIR=\"$HOME/My \\\"T\\\"\"\n")
                                   << QStringLiteral("/home/u/My \"T\"");
    // An invalid value gives the same null string as a missing one, and is not resolved against
    // home or the working folder.
    QTest::newRow("relative is invalid") << QByteArray("XDG_TEMPLATES_DIR=\"Templates\"\n") << QString();
    QTest::newRow("last one counts") << QByteArray("XDG_TEMPLATES_DIR=\"$HOME/a\"\nXDG_TEMPLATES_DIR=\"$HOME/b\"\n")
                                     << QStringLiteral("/home/u/b");
    QTest::newRow("not a prefix of another variable") << QByteArray("XDG_TEMPLATES_DIRX=\"$HOME/a\"\n") << QString();
}

void TestDesktopFiles::templatesDir()
{
    QFETCH(QByteArray, userDirs);
    QFETCH(QString, folder);
    QCOMPARE(templatesDirFrom(userDirs, QStringLiteral("/home/u")), folder);
}

void TestDesktopFiles::ownTypeNames_data()
{
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("pattern");
    QTest::newRow("plain") << QStringLiteral("diz") << QStringLiteral("text/x-orvane-diz") << QStringLiteral("*.diz");
    // The type is made from the lower-case form, so diz and DIZ share one type, while the pattern
    // keeps the case it was given.
    QTest::newRow("upper case") << QStringLiteral("DIZ") << QStringLiteral("text/x-orvane-diz") << QStringLiteral("*.DIZ");
    // In the type, each special byte becomes an underscore and its hex code: * is 2a, ? is 3f and
    // [ is 5b. In the pattern, each wildcard stands in brackets of its own, so it matches only
    // itself.
    QTest::newRow("glob characters") << QStringLiteral("a*b?[c") << QStringLiteral("text/x-orvane-a_2ab_3f_5bc")
                                     << QStringLiteral("*.a[*]b[?][[]c");
    // The type escapes UTF-8 bytes, not characters: ä gives c3 and a4, the blank gives 20. The
    // pattern needs no escape for either.
    QTest::newRow("blank and non-ASCII") << QStringLiteral("ä b") << QStringLiteral("text/x-orvane-_c3_a4_20b")
                                         << QStringLiteral("*.ä b");
}

void TestDesktopFiles::ownTypeNames()
{
    QFETCH(QString, extension);
    QFETCH(QString, type);
    QFETCH(QString, pattern);
    QCOMPARE(ownMimeTypeName(extension), type);
    QCOMPARE(globPattern(extension), pattern);
}

void TestDesktopFiles::longExtensionsGetShortDistinctTypes()
{
    const QString ascii(254, QLatin1Char('a'));
    // Differs from the first extension in its last character only, so a type name that was merely
    // cut off would be the same for both.
    const QString other = ascii.left(253) + QLatin1Char('b');
    const QString wide = QString(84, QChar(0x00e4));  // 168 bytes, every one escaped
    for (const QString &extension : {ascii, other, wide}) {
        const QString type = ownMimeTypeName(extension);
        // sizeof counts the terminating null, so "text/" adds 5 and the whole name may have at
        // most 5 + 127 = 132 characters. The pattern further down looks for an underscore with
        // fewer than two hex digits before a dash, such as "_c-".
        QVERIFY2(type.size() <= int(sizeof "text/") - 1 + 127, qPrintable(type));
        QVERIFY(type.startsWith(QLatin1String("text/x-orvane-")));
        QCOMPARE(ownMimeTypeName(extension.toUpper()), type);
        // No escape is cut in two.
        QVERIFY2(!type.contains(QRegularExpression(QStringLiteral("_[0-9a-f]?-"))), qPrintable(type));
    }
    QVERIFY(ownMimeTypeName(ascii) != ownMimeTypeName(other));
    // A short extension is used as it is, with nothing cut off or added to tell it apart.
    QCOMPARE(ownMimeTypeName(QString(20, QLatin1Char('a'))), QStringLiteral("text/x-orvane-") + QString(20, QLatin1Char('a')));
}

void TestDesktopFiles::extensionFaults_data()
{
    QTest::addColumn<QString>("extension");
    QTest::addColumn<int>("fault");
    // The column holds the fault as a plain int, so the enum needs no meta-type declaration of its
    // own.
    const auto fault = [](ExtensionFault f) { return static_cast<int>(f); };
    QTest::newRow("plain") << QStringLiteral("nfo") << fault(ExtensionFault::None);
    QTest::newRow("non-ASCII") << QStringLiteral("äöü") << fault(ExtensionFault::None);
    // Together with its dot, such an extension makes a file name of 255 bytes.
    QTest::newRow("254 bytes, the longest") << QString(254, QLatin1Char('x')) << fault(ExtensionFault::None);
    QTest::newRow("255 bytes") << QString(255, QLatin1Char('x')) << fault(ExtensionFault::TooLong);
    QTest::newRow("300 characters") << QString(300, QLatin1Char('x')) << fault(ExtensionFault::TooLong);
    // The limit counts UTF-8 bytes: 128 characters of two bytes each make 256, which is over 254
    // although the number of characters is far below it.
    QTest::newRow("128 two-byte characters") << QString(128, QChar(0x00e4)) << fault(ExtensionFault::TooLong);
    QTest::newRow("slash") << QStringLiteral("a/b") << fault(ExtensionFault::Slash);
    QTest::newRow("tab") << QStringLiteral("a\tb") << fault(ExtensionFault::ControlCharacter);
    QTest::newRow("empty") << QString() << fault(ExtensionFault::Empty);
}

void TestDesktopFiles::extensionFaults()
{
    QFETCH(QString, extension);
    QFETCH(int, fault);
    QCOMPARE(static_cast<int>(extensionFault(extension)), fault);
}

void TestDesktopFiles::mimePackageEscapesItsText()
{
    // One type with its name, pattern and description. The & is 26 in hex, hence a_26b in the
    // name, while pattern and description carry it raw and need XML escapes.
    const QByteArray text = mimePackageText({{QStringLiteral("text/x-orvane-a_26b"), QStringLiteral("*.a&b"),
                                              QStringLiteral("A&B <file>")}});
    // Read back as the MIME database tools would: the texts come out as given.
    QXmlStreamReader xml(text);
    // Collects the elements in document order, so the comparison at the end checks their order as
    // well as their texts.
    QStringList seen;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QString name = xml.name().toString();
        if (name == QLatin1String("mime-info"))
            QCOMPARE(xml.namespaceUri().toString(), QStringLiteral("http://www.freedesktop.org/standards/shared-mime-info"));
        else if (name == QLatin1String("mime-type"))
            seen << QStringLiteral("type ") + xml.attributes().value(QLatin1String("type")).toString();
        else if (name == QLatin1String("comment"))
            seen << QStringLiteral("comment ") + xml.readElementText();
        else if (name == QLatin1String("sub-class-of"))
            seen << QStringLiteral("parent ") + xml.attributes().value(QLatin1String("type")).toString();
        else if (name == QLatin1String("glob"))
            seen << QStringLiteral("glob ") + xml.attributes().value(QLatin1String("pattern")).toString();
    }
    // The loop also ends at the first XML error, so without this check a broken package would show
    // up only as a shorter list.
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QCOMPARE(seen, (QStringList{QStringLiteral("type text/x-orvane-a_26b"), QStringLiteral("comment A&B <file>"),
                                QStringLiteral("parent text/plain"), QStringLiteral("glob *.a&b")}));
}

// Runs the tests on a QCoreApplication, so no display is needed. The moc output is included below
// because the class with Q_OBJECT is declared in this source file.
QTEST_GUILESS_MAIN(TestDesktopFiles)
#include "tst_desktop_files.moc"
