// A save changes the file's content and nothing else: owner, group, mode,
// ACL entries, extended attributes, hard links and symbolic links stay, read
// back with the system's own tools (stat, getfacl, getxattr) and the bytes
// compared byte for byte. A save in place cut short at any write leaves the
// old bytes, the new ones, or a copy from which the old ones come back.

#include "document_window_test.h"
#include "documents/document_files.h"
#include "platform/interrupted_saves.h"
#include "platform/safe_write.h"
#include "support/unprivileged_run.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

#include <grp.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

struct stat statOf(const QString &path)
{
    struct stat status {};
    ::stat(QFile::encodeName(path).constData(), &status);
    return status;
}

QByteArray xattr(const QString &path, const char *name)
{
    char value[256] = {};
    const ssize_t got = ::getxattr(QFile::encodeName(path).constData(), name, value, sizeof value);
    return got < 0 ? QByteArray() : QByteArray(value, got);
}

// getfacl's own reading of the file's ACL, without the comment lines.
QString aclOf(const QString &path)
{
    QProcess getfacl;
    getfacl.start(QStringLiteral("getfacl"), {QStringLiteral("--omit-header"), QStringLiteral("--absolute-names"), path});
    if (!getfacl.waitForFinished(10000) || getfacl.exitCode() != 0)
        return QStringLiteral("<getfacl failed>");
    return QString::fromUtf8(getfacl.readAllStandardOutput()).trimmed();
}

bool setAcl(const QString &path, const QString &entry)
{
    return QProcess::execute(QStringLiteral("setfacl"), {QStringLiteral("-m"), entry, path}) == 0;
}

QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

class TestSaveKeepsFile : public QObject {
    Q_OBJECT

private slots:
    void cleanup()
    {
        platform::setSafeWriteTestHooks(nullptr);
        for (const platform::InterruptedSave &save : platform::interruptedSaves())
            platform::dropInterruptedSave(save);
    }

    void keepsOwnerGroupModeAclAndAttributes_data();
    void keepsOwnerGroupModeAclAndAttributes();
    void keepsGroupOfUserInPlace();
    void keepsHardLinks();
    void writesThroughSymbolicLinks_data();
    void writesThroughSymbolicLinks();
    void fullDiskSaysSo_data();
    void fullDiskSaysSo();
    void inPlaceSaveCutShortAlwaysLeavesAWayBack();
    void inPlaceSaveWithoutCopyLeavesFileAlone();
    void runningSaveIsNotOffered();
};

void TestSaveKeepsFile::keepsOwnerGroupModeAclAndAttributes_data()
{
    QTest::addColumn<bool>("withAcl");
    QTest::newRow("owner, group, mode, attribute") << false;
    QTest::newRow("and an ACL entry") << true;
}

// As root, a file of another user in a folder root writes: the replace gives
// the new file the old one's owner, group, mode, ACL and attributes.
void TestSaveKeepsFile::keepsOwnerGroupModeAclAndAttributes()
{
    QFETCH(bool, withAcl);
    if (::geteuid() != 0)
        QSKIP("needs root to make a file of another user");
    const group *users = ::getgrnam("users");
    unprivileged::User nobody;
    if (!users || !unprivileged::pickUser(nobody))
        QSKIP("needs the user nobody and the group users");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("art.nfo"));
    writeBytes(path, "old text\r\n");
    const QByteArray encoded = QFile::encodeName(path);
    QCOMPARE(::chown(encoded.constData(), nobody.uid, users->gr_gid), 0);
    QCOMPARE(::chmod(encoded.constData(), 0660), 0);
    if (::setxattr(encoded.constData(), "user.origin", "scene", 5, 0) != 0)
        QSKIP("the file system has no user attributes");
    if (withAcl)
        QVERIFY(setAcl(path, QStringLiteral("user:daemon:rw")));
    const struct stat before = statOf(path);
    const QString aclBefore = aclOf(path);

    const WriteResult written = WriteFileSafely(path, "new text\r\n");
    QVERIFY2(written.ok, qPrintable(written.reason));

    QCOMPARE(bytesOf(path), QByteArray("new text\r\n"));
    const struct stat after = statOf(path);
    QCOMPARE(after.st_uid, nobody.uid);
    QCOMPARE(after.st_gid, users->gr_gid);
    QCOMPARE(after.st_mode, before.st_mode);
    QCOMPARE(xattr(path, "user.origin"), QByteArray("scene"));
    QCOMPARE(aclOf(path), aclBefore);
    if (withAcl)
        QVERIFY2(aclOf(path).contains(QLatin1String("user:daemon:rw-")), qPrintable(aclOf(path)));
    QCOMPARE(entriesOf(dir.path()), QStringList{QStringLiteral("art.nfo")});
}

// The user saves their own file whose group is one they cannot give a new
// file (nobody:users): the file is written in place and keeps it, and the
// ACL entry too.
void TestSaveKeepsFile::keepsGroupOfUserInPlace()
{
    const group *users = ::getgrnam("users");
    unprivileged::User user;
    if (::geteuid() != 0 || !users || !unprivileged::pickUser(user))
        QSKIP("needs root, the user nobody and the group users");
    const std::unique_ptr<QTemporaryDir> dir = unprivileged::reachableFolder(user);
    QVERIFY(dir);
    QCOMPARE(::chown(QFile::encodeName(dir->path()).constData(), user.uid, user.gid), 0);
    const QString path = dir->filePath(QStringLiteral("notes.txt"));
    writeBytes(path, "old");
    QCOMPARE(::chown(QFile::encodeName(path).constData(), user.uid, users->gr_gid), 0);
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0660), 0);
    QVERIFY(setAcl(path, QStringLiteral("user:daemon:rw")));
    const QString aclBefore = aclOf(path);
    const ino_t inode = statOf(path).st_ino;

    QCOMPARE(unprivileged::runAs(user, [&path] { return WriteFileSafely(path, "new text").ok; }),
             unprivileged::Outcome::True);
    QCOMPARE(bytesOf(path), QByteArray("new text"));
    QCOMPARE(statOf(path).st_uid, user.uid);
    QCOMPARE(statOf(path).st_gid, users->gr_gid);
    QCOMPARE(statOf(path).st_ino, inode);
    QCOMPARE(aclOf(path), aclBefore);
    QCOMPARE(entriesOf(dir->path()), QStringList{QStringLiteral("notes.txt")});
}

void TestSaveKeepsFile::keepsHardLinks()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.txt"));
    const QString other = dir.filePath(QStringLiteral("b.txt"));
    writeBytes(path, "old");
    QCOMPARE(::link(QFile::encodeName(path).constData(), QFile::encodeName(other).constData()), 0);

    const WriteResult written = WriteFileSafely(path, "new, longer text");
    QVERIFY2(written.ok, qPrintable(written.reason));
    QCOMPARE(bytesOf(other), QByteArray("new, longer text"));
    QCOMPARE(statOf(path).st_ino, statOf(other).st_ino);
    QCOMPARE(statOf(path).st_nlink, nlink_t(2));
    QVERIFY(platform::interruptedSaves().isEmpty());
}

void TestSaveKeepsFile::writesThroughSymbolicLinks_data()
{
    QTest::addColumn<QStringList>("chain"); // link names, each pointing at the next; the last at "target.txt"
    QTest::addColumn<bool>("relative");
    QTest::newRow("absolute link") << QStringList{"link.txt"} << false;
    QTest::newRow("relative link") << QStringList{"link.txt"} << true;
    QTest::newRow("chain of two") << QStringList{"first.txt", "second.txt"} << true;
}

void TestSaveKeepsFile::writesThroughSymbolicLinks()
{
    QFETCH(QStringList, chain);
    QFETCH(bool, relative);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("real")));
    const QString target = dir.filePath(QStringLiteral("real/target.txt"));
    writeBytes(target, "old");
    QString next = relative ? QStringLiteral("real/target.txt") : target;
    for (int i = chain.size() - 1; i >= 0; --i) {
        const QString link = dir.filePath(chain.at(i));
        QCOMPARE(::symlink(QFile::encodeName(next).constData(), QFile::encodeName(link).constData()), 0);
        next = relative ? chain.at(i) : link;
    }
    const QString opened = dir.filePath(chain.first());

    const WriteResult written = WriteFileSafely(opened, "new");
    QVERIFY2(written.ok, qPrintable(written.reason));
    QCOMPARE(bytesOf(target), QByteArray("new"));
    for (const QString &name : chain)
        QVERIFY(QFileInfo(dir.filePath(name)).isSymLink());
    QCOMPARE(entriesOf(dir.filePath(QStringLiteral("real"))), QStringList{QStringLiteral("target.txt")});
}

void TestSaveKeepsFile::fullDiskSaysSo_data()
{
    QTest::addColumn<bool>("exists");
    QTest::addColumn<bool>("inPlace");
    QTest::newRow("new file") << false << false;
    QTest::newRow("replace") << true << false;
    QTest::newRow("in place") << true << true;
}

// A small tmpfs as the full disk.
void TestSaveKeepsFile::fullDiskSaysSo()
{
    QFETCH(bool, exists);
    QFETCH(bool, inPlace);
    QTemporaryDir dir;
    const QByteArray folder = QFile::encodeName(dir.path());
    if (::mount("tmpfs", folder.constData(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k,mode=0700") != 0)
        QSKIP("cannot mount a small tmpfs here");
    const auto unmount = qScopeGuard([&] { ::umount(folder.constData()); });
    const QString path = dir.filePath(QStringLiteral("full.txt"));
    const QByteArray old = letterRun('a', 16 * 1024);
    if (exists)
        writeBytes(path, old);
    platform::SafeWriteTestHooks hooks;
    hooks.forceInPlace = inPlace;
    platform::setSafeWriteTestHooks(&hooks);

    const WriteResult written = WriteFileSafely(path, letterRun('A', 256 * 1024));
    QVERIFY(!written.ok);
    QCOMPARE(written.reason, QString::fromLocal8Bit(std::strerror(ENOSPC)));
    QCOMPARE(written.reason, QStringLiteral("No space left on device"));
    if (exists)
        QCOMPARE(bytesOf(path), old);
    QCOMPARE(entriesOf(dir.path()), exists ? QStringList{QStringLiteral("full.txt")} : QStringList{});
}

// Children write the file in place and are killed before each of its writes
// in turn (the copy of the old bytes, then the file itself, then the end):
// after every kill the file holds the old or the new bytes, or a copy of
// the old ones is kept for it and puts them back.
void TestSaveKeepsFile::inPlaceSaveCutShortAlwaysLeavesAWayBack()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.nfo"));
    const QByteArray old = letterRun('a', 40000);
    const QByteArray fresh = letterRun('A', 50000);

    // How many steps a whole save takes.
    writeBytes(path, old);
    int steps = 0;
    platform::SafeWriteTestHooks hooks;
    hooks.chunk = 4096;
    hooks.forceInPlace = true;
    hooks.step = [&steps](int) { ++steps; };
    platform::setSafeWriteTestHooks(&hooks);
    QVERIFY(platform::writeFileSafely(path, fresh).inPlace);
    QCOMPARE(bytesOf(path), fresh);
    QVERIFY(steps > 20);

    int restored = 0;
    for (int killAt = 0; killAt < steps; ++killAt) {
        writeBytes(path, old);
        const ChildSave child = saveInPlaceInChild(path, fresh, killAt, SIGKILL);
        QVERIFY2(child.pid > 0 && WIFSIGNALED(child.status), qPrintable(QStringLiteral("step %1").arg(killAt)));

        const QByteArray now = bytesOf(path);
        const std::optional<platform::InterruptedSave> save = platform::interruptedSaveOf(path);
        if (now != old && now != fresh)
            QVERIFY2(save, qPrintable(QStringLiteral("step %1: mixed bytes and no copy").arg(killAt)));
        if (save) {
            QCOMPARE(save->path, path);
            QCOMPARE(bytesOf(save->oldCopy), old);
            QVERIFY(platform::restoreInterruptedSave(*save));
            QCOMPARE(bytesOf(path), old);
            ++restored;
        }
        QVERIFY(platform::interruptedSaves().isEmpty());
        QCOMPARE(entriesOf(dir.path()), QStringList{QStringLiteral("big.nfo")});
    }
    // Every kill from the first write of the file on left a copy.
    QVERIFY(restored > steps / 2);
}

// No copy can be kept (the state folder is a file): the save in place fails
// and the file is untouched.
void TestSaveKeepsFile::inPlaceSaveWithoutCopyLeavesFileAlone()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.txt"));
    writeBytes(path, "old");
    const QString state = dir.filePath(QStringLiteral("state"));
    writeBytes(state, "not a folder");
    const QByteArray kept = qgetenv("XDG_STATE_HOME");
    qputenv("XDG_STATE_HOME", QFile::encodeName(state));
    const auto restore = qScopeGuard([&] { qputenv("XDG_STATE_HOME", kept); });
    platform::SafeWriteTestHooks hooks;
    hooks.forceInPlace = true;
    platform::setSafeWriteTestHooks(&hooks);

    const platform::SafeWriteResult written = platform::writeFileSafely(path, "new");
    QCOMPARE(int(written.status), int(platform::SafeWriteStatus::NoCopy));
    QCOMPARE(bytesOf(path), QByteArray("old"));
    const WriteResult shown = WriteFileSafely(path, "new");
    QVERIFY(shown.reason.contains(QLatin1String("no copy of its old contents")));
}

// Another instance halfway through a save in place: its copy is no
// interrupted save until that process is gone.
void TestSaveKeepsFile::runningSaveIsNotOffered()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("shared.txt"));
    writeBytes(path, letterRun('a', 40000));
    const ChildSave child = saveInPlaceInChild(path, letterRun('A', 40000), 12, SIGSTOP);
    QVERIFY(child.pid > 0 && WIFSTOPPED(child.status));
    QVERIFY(platform::interruptedSaves().isEmpty());
    QVERIFY(!platform::interruptedSaveOf(path));

    QCOMPARE(::kill(child.pid, SIGKILL), 0);
    int status = 0;
    QCOMPARE(::waitpid(child.pid, &status, 0), child.pid);
    const std::optional<platform::InterruptedSave> save = platform::interruptedSaveOf(path);
    QVERIFY(save);
    QCOMPARE(bytesOf(save->oldCopy), letterRun('a', 40000));
}

QTEST_GUILESS_MAIN(TestSaveKeepsFile)
#include "tst_save_keeps_file.moc"
