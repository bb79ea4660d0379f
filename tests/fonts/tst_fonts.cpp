// Checks the committed built-in fonts (resources/fonts/fdata.nf, tfdata.nf):
// they register under their family names, are fixed-pitch 8-pixel cells,
// cover every byte of code page 1252 and render block art pixel-exactly.

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QStringDecoder>
#include <QtTest>

#include <functional>

namespace {

// Two files have to supply the three families of kFaces, so initTestCase() gathers whatever
// families a file brings instead of expecting one per file.
const char *const kFontFiles[] = {"fdata.nf", "tfdata.nf"};

// Each family with its native cell height and ascent in pixels.
const struct Face {
    // The exact name, used both to look the font up and as the name of the test row.
    const char *family;
    // Also the pixel size handed to nativeFont(): at that size one line of text must be one cell
    // high.
    int cellHeight;
    // Rows of the cell above the baseline. The rest is the descent, so 16 - 12 = 4 rows for the
    // taller faces and 14 - 12 = 2 for the EGA one.
    int ascent;
} kFaces[] = {
    {"VIDUD OVU", 16, 12},
    {"ASCII", 16, 12},
    {"ASCII EGA", 14, 12},
};

QString fontPath(const char *file)
{
    // The directory is a string literal set by the build and joined at compile time, so the fonts
    // are read from the source tree and not from a compiled-in resource.
    return QStringLiteral(ORVANE_SOURCE_DIR "/resources/fonts/") + QLatin1String(file);
}

// The size is set in pixels, because a point size would be scaled by the screen's resolution and
// the cell would no longer be 16 or 14 rows. Without antialiasing a pixel is either ink or paper,
// which the exact comparisons in mismatches() depend on.
QFont nativeFont(const QString &family, int pixelSize)
{
    QFont font(family);
    font.setPixelSize(pixelSize);
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

// The 256 characters that code page 1252 decodes the bytes 0x00-0xFF to.
QString cp1252Characters()
{
    // Created with an explicit length, so that the zero byte at index 0 counts as data and does
    // not end the text.
    QByteArray bytes(256, '\0');
    for (int b = 0; b < 256; ++b)
        bytes[b] = char(b);
    // The tests use the result as a table in which index b is the character of byte b. That holds
    // only while each byte decodes to exactly one UTF-16 unit, which decoderKeepsUndefinedBytes()
    // checks through the length of 256.
    QStringDecoder decoder("windows-1252");
    return decoder.decode(bytes);
}

// Draws text in black on white with one cell of margin on every side, one
// line (split at '\n') a line spacing below the other.
QImage render(const QFont &font, const QString &text, int cellHeight)
{
    const QStringList lines = text.split(QLatin1Char('\n'));
    // The widest line sets the image width. Columns are UTF-16 units, so the count is right only
    // for characters that take a single unit, as the ones drawn here do.
    qsizetype columns = 0;
    for (const QString &line : lines)
        columns = qMax(columns, line.size());
    // The 2 added on each axis is the margin cell on both sides: one character of a 16-pixel face
    // gives an image of 24 x 48. Ink that leaves its cell lands in the margin, where mismatches()
    // can see it.
    QImage image(int(columns + 2) * 8, cellHeight * int(lines.size() + 2), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    const QFontMetrics metrics(font);
    // drawText() takes the baseline and not the top of the line, hence the ascent. For a 16-pixel
    // face with ascent 12 the first baseline is y = 28, which puts the cell on rows 16 to 31; the
    // second line starts at row 32 if the line spacing is 16.
    for (int i = 0; i < lines.size(); ++i)
        painter.drawText(QPoint(8, cellHeight + metrics.ascent() + i * metrics.lineSpacing()), lines.at(i));
    // Painting is finished before the image is handed out, so no painter is still active on it.
    painter.end();
    return image;
}

bool isInk(const QImage &image, int x, int y)
{
    // Splits at mid-grey: black text counts as ink, the white background does not.
    return qGray(image.pixel(x, y)) < 128;
}

// Cell-relative coordinates of the pixels where the image differs from the
// expectation, for a readable failure message.
QString mismatches(const QImage &image, int cellHeight,
                   const std::function<bool(int, int)> &expectInk)
{
    // Scans the whole image, margins included, and asks expectInk in image coordinates. The
    // reported coordinates are shifted by the margin, so (0,0) is the top left pixel of the first
    // cell and a negative number lies in the left or upper margin. The list stops at ten entries
    // to keep the message short; an empty result means the image matches everywhere.
    QStringList wrong;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (isInk(image, x, y) != expectInk(x, y) && wrong.size() < 10)
                wrong << QStringLiteral("(%1,%2)").arg(x - 8).arg(y - cellHeight);
    return wrong.join(QLatin1Char(' '));
}

} // namespace

// Registers the font files once for the whole run, then puts each face through checks that go from
// font lookup and metrics to glyph indexes and finally to drawn pixels. The fonts stay registered
// until cleanupTestCase(), since the tests find them by family name through the application's font
// database.
class TestFonts : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    // Qt Test calls a _data slot first and then runs its partner once for each row it added.
    void familyIsRegistered_data();
    void familyIsRegistered();
    void isFixedPitch_data();
    void isFixedPitch();
    void cellIsEightPixelsWide_data();
    void cellIsEightPixelsWide();
    void lineHeightIsTheCell_data();
    void lineHeightIsTheCell();
    void decoderKeepsUndefinedBytes();
    void everyCp1252ByteHasAGlyph_data();
    void everyCp1252ByteHasAGlyph();
    void unicodeArtSharesTheGlyph_data();
    void unicodeArtSharesTheGlyph();
    void standInsShareTheGlyph_data();
    void standInsShareTheGlyph();
    void fullBlockFillsTheCell_data();
    void fullBlockFillsTheCell();
    void halfBlocksSplitTheCell_data();
    void halfBlocksSplitTheCell();
    void spaceLeavesTheCellBlank_data();
    void spaceLeavesTheCellBlank();
    void boxLinesReachTheCellEdges_data();
    void boxLinesReachTheCellEdges();

private:
    // Kept out of the slots, because Qt Test would otherwise run it as a test of its own.
    void addFaces();
    // The ids that Qt handed out at registration, needed to remove the fonts again.
    QList<int> fontIds;
    // The families found in the files themselves, as opposed to what the system has installed.
    QStringList registeredFamilies;
};

void TestFonts::initTestCase()
{
    for (const char *file : kFontFiles) {
        const int id = QFontDatabase::addApplicationFont(fontPath(file));
        // An id of -1 means Qt could not use the file. QVERIFY2 then leaves the function, and a
        // failed initTestCase() keeps the tests from running against a substitute font.
        QVERIFY2(id != -1, qPrintable(QStringLiteral("cannot register ") + fontPath(file)));
        fontIds << id;
        registeredFamilies << QFontDatabase::applicationFontFamilies(id);
    }
}

void TestFonts::cleanupTestCase()
{
    // as_const keeps the range-for from detaching the list.
    for (int id : std::as_const(fontIds))
        QFontDatabase::removeApplicationFont(id);
}

// Adds one row per face with the three columns the tests share. A test fetches just the columns it
// needs.
void TestFonts::addFaces()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("cellHeight");
    QTest::addColumn<int>("ascent");
    for (const Face &face : kFaces)
        QTest::newRow(face.family) << QString::fromLatin1(face.family) << face.cellHeight << face.ascent;
}

void TestFonts::familyIsRegistered_data() { addFaces(); }

void TestFonts::familyIsRegistered()
{
    QFETCH(QString, family);
    QFETCH(int, cellHeight);
    // Three different questions: did the files bring the family, does the database list it, and
    // does a font request really resolve to it. QFontInfo describes the font that was matched, so
    // a silent substitute shows up in the last check.
    QVERIFY2(registeredFamilies.contains(family),
             qPrintable(registeredFamilies.join(QStringLiteral(", "))));
    QVERIFY(QFontDatabase::families().contains(family));
    QCOMPARE(QFontInfo(nativeFont(family, cellHeight)).family(), family);
}

void TestFonts::isFixedPitch_data() { addFaces(); }

void TestFonts::isFixedPitch()
{
    QFETCH(QString, family);
    QFETCH(int, cellHeight);
    // The first check asks about the family, the second about the font that is actually matched at
    // the native size.
    QVERIFY(QFontDatabase::isFixedPitch(family));
    QVERIFY(QFontInfo(nativeFont(family, cellHeight)).fixedPitch());
}

void TestFonts::cellIsEightPixelsWide_data() { addFaces(); }

void TestFonts::cellIsEightPixelsWide()
{
    QFETCH(QString, family);
    QFETCH(int, cellHeight);
    const QFontMetrics metrics(nativeFont(family, cellHeight));
    // A wide and a narrow letter must advance equally, and so must the full block. The
    // five-character string must come to 5 * 8 = 40 pixels, so nothing such as kerning may creep
    // in between characters.
    QCOMPARE(metrics.horizontalAdvance(QLatin1Char('M')), 8);
    QCOMPARE(metrics.horizontalAdvance(QLatin1Char('i')), 8);
    QCOMPARE(metrics.horizontalAdvance(QChar(0x2588)), 8);
    QCOMPARE(metrics.horizontalAdvance(QStringLiteral("\u2554\u2550\u2557 x")), 5 * 8);
}

void TestFonts::lineHeightIsTheCell_data() { addFaces(); }

// Rows of block art only join up when a line is exactly one cell high.
void TestFonts::lineHeightIsTheCell()
{
    QFETCH(QString, family);
    QFETCH(int, cellHeight);
    QFETCH(int, ascent);
    const QFontMetrics metrics(nativeFont(family, cellHeight));
    QCOMPARE(metrics.ascent(), ascent);
    QCOMPARE(metrics.descent(), cellHeight - ascent);
    QCOMPARE(metrics.height(), cellHeight);
    // Line spacing is the height plus the leading, so being equal to the height means that the
    // font asks for no extra gap between rows.
    QCOMPARE(metrics.lineSpacing(), cellHeight);
}

// The glyph coverage test relies on this: the bytes that code page 1252
// leaves undefined decode to the control character of the same number.
void TestFonts::decoderKeepsUndefinedBytes()
{
    const QString text = cp1252Characters();
    QCOMPARE(text.size(), 256);
    // The five bytes without a character of their own in code page 1252.
    for (int b : {0x81, 0x8D, 0x8F, 0x90, 0x9D})
        QCOMPARE(text.at(b).unicode(), char16_t(b));
    // 0x80 becomes the euro sign, which shows that the decoder is not plain Latin-1; 0xDB keeps
    // its number in both.
    QCOMPARE(text.at(0x80).unicode(), char16_t(0x20AC));
    QCOMPARE(text.at(0xDB).unicode(), char16_t(0x00DB));
}

void TestFonts::everyCp1252ByteHasAGlyph_data() { addFaces(); }

void TestFonts::everyCp1252ByteHasAGlyph()
{
    QFETCH(QString, family);
    QFETCH(int, cellHeight);
    const QRawFont raw = QRawFont::fromFont(nativeFont(family, cellHeight));
    QVERIFY(raw.isValid());
    // Makes sure that the coverage below is measured on the built-in font and not on a fallback.
    QCOMPARE(raw.familyName(), family);
    const QString text = cp1252Characters();
    // Gathers all gaps before failing, so one run names each missing byte with its character.
    QStringList missing;
    for (int b = 0; b < 256; ++b) {
        if (!raw.supportsCharacter(text.at(b)))
            missing << QStringLiteral("0x%1 (U+%2)")
                           .arg(b, 2, 16, QLatin1Char('0'))
                           .arg(text.at(b).unicode(), 4, 16, QLatin1Char('0'));
    }
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QStringLiteral(", "))));
}

void TestFonts::unicodeArtSharesTheGlyph_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("cellHeight");
    QTest::addColumn<int>("byte");
    QTest::addColumn<int>("unicode");
    // Pairs a code page 437 byte with the Unicode character for the same shape, for example 0xDB
    // with the full block U+2588. The 25 pairs times three faces make 75 rows.
    const struct {
        int byte;
        int unicode;
    } art[] = {
        {0xB0, 0x2591}, {0xB1, 0x2592}, {0xB2, 0x2593}, {0xDB, 0x2588}, {0xDC, 0x2584},
        {0xDD, 0x258C}, {0xDE, 0x2590}, {0xDF, 0x2580}, {0xFE, 0x25A0}, {0xC4, 0x2500},
        {0xB3, 0x2502}, {0xDA, 0x250C}, {0xBF, 0x2510}, {0xC0, 0x2514}, {0xD9, 0x2518},
        {0xC5, 0x253C}, {0xCD, 0x2550}, {0xBA, 0x2551}, {0xC9, 0x2554}, {0xBB, 0x2557},
        {0xC8, 0x255A}, {0xBC, 0x255D}, {0xCE, 0x256C}, {0xD5, 0x2552}, {0xD6, 0x2553},
    };
    for (const Face &face : kFaces) {
        for (const auto &a : art) {
            QTest::addRow("%s %02X U+%04X", face.family, a.byte, a.unicode)
                << QString::fromLatin1(face.family) << face.cellHeight << a.byte << a.unicode;
        }
    }
}

// UTF-8 art and art read as code page 1252 look the same.
void TestFonts::unicodeArtSharesTheGlyph()
{
    QFETCH(QString, family);
    QFETCH(int, cellHeight);
    QFETCH(int, byte);
    QFETCH(int, unicode);
    const QRawFont raw = QRawFont::fromFont(nativeFont(family, cellHeight));
    // The byte first goes through code page 1252, so 0xDB is looked up as U+00DB, the character
    // the editor would hold after reading such art as 1252 text.
    const QList<quint32> viaByte = raw.glyphIndexesForString(cp1252Characters().mid(byte, 1));
    const QList<quint32> viaUnicode = raw.glyphIndexesForString(QString(QChar(unicode)));
    QCOMPARE(viaByte.size(), 1);
    // Glyph 0 is the missing-glyph entry. Without this check two characters that both lack a glyph
    // would compare as equal.
    QVERIFY(viaByte.first() != 0);
    QCOMPARE(viaUnicode, viaByte);
}

void TestFonts::standInsShareTheGlyph_data() { addFaces(); }

// The stand-in U+F100 + b that the editor draws for hidden characters holds
// the glyph of byte b, for every byte.
void TestFonts::standInsShareTheGlyph()
{
    QFETCH(QString, family);
    QFETCH(int, cellHeight);
    const QRawFont raw = QRawFont::fromFont(nativeFont(family, cellHeight));
    const QString bytes = cp1252Characters();
    for (int b = 0; b < 256; ++b) {
        const QList<quint32> viaByte = raw.glyphIndexesForString(bytes.mid(b, 1));
        // For byte 0xDB this is U+F1DB, in Unicode's private use area.
        const QList<quint32> viaStandIn = raw.glyphIndexesForString(QString(QChar(0xF100 + b)));
        QVERIFY2(viaStandIn.size() == 1 && viaStandIn.first() != 0, qPrintable(QString::number(b, 16)));
        QCOMPARE(viaStandIn, viaByte);
    }
}

void TestFonts::fullBlockFillsTheCell_data() { addFaces(); }

void TestFonts::fullBlockFillsTheCell()
{
    QFETCH(QString, family);
    QFETCH(int, cellHeight);
    // The block must fill columns 8 to 15 and the rows of the second cell row, and leave the
    // margin around it white.
    const QImage image = render(nativeFont(family, cellHeight), QString(QChar(0x2588)), cellHeight);
    const QString wrong = mismatches(image, cellHeight, [&](int x, int y) {
        return x >= 8 && x < 16 && y >= cellHeight && y < 2 * cellHeight;
    });
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));

    // Two lines of three full blocks make one solid rectangle, without seams.
    const QString block(3, QChar(0x2588));
    const QImage tiled = render(nativeFont(family, cellHeight), block + QLatin1Char('\n') + block,
                                cellHeight);
    // Three columns and two rows of cells: x from 8 to 31 and, for a 16-pixel face, y from 16 to
    // 47. A white row or column inside it is a seam.
    const QString seams = mismatches(tiled, cellHeight, [&](int x, int y) {
        return x >= 8 && x < 32 && y >= cellHeight && y < 3 * cellHeight;
    });
    QVERIFY2(seams.isEmpty(), qPrintable(seams));
}

void TestFonts::halfBlocksSplitTheCell_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("cellHeight");
    QTest::addColumn<bool>("horizontalSplit");
    for (const Face &face : kFaces) {
        QTest::addRow("%s upper/lower", face.family)
            << QString::fromLatin1(face.family) << face.cellHeight << true;
        QTest::addRow("%s left/right", face.family)
            << QString::fromLatin1(face.family) << face.cellHeight << false;
    }
}

// The two halves of each pair cover the cell exactly, without a gap or an
// overlap, so half-block art lines up with full blocks and with itself.
void TestFonts::halfBlocksSplitTheCell()
{
    QFETCH(QString, family);
    QFETCH(int, cellHeight);
    QFETCH(bool, horizontalSplit);
    const QFont font = nativeFont(family, cellHeight);
    // The upper and lower halves, or the left and right ones.
    const QChar first(horizontalSplit ? 0x2580 : 0x258C);
    const QChar second(horizontalSplit ? 0x2584 : 0x2590);
    // Tells only on which side of the middle a pixel lies, so it has to be combined with inCell.
    // The middle is y = 24 for a 16-pixel cell, y = 21 for a 14-pixel one and x = 12 for the
    // width.
    const auto inFirst = [&](int x, int y) {
        return horizontalSplit ? y < cellHeight + cellHeight / 2 : x < 12;
    };
    const auto inCell = [&](int x, int y) {
        return x >= 8 && x < 16 && y >= cellHeight && y < 2 * cellHeight;
    };
    const QString wrongFirst = mismatches(render(font, QString(first), cellHeight), cellHeight,
                                          [&](int x, int y) { return inCell(x, y) && inFirst(x, y); });
    QVERIFY2(wrongFirst.isEmpty(), qPrintable(wrongFirst));
    // Expects exactly the cell pixels that the first half left out, which is what rules out both a
    // gap and an overlap.
    const QString wrongSecond = mismatches(render(font, QString(second), cellHeight), cellHeight,
                                           [&](int x, int y) { return inCell(x, y) && !inFirst(x, y); });
    QVERIFY2(wrongSecond.isEmpty(), qPrintable(wrongSecond));
}

void TestFonts::spaceLeavesTheCellBlank_data() { addFaces(); }

void TestFonts::spaceLeavesTheCellBlank()
{
    QFETCH(QString, family);
    QFETCH(int, cellHeight);
    // U+00FF is byte 0xFF, the no-break space of code page 437.
    for (const QString &blanks : {QStringLiteral("   "), QStringLiteral("\u00FF\u00FF")}) {
        const QImage image = render(nativeFont(family, cellHeight), blanks, cellHeight);
        // No ink is expected anywhere, margins included.
        const QString wrong = mismatches(image, cellHeight, [](int, int) { return false; });
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    }
}

void TestFonts::boxLinesReachTheCellEdges_data() { addFaces(); }

// A double line is two strokes with a gap between them, each running through
// the whole cell, so neighbouring cells connect: the horizontal one through
// the cell width, the vertical one through the cell height.
void TestFonts::boxLinesReachTheCellEdges()
{
    QFETCH(QString, family);
    QFETCH(int, cellHeight);
    const QFont font = nativeFont(family, cellHeight);

    const QImage horizontal = render(font, QString(QChar(0x2550)), cellHeight);
    QList<int> fullRows;
    for (int y = 0; y < cellHeight; ++y) {
        // Counts the ink in one row of the cell. A row must be full or empty, since a partly inked
        // one would leave a break between neighbouring cells.
        int ink = 0;
        for (int x = 0; x < 8; ++x)
            ink += isInk(horizontal, 8 + x, cellHeight + y);
        QVERIFY2(ink == 0 || ink == 8, qPrintable(QStringLiteral("row %1").arg(y)));
        if (ink == 8)
            fullRows << y;
    }
    QVERIFY(fullRows.size() >= 2);
    // The rows were collected from top to bottom, so last minus first plus one is the span they
    // cover. Rows 5 and 7 span 3 but are only 2, hence a gap; rows 5 and 6 span 2 and would fail.
    // The size check above also keeps first() and last() off an empty list.
    QVERIFY2(fullRows.last() - fullRows.first() + 1 > fullRows.size(), "no gap between the lines");

    const QImage vertical = render(font, QString(QChar(0x2551)), cellHeight);
    QList<int> fullColumns;
    for (int x = 0; x < 8; ++x) {
        int ink = 0;
        for (int y = 0; y < cellHeight; ++y)
            ink += isInk(vertical, 8 + x, cellHeight + y);
        // The same rule turned by ninety degrees: a column has ink from top to bottom of the cell
        // or none.
        QVERIFY2(ink == 0 || ink == cellHeight, qPrintable(QStringLiteral("column %1").arg(x)));
        if (ink == cellHeight)
            fullColumns << x;
    }
    QVERIFY(fullColumns.size() >= 2);
    QVERIFY2(fullColumns.last() - fullColumns.first() + 1 > fullColumns.size(),
             "no gap between the lines");

    // Nothing spills outside the cell.
    for (const QImage *image : {&horizontal, &vertical}) {
        // Inside the cell the image is compared with itself and cannot differ, so any mismatch is
        // ink in the margin.
        const QString spill = mismatches(*image, cellHeight, [&](int x, int y) {
            return x >= 8 && x < 16 && y >= cellHeight && y < 2 * cellHeight && isInk(*image, x, y);
        });
        QVERIFY2(spill.isEmpty(), qPrintable(spill));
    }
}

// Fonts and text painting need a GUI application object, which this macro creates before the tests
// run.
QTEST_MAIN(TestFonts)
#include "tst_fonts.moc"
