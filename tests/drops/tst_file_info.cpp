// The File information window and its menu item: the size text, the window
// driven offscreen, and the item's place and state in the File menu.

#include "documents/form07_fileInfo.h"
#include "main/form01_main.h"
#include "support/main_window_test.h"
#include "support/modal_driver.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QHelpEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolTip>
#include <QtTest>

#include <sys/stat.h>

namespace {

QString writeBytes(const QString &path, qint64 size)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray(size, 'x')) != size)
        return QString();
    return path;
}

struct Shown {
    QString caption, path, size;
    bool wasUp = false;
};

// Shows the window through `show` and reads it while it is up.
Shown readWhileShown(const std::function<void()> &show)
{
    Shown seen;
    WhenModalShows<TformFileInfo>([&](TformFileInfo *modal) {
        seen = {modal->windowTitle(), modal->m_pathLabel->text(), modal->m_sizeLabel->text(), true};
        modal->m_okButton->click();
    });
    show();
    return seen;
}

} // namespace

class TestFileInfo : public MainWindowTest {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void sizeText_data();
    void sizeText();
    void showsPathAndSize_data();
    void showsPathAndSize();
    void longNameWithoutBreaksIsElided();
    void noFileResetsCaption();
    void pipeIsNotOpened();
    void menuItemStandsBeforePrint();
    void menuItemFollowsTheDocument();
    void menuItemShowsCurrentFile();
};

void TestFileInfo::init()
{
    startWindowTest();
}

void TestFileInfo::cleanup()
{
    stopWindowTest();
}

void TestFileInfo::sizeText_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << qint64(0) << "0 Kb (0 byte)";
    QTest::newRow("just under 1 KiB") << qint64(1023) << "0 Kb (1023 byte)";
    QTest::newRow("1 KiB") << qint64(1024) << "1 Kb (1024 byte)";
    QTest::newRow("12345 bytes") << qint64(12345) << "12 Kb (12345 byte)";
    // Past 4 GiB both numbers stay whole, not cut to 32 bits.
    QTest::newRow("5 GiB and 1 byte") << qint64(5368709121) << "5242880 Kb (5368709121 byte)";
}

void TestFileInfo::sizeText()
{
    QFETCH(qint64, bytes);
    QTEST(FileInfoSizeText(bytes), "text");
}

void TestFileInfo::showsPathAndSize_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QString>("sizeText");
    QTest::newRow("12345 bytes") << "release.nfo" << qint64(12345) << "12 Kb (12345 byte)";
    QTest::newRow("1023 bytes") << "<b>markup<b> & co.txt" << qint64(1023) << "0 Kb (1023 byte)";
}

void TestFileInfo::showsPathAndSize()
{
    QFETCH(QString, name);
    QFETCH(qint64, size);
    const QString path = writeBytes(dir->filePath(name), size);
    QVERIFY(!path.isEmpty());
    TformFileInfo form;
    const Shown seen = readWhileShown([&] { form.ShowFileInfo(path); });
    QVERIFY(seen.wasUp);
    QCOMPARE(seen.caption, name);
    QCOMPARE(seen.path, path);
    QTEST(seen.size, "sizeText");
    QVERIFY(!form.isVisible());
    // Plain text: a name that looks like markup is shown as it is.
    QCOMPARE(form.m_pathLabel->textFormat(), Qt::PlainText);
}

// A name too long for a line and with nowhere to break it is shown elided in
// the middle, within the label; the whole path is the label's tooltip.
void TestFileInfo::longNameWithoutBreaksIsElided()
{
    const QString name = QString(120, QLatin1Char('n')) + QStringLiteral(".nfo");
    const QString path = writeBytes(dir->filePath(name), 10);
    QVERIFY(!path.isEmpty());
    TformFileInfo form;
    QString shown;
    int room = 0;
    int needs = 0;
    QString hint;
    WhenModalShows<TformFileInfo>([&](TformFileInfo *modal) {
        QLabel *label = modal->m_pathLabel;
        shown = label->text();
        room = label->contentsRect().width();
        needs = label->fontMetrics().horizontalAdvance(shown);
        QHelpEvent help(QEvent::ToolTip, QPoint(4, 4), label->mapToGlobal(QPoint(4, 4)));
        QApplication::sendEvent(label, &help);
        hint = QToolTip::isVisible() ? QToolTip::text() : QString();
        QToolTip::hideText();
        modal->m_okButton->click();
    });
    form.ShowFileInfo(path);
    QVERIFY2(needs <= room, qPrintable(QStringLiteral("%1 > %2: %3").arg(needs).arg(room).arg(shown)));
    QVERIFY2(shown.contains(QChar(0x2026)), qPrintable(shown));
    QVERIFY(shown.startsWith(path.left(4)));
    QVERIFY(shown.endsWith(QStringLiteral("nn.nfo")));
    QCOMPARE(hint, path);
}

void TestFileInfo::noFileResetsCaption()
{
    const QString path = writeBytes(dir->filePath(QStringLiteral("old.nfo")), 10);
    TformFileInfo form;
    form.FillFileInfo(path);
    QCOMPARE(form.windowTitle(), QStringLiteral("old.nfo"));
    const Shown seen = readWhileShown([&] { form.ShowFileInfo(QStringLiteral("0")); });
    QVERIFY(seen.wasUp);
    QCOMPARE(seen.caption, QStringLiteral("File information"));
    QVERIFY(seen.path.isEmpty());
    QVERIFY(seen.size.isEmpty());
    QVERIFY(form.m_dateCreatedLabel->text().isEmpty());
}

void TestFileInfo::pipeIsNotOpened()
{
    // Opening a pipe for reading would wait for a writer forever.
    const QString path = dir->filePath(QStringLiteral("pipe.nfo"));
    QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    TformFileInfo form;
    form.FillFileInfo(path);
    QCOMPARE(form.m_pathLabel->text(), path);
    QVERIFY(form.m_sizeLabel->text().isEmpty());
}

void TestFileInfo::menuItemStandsBeforePrint()
{
    TformMain window(args());
    const QList<QAction *> items = window.File1->actions();
    const int print = items.indexOf(window.Print1);
    const int info = items.indexOf(window.Fileproperties1);
    // First after the separator below Save As; more file commands may follow it.
    QVERIFY(info > 0 && info < print);
    QCOMPARE(items.at(info - 1), window.N7);
    QCOMPARE(window.Fileproperties1->text(), QStringLiteral("File &Information..."));
    QVERIFY(window.Fileproperties1->shortcut().isEmpty());
    // The recent files still follow Print directly, then the separator above Exit.
    QCOMPARE(items.at(print + 1), window.recentSeparator);
    for (int i = 0; i < 20; ++i)
        QCOMPARE(items.at(print + 2 + i), window.recentItems[i]);
    QCOMPARE(items.at(print + 22), window.N4);
    QCOMPARE(items.at(print + 23), window.Quit1);
}

void TestFileInfo::menuItemFollowsTheDocument()
{
    const QString path = writeBytes(dir->filePath(QStringLiteral("a.txt")), 3);
    TformMain window(args());
    QVERIFY(!window.Fileproperties1->isEnabled());
    QVERIFY(window.LoadDocument(path, QString()));
    QVERIFY(window.Fileproperties1->isEnabled());
    window.New1Click();
    QVERIFY(!window.Fileproperties1->isEnabled());

    // A file named on the command line is there before the menus are used.
    QStringList arguments = args();
    arguments << path;
    TformMain started(arguments);
    QVERIFY(started.Fileproperties1->isEnabled());
}

void TestFileInfo::menuItemShowsCurrentFile()
{
    const QString path = writeBytes(dir->filePath(QStringLiteral("group.nfo")), 12345);
    TformMain window(args());
    TformFileInfo form(&window);
    window.formFileInfo = &form;
    QVERIFY(window.LoadDocument(path, QString()));
    const Shown seen = readWhileShown([&] { window.Fileproperties1->trigger(); });
    QVERIFY(seen.wasUp);
    QCOMPARE(seen.caption, QStringLiteral("group.nfo"));
    QCOMPARE(seen.path, path);
    QCOMPARE(seen.size, QStringLiteral("12 Kb (12345 byte)"));
}

QTEST_MAIN(TestFileInfo)
#include "tst_file_info.moc"
