// The auto window width through the real main window with the built-in NFO
// font (8 pixels a character at 16 pixels).

#include "editor/Tmemopad.h"
#include "main/form01_main.h"
#include "platform/registry_hive.h"
#include "settings/settings_store.h"
#include "support/main_window_test.h"

#include <QAction>
#include <QFile>
#include <QFontMetrics>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Ends the last row with CR LF too, so the editor also holds an empty last line: lines({"a", "b"})
// gives "a\r\nb\r\n".
QString lines(const QStringList &rows)
{
    return rows.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

} // namespace

class TestAutoWidth : public MainWindowTest {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void eightyColumnsInNfoFont();
    void beforeTheWindowIsShown();
    void limits_data();
    void limits();
    void emptyTextLeavesWidth();
    void wordWrapMeasuresRealLines();
    void tabsCountAsShown_data();
    void tabsCountAsShown();
    void lineListReadsAtMost4096();
    void f7SwitchesMode();

private:
    // Shows the window with an NFO document and the given text.
    void openNfo(TformMain &form, const QString &text);
    // The part of the window's width that the editor does not fill. It depends on the layout, so
    // the tests read it once the window is shown.
    int frameOf(TformMain &form) const { return form.Width() - form.Memo1->width(); }
};

void TestAutoWidth::init()
{
    startWindowTest(true);
}

void TestAutoWidth::cleanup()
{
    stopWindowTest();
}

// Shows the window first so that the editor has its real size, then sets an .nfo name before
// ApplyDisplayProfile chooses the profile. The file itself is never created, as the text goes
// straight into the editor. A failed check in here leaves just this helper, and the calling test
// runs on.
void TestAutoWidth::openNfo(TformMain &form, const QString &text)
{
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.currentFile = dir->filePath(QStringLiteral("art.nfo"));
    form.ApplyDisplayProfile();
    QVERIFY(form.isNfoProfile);
    // The expected widths count 8 pixels a column, so a different font has to fail here first.
    QCOMPARE(QFontMetrics(form.Memo1->font()).averageCharWidth(), 8);
    form.Memo1->setText(text);
}

void TestAutoWidth::eightyColumnsInNfoFont()
{
    TformMain form(args());
    openNfo(form, lines({QString(80, QLatin1Char('x')), QStringLiteral("short"), QString()}));
    const QRect before = form.geometry();
    const int frame = frameOf(form);
    QVERIFY(frame >= 0);

    form.ApplyAutoWidth();
    // The longest line decides: 80 * 8 = 640, plus the frame and 40 more. Position and height must
    // stay as they were.
    QCOMPARE(form.Width(), 640 + frame + 40);
    QCOMPARE(form.geometry().left(), before.left());
    QCOMPARE(form.geometry().top(), before.top());
    QCOMPARE(form.Height(), before.height());
    QVERIFY(boxes->shown.isEmpty());
}

// A file on the command line is loaded before the window is first shown,
// when the editor has not been given its size yet.
void TestAutoWidth::beforeTheWindowIsShown()
{
    TformMain form(args());
    form.currentFile = dir->filePath(QStringLiteral("art.nfo"));
    form.ApplyDisplayProfile();
    form.Memo1->setText(lines({QString(80, QLatin1Char('x'))}));
    form.ApplyAutoWidth();
    // Kept from before show(), to prove that showing the window does not change the width.
    const int width = form.Width();

    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.Width(), width);
    QCOMPARE(width, 640 + frameOf(form) + 40);
}

void TestAutoWidth::limits_data()
{
    QTest::addColumn<int>("columns");
    QTest::addColumn<QString>("maxWidth");
    QTest::addColumn<QString>("minWidth");
    QTest::addColumn<int>("width"); // -1: 8 * columns + frame + 40; -2: the window's own minimum
    // 400 columns would need 3200 pixels and more, so the maximum cuts the width to 1200.
    QTest::newRow("400 columns, default maximum") << 400 << "1200" << "200" << 1200;
    // The window is never narrower than its menu bar, which needs more than
    // the default minimum.
    QTest::newRow("short lines, default minimum") << 3 << "1200" << "200" << -2;
    QTest::newRow("short lines, a minimum above the window's") << 3 << "1200" << "300" << 300;
    // 80 columns ask for 680 + frame, the maximum cuts that to 300, and the minimum then lifts it
    // to 500.
    QTest::newRow("minimum above maximum wins") << 80 << "300" << "500" << 500;
    QTest::newRow("between the limits") << 100 << "1200" << "200" << -1;
    // With a maximum of 0 the minimum decides. The row holds only while the window's own minimum
    // is 250 or less.
    QTest::newRow("maximum that is no number counts 0") << 80 << "wide" << "250" << 250;
}

void TestAutoWidth::limits()
{
    QFETCH(int, columns);
    QFETCH(QString, maxWidth);
    QFETCH(QString, minWidth);
    QFETCH(int, width);

    TformMain form(args());
    form.SetSetting(form.settings().autoWidthMax, maxWidth);
    form.SetSetting(form.settings().autoWidthMin, minWidth);
    openNfo(form, lines({QString(columns, QLatin1Char('#'))}));
    const int expected = width >= 0 ? width : width == -2 ? form.minimumWidth() : 8 * columns + frameOf(form) + 40;
    // The setting is 200 in this row, so a window minimum of 200 or less would not show which of
    // the two was applied.
    if (width == -2)
        QVERIFY(form.minimumWidth() > 200);
    form.ApplyAutoWidth();
    QCOMPARE(form.Width(), expected);
}

void TestAutoWidth::emptyTextLeavesWidth()
{
    TformMain form(args());
    openNfo(form, QString());
    // 733 is neither of the default limits, so a clamped width would be noticed.
    form.resize(733, form.height());
    form.ApplyAutoWidth();
    QCOMPARE(form.Width(), 733);
}

void TestAutoWidth::wordWrapMeasuresRealLines()
{
    TformMain form(args());
    form.Wordwrap1Click();
    QVERIFY(form.Memo1->wordWrap());
    openNfo(form, lines({QString(100, QLatin1Char('x')), QStringLiteral("tail")}));
    form.resize(500, form.height());
    // Unwrapped there are three lines: the long one, "tail" and the empty last one. A count above
    // three proves that wrapping is in effect, and the check is repeated because the new size may
    // need events to arrive.
    QTRY_VERIFY(form.Memo1->getLineCount() > 3); // the long line shows as several rows

    const int frame = frameOf(form);
    form.ApplyAutoWidth();
    QCOMPARE(form.Width(), 800 + frame + 40);
    QVERIFY(form.Memo1->wordWrap());
    // Measuring must not leave line breaks of the wrapped rows in the text.
    QCOMPARE(form.Memo1->text(), lines({QString(100, QLatin1Char('x')), QStringLiteral("tail")}));
}

// A tab runs to the next multiple of the tab size. In the first row "ab" ends at 2, the tab goes
// to 8, "c" to 9, the second tab to 16, and 20 more characters make 36.
void TestAutoWidth::tabsCountAsShown_data()
{
    QTest::addColumn<QString>("tabSize");
    QTest::addColumn<QString>("noCustomTabOnNfo");
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("columns");
    // Long enough for a window wider than its smallest width.
    QTest::newRow("two chars, tab, one char, tab") << "8" << "1" << "ab\tc\t" + QString(20, QLatin1Char('x')) << 36;
    QTest::newRow("NFO keeps 8 over a tab size of 4")
        << "4" << "1" << QStringLiteral("\t") + QString(72, QLatin1Char('x')) << 80;
    // The tab now takes 4 columns, 4 + 72 = 76, where the row above has 8 + 72 = 80.
    QTest::newRow("custom tab size on NFO")
        << "4" << "0" << QStringLiteral("\t") + QString(72, QLatin1Char('x')) << 76;
}

void TestAutoWidth::tabsCountAsShown()
{
    QFETCH(QString, tabSize);
    QFETCH(QString, noCustomTabOnNfo);
    QFETCH(QString, line);
    QFETCH(int, columns);

    TformMain form(args());
    form.SetSetting(form.settings().tabSize, tabSize);
    form.SetSetting(form.settings().noCustomTabOnNfo, noCustomTabOnNfo);
    form.SetSetting(form.settings().autoWidthMin, QStringLiteral("0"));
    openNfo(form, lines({line}));
    const int frame = frameOf(form);
    form.ApplyAutoWidth();
    QCOMPARE(form.Width(), 8 * columns + frame + 40);
}

// Lines are read through the editor's line list, which gives at most 4096
// characters of a line.
void TestAutoWidth::lineListReadsAtMost4096()
{
    TformMain form(args());
    // The result is 8 * 4096 = 32768 pixels and more, which the default maximum would hide.
    form.SetSetting(form.settings().autoWidthMax, QStringLiteral("100000"));
    openNfo(form, lines({QString(5000, QLatin1Char('x'))}));
    const int frame = frameOf(form);
    form.ApplyAutoWidth();
    QCOMPARE(form.Width(), 8 * 4096 + frame + 40);
}

void TestAutoWidth::f7SwitchesMode()
{
    TformMain form(args());
    QVERIFY(form.autoWidth1->isEnabled());
    QCOMPARE(form.autoWidth1->shortcut(), QKeySequence(Qt::Key_F7));
    QVERIFY(form.autoWidth1->isChecked());
    openNfo(form, lines({QString(80, QLatin1Char('x'))}));
    // Qt runs a window's shortcuts only while that window is active.
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    // 900 differs from the automatic width, so it shows that switching off leaves the width alone
    // and switching on applies it at once.
    form.resize(900, form.height());

    // The key goes to the editor, which has to let it through to the menu action.
    QTest::keyClick(form.Memo1, Qt::Key_F7);
    QCOMPARE(form.settings().autoWidth.value, QStringLiteral("0"));
    QVERIFY(!form.autoWidth1->isChecked());
    QCOMPARE(form.Width(), 900);

    const int frame = frameOf(form);
    QTest::keyClick(form.Memo1, Qt::Key_F7);
    QCOMPARE(form.settings().autoWidth.value, QStringLiteral("1"));
    QVERIFY(form.autoWidth1->isChecked());
    QCOMPARE(form.Width(), 640 + frame + 40);
}

QTEST_MAIN(TestAutoWidth)
#include "tst_auto_width.moc"
