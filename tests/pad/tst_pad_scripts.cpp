// Scripts beyond the profile's font: right-to-left lines move the caret as
// in Qt's editor, and a character from a fallback font keeps its line on
// the fixed rows that the caret, hit tests and scrolling use.
#include "pad_pair.h"
#include "pad_test_support.h"

#include <QApplication>
#include <QScrollBar>
#include <QtTest>

namespace {

// Three words of 4, 4 and 3 letters, 13 characters with the spaces. The spaces give the Ctrl keys
// word ends to stop at and the selection test a spot without a glyph; the start positions in the
// data rows count on these lengths.
const QString Hebrew = QStringLiteral("\u05e9\u05dc\u05d5\u05dd \u05e2\u05d5\u05dc\u05dd \u05d5\u05d2\u05dd");
const QString Arabic = QStringLiteral("\u0645\u0631\u062d\u0628\u0627 \u0628\u0627\u0644\u0639\u0627\u0644\u0645 \u064a\u0627");

QStringList repeated(const QString &key, int times)
{
    QStringList keys;
    for (int i = 0; i < times; ++i)
        keys << key;
    return keys;
}

// The fallback-font lines of the row tests, one per script.
QList<QPair<const char *, QString>> fallbackLines()
{
    // The names become part of the data row names. Each text contains spaces, which the selection
    // test looks for.
    return {{"Polish", QStringLiteral("\u0142\u00f3d\u017a \u017c\u00f3\u0142w g\u0119\u015b \u0142\u0105ka")},
            {"Cyrillic", QStringLiteral("\u041f\u0440\u0438\u0432\u0435\u0442 \u043c\u0438\u0440 \u0434\u0440\u0443\u0437\u044c\u044f")},
            {"CJK", QStringLiteral("\u6f22\u5b57 \u304b\u306a \u6f22\u5b57\u304b\u306a \u6f22")},
            {"Hebrew", Hebrew}};
}

// The band has to lie inside the image. The match is exact, so even a faint antialiased edge of a
// glyph counts as ink.
bool isBackground(const QImage &image, const QRect &band, QRgb background)
{
    // bottom() and right() of a QRect are the last pixels inside it, hence the <=.
    for (int y = band.top(); y <= band.bottom(); ++y)
        for (int x = band.left(); x <= band.right(); ++x)
            if (image.pixel(x, y) != background)
                return false;
    return true;
}

} // namespace

// The key test sends the same keys to a Qt editor and to the view and compares the two after each
// one. The others grab the viewport as an image and check its pixels, or compare row positions, at
// the places where the view itself says its caret goes, so drawing and geometry can't drift apart
// unnoticed.
class TestPadScripts : public QObject {
    Q_OBJECT
private slots:
    void rightToLeftKeysAsPlainTextEdit_data();
    void rightToLeftKeysAsPlainTextEdit();
    void fallbackLineStaysInItsRows_data();
    void fallbackLineStaysInItsRows();
    void selectionCoversTheRowsOfAFallbackLine_data();
    void selectionCoversTheRowsOfAFallbackLine();
    void nfoRowsStaySixteenPixels();
};

// Six texts, each with both fonts and with wrapping on and off, give 24 rows.
void TestPadScripts::rightToLeftKeysAsPlainTextEdit_data()
{
    QTest::addColumn<bool>("nfo");
    QTest::addColumn<bool>("wrap");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("start");
    QTest::addColumn<QStringList>("keys");

    // Plain, Shift and Ctrl moves alternate in both directions, so a selection is begun, grown,
    // turned round and dropped again within one run.
    const QStringList mixedKeys = QStringList{QStringLiteral("Right"), QStringLiteral("Right"), QStringLiteral("Right"),
                                              QStringLiteral("Left"), QStringLiteral("Shift+Right"),
                                              QStringLiteral("Shift+Right"), QStringLiteral("Left"),
                                              QStringLiteral("Shift+Left"), QStringLiteral("Right"),
                                              QStringLiteral("Ctrl+Right"), QStringLiteral("Ctrl+Left"),
                                              QStringLiteral("Ctrl+Left"), QStringLiteral("Shift+Ctrl+Right"),
                                              QStringLiteral("Shift+Ctrl+Left"), QStringLiteral("Shift+Ctrl+Left")};
    // Six times 14 characters make one line of 84, long enough to break into rows when wrapped.
    // Without wrapping, the short second line is where Down can go.
    const QString wrappedHebrew = (Hebrew + QLatin1Char(' ')).repeated(6) + QStringLiteral("\nnext");
    for (bool nfo : {false, true}) {
        for (bool wrap : {false, true}) {
            const char *profile = nfo ? "NFO font" : "text font";
            const char *wrapping = wrap ? "wrapped" : "unwrapped";
            QTest::addRow("Hebrew, %s, %s", profile, wrapping)
                << nfo << wrap << Hebrew + QStringLiteral("\nabc") << 0 << mixedKeys;
            // The first line takes 4 characters with its break, so 9 is the sixth character of the
            // Hebrew line, the start of its second word.
            QTest::addRow("Hebrew from inside, %s, %s", profile, wrapping)
                << nfo << wrap << QStringLiteral("abc\n") + Hebrew << 9 << mixedKeys;
            QTest::addRow("Arabic, %s, %s", profile, wrapping) << nfo << wrap << Arabic << 4 << mixedKeys;
            QTest::addRow("Hebrew first, then Latin, %s, %s", profile, wrapping)
                << nfo << wrap << QStringLiteral("\u05e9\u05dc\u05d5\u05dd abc def \u05e2\u05d5\u05dc\u05dd") << 0
                << repeated(QStringLiteral("Right"), 9) + repeated(QStringLiteral("Ctrl+Left"), 3);
            QTest::addRow("Latin first, then Hebrew, %s, %s", profile, wrapping)
                << nfo << wrap << QStringLiteral("abc \u05e9\u05dc\u05d5\u05dd def") << 0
                << repeated(QStringLiteral("Right"), 6) + repeated(QStringLiteral("Ctrl+Right"), 2);
            QTest::addRow("across rows, %s, %s", profile, wrapping)
                << nfo << wrap << wrappedHebrew << 0
                << QStringList{QStringLiteral("Down"), QStringLiteral("Right"), QStringLiteral("Right"),
                               QStringLiteral("End"), QStringLiteral("Left"), QStringLiteral("Ctrl+Left"),
                               QStringLiteral("Shift+Up"), QStringLiteral("Shift+Right"), QStringLiteral("Home"),
                               QStringLiteral("Left")};
        }
    }
}

void TestPadScripts::rightToLeftKeysAsPlainTextEdit()
{
    QFETCH(bool, nfo);
    QFETCH(bool, wrap);
    QFETCH(QString, text);
    QFETCH(int, start);
    QFETCH(QStringList, keys);
    PadPair pair(text, wrap, profileFont(nfo));
    // Equal ends make an empty selection, that is, just a caret.
    pair.setSelection(start, start);
    QString done;
    for (const QString &key : std::as_const(keys)) {
        press(&pair.edit, key);
        press(&pair.view, key);
        done += QLatin1Char(' ') + key;
        // Compared after each key, not only at the end, since later keys could bring the two back
        // together. The keys so far go into the message, so a failure names the shortest sequence
        // that shows it.
        const QString difference = pair.difference();
        QVERIFY2(difference.isEmpty(), qPrintable(QStringLiteral("after%1: %2").arg(done, difference)));
    }
}

// Four scripts, two fonts and two wrapping modes give 16 rows. The selection test takes the same
// table, so both must fetch these three columns.
void TestPadScripts::fallbackLineStaysInItsRows_data()
{
    QTest::addColumn<bool>("nfo");
    QTest::addColumn<bool>("wrap");
    QTest::addColumn<QString>("line");
    for (bool nfo : {false, true})
        for (bool wrap : {false, true})
            for (const auto &[script, line] : fallbackLines())
                QTest::addRow("%s, %s, %s", script, nfo ? "NFO font" : "text font", wrap ? "wrapped" : "unwrapped")
                    << nfo << wrap << line;
}

void TestPadScripts::fallbackLineStaysInItsRows()
{
    // Between two empty lines, a line of characters from a fallback font
    // draws nothing outside its own rows, and the line after it is drawn
    // where the caret and the mouse find it.
    QFETCH(bool, nfo);
    QFETCH(bool, wrap);
    QFETCH(QString, line);
    const QString after = QStringLiteral("next line here");
    PadView view;
    view.setFont(profileFont(nfo));
    view.setFixedSize(150, 300);
    view.setWordWrap(wrap);
    view.setPlainText(QStringLiteral("\n") + line + QStringLiteral(" ") + line + QStringLiteral("\n\n") + after);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    focus(&view);
    view.setCursorPosition(view.text().size()); // the caret at the end of both last lines
    const QImage image = grabbed(view.viewport(), true);
    const QRgb background = view.viewport()->palette().color(QPalette::Base).rgb();
    const int width = view.viewport()->width();
    // The caret is as tall as a row, so this is the row height for the bands and copies below.
    const int height = view.cursorRect().height();
    const int firstTop = view.pointOfPosition(0)->y();
    const qsizetype emptyLine = view.text().lineStart(2);
    const int emptyTop = view.pointOfPosition(emptyLine)->y();
    // The bands cover the full width of the viewport, so a glyph reaching up or down is found
    // wherever it stands in the line.
    QVERIFY2(isBackground(image, QRect(0, firstTop, width, height), background), "ink above the line");
    QVERIFY2(isBackground(image, QRect(0, emptyTop, width, height), background), "ink below the line");

    // The last line as a view showing only it draws it.
    PadView alone;
    alone.setFont(profileFont(nfo));
    // Font, size and wrapping must equal those of the first view, so that the only thing that may
    // differ is how far down the line is drawn.
    alone.setFixedSize(view.size());
    alone.setWordWrap(wrap);
    alone.setPlainText(after);
    alone.show();
    QVERIFY(QTest::qWaitForWindowExposed(&alone));
    focus(&alone);
    alone.setCursorPosition(after.size());
    const QImage reference = grabbed(alone.viewport(), true);
    const int lastTop = view.pointOfPosition(view.text().lineStart(3))->y();
    const int aloneTop = alone.pointOfPosition(0)->y();
    // Each copy starts at the top its own view reports. If the drawing were shifted against the
    // reported position by even one pixel, the two cuts would differ.
    const QImage shown = image.copy(0, lastTop, width, height);
    const QImage expected = reference.copy(0, aloneTop, width, height);
    QVERIFY2(shown == expected, qPrintable(firstDifference(expected, shown)));
    // A click on it lands in it.
    const QPoint point(view.pointOfPosition(view.text().lineStart(3) + 2)->x() + 3, lastTop + height / 2);
    // The point is 3 pixels right of the third character's left edge and half a row down, so a hit
    // test that is off by half a row or more ends up in another line.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, point);
    QCOMPARE(view.text().lineOf(view.cursorPosition()), 3);
}

void TestPadScripts::selectionCoversTheRowsOfAFallbackLine_data()
{
    fallbackLineStaysInItsRows_data();
}

void TestPadScripts::selectionCoversTheRowsOfAFallbackLine()
{
    // Selected, each row of the line is highlighted from the top to the
    // bottom of the row the caret takes there, and the line below is not.
    QFETCH(bool, nfo);
    QFETCH(bool, wrap);
    QFETCH(QString, line);
    PadView view;
    view.setFont(profileFont(nfo));
    view.setFixedSize(150, 300);
    view.setWordWrap(wrap);
    const QString text = line + QStringLiteral(" ") + line + QStringLiteral("\nx");
    view.setPlainText(text);
    view.show();
    focus(&view);
    const qsizetype end = view.text().lineEnd(0);
    view.setSelection(0, end);
    const QImage image = grabbed(view.viewport(), true);
    const QRgb highlight = view.palette().color(QPalette::Active, QPalette::Highlight).rgb();
    const int height = view.cursorRect().height();
    // Without wrapping both rows are the same and the loop runs once.
    const int firstRow = view.rowOfPosition(0);
    const int lastRow = view.rowOfPosition(end);
    for (int row = firstRow; row <= lastRow; ++row) {
        const qsizetype start = view.rowStart(row);
        const QPoint top = *view.pointOfPosition(start);
        // In the middle of a space of the row, where no glyph covers the
        // highlight.
        const QString rowText = view.text().mid(start, view.rowLength(row));
        // Stays at -1 until a usable space is found, which also ends the search.
        int x = -1;
        for (qsizetype space = rowText.indexOf(QLatin1Char(' ')); space >= 0 && x < 0;
             space = rowText.indexOf(QLatin1Char(' '), space + 1)) {
            // rowText starts at the row's first character, so start is added to get back to a
            // position in the text.
            const QPoint left = *view.pointOfPosition(start + space);
            const QPoint right = *view.pointOfPosition(start + space + 1);
            // The mean works in both directions: 40 and 48 give 44, and so do 48 and 40 in a
            // right-to-left run. If the space is the last character of the row, the next position
            // may lie on another row, and then its x says nothing about this space; 2 pixels from
            // the near side are used instead.
            const int mid = right.y() == left.y() ? (left.x() + right.x()) / 2 : left.x() + 2;
            // An unwrapped row can run out of the view, and pixels outside the image can't be
            // read.
            if (mid > 0 && mid < image.width() - 1)
                x = mid;
        }
        if (x < 0)
            continue; // no space of this row in view
        const QString where = QStringLiteral("row %1 at %2,%3").arg(row).arg(x).arg(top.y());
        QVERIFY2(image.pixel(x, top.y()) == highlight, qPrintable(where + QStringLiteral(" top")));
        // The row covers height pixels from top.y(), so its last one is at height - 1; one further
        // would belong to the row below.
        QVERIFY2(image.pixel(x, top.y() + height - 1) == highlight, qPrintable(where + QStringLiteral(" bottom")));
    }
    const QPoint below = *view.pointOfPosition(view.text().lineStart(1));
    // One pixel into the next row is where a highlight that is too tall would show first; 20
    // pixels to the right keeps clear of the start of its text.
    QVERIFY2(image.pixel(below.x() + 20, below.y() + 1) != highlight, "the line below is highlighted");
    // The scroll range and the rows agree: the last page ends on the last row.
    QCOMPARE(view.verticalScrollBar()->maximum(), 0);
}

void TestPadScripts::nfoRowsStaySixteenPixels()
{
    PadView view;
    view.setFont(profileFont(true));
    view.setFixedSize(300, 300);
    // Fallback lines and block art take turns, so each kind is measured both above and below the
    // other. The final break adds an empty ninth line, which gives the last art line a distance to
    // be measured by.
    QString text;
    for (const auto &[script, line] : fallbackLines())
        text += line + QLatin1Char('\n') + blockArtLine(20) + QLatin1Char('\n');
    view.setPlainText(text);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QCOMPARE(view.cursorRect().height(), 16);
    for (int line = 1; line < view.text().lineCount(); ++line) {
        // Measuring from line to line, not from the first to the last, keeps one row that is too
        // tall from being evened out by one that is too short.
        const int top = view.pointOfPosition(view.text().lineStart(line))->y();
        const int above = view.pointOfPosition(view.text().lineStart(line - 1))->y();
        QCOMPARE(top - above, 16);
    }
}

// Widgets need a QApplication, which this macro creates before the tests run.
QTEST_MAIN(TestPadScripts)
#include "tst_pad_scripts.moc"
