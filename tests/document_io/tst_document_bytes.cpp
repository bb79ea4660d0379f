// A file's bytes through an unedited open and save in the real main window:
// separators that are no line breaks, UTF-8 without a mark, doubled CRs
// wherever they are, UTF-16 characters whose bytes look like CRs, and the
// size limit of the file the user opened.

#include "document_window_test.h"

#include "documents/document_files.h"
#include "documents/text_loader.h"
#include "editor/Tmemopad.h"
#include "messages/message_table.h"
#include "settings/settings_store.h"

#include <QLabel>
#include <QTextDocument>
#include <QtTest>

namespace {

// Writes the byte order mark and then both bytes of each UTF-16 unit: "a" is FF FE 61 00 in little
// endian and FE FF 00 61 in big endian. Characters outside the basic plane go out as their two
// surrogates.
QByteArray utf16(const QString &text, bool bigEndian)
{
    QByteArray out(bigEndian ? "\xFE\xFF" : "\xFF\xFE", 2);
    for (const QChar c : text) {
        const char high = char(c.unicode() >> 8), low = char(c.unicode() & 0xFF);
        out.append(bigEndian ? high : low);
        out.append(bigEndian ? low : high);
    }
    return out;
}

QByteArray repeated(const QByteArray &piece, int times)
{
    QByteArray out;
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

} // namespace

// The usual course is to write bytes, open them through the menu command, compare the editor's
// text and save without an edit. The file must then hold the same bytes, or the cleaned ones where
// breaks were repaired.
class TestDocumentBytes : public DocumentWindowTest {
    Q_OBJECT

private slots:
    void init() { startDocumentTest(); }
    void cleanup()
    {
        // The limit is shared by the whole program. Resetting it here also covers a test that
        // stopped halfway.
        SetMaxDocumentBytesOverride(0);
        stopDocumentTest();
    }

    void separatorsStayCharacters_data();
    void separatorsStayCharacters();

    void utf8WithoutMark_data();
    void utf8WithoutMark();
    void utf8WithoutMarkKeepsItsForm();

    void lateDoubledCrIsCleaned();
    void utf16WorksInItsUnits_data();
    void utf16WorksInItsUnits();

    void sizeLimitIsTheOpenedFiles();
    void lossySaveAsSameEncodingReloads();
};

// ---- separators ----

void TestDocumentBytes::separatorsStayCharacters_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text"); // as the editor gives it back
    QTest::addColumn<int>("lines");
    // Holds all four separators but only one CR LF, so the editor must count two lines.
    const QString all = QStringLiteral("a\u2028b\u2029c\uFDD0d\uFDD1e\r\nf");
    QTest::newRow("UTF-8, U+2028") << "a.txt" << QByteArray("\xEF\xBB\xBF" "a\xE2\x80\xA8" "b")
                                   << QStringLiteral("a\u2028b") << 1;
    // The literals are split where the next letter is a hexadecimal digit, which would otherwise
    // be taken into the escape before it.
    QTest::newRow("UTF-8, U+2029 then a break")
        << "a.txt" << QByteArray("\xEF\xBB\xBF" "a\xE2\x80\xA9" "b\r\nc") << QStringLiteral("a\u2029b\r\nc") << 2;
    // Qt's text document uses these two code points internally to mark the start and end of a
    // frame, and its plain text output turns them into line breaks.
    QTest::newRow("UTF-8, frame marks U+FDD0 U+FDD1")
        << "a.txt" << QByteArray("\xEF\xBB\xBF\xEF\xB7\x90x\xEF\xB7\x91\r\nz") << QStringLiteral("\uFDD0x\uFDD1\r\nz")
        << 2;
    QTest::newRow("UTF-8 without a mark, nfo") << "a.nfo" << QByteArray("\xE2\x96\x88\xE2\x80\xA8\xE2\x96\x88")
                                               << QStringLiteral("\u2588\u2028\u2588") << 1;
    QTest::newRow("UTF-16 LE, all four") << "a.txt" << utf16(all, false) << all << 2;
    QTest::newRow("UTF-16 BE, all four") << "a.txt" << utf16(all, true) << all << 2;
}

// Only CR LF, CR and LF break a loaded file's lines; the other separators
// are characters of their line and go back to the file as they came.
void TestDocumentBytes::separatorsStayCharacters()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QFETCH(int, lines);
    const QString path = dir->filePath(name);
    writeBytes(path, bytes);

    TformMain form(args());
    open(form, path);
    QVERIFY2(boxes->shown.isEmpty(), qPrintable(errorTexts()));
    QCOMPARE(form.Memo1->text(), text);
    // Loading such characters must not count as an edit.
    QVERIFY(!form.isModified);
    QCOMPARE(form.Memo1->getLineCount(), lines);
    // The position after the last character must lie on the last line, so the line lookup has to
    // agree with the line count.
    QCOMPARE(form.Memo1->lineFromChar(form.Memo1->textLength()), lines - 1);
    // The first line reaches up to the first CR LF and contains any separators before it.
    QCOMPARE(form.Memo1->lineText(0), text.section(QStringLiteral("\r\n"), 0, 0));
    form.Memo1->setSelStart(0);
    // Selecting the full text length must give the same string as text(), so positions and lengths
    // have to match what text() returns.
    form.Memo1->setSelLength(form.Memo1->textLength());
    QCOMPARE(form.Memo1->selText(), text);

    form.Save1Click();
    QVERIFY2(boxes->shown.isEmpty(), qPrintable(errorTexts()));
    QCOMPARE(bytesOf(path), bytes);
}

// ---- UTF-8 without a mark ----

void TestDocumentBytes::utf8WithoutMark_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("encoding");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("indicator");
    QTest::addColumn<int>("saveIndex");
    using E = TextEncoding;
    // Valid UTF-8 with characters of two and three bytes. The three rows that use it differ only
    // in the file name, and the result must not depend on it.
    const QByteArray utf8Art("\xE2\x96\x80\xE2\x96\x88 caf\xC3\xA9\r\n");
    const QString utf8Text = QStringLiteral("\u2580\u2588 caf\u00e9\r\n");
    // The default save entry is 0 ("Default").
    QTest::newRow("nfo") << "a.nfo" << utf8Art << int(E::Utf8NoMark) << utf8Text << "UTF-8" << 2;
    QTest::newRow("diz") << "file_id.diz" << utf8Art << int(E::Utf8NoMark) << utf8Text << "UTF-8" << 2;
    QTest::newRow("txt") << "a.txt" << utf8Art << int(E::Utf8NoMark) << utf8Text << "UTF-8" << 2;
    // Pure ASCII is valid UTF-8 too, but it is not treated as such: the indicator stays empty, the
    // save entry stays 0, and the file name decides between code page 1252 and the system code
    // page.
    QTest::newRow("pure ASCII nfo: code page 1252") << "a.nfo" << QByteArray("plain\r\n") << int(E::Western1252)
                                                   << QStringLiteral("plain\r\n") << "" << 0;
    QTest::newRow("pure ASCII txt: system code page") << "a.txt" << QByteArray("plain\r\n") << int(E::None)
                                                     << QStringLiteral("plain\r\n") << "" << 0;
    // These bytes are not valid UTF-8, since the lead byte DB is followed by another DB. They are
    // read as code page 1252, one character a byte, which lets the save restore them.
    QTest::newRow("code page 437 art") << "a.nfo" << QByteArray("\xDB\xDB\xB2\xB1\xB0\xDC\xDF\xC9\xCD\xBB\r\n")
                                       << int(E::Western1252)
                                       << QStringLiteral("\u00db\u00db\u00b2\u00b1\u00b0\u00dc\u00df\u00c9\u00cd\u00bb\r\n")
                                       << "" << 0;
    // The last character lacks its third byte, so the whole file counts as not UTF-8. Even the
    // complete C3 A9 is then read as two characters, and 96 becomes U+2013.
    QTest::newRow("valid UTF-8 up to a cut last character")
        << "a.txt" << QByteArray("caf\xC3\xA9 \xE2\x96") << int(E::None) << QStringLiteral("caf\u00c3\u00a9 \u00e2\u2013")
        << "" << 0;
    // Indicator and save entry are the same as without a mark. Only the encoding differs, and it
    // makes the save write the mark again.
    QTest::newRow("UTF-8 with a mark") << "a.nfo" << QByteArray("\xEF\xBB\xBF" "caf\xC3\xA9") << int(E::Utf8)
                                       << QStringLiteral("caf\u00e9") << "UTF-8" << 2;
}

void TestDocumentBytes::utf8WithoutMark()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(int, encoding);
    QFETCH(QString, text);
    QFETCH(QString, indicator);
    QFETCH(int, saveIndex);
    const QString path = dir->filePath(name);
    writeBytes(path, bytes);

    TformMain form(args());
    // Switches on the status bar item whose text is compared below.
    form.SetSetting(form.settings().showStatusBarItemUnicode, QStringLiteral("1"));
    open(form, path);
    QVERIFY2(boxes->shown.isEmpty(), qPrintable(errorTexts()));
    QCOMPARE(int(form.documentEncoding), encoding);
    QCOMPARE(form.Memo1->text(), text);
    QCOMPARE(form.statusPanels[4]->text(), indicator);
    QCOMPARE(form.saveDialogEncodingIndex, saveIndex);

    form.Save1Click();
    QVERIFY2(boxes->shown.isEmpty(), qPrintable(errorTexts()));
    // For the rows without a mark this also proves that saving does not add one.
    QCOMPARE(bytesOf(path), bytes);
}

// Save keeps the form, an edit included; Save As keeps it with the entry
// left as it was and changes it only for an encoding the user picks.
void TestDocumentBytes::utf8WithoutMarkKeepsItsForm()
{
    const QString path = dir->filePath("a.txt");
    writeBytes(path, "caf\xC3\xA9\r\n");
    TformMain form(args());
    open(form, path);
    form.Memo1->setSelStart(form.Memo1->textLength());
    form.Memo1->scrollCaret();
    form.Memo1->insertPlainText(QStringLiteral("\u00fc"));
    form.Save1Click();
    // The new character is written as its two UTF-8 bytes C3 BC, and no mark appears at the start.
    QCOMPARE(bytesOf(path), QByteArray("caf\xC3\xA9\r\n\xC3\xBC"));
    QCOMPARE(form.documentEncoding, TextEncoding::Utf8NoMark);

    QCOMPARE(form.saveDialogEncodingIndex, 2);
    const QString same = dir->filePath("same.txt");
    // Entry 2 is the one already selected, so the file stays without a mark although files with a
    // mark use the same entry.
    QVERIFY(saveAs(form, same, 2));
    QCOMPARE(bytesOf(same), QByteArray("caf\xC3\xA9\r\n\xC3\xBC"));
    QCOMPARE(form.documentEncoding, TextEncoding::Utf8NoMark);

    const QString wide = dir->filePath("wide.txt");
    // Picking another entry changes the form: the file becomes UTF-16 LE with its mark, and the
    // document keeps that encoding from then on.
    QVERIFY(saveAs(form, wide, 3));
    QCOMPARE(bytesOf(wide), utf16(QStringLiteral("caf\u00e9\r\n\u00fc"), false));
    QCOMPARE(form.documentEncoding, TextEncoding::Utf16LE);
    QVERIFY2(boxes->shown.isEmpty(), qPrintable(errorTexts()));
}

// ---- doubled CRs ----

void TestDocumentBytes::lateDoubledCrIsCleaned()
{
    // 2000 bytes of art before the first CR CR LF.
    const QByteArray head = repeated(QByteArray(78, '\xDB') + "\r\n", 25);
    // 25 rows of 78 characters and a CR LF are 25 * 80 = 2000 bytes, so a search for doubled CRs
    // limited to the start of the file would miss this one.
    QCOMPARE(head.size(), 2000);
    const QString path = dir->filePath("late.nfo");
    writeBytes(path, head + "x\r\r\ny\r\n");

    TformMain form(args());
    open(form, path);
    QVERIFY2(boxes->shown.isEmpty(), qPrintable(errorTexts()));
    // 25 rows of art, x, y and the empty line after the last break make 28. A doubled CR left in
    // place would add another line.
    QCOMPARE(form.Memo1->getLineCount(), 28);
    QCOMPARE(form.Memo1->lineText(25), QStringLiteral("x"));
    QCOMPARE(form.Memo1->lineText(26), QStringLiteral("y"));
    // No temporary copy may remain once the document is open.
    QVERIFY(!QFile::exists(TempFilePath()));

    form.Save1Click();
    // The save writes the cleaned text, so this file does not get its old bytes back: CR CR LF has
    // become CR LF.
    QCOMPARE(bytesOf(path), head + "x\r\ny\r\n");
}

void TestDocumentBytes::utf16WorksInItsUnits_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("saved");
    // In little endian U+0D2E is 2E 0D and CR is 0D 00, so two 0D bytes stand side by side without
    // being two CRs. The length is given because of the zero bytes.
    const QByteArray malayalamCrLf("\xFF\xFE\x2E\x0D\x0D\x00\x0A\x00", 8);
    QTest::newRow("LE: U+0D2E before CR LF") << malayalamCrLf << QStringLiteral("\u0D2E\r\n") << malayalamCrLf;
    // A lone CR is a line break, saved as CR LF.
    QTest::newRow("LE: U+0D2E, CR, @") << QByteArray("\xFF\xFE\x2E\x0D\x0D\x00\x40\x00", 8)
                                       << QStringLiteral("\u0D2E\r\n@")
                                       << QByteArray("\xFF\xFE\x2E\x0D\x0D\x00\x0A\x00\x40\x00", 10);
    // Here the low byte of CR meets the high byte of U+0D2E, again 0D 0D. Both CRs are single
    // breaks and gain an LF each, so 10 bytes become 14.
    QTest::newRow("BE: a, CR, U+0D2E, CR") << QByteArray("\xFE\xFF\x00\x61\x00\x0D\x0D\x2E\x00\x0D", 10)
                                           << QStringLiteral("a\r\n\u0D2E\r\n")
                                           << QByteArray("\xFE\xFF\x00\x61\x00\x0D\x00\x0A\x0D\x2E\x00\x0D\x00\x0A", 14);
    // Two real CR units before an LF are still reduced to one, so working in units does not switch
    // the cleaning off.
    QTest::newRow("LE: a real CR CR LF is cleaned") << utf16(QStringLiteral("a\r\r\nb"), false)
                                                    << QStringLiteral("a\r\nb") << utf16(QStringLiteral("a\r\nb"), false);
    QTest::newRow("BE: a real CR CR LF is cleaned") << utf16(QStringLiteral("a\r\r\nb"), true)
                                                    << QStringLiteral("a\r\nb") << utf16(QStringLiteral("a\r\nb"), true);
}

void TestDocumentBytes::utf16WorksInItsUnits()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QFETCH(QByteArray, saved);
    const QString path = dir->filePath("wide.txt");
    writeBytes(path, bytes);

    TformMain form(args());
    open(form, path);
    QVERIFY2(boxes->shown.isEmpty(), qPrintable(errorTexts()));
    QCOMPARE(form.Memo1->text(), text);
    form.Save1Click();
    // The expected bytes have their own column because repaired breaks make the saved file differ
    // from the one opened.
    QCOMPARE(bytesOf(path), saved);
}

// ---- the size limit ----

// The limit applies to the file the user opened; its cleaned copy may be
// larger, since every LF becomes CR LF.
void TestDocumentBytes::sizeLimitIsTheOpenedFiles()
{
    // The limit is 1,048,576 bytes: the file is below it, its copy with CR LF above it.
    SetMaxDocumentBytesOverride(1024 * 1024);
    const QByteArray lines = repeated("abcdefgh\n", 110000); // 990,000 bytes, copy 1,100,000
    const QString path = dir->filePath("lf.txt");
    // The CR CR LF at the start gives the loader something to clean, so that a larger copy comes
    // into play.
    writeBytes(path, "\r\r\n" + lines);

    TformMain form(args());
    open(form, path);
    QVERIFY2(boxes->shown.isEmpty(), qPrintable(errorTexts()));
    QCOMPARE(form.currentFile, path);
    // 110000 lines, the empty one before them and the empty one after the last break.
    QCOMPARE(form.Memo1->getLineCount(), 110002);

    const QString tooLarge = dir->filePath("large.txt");
    // 117000 lines of 9 bytes are 1,053,000 bytes, just over the limit.
    writeBytes(tooLarge, lines + repeated("abcdefgh\n", 7000));
    open(form, tooLarge);
    QCOMPARE(boxes->shown.size(), 1);
    QVERIFY2(boxes->shown.front().text.contains(QStringLiteral("1 MB")), qPrintable(errorTexts()));
    // A refused file leaves the document that was open before in place.
    QCOMPARE(form.currentFile, path);
}

// ---- lossy saves ----

void TestDocumentBytes::lossySaveAsSameEncodingReloads()
{
    const QString path = dir->filePath("a.txt");
    writeBytes(path, "abc\r\n");
    TformMain form(args());
    open(form, path);
    form.Memo1->setSelStart(form.Memo1->textLength());
    form.Memo1->scrollCaret();
    // U+0416 does not exist in code page 1252, which the base class sets as the system code page,
    // while the z after it does.
    form.Memo1->insertPlainText(QStringLiteral("\u0416z"));

    // Queued beforehand, because the question about lost characters comes up while saveAs is
    // running.
    boxes->answers.enqueue(platform::IDYES);
    const QString target = dir->filePath("b.txt");
    // Passing the current entry keeps the encoding, so the reload must come from the loss and not
    // from a change of encoding.
    QVERIFY(saveAs(form, target, form.saveDialogEncodingIndex));
    QCOMPARE(boxes->shown.size(), 1);
    // Only the character without a place in the code page becomes a question mark; the z is kept.
    QCOMPARE(bytesOf(target), QByteArray("abc\r\n?z"));
    // The editor shows what the file now holds, not the lost character.
    QCOMPARE(form.Memo1->text(), QStringLiteral("abc\r\n?z"));
    // After the reload the editor and the new file agree, so nothing is left to save.
    QVERIFY(!form.isModified);
    QCOMPARE(form.currentFile, target);
}

QTEST_MAIN(TestDocumentBytes)
#include "tst_document_bytes.moc"
