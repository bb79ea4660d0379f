/*
 * Checks the state of the program right after start-up: which forms exist and in what order, how
 * the command line is read, where the main window is placed, and what its menus and first commands
 * do. Most tests build TformMain directly from an argument list that begins with the program's
 * path, while the parser is tested apart, on arguments without that path. Message boxes and
 * program launches go to scripted recorders, so a test can queue an answer beforehand and read the
 * request afterwards.
 */
#include "editor/Tmemopad.h"
#include "main/app_forms.h"
#include "main/command_line.h"
#include "main/form01_main.h"
#include "support/scripted_seams.h"

#include <QAction>
#include <QMenu>
#include <QTemporaryDir>
#include <QtTest>

class TestStartup : public QObject {
    Q_OBJECT
private slots:
    void init();
    void formsAreCreatedInOrder();
    void commandLine_data();
    void commandLine();
    void positionArgumentsPlaceTheWindow();
    void malformedPositionKeepsPlacement();
    void programFolderFromFirstArgument();
    void newWindowStartsProgramOffset();
    void newClearsTheDocument();
    void exitClosesTheWindow();
    void fileMenuHoldsRecentItemsInPlace();
    void menuItems_data();
    void menuItems();

private:
    // Lives as long as the test object, so the tests share one folder, which is removed at the
    // end.
    QTemporaryDir dir;
    // Only builds a path inside the temporary folder; no file is created there.
    QString program() const { return dir.filePath(QStringLiteral("orvane")); }
};

// Qt Test calls this before each test and each data row; when the check fails, that test is not
// run.
void TestStartup::init()
{
    QVERIFY(dir.isValid());
}

void TestStartup::formsAreCreatedInOrder()
{
    AppForms forms = CreateForms({program()});
    QStringList classes;
    // The class name comes from Qt's meta-object, so a form class without Q_OBJECT would report
    // its base class here.
    for (QWidget *w : forms.creationOrder)
        classes << QString::fromLatin1(w->metaObject()->className());
    QCOMPARE(classes, (QStringList{"TformMain", "TformAbout", "TformOptions", "TformGoto",
                                   "TformMyFind", "TformReadMe", "TformFileInfo",
                                   "TformAddExtension"}));
    forms.main->show();
    QVERIFY(QTest::qWaitForWindowExposed(forms.main.get()));
    // Starts at 1 because entry 0 is the main form, the one that was just shown; the others must
    // stay hidden until asked for.
    for (size_t i = 1; i < forms.creationOrder.size(); ++i)
        QVERIFY2(!forms.creationOrder[i]->isVisible(), forms.creationOrder[i]->metaObject()->className());
    QCOMPARE(forms.main->windowTitle(), QStringLiteral("Orvane"));
}

void TestStartup::commandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    // The kind travels as an int, so the enum needs no registration with Qt's meta-type system.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("left");
    using K = CommandLineRequest::Kind;
    const QString existing = QStringLiteral(ORVANE_SOURCE_DIR "/CMakeLists.txt");
    QTest::newRow("none") << QStringList{} << int(K::Nothing) << QString() << 0 << 0;
    QTest::newRow("one file") << QStringList{existing} << int(K::OpenFile) << existing << 0 << 0;
    QTest::newRow("two files, first wins")
        << QStringList{existing, QStringLiteral("other.nfo")} << int(K::OpenFile) << existing << 0 << 0;
    QTest::newRow("missing file kept as given")
        << QStringList{QStringLiteral("no/such.nfo")} << int(K::OpenFile)
        << QStringLiteral("no/such.nfo") << 0 << 0;
    // Top comes first, then left: "-w 100 200" means top 100 and left 200, the reverse of Qt's x,
    // y order.
    QTest::newRow("position") << QStringList{"-w", "100", "200"} << int(K::Position) << QString() << 100 << 200;
    QTest::newRow("negative position") << QStringList{"-w", "-5", "-7"} << int(K::Position) << QString() << -5 << -7;
    // Both numbers must be valid. One bad value drops the whole request, and the good one is not
    // kept: top and left stay 0.
    QTest::newRow("bad top") << QStringList{"-w", "x", "200"} << int(K::Nothing) << QString() << 0 << 0;
    QTest::newRow("bad left") << QStringList{"-w", "100", "2y"} << int(K::Nothing) << QString() << 0 << 0;
    // With the wrong case these are just three plain arguments, which is more than the two
    // accepted as file names, so nothing is requested.
    QTest::newRow("switch is case-sensitive") << QStringList{"-W", "100", "200"} << int(K::Nothing) << QString() << 0 << 0;
    QTest::newRow("three files") << QStringList{existing, existing, existing} << int(K::Nothing) << QString() << 0 << 0;
    // Anything after the two numbers is ignored: 1 is the top, 2 the left, and 3 is dropped.
    QTest::newRow("four arguments") << QStringList{"-w", "1", "2", "3"} << int(K::Position) << QString() << 1 << 2;
    // Only the program's own options are read; a Qt option is a file name.
    QTest::newRow("a name like a Qt option") << QStringList{"-reverse"} << int(K::OpenFile) << "-reverse" << 0 << 0;
    QTest::newRow("-- then a name with a dash") << QStringList{"--", "-x.txt"} << int(K::OpenFile) << "-x.txt" << 0 << 0;
    // Only the first "--" is a marker; the second is already a file name.
    QTest::newRow("-- then a file named --") << QStringList{"--", "--"} << int(K::OpenFile) << "--" << 0 << 0;
    // After the marker "-w" and "1" are two names, and the first wins. The next row has three
    // names after the marker, so it gives nothing, although "-w 1 2" alone would be a position.
    QTest::newRow("-- then -w is a name") << QStringList{"--", "-w", "1"} << int(K::OpenFile) << "-w" << 0 << 0;
    QTest::newRow("-- then three names") << QStringList{"--", "-w", "1", "2"} << int(K::Nothing) << QString() << 0 << 0;
    QTest::newRow("-- alone") << QStringList{"--"} << int(K::Nothing) << QString() << 0 << 0;
}

void TestStartup::commandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, kind);
    QFETCH(QString, file);
    QFETCH(int, top);
    QFETCH(int, left);
    // Every row compares all four fields, so it also checks that the fields a request does not use
    // stay empty or 0.
    const CommandLineRequest request = ParseCommandLine(arguments);
    QCOMPARE(int(request.kind), kind);
    QCOMPARE(request.file, file);
    QCOMPARE(request.top, top);
    QCOMPARE(request.left, left);
}

void TestStartup::positionArgumentsPlaceTheWindow()
{
    TformMain form({program(), "-w", "100", "200"});
    QCOMPARE(form.Top(), 100);
    QCOMPARE(form.Left(), 200);
    // The string "0" is the value for having no file, so this shows that the position arguments
    // were not opened as files.
    QCOMPARE(form.currentFile, QStringLiteral("0"));
    QVERIFY(form.Memo1->toPlainText().isEmpty());
}

void TestStartup::malformedPositionKeepsPlacement()
{
    // A form started without a position gives the reference, so the default placement is not
    // written into the test.
    TformMain plain({program()});
    TformMain form({program(), "-w", "x", "200"});
    QCOMPARE(form.Top(), plain.Top());
    QCOMPARE(form.Left(), plain.Left());
}

void TestStartup::programFolderFromFirstArgument()
{
    TformMain form({program()});
    QCOMPARE(form.programPath, program());
    // The folder keeps its trailing slash: a program at /tmp/a/orvane gives /tmp/a/.
    QCOMPARE(form.programFolder, dir.path() + QLatin1Char('/'));
    QCOMPARE(form.programVersion, QStringLiteral("1.63"));
    QCOMPARE(form.currentFile, QStringLiteral("0"));
    QVERIFY(!form.isModified);
    QVERIFY(!form.isNfoProfile);
}

void TestStartup::newWindowStartsProgramOffset()
{
    ScriptedDesktop desktop;
    // From here a launch is recorded as a program and its arguments, and no second process starts.
    DesktopSeam seam(&desktop);
    TformMain form({program()});
    form.move(240, 40);
    form.NewWindow1Click();
    QCOMPARE(desktop.started.size(), 1);
    QCOMPARE(desktop.started[0].first, program());
    // The new window is placed 15 pixels down and right of this one, top first: 40 + 15 = 55 and
    // 240 + 15 = 255.
    QCOMPARE(desktop.started[0].second, (QStringList{"-w", "55", "255"}));
}

void TestStartup::newClearsTheDocument()
{
    ScriptedMessageBoxes boxes;
    // The answer must be queued before New is triggered, because the question is asked inside that
    // call. Answering No discards the text and lets the clearing go on.
    boxes.answers.enqueue(platform::IDNO);
    MessageBoxSeam seam(&boxes);
    TformMain form({program()});
    form.show();
    form.Memo1->setFocus();
    // Typed as key events, so the modified flag and the asterisk in the title come from the form's
    // own reaction to an edit.
    QTest::keyClicks(form.Memo1, QStringLiteral("some text"));
    QVERIFY(form.isModified);
    QCOMPARE(form.windowTitle(), QStringLiteral("Orvane*"));
    form.New1->trigger();
    QCOMPARE(boxes.shown.size(), 1);
    QCOMPARE(boxes.shown[0].text, QStringLiteral("Save changes to text?"));
    QVERIFY(form.Memo1->toPlainText().isEmpty());
    QCOMPARE(form.currentFile, QStringLiteral("0"));
    QVERIFY(!form.isModified);
    QCOMPARE(form.windowTitle(), QStringLiteral("Orvane"));
}

void TestStartup::exitClosesTheWindow()
{
    TformMain form({program()});
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Triggering runs the handler at once, so the window must already be hidden on the next line,
    // without running the event loop.
    form.Quit1->trigger();
    QVERIFY(!form.isVisible());
}

void TestStartup::fileMenuHoldsRecentItemsInPlace()
{
    TformMain form({program()});
    QStringList names;
    // The actions come in menu order, so comparing names checks the position of each entry as well
    // as its presence: 11 fixed ones, Recent0 to Recent19, then the last two, 33 in all.
    for (QAction *a : form.File1->actions())
        names << a->objectName();
    QStringList expected{"New1", "NewWindow1", "Open1", "Reopen1", "Save1", "SaveAs1", "N7",
                         "Fileproperties1", "ExportImage1", "Print1", "MySeparator"};
    for (int i = 0; i < 20; ++i)
        expected << QStringLiteral("Recent%1").arg(i);
    expected << "N4" << "Quit1";
    QCOMPARE(names, expected);
    for (int i = 0; i < 20; ++i) {
        // Each slot carries its own index, so Recent7 holds 7. The slots exist from the start,
        // with empty text while there are no recent files.
        QCOMPARE(form.recentItems[i]->data().toInt(), i);
        QVERIFY(form.recentItems[i]->text().isEmpty());
    }
    QVERIFY(form.recentSeparator->isSeparator());
}

void TestStartup::menuItems_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("shortcut");
    // The name serves twice, as the label of the row and as the object name by which the action is
    // looked up.
    auto row = [](const char *name, const char *caption, const char *shortcut) {
        QTest::newRow(name) << QString::fromLatin1(name) << QString::fromUtf8(caption)
                            << QString::fromLatin1(shortcut);
    };
    row("New1", "&New", "Ctrl+N");
    row("NewWindow1", "New &Window", "Ctrl+Shift+W");
    row("Open1", "&Open...", "Ctrl+O");
    row("Reopen1", "&Reopen", "F5");
    row("Save1", "&Save", "Ctrl+S");
    row("SaveAs1", "Save &As...", "Ctrl+Shift+S");
    row("Print1", "&Print...", "Ctrl+P");
    row("Quit1", "&Exit", "Ctrl+Q");
    // Shortcuts are compared in Qt's portable text form, so the spelling here does not depend on
    // the platform or language.
    row("Deleteline1", "&Delete Line", "Shift+Del");
    row("SentenceCase1", "&Sentence case.", "Ctrl+J");
    row("iNVERTcAse1", "&iNVERT cASE", "Ctrl+I");
    row("insertDate1", "Insert Time/Date", "Ctrl+D");
    row("Findprevious1", "Find &Previous", "Shift+F3");
    row("Goto1", "&Go To...", "Ctrl+G");
    row("topmost1", "&Always On Top", "Ctrl+T");
    row("wordwrap1", "&Word Wrap", "Ctrl+W");
    // An empty string means that the action must have no shortcut.
    row("readonly1", "Allow &Changes To Text", "");
    row("alphablend1", "&Enable Alpha Blending", "Ctrl+Alt+B");
    row("autoWidth1", "A&uto Window Width", "F7");
    row("Determinebyextensiondefaulttotxt1", "Determine by extension, default to t&xt", "F12");
    row("Options1", "&Options...", "F8");
    row("FilepathMenu", "File &Path", "");
    row("newline21", "_new line2", "Ctrl+M");
    row("Localizationfile1", "&Localization information", "");
    row("About1", "&About...", "F1");
}

void TestStartup::menuItems()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QString, shortcut);
    TformMain form({program()});
    auto *action = form.findChild<QAction *>(name);
    // A renamed or missing action gives null, and this stops the row before the pointer is used.
    QVERIFY(action);
    QCOMPARE(action->text(), caption);
    QCOMPARE(action->shortcut().toString(), shortcut);
}

// Creates a plain QApplication; unlike the exception tests, this program does not itself call
// ConfigureApplication.
QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
