// Recovery copies of unsaved work through the real main window: an edit in a
// window of its own process (recovery_driver) that is killed with SIGKILL,
// and what the next window offers for the same file or, untitled, at the
// next start; what each answer does to the editor and to the file on disk;
// when the copy goes; and which files in the state folder are never trusted.

#include "documents/recovery.h"
#include "editor/Tmemopad.h"
#include "main/form01_main.h"
#include "settings/settings_catalogue.h"
#include "support/main_window_test.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QTimer>
#include <QTranslator>
#include <QtTest>

#include <csignal>
#include <memory>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The editor's text() carries the same CRLF pairs, so tests compare it with these bytes directly.
// Inside a recovery copy the lines end in a bare line feed.
const QByteArray kDiskText = "first line\r\nsecond line\r\n";
// The disk text with "hello " typed at its start, as the editor reads it.
const QString kRecoveredText = QStringLiteral("hello first line\r\nsecond line\r\n");

QString stateFolder() { return DocumentRecovery::FolderPath(); }

// Hidden and system entries are listed too, so a leftover temporary or a dangling link is counted.
// A folder that does not exist gives an empty list as well, so an empty result means "no copy",
// not "folder present".
QStringList folderEntries()
{
    return QDir(stateFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// The marker tells a file that could not be opened from an empty one when a comparison fails.
QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// A short write counts as failure, so a test does not go on with half a file.
bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// When the copy says its text was taken, as the question must show it.
QString writtenTextOf(const QString &copy)
{
    // The copy has a line made of "written " and an ISO time with milliseconds. The first eight
    // characters are dropped, and the time is turned to local time in the system's short format,
    // which the question must match. Without such a line the returned text is one that the
    // question will not contain.
    for (const QByteArray &line : bytesOf(copy).split('\n')) {
        if (line.startsWith("written ")) {
            const QDateTime when = QDateTime::fromString(QString::fromLatin1(line.mid(8)), Qt::ISODateWithMs);
            return QLocale::system().toString(when.toLocalTime(), QLocale::ShortFormat);
        }
    }
    return QStringLiteral("<no time in the copy>");
}

// Opened for reading and writing because WriteOnly alone would truncate the file; its content has
// to stay while only the time moves.
bool setModifiedTime(const QString &path, const QDateTime &when)
{
    QFile f(path);
    return f.open(QIODevice::ReadWrite) && f.setFileTime(when, QFileDevice::FileModificationTime);
}

// lstat looks at the entry itself, so a link shows up as a link and not as its target. On failure
// the result is 0, which equals none of the modes the tests expect.
mode_t modeOf(const QString &path)
{
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode : 0;
}

// One row of untrustedCopiesAreIgnored leaves a link in place of the folder. Then only the link is
// removed, and the folder it points to is left to the temporary directory that owns it.
void clearStateFolder()
{
    if (QFileInfo(stateFolder()).isSymLink())
        QFile::remove(stateFolder());
    else
        QDir(stateFolder()).removeRecursively();
}

// Posted calls, among them the question that waits for the window.
void settle()
{
    // More than one pass, so that a call posted while another one runs gets its turn too.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

} // namespace

// Copies come about in two ways: crashWhileEditing leaves one behind a dead process, editUntilKept
// makes one for a window that still lives here. The tests then open a window, let settle() bring
// up the question and compare the boxes shown, the editor, the file on disk and the state folder.
// An answer has to be queued before settle(), and boxes->shown adds up over all windows of one
// test.
class TestRecovery : public MainWindowTest {
    Q_OBJECT

    // An edit in a window of its own process, which is then killed; returns
    // the copy it left.
    QString crashWhileEditing(const QString &file, const QString &typed,
                              const QString &encodingEntry = QString());
    QString noteFile();
    // A window of this process with an edit whose copy is on disk.
    void editUntilKept(TformMain &window, const QString &typed);

private slots:
    void init();
    void cleanup();

    void crashedEditIsOfferedAtNextOpen();
    void acceptingShowsTheTextModifiedAndLeavesTheDisk();
    void decliningKeepsTheFileAsOnDisk();
    void cancelKeepsTheCopyForLater();
    void recoveredDocumentKeepsItsEncoding_data();
    void recoveredDocumentKeepsItsEncoding();
    void questionSaysWhenTheFileIsNewer_data();
    void questionSaysWhenTheFileIsNewer();
    void questionIsTranslated_data();
    void questionIsTranslated();
    void untitledCopyIsOfferedAtNextStart();
    void copyOfARunningWindowIsNotOffered_data();
    void copyOfARunningWindowIsNotOffered();
    void aKeyWritesNoCopyAtOnce();
    void saveRemovesTheCopy();
    void discardedCloseRemovesTheCopy();
    void cleanExitRemovesTheCopy();
    void windowTornDownWithoutClosingKeepsTheCopy();
    void copyIsPrivate_data();
    void copyIsPrivate();
    void staleTemporariesAreRemoved();
    void untrustedCopiesAreIgnored_data();
    void untrustedCopiesAreIgnored();
};

void TestRecovery::init()
{
    startWindowTest();
    // The folder is emptied before each test as well as after it, because a copy left there could
    // be offered to the next window and add a box to its count.
    clearStateFolder();
}

void TestRecovery::cleanup()
{
    stopWindowTest();
    clearStateFolder();
    dir.reset();
}

// Returns an empty string when the file could not be written. crashWhileEditing would take that
// for an untitled document.
QString TestRecovery::noteFile()
{
    const QString file = dir->filePath(QStringLiteral("note.txt"));
    return writeBytes(file, kDiskText) ? file : QString();
}

// Starts the driver, waits for its "kept PATH" line and kills it, so that no destructor or close
// handler of that window can tidy up. An empty file name means an untitled document. Each failure
// gives an empty string, which callers must check before they rely on the path.
QString TestRecovery::crashWhileEditing(const QString &file, const QString &typed, const QString &encodingEntry)
{
    QProcess child;
    child.setProgram(QStringLiteral(RECOVERY_DRIVER));
    // The driver appends home, state and the other folder names to its first argument, so it gets
    // the parent of this test's home. That way its copy lands in the state folder this process
    // looks into.
    child.setArguments({QFileInfo(QDir::homePath()).path(), dir->path(),
                        file.isEmpty() ? QStringLiteral("-") : file, typed});
    // The driver's optional last argument. With it the file is loaded with that entry of the
    // encodings list, without it the file is opened from the command line.
    if (!encodingEntry.isEmpty())
        child.setArguments(child.arguments() << encodingEntry);
    // Messages on the child's error channel go to the test's own output, and the pipe read below
    // carries only standard output.
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start();
    if (!child.waitForStarted(30000))
        return QString();
    QByteArray line;
    // Output may arrive in pieces, so the loop collects until the line end. It also ends when the
    // child exits or stays silent for 30 seconds.
    while (!line.endsWith('\n') && child.waitForReadyRead(30000))
        line += child.readLine();
    // Only a child that still runs: kill(0) would hit the whole process group.
    const pid_t pid = pid_t(child.processId());
    if (child.state() != QProcess::Running || pid <= 0)
        return QString();
    ::kill(pid, SIGKILL);
    // Waits until the killed child is collected, so the window opened next does not find its
    // process still there.
    child.waitForFinished(30000);
    // QProcess reports CrashExit for a process ended by a signal. A child that exited by itself
    // before the kill is refused, as its window may have been torn down in the normal way.
    if (child.exitStatus() != QProcess::CrashExit || !line.startsWith("kept "))
        return QString();
    // Drops the five characters of "kept " and the line end, and reverses the encodeName with
    // which the driver printed the path.
    return QFile::decodeName(line.mid(5).trimmed());
}

void TestRecovery::editUntilKept(TformMain &window, const QString &typed)
{
    // The delay is set before the keys, since the edit starts the timer with it. The timer must
    // run out before Flush is called: while it is still pending, Flush writes nothing, as
    // aKeyWritesNoCopyAtOnce checks. A failed check in here returns from this helper only.
    window.recoveryDelayMs = 0;
    QTest::keyClicks(window.Memo1, typed);
    QTRY_VERIFY_WITH_TIMEOUT(!window.RecoveryTimer->isActive(), 20000);
    window.recovery->Flush();
    QVERIFY(!window.recovery->OwnCopyPath().isEmpty());
}

void TestRecovery::crashedEditIsOfferedAtNextOpen()
{
    const QString file = noteFile();
    const QString kept = crashWhileEditing(file, QStringLiteral("hello "));
    QVERIFY2(QFileInfo(kept).isFile(), qPrintable(kept));
    // Read before the window opens, while the copy is sure to be as the killed process left it.
    const QString when = writtenTextOf(kept);

    // Cancel is enough here, as the test looks only at the question and not at what follows from
    // the answer.
    boxes->answers.enqueue(platform::IDCANCEL);
    TformMain window(args() << file);
    settle();
    QCOMPARE(boxes->shown.size(), 1);
    const ShownBox &box = boxes->shown.first();
    QCOMPARE(box.caption, QStringLiteral("Orvane"));
    QCOMPARE(box.icon, platform::MessageIcon::Question);
    QCOMPARE(box.buttons, platform::MessageButtons::YesNoCancel);
    // The question has to name the file and the time of the copy. The remark about a change on
    // disk must be absent, because the file was written before the copy.
    QVERIFY2(box.text.contains(file), qPrintable(box.text));
    QVERIFY2(box.text.contains(when), qPrintable(box.text + QStringLiteral(" / ") + when));
    QVERIFY2(!box.text.contains(QStringLiteral("changed on disk")), qPrintable(box.text));
}

void TestRecovery::acceptingShowsTheTextModifiedAndLeavesTheDisk()
{
    const QString file = noteFile();
    QVERIFY(!crashWhileEditing(file, QStringLiteral("hello ")).isEmpty());

    boxes->answers.enqueue(platform::IDYES);
    TformMain window(args() << file);
    settle();
    QCOMPARE(boxes->shown.size(), 1);
    QCOMPARE(window.Memo1->text(), kRecoveredText);
    QVERIFY(window.isModified);
    QCOMPARE(window.windowTitle(), QStringLiteral("note.txt - Orvane*"));
    QCOMPARE(window.currentFile, file);
    // Accepting changes the editor only; the file keeps its old bytes until the user saves.
    QCOMPARE(bytesOf(file), kDiskText);
    // The copy is this window's now, so a second crash loses nothing either.
    QCOMPARE(folderEntries().size(), 1);
    // The folder's single entry must be the one this window calls its own, which rules out both a
    // second copy and one that still belongs to the dead process.
    QCOMPARE(window.recovery->OwnCopyPath(), stateFolder() + QLatin1Char('/') + folderEntries().first());
}

void TestRecovery::decliningKeepsTheFileAsOnDisk()
{
    const QString file = noteFile();
    QVERIFY(!crashWhileEditing(file, QStringLiteral("hello ")).isEmpty());

    // Only one answer is queued. The second window must not ask at all, which the box count of 1
    // at the end confirms.
    boxes->answers.enqueue(platform::IDNO);
    {
        // The block destroys the first window before the second opens, so the second finds just
        // what the answer No left on disk.
        TformMain window(args() << file);
        settle();
        QCOMPARE(boxes->shown.size(), 1);
        QCOMPARE(window.Memo1->text(), QString::fromLatin1(kDiskText));
        QVERIFY(!window.isModified);
        QCOMPARE(window.windowTitle(), QStringLiteral("note.txt - Orvane"));
        // No drops the copy at once, not only when the window goes.
        QCOMPARE(folderEntries(), QStringList());
    }
    TformMain again(args() << file);
    settle();
    QCOMPARE(boxes->shown.size(), 1);
    QCOMPARE(bytesOf(file), kDiskText);
}

void TestRecovery::cancelKeepsTheCopyForLater()
{
    const QString file = noteFile();
    const QString kept = crashWhileEditing(file, QStringLiteral("hello "));
    QVERIFY(!kept.isEmpty());

    boxes->answers.enqueue(platform::IDCANCEL);
    {
        TformMain window(args() << file);
        settle();
        QCOMPARE(boxes->shown.size(), 1);
        QCOMPARE(window.Memo1->text(), QString::fromLatin1(kDiskText));
        QVERIFY(!window.isModified);
        // Checked while the window is still open: Cancel must leave both the document and the copy
        // alone.
        QVERIFY(QFileInfo(kept).isFile());
    }
    boxes->answers.enqueue(platform::IDYES);
    TformMain again(args() << file);
    settle();
    // One question from each window; the first answer did not use up the offer.
    QCOMPARE(boxes->shown.size(), 2);
    QCOMPARE(again.Memo1->text(), kRecoveredText);
}

void TestRecovery::recoveredDocumentKeepsItsEncoding_data()
{
    QTest::addColumn<QByteArray>("disk");
    QTest::addColumn<QString>("openedAs");
    QTest::addColumn<int>("encoding");
    QTest::addColumn<QByteArray>("saved");
    // Seven characters at two bytes each make 14. The length is given because the literal contains
    // zero bytes, at the first of which the array would otherwise end.
    const QByteArray wide = QByteArray("f\0i\0r\0s\0t\0\r\0\n\0", 14);
    // The byte order mark alone tells the encoding here, so no entry is passed. The typed x has to
    // land behind the mark, as x and a zero byte.
    QTest::newRow("UTF-16 LE by its mark")
        << QByteArray("\xFF\xFE", 2) + wide << QString() << int(TextEncoding::Utf16LE)
        << QByteArray("\xFF\xFEx\0", 4) + wide;
    // Opened again without a choice this file reads as the system code page;
    // the copy remembers that the document was UTF-8, so a save writes the mark.
    QTest::newRow("UTF-8 chosen in the Open dialog")
        << QByteArray("first\r\n") << DesignedEncodingEntries().at(2) << int(TextEncoding::Utf8)
        << QByteArray("\xEF\xBB\xBFxfirst\r\n");
}

// Types an x in the driver, recovers it here and saves, checking that the encoding survives all
// three steps.
void TestRecovery::recoveredDocumentKeepsItsEncoding()
{
    QFETCH(QByteArray, disk);
    QFETCH(QString, openedAs);
    QFETCH(int, encoding);
    QFETCH(QByteArray, saved);
    const QString file = dir->filePath(QStringLiteral("doc.txt"));
    QVERIFY(writeBytes(file, disk));
    QVERIFY(!crashWhileEditing(file, QStringLiteral("x"), openedAs).isEmpty());

    boxes->answers.enqueue(platform::IDYES);
    // The window gets the path alone and no encoding, so in the UTF-8 row the right one can only
    // come from the copy.
    TformMain window(args() << file);
    settle();
    QCOMPARE(boxes->shown.size(), 1);
    QCOMPARE(int(window.documentEncoding), encoding);
    QCOMPARE(window.Memo1->text(), QStringLiteral("xfirst\r\n"));
    QCOMPARE(bytesOf(file), disk);
    // The save has to write the document's encoding with its mark, and the copy goes with it.
    window.Save1Click();
    QCOMPARE(bytesOf(file), saved);
    QCOMPARE(folderEntries(), QStringList());
}

void TestRecovery::questionSaysWhenTheFileIsNewer_data()
{
    QTest::addColumn<bool>("fileChangedLater");
    QTest::newRow("file as it was") << false;
    QTest::newRow("file written after the copy") << true;
}

void TestRecovery::questionSaysWhenTheFileIsNewer()
{
    QFETCH(bool, fileChangedLater);
    const QString file = noteFile();
    QVERIFY(!crashWhileEditing(file, QStringLiteral("hello ")).isEmpty());
    // A full hour ahead puts the file's time clearly after the copy's, however close together the
    // two were written and however coarse the file system's clock is.
    if (fileChangedLater)
        QVERIFY(setModifiedTime(file, QDateTime::currentDateTime().addSecs(3600)));

    boxes->answers.enqueue(platform::IDCANCEL);
    TformMain window(args() << file);
    settle();
    QCOMPARE(boxes->shown.size(), 1);
    // Compares the presence of the sentence with the flag, so one row demands it and the other
    // forbids it.
    QCOMPARE(boxes->shown.first().text.contains(QStringLiteral("The file has been changed on disk since then")),
             fileChangedLater);
}

void TestRecovery::questionIsTranslated_data()
{
    QTest::addColumn<bool>("untitled");
    QTest::addColumn<bool>("fileChangedLater");
    // Fragments only, because the whole question also holds the path and a time that differ from
    // run to run.
    QTest::addColumn<QStringList>("german");
    QTest::newRow("a file") << false << false
                            << QStringList{QStringLiteral("ohne diese Datei"),
                                           QStringLiteral("Die Änderungen wiederherstellen?")};
    QTest::newRow("a file changed since") << false << true
                                          << QStringList{QStringLiteral("seitdem auf dem Datenträger geändert")};
    QTest::newRow("untitled") << true << false
                              << QStringList{QStringLiteral("unbenanntes Dokument"),
                                             QStringLiteral("Den Text wiederherstellen?")};
}

void TestRecovery::questionIsTranslated()
{
    QFETCH(bool, untitled);
    QFETCH(bool, fileChangedLater);
    QFETCH(QStringList, german);
    const QString file = untitled ? QString() : noteFile();
    QVERIFY(!crashWhileEditing(file, QStringLiteral("hello ")).isEmpty());
    if (fileChangedLater)
        QVERIFY(setModifiedTime(file, QDateTime::currentDateTime().addSecs(3600)));
    QTranslator translator;
    // Loaded and installed before the window is built, so that the question is put together in
    // German.
    QVERIFY(translator.load(QStringLiteral(ORVANE_OUTPUT_DIR "/orvane.DEU"), QString(), QString(), QString()));
    QVERIFY(QCoreApplication::installTranslator(&translator));

    boxes->answers.enqueue(platform::IDCANCEL);
    TformMain window(untitled ? args() : args() << file);
    settle();
    // Removed before the checks, because a failing one returns at once.
    QCoreApplication::removeTranslator(&translator);
    QCOMPARE(boxes->shown.size(), 1);
    // Every fragment must occur in the one question; on failure the full text is printed.
    for (const QString &part : german)
        QVERIFY2(boxes->shown.first().text.contains(part), qPrintable(boxes->shown.first().text));
}

void TestRecovery::untitledCopyIsOfferedAtNextStart()
{
    // The empty name becomes "-" for the driver, which then opens no file and types into an empty
    // document.
    const QString kept = crashWhileEditing(QString(), QStringLiteral("draft"));
    QVERIFY(QFileInfo(kept).fileName().startsWith(QStringLiteral("untitled-")));

    boxes->answers.enqueue(platform::IDYES);
    TformMain window(args());
    settle();
    QCOMPARE(boxes->shown.size(), 1);
    QVERIFY2(boxes->shown.first().text.contains(QStringLiteral("untitled")), qPrintable(boxes->shown.first().text));
    QCOMPARE(window.Memo1->text(), QStringLiteral("draft"));
    // The recovered text is still an untitled document: modified, but with no file and no name in
    // the title.
    QCOMPARE(window.currentFile, QStringLiteral("0"));
    QCOMPARE(window.windowTitle(), QStringLiteral("Orvane*"));
}

void TestRecovery::copyOfARunningWindowIsNotOffered_data()
{
    QTest::addColumn<bool>("untitled");
    QTest::newRow("a file") << false;
    QTest::newRow("untitled") << true;
}

// The first window stays alive while the second opens the same document. Both belong to this one
// process, so the copy must count as in use even though its owner is not another process.
void TestRecovery::copyOfARunningWindowIsNotOffered()
{
    QFETCH(bool, untitled);
    const QString file = noteFile();
    const QStringList arguments = untitled ? args() : args() << file;
    TformMain first(arguments);
    settle();
    editUntilKept(first, QStringLiteral("mine "));

    TformMain second(arguments);
    settle();
    QCOMPARE(boxes->shown.size(), 0);
    // No offer, and nothing of the first window's text taken over without asking.
    QCOMPARE(second.isModified, false);
}

void TestRecovery::aKeyWritesNoCopyAtOnce()
{
    TformMain window(args() << noteFile());
    settle();
    // One hour, 3,600,000 ms, so the timer cannot run out during the test. Flush must then leave
    // the folder empty, since the pending edit has not been handed over yet.
    window.recoveryDelayMs = 60 * 60 * 1000;
    QTest::keyClicks(window.Memo1, QStringLiteral("abc"));
    window.recovery->Flush();
    QVERIFY(window.RecoveryTimer->isActive());
    QCOMPARE(folderEntries(), QStringList());
    // Once the edits pause the copy holds all of them.
    window.recoveryDelayMs = 0;
    // The shorter delay takes effect with the next edit, so one more key is needed to set the
    // timer anew.
    QTest::keyClick(window.Memo1, Qt::Key_D);
    QTRY_VERIFY_WITH_TIMEOUT(!window.RecoveryTimer->isActive(), 20000);
    window.recovery->Flush();
    // The text follows a blank line in the copy, with bare line feeds. It must hold abc from the
    // long wait as well as the d, so no earlier edit is lost.
    QVERIFY(bytesOf(window.recovery->OwnCopyPath()).endsWith("\n\nabcdfirst line\nsecond line\n"));
}

void TestRecovery::saveRemovesTheCopy()
{
    const QString file = noteFile();
    TformMain window(args() << file);
    settle();
    editUntilKept(window, QStringLiteral("saved "));
    window.Save1Click();
    QCOMPARE(folderEntries(), QStringList());
    // The typed text stands in front and the CRLF pairs of the file are kept.
    QCOMPARE(bytesOf(file), "saved " + kDiskText);
}

void TestRecovery::discardedCloseRemovesTheCopy()
{
    const QString file = noteFile();
    TformMain window(args() << file);
    window.show();
    settle();
    editUntilKept(window, QStringLiteral("dropped "));
    // No to the save prompt gives up the edit, so there is nothing left to recover and the copy
    // has to go.
    boxes->answers.enqueue(platform::IDNO);
    QVERIFY(window.close());
    QCOMPARE(boxes->shown.size(), 1);
    QCOMPARE(folderEntries(), QStringList());
    QCOMPARE(bytesOf(file), kDiskText);
}

// The same end as above, but through the menu command and with the question switched off. No
// answer is queued, and a box count of 0 shows that none was needed.
void TestRecovery::cleanExitRemovesTheCopy()
{
    const QString file = noteFile();
    TformMain window(args() << file);
    window.show();
    settle();
    // Exit without the question, as the user chose.
    window.SetSetting(window.settings().askToSave, QStringLiteral("0"));
    editUntilKept(window, QStringLiteral("gone "));
    window.Quit1Click();
    QVERIFY(!window.isVisible());
    QCOMPARE(boxes->shown.size(), 0);
    QCOMPARE(folderEntries(), QStringList());
    QCOMPARE(bytesOf(file), kDiskText);
}

// Leaving the block destroys the window without a close, so nobody has decided about the edit. The
// copy must outlive it and be offered just like one from a killed process.
void TestRecovery::windowTornDownWithoutClosingKeepsTheCopy()
{
    const QString file = noteFile();
    {
        TformMain window(args() << file);
        settle();
        editUntilKept(window, QStringLiteral("hello "));
    }
    boxes->answers.enqueue(platform::IDYES);
    TformMain again(args() << file);
    settle();
    QCOMPARE(boxes->shown.size(), 1);
    QCOMPARE(again.Memo1->text(), kRecoveredText);
}

void TestRecovery::copyIsPrivate_data()
{
    QTest::addColumn<int>("mask");
    // Octal masks. 022 lets group and others read, 000 takes nothing away, and 077 already cuts
    // both off; the resulting modes must be the same in all rows.
    QTest::newRow("umask 022") << 022;
    QTest::newRow("umask 000") << 0;
    QTest::newRow("umask 077") << 077;
}

void TestRecovery::copyIsPrivate()
{
    QFETCH(int, mask);
    // The mask holds for the whole process. It is set before the window can create the folder or
    // the copy, and put back before the comparisons below, because a failing one returns and would
    // leave it to later tests.
    const mode_t before = ::umask(mode_t(mask));
    TformMain window(args() << noteFile());
    settle();
    editUntilKept(window, QStringLiteral("private "));
    ::umask(before);

    const QString copy = window.recovery->OwnCopyPath();
    // The whole mode is compared, file type included: a folder with 0700 and a regular file with
    // 0600. A link or one extra permission bit fails.
    QCOMPARE(modeOf(stateFolder()), mode_t(S_IFDIR | 0700));
    QCOMPARE(modeOf(copy), mode_t(S_IFREG | 0600));
    struct stat status {};
    QCOMPARE(::stat(QFile::encodeName(copy).constData(), &status), 0);
    QCOMPARE(status.st_uid, ::geteuid());
    QCOMPARE(QFileInfo(copy).path(), stateFolder());
    // The unique temporary it was written through is gone.
    QCOMPARE(folderEntries(), QStringList{QFileInfo(copy).fileName()});
}

void TestRecovery::staleTemporariesAreRemoved()
{
    // What a kill during a write leaves, and one that a writer has just made.
    QVERIFY(QDir().mkpath(stateFolder()));
    // The same mode, 0700, that the window gives a folder it creates itself; mkpath alone would
    // leave it to the umask.
    QVERIFY(QFile::setPermissions(stateFolder(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    // The two names differ only in their last characters, so the age alone decides which one is
    // removed.
    const QString stale = stateFolder() + QStringLiteral("/untitled-0123456789abcdef.recovery.tmp-00aa");
    const QString fresh = stateFolder() + QStringLiteral("/untitled-0123456789abcdef.recovery.tmp-00bb");
    for (const QString &path : {stale, fresh}) {
        QVERIFY(writeBytes(path, "half a copy"));
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    }
    // Ten minutes back. This comes after the writing, which sets the time to now; the other file
    // keeps its current time and must survive.
    QVERIFY(setModifiedTime(stale, QDateTime::currentDateTime().addSecs(-600)));

    TformMain window(args() << noteFile());
    settle();
    // Neither leftover may be offered as a recovery copy, whatever its age.
    QCOMPARE(boxes->shown.size(), 0);
    QVERIFY(!QFileInfo::exists(stale));
    QVERIFY(QFileInfo::exists(fresh));
}

void TestRecovery::untrustedCopiesAreIgnored_data()
{
    QTest::addColumn<QString>("change");
    // The unchanged copy must be offered. Without this row the others would also pass if the
    // question did not come up at all.
    QTest::newRow("control: the copy as left") << QString();
    QTest::newRow("readable by the group") << QStringLiteral("group");
    QTest::newRow("a link to a copy elsewhere") << QStringLiteral("link");
    QTest::newRow("the folder is a link") << QStringLiteral("folder link");
    QTest::newRow("another user's copy") << QStringLiteral("owner");
}

// Each row takes a copy that would be offered and changes one thing about it or its folder. The
// content stays as the driver wrote it, so a missing question is due to that one change.
void TestRecovery::untrustedCopiesAreIgnored()
{
    QFETCH(QString, change);
    const QString file = noteFile();
    const QString kept = crashWhileEditing(file, QStringLiteral("hello "));
    QVERIFY(!kept.isEmpty());
    QTemporaryDir elsewhere;
    const QString moved = elsewhere.filePath(QFileInfo(kept).fileName());
    if (change == QLatin1String("group")) {
        // Adds read permission for the group, 0640 in place of 0600.
        QVERIFY(QFile::setPermissions(kept, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup));
    } else if (change == QLatin1String("link")) {
        // The copy moves away and a link takes its old name, so reading through that name still
        // gives the same bytes.
        QVERIFY(QFile::rename(kept, moved));
        QVERIFY(QFile::link(moved, kept));
    } else if (change == QLatin1String("folder link")) {
        // The whole folder moves with the copy inside, and the old path becomes a link to it. The
        // copy itself is still a regular file.
        QVERIFY(QDir().rename(stateFolder(), elsewhere.filePath(QStringLiteral("orvane"))));
        QVERIFY(QFile::link(elsewhere.filePath(QStringLiteral("orvane")), stateFolder()));
    } else if (change == QLatin1String("owner")) {
        const passwd *nobody = ::getpwnam("nobody");
        // Only root may give a file away, so without it, or without that user, the row is skipped
        // and not failed.
        if (::geteuid() != 0 || !nobody)
            QSKIP("giving a file to another user needs root and a user 'nobody'");
        QCOMPARE(::chown(QFile::encodeName(kept).constData(), nobody->pw_uid, nobody->pw_gid), 0);
    }

    // Yes is queued in every row. Should the question appear where it must not, the text would be
    // taken over and the window would show as modified.
    boxes->answers.enqueue(platform::IDYES);
    TformMain window(args() << file);
    settle();
    QCOMPARE(boxes->shown.size(), change.isEmpty() ? 1 : 0);
    QCOMPARE(window.isModified, change.isEmpty());
    if (change == QLatin1String("folder link")) {
        // Nor is a new copy written through the link.
        window.recoveryDelayMs = 0;
        QTest::keyClick(window.Memo1, Qt::Key_X);
        QTRY_VERIFY_WITH_TIMEOUT(!window.RecoveryTimer->isActive(), 20000);
        window.recovery->Flush();
        // The edit ran through timer and Flush as usual, yet the window must own no copy. The real
        // folder is then listed under its new path and may hold only the one that was moved there.
        QCOMPARE(window.recovery->OwnCopyPath(), QString());
        QCOMPARE(QDir(elsewhere.filePath(QStringLiteral("orvane"))).entryList(QDir::Files),
                 QStringList{QFileInfo(kept).fileName()});
    }
}

// Qt Test's main function runs the private slots in the order of their declaration.
QTEST_MAIN(TestRecovery)
#include "tst_recovery.moc"
