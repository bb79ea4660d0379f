/*
 * Checks the text handling behind the desktop registrations purely as input and output: strings or
 * bytes go in, the result is compared, and no test here touches a file. Desktop entries and MIME
 * packages are read back through a parser, so the tests ask what a reader would understand instead
 * of fixing the exact layout. The edits to a defaults list are compared byte by byte, because the
 * rest of the user's file has to stay as it was. Most tests take their cases from the _data
 * function of the same name. They share no state, so their order does not matter.
 */
#include "shell/desktop_files.h"
#include "shell/desktop_test_support.h"

#include <QXmlStreamReader>
#include <QtTest>

#include <optional>

using namespace desktopfiles;

// Needed for the column in readDefault_data(), where "no such key" and "key with an empty value"
// must stay different results.
Q_DECLARE_METATYPE(std::optional<QByteArray>)

class TestDesktopFiles : public QObject {
    Q_OBJECT
private slots:
    void execLineGivesBackTheProgramPath_data();
    void execLineGivesBackTheProgramPath();
    void entryListsTypesAndMarker();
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
    void mimePackageEscapesItsText();
};

// Each path holds characters with a meaning of their own in a desktop entry. The test demands that
// the path comes back unchanged, not that it is escaped in one particular way.
void TestDesktopFiles::execLineGivesBackTheProgramPath_data()
{
    QTest::addColumn<QString>("programPath");
    QTest::newRow("plain") << QStringLiteral("/opt/orvane/orvane");
    QTest::newRow("blank") << QStringLiteral("/home/u/my programs/orvane");
    // In Exec a percent sign starts a field code, so a literal one has to be doubled. Otherwise
    // the " %f" at the end of this path would be read as a placeholder for a file.
    QTest::newRow("percent") << QStringLiteral("/tmp/100% sure/orvane %f");
    QTest::newRow("double quotes") << QStringLiteral("/tmp/\"q\"/orvane");
    // Both characters are special inside a quoted Exec argument and need a backslash there.
    QTest::newRow("dollar and backtick") << QStringLiteral("/tmp/$HOME/`x`/orvane");
    // The backslash is the escape character at two levels, in string values and in quoted Exec
    // arguments, so a mistake at either level changes the count.
    QTest::newRow("backslash") << QStringLiteral("/tmp/back\\slash\\\\/orvane");
    QTest::newRow("semicolon") << QStringLiteral("/tmp/semi;colon/orvane");
    // A raw line break would end the key in the middle of the path and leave the rest as a line
    // without "=". The check at the end of the test looks for that.
    QTest::newRow("line break and tab") << QStringLiteral("/tmp/new\nline\tx/orvane");
    QTest::newRow("non-ASCII") << QStringLiteral("/home/jörg/Programme/örvane");
}

void TestDesktopFiles::execLineGivesBackTheProgramPath()
{
    QFETCH(QString, programPath);
    DesktopEntry entry;
    entry.name = QStringLiteral("Orvane");
    entry.programPath = programPath;
    const QByteArray text = desktopEntryText(entry);

    const QString exec = desktoptest::entryValue(text, QStringLiteral("Exec"));
    // The path must come back as a single argument despite its blanks, and the %F that was added
    // must remain a separate field code.
    QCOMPARE(desktoptest::execArguments(exec), (QStringList{programPath, QStringLiteral("%F")}));
    // TryExec holds a plain path, not a command line, so undoing the string escapes alone must
    // give the path, with no quotes around it.
    QCOMPARE(desktoptest::unescapeString(desktoptest::entryValue(text, QStringLiteral("TryExec"))), programPath);
    // Every line of the file is one key: nothing in the path broke a line.
    for (const QByteArray &line : text.trimmed().split('\n'))
        QVERIFY2(line.startsWith('[') || line.contains('='), line.constData());
}

void TestDesktopFiles::entryListsTypesAndMarker()
{
    DesktopEntry entry;
    entry.name = QStringLiteral("Orvane");
    entry.programPath = QStringLiteral("/opt/orvane");
    QByteArray text = desktopEntryText(entry);
    QVERIFY(isManagedEntry(text));
    // A null result means the key is absent. Without types, or with noDisplay at its default, the
    // key is left out altogether, not written empty or as false.
    QVERIFY(desktoptest::entryValue(text, QStringLiteral("MimeType")).isNull());
    QVERIFY(desktoptest::entryValue(text, QStringLiteral("NoDisplay")).isNull());
    QCOMPARE(desktoptest::entryValue(text, QStringLiteral("Categories")), QStringLiteral("Utility;TextEditor;"));

    entry.mimeTypes = {QStringLiteral("text/plain"), QStringLiteral("text/x-nfo")};
    entry.noDisplay = true;
    text = desktopEntryText(entry);
    // The types keep the order given, and the last one is followed by a semicolon too, as usual
    // for lists in desktop entries.
    QCOMPARE(desktoptest::entryValue(text, QStringLiteral("MimeType")), QStringLiteral("text/plain;text/x-nfo;"));
    QCOMPARE(desktoptest::entryValue(text, QStringLiteral("NoDisplay")), QStringLiteral("true"));

    // The marker tells an entry of ours from one of the user's. Our name in Exec does not count,
    // nor does the marker key when its value is false.
    QVERIFY(!isManagedEntry("[Desktop Entry]\nName=Mine\nExec=orvane\n"));
    QVERIFY(!isManagedEntry("[Desktop Entry]\nX-Orvane-Managed=false\n"));
}

void TestDesktopFiles::setDefault_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    // In an empty file the group starts on the first line, with no blank line before it.
    QTest::newRow("empty file") << QByteArray()
                                << QByteArray("[Default Applications]\ntext/x-nfo=orvane.desktop;\n");
    // The missing line end is supplied first, then a blank line parts the new group from what came
    // before.
    QTest::newRow("comment without line end")
            << QByteArray("# mine")
            << QByteArray("# mine\n\n[Default Applications]\ntext/x-nfo=orvane.desktop;\n");
    // The new key goes after the last key of its group. Placed after the blank line, it would look
    // like part of the next group.
    QTest::newRow("into the group, before the blank line parting it from the next")
            << QByteArray("[Default Applications]\ntext/plain=a.desktop;\n\n[Added Associations]\ntext/x-nfo=b.desktop;\n")
            << QByteArray("[Default Applications]\ntext/plain=a.desktop;\ntext/x-nfo=orvane.desktop;\n\n"
                          "[Added Associations]\ntext/x-nfo=b.desktop;\n");
    // The whole line is rewritten, so the blanks around "=" disappear along with the old value.
    QTest::newRow("existing value replaced, comment kept")
            << QByteArray("[Default Applications]\n# note\ntext/x-nfo = b.desktop;\n")
            << QByteArray("[Default Applications]\n# note\ntext/x-nfo=orvane.desktop;\n");
    QTest::newRow("same key in another group untouched")
            << QByteArray("[Added Associations]\ntext/x-nfo=b.desktop;\n")
            << QByteArray("[Added Associations]\ntext/x-nfo=b.desktop;\n\n"
                          "[Default Applications]\ntext/x-nfo=orvane.desktop;\n");
    // The last of repeated keys is the one that counts, as in readDefault_data(). It is replaced
    // where it stands, after text/plain, and the earlier a; line goes.
    QTest::newRow("repeated key: the one that counts replaced, the others dropped")
            << QByteArray("[Default Applications]\ntext/x-nfo=a;\ntext/plain=p;\ntext/x-nfo=b;\n")
            << QByteArray("[Default Applications]\ntext/plain=p;\ntext/x-nfo=orvane.desktop;\n");
    // The added line takes over the line ends the file already uses.
    QTest::newRow("CR LF file") << QByteArray("[Default Applications]\r\ntext/plain=a;\r\n")
                                << QByteArray("[Default Applications]\r\ntext/plain=a;\r\ntext/x-nfo=orvane.desktop;\r\n");
    // The key is found regardless of case and keeps the user's spelling, so no second key for the
    // same type appears.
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
    // The value is written as passed, so the semicolon that ends the list must come from the
    // caller.
    QCOMPARE(withDefaultApplications(before, "text/x-nfo", QByteArray("orvane.desktop;")), after);
}

void TestDesktopFiles::removeDefault_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    // The blank line that parted the group from the comment goes with it. This undoes just what
    // setDefault() adds to a file holding only a comment.
    QTest::newRow("the only key: its group goes") << QByteArray("# top\n\n[Default Applications]\ntext/x-nfo=o;\n")
                                                  << QByteArray("# top\n");
    QTest::newRow("other keys stay") << QByteArray("[Default Applications]\ntext/x-nfo=o;\ntext/plain=a;\n")
                                     << QByteArray("[Default Applications]\ntext/plain=a;\n");
    // Here the blank line follows the emptied group. It goes as well, or the file would start with
    // an empty line.
    QTest::newRow("emptied group before another")
            << QByteArray("[Default Applications]\ntext/x-nfo=o;\n\n[Added Associations]\nx=y;\n")
            << QByteArray("[Added Associations]\nx=y;\n");
    // A comment counts as content: the user wrote it, so the group is kept although it has no key
    // left.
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
    // std::nullopt asks for removal. An empty QByteArray would be a value instead.
    QCOMPARE(withDefaultApplications(before, "text/x-nfo", std::nullopt), after);
}

// The originals are either empty or end with a line end. One without it could not come back
// exactly: "# mine" gains a line end when the default is set, and removing the default does not
// take that away.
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
    // Without this check, a function that returned its input unchanged would pass the round trip.
    QVERIFY(set != original);
    QCOMPARE(withDefaultApplications(set, "text/x-nfo", std::nullopt), original);
}

void TestDesktopFiles::readDefault_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<std::optional<QByteArray>>("value");
    QTest::newRow("none") << QByteArray("[Default Applications]\ntext/plain=a;\n") << std::optional<QByteArray>();
    // Blanks are dropped around both key and value, but the list comes back whole, with its second
    // entry and the final semicolon.
    QTest::newRow("blanks around") << QByteArray("[Default Applications]\n text/x-nfo = a.desktop;b.desktop; \n")
                                   << std::optional<QByteArray>("a.desktop;b.desktop;");
    QTest::newRow("last of repeated") << QByteArray("[Default Applications]\ntext/x-nfo=a;\ntext/x-nfo=b;\n")
                                      << std::optional<QByteArray>("b;");
    QTest::newRow("other group only") << QByteArray("[Added Associations]\ntext/x-nfo=a;\n")
                                      << std::optional<QByteArray>();
    // A key without a value gives an empty QByteArray, not std::nullopt.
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
    QTest::newRow("below home") << QByteArray("XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_TEMPLATES_DIR=\"$HOME/Vorlagen\"\n")
                                << QStringLiteral("/home/u/Vorlagen");
    QTest::newRow("absolute") << QByteArray("XDG_TEMPLATES_DIR=\"/data/tpl/\"\n") << QStringLiteral("/data/tpl");
    // The result is the home folder itself. By the convention of user-dirs.dirs this means that
    // the folder is switched off, and it is up to the caller to notice.
    QTest::newRow("home itself") << QByteArray("XDG_TEMPLATES_DIR=\"$HOME/\"\n") << QStringLiteral("/home/u");
    QTest::newRow("not named") << QByteArray("XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n") << QString();
    QTest::newRow("commented out") << QByteArray("# XDG_TEMPLATES_DIR=\"$HOME/x\"\n") << QString();
    // Without the C++ escapes the line ends in My \"T\"". The escaped quotes belong to the name,
    // and only the last one closes the value.
    QTest::newRow("escaped quote") << QByteArray("XDG_TEMPLATES_DIR=\"$HOME/My \\\"T\\\"\"\n")
                                   << QStringLiteral("/home/u/My \"T\"");
    // Only $HOME and absolute paths are accepted, so anything else is treated as if no folder were
    // named.
    QTest::newRow("relative is invalid") << QByteArray("XDG_TEMPLATES_DIR=\"Templates\"\n") << QString();
    QTest::newRow("last one counts") << QByteArray("XDG_TEMPLATES_DIR=\"$HOME/a\"\nXDG_TEMPLATES_DIR=\"$HOME/b\"\n")
                                     << QStringLiteral("/home/u/b");
    QTest::newRow("not a prefix of another variable") << QByteArray("XDG_TEMPLATES_DIRX=\"$HOME/a\"\n") << QString();
}

void TestDesktopFiles::templatesDir()
{
    QFETCH(QByteArray, userDirs);
    QFETCH(QString, folder);
    // QString compares null and empty as equal, so the rows expecting QString() accept either.
    QCOMPARE(templatesDirFrom(userDirs, QStringLiteral("/home/u")), folder);
}

void TestDesktopFiles::ownTypeNames_data()
{
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("pattern");
    QTest::newRow("plain") << QStringLiteral("diz") << QStringLiteral("text/x-orvane-diz") << QStringLiteral("*.diz");
    // The type name is lowered, but the pattern keeps the case it was given.
    QTest::newRow("upper case") << QStringLiteral("DIZ") << QStringLiteral("text/x-orvane-diz") << QStringLiteral("*.DIZ");
    // In the type name such a character becomes an underscore and its hex code: "*" is 2a, "?" is
    // 3f, "[" is 5b. In the pattern it is put in brackets, so that it matches only itself.
    QTest::newRow("glob characters") << QStringLiteral("a*b?[c") << QStringLiteral("text/x-orvane-a_2ab_3f_5bc")
                                     << QStringLiteral("*.a[*]b[?][[]c");
    // The codes are per UTF-8 byte: "ä" is c3 a4 and gives two escapes, the blank gives _20. The
    // pattern needs neither, as these characters mean nothing special in a glob.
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

void TestDesktopFiles::mimePackageEscapesItsText()
{
    // The type name is what ownMimeTypeName() makes of the extension "a&b", as "&" is 26 in hex.
    // The pattern and the comment still contain characters that XML reserves.
    const QByteArray text = mimePackageText({{QStringLiteral("text/x-orvane-a_26b"), QStringLiteral("*.a&b"),
                                              QStringLiteral("A&B <file>")}});
    // Read back as the MIME database tools would: the texts come out as given.
    QXmlStreamReader xml(text);
    QStringList seen;
    while (!xml.atEnd()) {
        // Every token but a start tag is skipped. The comment branch reads on to its end tag by
        // itself through readElementText().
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
    // atEnd() is also true after a parse error, so broken XML would otherwise just look like a
    // shorter list.
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    // The order counts as well: the comment comes first inside the type, then the parent, then the
    // pattern.
    QCOMPARE(seen, (QStringList{QStringLiteral("type text/x-orvane-a_26b"), QStringLiteral("comment A&B <file>"),
                                QStringLiteral("parent text/plain"), QStringLiteral("glob *.a&b")}));
}

QTEST_GUILESS_MAIN(TestDesktopFiles)
#include "tst_desktop_files.moc"
