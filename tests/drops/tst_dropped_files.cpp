// Files and shortcuts dropped on the real main window: the drag protocol as
// Qt delivers it (through the editor, which hands file drags on), the open
// queued after the drop, the save prompt, and the errors.

#include "editor/Tmemopad.h"
#include "main/form01_main.h"
#include "messages/message_table.h"
#include "settings/settings_store.h"
#include "support/main_window_test.h"

#include "shell_link_builder.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QUrl>
#include <QtTest>

namespace {

// Returns true when the file could be opened and the whole byte array was taken, so a short write
// counts as failure. WriteOnly truncates, which lets a test write the same path again without old
// bytes left at the end.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Turns plain paths into file: URLs, the form in which a file drag carries them. The order is
// kept, which matters because the window opens the first local one.
QList<QUrl> fileUrls(const QStringList &paths)
{
    QList<QUrl> urls;
    for (const QString &path : paths)
        urls.append(QUrl::fromLocalFile(path));
    return urls;
}

struct DropResult {
    bool entered = false; // the drag was taken when it entered the window
    bool dropped = false; // the drop was accepted
};

// A drag from a file manager: enter, move and drop on `target` where the
// mouse is, carrying the URLs and, as file managers do, their text.
DropResult dropOn(QWidget *target, const QList<QUrl> &urls,
                  Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction)
{
    // The events hold a pointer to this object, so it has to outlive all three sends. It is gone
    // once dropOn returns, before settle() runs the queued open, so the window must have taken
    // what it needs from it during the drop itself.
    QMimeData data;
    data.setUrls(urls);
    QStringList names;
    for (const QUrl &url : urls)
        names.append(url.toString());
    data.setText(names.join(QLatin1Char('\n')));

    const QPoint where = target->rect().center();
    DropResult result;
    // The order matters: Qt remembers the widget that accepted the enter event and sends the move
    // and the drop there. The later two are still sent after a refused enter, so that a test can
    // check that neither step was taken.
    QDragEnterEvent enter(where, actions, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    result.entered = enter.isAccepted();
    QDragMoveEvent move(where, actions, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    QDropEvent drop(where, actions, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    // Read after the handler has run, because the handler settles both the accepted flag and the
    // final drop action.
    result.dropped = drop.isAccepted();
    if (result.dropped && drop.dropAction() == Qt::MoveAction)
        result.dropped = false; // a move would make the file manager delete the file
    return result;
}

// Most drops land on the text, which takes up the window.
DropResult dropOnEditor(TformMain &window, const QList<QUrl> &urls)
{
    // The viewport covers the editor's text area and is the widget a real drag would hit, so the
    // event takes the same way up to the window as in use.
    return dropOn(window.Memo1->viewport(), urls);
}

// The queued open runs once control is back in the event loop.
void settle()
{
    // The second pass gives a turn to work that the first pass merely queued.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

} // namespace

// Each test builds its own TformMain on top of the folder, arguments and recorded message boxes
// from MainWindowTest. The usual path is to write files, drop them, check the immediate result,
// call settle() and then check the document and the boxes. A slot ending in _data supplies the
// rows for the slot of the same name.
class TestDroppedFiles : public MainWindowTest {
    Q_OBJECT
private slots:
    // Qt Test calls init and cleanup around every data row, not once per class, so rows do not
    // build on each other.
    void init();
    void cleanup();

    void firstLocalFileOpens_data();
    void firstLocalFileOpens();
    void openWaitsUntilDropIsOver();
    void shortcutOpensItsTarget_data();
    void shortcutOpensItsTarget();
    void desktopEntryThatIsNoLinkOpensAsText();
    void unresolvableShortcutNamesIt_data();
    void unresolvableShortcutNamesIt();
    void folderReportsOpenError();
    void savePromptComesFirst_data();
    void savePromptComesFirst();
    void refusedDrags_data();
    void refusedDrags();
    void ignoredWhileModalWindowIsOpen();

private:
    QString write(const QString &name, const QByteArray &bytes);
};

void TestDroppedFiles::init()
{
    startWindowTest();
}

void TestDroppedFiles::cleanup()
{
    stopWindowTest();
}

// Creates missing parent folders first, so a name such as "links/Group.lnk" works in an empty test
// folder. Returns the full path, or an empty string when writing failed; a failed mkpath shows up
// the same way, because the open then fails.
QString TestDroppedFiles::write(const QString &name, const QByteArray &bytes)
{
    const QString path = dir->filePath(name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    return writeFile(path, bytes) ? path : QString();
}

void TestDroppedFiles::firstLocalFileOpens_data()
{
    QTest::addColumn<QStringList>("urls"); // names in the test folder, or full URLs
    QTest::addColumn<QString>("opened");
    QTest::newRow("one file") << QStringList{"first.txt"} << "first.txt";
    QTest::newRow("three files") << QStringList{"first.txt", "second.txt", "third.txt"} << "first.txt";
    // The first URL is not a local file, so second.txt has to open: what counts is the first local
    // file, not the first entry.
    QTest::newRow("web link before the file")
        << QStringList{"https://example.org/x.txt", "second.txt", "third.txt"} << "second.txt";
}

void TestDroppedFiles::firstLocalFileOpens()
{
    QFETCH(QStringList, urls);
    QFETCH(QString, opened);
    // Each file contains its own name, so the editor text proves which one was read, independently
    // of currentFile and the title.
    for (const char *name : {"first.txt", "second.txt", "third.txt"})
        QVERIFY(!write(QLatin1String(name), QByteArray(name) + " text").isEmpty());
    QList<QUrl> dropped;
    // A colon marks an entry as a full URL; names without one are taken relative to the test
    // folder.
    for (const QString &url : urls)
        dropped.append(url.contains(QLatin1Char(':')) ? QUrl(url) : QUrl::fromLocalFile(dir->filePath(url)));

    TformMain window(args());
    const DropResult result = dropOnEditor(window, dropped);
    QVERIFY(result.entered);
    QVERIFY(result.dropped);
    settle();
    QCOMPARE(window.currentFile, dir->filePath(opened));
    QCOMPARE(window.Memo1->text(), opened + QStringLiteral(" text"));
    QCOMPARE(window.windowTitle(), opened + QStringLiteral(" - Orvane"));
    QVERIFY(boxes->shown.isEmpty());
}

void TestDroppedFiles::openWaitsUntilDropIsOver()
{
    const QString path = write(QStringLiteral("art.nfo"), "ART");
    TformMain window(args());
    window.SetModified(true);
    // Queued before the drop because the prompt comes up inside settle(), where the test has no
    // chance to answer it.
    boxes->answers.enqueue(platform::IDNO);
    QVERIFY(dropOnEditor(window, fileUrls({path})).dropped);
    // Nothing modal ran inside the drag: no prompt yet, the document unchanged.
    QVERIFY(boxes->shown.isEmpty());
    // "0" is the value of currentFile while the window has no file.
    QCOMPARE(window.currentFile, QStringLiteral("0"));
    // Set by the drop and cleared once the queued open has run; while it is set, the window
    // refuses further drags.
    QVERIFY(window.dropPending);
    // A second drop while the first waits is refused rather than queued twice.
    QVERIFY(!dropOnEditor(window, fileUrls({path})).entered);
    settle();
    QCOMPARE(boxes->shown.size(), 1);
    QCOMPARE(window.currentFile, path);
    QVERIFY(!window.dropPending);
    // Shows that drags are taken again. No settle() follows, so the window is destroyed without
    // this last open being waited for.
    QVERIFY(dropOnEditor(window, fileUrls({path})).entered);
}

void TestDroppedFiles::shortcutOpensItsTarget_data()
{
    QTest::addColumn<QString>("shortcut");
    QTest::newRow("lnk") << "links/Group.lnk";
    // The extension has to be recognised whatever its case.
    QTest::newRow("LNK in capitals") << "links/GROUP.LNK";
    QTest::newRow("desktop link") << "links/Group.desktop";
}

void TestDroppedFiles::shortcutOpensItsTarget()
{
    QFETCH(QString, shortcut);
    const QString target = write(QStringLiteral("art/group.nfo"), "GROUP");
    QVERIFY(!target.isEmpty());
    QByteArray bytes;
    if (shortcut.endsWith(QLatin1String(".desktop"))) {
        // toEncoded() gives the percent-encoded form, so the URL stays valid even if the test
        // folder's path has spaces or other special characters.
        bytes = "[Desktop Entry]\nType=Link\nName=Group\nURL=" + QUrl::fromLocalFile(target).toEncoded() + "\n";
    } else {
        // Made on Windows: a drive path that cannot exist here, and the
        // target relative to the shortcut, which can.
        ShellLinkLayout layout;
        layout.localBasePath = QStringLiteral("C:\\Releases\\art\\group.nfo");
        // Resolved from the folder of the shortcut: links/ plus "..\art\group.nfo" gives
        // art/group.nfo, the file written above. This works only if the backslashes are treated as
        // separators.
        layout.relativePath = QStringLiteral("..\\art\\group.nfo");
        bytes = BuildShellLink(layout).bytes;
    }
    const QString link = write(shortcut, bytes);

    TformMain window(args());
    QVERIFY(dropOnEditor(window, fileUrls({link})).dropped);
    settle();
    QVERIFY(boxes->shown.isEmpty());
    QCOMPARE(window.currentFile, target);
    QCOMPARE(window.Memo1->text(), QStringLiteral("GROUP"));
    QCOMPARE(window.windowTitle(), QStringLiteral("group.nfo - Orvane"));
    // The recent list must hold the target alone; an empty second entry shows that the shortcut
    // itself was not recorded.
    QCOMPARE(window.settings().recentFile(0).value, target);
    QVERIFY(window.settings().recentFile(1).value.isEmpty());
}

void TestDroppedFiles::desktopEntryThatIsNoLinkOpensAsText()
{
    // If the entry were launched instead of read, touch would create the file "ran", whose absence
    // is checked at the end.
    const QByteArray entry = "[Desktop Entry]\nType=Application\nName=Touch\nExec=touch "
        + QFile::encodeName(dir->filePath(QStringLiteral("ran"))) + "\n";
    const QString path = write(QStringLiteral("touch.desktop"), entry);
    TformMain window(args());
    QVERIFY(dropOnEditor(window, fileUrls({path})).dropped);
    settle();
    QCOMPARE(window.currentFile, path);
    QVERIFY(window.Memo1->text().startsWith(QStringLiteral("[Desktop Entry]")));
    QVERIFY(!QFile::exists(dir->filePath(QStringLiteral("ran"))));
}

void TestDroppedFiles::unresolvableShortcutNamesIt_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reasonHolds");
    ShellLinkLayout layout;
    layout.localBasePath = QStringLiteral("C:\\Releases\\group.nfo");
    QTest::newRow("drive path only") << BuildShellLink(layout).bytes << "C:\\Releases\\group.nfo";
    // Starts from a fresh layout, since a localBasePath left from the row above would give this
    // link a drive path as well.
    layout = ShellLinkLayout();
    layout.networkName = QStringLiteral("\\\\server\\share");
    layout.commonPathSuffix = QStringLiteral("group.nfo");
    // The expected path is the share name and the suffix joined by a backslash, which neither
    // field contains at the join.
    QTest::newRow("share") << BuildShellLink(layout).bytes << "\\\\server\\share\\group.nfo";
    QTest::newRow("not a shortcut") << QByteArray("just text") << "";
    // The header takes 76 bytes and the ID list 24, so LinkInfo starts at byte 100. Cutting at 120
    // leaves 20 of the 73 bytes it declares, less than its own 28-byte header.
    QTest::newRow("damaged") << BuildShellLink(layout).bytes.left(120) << "";
}

void TestDroppedFiles::unresolvableShortcutNamesIt()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reasonHolds);
    const QString kept = write(QStringLiteral("kept.txt"), "KEPT");
    const QString link = write(QStringLiteral("Broken.lnk"), bytes);
    TformMain window(args());
    QVERIFY(window.LoadDocument(kept, QString()));
    // Leaves unsaved text in the editor, so a prompt raised before the shortcut is resolved would
    // show up as an extra box.
    window.Memo1->setText(QStringLiteral("CHANGED"));
    QVERIFY(window.isModified);

    QVERIFY(dropOnEditor(window, fileUrls({link})).dropped);
    settle();
    // Only the open error, naming the shortcut: no prompt for a document that stays.
    QCOMPARE(boxes->shown.size(), 1);
    const QString text = boxes->shown.first().text;
    QVERIFY2(text.startsWith(MessageText(Msg::string_openFileFailed) + link + QLatin1Char('\n')),
             qPrintable(text));
    QVERIFY2(text.contains(reasonHolds), qPrintable(text));
    QCOMPARE(boxes->shown.first().icon, platform::MessageIcon::Error);
    QCOMPARE(window.currentFile, kept);
    QCOMPARE(window.Memo1->text(), QStringLiteral("CHANGED"));
    QVERIFY(window.isModified);
}

void TestDroppedFiles::folderReportsOpenError()
{
    // A directory with a file-like name: the drop is accepted, and the error comes from the queued
    // open.
    const QString folder = dir->filePath(QStringLiteral("folder.nfo"));
    QVERIFY(QDir().mkpath(folder));
    TformMain window(args());
    QVERIFY(dropOnEditor(window, fileUrls({folder})).dropped);
    settle();
    QCOMPARE(boxes->shown.size(), 1);
    QVERIFY(boxes->shown.first().text.startsWith(MessageText(Msg::string_openFileFailed) + folder));
    QCOMPARE(window.currentFile, QStringLiteral("0"));
}

void TestDroppedFiles::savePromptComesFirst_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("opens");
    QTest::newRow("Cancel keeps the document") << int(platform::IDCANCEL) << false;
    QTest::newRow("No opens the dropped file") << int(platform::IDNO) << true;
}

void TestDroppedFiles::savePromptComesFirst()
{
    QFETCH(int, answer);
    QFETCH(bool, opens);
    const QString kept = write(QStringLiteral("kept.txt"), "KEPT");
    const QString dropped = write(QStringLiteral("dropped.txt"), "DROPPED");
    TformMain window(args());
    QVERIFY(window.LoadDocument(kept, QString()));
    // Must follow LoadDocument, which would replace the text. Editor and disk now differ, so a
    // save would be visible in the file.
    window.Memo1->setText(QStringLiteral("CHANGED"));
    boxes->answers.enqueue(answer);

    QVERIFY(dropOnEditor(window, fileUrls({dropped})).dropped);
    settle();
    QCOMPARE(boxes->shown.size(), 1);
    QCOMPARE(boxes->shown.first().text, MessageText(Msg::string_saveChanges));
    QCOMPARE(window.currentFile, opens ? dropped : kept);
    QCOMPARE(window.Memo1->text(), opens ? QStringLiteral("DROPPED") : QStringLiteral("CHANGED"));
    // Cancel leaves the edited text marked as modified, while a freshly opened file starts
    // unmodified.
    QCOMPARE(window.isModified, !opens);
    // The kept file was not written either way.
    QFile file(kept);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("KEPT"));
}

void TestDroppedFiles::refusedDrags_data()
{
    QTest::addColumn<QStringList>("urls");
    QTest::addColumn<int>("actions");
    QTest::newRow("web links only") << QStringList{"https://example.org/a.nfo"}
                                    << int(Qt::CopyAction | Qt::LinkAction);
    QTest::newRow("no URLs") << QStringList() << int(Qt::CopyAction);
    // The URL is a local file, so the offered action is the one reason left to refuse. The web
    // link row is the reverse: its actions are acceptable and its URL is not.
    QTest::newRow("move only") << QStringList{"file:///etc/hostname"} << int(Qt::MoveAction);
}

void TestDroppedFiles::refusedDrags()
{
    QFETCH(QStringList, urls);
    QFETCH(int, actions);
    QList<QUrl> dropped;
    for (const QString &url : urls)
        dropped.append(QUrl(url));
    TformMain window(args());
    window.Memo1->setText(QStringLiteral("TEXT"));
    // setText marks the document as modified. With the mark cleared, a drop taken by mistake would
    // open without a prompt and show in currentFile.
    window.SetModified(false);
    // Sent to the window itself, not through the editor, so the answer measured is the window's
    // own.
    const DropResult result = dropOn(&window, dropped, Qt::DropActions(actions));
    QVERIFY(!result.entered);
    QVERIFY(!result.dropped);
    settle();
    QVERIFY(!window.dropPending);
    QCOMPARE(window.currentFile, QStringLiteral("0"));
    QVERIFY(boxes->shown.isEmpty());
}

void TestDroppedFiles::ignoredWhileModalWindowIsOpen()
{
    const QString path = write(QStringLiteral("art.nfo"), "ART");
    TformMain window(args());
    QDialog modal(&window);
    modal.setModal(true);
    // show() returns at once, unlike exec(), so the test can go on and drop while the dialog is
    // up.
    modal.show();
    QVERIFY(QApplication::activeModalWidget());
    const DropResult result = dropOnEditor(window, fileUrls({path}));
    QVERIFY(!result.entered);
    QVERIFY(!result.dropped);
    // Hidden before settle(), so that an open queued by mistake would have nothing holding it back
    // and would be noticed.
    modal.hide();
    settle();
    QCOMPARE(window.currentFile, QStringLiteral("0"));
    QVERIFY(boxes->shown.isEmpty());
}

// The class is declared in a .cpp file with Q_OBJECT, so the generated moc code has to be included
// here, after the declaration.
QTEST_MAIN(TestDroppedFiles)
#include "tst_dropped_files.moc"
