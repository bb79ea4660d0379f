// What an NFO document's cells show, against the glyphs of the console font
// the built-in NFO font is made from (read from Debian's PSF files, not
// through Qt's layout): every byte of a code page 1252 NFO in its own cell on
// the editor and in the exported picture, Unicode NFOs drawn as the same
// text in code page 437 bytes, typed letters, and auto width.

#include "document_io/document_window_test.h"
#include "editor/Tmemopad.h"
#include "editor/nfo_clipboard.h"
#include "editor/nfo_display.h"
#include "main/form01_main.h"
#include "settings/settings_store.h"
#include "support/console_font.h"

#include <QAction>
#include <QImage>
#include <QScrollBar>
#include <QStringDecoder>
#include <QtTest>

using consolefont::Bitmap;

namespace {

// Bytes that are not cells of their own: the document's line breaks.
bool isLineBreak(int byte)
{
    return byte == '\n' || byte == '\r';
}

QString cp1252(const QByteArray &bytes)
{
    return decodeCodePage(bytes, kCodePageWestern);
}

QByteArray utf16(const QString &text, bool bigEndian)
{
    QByteArray out = bigEndian ? QByteArray("\xfe\xff") : QByteArray("\xff\xfe");
    for (const QChar c : text) {
        const char hi = char(c.unicode() >> 8);
        const char lo = char(c.unicode() & 0xFF);
        out.append(bigEndian ? hi : lo).append(bigEndian ? lo : hi);
    }
    return out;
}

// "Glyph of byte b at cell n" as a failure message, empty when it is right.
QString cellMismatch(const QImage &image, QPoint origin, int cell, int byte, QColor ink, QColor paper)
{
    Bitmap want;
    QString error;
    if (!consolefont::glyphOfByte(byte, &want, &error))
        return error;
    const Bitmap got = consolefont::cellAt(image, origin.x() + 8 * cell, origin.y(), ink, paper);
    if (got == want)
        return QString();
    return QStringLiteral("cell %1 should show byte %2:\n%3\nbut shows:\n%4")
        .arg(cell)
        .arg(byte, 2, 16, QLatin1Char('0'))
        .arg(consolefont::picture(want), consolefont::picture(got));
}

} // namespace

class TestNfoDisplay : public DocumentWindowTest {
    Q_OBJECT

private slots:
    void init() { startDocumentTest(true); }
    void cleanup() { stopDocumentTest(); }

    // The maps.
    void westernMapDrawsHiddenBytes_data();
    void westernMapDrawsHiddenBytes();
    void unicodeMapShowsCodePage437Glyphs();
    void fontHoldsEveryStandIn();

    // What the user sees.
    void everyByteInItsCell_data();
    void everyByteInItsCell();
    void exportDrawsEveryByteInItsCell();
    void unicodeLooksLikeCodePage437_data();
    void unicodeLooksLikeCodePage437();
    void longLineDrawsEveryByte_data();
    void longLineDrawsEveryByte();
    void typedLettersAreCodePage437();
    void textProfileDrawsCharactersAsTheyAre();
    void autoWidthFitsControlBytes();

private:
    // The document opened as a user opens it, shown, with the caret at `caret`.
    void openShown(TformMain &form, const QString &name, const QByteArray &bytes, int caret = 0)
    {
        const QString path = dir->filePath(name);
        writeBytes(path, bytes);
        QVERIFY(form.LoadDocument(path, QString()));
        QVERIFY2(boxes->shown.isEmpty(), qPrintable(errorTexts()));
        QVERIFY(form.isNfoProfile);
        form.resize(640, 400);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.Memo1->setSelStart(caret);
        // The caret blinks: it stays out of the pictures compared.
        form.Memo1->setCursorWidth(0);
    }
    static QImage viewImage(TformMain &form)
    {
        return form.Memo1->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    static QPoint textOrigin(TformMain &form)
    {
        return form.Memo1->pointOfPosition(0).value_or(QPoint(-1, -1));
    }
    QImage exported(TformMain &form, const QString &name)
    {
        const QString target = dir->filePath(name);
        dialogs->saveAnswers.enqueue({true, target, 0, 0});
        form.ExportImage1->trigger();
        QImage image;
        image.load(target, "PNG");
        return image.convertToFormat(QImage::Format_RGB32);
    }
};

// ---- the maps ----

void TestNfoDisplay::westernMapDrawsHiddenBytes_data()
{
    QTest::addColumn<int>("byte");
    QTest::addColumn<bool>("standIn");
    for (int b = 0; b < 256; ++b) {
        const bool hidden = (b < 0x20 && b != '\t' && !isLineBreak(b)) || b == 0x7F || b == 0x81 || b == 0x8D
                            || b == 0x8F || b == 0x90 || b == 0x9D || b == 0xAD;
        QTest::addRow("%02x", b) << b << hidden;
    }
}

// Only the characters Qt's layout hides become stand-ins; the rest, tabs and
// line breaks included, are drawn as the characters they are.
void TestNfoDisplay::westernMapDrawsHiddenBytes()
{
    QFETCH(int, byte);
    QFETCH(bool, standIn);
    const PadDisplayMap &map = *NfoDisplayMap(TextEncoding::Western1252);
    const QChar c = cp1252(QByteArray(1, char(byte))).at(0);
    QCOMPARE(map(c).unicode(), standIn ? char16_t(kNfoStandInBase + byte) : c.unicode());
}

// In a Unicode document every character code page 437 has is drawn with its
// glyph: what the map gives is either that byte's stand-in or a character the
// font holds that glyph at; other characters stay.
void TestNfoDisplay::unicodeMapShowsCodePage437Glyphs()
{
    const PadDisplayMap &map = *NfoDisplayMap(TextEncoding::Utf8);
    for (int b = 0; b < 256; ++b) {
        if (b == '\t' || isLineBreak(b))
            continue;
        const char16_t glyph = b < 0x20 || b == 0x7F ? char16_t(b) : consolefont::cp437Glyph(b);
        const char16_t shown = map(glyph);
        const QChar place = cp1252(QByteArray(1, char(b))).at(0);
        const bool right = shown == kNfoStandInBase + b || (shown == glyph && (glyph == place || glyph > 0xFF));
        QVERIFY2(right, qPrintable(QStringLiteral("byte %1: U+%2 drawn as U+%3")
                                       .arg(b, 2, 16).arg(int(glyph), 4, 16).arg(int(shown), 4, 16)));
    }
    QCOMPARE(map(QChar(0x00E4)).unicode(), char16_t(kNfoStandInBase + 0x84));
    QCOMPARE(map(QChar(0x00DF)).unicode(), char16_t(kNfoStandInBase + 0xE1));
    QCOMPARE(map(QChar(0x2588)).unicode(), char16_t(0x2588));
    QCOMPARE(map(QChar(0x20AC)).unicode(), char16_t(0x20AC));
    QCOMPARE(map(QChar(0x65E5)).unicode(), char16_t(0x65E5));
}

// The built-in fonts (which the window registers) hold the stand-ins; a
// font that does not gets no display map.
void TestNfoDisplay::fontHoldsEveryStandIn()
{
    TformMain form(args());
    for (const char *family : {"VIDUD OVU", "ASCII", "ASCII EGA"}) {
        QFont font{QLatin1String(family)};
        font.setPixelSize(16);
        QVERIFY2(HasNfoStandIns(font), family);
    }
    QVERIFY(!HasNfoStandIns(QFont(QStringLiteral("DejaVu Sans Mono"))));
    form.Memo1->setNfoDisplay(NfoDisplayMap(TextEncoding::Western1252));
    QFont other(QStringLiteral("DejaVu Sans Mono"));
    other.setPixelSize(16);
    form.Memo1->setFont(other);
    QCOMPARE(form.Memo1->displayMap(), nullptr);
    QFont nfo(QStringLiteral("VIDUD OVU"));
    nfo.setPixelSize(16);
    form.Memo1->setFont(nfo);
    QVERIFY(form.Memo1->displayMap() != nullptr);
}

// ---- what the user sees ----

void TestNfoDisplay::everyByteInItsCell_data()
{
    QTest::addColumn<int>("byte");
    // NUL makes a file no text file; the line breaks end the line.
    for (int b = 1; b < 256; ++b) {
        if (!isLineBreak(b))
            QTest::addRow("%02x", b) << b;
    }
}

// "[" + byte + "]" read in code page 1252: the byte's glyph in the cell after
// "[", and "]" in the third cell (a tab reaches the next tab stop instead).
void TestNfoDisplay::everyByteInItsCell()
{
    QFETCH(int, byte);
    TformMain form(args());
    openShown(form, QStringLiteral("byte.nfo"), QByteArray("[") + char(byte) + ']', 3);
    const QImage image = viewImage(form);
    const QPoint origin = textOrigin(form);
    const QColor ink = form.Memo1->textColor();
    const QColor paper = form.Memo1->backgroundColor();
    const bool tab = byte == '\t';
    const int close = tab ? 8 : 2;
    for (const auto &[cell, shows] : {std::pair{0, int('[')}, std::pair{1, tab ? 0x20 : byte},
                                      std::pair{close, int(']')}}) {
        const QString wrong = cellMismatch(image, origin, cell, shows, ink, paper);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    }
    // Nothing of the line strays into the cells after it.
    const QString after = cellMismatch(image, origin, close + 1, 0x20, ink, paper);
    QVERIFY2(after.isEmpty(), qPrintable(after));
}

// The same in File > Export as Image: one line "[" + byte + "]" a byte.
void TestNfoDisplay::exportDrawsEveryByteInItsCell()
{
    QByteArray bytes;
    QList<int> lines;
    for (int b = 1; b < 256; ++b) {
        if (isLineBreak(b) || b == '\t')
            continue;
        bytes += QByteArray("[") + char(b) + "]\r\n";
        lines << b;
    }
    TformMain form(args());
    openShown(form, QStringLiteral("bytes.nfo"), bytes);
    const QImage image = exported(form, QStringLiteral("bytes.png"));
    QCOMPARE(image.size(), QSize(3 * 8, int(lines.size()) * 16));
    // Drawing changed none of the document's characters, nor its bytes.
    QCOMPARE(form.Memo1->text(), cp1252(bytes));
    const QString copy = dir->filePath(QStringLiteral("copy.nfo"));
    QVERIFY(saveAs(form, copy, 0));
    QCOMPARE(bytesOf(copy), bytes);
    const QColor ink = form.Memo1->textColor();
    const QColor paper = form.Memo1->backgroundColor();
    for (int i = 0; i < lines.size(); ++i) {
        for (const auto &[cell, shows] : {std::pair{0, int('[')}, std::pair{1, lines[i]}, std::pair{2, int(']')}}) {
            const QString wrong = cellMismatch(image, QPoint(0, 16 * i), cell, shows, ink, paper);
            QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("line %1: ").arg(i) + wrong));
        }
    }
}

void TestNfoDisplay::unicodeLooksLikeCodePage437_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QString text = QStringLiteral("Gr\u00fc\u00dfe: \u00e4 \u00fc \u00e9 \u2591 \u2588");
    QTest::newRow("UTF-8") << text.toUtf8();
    QTest::newRow("UTF-8 with mark") << QByteArray("\xef\xbb\xbf") + text.toUtf8();
    QTest::newRow("UTF-16 LE") << utf16(text, false);
    QTest::newRow("UTF-16 BE") << utf16(text, true);
}

// A Unicode NFO and the same text in code page 437 bytes: the same pixels on
// screen and in the exported picture.
void TestNfoDisplay::unicodeLooksLikeCodePage437()
{
    QFETCH(QByteArray, bytes);
    const QByteArray oem("\x47\x72\x81\xe1\x65\x3a\x20\x84\x20\x81\x20\x82\x20\xb0\x20\xdb");
    TformMain reference(args());
    openShown(reference, QStringLiteral("oem.nfo"), oem, int(oem.size()));
    TformMain unicode(args());
    openShown(unicode, QStringLiteral("unicode.nfo"), bytes, int(oem.size()));
    QVERIFY(!NfoClipboardMaps(unicode.documentEncoding));
    QCOMPARE(unicode.Memo1->text(), QStringLiteral("Gr\u00fc\u00dfe: \u00e4 \u00fc \u00e9 \u2591 \u2588"));

    const QImage want = viewImage(reference);
    QCOMPARE(viewImage(unicode), want);
    const QPoint origin = textOrigin(reference);
    for (int i = 0; i < oem.size(); ++i) {
        const QString wrong = cellMismatch(want, origin, i, uchar(oem[i]), reference.Memo1->textColor(),
                                           reference.Memo1->backgroundColor());
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    }
    QCOMPARE(exported(unicode, QStringLiteral("unicode.png")), exported(reference, QStringLiteral("oem.png")));
}

void TestNfoDisplay::longLineDrawsEveryByte_data()
{
    QTest::addColumn<bool>("wrap");
    QTest::newRow("unwrapped") << false;
    QTest::newRow("wrapped") << true;
}

// A line too long to be laid out whole is drawn from the part in view: its
// hidden bytes still take their cells, at its start and at its end.
void TestNfoDisplay::longLineDrawsEveryByte()
{
    QFETCH(bool, wrap);
    QByteArray line;
    while (line.size() < 6000)
        line += QByteArray("\x01\xdb\x81\x7f" "a\xad\x1b\xb0");
    TformMain form(args());
    openShown(form, QStringLiteral("long.nfo"), line + "\r\n");
    form.Memo1->setWordWrap(wrap);
    const qsizetype end = line.size();
    for (const qsizetype from : {qsizetype(0), end - 24}) {
        form.Memo1->setCursorPosition(end);
        form.Memo1->ensureCursorVisible();
        if (from == 0) {
            form.Memo1->setCursorPosition(0);
            form.Memo1->ensureCursorVisible();
        }
        QCoreApplication::processEvents();
        const QImage image = viewImage(form);
        const std::optional<QPoint> at = form.Memo1->pointOfPosition(from);
        QVERIFY(at.has_value());
        for (int i = 0; i < 16; ++i) {
            const QString wrong = cellMismatch(image, *at, i, uchar(line[from + i]), form.Memo1->textColor(),
                                               form.Memo1->backgroundColor());
            QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("from %1: ").arg(from) + wrong));
        }
    }
}

// Typed "é", "ü", "ß" show their glyphs and are saved as code page 437's bytes.
void TestNfoDisplay::typedLettersAreCodePage437()
{
    TformMain form(args());
    openShown(form, QStringLiteral("typed.nfo"), QByteArray("[]"), 1);
    form.Memo1->setFocus();
    for (const QChar c : QStringLiteral("\u00e9\u00fc\u00df"))
        QTest::sendKeyEvent(QTest::Click, form.Memo1, Qt::Key_unknown, QString(c), Qt::NoModifier);
    form.Memo1->setSelStart(5);
    QVERIFY(form.SaveDocument());
    QCOMPARE(bytesOf(dir->filePath(QStringLiteral("typed.nfo"))), QByteArray("[\x82\x81\xe1]"));
    const QImage image = viewImage(form);
    const QPoint origin = textOrigin(form);
    const QByteArray shown("[\x82\x81\xe1]");
    for (int i = 0; i < shown.size(); ++i) {
        const QString wrong = cellMismatch(image, origin, i, uchar(shown[i]), form.Memo1->textColor(),
                                           form.Memo1->backgroundColor());
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    }
}

// The text profile's font has no stand-ins: nothing is drawn as one, and
// typing is not mapped.
void TestNfoDisplay::textProfileDrawsCharactersAsTheyAre()
{
    TformMain form(args());
    const QString path = dir->filePath(QStringLiteral("note.txt"));
    writeBytes(path, QByteArray("a\x01" "b"));
    QVERIFY(form.LoadDocument(path, QString()));
    QVERIFY(!form.isNfoProfile);
    QCOMPARE(form.Memo1->displayMap(), nullptr);
    QCOMPARE(form.Memo1->shownText(form.Memo1->text()), form.Memo1->text());
    form.Memo1->setSelStart(3);
    QTest::sendKeyEvent(QTest::Click, form.Memo1, Qt::Key_unknown, QStringLiteral("\u00e9"), Qt::NoModifier);
    QVERIFY(form.SaveDocument());
    QCOMPARE(bytesOf(path), QByteArray("a\x01" "b\xe9"));
}

// Auto width measures the cells that are drawn: a line of 40 control bytes
// fits as 40 cells, each showing its glyph.
void TestNfoDisplay::autoWidthFitsControlBytes()
{
    QByteArray line;
    for (int b = 1; line.size() < 40; b = b % 0x1F + 1) {
        if (b != '\t' && !isLineBreak(b))
            line += char(b);
    }
    TformMain form(args());
    openShown(form, QStringLiteral("controls.nfo"), line + "\r\n");
    form.resize(900, 400);
    form.SetSetting(form.settings().autoWidth, kSettingOff);
    form.autoWidth1Click();
    QVERIFY(SettingIsOn(form.settings().autoWidth));
    QTRY_VERIFY(form.width() < 900);
    QCOMPARE(form.Memo1->horizontalScrollBar()->maximum(), 0);
    const QImage image = viewImage(form);
    const QPoint origin = textOrigin(form);
    QVERIFY(origin.x() + 40 * 8 <= form.Memo1->viewport()->width());
    for (int i = 0; i < line.size(); ++i) {
        const QString wrong = cellMismatch(image, origin, i, uchar(line[i]), form.Memo1->textColor(),
                                           form.Memo1->backgroundColor());
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    }
}

QTEST_MAIN(TestNfoDisplay)
#include "tst_nfo_display.moc"
