/*
 * Drives the main window and the built command-line program over art files and checks what they
 * show, save and export. The expected pictures come from the test's own drawing: glyphMask() takes
 * a glyph from the font, expectedPicture() sets the cells, and firstWrongCell() names the first
 * difference. MainWindowTest supplies the temporary folder and the list of message boxes shown,
 * while init() adds scripted file dialogs, whose answers must be queued before the action that
 * asks for them. Tests work on copies of the fixtures, so saving never alters the originals.
 */
#include "art/art_view.h"
#include "documents/form07_fileInfo.h"
#include "editor/Tmemopad.h"
#include "main/form01_main.h"
#include "support/main_window_test.h"
#include "support/modal_driver.h"

#include <QAction>
#include <QFile>
#include <QFontDatabase>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QProcess>
#include <QRawFont>
#include <QStackedWidget>
#include <QStringDecoder>
#include <QtTest>

namespace {

// Colours are written without alpha; expectedPicture() adds it, and firstWrongCell() ignores it.
constexpr QRgb kGrey = 0xAAAAAA;
constexpr QRgb kBlack = 0x000000;

// One cell as the escape codes of a fixture set it.
struct Cell {
    // Columns and rows count from 0, and the glyph is the byte as it stands in the file, not a
    // Unicode character.
    int column;
    int row;
    char glyph;
    QRgb foreground;
    QRgb background;
};

struct Art {
    int columns;
    int rows;
    QList<Cell> cells; // every other cell is a blank, light grey on black
};

// Which pixels of an 8 x 16 cell the built-in NFO font lights for a byte:
// the outline the font stores for it, filled without smoothing.
QImage glyphMask(char byte)
{
    // At 16 pixels the font's glyphs fit the 8 x 16 cell one to one.
    QFont font(QStringLiteral("VIDUD OVU"));
    font.setPixelSize(16);
    const QRawFont raw = QRawFont::fromFont(font);
    // The font keeps each code page 437 glyph where code page 1252 decodes its byte.
    QStringDecoder western("windows-1252");
    // Byte 0xDB, for example, decodes to U+00DB, where this font holds the full block.
    const QString character = western.decode(QByteArray(1, byte));
    const QList<quint32> glyphs = raw.glyphIndexesForString(character);
    // Qt quietly substitutes another font when a family is missing. Stopping here keeps every
    // later comparison from failing for a reason that is hard to see.
    if (raw.familyName() != QLatin1String("VIDUD OVU"))
        qFatal("the built-in NFO font is not there");
    QImage mask(8, 16, QImage::Format_RGB32);
    // A new QImage has undefined pixels, so unlit ones must be set explicitly.
    mask.fill(Qt::black);
    // Glyph 0 is the font's "missing character" shape; such a byte is expected as an empty cell.
    if (glyphs.isEmpty() || glyphs.constFirst() == 0)
        return mask;
    QPainter painter(&mask);
    painter.setRenderHint(QPainter::Antialiasing, false);
    // Glyph outlines are placed relative to the baseline, so they move down by the ascent to start
    // at the top of the cell.
    painter.translate(0, raw.ascent());
    painter.fillPath(raw.pathForGlyph(glyphs.constFirst()), Qt::white);
    return mask;
}

QImage expectedPicture(const Art &art)
{
    QImage picture(art.columns * 8, art.rows * 16, QImage::Format_RGB32);
    const auto draw = [&](const Cell &cell) {
        const QImage mask = glyphMask(cell.glyph);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 8; ++x)
                picture.setPixel(cell.column * 8 + x, cell.row * 16 + y,
                                 0xFF000000u | (qRed(mask.pixel(x, y)) ? cell.foreground : cell.background));
    };
    // Blanks go everywhere first, which also gives every pixel of the new image a value. The
    // listed cells are then drawn over them.
    for (int row = 0; row < art.rows; ++row)
        for (int column = 0; column < art.columns; ++column)
            draw({column, row, ' ', kGrey, kBlack});
    for (const Cell &cell : art.cells)
        draw(cell);
    return picture;
}

// Returns an empty string when the pictures agree, else a text for the failure message.
QString firstWrongCell(const QImage &got, const QImage &want)
{
    if (got.size() != want.size())
        return QStringLiteral("picture is %1 x %2, not %3 x %4")
            .arg(got.width()).arg(got.height()).arg(want.width()).arg(want.height());
    // Pixel 19,21 is reported as cell 2,1 (pixel 3,5): 19 = 2 x 8 + 3 and 21 = 1 x 16 + 5. The
    // masks drop alpha, which may differ between a loaded file and a drawn image.
    for (int y = 0; y < want.height(); ++y)
        for (int x = 0; x < want.width(); ++x)
            if ((got.pixel(x, y) & 0xFFFFFF) != (want.pixel(x, y) & 0xFFFFFF))
                return QStringLiteral("cell %1,%2 (pixel %3,%4) is %5, not %6")
                    .arg(x / 8).arg(y / 16).arg(x % 8).arg(y % 16)
                    .arg(QColor(got.pixel(x, y)).name(), QColor(want.pixel(x, y)).name());
    return QString();
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString fixture(const char *name)
{
    // ORVANE_FIXTURES has to be a string literal set by the build, since it is joined with "/art/"
    // at compile time.
    return QStringLiteral(ORVANE_FIXTURES "/art/") + QLatin1String(name);
}

const QString kProgram = QStringLiteral(ORVANE_OUTPUT_DIR "/orvane");

} // namespace

// Lets Art travel through a test table with addColumn() and QFETCH. The macro has to stand outside
// any namespace.
Q_DECLARE_METATYPE(Art)

class TestArtFiles : public MainWindowTest {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void recordIsNotShownAsText();
    void unchangedSaveWritesTheSameBytes_data();
    void unchangedSaveWritesTheSameBytes();
    void damagedRecordIsShownAsText();
    void fileInformationListsTheRecord();
    void artFilesOpenRendered();
    void exportedPictureHoldsTheCells_data();
    void exportedPictureHoldsTheCells();
    void editingShowsTheRawTextAndKeepsTheFile();
    void reloadKeepsTheChosenView();
    void nfoWithEscapesRendersOnRequest();
    void tallArtShowsButIsNotExported();
    void artBeyondTheViewStaysText();
    void commandLineExportMatchesTheWindow_data();
    void commandLineExportMatchesTheWindow();
    void commandLineExportFailures_data();
    void commandLineExportFailures();

private:
    // Declared before the seam, which is given a raw pointer to it. Members are destroyed in
    // reverse order, so the seam goes first.
    std::unique_ptr<ScriptedFileDialogs> dialogs;
    std::unique_ptr<FileDialogSeam> dialogSeam;

    // Copies a fixture into the test's folder and returns the new path, or an empty string when
    // that fails.
    QString copy(const char *name);
    // A file of the test's own, made in its folder; empty when it could not be written.
    QString make(const QString &name, const QByteArray &bytes);
    QString windowExport(const QString &source, const QString &target);
};

void TestArtFiles::initTestCase()
{
    // The expected cells are drawn from the font file itself, which each
    // window also registers and takes away again when it closes.
    QVERIFY(QFontDatabase::addApplicationFont(QStringLiteral(ORVANE_SOURCE_DIR "/resources/fonts/fdata.nf")) >= 0);
}

void TestArtFiles::init()
{
    startWindowTest(true);
    dialogs = std::make_unique<ScriptedFileDialogs>();
    dialogSeam = std::make_unique<FileDialogSeam>(dialogs.get());
}

void TestArtFiles::cleanup()
{
    // The seam goes before the dialogs it points to, and the folder goes last, once the window
    // test has stopped.
    dialogSeam.reset();
    dialogs.reset();
    stopWindowTest();
    dir.reset();
}

QString TestArtFiles::copy(const char *name)
{
    const QString path = dir->filePath(QLatin1String(name));
    // QFile::copy() does not overwrite, so a second copy of the same fixture within one test
    // returns an empty path.
    if (!QFile::copy(fixture(name), path))
        return QString();
    return path;
}

QString TestArtFiles::make(const QString &name, const QByteArray &bytes)
{
    const QString path = dir->filePath(name);
    QFile file(path);
    // A short write counts as a failure too, so a test never runs on half a file.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return QString();
    return path;
}

// Opens `source` in a window and saves File > Export as Image as `target`;
// returns what went wrong, empty when the picture was written.
QString TestArtFiles::windowExport(const QString &source, const QString &target)
{
    TformMain form(args());
    if (!form.LoadDocument(source, QString()))
        return QStringLiteral("not opened");
    // Queued first, because the file dialog is asked while trigger() is still running.
    dialogs->saveAnswers.enqueue({true, target, 0, 0});
    form.ExportImage1->trigger();
    // A box shown during loading counts as well: the list is checked once, after the export.
    if (!boxes->shown.isEmpty())
        return boxes->shown.constFirst().text;
    return QFile::exists(target) ? QString() : QStringLiteral("nothing written");
}

void TestArtFiles::recordIsNotShownAsText()
{
    const QString path = copy("sauce_comments.nfo");
    TformMain form(args());
    QVERIFY(form.LoadDocument(path, QString()));
    QVERIFY2(boxes->shown.isEmpty(), qPrintable(boxes->shown.value(0).text));
    QStringDecoder western("windows-1252");
    const QString body = western.decode(QByteArray("Orvane art test\r\n\xdb\xdb\xb0\xb1\xb2 block\r\n"));
    // Comparing the whole text, not just its start, makes any stray byte of the record in the
    // editor fail the test. The .nfo file also opens as text, not as rendered art.
    QCOMPARE(form.Memo1->text(), body);
    QVERIFY(form.documentHasSauce);
    QVERIFY(!form.ArtViewShown());
}

void TestArtFiles::unchangedSaveWritesTheSameBytes_data()
{
    QTest::addColumn<QString>("name");
    // The set mixes files with a valid record, which the editor does not show and saving must
    // still write back, with one whose damaged record is part of the text.
    for (const char *name : {"sauce_comments.nfo", "ice.ans", "cursor.ans", "damaged.ans"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestArtFiles::unchangedSaveWritesTheSameBytes()
{
    QFETCH(QString, name);
    const QString path = copy(name.toLatin1().constData());
    // Taken before the window opens the file, since the save writes over the same path.
    const QByteArray before = fileBytes(path);
    {
        TformMain form(args());
        QVERIFY(form.LoadDocument(path, QString()));
        QVERIFY(form.SaveDocument());
    }
    QVERIFY2(boxes->shown.isEmpty(), qPrintable(boxes->shown.value(0).text));
    QCOMPARE(fileBytes(path), before);
}

void TestArtFiles::damagedRecordIsShownAsText()
{
    const QString path = copy("damaged.ans");
    TformMain form(args());
    QVERIFY(form.LoadDocument(path, QString()));
    QVERIFY(!form.documentHasSauce);
    // When the record cannot be used, everything from its 0x1A byte on stays visible and editable,
    // and the document counts as having none.
    QVERIFY(form.Memo1->text().endsWith(QStringLiteral("\x1aSAUCE00Damaged record cut short    by Tester")));
}

void TestArtFiles::fileInformationListsTheRecord()
{
    const QString path = copy("sauce_comments.nfo");
    TformMain window(args());
    TformFileInfo info(&window);
    // The window shows the form that this pointer names, so the test puts its own in place before
    // triggering the action.
    window.formFileInfo = &info;
    QVERIFY(window.LoadDocument(path, QString()));
    QStringList seen;
    bool boxShown = false;
    // Has to be set up before trigger(), which does not return until the dialog closes; the click
    // on OK inside the callback closes it.
    WhenModalShows<TformFileInfo>([&](TformFileInfo *modal) {
        boxShown = modal->SauceBox->isVisibleTo(modal);
        for (QLabel *label : modal->m_sauceLabels)
            seen.append(label->text());
        modal->m_okButton->click();
    });
    window.Fileproperties1->trigger();
    QVERIFY(boxShown);
    // Checked before the lines below index into the list.
    QCOMPARE(seen.size(), 8);
    QCOMPARE(seen.at(0), QStringLiteral("Orvane Test Art"));
    QCOMPARE(seen.at(1), QStringLiteral("Tester"));
    QCOMPARE(seen.at(2), QStringLiteral("Orvane Crew"));
    // The date follows the short format of the current locale, so the expected text is built the
    // same way instead of being written out.
    QCOMPARE(seen.at(3), QLocale().toString(QDate(2024, 3, 15), QLocale::ShortFormat));
    QCOMPARE(seen.at(4), QStringLiteral("Character (ASCII)"));
    QCOMPARE(seen.at(5), QStringLiteral("40"));
    QCOMPARE(seen.at(6), QStringLiteral("IBM VGA"));
    QCOMPARE(seen.at(7), QStringLiteral("No"));

    // A document without a record shows none.
    const QString plain = make(QStringLiteral("plain.nfo"), "text\r\n");
    QVERIFY(window.LoadDocument(plain, QString()));
    // Starts out true, so the test also fails if the dialog never opens and the callback never
    // runs.
    boxShown = true;
    WhenModalShows<TformFileInfo>([&](TformFileInfo *modal) {
        boxShown = modal->SauceBox->isVisibleTo(modal);
        modal->m_okButton->click();
    });
    window.Fileproperties1->trigger();
    QVERIFY(!boxShown);
}

void TestArtFiles::artFilesOpenRendered()
{
    TformMain form(args());
    QVERIFY(form.LoadDocument(copy("colors16.ans"), QString()));
    QVERIFY(form.ArtViewShown());
    QVERIFY(form.AnsiArt1->isChecked());
    QCOMPARE(form.documentViews->currentWidget(), static_cast<QWidget *>(form.artView));
    // 80 columns of 8 pixels and 2 rows of 16 make 640 x 32.
    QCOMPARE(form.artView->picture().size(), QSize(80 * 8, 2 * 16));
    // The editor under it takes no changes meanwhile.
    QVERIFY(form.Memo1->isReadOnly());
}

void TestArtFiles::exportedPictureHoldsTheCells_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<Art>("art");
    const QRgb red = 0xAA0000, brightRed = 0xFF5555, blue = 0x0000AA;
    const QRgb green = 0x00AA00, white = 0xFFFFFF, darkGrey = 0x555555, yellow = 0xFFFF55;

    // Only cells that differ from a light grey blank on black are listed. Bold turns the red of R,
    // 0xAA0000, into the 0xFF5555 of B.
    QTest::newRow("sixteen colours") << "colors16.ans"
        << Art{80, 2, {{0, 0, 'R', red, kBlack}, {1, 0, 'B', brightRed, kBlack},
                       {2, 0, 'X', blue, kGrey}, {3, 0, 'Y', yellow, darkGrey},
                       {4, 0, '\x01', kGrey, kBlack}, {5, 0, '\x03', kGrey, kBlack},
                       // bold brightens the ink; blink without iCE colours leaves the paper
                       {0, 1, '*', white, blue}, {1, 1, '\xdb', white, blue}, {2, 1, '\xdc', white, blue}}};
    // With iCE colours on, the blink attribute brightens the paper instead, which allows
    // backgrounds such as bright red and white.
    QTest::newRow("iCE colours") << "ice.ans"
        << Art{8, 1, {{0, 0, 'A', kBlack, brightRed}, {1, 0, '\xdb', kGrey, white},
                      {2, 0, 'C', kGrey, green}}};
    // The blue spaces have to be listed because their paper differs from a blank's. The digits
    // fill row 5 up to its last column and K stands in row 7, so row 6 is expected to be empty.
    QTest::newRow("cursor moves") << "cursor.ans"
        << Art{10, 8, {{0, 0, 'A', kGrey, kBlack}, {1, 0, 'B', kGrey, kBlack},
                       {2, 0, ' ', kGrey, blue}, {3, 0, ' ', kGrey, blue}, {4, 0, ' ', kGrey, blue},
                       {5, 0, ' ', kGrey, blue}, {6, 0, ' ', kGrey, blue}, {7, 0, ' ', kGrey, blue},
                       {8, 0, ' ', kGrey, blue}, {9, 0, ' ', kGrey, blue},
                       {0, 1, 'J', kGrey, kBlack}, {4, 1, 'D', kGrey, kBlack}, {5, 1, 'F', kGrey, kBlack},
                       {5, 4, 'E', kGrey, kBlack},
                       {0, 5, '0', kGrey, kBlack}, {1, 5, '1', kGrey, kBlack}, {2, 5, '2', kGrey, kBlack},
                       {3, 5, '3', kGrey, kBlack}, {4, 5, '4', kGrey, kBlack}, {5, 5, '5', kGrey, kBlack},
                       {6, 5, '6', kGrey, kBlack}, {7, 5, '7', kGrey, kBlack}, {8, 5, '8', kGrey, kBlack},
                       {9, 5, '9', kGrey, kBlack},
                       {0, 7, 'K', kGrey, kBlack}}};
    // Foreground and background are checked separately for each cell; V has the two default
    // colours swapped.
    QTest::newRow("24-bit and 256 colours") << "truecolor.ans"
        << Art{6, 1, {{0, 0, 'T', 0x123456, 0xC86432}, {1, 0, '5', 0xFF0000, 0x0000FF},
                      {2, 0, '9', 0x808080, 0x0000FF}, {3, 0, 'V', kBlack, kGrey}}};
    // Only O and K are lit: the damaged record follows a 0x1A byte, which ends the art, so its
    // text must not be drawn.
    QTest::newRow("damaged record") << "damaged.ans"
        << Art{80, 1, {{0, 0, 'O', green, kBlack}, {1, 0, 'K', green, kBlack}}};
}

void TestArtFiles::exportedPictureHoldsTheCells()
{
    QFETCH(QString, name);
    QFETCH(Art, art);
    const QString target = dir->filePath(QStringLiteral("art.png"));
    const QString problem = windowExport(copy(name.toLatin1().constData()), target);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QImage got;
    // Naming the format makes the load fail if the file holds anything but a PNG.
    QVERIFY(got.load(target, "PNG"));
    const QString wrong = firstWrongCell(got, expectedPicture(art));
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
}

void TestArtFiles::editingShowsTheRawTextAndKeepsTheFile()
{
    const QString path = copy("colors16.ans");
    const QByteArray before = fileBytes(path);
    TformMain form(args());
    QVERIFY(form.LoadDocument(path, QString()));
    QVERIFY(form.ArtViewShown());
    // The action toggles: it switches the rendered view off here and on again further down.
    form.AnsiArt1->trigger();
    QVERIFY(!form.ArtViewShown());
    QCOMPARE(form.documentViews->currentWidget(), static_cast<QWidget *>(form.Memo1));
    // The escape codes appear as plain characters, with R at index 7, right after the seven of the
    // first sequence.
    QVERIFY(form.Memo1->text().startsWith(QStringLiteral("\x1b[0;31mR\x1b[1mB")));
    QVERIFY(!form.Memo1->isReadOnly());
    // An edit in the raw text shows in the art when the view comes back.
    form.Memo1->setSelStart(form.Memo1->text().indexOf(QLatin1Char('R')));
    // With one character selected, typing Q replaces R and shifts nothing else. The colour code
    // before it still applies, so Q is expected in the same red.
    form.Memo1->setSelLength(1);
    QTest::keyClicks(form.Memo1, QStringLiteral("Q"));
    form.AnsiArt1->trigger();
    QVERIFY(form.ArtViewShown());
    // Cuts out the top left cell, the only one the edit changed, to compare it with a picture of
    // one cell.
    const QImage shown = form.artView->picture().copy(0, 0, 8, 16);
    const QImage want = expectedPicture(Art{1, 1, {{0, 0, 'Q', 0xAA0000, kBlack}}});
    const QString wrong = firstWrongCell(shown, want);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    // Nothing of it reached the file.
    QCOMPARE(fileBytes(path), before);
    // The edit lives only in the editor: the document is marked as changed while the file keeps
    // its bytes.
    QVERIFY(form.isModified);
}

void TestArtFiles::reloadKeepsTheChosenView()
{
    const QString path = copy("ice.ans");
    TformMain form(args());
    QVERIFY(form.LoadDocument(path, QString()));
    form.AnsiArt1->trigger();
    QVERIFY(!form.ArtViewShown());
    // Reloading the same file must not bring the rendered view back after the user has switched it
    // off.
    form.Reopen1->trigger();
    QVERIFY(!form.ArtViewShown());
    QVERIFY(form.documentHasSauce);
    // Another art file opens rendered again.
    QVERIFY(form.LoadDocument(copy("cursor.ans"), QString()));
    QVERIFY(form.ArtViewShown());
    // A new document must not inherit anything from the last one: neither the view, nor the
    // record, nor the trailer bytes that would be saved with it.
    form.New1->trigger();
    QVERIFY(!form.ArtViewShown());
    QVERIFY(!form.documentHasSauce);
    QVERIFY(form.documentTrailer.isEmpty());
}

void TestArtFiles::nfoWithEscapesRendersOnRequest()
{
    // Code 100 selects the bright black background, 0x555555, without any blink. The file has no
    // record, and the picture is expected at 80 columns.
    const QString path = make(QStringLiteral("escapes.nfo"), "\x1b[37;100m\xdb\xdb\x1b[m");
    TformMain form(args());
    QVERIFY(form.LoadDocument(path, QString()));
    // Escape codes alone do not switch an .nfo file to the rendered view; the user has to ask for
    // it.
    QVERIFY(!form.ArtViewShown());
    form.AnsiArt1->trigger();
    QVERIFY(form.ArtViewShown());
    const QImage want = expectedPicture(Art{80, 1, {{0, 0, '\xdb', kGrey, 0x555555}, {1, 0, '\xdb', kGrey, 0x555555}}});
    const QString wrong = firstWrongCell(form.artView->picture(), want);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
}

void TestArtFiles::tallArtShowsButIsNotExported()
{
    // 3000 rows are 48000 pixels: more than a picture file may be high.
    const QString path = make(QStringLiteral("tall.ans"), QByteArray("\x1b[33mx\r\n").repeated(3000));
    TformMain form(args());
    QVERIFY(form.LoadDocument(path, QString()));
    QVERIFY(form.ArtViewShown());
    // 640 x 48000 is 30.72 million pixels, within what the view draws, so only the export is
    // refused.
    QCOMPARE(form.artView->picture().size(), QSize(640, 3000 * 16));
    QVERIFY(boxes->shown.isEmpty());

    const QString target = dir->filePath(QStringLiteral("tall.png"));
    dialogs->saveAnswers.enqueue({true, target, 0, 0});
    form.ExportImage1->trigger();
    QCOMPARE(boxes->shown.size(), 1);
    QVERIFY2(boxes->shown.constFirst().text.contains(QStringLiteral("too large to export")),
             qPrintable(boxes->shown.constFirst().text));
    // The refusal must come before anything is written, even though a target name was given.
    QVERIFY(!QFile::exists(target));
}

void TestArtFiles::artBeyondTheViewStaysText()
{
    // 7000 rows of 80 columns are beyond the 64 million pixels the view draws.
    const QString path = make(QStringLiteral("huge.ans"), QByteArray("x\r\n").repeated(7000));
    TformMain form(args());
    QVERIFY(form.LoadDocument(path, QString()));
    QVERIFY(!form.ArtViewShown());
    QVERIFY(!form.AnsiArt1->isChecked());
    // Exactly one message tells the user, and the document still opens with its text intact.
    QCOMPARE(boxes->shown.size(), 1);
    QVERIFY(boxes->shown.constFirst().text.contains(QStringLiteral("shown as text")));
    QVERIFY(form.Memo1->text().startsWith(QStringLiteral("x\r\nx\r\n")));
}

void TestArtFiles::commandLineExportMatchesTheWindow_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("platformGiven");
    // Each file runs twice: with the offscreen platform named in the environment, and with neither
    // platform nor display, where the program has to manage by itself.
    for (const char *name : {"sauce_comments.nfo", "colors16.ans", "cursor.ans"}) {
        QTest::addRow("%s, offscreen given", name) << QString::fromLatin1(name) << true;
        QTest::addRow("%s, no display", name) << QString::fromLatin1(name) << false;
    }
    // This file has no fixture; the test writes its bytes itself.
    QTest::addRow("diz") << QStringLiteral("file_id.diz") << false;
}

void TestArtFiles::commandLineExportMatchesTheWindow()
{
    QFETCH(QString, name);
    QFETCH(bool, platformGiven);
    QString source;
    if (name == QLatin1String("file_id.diz")) {
        // Control bytes too, which the editor draws from the font's stand-ins.
        source = make(name, "\xc9\xcd\xcd\xbb Release \x01\x1b\x7f\x81\r\n\xc8\xcd\xcd\xbc\t(1/1)\r\n");
    } else {
        source = copy(name.toLatin1().constData());
    }
    const QString fromWindow = dir->filePath(QStringLiteral("window.png"));
    // Exported from the window first, as the reference. Files that open as text are covered too,
    // not only rendered art.
    const QString problem = windowExport(source, fromWindow);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));

    const QString fromCommand = dir->filePath(QStringLiteral("command.png"));
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Both display variables are removed, so the program cannot fall back on the desktop where the
    // tests happen to run.
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    if (platformGiven)
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    else
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    process.setProcessEnvironment(environment);
    process.start(kProgram, {QStringLiteral("--export-png"), source, fromCommand});
    QVERIFY(process.waitForFinished(60000));
    // The program's own error output becomes the failure message.
    QVERIFY2(process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0,
             process.readAllStandardError().constData());
    // Whole files are compared, so the PNG encoding has to match as well as the pixels.
    QCOMPARE(fileBytes(fromCommand), fileBytes(fromWindow));
}

void TestArtFiles::commandLineExportFailures_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("message");
    QTest::newRow("missing file") << "missing.nfo" << "out.png" << "Could not open file: ";
    // The folder in this target does not exist, and the program is expected to report that, not to
    // create it.
    QTest::newRow("unwritable target") << "art.ans" << "no such folder/out.png"
                                       << "The image could not be saved as";
    // An empty target means that the argument is left out altogether, which must bring up the
    // usage text.
    QTest::newRow("no target") << "art.ans" << "" << "Usage: orvane --export-png FILE OUT.png";
}

void TestArtFiles::commandLineExportFailures()
{
    QFETCH(QString, source);
    QFETCH(QString, target);
    QFETCH(QString, message);
    // Every row gets art.ans, while missing.nfo is never created.
    QVERIFY(QFile::copy(fixture("colors16.ans"), dir->filePath(QStringLiteral("art.ans"))));
    QStringList arguments{QStringLiteral("--export-png"), dir->filePath(source)};
    if (!target.isEmpty())
        arguments.append(dir->filePath(target));
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    process.setProcessEnvironment(environment);
    process.start(kProgram, arguments);
    QVERIFY(process.waitForFinished(60000));
    // Checked first, since the exit code means nothing after a crash.
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QVERIFY(process.exitCode() != 0);
    const QString error = QString::fromLocal8Bit(process.readAllStandardError());
    QVERIFY2(error.contains(message), qPrintable(error));
    // A failed export must not leave a partial picture behind.
    if (!target.isEmpty())
        QVERIFY(!QFile::exists(dir->filePath(target)));
}

// Creates a full application object, which the windows, fonts and dialogs here need.
QTEST_MAIN(TestArtFiles)
#include "tst_art_files.moc"
