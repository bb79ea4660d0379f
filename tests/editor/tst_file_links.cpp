// Links in the text through the real main window, offscreen: the mouse over a
// link and a Ctrl+click on it, and what reaches the desktop's opener (the URL
// seam). A file link stands for one local file, which is checked and handed
// over as exactly that path; the hand shows only where a click opens.

#include "editor/Tmemopad.h"
#include "main/form01_main.h"
#include "settings/settings_store.h"
#include "support/main_window_test.h"

#include <QDir>
#include <QFileInfo>
#include <QtTest>

#include <unistd.h>

class TestFileLinks : public MainWindowTest {
    Q_OBJECT

private slots:
    // The files the links point at, made before the table names them.
    void initTestCase()
    {
        files = std::make_unique<QTemporaryDir>();
        QVERIFY(files->isValid());
        makeFiles();
    }
    void cleanupTestCase() { files.reset(); }
    void init()
    {
        startWindowTest();
        desktop = std::make_unique<ScriptedDesktop>();
        desktopSeam = std::make_unique<DesktopSeam>(desktop.get());
    }
    void cleanup()
    {
        desktopSeam.reset();
        desktop.reset();
        stopWindowTest();
    }

    void ctrlClickHandsOverOnlyWhatWasChecked_data();
    void ctrlClickHandsOverOnlyWhatWasChecked();

private:
    void makeFiles();
    QString at(const char *name) const { return QFileInfo(files->filePath(QLatin1String(name))).absoluteFilePath(); }
    QString real(const char *name) const { return QFileInfo(at(name)).canonicalFilePath(); }
    QPoint pointAt(TformMain &form, int index) const
    {
        const QPoint corner = form.Memo1->posFromChar(index).value_or(QPoint(-100, -100));
        return corner + QPoint(3, form.Memo1->fontMetrics().height() / 2);
    }

    std::unique_ptr<ScriptedDesktop> desktop;
    std::unique_ptr<DesktopSeam> desktopSeam;
    std::unique_ptr<QTemporaryDir> files;
};

void TestFileLinks::makeFiles()
{
    const auto write = [this](const char *name, const QByteArray &bytes) {
        QFile file(at(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), bytes.size());
    };
    write("notes.txt", "plain text\n");
    write("run.sh", "#!/bin/sh\necho run\n");
    QVERIFY(QFile::setPermissions(at("run.sh"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    write("app.desktop", "[Desktop Entry]\nType=Application\nName=x\nExec=/bin/true\n");
    write("readme", "[Desktop Entry]\nType=Application\nName=x\nExec=/bin/true\n");
    QVERIFY(QFile::link(QStringLiteral("/bin/sh"), at("shell")));
    QVERIFY(QFile::link(at("notes.txt"), at("link.txt")));
    QVERIFY(QDir(files->path()).mkdir(QStringLiteral("sub")));
}

void TestFileLinks::ctrlClickHandsOverOnlyWhatWasChecked_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("opened"); // empty: nothing reaches the opener, and no hand shows
    // The link finder takes no link with three slashes.
    QTest::newRow("three slashes") << "file://" + at("notes.txt") << "";
    // Two slashes start a path from the root when the first part names
    // something there; so do an empty host and "localhost".
    QTest::newRow("two slashes") << "file:/" + at("notes.txt") << "file://" + real("notes.txt");
    QTest::newRow("localhost") << "file://localhost" + at("notes.txt") << "file://" + real("notes.txt");
    QTest::newRow("LocalHost") << "file://LocalHost" + at("notes.txt") << "file://" + real("notes.txt");
    QTest::newRow("127.0.0.1") << "file://127.0.0.1" + at("notes.txt") << "";
    QTest::newRow("another host") << "file://x" + at("run.sh") << "";
    QTest::newRow("an executable") << "file://localhost" + at("run.sh") << "";
    QTest::newRow("a symbolic link to /bin/sh") << "file://localhost" + at("shell") << "";
    QTest::newRow("the same with two slashes") << "file:/" + at("shell") << "";
    QTest::newRow("a desktop entry") << "file://localhost" + at("app.desktop") << "";
    QTest::newRow("a desktop entry by its content") << "file://localhost" + at("readme") << "";
    QTest::newRow("a text file through a link") << "file://localhost" + at("link.txt") << "file://" + real("notes.txt");
    QTest::newRow("dots") << "file://localhost" + at("sub") + "/../notes.txt" << "file://" + real("notes.txt");
    QTest::newRow("a missing file") << "file://localhost" + at("gone.txt") << "";
    // A host ending in "!" or ";" is no URL; a path may end in them.
    QTest::newRow("host ending in !") << "http://example.com!" << "";
    QTest::newRow("host ending in ;") << "http://example.com;" << "";
    QTest::newRow("path ending in !") << "http://example.com/wow!" << "http://example.com/wow!";
}

void TestFileLinks::ctrlClickHandsOverOnlyWhatWasChecked()
{
    QFETCH(QString, link);
    QFETCH(QString, opened);
    TformMain form(args());
    QCOMPARE(form.settings().urlFollow.value, QStringLiteral("ctrlClick"));
    form.Memo1->setText(QStringLiteral("see ") + link + QStringLiteral(" here"));
    form.resize(1200, 400);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QWidget *viewport = form.Memo1->viewport();
    const QPoint point = pointAt(form, 8);

    // From off the link: a move to where the pointer already is moves nothing.
    QTest::mouseMove(viewport, pointAt(form, 1));
    QTest::mouseMove(viewport, point);
    QCOMPARE(viewport->cursor().shape(), opened.isEmpty() ? Qt::IBeamCursor : Qt::PointingHandCursor);
    QTest::mousePress(viewport, Qt::LeftButton, Qt::ControlModifier, point);
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::ControlModifier, point);
    QCOMPARE(desktop->openedUrls, opened.isEmpty() ? QVector<QUrl>{} : QVector<QUrl>{QUrl(opened)});
    if (!opened.isEmpty())
        QCOMPARE(desktop->openedUrls.front().toString(QUrl::FullyEncoded), QUrl(opened).toString(QUrl::FullyEncoded));
    QVERIFY(boxes->shown.isEmpty());
}

QTEST_MAIN(TestFileLinks)
#include "tst_file_links.moc"
