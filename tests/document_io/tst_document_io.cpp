// Opening and saving through the real main window offscreen, with scripted
// dialogs and message boxes: byte-exact round trips, the encodings list, the
// lossy-save warning, the ".LOG" stamp, the title and the save prompt, and
// every way a load or a write can fail without losing anything.

#include "documents/document_files.h"
#include "documents/document_rules.h"
#include "documents/text_loader.h"
#include "editor/Tmemopad.h"
#include "main/form01_main.h"
#include "messages/message_boxes.h"
#include "messages/message_table.h"
#include "platform/codecs.h"
#include "platform/registry_hive.h"
#include "settings/settings_store.h"
#include "document_window_test.h"

#include <QAction>
#include <QProgressBar>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QtTest>

#include <sys/stat.h>

namespace {

// What the document looks like from outside; a failed load must not change it.
struct DocumentSnapshot {
    // The order of these fields matters: snapshot() fills them by position, and three of them are
    // strings, so swapping two would still compile but compare the wrong things.
    QString text, file, title;
    TextEncoding encoding;
    bool modified;
    // All five fields must match. The tests check the result with QVERIFY, so a mismatch is
    // reported without naming the field that differs.
    bool operator==(const DocumentSnapshot &o) const
    {
        return text == o.text && file == o.file && title == o.title && encoding == o.encoding
            && modified == o.modified;
    }
};

DocumentSnapshot snapshot(TformMain &form)
{
    // Reads the live form, so take it after the edits a test makes and before the step that is
    // expected to fail. A later snapshot is then compared with this one.
    return {form.Memo1->text(), form.currentFile, form.windowTitle(), form.documentEncoding,
            form.isModified};
}

} // namespace

class TestDocumentIo : public DocumentWindowTest {
    Q_OBJECT

private slots:
    // Qt Test runs init() before and cleanup() after each data row as well as each plain test, so
    // every row gets its own dialogs, clock and message boxes, and queued answers don't leak into
    // the next row.
    void init() { startDocumentTest(); }
    void cleanup() { stopDocumentTest(); }

    // Qt Test finds tests through the private slots and pairs a slot with its table by the `_data`
    // suffix. Renaming one of a pair without the other leaves the test without its rows.
    void roundTripIsByteExact_data();
    void roundTripIsByteExact();
    void doubledCarriageReturnsSavedAsCrLf();
    void emptyFileOpensEmpty();

    void openDialogRequest();
    void encodingTable_data();
    void encodingTable();
    void choiceGoesByPosition();
    void saveDialogRequest_data();
    void saveDialogRequest();

    void lossyWarning_data();
    void lossyWarning();
    void saveAsAnotherEncodingReloads_data();
    void saveAsAnotherEncodingReloads();

    void logStamp_data();
    void logStamp();

    void titleTable_data();
    void titleTable();
    void typingMarksTitle();
    void prompt_data();
    void prompt();
    void declinedLossySaveKeepsWindowOpen();

    void failedWrite_data();
    void failedWrite();
    void badInput_data();
    void badInput();
    void commandLineFile_data();
    void commandLineFile();
    void reopenFollowsCurrentFile();
    void reopenKeepsViewAndShowsDisk();
    void longLoadShowsProgress();
    void commandLineFileLoadsBeforeOrAfterShow_data();
    void commandLineFileLoadsBeforeOrAfterShow();
    void largeCommandLineFileThatFailsNamesNoFile();
};

// ---- round trips ----

void TestDocumentIo::roundTripIsByteExact_data()
{
    // Column names and types must match the QFETCH lines of the test exactly. Encodings travel as
    // int, which needs no meta type of their own, and are cast back for the comparison.
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("ansiCodePage");
    QTest::addColumn<int>("encoding");
    QTest::addColumn<QString>("shows");
    // Every byte 0x01-0xFF; the art's bytes show as the 1252 characters the
    // NFO font draws them at.
    QTest::newRow("nfo, all byte values, no mark")
        << "allbytes.nfo" << 1251 << int(TextEncoding::Western1252) << QStringLiteral("\u00db\u00db\u00b2\u00b1\u00b0 art");
    // `shows` is only the start of the text, compared with startsWith(), and the mark isn't part
    // of it: the editor's text begins at the first real character.
    QTest::newRow("utf-8 with mark") << "utf8_bom.txt" << 1252 << int(TextEncoding::Utf8)
                                     << QStringLiteral("Gr\u00fc\u00dfe \u2588\u2591 \u65e5\u672c \U0001F600");
    QTest::newRow("utf-16 le with mark") << "utf16le.txt" << 1252 << int(TextEncoding::Utf16LE)
                                         << QStringLiteral("Caf\u00e9 \u2591\u2592 \u0416 \U0001F600");
    QTest::newRow("utf-16 be with mark") << "utf16be.txt" << 1252 << int(TextEncoding::Utf16BE)
                                         << QStringLiteral("Caf\u00e9 \u2591\u2592 \u0416 \U0001F600");
    // A .txt without a mark is read in the system code page, so this row needs 1251 to get
    // Cyrillic letters. The encoding stays None, which stands for that default rather than for a
    // chosen one.
    QTest::newRow("txt in the system code page 1251")
        << "cp1251.txt" << 1251 << int(TextEncoding::None)
        << QStringLiteral("\u041f\u0440\u0438\u0432\u0435\u0442, \u043c\u0438\u0440");
}

void TestDocumentIo::roundTripIsByteExact()
{
    QFETCH(QString, name);
    QFETCH(int, ansiCodePage);
    QFETCH(int, encoding);
    QFETCH(QString, shows);
    // Replaces the 1252 set by init() and must come before the file is opened, since decoding
    // depends on it. The nfo row uses 1251 to show that the system code page doesn't influence a
    // file read as Western1252.
    SetSystemAnsiCodePageOverride(ansiCodePage);
    const QString path = copied(qPrintable(name));
    const QByteArray original = bytesOf(path);

    TformMain form(args());
    open(form, path);
    QVERIFY2(boxes->shown.isEmpty(), qPrintable(errorTexts()));
    QCOMPARE(form.currentFile, path);
    QCOMPARE(int(form.documentEncoding), encoding);
    QVERIFY(form.Memo1->text().startsWith(shows));
    QVERIFY(!form.isModified);

    // No message box answer is queued: a lossy-save warning here would mean that some character of
    // the file can't be written back in its own encoding.
    form.Save1Click();
    QVERIFY2(boxes->shown.isEmpty(), qPrintable(errorTexts()));
    QCOMPARE(bytesOf(path), original);
    QVERIFY(!form.isModified);
}

void TestDocumentIo::doubledCarriageReturnsSavedAsCrLf()
{
    const QString path = copied("crcrlf.nfo");
    const QString tempFolder = qEnvironmentVariable("TEMP");
    // Listed before the form exists, so that files other programs left in the folder don't count
    // against the loader. Hidden files are included because a leftover could be one.
    const QStringList tempBefore = QDir(tempFolder).entryList(QDir::Files | QDir::Hidden);

    TformMain form(args());
    open(form, path);
    QVERIFY2(boxes->shown.isEmpty(), qPrintable(errorTexts()));
    // Each doubled carriage return has become a single one, while the empty line between "line
    // two" and "last" is kept: only the line breaks are repaired, no line is lost or added.
    QCOMPARE(form.Memo1->text(), QStringLiteral("\u00db\u00db line one\r\nline two\r\n\r\nlast\r\n"));
    // The loader's cleaned copy was used and is gone again.
    QVERIFY(!TempFilePath().isEmpty());
    // The path must be non-empty first, as the line above checks; otherwise a load that made no
    // copy at all would pass this as well.
    QVERIFY(!QFile::exists(TempFilePath()));
    QCOMPARE(QDir(tempFolder).entryList(QDir::Files | QDir::Hidden), tempBefore);

    // Unlike the round trips above, this save is meant to change the file: the bytes come back
    // with plain CR LF breaks, and U+00DB goes out again as the single byte 0xDB.
    form.Save1Click();
    QCOMPARE(bytesOf(path), QByteArray("\xdb\xdb line one\r\nline two\r\n\r\nlast\r\n"));
}

void TestDocumentIo::emptyFileOpensEmpty()
{
    const QString path = dir->filePath("empty.nfo");
    writeBytes(path, QByteArray());
    TformMain form(args());
    open(form, path);
    QVERIFY2(boxes->shown.isEmpty(), qPrintable(errorTexts()));
    QCOMPARE(form.currentFile, path);
    QCOMPARE(form.Memo1->text(), QString());
    // With no bytes to judge by, the .nfo name alone leads to Western1252.
    QCOMPARE(form.documentEncoding, TextEncoding::Western1252);
    QCOMPARE(form.windowTitle(), QStringLiteral("empty.nfo - Orvane"));
}

// ---- the encodings list and the dialogs ----

void TestDocumentIo::openDialogRequest()
{
    TformMain form(args());
    QVERIFY(form.Open1->isEnabled());
    // Goes through the action, not Open1Click(), so the menu wiring is tested too. No answer is
    // queued, which the scripted dialog treats as a cancel while still recording the request.
    form.Open1->trigger();
    QCOMPARE(dialogs->openRequests.size(), 1);
    const platform::FileDialogRequest &request = dialogs->openRequests.front();
    QCOMPARE(request.filters, (QStringList{"All text files (*.nfo *.diz *.txt)", "Info files (*.nfo *.diz)",
                                           "Text files (*.txt)", "All files (*)"}));
    // Filter positions count from 0, so this preselects "All text files".
    QCOMPARE(request.filterIndex, 0);
    QCOMPARE(request.defaultSuffix, QStringLiteral("nfo"));
    QCOMPARE(request.encodings, DesignedEncodingEntries());
    QCOMPARE(request.encodingIndex, 0);
    // Cancelled: nothing changes.
    QCOMPARE(form.currentFile, QStringLiteral("0"));
}

void TestDocumentIo::encodingTable_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("forceUS");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("defaultSave");
    QTest::addColumn<int>("encoding");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("saveIndex");
    using E = TextEncoding;
    // Byte 0x80 is the telling one: it is the euro sign in code page 1252 but a control character
    // in Latin-1, so a reader that merely widened bytes would fail the rows using this text.
    const QByteArray art("\xdb\xb1\x80\r\n", 5);
    const QString artText = QStringLiteral("\u00db\u00b1\u20ac\r\n");
    // With Default chosen and no mark in the file, the entry preselected for saving comes from the
    // defaultSaveEncoding setting, here "2", and not from the encoding that was used for reading.
    QTest::newRow("nfo, Default, forced 1252, default save entry")
        << "a.nfo" << art << "1" << 0 << "2" << int(E::Western1252) << artText << 2;
    QTest::newRow("txt, Default: system code page") << "a.txt" << art << "1" << 0 << "0" << int(E::None)
                                                    << artText << 0;
    // With the rule off, the .nfo is read in the system code page. The text is the same as above
    // because that page is 1252 as well, so only the encoding value tells the two rows apart.
    QTest::newRow("nfo without the 1252 rule") << "a.nfo" << art << "0" << 0 << "3" << int(E::None)
                                               << artText << 3;
    // An entry picked by hand beats both settings: position 1 gives Ansi and is offered again for
    // saving, although the default save entry is 2.
    QTest::newRow("nfo, ANSI chosen") << "a.nfo" << art << "1" << 1 << "2" << int(E::Ansi) << artText << 1;
    // A mark in the file decides under Default: the document becomes Utf8 and entry 2 is
    // preselected, although the default save entry is 0. The mark itself doesn't show in the text.
    QTest::newRow("utf-8 mark, Default") << "a.nfo" << QByteArray("\xef\xbb\xbf\xc3\xa9") << "1" << 0 << "0"
                                         << int(E::Utf8) << QStringLiteral("\u00e9") << 2;
    // A chosen encoding is applied as it is, even where the result is nonsense: the four bytes 68
    // C3 A9 21 pair up to U+68C3 and U+A921. The count is even, so nothing is refused.
    QTest::newRow("utf-8 file read as UTF-16 BE: no check")
        << "a.txt" << QByteArray("h\xc3\xa9!") << "1" << 4 << "0" << int(E::Utf16BE)
        << QStringLiteral("\u68c3\ua921") << 4;
    QTest::newRow("utf-8 mark read as ANSI keeps the mark bytes")
        << "a.txt" << QByteArray("\xef\xbb\xbfx") << "1" << 1 << "0" << int(E::Ansi)
        << QStringLiteral("\u00ef\u00bb\u00bfx") << 1;
    // The length is given because the literal holds NUL bytes; without it the array would end
    // after "h". The same bytes under Default are refused in badInput().
    QTest::newRow("no mark, UTF-16 LE chosen") << "a.txt" << QByteArray("h\0i\0", 4) << "1" << 3 << "0"
                                               << int(E::Utf16LE) << QStringLiteral("hi") << 3;
}

void TestDocumentIo::encodingTable()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, forceUS);
    QFETCH(int, position);
    QFETCH(QString, defaultSave);
    QFETCH(int, encoding);
    QFETCH(QString, text);
    QFETCH(int, saveIndex);
    const QString path = dir->filePath(name);
    writeBytes(path, bytes);

    TformMain form(args());
    // Both settings have to be in place before open(), which uses them to pick the encoding and
    // the entry to preselect.
    form.SetSetting(form.settings().forceUSCodePage, forceUS);
    form.SetSetting(form.settings().defaultSaveEncoding, defaultSave);
    open(form, path, position);
    QVERIFY2(boxes->shown.isEmpty(), qPrintable(errorTexts()));
    QCOMPARE(int(form.documentEncoding), encoding);
    QCOMPARE(form.Memo1->text(), text);
    QCOMPARE(form.saveDialogEncodingIndex, saveIndex);

    // Save As offers the list with that entry preselected.
    form.SaveAs1Click();
    // SaveAs1Click() ran without a queued answer, so the dialog was cancelled and nothing was
    // written; only the request it received is of interest.
    QCOMPARE(dialogs->saveRequests.size(), 1);
    QCOMPARE(dialogs->saveRequests.front().encodings, DesignedEncodingEntries());
    QCOMPARE(dialogs->saveRequests.front().encodingIndex, saveIndex);
}

void TestDocumentIo::choiceGoesByPosition()
{
    const QString path = dir->filePath("a.txt");
    writeBytes(path, QByteArray("\xc3\xa9"));
    TformMain form(args());
    // A language file's entries: the texts differ, the positions decide.
    form.encodingEntries = {"Standard", "ANSI (System)", "UTF-8 (Unicode-Standard)", "UTF-16 (LE)",
                            "UTF-16 (BE)"};
    // Position 2 is UTF-8 in the designed order, whatever its text says. Chosen by hand it gives
    // Utf8 even though the file has no mark.
    open(form, path, 2);
    QCOMPARE(form.documentEncoding, TextEncoding::Utf8);
    QCOMPARE(form.Memo1->text(), QStringLiteral("\u00e9"));
    QCOMPARE(dialogs->openRequests.front().encodings, form.encodingEntries);

    const QString target = dir->filePath("b.txt");
    dialogs->saveAnswers.enqueue({true, target, 0, 3});
    QVERIFY(form.SaveDocumentAs());
    QCOMPARE(form.documentEncoding, TextEncoding::Utf16LE);
    // Position 3 writes the mark FF FE and then U+00E9 as E9 00. The explicit length keeps the
    // final NUL byte in the expected value.
    QCOMPARE(bytesOf(target), QByteArray("\xff\xfe\xe9\x00", 4));

    // Outside the list: Default, which reads this valid UTF-8 as UTF-8
    // without a mark.
    open(form, path, 7);
    // Position 7 lies past the five entries, so it counts as Default. The file a.txt still holds
    // C3 A9, since the save went to b.txt, and is now recognised by its content instead of by a
    // choice.
    QCOMPARE(form.documentEncoding, TextEncoding::Utf8NoMark);
    QCOMPARE(form.Memo1->text(), QStringLiteral("\u00e9"));
}

void TestDocumentIo::saveDialogRequest_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("filterIndex");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("suggested");
    // The dialog adds the chosen type's extension itself; "txt" is the
    // designed default for a type without one.
    QTest::newRow("nfo") << "readme.nfo" << 1 << "txt" << "readme";
    QTest::newRow("txt") << "readme.txt" << 0 << "txt" << "readme";
    // The extension is cut from the suggested name only when its case matches the filter's ".txt";
    // "README.TXT" is therefore offered whole, though the type preselected is the same.
    QTest::newRow("upper case name kept") << "README.TXT" << 0 << "txt" << "README.TXT";
    QTest::newRow("untitled") << "" << 0 << "txt" << "";
}

void TestDocumentIo::saveDialogRequest()
{
    QFETCH(QString, name);
    QFETCH(int, filterIndex);
    QFETCH(QString, suffix);
    QFETCH(QString, suggested);
    TformMain form(args());
    // The untitled row leaves the form as it was built, with no file, and goes straight to Save
    // As.
    if (!name.isEmpty()) {
        const QString path = dir->filePath(name);
        writeBytes(path, "x");
        open(form, path);
    }
    QVERIFY(form.SaveAs1->isEnabled());
    form.SaveAs1->trigger();
    QCOMPARE(dialogs->saveRequests.size(), 1);
    const platform::FileDialogRequest &request = dialogs->saveRequests.front();
    QCOMPARE(request.filters,
             (QStringList{"Text file (*.txt)", "nfo file (*.nfo)", "diz file (*.diz)", "All files (*)"}));
    // Positions follow the filter list just above: "readme.nfo" preselects 1, the nfo type, and
    // the other rows 0, the text type.
    QCOMPARE(request.filterIndex, filterIndex);
    QCOMPARE(request.defaultSuffix, suffix);
    // An untitled document suggests an empty name. It is compared with an empty string because
    // joining an empty name to the folder would give the folder's path instead.
    QCOMPARE(request.fileName, suggested.isEmpty() ? QString() : dir->filePath(suggested));
}

// ---- lossy saves and reloads ----

void TestDocumentIo::lossyWarning_data()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("No") << int(platform::IDNO);
    QTest::newRow("Yes") << int(platform::IDYES);
}

void TestDocumentIo::lossyWarning()
{
    QFETCH(int, answer);
    const QString path = dir->filePath("a.txt");
    writeBytes(path, "abc\r\n");
    TformMain form(args());
    open(form, path);
    // Text is inserted at the caret, which stands at the start after a load, so it is moved to the
    // end first. The document then reads "abc", a line break and the two new characters.
    form.Memo1->setSelStart(form.Memo1->textLength());
    form.Memo1->scrollCaret();
    form.Memo1->insertPlainText(QStringLiteral("\u0416z"));
    QVERIFY(form.isModified);

    // Queued before the save, because the box is asked for inside Save1Click() and its answer must
    // already be waiting.
    boxes->answers.enqueue(answer);
    form.Save1Click();
    QCOMPARE(boxes->shown.size(), 1);
    QCOMPARE(boxes->shown.front().text, ConvertMessageLineBreaks(MessageText(Msg::string_unicodeFail)));
    QCOMPARE(boxes->shown.front().icon, platform::MessageIcon::Warning);
    QCOMPARE(boxes->shown.front().buttons, platform::MessageButtons::YesNo);
    // Declining the warning leaves the file alone and the document modified, so the title keeps
    // its star and the text can still be saved another way.
    if (answer == platform::IDNO) {
        QCOMPARE(bytesOf(path), QByteArray("abc\r\n"));
        QVERIFY(form.isModified);
        QCOMPARE(form.windowTitle(), QStringLiteral("a.txt - Orvane*"));
    } else {
        // U+0416 has no place in code page 1252 and is written as "?", while the "z" after it goes
        // through unchanged.
        QCOMPARE(bytesOf(path), QByteArray("abc\r\n?z"));
        // Reloaded: the editor shows what was written.
        QCOMPARE(form.Memo1->text(), QStringLiteral("abc\r\n?z"));
        QVERIFY(!form.isModified);
        // Undo would bring back the character the file can't hold; an empty undo history also
        // shows that the text was loaded anew and not just patched.
        QVERIFY(!form.Memo1->isUndoAvailable());
    }
}

void TestDocumentIo::saveAsAnotherEncodingReloads_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<QByteArray>("written");
    QTest::addColumn<int>("encoding");
    QTest::addColumn<bool>("reloaded");
    // Twelve bytes: the two of the mark and two for each of the five characters x, a, CR, LF and
    // b.
    QTest::newRow("UTF-16 LE: reloaded") << 3 << QByteArray("\xff\xfex\0a\0\r\0\n\0b\0", 12)
                                         << int(TextEncoding::Utf16LE) << true;
    QTest::newRow("UTF-8: reloaded") << 2 << QByteArray("\xef\xbb\xbfxa\r\nb") << int(TextEncoding::Utf8) << true;
    // Position 0 is the entry the document already has, so there is nothing to convert and the
    // editor keeps its text together with its undo history.
    QTest::newRow("same entry: kept as it is") << 0 << QByteArray("xa\r\nb") << int(TextEncoding::None) << false;
}

void TestDocumentIo::saveAsAnotherEncodingReloads()
{
    QFETCH(int, position);
    QFETCH(QByteArray, written);
    QFETCH(int, encoding);
    QFETCH(bool, reloaded);
    const QString path = dir->filePath("a.txt");
    writeBytes(path, "a\r\nb");
    TformMain form(args());
    open(form, path);
    QCOMPARE(form.saveDialogEncodingIndex, 0);
    form.Memo1->insertPlainText(QStringLiteral("x"));
    // The undo history is how the test tells a reload from a plain save, as the text is the same
    // in both cases. It has to be filled here for the check at the end to mean something.
    QVERIFY(form.Memo1->isUndoAvailable());

    const QString target = dir->filePath("b.txt");
    dialogs->saveAnswers.enqueue({true, target, 0, position});
    form.SaveAs1Click();
    QVERIFY2(boxes->shown.isEmpty(), qPrintable(errorTexts()));
    QCOMPARE(bytesOf(target), written);
    // Save As writes the new file only; the one first opened keeps its bytes.
    QCOMPARE(bytesOf(path), QByteArray("a\r\nb"));
    QCOMPARE(form.currentFile, target);
    QCOMPARE(int(form.documentEncoding), encoding);
    QCOMPARE(form.Memo1->text(), QStringLiteral("xa\r\nb"));
    QCOMPARE(form.windowTitle(), QStringLiteral("b.txt - Orvane"));
    QCOMPARE(!form.Memo1->isUndoAvailable(), reloaded);
}

// ---- the ".LOG" stamp ----

void TestDocumentIo::logStamp_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("before");
    // The loader adds one line break in both log rows. After "entry" with a break of its own that
    // makes an empty line; after "entry" without one it merely ends the line.
    QTest::newRow("with a final line break: empty line, then the stamp")
        << QByteArray(".LOG\r\nentry\r\n") << ".LOG\r\nentry\r\n\r\n";
    QTest::newRow("without: the stamp on the next line")
        << QByteArray(".LOG\r\nentry") << ".LOG\r\nentry\r\n";
    // An empty `before` means that no stamp is expected, and logStamp() then compares the text
    // with the file's own bytes.
    QTest::newRow("lower case is no log") << QByteArray(".log\r\nentry") << "";
}

void TestDocumentIo::logStamp()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, before);
    const QString path = dir->filePath("diary.txt");
    writeBytes(path, bytes);
    TformMain form(args());
    open(form, path);
    // Built by the program's own function from the fixed clock and the system locale, so the
    // expected text follows the machine's date format. The check that it isn't empty keeps the
    // comparisons from passing on nothing.
    const QString stamp = TimeDateStampText(fixedClock->when, QLocale::system());
    QVERIFY(!stamp.isEmpty());
    QCOMPARE(form.TimeDateStamp(), stamp);
    const QString expected = before.isEmpty() ? QString::fromLatin1(bytes) : before + stamp + "\r\n";
    QCOMPARE(form.Memo1->text(), expected);
    if (!before.isEmpty()) {
        // After stamping, the caret waits behind the final line break with nothing selected, ready
        // for the new entry.
        QCOMPARE(form.Memo1->selStart(), form.Memo1->textLength());
        QCOMPARE(form.Memo1->selLength(), 0);
    }
    // The stamp doesn't count as a change and isn't written: the title has no star and the file on
    // disk stays as it was until a save.
    QVERIFY(!form.isModified);
    QCOMPARE(form.windowTitle(), QStringLiteral("diary.txt - Orvane"));
    QCOMPARE(bytesOf(path), bytes);
}

// ---- the title and the save prompt ----

void TestDocumentIo::titleTable_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("modified");
    QTest::addColumn<QString>("title");
    // "0" in currentFile is the value for "no file"; it must not appear in the title as a name.
    QTest::newRow("no file") << "0" << false << "Orvane";
    QTest::newRow("no file, modified") << "0" << true << "Orvane*";
    QTest::newRow("file") << "/x/readme.nfo" << false << "readme.nfo - Orvane";
    QTest::newRow("file, modified") << "/x/readme.nfo" << true << "readme.nfo - Orvane*";
    QTest::newRow("no folder part") << "readme.nfo" << false << "readme.nfo - Orvane";
    // Cutting after the last separator would leave an empty name here, so the whole path is shown
    // instead.
    QTest::newRow("nothing after the separator") << "/x/" << false << "/x/ - Orvane";
}

void TestDocumentIo::titleTable()
{
    QFETCH(QString, file);
    QFETCH(bool, modified);
    QFETCH(QString, title);
    TformMain form(args());
    // The fields are set directly and no file is read, so the paths in the table need not exist.
    // UpdateTitle() has to be called by hand, since assigning the fields doesn't refresh the
    // title.
    form.currentFile = file;
    form.isModified = modified;
    form.UpdateTitle();
    QCOMPARE(form.windowTitle(), title);
}

void TestDocumentIo::typingMarksTitle()
{
    const QString path = dir->filePath("a.txt");
    writeBytes(path, "abc");
    TformMain form(args());
    open(form, path);
    QCOMPARE(form.windowTitle(), QStringLiteral("a.txt - Orvane"));
    form.show();
    // A key press needs a shown window with the focus in the editor; without the wait the key
    // could arrive before the window is ready.
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.Memo1->setFocus();
    QTest::keyClick(form.Memo1, Qt::Key_Q);
    QCOMPARE(form.windowTitle(), QStringLiteral("a.txt - Orvane*"));
    form.Memo1->undo();
    QCOMPARE(form.Memo1->text(), QStringLiteral("abc"));
    // Undoing back to the loaded text doesn't take the star away: the document counts as modified
    // once it has been changed, whether or not its text now equals the file.
    QCOMPARE(form.windowTitle(), QStringLiteral("a.txt - Orvane*"));
}

void TestDocumentIo::prompt_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("askToSave");
    QTest::addColumn<bool>("untitled");
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("boxCount");
    QTest::addColumn<bool>("goesOn");
    QTest::addColumn<bool>("saved");
    const int yes = platform::IDYES, no = platform::IDNO, cancel = platform::IDCANCEL;
    // Four rows for each of the four commands, as all of them would discard the document and must
    // ask in the same way. Only `goesOn` and `saved` differ with the answer.
    for (const char *command : {"close", "new", "open", "reopen"}) {
        const QString c = QLatin1String(command);
        QTest::addRow("%s: Cancel keeps the document", command) << c << "1" << false << cancel << 1 << false << false;
        QTest::addRow("%s: No drops the changes", command) << c << "1" << false << no << 1 << true << false;
        QTest::addRow("%s: Yes saves first", command) << c << "1" << false << yes << 1 << true << true;
        // An answer of 0 stands for "no box expected", and prompt() then queues none.
        QTest::addRow("%s: not asked when askToSave is off", command) << c << "0" << false << 0 << 0 << true << false;
    }
    // Yes on an untitled document leads to Save As. No answer is queued for that dialog, so it is
    // cancelled, and a cancelled save must stop the command just like Cancel in the prompt.
    QTest::newRow("close: Yes, untitled, Save As cancelled") << "close" << "1" << true << yes << 1 << false << false;
    QTest::newRow("new: Yes, untitled, Save As cancelled") << "new" << "1" << true << yes << 1 << false << false;
}

void TestDocumentIo::prompt()
{
    QFETCH(QString, command);
    QFETCH(QString, askToSave);
    QFETCH(bool, untitled);
    QFETCH(int, answer);
    QFETCH(int, boxCount);
    QFETCH(bool, goesOn);
    QFETCH(bool, saved);
    const QString path = dir->filePath("doc.txt");
    writeBytes(path, "on disk");
    TformMain form(args());
    form.SetSetting(form.settings().askToSave, askToSave);
    if (!untitled)
        open(form, path);
    form.Memo1->setSelStart(form.Memo1->textLength());
    form.Memo1->scrollCaret();
    form.Memo1->insertPlainText(QStringLiteral(" edited"));
    QVERIFY(form.isModified);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    if (answer)
        boxes->answers.enqueue(answer);
    // The open() helper above has already recorded a request. It is cleared so that the count
    // below covers only the dialog shown by the command itself.
    dialogs->openRequests.clear();

    bool wentOn = false;
    if (command == "close") {
        wentOn = form.close();
    } else if (command == "new") {
        form.New1Click();
        wentOn = form.currentFile == "0" && form.Memo1->text().isEmpty();
        if (wentOn)
            QCOMPARE(form.windowTitle(), QStringLiteral("Orvane"));
    } else if (command == "open") {
        form.Open1Click();
        // Getting as far as the file dialog is the proof that the prompt let the command through;
        // the dialog itself is cancelled, having no answer.
        wentOn = dialogs->openRequests.size() == 1;
    } else {
        form.Reopen1Click();
        // Comparing with the file covers both ways on: after No the text is back to "on disk",
        // after Yes the file and the text both read "on disk edited".
        wentOn = !form.isModified && form.Memo1->text().toUtf8() == bytesOf(path);
    }
    QCOMPARE(boxes->shown.size(), boxCount);
    if (boxCount) {
        QCOMPARE(boxes->shown.front().text, MessageText(Msg::string_saveChanges));
        QCOMPARE(boxes->shown.front().icon, platform::MessageIcon::Warning);
        QCOMPARE(boxes->shown.front().buttons, platform::MessageButtons::YesNoCancel);
    }
    QCOMPARE(wentOn, goesOn);
    // Only a close that went through hides the window. The other commands leave it visible
    // whatever the answer.
    QCOMPARE(form.isVisible(), command != "close" || !goesOn);
    if (untitled)
        QCOMPARE(dialogs->saveRequests.size(), answer == platform::IDYES ? 1 : 0);
    else
        QCOMPARE(bytesOf(path), saved ? QByteArray("on disk edited") : QByteArray("on disk"));
    // Whichever way a command is stopped, the edit must still be in the editor and still count as
    // unsaved.
    if (!goesOn) {
        QVERIFY(form.Memo1->text().endsWith(QLatin1String(" edited")));
        QVERIFY(form.isModified);
    }
}

void TestDocumentIo::declinedLossySaveKeepsWindowOpen()
{
    const QString path = dir->filePath("doc.txt");
    writeBytes(path, "on disk");
    TformMain form(args());
    open(form, path);
    form.Memo1->insertPlainText(QStringLiteral("\u0416"));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // The order is that of the boxes: Yes to saving the changes, then No to losing the character
    // that code page 1252 lacks. The declined save has to reach close() as a refusal, or the edit
    // would be lost with the window.
    boxes->answers << platform::IDYES << platform::IDNO;
    QVERIFY(!form.close());
    QCOMPARE(boxes->shown.size(), 2);
    QVERIFY(form.isVisible());
    QCOMPARE(bytesOf(path), QByteArray("on disk"));
    QVERIFY(form.isModified);
}

// ---- failures ----

void TestDocumentIo::failedWrite_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Save As into a folder that does not exist") << "missing folder";
    QTest::newRow("Save As onto a folder") << "folder";
    QTest::newRow("Save over a read-only file") << "read-only";
}

void TestDocumentIo::failedWrite()
{
    QFETCH(QString, how);
    const QString path = dir->filePath("doc.txt");
    writeBytes(path, "on disk");
    TformMain form(args());
    open(form, path);
    form.Memo1->insertPlainText(QStringLiteral("new "));
    const DocumentSnapshot before = snapshot(form);

    QString target = path;
    if (how == "read-only") {
        // Only the file loses its write permission; the folder stays writable, so replacing the
        // file by a rename would still be possible. The save must be refused all the same.
        // stopDocumentTest() makes the file writable again.
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
        form.Save1Click();
    } else {
        target = how == "folder" ? dir->path() : dir->filePath("no/such/folder/doc.txt");
        dialogs->saveAnswers.enqueue({true, target, 0, 0});
        QVERIFY(!form.SaveDocumentAs());
    }
    QCOMPARE(boxes->shown.size(), 1);
    QCOMPARE(boxes->shown.front().icon, platform::MessageIcon::Error);
    // The box names the target that failed, which for Save As is the new path and not the current
    // file. The next check asks for a reason after the line break.
    QVERIFY2(boxes->shown.front().text.startsWith(target + "\n"), qPrintable(errorTexts()));
    QVERIFY(boxes->shown.front().text.size() > target.size() + 1);
    // A failed Save As must not take over the new name or encoding, and the document stays
    // modified so that the user can try again.
    QVERIFY(snapshot(form) == before);
    QCOMPARE(bytesOf(path), QByteArray("on disk"));
    // Hidden files are listed too, so a temporary file left behind by the failed write would show
    // up here.
    QCOMPARE(QDir(dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"doc.txt"});
}

// A kind that badInput() doesn't build itself is the name of a fixture to copy. `reasonPart` is a
// piece of the reason expected in the error box.
void TestDocumentIo::badInput_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("reasonPart");
    QTest::newRow("missing file") << "missing" << 0 << "No such file";
    QTest::newRow("a folder") << "folder" << 0 << "directory";
    QTest::newRow("binary: NUL bytes") << "binary.nfo" << 0 << "NUL";
    QTest::newRow("UTF-16 without mark read as ANSI") << "utf16-nomark" << 0 << "NUL";
    QTest::newRow("invalid UTF-8 behind a mark") << "bad_utf8.txt" << 0 << "UTF-8";
    // Under Default this fixture opens without trouble in roundTripIsByteExact(); it is the choice
    // of UTF-8 that makes its bytes invalid.
    QTest::newRow("invalid UTF-8, UTF-8 chosen") << "cp1251.txt" << 2 << "UTF-8";
    QTest::newRow("odd-length UTF-16") << "odd_utf16.txt" << 0 << "odd number";
    QTest::newRow("odd-length, UTF-16 BE chosen") << "crcrlf.nfo" << 4 << "odd number";
    // The expected number is worked out from the limit itself, so changing kMaxDocumentBytes
    // doesn't break the row.
    QTest::newRow("above the size limit") << "huge" << 0 << QString::number(kMaxDocumentBytes / (1024 * 1024)) + " MB";
    QTest::newRow("a pipe") << "fifo" << 0 << "regular";
}

void TestDocumentIo::badInput()
{
    QFETCH(QString, kind);
    QFETCH(int, position);
    QFETCH(QString, reasonPart);
    QString path;
    if (kind == "missing") {
        path = dir->filePath("missing.nfo");
    } else if (kind == "folder") {
        path = dir->filePath("folder.nfo");
        QVERIFY(QDir().mkpath(path));
    } else if (kind == "utf16-nomark") {
        path = dir->filePath("u16.txt");
        writeBytes(path, QByteArray("h\0i\0", 4));
    } else if (kind == "huge") {
        path = dir->filePath("huge.txt");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // One byte above the limit, the smallest size that must be refused.
        QVERIFY(f.resize(kMaxDocumentBytes + 1)); // sparse
    } else if (kind == "fifo") {
        path = dir->filePath("pipe.nfo");
        // Opening a pipe for reading normally waits for a writer, and there is none here, so a
        // load that didn't recognise the pipe could hang instead of reporting an error.
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else {
        // The prefix keeps the copy apart from the good document opened next and leaves the
        // extension alone, which matters because it helps decide the encoding.
        path = copied(qPrintable(kind), "bad-" + kind);
    }

    const QString good = copied("utf8_bom.txt");
    TformMain form(args());
    open(form, good);
    // The unsaved edit makes the snapshot stricter: a load that cleared the editor before finding
    // the error would lose "kept ".
    form.Memo1->insertPlainText(QStringLiteral("kept "));
    const DocumentSnapshot before = snapshot(form);
    QVERIFY(before.modified);

    boxes->answers.enqueue(platform::IDNO); // drop the changes: the load decides
    open(form, path, position);
    QCOMPARE(boxes->shown.size(), 2);
    // The first box is the save prompt, answered No, and the second is the error. Even after that
    // No the edit survives, because the old document may only be dropped once the new one has been
    // read.
    const ShownBox &error = boxes->shown.at(1);
    QCOMPARE(error.icon, platform::MessageIcon::Error);
    QVERIFY2(error.text.startsWith(MessageText(Msg::string_openFileFailed) + path + "\n"), qPrintable(error.text));
    QVERIFY2(error.text.contains(reasonPart), qPrintable(error.text));
    QVERIFY(snapshot(form) == before);
    QVERIFY(form.Reopen1->isEnabled());
    // The path is empty as long as no load has made a cleaned copy; if one was made, the failure
    // must have removed it too.
    if (!TempFilePath().isEmpty())
        QVERIFY(!QFile::exists(TempFilePath()));
}

void TestDocumentIo::commandLineFile_data()
{
    QTest::addColumn<bool>("exists");
    QTest::newRow("existing file") << true;
    QTest::newRow("missing file") << false;
}

void TestDocumentIo::commandLineFile()
{
    QFETCH(bool, exists);
    const QString path = exists ? copied("allbytes.nfo") : dir->filePath("missing.nfo");
    // The first argument is the program's own name, and the file follows it. The load happens
    // within the constructor, so the checks below need no event loop.
    TformMain form({args().front(), path});
    if (exists) {
        QVERIFY2(boxes->shown.isEmpty(), qPrintable(errorTexts()));
        QCOMPARE(form.currentFile, path);
        QCOMPARE(form.windowTitle(), QStringLiteral("allbytes.nfo - Orvane"));
        QVERIFY(form.isNfoProfile);
        QVERIFY(form.Reopen1->isEnabled());
    } else {
        QCOMPARE(boxes->shown.size(), 1);
        QVERIFY(boxes->shown.front().text.startsWith(MessageText(Msg::string_openFileFailed) + path + "\n"));
        // A failed start file leaves the same state as a start without one: no name, an empty
        // editor and nothing to reopen.
        QCOMPARE(form.currentFile, QStringLiteral("0"));
        QCOMPARE(form.Memo1->text(), QString());
        QCOMPARE(form.windowTitle(), QStringLiteral("Orvane"));
        QVERIFY(!form.Reopen1->isEnabled());
    }
    QVERIFY(!form.isModified);
}

void TestDocumentIo::reopenFollowsCurrentFile()
{
    TformMain form(args());
    QVERIFY(!form.Reopen1->isEnabled());
    const QString path = copied("cp1251.txt");
    open(form, path);
    QVERIFY(form.Reopen1->isEnabled());
    // The document is unmodified, so New asks nothing. It also resets the encoding, so that the
    // next document doesn't inherit that of the closed one.
    form.New1Click();
    QVERIFY(!form.Reopen1->isEnabled());
    QCOMPARE(form.documentEncoding, TextEncoding::None);
    QCOMPARE(form.windowTitle(), QStringLiteral("Orvane"));
}

void TestDocumentIo::reopenKeepsViewAndShowsDisk()
{
    QByteArray bytes;
    for (int i = 0; i < 300; ++i)
        bytes += "line " + QByteArray::number(i) + "\r\n";
    const QString path = dir->filePath("long.txt");
    writeBytes(path, bytes);
    TformMain form(args());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    open(form, path);
    const int start = form.Memo1->lineIndex(150);
    form.Memo1->setSelStart(start);
    form.Memo1->setSelLength(4);
    const int top = form.Memo1->firstVisibleLine();
    QVERIFY(top > 0);

    // The new first line pushes the old text 17 characters down. The selection is kept by its
    // offsets and not by its words, so the same `start` now covers other text.
    writeBytes(path, "changed on disk\r\n" + bytes);
    form.Reopen1->trigger();
    QVERIFY(boxes->shown.isEmpty());
    QVERIFY(form.Memo1->text().startsWith(QLatin1String("changed on disk")));
    QCOMPARE(form.Memo1->selStart(), start);
    QCOMPARE(form.Memo1->selLength(), 4);
    QCOMPARE(form.Memo1->firstVisibleLine(), top);
    QVERIFY(!form.isModified);
}

// Only the class declaration has to come before this line; the test functions defined below it are
// joined in by the linker.
QTEST_MAIN(TestDocumentIo)
// A load of several pieces in a shown window: the status bar's bar shows its
// progress, a close asked meanwhile is refused, and the bytes survive.
void TestDocumentIo::longLoadShowsProgress()
{
    QByteArray bytes;
    // Three pieces or more, so that the load reports progress at least three times. Each art
    // character takes one byte, which makes the size in bytes the number of characters as well.
    for (int i = 0; bytes.size() < 3 * TMemoPad::TextPiece; ++i)
        bytes += "row " + QByteArray::number(i) + " \xDB\xDB\xB2\r\n";
    const QString path = dir->filePath(QStringLiteral("large.txt"));
    writeBytes(path, bytes);

    TformMain form(args());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Without a delay the bar appears at the first report; otherwise a quick load could end before
    // it was ever shown.
    form.workProgressDelayMs = 0;
    int steps = 0;
    bool barShown = false;
    bool closeRefused = true;
    connect(form.Memo1, &TMemoPad::workProgress, &form, [&] {
        ++steps;
        barShown = barShown || form.WorkProgress->isVisible();
        // Asks the window to close in the middle of the load, at each report. Once a close gets
        // through, the flag stays false and no further close is tried.
        closeRefused = closeRefused && !form.close() && form.isVisible();
    });
    open(form, path);
    QVERIFY2(boxes->shown.isEmpty(), qPrintable(errorTexts()));

    // This check also gives `closeRefused` its meaning, since the flag starts out true and would
    // stay so if no report ever came.
    QVERIFY(steps >= 3);
    QVERIFY(barShown);
    QVERIFY(closeRefused);
    QVERIFY(!form.WorkProgress->isVisible());
    QVERIFY(!form.IsWorking());
    QVERIFY(!form.isModified);
    form.Save1Click();
    QCOMPARE(bytesOf(path), bytes);
}

void TestDocumentIo::commandLineFileLoadsBeforeOrAfterShow_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("loadedBeforeShow");
    QTest::newRow("small: in place before the window shows") << qint64(64 * 1024) << true;
    // The test adds rows until this size is reached, so the file is at the threshold or a little
    // above it, and loading is put off until the window shows.
    QTest::newRow("large: loaded in the shown window, with its progress")
        << TformMain::LoadAfterShowBytes << false;
}

void TestDocumentIo::commandLineFileLoadsBeforeOrAfterShow()
{
    QFETCH(qint64, size);
    QFETCH(bool, loadedBeforeShow);
    QByteArray bytes;
    for (int i = 0; bytes.size() < size; ++i)
        bytes += "row " + QByteArray::number(i) + " \xDB\xB2\r\n";
    const QString path = dir->filePath(QStringLiteral("start.txt"));
    writeBytes(path, bytes);

    TformMain form(args() << path);
    // Checked before any event runs: a small file is already the current one here, while a large
    // one must still be waiting.
    QCOMPARE(form.currentFile == path, loadedBeforeShow);
    // The window names its file from its first showing, loaded or not yet.
    QCOMPARE(form.windowTitle(), QStringLiteral("start.txt - Orvane"));
    form.workProgressDelayMs = 0;
    bool shownWhileLoading = false;
    // Connected after the constructor, so a load that finished inside it goes unseen, and the flag
    // stays false for the small file.
    connect(form.Memo1, &TMemoPad::workProgress, &form,
            [&] { shownWhileLoading = shownWhileLoading || form.WorkProgress->isVisible(); });
    form.show();
    // Runs the event loop until the file is in place, which the large file needs because its load
    // starts only after show().
    QTRY_COMPARE(form.currentFile, path);
    QVERIFY2(boxes->shown.isEmpty(), qPrintable(errorTexts()));
    QCOMPARE(shownWhileLoading, !loadedBeforeShow);
    QCOMPARE(form.windowTitle(), QStringLiteral("start.txt - Orvane"));
    QVERIFY(!form.isModified);
    QVERIFY(!form.IsWorking());
    form.Save1Click();
    QCOMPARE(bytesOf(path), bytes);
}

// A large file that turns out not to be text leaves the window as it was
// before: no file, and a title that names none.
void TestDocumentIo::largeCommandLineFileThatFailsNamesNoFile()
{
    // Exactly the threshold size, so the load is put off until after show(). The NUL in the middle
    // makes it binary, and the error comes when the title already names the file.
    QByteArray bytes(int(TformMain::LoadAfterShowBytes), 'a');
    bytes[bytes.size() / 2] = '\0';
    const QString path = dir->filePath(QStringLiteral("binary.txt"));
    writeBytes(path, bytes);

    TformMain form(args() << path);
    QCOMPARE(form.windowTitle(), QStringLiteral("binary.txt - Orvane"));
    form.show();
    // The failure happens while the event loop runs, so the test waits for the box; the title and
    // the file name are only worth checking after that.
    QTRY_VERIFY(!boxes->shown.isEmpty());
    QCOMPARE(form.currentFile, QStringLiteral("0"));
    QCOMPARE(form.windowTitle(), QStringLiteral("Orvane"));
}

#include "tst_document_io.moc"
