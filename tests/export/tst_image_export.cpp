#include "documents/image_export.h"
#include "editor/Tmemopad.h"
#include "main/form01_main.h"
#include "platform/codecs.h"
#include "settings/settings_catalogue.h"
#include "support/main_window_test.h"

#include <QAction>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>

namespace {

// Compared for equality, not against a threshold, so a single blended edge pixel in NFO art fails
// a test.
const QColor kInk(255, 255, 255);
const QColor kPaper(49, 61, 115);

// Which pixels of an 8 x 16 cell the built-in NFO font lights for a code
// page 437 byte (read as code page 1252): the full block and the four half
// blocks; every other byte of the fixtures draws nothing.
bool lit(char byte, int x, int y)
{
    // Without the cast a signed char holding 0xDB would be negative and match no case.
    switch (static_cast<unsigned char>(byte)) {
    case 0xDB: return true;
    case 0xDF: return y < 8;
    case 0xDC: return y >= 8;
    case 0xDD: return x < 4;
    case 0xDE: return x >= 4;
    default: return false;
    }
}

// The first pixel of the picture that differs from the NFO cells of `lines`
// (bytes, tabs already expanded, cells beyond a line's end empty); empty when
// every pixel is right.
QString firstWrongPixel(const QImage &image, const QList<QByteArray> &lines)
{
    for (int y = 0; y < image.height(); ++y) {
        // value() gives an empty line past the end of the list, so surplus picture rows must be
        // plain paper. A picture that is too small goes unnoticed here, which is why the callers
        // check its size as well.
        const QByteArray line = lines.value(y / 16);
        for (int x = 0; x < image.width(); ++x) {
            const int column = x / 8;
            // Pixel 70,20 belongs to row 1, column 8, and is pixel 6,4 inside that cell.
            const char byte = column < line.size() ? line.at(column) : ' ';
            const QColor want = lit(byte, x % 8, y % 16) ? kInk : kPaper;
            const QColor got = image.pixelColor(x, y);
            if (got != want)
                return QStringLiteral("pixel %1,%2 (row %3, column %4) is %5, not %6")
                    .arg(x).arg(y).arg(y / 16).arg(column).arg(got.name(), want.name());
        }
    }
    return QString();
}

} // namespace

class TestImageExport : public MainWindowTest {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void nfoDocumentBecomesItsCells();
    void menuItemStandsAfterFileInformation();
    void suggestedName_data();
    void suggestedName();
    void largeDocumentsAreRefusedAtTheLimits_data();
    void largeDocumentsAreRefusedAtTheLimits();
    void emptyDocumentIsNotExported();
    void wrappedLinesBreakWhereTheEditorBreaksThem();
    void textProfileUsesItsOwnColours();
    void unwritableTargetIsReported();
    void fullDiskAtTheLastStepIsReported();
    void cancelledDialogWritesNothing();

private:
    // The seam is handed a raw pointer to this object, so the dialogs are declared first and
    // thereby destroyed last.
    std::unique_ptr<ScriptedFileDialogs> dialogs;
    std::unique_ptr<FileDialogSeam> dialogSeam;

    // The document as a load would leave it, without touching the disk.
    void show(TformMain &form, const QString &name, const QString &text);
    // File, Export as Image..., saved as `target` when the dialog is answered.
    void exportTo(TformMain &form, const QString &target);
};

void TestImageExport::init()
{
    startWindowTest(true);
    dialogs = std::make_unique<ScriptedFileDialogs>();
    dialogSeam = std::make_unique<FileDialogSeam>(dialogs.get());
}

void TestImageExport::cleanup()
{
    // The seam goes before the dialogs it points to.
    dialogSeam.reset();
    dialogs.reset();
    stopWindowTest();
    dir.reset();
}

void TestImageExport::show(TformMain &form, const QString &name, const QString &text)
{
    // The name has to be in place before the profile is applied, since the profile follows it:
    // note.txt ends up outside the NFO profile. No file of that name is created.
    form.currentFile = dir->filePath(name);
    form.ApplyDisplayProfile();
    form.Memo1->setText(text);
}

void TestImageExport::exportTo(TformMain &form, const QString &target)
{
    // The answer must be queued before the trigger, because the dialog is opened and answered
    // inside it. An empty target queues nothing, which plays the user cancelling.
    if (!target.isEmpty())
        dialogs->saveAnswers.enqueue({true, target, 0, 0});
    form.ExportImage1->trigger();
}

void TestImageExport::nfoDocumentBecomesItsCells()
{
    const QString source = dir->filePath(QStringLiteral("cells.nfo"));
    // Working on a copy puts the suggested picture, which lies beside the document, into the test
    // directory.
    QVERIFY(QFile::copy(QStringLiteral(ORVANE_FIXTURES "/export/cells.nfo"), source));
    TformMain form(args());
    QVERIFY(form.LoadDocument(source, QString()));
    QVERIFY(form.isNfoProfile);
    // Neither the selection nor the caret belongs in the picture.
    form.Memo1->selectAll();

    const QString target = dir->filePath(QStringLiteral("cells.png"));
    exportTo(form, target);
    QVERIFY2(boxes->shown.isEmpty(), qPrintable(boxes->shown.value(0).text));
    QCOMPARE(dialogs->saveRequests.size(), 1);
    // The dialog was offered cells.nfo with its extension replaced, in the same folder.
    QCOMPARE(dialogs->saveRequests.constFirst().fileName, target);
    QCOMPARE(dialogs->saveRequests.constFirst().defaultSuffix, QStringLiteral("png"));

    QImage image;
    QVERIFY(image.load(target, "PNG"));
    // Twelve columns (the last line's blanks are cells of the art too; the
    // tab in the second reaches column 8) by three rows.
    QCOMPARE(image.size(), QSize(12 * 8, 3 * 16));
    // The first line has nine cells and the second ten; the cells missing up to column twelve are
    // expected as paper.
    const QList<QByteArray> lines{QByteArray("\xdb\xdb \xdf\xdc\xdd\xde \xdb"),
                                  QByteArray("        \xdb\xdb"),
                                  QByteArray("\xdc\xdc\xdc\xdc        ")};
    const QString wrong = firstWrongPixel(image, lines);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
}

void TestImageExport::menuItemStandsAfterFileInformation()
{
    TformMain form(args());
    const QList<QAction *> items = form.File1->actions();
    const int at = items.indexOf(form.ExportImage1);
    // Fails both for a missing item (-1) and for one in first place, so at - 1 below is a valid
    // index.
    QVERIFY(at > 0);
    QCOMPARE(items.at(at - 1), form.Fileproperties1);
    // value() yields a null pointer if nothing follows, so the comparison fails instead of reading
    // past the end.
    QCOMPARE(items.value(at + 1), form.Print1);
    // The recent files still follow Print.
    QCOMPARE(items.value(items.indexOf(form.Print1) + 1), form.recentSeparator);
    QCOMPARE(form.ExportImage1->text(), QStringLiteral("E&xport as Image..."));
    QVERIFY(form.ExportImage1->shortcut().isEmpty());
    QVERIFY(form.ExportImage1->isEnabled());
}

void TestImageExport::suggestedName_data()
{
    QTest::addColumn<QString>("document");
    QTest::addColumn<QString>("suggested");
    QTest::newRow("nfo") << "/art/release.nfo" << "/art/release.png";
    QTest::newRow("dots in the name") << "/art/release.v1.nfo" << "/art/release.v1.png";
    QTest::newRow("no extension") << "/art/README" << "/art/README.png";
    // A leading dot starts the name rather than an extension, so the suffix is appended.
    QTest::newRow("only an extension") << "/art/.nfo" << "/art/.nfo.png";
    QTest::newRow("dot in a folder") << "/my.art/file" << "/my.art/file.png";
    // The name "0" means that no file is open, and no name is suggested for it.
    QTest::newRow("no file") << "0" << "";
}

void TestImageExport::suggestedName()
{
    QFETCH(QString, document);
    QFETCH(QString, suggested);
    QCOMPARE(imageexport::suggestedFileName(document), suggested);
}

void TestImageExport::largeDocumentsAreRefusedAtTheLimits_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columns");
    QTest::addColumn<bool>("exported");
    QTest::addColumn<QString>("why"); // the refusal's sentence on the size
    // 2047 rows of 16 pixels are 32752 pixels, the last count within 32767;
    // so are 4095 columns of 8 pixels. One more row makes exactly 32768.
    QTest::newRow("rows at the limit") << 2047 << 1 << true << "";
    QTest::newRow("one row more") << 2048 << 1 << false << "It would be more than 32767 pixels high.";
    QTest::newRow("far too many rows") << 100000 << 1 << false << "It would be more than 32767 pixels high.";
    QTest::newRow("columns at the limit") << 1 << 4095 << true << "";
    QTest::newRow("one column more") << 1 << 4096 << false << "It would be more than 32767 pixels wide.";
    // 300 columns by 2000 rows are 2400 x 32000 pixels: each side fits, the
    // 76.8 million pixels do not.
    QTest::newRow("too many pixels in all") << 2000 << 300 << false << "It would be 2400 x 32000 pixels.";
}

void TestImageExport::largeDocumentsAreRefusedAtTheLimits()
{
    QFETCH(int, rows);
    QFETCH(int, columns);
    QFETCH(bool, exported);
    QFETCH(QString, why);
    TformMain form(args());
    const QString line = QString(columns, QChar(0xDB)) + QStringLiteral("\r\n");
    show(form, QStringLiteral("large.nfo"), line.repeated(rows));

    const QString target = dir->filePath(QStringLiteral("large.png"));
    exportTo(form, target);
    QCOMPARE(QFile::exists(target), exported);
    if (exported) {
        QVERIFY(boxes->shown.isEmpty());
        QCOMPARE(QImage(target).size(), QSize(columns * 8, rows * 16));
    } else {
        // Refused before the user is asked for a file, with the limits named.
        QVERIFY(dialogs->saveRequests.isEmpty());
        QCOMPARE(boxes->shown.size(), 1);
        QCOMPARE(boxes->shown.constFirst().icon, platform::MessageIcon::Error);
        const QString text = boxes->shown.constFirst().text;
        QVERIFY2(text.contains(why), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("limited to 32767 pixels")), qPrintable(text));
    }
}

// A new form holds no text; the export stops with a message before any file dialog opens.
void TestImageExport::emptyDocumentIsNotExported()
{
    TformMain form(args());
    exportTo(form, dir->filePath(QStringLiteral("empty.png")));
    QVERIFY(dialogs->saveRequests.isEmpty());
    QCOMPARE(boxes->shown.size(), 1);
    QVERIFY(!QFile::exists(dir->filePath(QStringLiteral("empty.png"))));
}

void TestImageExport::wrappedLinesBreakWhereTheEditorBreaksThem()
{
    TformMain form(args());
    form.show();
    // Wrapping depends on the real width of the editor, so the window has to be on screen before
    // rows are counted.
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.resize(500, 300);
    show(form, QStringLiteral("wide.nfo"), QString(150, QChar(0xDB)));
    form.ApplyWordWrap(true);
    QVERIFY(form.Memo1->wordWrap());
    QCoreApplication::processEvents();
    const int rows = form.Memo1->getLineCount();
    // 150 cells need 1200 pixels, far more than the 500 asked for; this guards against a window
    // that did not wrap at all.
    QVERIFY(rows > 1);
    // In an unbroken run of one character only the last row can be shorter, so the first row gives
    // the picture's width.
    const int firstRow = form.Memo1->lineLength(form.Memo1->lineIndex(0));

    const QString target = dir->filePath(QStringLiteral("wide.png"));
    exportTo(form, target);
    QImage image;
    QVERIFY(image.load(target, "PNG"));
    QCOMPARE(image.height(), rows * 16);
    QCOMPARE(image.width(), firstRow * 8);
    QList<QByteArray> lines;
    for (int row = 0; row < rows; ++row)
        lines << QByteArray(form.Memo1->lineLength(form.Memo1->lineIndex(row)), '\xdb');
    const QString wrong = firstWrongPixel(image, lines);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
}

void TestImageExport::textProfileUsesItsOwnColours()
{
    TformMain form(args());
    // The number keeps red in its lowest byte: 0x0000FF is stored as "255" and 0x00FF00 as
    // "65280". Both are set before show(), which applies the profile.
    form.SetSetting(form.settings().textColorTxt, QString::number(0x0000FF)); // red
    form.SetSetting(form.settings().bgColorTxt, QString::number(0x00FF00));   // green
    show(form, QStringLiteral("note.txt"), QStringLiteral("IIII\r\nWW"));
    QVERIFY(!form.isNfoProfile);

    const QString target = dir->filePath(QStringLiteral("note.png"));
    exportTo(form, target);
    QImage image;
    QVERIFY(image.load(target, "PNG"));
    // Advances of a smoothed font may be fractional: the picture holds the
    // last partly covered pixel. Its rows are as high as the editor's, line
    // spacing included.
    const QFontMetricsF metrics(form.Memo1->font());
    const auto document = form.Memo1->toTextDocument(1000);
    const QTextBlock first = document->firstBlock();
    // The rectangles are not used; asking for them makes the layout process each block, without
    // which lineAt(0) would have no line to return.
    document->documentLayout()->blockBoundingRect(first);
    document->documentLayout()->blockBoundingRect(first.next());
    // Heights are added before rounding: two lines of 15.4 make 31 pixels, not 32.
    QCOMPARE(image.height(),
             qCeil(first.layout()->lineAt(0).height() + first.next().layout()->lineAt(0).height()));
    QCOMPARE(image.width(), qCeil(metrics.horizontalAdvance(QStringLiteral("IIII"))));
    QCOMPARE(image.pixelColor(image.width() - 1, image.height() - 1), QColor(0, 255, 0));
    bool sawInk = false;
    // The background has no red at all, so a strongly red pixel can only come from text, even with
    // smoothed edges.
    for (int y = 0; y < image.height() && !sawInk; ++y)
        for (int x = 0; x < image.width() && !sawInk; ++x)
            sawInk = image.pixelColor(x, y).red() > 128;
    QVERIFY(sawInk);
}

void TestImageExport::unwritableTargetIsReported()
{
    TformMain form(args());
    show(form, QStringLiteral("art.nfo"), QStringLiteral("\xdb"));
    // The folder "missing" is never created, so the dialog succeeds and the failure comes from
    // writing the file.
    const QString target = dir->filePath(QStringLiteral("missing/art.png"));
    exportTo(form, target);
    QVERIFY(!QFile::exists(target));
    QCOMPARE(boxes->shown.size(), 1);
    QCOMPARE(boxes->shown.constFirst().icon, platform::MessageIcon::Error);
    QVERIFY(boxes->shown.constFirst().text.contains(target));
}

// A disk that fills up while the picture is written: the few bytes of a
// small PNG wait in the file's buffer until the final commit, and that is
// where the write fails (a file size limit of 0 stands in for a full disk).
// The failure is reported, and the file that was there keeps its bytes.
void TestImageExport::fullDiskAtTheLastStepIsReported()
{
    TformMain form(args());
    show(form, QStringLiteral("art.nfo"), QStringLiteral("\xdb\xdb"));
    const QString target = dir->filePath(QStringLiteral("art.png"));
    {
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        QCOMPARE(old.write("old picture"), qint64(11));
    }

    rlimit before{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &before), 0);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit full = before;
    full.rlim_cur = 0;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &full), 0);
    exportTo(form, target);
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, previousHandler);

    QCOMPARE(boxes->shown.size(), 1);
    QCOMPARE(boxes->shown.constFirst().icon, platform::MessageIcon::Error);
    QVERIFY2(boxes->shown.constFirst().text.contains(target), qPrintable(boxes->shown.constFirst().text));
    QFile kept(target);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("old picture"));
    QCOMPARE(QDir(dir->path()).entryList({QStringLiteral("*art*")}, QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("art.png")});
}

void TestImageExport::cancelledDialogWritesNothing()
{
    TformMain form(args());
    show(form, QStringLiteral("art.nfo"), QStringLiteral("\xdb"));
    exportTo(form, QString());
    QCOMPARE(dialogs->saveRequests.size(), 1);
    QVERIFY(boxes->shown.isEmpty());
    // Looks for pictures of whatever name, so a file written under the suggested name would be
    // caught too.
    QCOMPARE(QDir(dir->path()).entryList({QStringLiteral("*.png")}, QDir::Files).size(), 0);
}

QTEST_MAIN(TestImageExport)
#include "tst_image_export.moc"
