// The desktop side of the shell registrations, in a private XDG tree: the
// desktop entries, mimeapps.list, our own MIME types, the New-menu template
// and the ~/.local/bin link, each made by the shell operations and undone by
// them again.

#include "shell/associations.h"
#include "shell/desktop_integration.h"
#include "shell/desktop_test_support.h"
#include "shell/shell_test_support.h"

#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

#include <memory>

#include <cstdio>

namespace {

// An extension that the shared MIME database knows, as text/x-nfo. Tests that need an unknown one
// use diz.
const QString kNfo = QStringLiteral("nfo");
// Marks a row in which the file does not exist at all, as opposed to empty bytes, which stand for
// an existing empty file.
const char kNoFile[] = "<no file>";

// Gives a null string for anything that is not a link. isSymLink looks at the link itself, so a
// link whose target is missing is still reported, which matters because most tests never create
// the program file.
QString linkTarget(const QString &path)
{
    return QFileInfo(path).isSymLink() ? QFile::symLinkTarget(path) : QString();
}

} // namespace

// Runs the shell operations against real files in a private folder tree and looks at what they
// leave on disk. init gives each test and each data row a new tree through the XDG variables, so
// the order of the tests does not matter, but they share the process environment and cannot run
// side by side. Most tests call an operation, check the files, undo it and compare with the state
// before.
class TestDesktopIntegration : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void entriesPassDesktopFileValidate_data();
    void entriesPassDesktopFileValidate();
    void launcherInAHomeWithBlanks_data();
    void launcherInAHomeWithBlanks();
    void installedIconIsNamedByTheTheme();
    void defaultSetAndGivenBack_data();
    void defaultSetAndGivenBack();
    void secondAssociationKeepsTheKeptDefault();
    void defaultChangedSinceIsLeftAlone();
    void sharedTypeStaysWhileAnotherExtensionUsesIt();
    void unknownExtensionGetsATypeOfOurOwn();
    void extensionNoFileNameCarriesIsRefused_data();
    void extensionNoFileNameCarriesIsRefused();
    void longestExtensionKeepsTheMimeDatabaseWorking();
    void desktopSpecificListOverridesOurs();
    void mimeAppsWrittenThroughItsLink();
    void entryLivesWhileSomethingNeedsIt();
    void foreignEntryIsNeverReplaced();
    void templateCreatedAndRemoved_data();
    void templateCreatedAndRemoved();
    void usersOwnTemplateIsKept_data();
    void usersOwnTemplateIsKept();
    void binLink_data();
    void binLink();
    void missingOrFailingToolsFailNothing_data();
    void missingOrFailingToolsFailNothing();
    void everythingUndoneLeavesNothingBehind();
    void changeWithNothingToDoLeavesNoTrace();
    void damagedRecordIsKeptAside();
    void relativeXdgHomesAreIgnored_data();
    void relativeXdgHomesAreIgnored();

private:
    // The blank in the folder name makes the tests use a path that needs quoting. The file is not
    // created here, and the operations work without it.
    QString program() const { return folders->path(QStringLiteral("my programs/orvane")); }
    QString programFolder() const { return QFileInfo(program()).absolutePath() + QLatin1Char('/'); }
    // The entry shared by the file associations and WriteAppPaths. AddEditWithVerb has one of its
    // own, openWithEntry, so each can go without the other.
    QString entry() const { return folders->data() + QStringLiteral("/applications/orvane.desktop"); }
    QString openWithEntry() const { return folders->data() + QStringLiteral("/applications/orvane-open-with.desktop"); }
    QString mimeApps() const { return folders->config() + QStringLiteral("/mimeapps.list"); }
    // Notes what the operations changed, so that they can be undone later. It has to disappear
    // once nothing is left to undo.
    QString record() const { return folders->config() + QStringLiteral("/orvane/desktop-registrations.json"); }
    QString bin() const { return folders->home() + QStringLiteral("/.local/bin"); }
    // The value of a type in the user's mimeapps.list, null when it has none.
    QString defaultOf(const QString &type) const;
    // Another program's desktop entry, so that its id counts as installed.
    void installOther(const QString &id, const QString &mimeTypes);

    std::unique_ptr<ShellFolders> folders;
    QByteArray savedPath;
};

void TestDesktopIntegration::init()
{
    // The constructor points HOME and the XDG variables at the new tree, so it has to come before
    // any shell operation of the test.
    folders = std::make_unique<ShellFolders>();
    QVERIFY(folders->valid());
    // missingOrFailingToolsFailNothing replaces PATH. ShellFolders does not set it, so it is kept
    // here and put back in cleanup.
    savedPath = qgetenv("PATH");
}

void TestDesktopIntegration::cleanup()
{
    qputenv("PATH", savedPath);
    // Deletes the temporary tree. The XDG variables that ShellFolders sets may stay as they are,
    // since the next init sets them anew.
    folders.reset();
}

// Reads the file with a small parser of its own instead of defaultApplications, so a fault there
// cannot hide itself. The last match wins, and a missing file gives a null string like a missing
// key. Only lines without a blank before the equals sign are found.
QString TestDesktopIntegration::defaultOf(const QString &type) const
{
    QString value;
    QString group;
    for (const QByteArray &line : fileBytes(mimeApps()).split('\n')) {
        const QString text = QString::fromUtf8(line).trimmed();
        if (text.startsWith(QLatin1Char('[')))
            group = text;
        else if (group == QLatin1String("[Default Applications]") && text.startsWith(type + QLatin1Char('=')))
            value = text.mid(type.size() + 1);
    }
    return value;
}

// A failed QVERIFY in here marks the test as failed but returns only from this helper, so the
// caller goes on.
void TestDesktopIntegration::installOther(const QString &id, const QString &mimeTypes)
{
    QVERIFY(writeBytes(folders->data() + QStringLiteral("/applications/") + id,
                       "[Desktop Entry]\nType=Application\nName=Other\nExec=other %F\nMimeType="
                               + mimeTypes.toUtf8() + "\n"));
}

// The second column tells whether Exec has to go through the link in the data folder because the
// program's own path cannot stand there unquoted.
void TestDesktopIntegration::entriesPassDesktopFileValidate_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("throughLauncher");
    QTest::newRow("plain") << QStringLiteral("programs/orvane") << false;
    QTest::newRow("non-ASCII") << QStringLiteral("Programme/jörg/orvane") << false;
    // A path that needs every escape the format has.
    QTest::newRow("odd") << QStringLiteral("my programs/100% \"sure\" $x `y` back\\slash/orvane") << true;
}

void TestDesktopIntegration::entriesPassDesktopFileValidate()
{
    QFETCH(QString, folder);
    QFETCH(bool, throughLauncher);
    QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    if (validator.isEmpty())
        validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"), {QStringLiteral("/usr/bin")});
    // A missing validator fails the test instead of skipping it, so that the check cannot drop out
    // unnoticed.
    if (validator.isEmpty())
        QFAIL("desktop-file-validate is missing: scripts/setup installs it (desktop-file-utils)");

    const QString path = folders->path(folder);
    QVERIFY(writeBytes(path, "#!/bin/sh\n"));
    // The three operations together make both entries: the first and the last share
    // orvane.desktop, and AddEditWithVerb makes orvane-open-with.desktop.
    QVERIFY(AssociateExtension(kNfo, path));
    QVERIFY(AddEditWithVerb(path));
    QVERIFY(WriteAppPaths(path, QFileInfo(path).absolutePath() + QLatin1Char('/')));
    const QString launcher = folders->data() + QStringLiteral("/orvane/bin/orvane");
    // The one program a launcher may start through Exec as it is.
    QCOMPARE(linkTarget(launcher), throughLauncher ? path : QString());

    for (const QString &file : {entry(), openWithEntry()}) {
        QProcess validate;
        // Puts the error output into the same bytes, so the check for empty output below sees
        // messages from both channels.
        validate.setProcessChannelMode(QProcess::MergedChannels);
        validate.start(validator, {file});
        QVERIFY(validate.waitForFinished());
        const QByteArray output = validate.readAll();
        // The validator can print warnings and still exit with 0, so empty output is required as
        // well.
        QVERIFY2(validate.exitStatus() == QProcess::NormalExit && validate.exitCode() == 0 && output.isEmpty(),
                 output.constData());

        const QByteArray text = fileBytes(file);
        const QString exec = desktoptest::entryValue(text, QStringLiteral("Exec"));
        QCOMPARE(desktoptest::execArguments(exec), (QStringList{throughLauncher ? launcher : path, QStringLiteral("%f")}));
        // Unquoted: generic xdg-open takes the first word as it is.
        QVERIFY(!exec.startsWith(QLatin1Char('"')));
        // TryExec names the program itself even when Exec goes through the link, so the entry is
        // hidden once the program is gone, although the link may still exist.
        QCOMPARE(desktoptest::unescapeString(desktoptest::entryValue(text, QStringLiteral("TryExec"))), path);
        QCOMPARE(desktoptest::entryValue(text, QStringLiteral("Categories")), QStringLiteral("Utility;TextEditor;"));
        // No icon theme here has ours: the one beside the program.
        QCOMPARE(desktoptest::unescapeString(desktoptest::entryValue(text, QStringLiteral("Icon"))),
                 QFileInfo(path).absolutePath() + QStringLiteral("/orvane.png"));
    }
    QCOMPARE(desktoptest::entryValue(fileBytes(entry()), QStringLiteral("MimeType")), QStringLiteral("text/plain;text/x-nfo;"));
    QVERIFY(desktoptest::entryValue(fileBytes(entry()), QStringLiteral("NoDisplay")).isNull());
    const QByteArray openWith = fileBytes(openWithEntry());
    // The open-with entry offers the program for text and for unknown data. NoDisplay keeps it out
    // of the application menus.
    QCOMPARE(desktoptest::entryValue(openWith, QStringLiteral("MimeType")),
             QStringLiteral("text/plain;application/octet-stream;"));
    QCOMPARE(desktoptest::entryValue(openWith, QStringLiteral("NoDisplay")), QStringLiteral("true"));
    // Presence in the lists, never a default of its own.
    QVERIFY(defaultOf(QStringLiteral("text/plain")).isNull());
    // Being listed for a type must not make the program its default, so mimeapps.list has no line
    // for it.
    QVERIFY(defaultOf(QStringLiteral("application/octet-stream")).isNull());

    // The link lives while an entry needs it.
    QVERIFY(UnassociateExtension(kNfo));
    // Now orvane.desktop has lost both of its users, but the open-with entry still starts the
    // program through the link, so the link has to stay.
    QVERIFY(RemoveAppPaths());
    QCOMPARE(linkTarget(launcher), throughLauncher ? path : QString());
    QVERIFY(RemoveEditWithVerb());
    QVERIFY(!QFileInfo(launcher).isSymLink());
    // The folders made for the link go with it, not just the link.
    QVERIFY(!QFileInfo::exists(folders->data() + QStringLiteral("/orvane")));
}

// Here the data folder has a blank in its path, so the link's own path needs quotes as well.
void TestDesktopIntegration::launcherInAHomeWithBlanks_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("throughLauncher");
    QTest::newRow("percent: the link, quoted") << QStringLiteral("100% sure/orvane") << true;
    // The link could not avoid the quotes, as "John Doe" is part of its path. So the program is
    // named directly and no link is made.
    QTest::newRow("blank only: the program, quoted") << QStringLiteral("my programs/orvane") << false;
}

void TestDesktopIntegration::launcherInAHomeWithBlanks()
{
    QFETCH(QString, folder);
    QFETCH(bool, throughLauncher);
    const QString dataHome = folders->path(QStringLiteral("John Doe/.local/share"));
    // Replaces the value that ShellFolders set, and has to come before the first operation. The
    // next init sets the variable again.
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome));
    const QString path = folders->path(folder);
    QVERIFY(WriteAppPaths(path, QFileInfo(path).absolutePath() + QLatin1Char('/')));
    const QString launcher = dataHome + QStringLiteral("/orvane/bin/orvane");
    const QByteArray text = fileBytes(dataHome + QStringLiteral("/applications/orvane.desktop"));
    QCOMPARE(desktoptest::execArguments(desktoptest::entryValue(text, QStringLiteral("Exec"))),
             (QStringList{throughLauncher ? launcher : path, QStringLiteral("%f")}));
    QCOMPARE(linkTarget(launcher), throughLauncher ? path : QString());
    QVERIFY(RemoveAppPaths());
    QVERIFY(!QFileInfo(launcher).isSymLink());
}

void TestDesktopIntegration::installedIconIsNamedByTheTheme()
{
    // Only the presence of the icon in a theme folder counts, so any bytes will do for the
    // picture.
    QVERIFY(writeBytes(folders->path(QStringLiteral("prefix/share/icons/hicolor/48x48/apps/orvane.png")), "png"));
    qputenv("XDG_DATA_DIRS", QFile::encodeName(folders->path(QStringLiteral("prefix/share"))));
    QVERIFY(WriteAppPaths(program(), programFolder()));
    // ShellFolders does not reset this variable. It is cleared before the comparison, which leaves
    // the test at once when it fails and would let the prefix reach later tests.
    qunsetenv("XDG_DATA_DIRS");
    // A bare name lets the desktop pick the size from its theme. Without an installed icon, Icon
    // holds the path of the picture beside the program.
    QCOMPARE(desktoptest::entryValue(fileBytes(entry()), QStringLiteral("Icon")), QStringLiteral("orvane"));
}

// The second column is the value of text/x-nfo while the association lasts. Afterwards the file
// has to be back as in the first column.
void TestDesktopIntegration::defaultSetAndGivenBack_data()
{
    QTest::addColumn<QByteArray>("original");
    QTest::addColumn<QString>("whileAssociated");

    QTest::newRow("no mimeapps.list") << QByteArray(kNoFile) << QStringLiteral("orvane.desktop;");
    // The former default stays behind ours in the list, so the desktop can fall back to it when
    // our entry cannot be used.
    QTest::newRow("another default") << QByteArray("[Default Applications]\ntext/x-nfo=other.desktop;\n")
                                     << QStringLiteral("orvane.desktop;other.desktop;");
    // The other program is only an added association for this type and not its default, so it is
    // not carried into the new value.
    QTest::newRow("comments and other groups")
            << QByteArray("# mine\n[Added Associations]\ntext/x-nfo=other.desktop;\n\n"
                          "[Default Applications]\ntext/plain=other.desktop;\n")
            << QStringLiteral("orvane.desktop;");
    // Our id moves to the front and is not listed twice. Undoing has to bring back the old order,
    // and not merely take our id out.
    QTest::newRow("a default naming us further down")
            << QByteArray("[Default Applications]\ntext/x-nfo=other.desktop;orvane.desktop;\n")
            << QStringLiteral("orvane.desktop;other.desktop;");
    // An empty file of the user's has to be there again afterwards, whereas a file made by the
    // association has to go.
    QTest::newRow("an empty file") << QByteArray() << QStringLiteral("orvane.desktop;");
}

void TestDesktopIntegration::defaultSetAndGivenBack()
{
    QFETCH(QByteArray, original);
    QFETCH(QString, whileAssociated);
    installOther(QStringLiteral("other.desktop"), QStringLiteral("text/x-nfo;text/plain;"));
    // Compares contents, not pointers: the byte array is checked against the text of the marker.
    const bool hadFile = original != kNoFile;
    if (hadFile)
        QVERIFY(writeBytes(mimeApps(), original));

    QVERIFY(AssociateExtension(kNfo, program()));
    QCOMPARE(defaultOf(QStringLiteral("text/x-nfo")), whileAssociated);
    QVERIFY(IsExtensionAssociated(kNfo, program()));

    QVERIFY(UnassociateExtension(kNfo));
    // A mimeapps.list made by the association is removed again. One that existed before stays and
    // is compared byte for byte.
    QCOMPARE(QFileInfo::exists(mimeApps()), hadFile);
    if (hadFile)
        QCOMPARE(fileBytes(mimeApps()), original);
    QVERIFY(!IsExtensionAssociated(kNfo, program()));
    // With the last change undone, the record has nothing left to hold and its file is removed.
    QVERIFY(!QFileInfo::exists(record()));
}

// Associating again must not take the value we wrote ourselves for the user's former default. If
// it did, undoing would give back "orvane.desktop;other.desktop;" instead of the original line.
void TestDesktopIntegration::secondAssociationKeepsTheKeptDefault()
{
    installOther(QStringLiteral("other.desktop"), QStringLiteral("text/x-nfo;"));
    const QByteArray original = "[Default Applications]\ntext/x-nfo=other.desktop;\n";
    QVERIFY(writeBytes(mimeApps(), original));
    QVERIFY(AssociateExtension(kNfo, program()));
    QVERIFY(AssociateExtension(kNfo, program()));
    // A copy of the program elsewhere takes the association over.
    QVERIFY(AssociateExtension(kNfo, folders->path(QStringLiteral("copy/orvane"))));
    // Our id is there once, although the extension was associated three times and the last time
    // with another program path.
    QCOMPARE(defaultOf(QStringLiteral("text/x-nfo")), QStringLiteral("orvane.desktop;other.desktop;"));
    QVERIFY(UnassociateExtension(kNfo));
    QCOMPARE(fileBytes(mimeApps()), original);
}

void TestDesktopIntegration::defaultChangedSinceIsLeftAlone()
{
    installOther(QStringLiteral("other.desktop"), QStringLiteral("text/x-nfo;"));
    installOther(QStringLiteral("chosen.desktop"), QStringLiteral("text/x-nfo;"));
    QVERIFY(writeBytes(mimeApps(), "[Default Applications]\ntext/x-nfo=other.desktop;\n"));
    QVERIFY(AssociateExtension(kNfo, program()));
    // The user picks another program in the file manager.
    const QByteArray chosen = "[Default Applications]\ntext/x-nfo=chosen.desktop;\n";
    // Replaces the whole file, so nothing of our value is left in it, while the record still holds
    // other.desktop as the former default.
    QVERIFY(writeBytes(mimeApps(), chosen));
    // The default now in force decides, not the record of what was set earlier.
    QVERIFY(!IsExtensionAssociated(kNfo, program()));

    QVERIFY(UnassociateExtension(kNfo));
    // Undoing succeeds but leaves the newer choice alone. Writing the recorded other.desktop back
    // would overwrite what the user picked.
    QCOMPARE(fileBytes(mimeApps()), chosen);
}

// txt and asc are both text/plain, so they share a single default. It may be given back only when
// the last of the two is gone.
void TestDesktopIntegration::sharedTypeStaysWhileAnotherExtensionUsesIt()
{
    installOther(QStringLiteral("other.desktop"), QStringLiteral("text/plain;"));
    const QByteArray original = "[Default Applications]\ntext/plain=other.desktop;\n";
    QVERIFY(writeBytes(mimeApps(), original));
    // The rest of the test rests on both extensions having the same type in the shared MIME
    // database, so this is checked first.
    QCOMPARE(desktopintegration::mimeTypeForExtension(QStringLiteral("txt")), QStringLiteral("text/plain"));
    QCOMPARE(desktopintegration::mimeTypeForExtension(QStringLiteral("asc")), QStringLiteral("text/plain"));

    QVERIFY(AssociateExtension(QStringLiteral("txt"), program()));
    QVERIFY(AssociateExtension(QStringLiteral("asc"), program()));
    QVERIFY(UnassociateExtension(QStringLiteral("txt")));
    QVERIFY(IsExtensionAssociated(QStringLiteral("asc"), program()));
    // The default is still ours for asc, and the former one still follows it.
    QCOMPARE(defaultOf(QStringLiteral("text/plain")), QStringLiteral("orvane.desktop;other.desktop;"));
    QCOMPARE(desktoptest::entryValue(fileBytes(entry()), QStringLiteral("MimeType")), QStringLiteral("text/plain;text/x-nfo;"));

    // This was the last extension of the type, so the default kept when txt was associated comes
    // back now.
    QVERIFY(UnassociateExtension(QStringLiteral("asc")));
    QCOMPARE(fileBytes(mimeApps()), original);
}

void TestDesktopIntegration::unknownExtensionGetsATypeOfOurOwn()
{
    const QString package = folders->data() + QStringLiteral("/mime/packages/orvane.xml");
    // The type name follows from the extension alone and is known before anything has been
    // associated or declared.
    QCOMPARE(desktopintegration::mimeTypeForExtension(QStringLiteral("diz")), QStringLiteral("text/x-orvane-diz"));
    QVERIFY(AssociateExtension(QStringLiteral("diz"), program()));
    // nfo has a type in the shared database, so it must not appear in our package. It also keeps
    // the entry alive when diz is removed below.
    QVERIFY(AssociateExtension(kNfo, program()));

    const QByteArray declared = fileBytes(package);
    QVERIFY(declared.contains("<mime-type type=\"text/x-orvane-diz\">"));
    QVERIFY(declared.contains("<glob pattern=\"*.diz\"/>"));
    QVERIFY(declared.contains("<sub-class-of type=\"text/plain\"/>"));
    QVERIFY(!declared.contains("x-nfo"));
    QCOMPARE(desktoptest::entryValue(fileBytes(entry()), QStringLiteral("MimeType")),
             QStringLiteral("text/plain;text/x-nfo;text/x-orvane-diz;"));
    QCOMPARE(defaultOf(QStringLiteral("text/x-orvane-diz")), QStringLiteral("orvane.desktop;"));
    QVERIFY(IsExtensionAssociated(QStringLiteral("diz"), program()));
    // The MIME database tool took the package in.
    if (!QStandardPaths::findExecutable(QStringLiteral("update-mime-database")).isEmpty())
        QVERIFY(QFileInfo::exists(folders->data() + QStringLiteral("/mime/text/x-orvane-diz.xml")));

    // Takes back the declaration, the default and the listed type of diz, while the entry stays
    // for nfo.
    QVERIFY(UnassociateExtension(QStringLiteral("diz")));
    QVERIFY(!QFileInfo::exists(package));
    QCOMPARE(desktoptest::entryValue(fileBytes(entry()), QStringLiteral("MimeType")), QStringLiteral("text/plain;text/x-nfo;"));
    QVERIFY(defaultOf(QStringLiteral("text/x-orvane-diz")).isNull());
    // The MIME database has to be updated after the removal as well, or the type would stay known
    // without its package.
    if (!QStandardPaths::findExecutable(QStringLiteral("update-mime-database")).isEmpty())
        QVERIFY(!QFileInfo::exists(folders->data() + QStringLiteral("/mime/text/x-orvane-diz.xml")));
}

// These extensions could not be part of a real file name: one is too long and the other contains a
// path separator.
void TestDesktopIntegration::extensionNoFileNameCarriesIsRefused_data()
{
    QTest::addColumn<QString>("extension");
    QTest::newRow("300 characters") << QString(300, QLatin1Char('x'));
    QTest::newRow("slash") << QStringLiteral("a/b");
}

void TestDesktopIntegration::extensionNoFileNameCarriesIsRefused()
{
    QFETCH(QString, extension);
    const QStringList before = folders->files();
    QVERIFY(!AssociateExtension(extension, program()));
    // Not even a key in the hive.
    QVERIFY(!RegKeyExists(QStringLiteral("\\.") + extension, RegRoot::ClassesRoot));
    // The refusal has to come before the first write. No entry, list, record or hive file may have
    // been added.
    QCOMPARE(folders->files(), before);
}

// A type name that the database tool cannot handle could spoil the whole update, so a normal
// extension is associated next to the longest one and both have to work.
void TestDesktopIntegration::longestExtensionKeepsTheMimeDatabaseWorking()
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("update-mime-database"));
    if (tool.isEmpty())
        QFAIL("update-mime-database is missing: scripts/setup installs it (shared-mime-info)");
    const QString longest(254, QLatin1Char('x'));
    QVERIFY(AssociateExtension(longest, program()));
    QVERIFY(AssociateExtension(QStringLiteral("diz"), program()));

    QProcess update;
    update.setProcessChannelMode(QProcess::MergedChannels);
    // Runs the tool once more by hand. The shell operations do not fail when it does, so its exit
    // code is visible only here.
    update.start(tool, {folders->data() + QStringLiteral("/mime")});
    QVERIFY(update.waitForFinished());
    QVERIFY2(update.exitCode() == 0, update.readAll().constData());
    // Both types compiled into the database, so .diz files are still known.
    const QByteArray globs = fileBytes(folders->data() + QStringLiteral("/mime/globs2"));
    // A line in globs2 holds a weight, the type and the pattern, parted by colons. The leading
    // colon leaves the weight open.
    QVERIFY(globs.contains(":text/x-orvane-diz:*.diz"));
    QVERIFY(globs.contains(":*." + longest.toUtf8()));
    // The tool writes one file per type, named after it. With 254 characters, a prefix and .xml,
    // that name would be too long, which is why the type is shortened.
    QVERIFY(QFileInfo::exists(folders->data() + QStringLiteral("/mime/")
                              + desktopintegration::mimeTypeForExtension(longest) + QStringLiteral(".xml")));
}

void TestDesktopIntegration::desktopSpecificListOverridesOurs()
{
    installOther(QStringLiteral("other.desktop"), QStringLiteral("text/x-nfo;"));
    // The variable is a list parted by colons. GNOME in it makes the desktop read
    // gnome-mimeapps.list before the general list.
    qputenv("XDG_CURRENT_DESKTOP", "ubuntu:GNOME");
    const QString gnomeList = folders->config() + QStringLiteral("/gnome-mimeapps.list");
    const QByteArray gnome = "[Default Applications]\ntext/x-nfo=other.desktop;\n";
    QVERIFY(writeBytes(gnomeList, gnome));

    // Reported as failed: the desktop would go on opening the other program.
    QVERIFY(!AssociateExtension(kNfo, program()));
    QVERIFY(!IsExtensionAssociated(kNfo, program()));
    // The list of the one desktop belongs to the user and is not edited, not even to make the
    // association work.
    QCOMPARE(fileBytes(gnomeList), gnome);
    // Our default is written to the general list although the call reports failure.
    // UnassociateExtension therefore has something to undo.
    QCOMPARE(defaultOf(QStringLiteral("text/x-nfo")), QStringLiteral("orvane.desktop;"));

    QVERIFY(UnassociateExtension(kNfo));
    QCOMPARE(fileBytes(gnomeList), gnome);
    QVERIFY(!QFileInfo::exists(mimeApps()));
}

// People who keep their settings elsewhere link mimeapps.list to them. Writing has to change the
// file behind the link and leave the link in place.
void TestDesktopIntegration::mimeAppsWrittenThroughItsLink()
{
    const QString target = folders->path(QStringLiteral("dotfiles/mimeapps.list"));
    const QByteArray original = "# kept in my dotfiles\n";
    QVERIFY(writeBytes(target, original));
    QVERIFY(QFile::link(target, mimeApps()));

    QVERIFY(AssociateExtension(kNfo, program()));
    // Saving by renaming a new file over the old name would turn the link into a plain file and
    // cut it off from its target.
    QCOMPARE(linkTarget(mimeApps()), target);
    QVERIFY(fileBytes(target).contains("text/x-nfo=orvane.desktop;"));

    QVERIFY(UnassociateExtension(kNfo));
    QCOMPARE(linkTarget(mimeApps()), target);
    // The target existed before, so it gets its old contents back and is not removed.
    QCOMPARE(fileBytes(target), original);
}

void TestDesktopIntegration::entryLivesWhileSomethingNeedsIt()
{
    QVERIFY(AssociateExtension(kNfo, program()));
    QVERIFY(QFileInfo::exists(entry()));
    // The association was the only thing that needed the entry, so the entry goes with it.
    QVERIFY(UnassociateExtension(kNfo));
    QVERIFY(!QFileInfo::exists(entry()));

    // The installed entry's types stay listed: ours hides it.
    const QString installedTypes = QStringLiteral("text/plain;text/x-nfo;");
    QVERIFY(WriteAppPaths(program(), programFolder()));
    // Nothing is associated now, yet the types are listed. The user's entry replaces an installed
    // one of the same name, and without them the program would vanish from the desktop's choices
    // for these types.
    QCOMPARE(desktoptest::entryValue(fileBytes(entry()), QStringLiteral("MimeType")), installedTypes);
    QVERIFY(AssociateExtension(QStringLiteral("diz"), program()));
    QVERIFY(UnassociateExtension(QStringLiteral("diz")));
    // WriteAppPaths still needs the entry, so removing the extension only takes its type out of
    // the list.
    QVERIFY(QFileInfo::exists(entry()));
    QCOMPARE(desktoptest::entryValue(fileBytes(entry()), QStringLiteral("MimeType")), installedTypes);

    QVERIFY(RemoveAppPaths());
    QVERIFY(!QFileInfo::exists(entry()));
}

// Both entries lack the key that marks ours, so they count as the user's. Operations that would
// have to write them report failure.
void TestDesktopIntegration::foreignEntryIsNeverReplaced()
{
    const QByteArray mine = "[Desktop Entry]\nType=Application\nName=My Orvane\nExec=/opt/mine/orvane %F\n";
    QVERIFY(writeBytes(entry(), mine));
    QVERIFY(writeBytes(openWithEntry(), mine));

    QVERIFY(!AssociateExtension(kNfo, program()));
    QVERIFY(!WriteAppPaths(program(), programFolder()));
    QVERIFY(!AddEditWithVerb(program()));
    // No default may be set either, since orvane.desktop would then start whatever the user's own
    // entry names.
    QVERIFY(defaultOf(QStringLiteral("text/x-nfo")).isNull());
    // Undoing reports success and leaves both files alone, as there is no entry of ours to remove.
    QVERIFY(UnassociateExtension(kNfo));
    QVERIFY(RemoveAppPaths());
    QVERIFY(RemoveEditWithVerb());
    QCOMPARE(fileBytes(entry()), mine);
    QCOMPARE(fileBytes(openWithEntry()), mine);
}

// The last column tells whether the folder is there beforehand. It also tells whether the folder
// has to be there after the template is removed.
void TestDesktopIntegration::templateCreatedAndRemoved_data()
{
    QTest::addColumn<QByteArray>("userDirs");
    QTest::addColumn<QString>("folder");  // below home; empty: switched off
    QTest::addColumn<bool>("folderExists");

    QTest::newRow("default folder, made for it") << QByteArray(kNoFile) << QStringLiteral("Templates") << false;
    QTest::newRow("configured folder") << QByteArray("XDG_TEMPLATES_DIR=\"$HOME/Vorlagen\"\n")
                                       << QStringLiteral("Vorlagen") << true;
    // By the rules of user-dirs.dirs, a folder set to the home folder itself is switched off, so
    // no template may be put there.
    QTest::newRow("switched off: the home folder") << QByteArray("XDG_TEMPLATES_DIR=\"$HOME/\"\n") << QString()
                                                   << true;
}

void TestDesktopIntegration::templateCreatedAndRemoved()
{
    QFETCH(QByteArray, userDirs);
    QFETCH(QString, folder);
    QFETCH(bool, folderExists);
    if (userDirs != kNoFile)
        QVERIFY(writeBytes(folders->config() + QStringLiteral("/user-dirs.dirs"), userDirs));
    // With an empty folder name this is the home folder itself, which exists in any case.
    const QString templates = folders->home() + QLatin1Char('/') + folder;
    if (folderExists)
        QVERIFY(QDir().mkpath(templates));
    // Lists folders as well as files, so a Templates folder made in spite of the setting would
    // show.
    const QStringList homeBefore = QDir(folders->home()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    // The file name carries the extension twice, first in capitals and then as the real one: "TXT
    // file" and ".txt".
    const QString file = templates + QStringLiteral("/TXT file.txt");

    if (folder.isEmpty()) {
        QVERIFY(!AddShellNewEntry(QStringLiteral("txt")));
        QVERIFY(!HasShellNewEntry(QStringLiteral("txt")));
        QCOMPARE(QDir(folders->home()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), homeBefore);
        return;
    }
    QVERIFY(AddShellNewEntry(QStringLiteral("txt")));
    QVERIFY(QFileInfo(file).isFile());
    QCOMPARE(QFileInfo(file).size(), 0);
    QVERIFY(HasShellNewEntry(QStringLiteral("txt")));

    QVERIFY(RemoveShellNewEntry(QStringLiteral("txt")));
    QVERIFY(!QFileInfo::exists(file));
    QVERIFY(!HasShellNewEntry(QStringLiteral("txt")));
    // A folder made for the template goes with it, while one that was there before stays even when
    // it is empty.
    QCOMPARE(QFileInfo::exists(templates), folderExists);
}

// Removing may delete only the very file that was made for the template, and only while it is
// still as it was made.
void TestDesktopIntegration::usersOwnTemplateIsKept_data()
{
    QTest::addColumn<bool>("madeBefore");
    QTest::addColumn<QByteArray>("contents");
    QTest::newRow("made before, with text") << true << QByteArray("my header\n");
    // This file looks just like one of ours, so its contents alone cannot tell whose it is.
    QTest::newRow("made before, empty") << true << QByteArray();
    QTest::newRow("ours, written into since") << false << QByteArray("notes\n");
    QTest::newRow("ours, replaced by an empty one of the user's") << false << QByteArray();
}

void TestDesktopIntegration::usersOwnTemplateIsKept()
{
    QFETCH(bool, madeBefore);
    QFETCH(QByteArray, contents);
    const QString file = folders->home() + QStringLiteral("/Templates/TXT file.txt");
    if (madeBefore)
        QVERIFY(writeBytes(file, contents));
    // A file already in place counts as the New-menu entry, so adding succeeds without touching
    // it.
    QVERIFY(AddShellNewEntry(QStringLiteral("txt")));
    QVERIFY(HasShellNewEntry(QStringLiteral("txt")));
    if (!madeBefore) {
        // Writing no bytes into our file would leave it the same file. Only a different file under
        // its name tests this case.
        if (contents.isEmpty()) {
            // A new file renamed into its place, made while ours still
            // exists so that it cannot get our inode number.
            const QString fresh = file + QStringLiteral(".new");
            QVERIFY(writeBytes(fresh, contents));
            // rename from the C library replaces the existing file, which QFile::rename refuses to
            // do.
            QCOMPARE(::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(file).constData()), 0);
        } else {
            // This writes into our own file, which keeps its identity, so only the changed
            // contents show that it is now the user's.
            QVERIFY(writeBytes(file, contents));
        }
    }

    QVERIFY(RemoveShellNewEntry(QStringLiteral("txt")));
    QVERIFY(QFileInfo::exists(file));
    QCOMPARE(fileBytes(file), contents);
}

void TestDesktopIntegration::binLink_data()
{
    QTest::addColumn<QString>("before");  // what ~/.local/bin/orvane is first
    QTest::addColumn<bool>("linked");     // afterwards a link of ours to the program

    // The folder is not made just for the link. WriteAppPaths still succeeds and writes the
    // desktop entry.
    QTest::newRow("no bin folder") << QStringLiteral("no folder") << false;
    QTest::newRow("free name") << QStringLiteral("free") << true;
    QTest::newRow("a file of the user's") << QStringLiteral("file") << false;
    QTest::newRow("another link") << QStringLiteral("other link") << false;
    QTest::newRow("our link to an older place") << QStringLiteral("our old link") << true;
    // A link in the program's place would point to itself and destroy the program, so the file has
    // to stay as it is.
    QTest::newRow("the program itself") << QStringLiteral("program") << false;
}

void TestDesktopIntegration::binLink()
{
    QFETCH(QString, before);
    QFETCH(bool, linked);
    const QString link = bin() + QStringLiteral("/orvane");
    QString programPath = program();
    if (before != QLatin1String("no folder"))
        QVERIFY(QDir().mkpath(bin()));
    if (before == QLatin1String("file"))
        QVERIFY(writeBytes(link, "#!/bin/sh\n"));
    // A link that we did not make, to a program that has nothing to do with ours. It may be
    // neither replaced nor removed.
    if (before == QLatin1String("other link"))
        QVERIFY(QFile::link(QStringLiteral("/usr/bin/true"), link));
    if (before == QLatin1String("our old link")) {
        // Made through the operation and not by hand, so that the link is known as ours and may be
        // moved to the new program path.
        QVERIFY(WriteAppPaths(folders->path(QStringLiteral("old/orvane")), folders->path(QStringLiteral("old/"))));
        QCOMPARE(linkTarget(link), folders->path(QStringLiteral("old/orvane")));
    }
    if (before == QLatin1String("program")) {
        programPath = link;
        // The literal is split because a hex escape takes in all hex digits that follow. In one
        // piece, the E of ELF would become part of the number.
        QVERIFY(writeBytes(link, "\x7f" "ELF"));
    }
    // Reading follows a link, so for the row "another link" these are the bytes of its target.
    // Link target and bytes together show a change of either.
    const QByteArray bytesBefore = fileBytes(link);
    const QString targetBefore = linkTarget(link);

    QVERIFY(WriteAppPaths(programPath, QFileInfo(programPath).absolutePath() + QLatin1Char('/')));
    // Whatever becomes of the link, the desktop entry is made in each of the cases.
    QVERIFY(QFileInfo::exists(entry()));
    if (linked) {
        QCOMPARE(linkTarget(link), programPath);
    } else if (before == QLatin1String("no folder")) {
        QVERIFY(!QFileInfo::exists(bin()));
    } else {
        QCOMPARE(linkTarget(link), targetBefore);
        QCOMPARE(fileBytes(link), bytesBefore);
    }

    QVERIFY(RemoveAppPaths());
    if (linked) {
        // exists follows the link and is false when the target is missing, as it is here. Only
        // isSymLink shows that the link itself is gone.
        QVERIFY(!QFileInfo(link).isSymLink() && !QFileInfo::exists(link));
    } else if (before != QLatin1String("no folder")) {
        QCOMPARE(linkTarget(link), targetBefore);
        QCOMPARE(fileBytes(link), bytesBefore);
    }
}

void TestDesktopIntegration::missingOrFailingToolsFailNothing_data()
{
    QTest::addColumn<bool>("failingTools");
    QTest::newRow("tools missing") << false;
    QTest::newRow("tools failing") << true;
}

// The desktop's cache tools are a help and not a condition, so an association has to work when
// they are missing or report an error.
void TestDesktopIntegration::missingOrFailingToolsFailNothing()
{
    QFETCH(bool, failingTools);
    const QString tools = folders->path(QStringLiteral("tools"));
    QVERIFY(QDir().mkpath(tools));
    if (failingTools) {
        for (const char *name : {"update-desktop-database", "update-mime-database"}) {
            const QString tool = tools + QLatin1Char('/') + QLatin1String(name);
            QVERIFY(writeBytes(tool, "#!/bin/sh\necho broken >&2\nexit 3\n"));
            // writeBytes does not make the script executable. Without this it could not be
            // started, and the row would test missing tools instead.
            QVERIFY(QFile::setPermissions(tool, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        }
    }
    // PATH now holds just this folder. When it is empty, neither tool is found.
    qputenv("PATH", QFile::encodeName(tools));

    // diz needs a type of our own, so this goes through the package and the MIME database tool as
    // well as the entry.
    QVERIFY(AssociateExtension(QStringLiteral("diz"), program()));
    QVERIFY(AddEditWithVerb(program()));
    QVERIFY(WriteAppPaths(program(), programFolder()));
    QVERIFY(IsExtensionAssociated(QStringLiteral("diz"), program()));
    QVERIFY(UnassociateExtension(QStringLiteral("diz")));
    QVERIFY(RemoveEditWithVerb());
    QVERIFY(RemoveAppPaths());
    QVERIFY(!QFileInfo::exists(entry()));
}

void TestDesktopIntegration::everythingUndoneLeavesNothingBehind()
{
    // With this folder in place WriteAppPaths makes its link too, so that removal is covered as
    // well.
    QVERIFY(QDir().mkpath(bin()));
    // The configured templates folder does not exist yet. It has to be made for the template and
    // removed afterwards.
    QVERIFY(writeBytes(folders->config() + QStringLiteral("/user-dirs.dirs"), "XDG_TEMPLATES_DIR=\"$HOME/T\"\n"));
    const QStringList before = folders->files();

    for (const char *extension : {"nfo", "diz", "txt"})
        QVERIFY(AssociateExtension(QLatin1String(extension), program()));
    QVERIFY(AddEditWithVerb(program()));
    QVERIFY(AddShellNewEntry(QStringLiteral("txt")));
    QVERIFY(WriteAppPaths(program(), programFolder()));

    // Undone in another order than they were made, since no extension may rely on being the last
    // one in or the first one out.
    for (const char *extension : {"txt", "nfo", "diz"})
        QVERIFY(UnassociateExtension(QLatin1String(extension)));
    QVERIFY(RemoveEditWithVerb());
    QVERIFY(RemoveShellNewEntry(QStringLiteral("txt")));
    QVERIFY(RemoveAppPaths());

    // What stays is the hive (its entries are the registry's business); no
    // MIME database or cache the desktop's tools made for our files.
    QStringList after;
    for (const QString &file : folders->files()) {
        if (!file.startsWith(QLatin1String("config/orvane/registry.reg")))
            after << file;
    }
    QCOMPARE(after, before);
    // files() lists files and links but no folders, so an empty templates folder left behind has
    // to be looked for separately.
    QVERIFY(!QFileInfo::exists(folders->home() + QStringLiteral("/T")));
}

// Operations that find nothing to change must write neither a record nor an entry nor a list.
void TestDesktopIntegration::changeWithNothingToDoLeavesNoTrace()
{
    // The template file of the user's is already there, so adding and removing the New-menu entry
    // both leave the desktop side as it is.
    QVERIFY(writeBytes(folders->home() + QStringLiteral("/Templates/TXT file.txt"), "mine\n"));
    // Gives the extension a class in the hive without any desktop files, so UnassociateExtension
    // meets an association that has nothing on the desktop side.
    QVERIFY(RegWriteString(QString(), QStringLiteral("nfofile"), QStringLiteral("\\.nfo"), RegRoot::ClassesRoot));
    const auto desktopFiles = [this] {
        QStringList files = folders->files();
        // The hive may change in these calls. Files whose names merely begin with its name are
        // left out as well.
        files.removeIf([](const QString &file) { return file.startsWith(QLatin1String("config/orvane/registry.reg")); });
        return files;
    };
    const QStringList before = desktopFiles();

    QVERIFY(UnassociateExtension(kNfo));
    QCOMPARE(desktopFiles(), before);
    // The file counts as the entry, so the call succeeds, but no record may claim it as ours.
    QVERIFY(AddShellNewEntry(QStringLiteral("txt")));
    QCOMPARE(desktopFiles(), before);
    QVERIFY(RemoveShellNewEntry(QStringLiteral("txt")));
    QCOMPARE(desktopFiles(), before);
    // No hive key to remove, so these report false; only the files count here.
    RemoveEditWithVerb();
    QCOMPARE(desktopFiles(), before);
    RemoveAppPaths();
    QCOMPARE(desktopFiles(), before);
}

void TestDesktopIntegration::damagedRecordIsKeptAside()
{
    // JSON cut off in the middle, as an interrupted write would leave it.
    QVERIFY(writeBytes(record(), "{\"associations\": {\"nfo\": "));
    // A record that cannot be read must not block new changes. The operation goes on with a new
    // one.
    QVERIFY(AssociateExtension(kNfo, program()));
    QVERIFY(IsExtensionAssociated(kNfo, program()));
    const QStringList aside = QDir(QFileInfo(record()).absolutePath())
                                      .entryList({QStringLiteral("desktop-registrations.json.damaged-*")});
    QCOMPARE(aside.size(), 1);
    // The damaged text is kept unchanged, so whatever it still tells about earlier changes is not
    // lost.
    QCOMPARE(fileBytes(QFileInfo(record()).absolutePath() + QLatin1Char('/') + aside.first()),
             QByteArray("{\"associations\": {\"nfo\": "));
}

void TestDesktopIntegration::relativeXdgHomesAreIgnored_data()
{
    QTest::addColumn<bool>("relativeConfig");
    QTest::addColumn<bool>("relativeData");
    QTest::newRow("XDG_CONFIG_HOME") << true << false;
    QTest::newRow("XDG_DATA_HOME") << false << true;
    QTest::newRow("both") << true << true;
}

// A relative XDG_CONFIG_HOME or XDG_DATA_HOME is invalid and ignored, as the
// base-directory rules say: the files go to ~/.config and ~/.local/share,
// never below the working folder.
void TestDesktopIntegration::relativeXdgHomesAreIgnored()
{
    QFETCH(bool, relativeConfig);
    QFETCH(bool, relativeData);
    // An empty folder as the working folder. A relative path that was used after all would leave
    // its files in here.
    const QString working = folders->path(QStringLiteral("working"));
    QVERIFY(QDir().mkpath(working));
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(working));
    if (relativeConfig)
        qputenv("XDG_CONFIG_HOME", "config");
    if (relativeData)
        qputenv("XDG_DATA_HOME", "data");
    // The places expected: the default below home for a relative variable, and the folder set by
    // ShellFolders for the other one.
    const QString config = relativeConfig ? folders->home() + QStringLiteral("/.config") : folders->config();
    const QString data = relativeData ? folders->home() + QStringLiteral("/.local/share") : folders->data();
    // Keeps the result instead of checking it at once, as a failed QVERIFY would return before the
    // working folder is set back.
    const bool associated = AssociateExtension(kNfo, program());
    // Asked for while the relative values and the working folder are still in force, since the
    // path depends on them.
    const QString hive = RegistryHive::DefaultPath();
    QDir::setCurrent(before);

    QVERIFY(associated);
    QVERIFY(QFileInfo::exists(data + QStringLiteral("/applications/orvane.desktop")));
    QVERIFY(fileBytes(config + QStringLiteral("/mimeapps.list")).contains("text/x-nfo=orvane.desktop;"));
    QVERIFY(QFileInfo::exists(config + QStringLiteral("/orvane/desktop-registrations.json")));
    QCOMPARE(hive, config + QStringLiteral("/orvane/registry.reg"));
    // Hidden files are listed too, so the check also finds names that begin with a dot.
    QCOMPARE(QDir(working).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
}

// Runs the tests without a GUI, so no display is needed. The tests still start the desktop's
// command-line tools as separate processes.
QTEST_GUILESS_MAIN(TestDesktopIntegration)
#include "tst_desktop_integration.moc"
