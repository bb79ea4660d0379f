// The hive side of the shell registrations: exactly which keys and values
// each operation writes and removes.

#include "shell/associations.h"
#include "shell/registry.h"
#include "shell/shell_test_support.h"

#include <QtTest>

#include <functional>
#include <memory>

namespace {

// Marks a value that is missing, both as seed() input and as the result expected from hiveValue().
// An empty QString cannot stand for that, because it already means a value that exists and holds
// no text, such as NullFile in shellNewEntry().
const QString kNone = QStringLiteral("<none>");
// Keys start with a backslash and are relative to the root passed beside them: this one with
// RegRoot::ClassesRoot is the section [HKEY_CLASSES_ROOT\.nfo] of the hive file.
const QString kNfo = QStringLiteral("\\.nfo");
const QString kBackup = QStringLiteral("Orvane_backup");
const QString kEditWith = QStringLiteral("\\*\\shell\\Edit with Orvane");
// The former verb. Tests seed it by hand, since AddEditWithVerb() writes only the "Edit with" key
// and removes this one.
const QString kViewWith = QStringLiteral("\\*\\shell\\View with Orvane");
// Lives under RegRoot::LocalMachine, unlike the keys above, which belong to RegRoot::ClassesRoot.
// Reading it with the wrong root finds nothing.
const QString kAppPaths = QStringLiteral("\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\orvane.exe");

// Writes a value, or leaves it out for "<none>".
void seed(const QString &key, const QString &name, const QString &value)
{
    // QVERIFY returns only from seed() when it fails. The test is marked as failed, but its
    // remaining lines still run.
    if (value != kNone)
        QVERIFY(RegWriteString(name, value, key, RegRoot::ClassesRoot));
}

} // namespace

// Lets a test data column hold a callable, so that writeGuardRefusesEveryChange() can take the
// operation itself from its row.
Q_DECLARE_METATYPE(std::function<bool()>)

class TestAssociations : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs init() and cleanup() around each data row, not just around each test function,
    // so no row sees the hive another row has written.
    void init();
    void cleanup();

    void associateAndUnassociate_data();
    void associateAndUnassociate();
    void associateWritesTheProgId();
    void unassociateLeavesAnotherTypeAlone();
    void unassociateWithoutKeyFails();
    void defaultThatIsNoTextIsNotOverwritten();
    void associated_data();
    void associated();
    void copyElsewhereIsNotAssociatedUntilTicked();
    void writeGuardRefusesEveryChange_data();
    void writeGuardRefusesEveryChange();
    void shellNewEntry();
    void shellNewEntryNeedsTheProgIdName();
    void removeShellNewEntryTakesAnyonesKey();
    void editWithVerbReplacesTheOldOne();
    void removeEditWithVerb_data();
    void removeEditWithVerb();
    void appPaths();
    void initialSetup_data();
    void initialSetup();
    void unknownHiveLinesSurviveTheWrites();

private:
    // The blank in the folder name is deliberate: it shows whether a command line quotes the
    // program path. The call goes through folders, so it works only between init() and cleanup(),
    // not in a _data function.
    QString program() const { return folders->path(QStringLiteral("my programs/orvane")); }
    std::unique_ptr<ShellFolders> folders;
};

void TestAssociations::init()
{
    folders = std::make_unique<ShellFolders>();
    // A failure here makes Qt Test skip the test function, so no operation runs against an invalid
    // tree.
    QVERIFY(folders->valid());
}

void TestAssociations::cleanup()
{
    // Without this reset, the assignment in init() would build the new tree while the old one
    // still exists and destroy the old one afterwards.
    folders.reset();
}

void TestAssociations::associateAndUnassociate_data()
{
    // The first two columns are the state of .nfo beforehand, the third is how often it gets
    // associated. The fourth is checked while associated, the last two after unassociating.
    QTest::addColumn<QString>("previousType");
    QTest::addColumn<QString>("previousBackup");
    QTest::addColumn<int>("associations");
    QTest::addColumn<QString>("backupWhileAssociated");
    QTest::addColumn<QString>("typeAfterwards");
    QTest::addColumn<QString>("backupAfterwards");

    // The default goes from nfofile to Orvane with Orvane_backup=nfofile. Unassociating then
    // writes nfofile back and deletes the backup.
    QTest::newRow("another type is kept and given back")
            << QStringLiteral("nfofile") << kNone << 1 << QStringLiteral("nfofile") << QStringLiteral("nfofile") << kNone;
    // On the second run the default is already Orvane. Backing that up would lose nfofile, so the
    // existing backup has to stay.
    QTest::newRow("associated twice keeps the first backup")
            << QStringLiteral("nfofile") << kNone << 2 << QStringLiteral("nfofile") << QStringLiteral("nfofile") << kNone;
    // With no backup to return to, unassociating writes txtfile instead of leaving the extension
    // without a type.
    QTest::newRow("no type before: txtfile afterwards") << kNone << kNone << 1 << kNone << QStringLiteral("txtfile") << kNone;
    QTest::newRow("empty type before: no backup") << QString() << kNone << 1 << kNone << QStringLiteral("txtfile") << kNone;
    // The current type is neither ours nor the backed-up one, so oldfile is out of date and gives
    // way to nfofile.
    QTest::newRow("a backup of another association replaced")
            << QStringLiteral("nfofile") << QStringLiteral("oldfile") << 1 << QStringLiteral("nfofile")
            << QStringLiteral("nfofile") << kNone;
    // ORVANE counts as our own type whatever its case, so it is not backed up and oldfile survives
    // to be restored. The default itself is rewritten as "Orvane".
    QTest::newRow("ours in other case: backup kept")
            << QStringLiteral("ORVANE") << QStringLiteral("oldfile") << 1 << QStringLiteral("oldfile")
            << QStringLiteral("oldfile") << kNone;
    // Restoring "orvane" would leave the extension associated with us. The fallback txtfile is
    // written instead, and the useless backup value stays where it is.
    QTest::newRow("a backup naming ourselves is not restored")
            << QStringLiteral("Orvane") << QStringLiteral("orvane") << 1 << QStringLiteral("orvane")
            << QStringLiteral("txtfile") << QStringLiteral("orvane");
}

void TestAssociations::associateAndUnassociate()
{
    QFETCH(QString, previousType);
    QFETCH(QString, previousBackup);
    QFETCH(int, associations);
    QFETCH(QString, backupWhileAssociated);
    QFETCH(QString, typeAfterwards);
    QFETCH(QString, backupAfterwards);

    // An empty value name addresses the default value of the key, which for an extension key holds
    // its type.
    seed(kNfo, QString(), previousType);
    seed(kNfo, kBackup, previousBackup);
    for (int i = 0; i < associations; ++i)
        QVERIFY(AssociateExtension(QStringLiteral("nfo"), program()));
    QCOMPARE(hiveValue(kNfo, QString()), QStringLiteral("Orvane"));
    QCOMPARE(hiveValue(kNfo, kBackup), backupWhileAssociated);

    QVERIFY(UnassociateExtension(QStringLiteral("nfo")));
    QCOMPARE(hiveValue(kNfo, QString()), typeAfterwards);
    QCOMPARE(hiveValue(kNfo, kBackup), backupAfterwards);
}

void TestAssociations::associateWritesTheProgId()
{
    QVERIFY(AssociateExtension(QStringLiteral("nfo"), program()));
    // The ProgID is shared by every extension we associate, so it is named "TXT file" even though
    // this test associates nfo.
    QCOMPARE(hiveValue(QStringLiteral("\\Orvane"), QString()), QStringLiteral("TXT file"));
    QCOMPARE(hiveValue(QStringLiteral("\\Orvane\\Shell"), QString()), QStringLiteral("Open"));
    // The number after the comma is the index of the icon within the program file, here the first.
    QCOMPARE(hiveValue(QStringLiteral("\\Orvane\\DefaultIcon"), QString()), program() + QStringLiteral(",0"));
    // Only the file argument is quoted. The program path is written bare although program()
    // contains a blank, and IsExtensionAssociated() compares against just this text.
    QCOMPARE(hiveValue(QStringLiteral("\\Orvane\\Shell\\Open\\Command"), QString()),
             program() + QStringLiteral(" \"%1\""));
}

void TestAssociations::unassociateLeavesAnotherTypeAlone()
{
    // The type is neither ours nor the backup. Restoring nfofile would overrule a choice made
    // after our association, so the call has nothing to do and reports success.
    seed(kNfo, QString(), QStringLiteral("otherfile"));
    seed(kNfo, kBackup, QStringLiteral("nfofile"));
    const QByteArray before = fileBytes(RegistryHive::DefaultPath());
    QVERIFY(UnassociateExtension(QStringLiteral("nfo")));
    // Comparing the bytes of the whole hive also catches a change to the backup value, the line
    // order or the line ends.
    QCOMPARE(fileBytes(RegistryHive::DefaultPath()), before);
}

void TestAssociations::unassociateWithoutKeyFails()
{
    // A missing extension key is a failure, whereas a key with another type is a success, as
    // unassociateLeavesAnotherTypeAlone() shows. The failed call must not create the key either.
    QVERIFY(!UnassociateExtension(QStringLiteral("nfo")));
    QVERIFY(!RegKeyExists(kNfo, RegRoot::ClassesRoot));
}

void TestAssociations::defaultThatIsNoTextIsNotOverwritten()
{
    // A value we could not keep as backup must not be overwritten either.
    QVERIFY(writeBytes(RegistryHive::DefaultPath(),
                       "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CLASSES_ROOT\\.nfo]\r\n@=hex:01,02\r\n"));
    QVERIFY(!AssociateExtension(QStringLiteral("nfo"), program()));
    // The key line and its value are searched for as one piece, so the binary default must still
    // stand directly under its key.
    QVERIFY(fileBytes(RegistryHive::DefaultPath()).contains("[HKEY_CLASSES_ROOT\\.nfo]\r\n@=hex:01,02\r\n"));
    QVERIFY(!RegValueMatches(kNfo, kBackup, RegRoot::ClassesRoot, QStringLiteral("0")));
    // The ProgID is written all the same.
    QCOMPARE(hiveValue(QStringLiteral("\\Orvane"), QString()), QStringLiteral("TXT file"));
}

void TestAssociations::associated_data()
{
    // The commands spell the path as "<program>" because data functions run before init(), when no
    // tree and so no path exists yet. associated() puts the real path in.
    QTest::addColumn<QString>("extensionType");
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("associated");
    QTest::newRow("this program") << QStringLiteral("Orvane") << QStringLiteral("<program> \"%1\"") << true;
    // The type is compared exactly here, although AssociateExtension() ignores case when it
    // decides whether a type is already ours.
    QTest::newRow("type in other case") << QStringLiteral("orvane") << QStringLiteral("<program> \"%1\"") << false;
    QTest::newRow("another type") << QStringLiteral("nfofile") << QStringLiteral("<program> \"%1\"") << false;
    // The command is compared as text. Quoting the program changes the text, so the result is
    // false even though the same program is named.
    QTest::newRow("command quoted differently") << QStringLiteral("Orvane") << QStringLiteral("\"<program>\" \"%1\"")
                                                << false;
    QTest::newRow("no command") << QStringLiteral("Orvane") << kNone << false;
}

void TestAssociations::associated()
{
    QFETCH(QString, extensionType);
    QFETCH(QString, command);
    QFETCH(bool, associated);
    // The desktop side is in place; the hive decides.
    QVERIFY(AssociateExtension(QStringLiteral("nfo"), program()));
    // Removes what AssociateExtension() has just written, so that in the "no command" row, where
    // seed() writes nothing, the key is really missing.
    QVERIFY(RegDeleteKeyTree(QStringLiteral("\\Orvane\\Shell\\Open\\Command"), RegRoot::ClassesRoot));
    QVERIFY(RegWriteString(QString(), extensionType, kNfo, RegRoot::ClassesRoot));
    seed(QStringLiteral("\\Orvane\\Shell\\Open\\Command"), QString(),
         command == kNone ? kNone : QString(command).replace(QStringLiteral("<program>"), program()));
    QCOMPARE(IsExtensionAssociated(QStringLiteral("nfo"), program()), associated);
}

// Both copies share the ProgID "Orvane", and its command key holds one path only. The copy that
// associated last therefore owns the association, and the other one loses it without any change of
// its own.
void TestAssociations::copyElsewhereIsNotAssociatedUntilTicked()
{
    const QString copy = folders->path(QStringLiteral("elsewhere/orvane"));
    QVERIFY(AssociateExtension(QStringLiteral("nfo"), program()));
    QVERIFY(IsExtensionAssociated(QStringLiteral("nfo"), program()));
    QVERIFY(!IsExtensionAssociated(QStringLiteral("nfo"), copy));

    QVERIFY(AssociateExtension(QStringLiteral("nfo"), copy));
    QVERIFY(IsExtensionAssociated(QStringLiteral("nfo"), copy));
    QVERIFY(!IsExtensionAssociated(QStringLiteral("nfo"), program()));
}

void TestAssociations::writeGuardRefusesEveryChange_data()
{
    QTest::addColumn<std::function<bool()>>("change");
    // A fixed path, since program() would dereference folders before init() has set it. The calls
    // are meant to be refused, so nothing has to exist there.
    const QString program = QStringLiteral("/opt/orvane/orvane");
    const QString txt = QStringLiteral("txt");
    // The lambdas run long after this function has returned, so they must capture program and txt
    // by value.
    QTest::newRow("AssociateExtension") << std::function<bool()>([=] { return AssociateExtension(txt, program); });
    QTest::newRow("UnassociateExtension") << std::function<bool()>([=] { return UnassociateExtension(txt); });
    QTest::newRow("AddShellNewEntry") << std::function<bool()>([=] { return AddShellNewEntry(txt); });
    QTest::newRow("RemoveShellNewEntry") << std::function<bool()>([=] { return RemoveShellNewEntry(txt); });
    QTest::newRow("AddEditWithVerb") << std::function<bool()>([=] { return AddEditWithVerb(program); });
    QTest::newRow("RemoveEditWithVerb") << std::function<bool()>([] { return RemoveEditWithVerb(); });
    QTest::newRow("WriteAppPaths")
            << std::function<bool()>([=] { return WriteAppPaths(program, QStringLiteral("/opt/orvane/")); });
    QTest::newRow("RemoveAppPaths") << std::function<bool()>([] { return RemoveAppPaths(); });
}

void TestAssociations::writeGuardRefusesEveryChange()
{
    QFETCH(std::function<bool()>, change);
    // Everything there is to undo, so that a change that slips through shows.
    QVERIFY(AssociateExtension(QStringLiteral("txt"), program()));
    QVERIFY(AddShellNewEntry(QStringLiteral("txt")));
    QVERIFY(AddEditWithVerb(program()));
    // WriteAppPaths() makes its link only when ~/.local/bin already exists. Without this folder
    // the guard would have no link to protect.
    QVERIFY(QDir().mkpath(folders->home() + QStringLiteral("/.local/bin")));
    QVERIFY(WriteAppPaths(program(), QFileInfo(program()).absolutePath() + QLatin1Char('/')));
    QStringList before;
    // Each file becomes one line of name and contents, so an added, removed or altered file makes
    // the lists differ. Base64 keeps arbitrary bytes intact within a string.
    for (const QString &file : folders->files())
        before << file + QLatin1Char(' ') + QString::fromLatin1(fileBytes(folders->path(file)).toBase64());

    // Created only after the setup, whose own writes would be refused otherwise. It stays in force
    // until the end of the function.
    const DenyRegistryWrites deny;
    QVERIFY(!change());
    QStringList after;
    for (const QString &file : folders->files())
        after << file + QLatin1Char(' ') + QString::fromLatin1(fileBytes(folders->path(file)).toBase64());
    QCOMPARE(after, before);
}

void TestAssociations::shellNewEntry()
{
    QVERIFY(!HasShellNewEntry(QStringLiteral("txt")));
    QVERIFY(AddShellNewEntry(QStringLiteral("txt")));
    QCOMPARE(hiveValue(QStringLiteral("\\.txt\\ShellNew"), QStringLiteral("NullFile")), QString());
    QCOMPARE(hiveValue(QStringLiteral("\\Orvane"), QString()), QStringLiteral("TXT file"));
    QVERIFY(HasShellNewEntry(QStringLiteral("txt")));

    QVERIFY(RemoveShellNewEntry(QStringLiteral("txt")));
    QVERIFY(!RegKeyExists(QStringLiteral("\\.txt\\ShellNew"), RegRoot::ClassesRoot));
    QVERIFY(!HasShellNewEntry(QStringLiteral("txt")));
    // The ProgID stays: other associations still use it.
    QCOMPARE(hiveValue(QStringLiteral("\\Orvane"), QString()), QStringLiteral("TXT file"));
}

void TestAssociations::shellNewEntryNeedsTheProgIdName()
{
    // HasShellNewEntry() needs more than the ShellNew key: renaming the ProgID is enough to turn
    // it false, although \.txt\ShellNew is untouched.
    QVERIFY(AddShellNewEntry(QStringLiteral("txt")));
    QVERIFY(RegWriteString(QString(), QStringLiteral("Text Document"), QStringLiteral("\\Orvane"), RegRoot::ClassesRoot));
    QVERIFY(!HasShellNewEntry(QStringLiteral("txt")));
}

void TestAssociations::removeShellNewEntryTakesAnyonesKey()
{
    // A key we did not write: it uses FileName instead of NullFile and has a subkey. Removal asks
    // for no owner and takes the whole tree.
    seed(QStringLiteral("\\.txt\\ShellNew"), QStringLiteral("FileName"), QStringLiteral("template.txt"));
    seed(QStringLiteral("\\.txt\\ShellNew\\Config"), QStringLiteral("x"), QStringLiteral("1"));
    QVERIFY(RemoveShellNewEntry(QStringLiteral("txt")));
    QVERIFY(!RegKeyExists(QStringLiteral("\\.txt\\ShellNew"), RegRoot::ClassesRoot));
    // A second removal finds no key and reports false.
    QVERIFY(!RemoveShellNewEntry(QStringLiteral("txt")));
}

void TestAssociations::editWithVerbReplacesTheOldOne()
{
    // Seeding only the command subkey is enough to make the verb key itself exist.
    seed(kViewWith + QStringLiteral("\\command"), QString(), QStringLiteral("old \"%1\""));
    QVERIFY(AddEditWithVerb(program()));
    QVERIFY(!RegKeyExists(kViewWith, RegRoot::ClassesRoot));
    QCOMPARE(hiveValue(kEditWith + QStringLiteral("\\command"), QString()), program() + QStringLiteral(" \"%1\""));
    QVERIFY(HasEditWithVerb());
}

void TestAssociations::removeEditWithVerb_data()
{
    QTest::addColumn<bool>("editWith");
    QTest::addColumn<bool>("viewWith");
    QTest::addColumn<bool>("shownBefore");
    QTest::addColumn<bool>("result");
    QTest::newRow("both") << true << true << true << true;
    QTest::newRow("only the new verb") << true << false << true << true;
    // An entry left with the old name still counts as shown and can be removed, so a user who has
    // only that one is not stuck with it.
    QTest::newRow("only the old verb") << false << true << true << true;
    // With neither key present, removal reports false, as RemoveShellNewEntry() does.
    QTest::newRow("neither") << false << false << false << false;
}

void TestAssociations::removeEditWithVerb()
{
    QFETCH(bool, editWith);
    QFETCH(bool, viewWith);
    QFETCH(bool, shownBefore);
    QFETCH(bool, result);
    if (editWith)
        QVERIFY(AddEditWithVerb(program()));
    if (viewWith)
        seed(kViewWith + QStringLiteral("\\command"), QString(), QStringLiteral("old \"%1\""));
    QCOMPARE(HasEditWithVerb(), shownBefore);

    QCOMPARE(RemoveEditWithVerb(), result);
    QVERIFY(!RegKeyExists(kEditWith, RegRoot::ClassesRoot));
    QVERIFY(!RegKeyExists(kViewWith, RegRoot::ClassesRoot));
    QVERIFY(!HasEditWithVerb());
}

void TestAssociations::appPaths()
{
    // absolutePath() returns no trailing slash, so it is added here. The Path value must then
    // match the folder exactly as passed, slash included.
    const QString folder = QFileInfo(program()).absolutePath() + QLatin1Char('/');
    QVERIFY(WriteAppPaths(program(), folder));
    QCOMPARE(hiveValue(kAppPaths, QString(), RegRoot::LocalMachine), program());
    QCOMPARE(hiveValue(kAppPaths, QStringLiteral("Path"), RegRoot::LocalMachine), folder);

    QVERIFY(RemoveAppPaths());
    QVERIFY(!RegKeyExists(kAppPaths, RegRoot::LocalMachine));
}

void TestAssociations::initialSetup_data()
{
    QTest::addColumn<bool>("txtAssociated");
    QTest::addColumn<bool>("shellNewTxtFile");
    QTest::addColumn<bool>("writesDenied");
    QTest::addColumn<bool>("shellNewAfterwards");

    // The New-menu entry needs three things at once: txt associated with us, the entry wanted, and
    // writes allowed. Each of the other rows takes one of them away.
    QTest::newRow("associated and wanted") << true << true << false << true;
    QTest::newRow("not wanted") << true << false << false << false;
    QTest::newRow("txt not associated") << false << true << false << false;
    QTest::newRow("writes denied") << true << true << true << false;
}

void TestAssociations::initialSetup()
{
    QFETCH(bool, txtAssociated);
    QFETCH(bool, shellNewTxtFile);
    QFETCH(bool, writesDenied);
    QFETCH(bool, shellNewAfterwards);

    seed(kViewWith + QStringLiteral("\\command"), QString(), QStringLiteral("old \"%1\""));
    if (txtAssociated)
        QVERIFY(AssociateExtension(QStringLiteral("txt"), program()));
    const QString folder = QFileInfo(program()).absolutePath() + QLatin1Char('/');
    {
        // A pointer lets the guard exist in one row only. The block ends it right after the call,
        // and the association above has to come before it, as it needs to write.
        std::unique_ptr<DenyRegistryWrites> deny;
        if (writesDenied)
            deny = std::make_unique<DenyRegistryWrites>();
        RunShellInitialSetup(program(), folder, shellNewTxtFile);
    }

    // Removing the old verb and writing App Paths depend on neither txt nor the New-menu setting.
    // Only denied writes stop them, so the old verb is still there exactly when writesDenied is
    // true.
    QCOMPARE(RegKeyExists(kViewWith, RegRoot::ClassesRoot), writesDenied);
    QCOMPARE(RegValueMatches(QStringLiteral("\\.txt\\ShellNew"), QStringLiteral("NullFile"), RegRoot::ClassesRoot,
                             QStringLiteral("0")),
             shellNewAfterwards);
    QCOMPARE(hiveValue(kAppPaths, QString(), RegRoot::LocalMachine), writesDenied ? kNone : program());
    QCOMPARE(hiveValue(kAppPaths, QStringLiteral("Path"), RegRoot::LocalMachine), writesDenied ? kNone : folder);
}

void TestAssociations::unknownHiveLinesSurviveTheWrites()
{
    // One valid comment and one line that is no registry syntax at all, placed between the file
    // header and the first key. Both must come through as they are, next to each other.
    const QByteArray kept = "; a note of mine\r\nthis line means nothing to us\r\n";
    QVERIFY(writeBytes(RegistryHive::DefaultPath(), "Windows Registry Editor Version 5.00\r\n\r\n" + kept
                                                        + "[HKEY_CLASSES_ROOT\\.nfo]\r\n@=\"nfofile\"\r\n"));
    // The calls change an existing key, add new ones under both roots and delete a value, so the
    // hive is saved after several kinds of change before it is checked.
    QVERIFY(AssociateExtension(QStringLiteral("nfo"), program()));
    QVERIFY(AddEditWithVerb(program()));
    QVERIFY(AddShellNewEntry(QStringLiteral("txt")));
    QVERIFY(WriteAppPaths(program(), QStringLiteral("/x/")));
    QVERIFY(UnassociateExtension(QStringLiteral("nfo")));
    QVERIFY(fileBytes(RegistryHive::DefaultPath()).contains(kept));
}

// Runs on QCoreApplication, so no display is needed. The .moc include below belongs to it, because
// the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestAssociations)
#include "tst_associations.moc"
