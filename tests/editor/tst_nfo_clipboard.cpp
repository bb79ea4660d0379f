// Block art on the clipboard: the mapping between the characters of an NFO
// document read in code page 1252 and the Unicode of the code page 437 glyphs
// it shows, the editor's copy and paste through the real clipboard, the main
// window end to end (open, copy, paste, save, compare bytes), and the Find
// window's edit field.

#include "document_io/document_window_test.h"
#include "editor/Tmemopad.h"
#include "editor/nfo_clipboard.h"
#include "main/form01_main.h"
#include "memo_test_support.h"
#include "platform/codecs.h"
#include "settings/settings_store.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QtTest>

namespace {

// The characters code page 1252 reads the bytes as, which is what an NFO
// document holds.
QString cp1252(const QByteArray &bytes)
{
    return decodeCodePage(bytes, kCodePageWestern);
}

// Read as raw bytes, without decoding, so that the tests can compare a saved file with it byte by
// byte. The fixture folder is a string literal macro, joined to the rest of the path at compile
// time.
QByteArray artFixture()
{
    return bytesOf(QStringLiteral(ORVANE_FIXTURES "/editor/block_art.nfo"));
}

QString nfoMime()
{
    return QString::fromLatin1(kNfoTextMimeType);
}

// What another program puts on the clipboard: plain text only.
void putPlainText(const QString &text)
{
    // The clipboard takes ownership of the data object, so it has to come from new and must not be
    // deleted here.
    auto *data = new QMimeData;
    data->setText(text);
    QApplication::clipboard()->setMimeData(data);
}

} // namespace

// The folder dir, the message boxes in boxes, and the helpers open, args and errorTexts come from
// the base class. Qt Test calls init and cleanup around each data row, not just once for each
// test.
class TestNfoClipboard : public DocumentWindowTest {
    Q_OBJECT

private slots:
    void init() { startDocumentTest(); }
    void cleanup() { stopDocumentTest(); }

    // The mapping.
    void toUnicode_data();
    void toUnicode();
    void fromUnicode_data();
    void fromUnicode();
    void everyByteSurvivesTheRoundTrip();
    void mapsOnlyCodePage1252Documents_data();
    void mapsOnlyCodePage1252Documents();

    // The editor and the system clipboard.
    void copyInNfoProfileGivesBlocks();
    void copyInTextProfileIsUnchanged();
    void pasteInsideTheProgramIsExact();
    void pasteFromElsewhere_data();
    void pasteFromElsewhere();
    void dropChecksKeepTheirRules();
    void pasteKeepsFrameCharacters_data();
    void pasteKeepsFrameCharacters();

    // The main window end to end.
    void copiedRowPastedAtEndSavesSameBytes_data();
    void copiedRowPastedAtEndSavesSameBytes();
    void unicodeArtFromElsewhereSavesCodePage437();
    void clipboardFollowsTheOpenedDocument_data();
    void clipboardFollowsTheOpenedDocument();
    void copyOnSelectGivesBothForms();

    // The Find window's field.
    void lineEditPasteMaps_data();
    void lineEditPasteMaps();
    void lineEditContextMenuPasteMaps();
    void lineEditDropMaps();
    void lineEditTypingIsMapped();
    void lineEditCopyPasteIsExact();
};

// ---- the mapping ----

void TestNfoClipboard::toUnicode_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("unicode");
    QTest::newRow("full blocks") << QByteArray("\xdb\xdb\xdb") << QStringLiteral("\u2588\u2588\u2588");
    QTest::newRow("half blocks") << QByteArray("\xdc\xdd\xde\xdf") << QStringLiteral("\u2584\u258c\u2590\u2580");
    QTest::newRow("shades") << QByteArray("\xb0\xb1\xb2") << QStringLiteral("\u2591\u2592\u2593");
    QTest::newRow("double lines and corners")
        << QByteArray("\xc9\xcd\xbb\xba\xc8\xbc") << QStringLiteral("\u2554\u2550\u2557\u2551\u255a\u255d");
    QTest::newRow("single lines and corners")
        << QByteArray("\xda\xc4\xbf\xb3\xc0\xd9\xc5") << QStringLiteral("\u250c\u2500\u2510\u2502\u2514\u2518\u253c");
    QTest::newRow("ascii unchanged") << QByteArray("Hello, World! ~{}[]|\\ 0123")
                                     << QStringLiteral("Hello, World! ~{}[]|\\ 0123");
    // These three bytes also have glyphs in code page 437, but here they are layout and have to
    // stay as they are.
    QTest::newRow("tab, CR and LF kept") << QByteArray("\xdb\t\xdb\r\n\xdb\n")
                                         << QStringLiteral("\u2588\t\u2588\r\n\u2588\n");
    QTest::newRow("low bytes are the font's symbols")
        << QByteArray("\x01\x02\x03\x1a\x1b\x1c\x7f") << QStringLiteral("\u263a\u263b\u2665\u2192\u2190\u221f\u2302");
    // Code page 1252 has no characters for these five bytes. They still need a distinct character
    // in the document, or they could not be mapped to their glyphs or saved again.
    QTest::newRow("bytes 1252 leaves undefined")
        << QByteArray("\x81\x8d\x8f\x90\x9d") << QStringLiteral("\u00fc\u00ec\u00c5\u00c9\u00a5");
    // The literal is split before the "e" because a hex escape takes in all hex digits that
    // follow; "\xe1e" would be one escape and not two characters.
    QTest::newRow("accented letters") << QByteArray("\x82t\x82 Gr\x81\xe1" "e")
                                      << QStringLiteral("\u00e9t\u00e9 Gr\u00fc\u00dfe");
    // U+00A0 is on both sides of the mapping: as a document character it is byte 0xA0 and becomes
    // U+00E1, while as a result it stands for byte 0xFF. Text must therefore be mapped once only,
    // since a second pass would change it again.
    QTest::newRow("0xA0 and 0xFF") << QByteArray("\xa0\xff") << QStringLiteral("\u00e1\u00a0");
}

void TestNfoClipboard::toUnicode()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, unicode);
    QCOMPARE(NfoToUnicode(cp1252(bytes)), unicode);
}

// The way back is all or nothing. If one character has no byte in code page 437, the whole text is
// returned unchanged and the flag is false, so block art next to a euro sign stays as Unicode.
void TestNfoClipboard::fromUnicode_data()
{
    QTest::addColumn<QString>("unicode");
    QTest::addColumn<bool>("whole");
    // The code page 437 bytes of the result; ignored when not whole.
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("full blocks") << QStringLiteral("\u2588\u2588\u2588") << true << QByteArray("\xdb\xdb\xdb");
    QTest::newRow("shades") << QStringLiteral("\u2591\u2592\u2593") << true << QByteArray("\xb0\xb1\xb2");
    QTest::newRow("double box") << QStringLiteral("\u2554\u2550\u2557\n\u2551 \u2551\n\u255a\u2550\u255d")
                                << true << QByteArray("\xc9\xcd\xbb\n\xba \xba\n\xc8\xcd\xbc");
    QTest::newRow("single box") << QStringLiteral("\u250c\u2500\u2510\r\n\u2514\u2500\u2518") << true
                                << QByteArray("\xda\xc4\xbf\r\n\xc0\xc4\xd9");
    QTest::newRow("ascii unchanged") << QStringLiteral("plain text 42") << true << QByteArray("plain text 42");
    QTest::newRow("tab, CR and LF kept") << QStringLiteral("\u2588\t\u2588\r\u2588\n") << true
                                         << QByteArray("\xdb\t\xdb\r\xdb\n");
    // Two inputs can meet in one byte: the arrow U+2192 and the raw control U+001A both become
    // 0x1A.
    QTest::newRow("symbols and raw controls")
        << QStringLiteral("\u263a\u2192\u2302\u001a\u001c") << true << QByteArray("\x01\x1a\x7f\x1a\x1c");
    QTest::newRow("letters of code page 437") << QStringLiteral("\u00e9t\u00e9 \u00fc\u00a5")
                                              << true << QByteArray("\x82t\x82 \x81\x9d");
    QTest::newRow("a character without a byte: as it is")
        << QStringLiteral("\u2550\u2550 \u20ac") << false << QByteArray();
    // U+00DB is what a document holds for a full block, but as Unicode it is a letter that code
    // page 437 does not have. Text that is already in document form is thus left alone.
    QTest::newRow("the document's own characters: as they are")
        << QStringLiteral("\u00db\u00db") << false << QByteArray();
    QTest::newRow("other scripts: as they are") << QStringLiteral("\u2588 \u65e5\u672c \U0001F600") << false
                                                << QByteArray();
}

void TestNfoClipboard::fromUnicode()
{
    QFETCH(QString, unicode);
    QFETCH(bool, whole);
    QFETCH(QByteArray, bytes);
    // The flag starts as the opposite of the expected value, so the check fails if NfoFromUnicode
    // does not set it.
    bool mapped = !whole;
    const QString text = NfoFromUnicode(unicode, &mapped);
    QCOMPARE(mapped, whole);
    if (whole)
        QCOMPARE(text, cp1252(bytes));
    else
        QCOMPARE(text, unicode);
}

// Copy and paste of any document character through the Unicode alone.
void TestNfoClipboard::everyByteSurvivesTheRoundTrip()
{
    // The bytes are appended one at a time so that the zero byte is included; a string literal
    // passed as a plain pointer would end there.
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    const QString document = cp1252(all);
    const QString unicode = NfoToUnicode(document);
    // Every glyph is a character of its own: nothing collapses.
    QCOMPARE(QSet<QChar>(unicode.cbegin(), unicode.cend()).size(), 256);
    bool whole = false;
    QCOMPARE(NfoFromUnicode(unicode, &whole), document);
    QVERIFY(whole);
}

// The encodings are stored as int and cast back in the test, so the enum needs no registration
// with Qt's meta type system.
void TestNfoClipboard::mapsOnlyCodePage1252Documents_data()
{
    QTest::addColumn<int>("encoding");
    QTest::addColumn<int>("systemCodePage");
    QTest::addColumn<bool>("maps");
    using E = TextEncoding;
    QTest::newRow("code page 1252") << int(E::Western1252) << 1251 << true;
    // None and Ansi depend on the system code page and map only when it is 1252. Western1252 maps
    // under a 1251 system too, and the Unicode encodings do not map even under 1252.
    QTest::newRow("default, western system") << int(E::None) << 1252 << true;
    QTest::newRow("ANSI, western system") << int(E::Ansi) << 1252 << true;
    QTest::newRow("default, cyrillic system") << int(E::None) << 1251 << false;
    QTest::newRow("UTF-8") << int(E::Utf8) << 1252 << false;
    QTest::newRow("UTF-8 without mark") << int(E::Utf8NoMark) << 1252 << false;
    QTest::newRow("UTF-16") << int(E::Utf16LE) << 1252 << false;
}

void TestNfoClipboard::mapsOnlyCodePage1252Documents()
{
    QFETCH(int, encoding);
    QFETCH(int, systemCodePage);
    QFETCH(bool, maps);
    // The override must be set before the question, so that the answer comes from the row and not
    // from the machine running the test.
    SetSystemAnsiCodePageOverride(systemCodePage);
    QCOMPARE(NfoClipboardMaps(TextEncoding(encoding)), maps);
}

// ---- the editor and the system clipboard ----

void TestNfoClipboard::copyInNfoProfileGivesBlocks()
{
    auto memo = makeMemo();
    memo->setNfoClipboard(true);
    memo->setText(cp1252("\xdb\xdb\xb2\r\n\xc9\xcd\xbb"));
    memo->setSel(0, memo->textLength());
    memo->copy();
    const QMimeData *data = QApplication::clipboard()->mimeData();
    QVERIFY(data);
    // One copy leaves two forms on the clipboard: Unicode glyphs as plain text for other programs,
    // and the document's own characters as UTF-8 under the private type. Both have LF where the
    // document has CR and LF.
    QCOMPARE(data->text(), QStringLiteral("\u2588\u2588\u2593\n\u2554\u2550\u2557"));
    QCOMPARE(QString::fromUtf8(data->data(nfoMime())), cp1252("\xdb\xdb\xb2\n\xc9\xcd\xbb"));
}

void TestNfoClipboard::copyInTextProfileIsUnchanged()
{
    auto memo = makeMemo();
    // setNfoClipboard is not called here, so this also pins the default: document characters go
    // out as they are, and the private type is absent.
    memo->setText(cp1252("\xdb\xdb\r\nx"));
    memo->setSel(0, memo->textLength());
    memo->copy();
    const QMimeData *data = QApplication::clipboard()->mimeData();
    QVERIFY(data);
    QCOMPARE(data->text(), cp1252("\xdb\xdb\nx"));
    QVERIFY(!data->hasFormat(nfoMime()));
}

// A character that is no block art (pasted as it was earlier) would not come
// back through the Unicode alone; the private copy brings it back.
void TestNfoClipboard::pasteInsideTheProgramIsExact()
{
    auto from = makeMemo();
    from->setNfoClipboard(true);
    // U+65E5 has no byte in code page 437. If only the Unicode text were read back, that one
    // character would keep all the rest from being mapped, and the blocks would arrive as U+2588
    // and not as U+00DB.
    const QString text = cp1252("\xdb\xdb") + QStringLiteral("\u65e5\r\n") + cp1252("\x82\x81\x01\t\xcd");
    from->setText(text);
    from->setSel(0, from->textLength());
    from->copy();

    // A second memo does the pasting, so what arrives can only have travelled through the
    // clipboard.
    auto to = makeMemo();
    to->setNfoClipboard(true);
    to->setText(QStringLiteral("x"));
    to->setSelStart(1);
    to->paste();
    QCOMPARE(to->text(), QStringLiteral("x") + text);
}

void TestNfoClipboard::pasteFromElsewhere_data()
{
    QTest::addColumn<bool>("nfo");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("document");
    // The pasted text mixes LF with CR and LF, and the document ends up with CR and LF for both.
    QTest::newRow("box and blocks") << true << QStringLiteral("\u2554\u2550\u2557\n\u2551\u2588\u2551\r\n\u2591")
                                    << cp1252("\xc9\xcd\xbb\r\n\xba\xdb\xba\r\n\xb0");
    // U+2028 has no byte in code page 437 either, yet it does not stop the mapping: it becomes a
    // line break and the characters around it are mapped.
    QTest::newRow("line separators still break lines")
        << true << QStringLiteral("\u2550\u2028\u2550") << cp1252("\xcd\r\n\xcd");
    // Only the characters are left as they are. The line end still becomes CR and LF, so that step
    // does not depend on the mapping.
    QTest::newRow("unmappable: as it is")
        << true << QStringLiteral("\u2550 \u20ac\n") << QStringLiteral("\u2550 \u20ac\r\n");
    QTest::newRow("text profile: as it is") << false << QStringLiteral("\u2550\u2588") << QStringLiteral("\u2550\u2588");
}

void TestNfoClipboard::pasteFromElsewhere()
{
    QFETCH(bool, nfo);
    QFETCH(QString, pasted);
    QFETCH(QString, document);
    auto memo = makeMemo();
    memo->setNfoClipboard(nfo);
    putPlainText(pasted);
    memo->paste();
    QCOMPARE(memo->text(), document);
}

namespace {
// Adds no behaviour. The using declaration makes a method that is protected in Qt's text widgets
// callable from the test, and the call still runs TMemoPad's own code.
class ProbeMemo : public TMemoPad {
public:
    using TMemoPad::canInsertFromMimeData;
};

class ProbeLineEdit : public NfoLineEdit {
public:
    using NfoLineEdit::dropEvent;
};
} // namespace

void TestNfoClipboard::dropChecksKeepTheirRules()
{
    ProbeMemo memo;
    memo.setNfoClipboard(true);
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a.nfo"))});
    // Dragged files often carry their path as text too. The memo has to refuse them because of the
    // URLs, even though there is text it could insert.
    files.setText(QStringLiteral("/tmp/a.nfo"));
    QVERIFY(!memo.canInsertFromMimeData(&files));
    QMimeData own;
    // The two bytes are U+00DB in UTF-8, the document's form of a full block. There is no plain
    // text beside them, so the private type alone has to be enough.
    own.setData(nfoMime(), QByteArray("\xc3\x9b"));
    QVERIFY(memo.canInsertFromMimeData(&own));
    QMimeData none;
    none.setData(QStringLiteral("image/png"), QByteArray("x"));
    QVERIFY(!memo.canInsertFromMimeData(&none));
}

void TestNfoClipboard::pasteKeepsFrameCharacters_data()
{
    QTest::addColumn<bool>("nfo");
    QTest::newRow("text profile") << false;
    QTest::newRow("NFO profile") << true;
}

// U+FDD0 and U+FDD1 are characters of their line, also when pasted.
void TestNfoClipboard::pasteKeepsFrameCharacters()
{
    QFETCH(bool, nfo);
    auto memo = makeMemo();
    memo->setNfoClipboard(nfo);
    memo->setText(QStringLiteral("ab"));
    memo->setSelStart(1);
    // Qt's text document uses these two codes internally for the start and end of a frame and
    // treats them as block separators. A plain insertion could split the line, which is why the
    // line count is checked as well as the text.
    putPlainText(QStringLiteral("x\ufdd0y\ufdd1z"));
    memo->paste();
    QCOMPARE(memo->text(), QStringLiteral("ax\ufdd0y\ufdd1zb"));
    QCOMPARE(memo->getLineCount(), 1);
}

// ---- the main window ----

void TestNfoClipboard::copiedRowPastedAtEndSavesSameBytes_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("unicode");
    QTest::newRow("top of the frame") << 0
                                      << QStringLiteral("\u2554") + QString(10, QChar(0x2550)) + QStringLiteral("\u2557\n");
    QTest::newRow("blocks and shades")
        << 1 << QStringLiteral("\u2551 \u2588\u2588\u2593\u2592\u2591 \u2584\u2580  \u2551\n");
    QTest::newRow("letters, symbols, undefined bytes")
        << 3 << QStringLiteral(" Gr\u00fc\u00dfe \u00e9t\u00e9 \u263a\t\u00a5\u00ec\u00c5\u00c9\u2302\n");
}

// Follows one row of the fixture through open, copy, paste and save, and compares the bytes on
// disk. A character changed on the way out and not restored on the way back shows up as a
// different byte.
void TestNfoClipboard::copiedRowPastedAtEndSavesSameBytes()
{
    QFETCH(int, row);
    QFETCH(QString, unicode);
    const QString path = dir->filePath(QStringLiteral("art.nfo"));
    const QByteArray original = artFixture();
    writeBytes(path, original);
    // Splitting at LF removes only the LF, so a CR stays at the end of its row. Adding the LF
    // again at the end of the test gives the row's exact bytes.
    const QList<QByteArray> rows = original.split('\n');

    TformMain form(args());
    open(form, path);
    QVERIFY2(boxes->shown.isEmpty(), qPrintable(errorTexts()));
    // The .nfo file must have switched the window to the NFO profile. In the text profile the copy
    // would give the document's raw characters.
    QVERIFY(form.isNfoProfile);
    // The selection runs to the start of the next line and so includes the line end. That is why
    // each unicode value in the table ends with a line feed.
    form.Memo1->setSel(form.Memo1->lineIndex(row), form.Memo1->lineIndex(row + 1));
    form.Memo1->copy();
    QCOMPARE(QApplication::clipboard()->text(), unicode);

    form.Memo1->setSelStart(form.Memo1->textLength());
    form.Memo1->paste();
    form.Save1Click();
    QVERIFY2(boxes->shown.isEmpty(), qPrintable(errorTexts()));
    QCOMPARE(bytesOf(path), original + rows.at(row) + '\n');
}

void TestNfoClipboard::unicodeArtFromElsewhereSavesCodePage437()
{
    const QString path = dir->filePath(QStringLiteral("art.nfo"));
    writeBytes(path, QByteArray("art:\r\n"));
    TformMain form(args());
    open(form, path);
    // There is no private form here, only Unicode with bare LF. The saved file has to hold code
    // page 437 bytes with CR and LF, including 0x82 for the accented letter.
    putPlainText(QStringLiteral("\u2554\u2550\u2557\n\u2551\u2588\u2551\n\u255a\u2550\u255d \u2591\u2592\u2593 \u00e9\n"));
    form.Memo1->setSelStart(form.Memo1->textLength());
    form.Memo1->paste();
    form.Save1Click();
    QVERIFY2(boxes->shown.isEmpty(), qPrintable(errorTexts()));
    QCOMPARE(bytesOf(path), QByteArray("art:\r\n\xc9\xcd\xbb\r\n\xba\xdb\xba\r\n\xc8\xcd\xbc \xb0\xb1\xb2 \x82\r\n"));
}

// The clipboard goes by the document now open, not the one before it.
void TestNfoClipboard::clipboardFollowsTheOpenedDocument_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("copied");
    QTest::newRow("code page art after UTF-8") << "utf8_art.nfo" << "block_art.nfo"
                                               << QStringLiteral("\u2554\u2550");
    QTest::newRow("UTF-8 after code page art") << "block_art.nfo" << "utf8_art.nfo"
                                               << QStringLiteral("caf\u00e9 \u2588");
}

void TestNfoClipboard::clipboardFollowsTheOpenedDocument()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QString, copied);
    // Copies a fixture into the test's own folder and opens that copy, so the fixture itself is
    // not touched.
    const auto place = [this](const QString &name) {
        const QString path = dir->filePath(name);
        writeBytes(path, bytesOf(QStringLiteral(ORVANE_FIXTURES "/editor/") + name));
        return path;
    };
    TformMain form(args());
    open(form, place(first));
    // Both files go into the same window, so whatever the first one set for the clipboard has to
    // be replaced by the second.
    open(form, place(second));
    QVERIFY2(boxes->shown.isEmpty(), qPrintable(errorTexts()));
    // Holds for both rows, so the profile cannot explain the different results; the encoding of
    // the open document has to.
    QVERIFY(form.isNfoProfile);
    form.Memo1->setSel(0, copied.size());
    form.Memo1->copy();
    QCOMPARE(QApplication::clipboard()->text(), copied);
}

void TestNfoClipboard::copyOnSelectGivesBothForms()
{
    const QString path = dir->filePath(QStringLiteral("art.nfo"));
    writeBytes(path, artFixture());
    TformMain form(args());
    form.SetSetting(form.settings().copyOnSelect, QStringLiteral("1"));
    open(form, path);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Puts known text on the clipboard first. If releasing the mouse did not copy, the checks
    // below would see this text and fail.
    putPlainText(QStringLiteral("before"));

    // The first row takes 12 characters plus CR and LF, so the second starts at 14 with the
    // frame's edge. Indexes 15 to 19 are a space, two full blocks and two shades.
    form.Memo1->setSel(15, 20); // " ██▓" of the second row, after the frame's edge
    QWidget *viewport = form.Memo1->viewport();
    const QPoint point = form.Memo1->posFromChar(20).value_or(QPoint(5, 5));
    // The event goes straight to the window's handler, with the selection already made. No button
    // is listed as held because in a release event the released button is no longer down.
    QMouseEvent release(QEvent::MouseButtonRelease, point, viewport->mapToGlobal(point), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    form.Memo1MouseUp(&release);

    const QMimeData *data = QApplication::clipboard()->mimeData();
    QVERIFY(data);
    QCOMPARE(data->text(), QStringLiteral(" \u2588\u2588\u2593\u2592"));
    QCOMPARE(QString::fromUtf8(data->data(nfoMime())), cp1252(" \xdb\xdb\xb2\xb1"));
}

// ---- the Find window's field ----

void TestNfoClipboard::lineEditPasteMaps_data()
{
    QTest::addColumn<bool>("mapping");
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("result");
    const QString mapped = cp1252("\xcd\xcd\xcd");
    const QString unmapped = QStringLiteral("\u2550\u2550\u2550");
    // The three routes are tested apart because QLineEdit's paste is not virtual: its own key
    // handling does not call a method of that name in a derived class, so a mapping placed in one
    // route need not reach the others.
    for (const char *how : {"Ctrl+V", "Shift+Insert", "paste()"}) {
        QTest::addRow("mapped, %s", how) << true << how << mapped;
        QTest::addRow("not mapped, %s", how) << false << how << unmapped;
    }
}

void TestNfoClipboard::lineEditPasteMaps()
{
    QFETCH(bool, mapping);
    QFETCH(QString, how);
    QFETCH(QString, result);
    NfoLineEdit edit;
    edit.setNfoMapping(mapping);
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    putPlainText(QStringLiteral("\u2550\u2550\u2550"));
    if (how == QLatin1String("Ctrl+V"))
        QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    else if (how == QLatin1String("Shift+Insert"))
        QTest::keyClick(&edit, Qt::Key_Insert, Qt::ShiftModifier);
    else
        edit.paste();
    QCOMPARE(edit.text(), result);
}

void TestNfoClipboard::lineEditContextMenuPasteMaps()
{
    NfoLineEdit edit;
    edit.setNfoMapping(true);
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    putPlainText(QStringLiteral("\u2588\u2591"));
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2), edit.mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(&edit, &event);
    // The field shows its menu without blocking, so it can be fetched as the active popup once the
    // event has been sent.
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    QVERIFY(menu);
    QAction *paste = nullptr;
    for (QAction *action : menu->actions()) {
        // Only the beginning is compared, because the shortcut can follow the label in the
        // action's text.
        if (action->text().startsWith(QLatin1String("&Paste")))
            paste = action;
    }
    QVERIFY(paste);
    paste->trigger();
    menu->close();
    QCOMPARE(edit.text(), cp1252("\xdb\xb0"));
}

void TestNfoClipboard::lineEditDropMaps()
{
    ProbeLineEdit edit;
    edit.setNfoMapping(true);
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    QMimeData data;
    data.setText(QStringLiteral("\u2554\u2557"));
    // The event only refers to the data and does not own it, so data has to outlive it, as it does
    // here on the stack. The field is empty, so the drop position has no effect on the result.
    QDropEvent drop(QPointF(2, 2), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    edit.dropEvent(&drop);
    QVERIFY(drop.isAccepted());
    QCOMPARE(edit.text(), cp1252("\xc9\xbb"));
}

// Typed text is mapped as typing in the editor is: "═" and "é" become the
// characters of code page 437's 0xCD and 0x82, "ü" that of 0x81 (U+0081);
// without the mapping the field takes what is typed.
void TestNfoClipboard::lineEditTypingIsMapped()
{
    for (const bool mapping : {true, false}) {
        NfoLineEdit edit;
        edit.setNfoMapping(mapping);
        edit.show();
        QVERIFY(QTest::qWaitForWindowExposed(&edit));
        const QString typed = QStringLiteral("\u2550a\u00e9\u00fc");
        for (const QChar c : typed)
            QTest::sendKeyEvent(QTest::Click, &edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
        // The literal is broken before "a" because that letter is a hex digit and would be taken
        // into the escape "\xcd".
        QCOMPARE(edit.text(), mapping ? cp1252("\xcd" "a\x82\x81") : typed);
    }
}

// What the field holds comes back as it was: "é" is byte 0xE9 (Θ to the font),
// not code page 437's é, and a character outside both code pages stays too.
void TestNfoClipboard::lineEditCopyPasteIsExact()
{
    NfoLineEdit edit;
    edit.setNfoMapping(true);
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    const QString text = cp1252("\xe9\xdb") + QStringLiteral("\u65e5");
    edit.setText(text);
    edit.selectAll();
    QTest::keyClick(&edit, Qt::Key_C, Qt::ControlModifier);
    // The plain text form holds U+65E5, which blocks the mapping back as a whole. The paste below
    // can only restore the original text if the copy carried more than this Unicode.
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("\u0398\u2588\u65e5"));
    // Empties the field, so the final check sees only what the paste brought in.
    edit.clear();
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(edit.text(), text);
}

// The clipboard, the memo and the windows need a GUI application, which the main made here creates
// before the tests run.
QTEST_MAIN(TestNfoClipboard)
#include "tst_nfo_clipboard.moc"
