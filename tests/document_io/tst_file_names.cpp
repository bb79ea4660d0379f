// Names and files the real main window must refuse rather than open
// something else: a name that is no UTF-8 (from the command line, a drop,
// the recent list, a link entry) never opens the file whose name has U+FFFD
// in its place; a file that never ends is refused without hanging. And a
// save in place that was cut short is offered back at the next opening.

#include "document_window_test.h"
#include "drops/shell_link_builder.h"
#include "documents/document_files.h"
#include "documents/dropped_files.h"
#include "editor/Tmemopad.h"
#include "platform/file_names.h"
#include "platform/interrupted_saves.h"
#include "platform/safe_write.h"
#include "settings/settings_store.h"

#include <QAction>
#include <QUrl>
#include <QtTest>

#include <csignal>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const QByteArray kBadName("bad\xff\xfename.txt");

bool writeRaw(const QByteArray &path, const QByteArray &bytes)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool ok = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    return ::close(fd) == 0 && ok;
}

} // namespace

class TestFileNames : public DocumentWindowTest {
    Q_OBJECT

private slots:
    void init() { startDocumentTest(); }
    void cleanup()
    {
        platform::setSafeWriteTestHooks(nullptr);
        for (const platform::InterruptedSave &save : platform::interruptedSaves())
            platform::dropInterruptedSave(save);
        stopDocumentTest();
    }

    void nameThatIsNoUtf8OpensNothing_data();
    void nameThatIsNoUtf8OpensNothing();
    void nameThatIsNoUtf8IsNeverWritten();
    void neverEndingFileIsRefused();
    void interruptedSaveIsOffered_data();
    void interruptedSaveIsOffered();

private:
    // The file the bytes name, and its twin with U+FFFD in their place.
    QByteArray badPath() const { return QFile::encodeName(dir->path()) + '/' + kBadName; }
    QString twinPath() const { return dir->filePath(QStringLiteral("bad\uFFFD\uFFFDname.txt")); }
};

void TestFileNames::nameThatIsNoUtf8OpensNothing_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("command line") << "command line";
    QTest::newRow("command line, relative name") << "relative name";
    QTest::newRow("drop") << "drop";
    QTest::newRow("recent list") << "recent list";
    QTest::newRow("link entry") << "link entry";
    QTest::newRow("Windows shortcut") << "Windows shortcut";
}

void TestFileNames::nameThatIsNoUtf8OpensNothing()
{
    QFETCH(QString, way);
    QVERIFY(writeRaw(badPath(), "the file named"));
    writeBytes(twinPath(), "another file");
    const QUrl url = QUrl::fromEncoded("file://" + badPath().toPercentEncoding("/"));

    std::unique_ptr<TformMain> form;
    if (way == "command line") {
        // As the process entry decodes argv.
        form = std::make_unique<TformMain>(QStringList{args().front(), platform::DecodeFileName(badPath())});
    } else if (way == "relative name") {
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir->path()));
        form = std::make_unique<TformMain>(QStringList{args().front(), platform::DecodeFileName(kBadName)});
        QDir::setCurrent(before);
    } else {
        form = std::make_unique<TformMain>(args());
        if (way == "drop") {
            form->DropFiles(FirstDroppedFile({url}));
        } else if (way == "recent list") {
            form->SetSetting(form->settings().recentFile(0), platform::DecodeFileName(badPath()));
            form->RebuildRecentMenu();
            form->RecentItemClick(form->recentItems[0]);
        } else if (way == "Windows shortcut") {
            // UTF-16 strings: the two bytes stand as lone surrogates there.
            ShellLinkLayout layout;
            layout.relativePath = platform::DecodeFileName(kBadName);
            const QString shortcut = dir->filePath(QStringLiteral("link.lnk"));
            writeBytes(shortcut, BuildShellLink(layout).bytes);
            form->DropFiles(shortcut);
        } else {
            const QString entry = dir->filePath(QStringLiteral("link.desktop"));
            writeBytes(entry, "[Desktop Entry]\nType=Link\nName=x\nURL=" + url.toEncoded() + "\n");
            form->DropFiles(entry);
        }
    }
    QTRY_COMPARE(boxes->shown.size(), 1);
    QVERIFY2(boxes->shown.front().text.contains(QLatin1String("not valid UTF-8")), qPrintable(boxes->shown.front().text));
    QVERIFY(boxes->shown.front().text.contains(QStringLiteral("bad\uFFFD\uFFFDname.txt")));
    QCOMPARE(form->currentFile, QStringLiteral("0"));
    QCOMPARE(form->Memo1->text(), QString());
    QCOMPARE(bytesOf(twinPath()), QByteArray("another file"));
}

void TestFileNames::nameThatIsNoUtf8IsNeverWritten()
{
    writeBytes(twinPath(), "another file");
    const WriteResult written = WriteFileSafely(platform::DecodeFileName(badPath()), "new");
    QVERIFY(!written.ok);
    QVERIFY(written.reason.contains(QLatin1String("not valid UTF-8")));
    QCOMPARE(bytesOf(twinPath()), QByteArray("another file"));
    QVERIFY(::access(badPath().constData(), F_OK) != 0);
    // A name given as bytes that are UTF-8 is the name itself.
    QCOMPARE(platform::DecodeFileName(QFile::encodeName(twinPath())), twinPath());
}

// /proc/kmsg is a regular file whose reads wait for the next kernel message.
void TestFileNames::neverEndingFileIsRefused()
{
    QVERIFY(ReadsToAnEnd(QStringLiteral("/proc/self/status")));
    QVERIFY(ReadsToAnEnd(QStringLiteral(ORVANE_SOURCE_DIR "/CMakeLists.txt")));
    const QString kmsg = QStringLiteral("/proc/kmsg");
    if (::access(QFile::encodeName(kmsg).constData(), R_OK) != 0)
        QSKIP("/proc/kmsg cannot be read here");
    TformMain form({args().front(), kmsg});
    QCOMPARE(boxes->shown.size(), 1);
    QVERIFY2(boxes->shown.front().text.contains(QLatin1String("never ends")), qPrintable(boxes->shown.front().text));
    QCOMPARE(form.currentFile, QStringLiteral("0"));
    // Nor through a shortcut named like one, which is read to find its target.
    const QString shortcut = dir->filePath(QStringLiteral("kernel.lnk"));
    QVERIFY(QFile::link(kmsg, shortcut));
    form.DropFiles(shortcut);
    QTRY_COMPARE(boxes->shown.size(), 2);
    QVERIFY2(boxes->shown.back().text.contains(QLatin1String("never ends")), qPrintable(boxes->shown.back().text));
}

void TestFileNames::interruptedSaveIsOffered_data()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("Yes puts the old text back") << int(platform::IDYES);
    QTest::newRow("No keeps the file") << int(platform::IDNO);
    QTest::newRow("Cancel decides later") << int(platform::IDCANCEL);
}

// A save in place killed after a few of its writes; then the file is opened.
void TestFileNames::interruptedSaveIsOffered()
{
    QFETCH(int, answer);
    const QString path = dir->filePath(QStringLiteral("art.txt"));
    const QByteArray old = letterRun('a', 40000);
    writeBytes(path, old);
    // Ten writes copy the old bytes; two more write the file's start.
    const ChildSave child = saveInPlaceInChild(path, letterRun('A', 40000), 12, SIGKILL);
    QVERIFY(child.pid > 0 && WIFSIGNALED(child.status));
    const QByteArray mixed = bytesOf(path);
    QVERIFY(mixed != old && mixed.startsWith(letterRun('A', 8192)));

    boxes->answers.enqueue(answer);
    TformMain form({args().front(), path});
    QCOMPARE(boxes->shown.size(), 1);
    QCOMPARE(boxes->shown.front().icon, platform::MessageIcon::Question);
    QVERIFY2(boxes->shown.front().text.contains(path), qPrintable(boxes->shown.front().text));
    QCOMPARE(form.currentFile, path);
    QCOMPARE(bytesOf(path), answer == platform::IDYES ? old : mixed);
    QCOMPARE(form.Memo1->text().toLatin1(), bytesOf(path));
    QCOMPARE(platform::interruptedSaves().size(), answer == platform::IDCANCEL ? 1 : 0);
}

QTEST_MAIN(TestFileNames)
#include "tst_file_names.moc"
