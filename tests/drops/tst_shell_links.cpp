// Shortcut files as bytes: Windows shortcuts built from the published layout,
// damaged ones, desktop link entries, and what a shortcut file resolves to.

#include "documents/shell_links.h"
#include "platform/codecs.h"

#include "shell_link_builder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

// Checks the shortcut code from raw bytes up to a resolved path. Layout structs go through
// BuildShellLink to become bytes, which ParseShellLink reads back either whole, with one field
// damaged or cut short. Smaller tables cover the Windows path test, desktop entries and the choice
// of kind by file name. The last group writes real files into temporary folders and runs
// ResolveShortcut on them, where the earlier pieces meet. Both types are declared as metatypes
// because the tables hold them as column values.
Q_DECLARE_METATYPE(ShellLinkLayout)
Q_DECLARE_METATYPE(ShortcutKind)

namespace {

// False when the file can't be opened or the write falls short. The file closes as the function
// returns, so the bytes are flushed before the caller reads the path.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The usual starting point, which tests copy and then change. It carries a local path in two parts
// (joined: C:\Users\ansi\art.nfo) as well as a relative path, so a refused file can be checked for
// leaking either one.
ShellLinkLayout windowsShortcut()
{
    ShellLinkLayout layout;
    layout.localBasePath = QStringLiteral("C:\\Users\\ansi\\");
    layout.commonPathSuffix = QStringLiteral("art.nfo");
    layout.name = QStringLiteral("Release info");
    layout.relativePath = QStringLiteral("..\\art.nfo");
    layout.workingDir = QStringLiteral("C:\\Users\\ansi");
    return layout;
}

} // namespace

// Qt Test runs each private slot as a test. A slot ending in _data fills the table first, and the
// slot of the same name then runs once per row.
class TestShellLinks : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void parsesPaths_data();
    void parsesPaths();
    void refusesOtherFiles_data();
    void refusesOtherFiles();
    void everyTruncationIsDamaged();
    void damagedFieldsAreRefused_data();
    void damagedFieldsAreRefused();

    void windowsOnlyPaths_data();
    void windowsOnlyPaths();
    void desktopLinkTarget_data();
    void desktopLinkTarget();
    void shortcutKind_data();
    void shortcutKind();

    void resolvesShellLink_data();
    void resolvesShellLink();
    void resolvesDesktopEntry_data();
    void resolvesDesktopEntry();
    void pipeNamedLikeShortcutDoesNotBlock();
};

void TestShellLinks::initTestCase()
{
    // Pins the ANSI code page for the whole run, so that byte strings such as "Grüße" don't depend
    // on the machine's locale. This runs before the tables are filled.
    SetSystemAnsiCodePageOverride(kCodePageWestern);
}

void TestShellLinks::cleanupTestCase()
{
    SetSystemAnsiCodePageOverride(0);
}

void TestShellLinks::parsesPaths_data()
{
    QTest::addColumn<ShellLinkLayout>("layout");
    QTest::addColumn<QString>("localPath");
    QTest::addColumn<QString>("networkPath");
    QTest::addColumn<QString>("relativePath");

    // One variable serves all the rows: each row stores its own copy, so later changes don't reach
    // it. Assigning a fresh ShellLinkLayout() between rows keeps fields from carrying over.
    ShellLinkLayout layout = windowsShortcut();
    QTest::newRow("base path and suffix") << layout << "C:\\Users\\ansi\\art.nfo" << "" << "..\\art.nfo";

    layout = ShellLinkLayout();
    layout.localBasePath = QStringLiteral("D:\\Grüße\\info.diz");
    layout.relativePath = QStringLiteral("info.diz");
    // ü and ß both exist in the Western code page set in initTestCase, so this path survives the
    // trip through single-byte text.
    layout.unicodeStrings = false;
    QTest::newRow("ANSI strings") << layout << "D:\\Grüße\\info.diz" << "" << "info.diz";

    layout = ShellLinkLayout();
    layout.localBasePath = QStringLiteral("C:\\Users\\");
    layout.commonPathSuffix = QStringLiteral("ansi.nfo");
    layout.unicodeLinkInfo = true;
    QTest::newRow("Unicode LinkInfo") << layout << "C:\\Users\\ansi.nfo" << "" << "";

    // Beyond the ANSI code page the ANSI copies hold "?": the Unicode copies
    // are the path.
    layout = ShellLinkLayout();
    layout.localBasePath = QStringLiteral("C:\\Users\\Ελένη\\");
    layout.commonPathSuffix = QStringLiteral("τέχνη.nfo");
    layout.unicodeLinkInfo = true;
    QTest::newRow("Unicode LinkInfo beyond ANSI") << layout << "C:\\Users\\Ελένη\\τέχνη.nfo" << "" << "";

    layout = ShellLinkLayout();
    layout.relativePath = QStringLiteral("..\\Ελληνικά\\ascii.nfo");
    // Without an ID list or any LinkInfo path, the string data is the only source. Its Greek
    // letters are outside the Western code page.
    layout.idList = false;
    QTest::newRow("relative path only") << layout << "" << "" << "..\\Ελληνικά\\ascii.nfo";

    layout = ShellLinkLayout();
    layout.networkName = QStringLiteral("\\\\server\\share");
    // The share name has no trailing backslash, yet the expected path has one before "scene". The
    // base paths above already end in a backslash and must not gain a second.
    layout.commonPathSuffix = QStringLiteral("scene\\group.nfo");
    QTest::newRow("network share") << layout << "" << "\\\\server\\share\\scene\\group.nfo" << "";

    layout = windowsShortcut();
    // The layout still names a local path, but the flag must keep it out of the result; the
    // relative path is stored apart from LinkInfo and stays.
    layout.forceNoLinkInfo = true;
    QTest::newRow("LinkInfo switched off") << layout << "" << "" << "..\\art.nfo";
}

void TestShellLinks::parsesPaths()
{
    QFETCH(ShellLinkLayout, layout);
    const ShellLink link = ParseShellLink(BuildShellLink(layout).bytes);
    QVERIFY(link.isValid());
    QTEST(link.localPath, "localPath");
    QTEST(link.networkPath, "networkPath");
    QTEST(link.relativePath, "relativePath");
}

void TestShellLinks::refusesOtherFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QByteArray wrongClass = BuildShellLink(windowsShortcut()).bytes;
    // The class id fills bytes 4 to 19, after the four-byte header size. Changing its last byte
    // alone shows that the whole id is compared.
    wrongClass[19] = 0x47;
    QByteArray wrongSize = BuildShellLink(windowsShortcut()).bytes;
    // One more than the 0x4C that a shell link header must state as its size.
    wrongSize[0] = 0x4D;
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("text") << QByteArray("[InternetShortcut]\r\nURL=file:///etc/hosts\r\n");
    QTest::newRow("other class id") << wrongClass;
    QTest::newRow("other header size") << wrongSize;
}

void TestShellLinks::refusesOtherFiles()
{
    QFETCH(QByteArray, bytes);
    const ShellLink link = ParseShellLink(bytes);
    // These must be told apart from Damaged: the bytes are not a broken shortcut but no shortcut
    // at all.
    QCOMPARE(link.error, ShellLinkError::NotShellLink);
    QVERIFY(link.localPath.isEmpty() && link.relativePath.isEmpty());
}

void TestShellLinks::everyTruncationIsDamaged()
{
    // Local path, network name, Unicode copies and strings are all present, so the cuts pass
    // through each of these structures.
    ShellLinkLayout layout = windowsShortcut();
    layout.networkName = QStringLiteral("\\\\server\\share");
    layout.unicodeLinkInfo = true;
    const QByteArray whole = BuildShellLink(layout).bytes;
    // If the uncut bytes were already refused, every check in the loop would pass without proving
    // anything.
    QVERIFY(ParseShellLink(whole).isValid());
    // The terminal block of the extra data is not needed; everything before it is.
    for (int size = 0; size < whole.size() - 4; ++size) {
        // The longest cut keeps whole.size() - 5 bytes, one short of where the four-byte terminal
        // block begins.
        const ShellLink link = ParseShellLink(whole.left(size));
        QVERIFY2(!link.isValid(), qPrintable(QString::number(size)));
        QVERIFY2(link.localPath.isEmpty() && link.relativePath.isEmpty(), qPrintable(QString::number(size)));
        // Up to 75 bytes the header itself is incomplete, so the file can't be recognised. From 76
        // (0x4C) on the header is whole and the loss counts as damage.
        QCOMPARE(link.error, size < 0x4C ? ShellLinkError::NotShellLink : ShellLinkError::Damaged);
    }
}

void TestShellLinks::damagedFieldsAreRefused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    using shell_link_builder::set32;
    const BuiltShellLink base = BuildShellLink(windowsShortcut());
    // Position of LinkInfo in the file. The offsets stored inside LinkInfo count from here, not
    // from the start of the file.
    const int info = base.linkInfoAt;
    // Each row changes a fresh copy of the valid bytes, so it has exactly one defect and a refusal
    // can be traced to it.
    const auto damaged = [&](const char *name, auto change) {
        QByteArray bytes = base.bytes;
        change(bytes);
        QTest::newRow(name) << bytes;
    };
    // The ID list follows the header directly and starts with its 16-bit size, here 65535.
    damaged("ID list longer than the file", [](QByteArray &b) { b[0x4C] = char(0xFF); b[0x4D] = char(0xFF); });
    // Read into a signed 32-bit integer this would be -1 and slip under a check for an upper
    // limit.
    damaged("LinkInfo size 4 GiB", [&](QByteArray &b) { set32(b, info, 0xFFFFFFFF); });
    // Eight bytes hold only the size and the header size, not the flags and offsets that follow.
    damaged("LinkInfo size below its header", [&](QByteArray &b) { set32(b, info, 8); });
    // Still positive as a signed 32-bit number, but adding 16 or more to it overflows, so a check
    // that adds first could be fooled.
    damaged("LinkInfo header beyond LinkInfo", [&](QByteArray &b) { set32(b, info + 4, 0x7FFFFFF0); });
    damaged("local path offset past LinkInfo", [&](QByteArray &b) { set32(b, info + 16, 0x10000); });
    // The boundary case: an offset equal to the size points at the first byte after LinkInfo. The
    // size is read as little-endian, as the file stores it, whatever the host's byte order.
    damaged("local path offset at its end", [&](QByteArray &b) {
        quint32 size = 0;
        std::memcpy(&size, b.constData() + info, 4);
        set32(b, info + 16, qFromLittleEndian(size));
    });
    damaged("suffix offset past LinkInfo", [&](QByteArray &b) { set32(b, info + 24, 0xFFFFFFFF); });
    damaged("local path without its end", [&](QByteArray &b) {
        // The NULs of the path and of the suffix after it become letters.
        quint32 size = 0;
        std::memcpy(&size, b.constData() + info, 4);
        // localBasePathAt is a position in the file, so it is used without adding info. With no
        // NUL left, a reader must stop at the end of LinkInfo instead of running on into the
        // string data.
        for (int i = base.localBasePathAt; i < info + int(qFromLittleEndian(size)); ++i) {
            if (b[i] == '\0')
                b[i] = 'x';
        }
    });
    damaged("string longer than the file", [&](QByteArray &b) {
        // The first string starts with a 16-bit character count, which becomes 65535.
        b[base.stringDataAt] = char(0xFF);
        b[base.stringDataAt + 1] = char(0xFF);
    });
    damaged("network link past LinkInfo", [&](QByteArray &b) {
        // The base shortcut has no network part, so its flag has to be raised as well, or the bad
        // offset at +20 would not be looked at.
        set32(b, info + 8, 0x03);
        set32(b, info + 20, 0x7FFFFFFF);
    });
}

void TestShellLinks::damagedFieldsAreRefused()
{
    QFETCH(QByteArray, bytes);
    const ShellLink link = ParseShellLink(bytes);
    QCOMPARE(link.error, ShellLinkError::Damaged);
    // Refusal is all or nothing. With only the string data damaged, for instance, LinkInfo is
    // intact, yet its local path must not be returned.
    QVERIFY(link.localPath.isEmpty() && link.relativePath.isEmpty());
}

void TestShellLinks::windowsOnlyPaths_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("windowsOnly");
    QTest::newRow("drive") << "C:\\art\\a.nfo" << true;
    QTest::newRow("drive, forward slashes") << "d:/art/a.nfo" << true;
    // A single letter and a colon are enough; no slash has to follow.
    QTest::newRow("drive-relative") << "C:a.nfo" << true;
    QTest::newRow("share") << "\\\\server\\share\\a.nfo" << true;
    QTest::newRow("root of the drive") << "\\art\\a.nfo" << true;
    // Backslashes alone don't make a path Windows-only. Relative ones can be converted, which
    // resolvesShellLink relies on.
    QTest::newRow("relative") << "..\\art\\a.nfo" << false;
    QTest::newRow("name") << "a.nfo" << false;
    QTest::newRow("absolute here") << "/home/user/a.nfo" << false;
    // The colon is the third character, so "ab" is no drive letter and this is an ordinary file
    // name here.
    QTest::newRow("colon later") << "ab:c.nfo" << false;
}

void TestShellLinks::windowsOnlyPaths()
{
    QFETCH(QString, path);
    QTEST(IsWindowsOnlyPath(path), "windowsOnly");
}

void TestShellLinks::desktopLinkTarget_data()
{
    QTest::addColumn<QByteArray>("entry");
    QTest::addColumn<QString>("target");
    QTest::newRow("file link")
        << QByteArray("[Desktop Entry]\nType=Link\nName=Art\nURL=file:///srv/art/group.nfo\n")
        << "/srv/art/group.nfo";
    // Blanks around "=" and the CR are dropped, then the escapes are decoded as UTF-8: %C3%BC
    // gives ü and %C3%9F gives ß.
    QTest::newRow("CR LF, spaces, escapes")
        << QByteArray("# made by hand\r\n[Desktop Entry]\r\nName = Art\r\nType = Link\r\n"
                      "URL = file:///srv/my%20art/gr%C3%BC%C3%9Fe.nfo\r\n")
        << "/srv/my art/grüße.nfo";
    QTest::newRow("localhost") << QByteArray("[Desktop Entry]\nType=Link\nURL=file://localhost/srv/a.nfo\n")
                               << "/srv/a.nfo";
    // The localised key comes first on purpose: matching on the start of the key alone would pick
    // de.nfo.
    QTest::newRow("localised URL key is not the URL")
        << QByteArray("[Desktop Entry]\nType=Link\nURL[de]=file:///srv/de.nfo\nURL=file:///srv/a.nfo\n")
        << "/srv/a.nfo";
    QTest::newRow("application") << QByteArray("[Desktop Entry]\nType=Application\nExec=rm -rf ~\n"
                                               "URL=file:///srv/a.nfo\n")
                                 << "";
    QTest::newRow("web link") << QByteArray("[Desktop Entry]\nType=Link\nURL=https://example.org/\n") << "";
    QTest::newRow("other host") << QByteArray("[Desktop Entry]\nType=Link\nURL=file://server/srv/a.nfo\n")
                                << "";
    QTest::newRow("no URL") << QByteArray("[Desktop Entry]\nType=Link\n") << "";
    QTest::newRow("link only in another group")
        << QByteArray("[Desktop Entry]\nType=Application\n[Desktop Action x]\nType=Link\nURL=file:///srv/a.nfo\n")
        << "";
    // The first [Desktop Entry] group decides; a later one can't turn an application into a link.
    QTest::newRow("second entry group ignored")
        << QByteArray("[Desktop Entry]\nType=Application\n[Desktop Entry]\nType=Link\nURL=file:///srv/a.nfo\n")
        << "";
    QTest::newRow("not an entry") << QByteArray("Type=Link\nURL=file:///srv/a.nfo\n") << "";
}

void TestShellLinks::desktopLinkTarget()
{
    QFETCH(QByteArray, entry);
    QTEST(DesktopLinkTarget(entry), "target");
}

void TestShellLinks::shortcutKind_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<ShortcutKind>("kind");
    QTest::newRow("lnk") << "/a/b.lnk" << ShortcutKind::ShellLink;
    QTest::newRow("LNK in capitals") << "/a/B.LNK" << ShortcutKind::ShellLink;
    QTest::newRow("mixed case") << "/a/b.Lnk" << ShortcutKind::ShellLink;
    QTest::newRow("desktop") << "/a/b.desktop" << ShortcutKind::DesktopLink;
    QTest::newRow("DESKTOP") << "/a/b.DESKTOP" << ShortcutKind::DesktopLink;
    QTest::newRow("text") << "/a/b.nfo" << ShortcutKind::None;
    // Only the last extension of the file name counts, and the next row shows that a folder's
    // extension doesn't.
    QTest::newRow("lnk before the extension") << "/a/b.lnk.txt" << ShortcutKind::None;
    QTest::newRow("folder named like one") << "/a.lnk/b" << ShortcutKind::None;
    QTest::newRow("name without a dot") << "/a/lnk" << ShortcutKind::None;
}

void TestShellLinks::shortcutKind()
{
    QFETCH(QString, path);
    QTEST(ShortcutKindOf(path), "kind");
}

void TestShellLinks::resolvesShellLink_data()
{
    QTest::addColumn<ShellLinkLayout>("layout");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("target");      // relative to the shortcut's folder
    QTest::addColumn<QString>("reasonHolds"); // part of the reason when not ok

    ShellLinkLayout layout = windowsShortcut();
    // The drive path in the same layout can't be used here, so the relative path wins, with its
    // backslashes turned into slashes.
    layout.relativePath = QStringLiteral("art\\group.nfo");
    QTest::newRow("drive path, relative path used") << layout << true << "art/group.nfo" << "";

    layout = ShellLinkLayout();
    layout.relativePath = QStringLiteral("..\\up.nfo");
    QTest::newRow("relative upwards") << layout << true << "../up.nfo" << "";

    layout = windowsShortcut();
    layout.relativePath.clear();
    // With nothing usable left, the reason has to name the Windows path, so the user learns where
    // the shortcut points.
    QTest::newRow("drive path only") << layout << false << "" << "C:\\Users\\ansi\\art.nfo";

    layout = ShellLinkLayout();
    layout.networkName = QStringLiteral("\\\\server\\share");
    layout.commonPathSuffix = QStringLiteral("a.nfo");
    QTest::newRow("share only") << layout << false << "" << "\\\\server\\share\\a.nfo";

    layout = ShellLinkLayout();
    layout.name = QStringLiteral("only a description");
    QTest::newRow("no path at all") << layout << false << "" << "";
}

void TestShellLinks::resolvesShellLink()
{
    QFETCH(ShellLinkLayout, layout);
    QFETCH(bool, ok);
    QFETCH(QString, target);
    QFETCH(QString, reasonHolds);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("links")));
    const QString shortcut = dir.filePath(QStringLiteral("links/Group.lnk"));
    QVERIFY(writeFile(shortcut, BuildShellLink(layout).bytes));

    const ShortcutTarget resolved = ResolveShortcut(shortcut, ShortcutKind::ShellLink);
    QCOMPARE(resolved.ok, ok);
    if (ok) {
        // The target is never created, so success means only that a path was worked out, not that
        // a file exists there. cleanPath folds "links/../up.nfo" into "up.nfo".
        QCOMPARE(resolved.path, QDir::cleanPath(dir.filePath(QStringLiteral("links/")) + target));
        QVERIFY(resolved.reason.isEmpty());
    } else {
        QVERIFY(resolved.path.isEmpty());
        QVERIFY(!resolved.reason.isEmpty());
        QVERIFY2(resolved.reason.contains(reasonHolds), qPrintable(resolved.reason));
    }
}

void TestShellLinks::resolvesDesktopEntry_data()
{
    QTest::addColumn<QByteArray>("entry");
    QTest::addColumn<bool>("isLink");
    QTest::newRow("file link") << QByteArray("[Desktop Entry]\nType=Link\nURL=file:///srv/a.nfo\n") << true;
    QTest::newRow("application, opened as text")
        << QByteArray("[Desktop Entry]\nType=Application\nExec=touch /tmp/ran\n") << false;
    // The length is given because the data begins with a NUL; taken as a C string it would be
    // empty.
    QTest::newRow("binary") << QByteArray("\x00\xFF\x01", 3) << false;
}

void TestShellLinks::resolvesDesktopEntry()
{
    QFETCH(QByteArray, entry);
    QFETCH(bool, isLink);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("art.desktop"));
    QVERIFY(writeFile(path, entry));
    const ShortcutTarget resolved = ResolveShortcut(path, ShortcutKind::DesktopLink);
    QVERIFY(resolved.ok);
    // An entry that is no file link still succeeds and resolves to itself, so the caller opens the
    // .desktop file as text and nothing in it is run.
    QCOMPARE(resolved.path, isLink ? QStringLiteral("/srv/a.nfo") : path);
}

void TestShellLinks::pipeNamedLikeShortcutDoesNotBlock()
{
    QTemporaryDir dir;
    for (const char *name : {"pipe.lnk", "pipe.desktop"}) {
        const QString path = dir.filePath(QLatin1String(name));
        // Opening a pipe for reading waits until a writer appears, and none ever does here. A
        // resolver that opened it would hang the test rather than fail it.
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        const ShortcutTarget resolved = ResolveShortcut(path, ShortcutKindOf(path));
        // The shortcut fails; the entry is handed on for the loader to refuse.
        QCOMPARE(resolved.ok, ShortcutKindOf(path) == ShortcutKind::DesktopLink);
        QCOMPARE(resolved.path, resolved.ok ? path : QString());
    }
    // A shortcut that doesn't exist must fail with a reason too, not just with ok left false.
    const ShortcutTarget missing = ResolveShortcut(dir.filePath(QStringLiteral("gone.lnk")), ShortcutKind::ShellLink);
    QVERIFY(!missing.ok);
    QVERIFY(!missing.reason.isEmpty());
}

// Runs on QCoreApplication alone, so no display or platform plugin is needed.
QTEST_GUILESS_MAIN(TestShellLinks)
#include "tst_shell_links.moc"
