/*
 * Builds the main window, takes it through start-up and shutdown, and carries out the commands for
 * a new document, a second window and quitting. The constructor works in stages that lean on each
 * other: the editor, then the menus and status bar, then settings and recent files, and only then
 * the command line, which may load a document on the spot. Later control arrives through action
 * signals, through Memo1's textChanged, which sets the modified flag, and through closeEvent,
 * which can still refuse to close. Work the first picture can do without waits in afterFirstPaint,
 * guarded by firstPaintDone, and is released by a paint, by a timer started on showing, or by the
 * destructor.
 */
#include "main/form01_main.h"

#include "documents/recovery.h"
#include "editor/Tmemopad.h"
#include "main/status_panel.h"
#include "messages/message_boxes.h"
#include "messages/message_table.h"
#include "platform/seams.h"
#include "settings/settings_store.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QMenu>
#include <QProgressBar>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>

#include <utility>

// The order of the calls below matters. Pointers such as Memo1, statusPanels, store and
// recentItems are null until their stage has run, so moving a call up can make it use a component
// that does not exist yet.
TformMain::TformMain(const QStringList &arguments, QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("formMain"));
    setWindowTitle(QStringLiteral("Orvane"));

    // The editor has to exist before buildMenus, which connects the Undo, Cut, Copy, Paste and
    // Select All actions directly to it.
    Memo1 = new TMemoPad(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setWordWrap(false);
    buildArtView();
    connect(Memo1, &TMemoPad::textChanged, this, &TformMain::Memo1Change);

    buildMenus();
    buildStatusBar();
    setContentsMargins(0, 0, 0, 0);
    resize(810, 709);
    // The window is never narrower than its menu bar needs for every menu in
    // one row: Qt would hide the last ones behind an extension button. The
    // status bar's panels give way to fit (StatusPanel). Measured at the
    // window's width, so that the bar makes no extension menu meanwhile.
    MainMenu1->resize(width(), MainMenu1->height());
    setMinimumWidth(MainMenu1->sizeHint().width());

    // The executable's own path and folder; the folder keeps its trailing separator.
    programPath = LongPathName(arguments.value(0));
    // Cuts after the last slash and keeps the slash itself. For "/opt/orvane/orvane" the last
    // slash is at index 11, so truncate(12) leaves "/opt/orvane/", and a file name can be appended
    // without adding a separator.
    programFolder = programPath;
    const int slash = programFolder.lastIndexOf(QLatin1Char('/'));
    if (slash >= 0)
        programFolder.truncate(slash + 1);

    encodingEntries = DesignedEncodingEntries();
    // The store is given programFolder, so the path has to be worked out first. When StartStore
    // returns true, RunInitialSetup runs before ApplyStartupSettings, so that the settings are set
    // up before they are applied.
    store = std::make_unique<SettingsStore>(programFolder, programVersion);
    if (store->StartStore())
        RunInitialSetup();
    RegisterFonts();
    ApplyStartupSettings();
    // Creates the twenty entries that RebuildRecentMenu works on; before this call the recentItems
    // array holds null pointers.
    insertRecentItems();
    RebuildRecentMenu();
    // buildMenus left this Help entry disabled and hidden. It appears only when the message table
    // names a language file other than the built-in English one.
    if (MessageText(Msg::string_languageFile) != QLatin1String("Orvane.ENG")) {
        Localizationfile1->setEnabled(true);
        Localizationfile1->setVisible(true);
    }
    SyncFontSelectionMenu();
    SyncSaveEncoding();
    // A small file named on the command line is loaded inside this call, so settings, fonts and
    // the recent list have to be ready by now. The profile, status bar and title calls further
    // down come afterwards so that they describe the loaded document.
    EvaluateCommandLine(arguments);
    if (commandLine.kind != CommandLineRequest::Kind::OpenFile)
        OfferRecovery();
    ApplyDisplayProfile();
    PrepareSaveDialog();
    RefreshStatusBar(false);
    UpdateTitle();
    // A file that loads after the window shows names the window already.
    if (openAfterShow)
        setWindowTitle(TitleFor(commandLine.file, false));
    // Cleared last, so code called from any of the steps above can tell that the window is still
    // being set up. A large file's load comes later, from the event loop, and already finds this
    // false.
    constructing = false;
}

TformMain::~TformMain()
{
    // Runs while the members are still alive. Waiting tasks may use the window's state, and that
    // would be gone once the member destructors had started.
    FormDestroy();
}

// ---- placement ----

int TformMain::Top() const { return frameGeometry().top(); }
// Reads the frame's position, matching move(), which also places the frame. With geometry()
// instead, a stored and restored window would drift by the thickness of its border and title bar.
int TformMain::Left() const { return frameGeometry().left(); }
int TformMain::Width() const { return width(); }
int TformMain::Height() const { return height(); }
// move() needs both coordinates, so the current Left() is handed back unchanged; SetLeft does the
// same with Top().
void TformMain::SetTop(int top) { move(Left(), top); }
void TformMain::SetLeft(int left) { move(left, Top()); }

// ---- menus ----

QAction *TformMain::addItem(QMenu *menu, const char *objectName, const QString &caption,
                            const QKeySequence &shortcut, bool checkable)
{
    // The window is the parent and owns the action. QMenu::addAction(QAction *) only lists it, so
    // taking an entry out of a menu does not delete it.
    auto *action = new QAction(caption, this);
    action->setObjectName(QString::fromLatin1(objectName));
    if (!shortcut.isEmpty())
        action->setShortcut(shortcut);
    action->setCheckable(checkable);
    menu->addAction(action);
    return action;
}

// Creates all entries, connects the simple commands, disables the listed ones and finally lets
// each concern connect its own. It runs before buildStatusBar and before the settings store
// exists.
void TformMain::buildMenus()
{
    MainMenu1 = menuBar();
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));

    File1 = MainMenu1->addMenu(tr("&File"));
    File1->setObjectName(QStringLiteral("File1"));
    New1 = addItem(File1, "New1", tr("&New"), QKeySequence(Qt::CTRL | Qt::Key_N));
    NewWindow1 = addItem(File1, "NewWindow1", tr("New &Window"),
                         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_W));
    Open1 = addItem(File1, "Open1", tr("&Open..."), QKeySequence(Qt::CTRL | Qt::Key_O));
    Reopen1 = addItem(File1, "Reopen1", tr("&Reopen"), QKeySequence(Qt::Key_F5));
    Save1 = addItem(File1, "Save1", tr("&Save"), QKeySequence(Qt::CTRL | Qt::Key_S));
    SaveAs1 = addItem(File1, "SaveAs1", tr("Save &As..."),
                      QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    N7 = File1->addSeparator();
    N7->setObjectName(QStringLiteral("N7"));
    Fileproperties1 = addItem(File1, "Fileproperties1", tr("File &Information..."));
    ExportImage1 = addItem(File1, "ExportImage1", tr("E&xport as Image..."));
    Print1 = addItem(File1, "Print1", tr("&Print..."), QKeySequence(Qt::CTRL | Qt::Key_P));
    N4 = File1->addSeparator();
    N4->setObjectName(QStringLiteral("N4"));
    Quit1 = addItem(File1, "Quit1", tr("&Exit"), QKeySequence(Qt::CTRL | Qt::Key_Q));

    Edit1 = MainMenu1->addMenu(tr("&Edit"));
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Undo1 = addItem(Edit1, "Undo1", tr("&Undo"), QKeySequence(Qt::CTRL | Qt::Key_Z));
    Edit1->addSeparator();
    Cut1 = addItem(Edit1, "Cut1", tr("Cu&t"), QKeySequence(Qt::CTRL | Qt::Key_X));
    Copy1 = addItem(Edit1, "Copy1", tr("&Copy"), QKeySequence(Qt::CTRL | Qt::Key_C));
    Paste1 = addItem(Edit1, "Paste1", tr("&Paste"), QKeySequence(Qt::CTRL | Qt::Key_V));
    Deleteline1 = addItem(Edit1, "Deleteline1", tr("&Delete Line"),
                          QKeySequence(Qt::SHIFT | Qt::Key_Delete));
    Edit1->addSeparator();
    Changecase1 = Edit1->addMenu(tr("C&hange Case"));
    Changecase1->setObjectName(QStringLiteral("Changecase1"));
    Makeuppercase1 = addItem(Changecase1, "Makeuppercase1", tr("&UPPERCASE"),
                             QKeySequence(Qt::CTRL | Qt::Key_U));
    Makelowercase1 = addItem(Changecase1, "Makelowercase1", tr("&lowercase"),
                             QKeySequence(Qt::CTRL | Qt::Key_L));
    SentenceCase1 = addItem(Changecase1, "SentenceCase1", tr("&Sentence case."),
                            QKeySequence(Qt::CTRL | Qt::Key_J));
    MakeWordCase1 = addItem(Changecase1, "MakeWordCase1", tr("&Title Case"),
                            QKeySequence(Qt::CTRL | Qt::Key_K));
    iNVERTcAse1 = addItem(Changecase1, "iNVERTcAse1", tr("&iNVERT cASE"),
                          QKeySequence(Qt::CTRL | Qt::Key_I));
    Edit1->addSeparator();
    SelectAll1 = addItem(Edit1, "SelectAll1", tr("Select &All"), QKeySequence(Qt::CTRL | Qt::Key_A));
    insertDate1 = addItem(Edit1, "insertDate1", tr("Insert Time/Date"),
                          QKeySequence(Qt::CTRL | Qt::Key_D));
    Edit1->addSeparator();
    Findtext1 = addItem(Edit1, "Findtext1", tr("&Find..."), QKeySequence(Qt::CTRL | Qt::Key_F));
    Findnext1 = addItem(Edit1, "Findnext1", tr("Find &Next"), QKeySequence(Qt::Key_F3));
    Findprevious1 = addItem(Edit1, "Findprevious1", tr("Find &Previous"),
                            QKeySequence(Qt::SHIFT | Qt::Key_F3));
    Replace1 = addItem(Edit1, "Replace1", tr("&Replace..."), QKeySequence(Qt::CTRL | Qt::Key_R));
    Goto1 = addItem(Edit1, "Goto1", tr("&Go To..."), QKeySequence(Qt::CTRL | Qt::Key_G));

    Settings1 = MainMenu1->addMenu(tr("&Settings"));
    Settings1->setObjectName(QStringLiteral("Settings1"));
    topmost1 = addItem(Settings1, "topmost1", tr("&Always On Top"),
                       QKeySequence(Qt::CTRL | Qt::Key_T), true);
    wordwrap1 = addItem(Settings1, "wordwrap1", tr("&Word Wrap"),
                        QKeySequence(Qt::CTRL | Qt::Key_W), true);
    // The tick has the opposite sense to the member's name: the caption offers to allow changes,
    // in line with the allowChanges parameter of ApplyReadOnly.
    readonly1 = addItem(Settings1, "readonly1", tr("Allow &Changes To Text"), QKeySequence(), true);
    alphablend1 = addItem(Settings1, "alphablend1", tr("&Enable Alpha Blending"),
                          QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_B), true);
    autoWidth1 = addItem(Settings1, "autoWidth1", tr("A&uto Window Width"),
                         QKeySequence(Qt::Key_F7), true);
    Fontselection1 = Settings1->addMenu(tr("&Font Selection"));
    Fontselection1->setObjectName(QStringLiteral("Fontselection1"));
    // The four font entries are checkable but are not put into an action group here, so Qt does
    // not clear the other ticks when one is chosen.
    AlwaysuseNFOfontASCII1 = addItem(Fontselection1, "AlwaysuseNFOfontASCII1",
                                     tr("Always use &NFO font (ASCII)"),
                                     QKeySequence(Qt::Key_F9), true);
    Alwaysusetextfont1 = addItem(Fontselection1, "Alwaysusetextfont1", tr("Always use &text font"),
                                 QKeySequence(Qt::Key_F10), true);
    Determinebyextensiondefaulttonfo1 = addItem(
        Fontselection1, "Determinebyextensiondefaulttonfo1",
        tr("Determine by extension, default to n&fo"), QKeySequence(Qt::Key_F11), true);
    Determinebyextensiondefaulttotxt1 = addItem(
        Fontselection1, "Determinebyextensiondefaulttotxt1",
        tr("Determine by extension, default to t&xt"), QKeySequence(Qt::Key_F12), true);
    Settings1->addSeparator();
    Options1 = addItem(Settings1, "Options1", tr("&Options..."), QKeySequence(Qt::Key_F8));

    View1 = MainMenu1->addMenu(tr("&View"));
    View1->setObjectName(QStringLiteral("View1"));
    StatusbarMenu = addItem(View1, "StatusbarMenu", tr("&Status Bar"), QKeySequence(), true);
    StatusbaritemsMenu = View1->addMenu(tr("Status Bar &Items"));
    StatusbaritemsMenu->setObjectName(QStringLiteral("StatusbaritemsMenu"));
    CaretpositionMenu = addItem(StatusbaritemsMenu, "CaretpositionMenu", tr("&Caret Position"),
                                QKeySequence(), true);
    SelectionlengthMenu = addItem(StatusbaritemsMenu, "SelectionlengthMenu",
                                  tr("Selection &Length"), QKeySequence(), true);
    ReadonlyindicatorMenu = addItem(StatusbaritemsMenu, "ReadonlyindicatorMenu",
                                    tr("&Read Only Indicator"), QKeySequence(), true);
    OverwriteindicatorMenu = addItem(StatusbaritemsMenu, "OverwriteindicatorMenu",
                                     tr("&Overwrite Indicator"), QKeySequence(), true);
    UnicodeindicatorMenu = addItem(StatusbaritemsMenu, "UnicodeindicatorMenu",
                                   tr("&Unicode Indicator"), QKeySequence(), true);
    FilesizeMenu = addItem(StatusbaritemsMenu, "FilesizeMenu", tr("File &Size"), QKeySequence(), true);
    FilepathMenu = addItem(StatusbaritemsMenu, "FilepathMenu", tr("File &Path"), QKeySequence(), true);
    View1->addSeparator();
    AnsiArt1 = addItem(View1, "AnsiArt1", tr("&ANSI Art"), QKeySequence(), true);
    // Hidden entries that only take these key combinations away from the editor.
    Backspace1 = addItem(View1, "Backspace1", tr("_Backspace"), QKeySequence(Qt::CTRL | Qt::Key_H));
    NewLine1 = addItem(View1, "NewLine1", tr("_NewLine"), QKeySequence(Qt::CTRL | Qt::Key_J));
    ab1 = addItem(View1, "ab1", tr("_Tab"), QKeySequence(Qt::CTRL | Qt::Key_I));
    newline21 = addItem(View1, "newline21", tr("_new line2"), QKeySequence(Qt::CTRL | Qt::Key_M));
    for (QAction *hidden : {Backspace1, NewLine1, ab1, newline21}) {
        hidden->setEnabled(false);
        hidden->setVisible(false);
    }

    Help1 = MainMenu1->addMenu(tr("&Help"));
    Help1->setObjectName(QStringLiteral("Help1"));
    Readme1 = addItem(Help1, "Readme1", tr("&Readme..."));
    Reportbug1 = addItem(Help1, "Reportbug1", tr("Report &Bug"));
    Localizationfile1 = addItem(Help1, "Localizationfile1", tr("&Localization information"));
    Localizationfile1->setEnabled(false);
    Localizationfile1->setVisible(false);
    Help1->addSeparator();
    About1 = addItem(Help1, "About1", tr("&About..."), QKeySequence(Qt::Key_F1));

    // Commands that work now.
    connect(New1, &QAction::triggered, this, &TformMain::New1Click);
    connect(NewWindow1, &QAction::triggered, this, &TformMain::NewWindow1Click);
    connect(Quit1, &QAction::triggered, this, &TformMain::Quit1Click);
    connect(Localizationfile1, &QAction::triggered, this, &TformMain::Localizationfile1Click);
    connect(Undo1, &QAction::triggered, Memo1, &TMemoPad::undo);
    connect(Cut1, &QAction::triggered, Memo1, &TMemoPad::cut);
    connect(Copy1, &QAction::triggered, Memo1, &TMemoPad::copy);
    connect(Paste1, &QAction::triggered, Memo1, &TMemoPad::paste);
    connect(SelectAll1, &QAction::triggered, Memo1, &TMemoPad::selectAll);
    // The signal is triggered, not toggled: it fires when the user picks the entry, but not when
    // code calls setChecked. Ticks can therefore be brought in line with the settings without
    // running the command again.
    connect(topmost1, &QAction::triggered, this, &TformMain::Topmost1Click);
    connect(readonly1, &QAction::triggered, this, &TformMain::Readonly1Click);
    connect(alphablend1, &QAction::triggered, this, &TformMain::alphablend1Click);
    connect(wordwrap1, &QAction::triggered, this, &TformMain::Wordwrap1Click);
    connect(AlwaysuseNFOfontASCII1, &QAction::triggered, this,
            [this] { ChangeFontSelection(FontSelectionWord::alwaysAscii); });
    connect(Alwaysusetextfont1, &QAction::triggered, this,
            [this] { ChangeFontSelection(FontSelectionWord::alwaysAnsi); });
    connect(Determinebyextensiondefaulttonfo1, &QAction::triggered, this,
            [this] { ChangeFontSelection(FontSelectionWord::extensionSelectDefaultAscii); });
    connect(Determinebyextensiondefaulttotxt1, &QAction::triggered, this,
            [this] { ChangeFontSelection(FontSelectionWord::extensionSelectDefaultAnsi); });

    // Commands whose work is not built yet stay visible but disabled.
    for (QAction *pending :
         {Open1, Reopen1, Save1, SaveAs1, Print1, Deleteline1, Makeuppercase1, Makelowercase1,
          SentenceCase1, MakeWordCase1, iNVERTcAse1, insertDate1, Findtext1, Findnext1,
          Findprevious1, Replace1, Goto1, autoWidth1, Options1,
          StatusbarMenu, CaretpositionMenu, SelectionlengthMenu, ReadonlyindicatorMenu,
          OverwriteindicatorMenu, UnicodeindicatorMenu, FilesizeMenu, FilepathMenu, Readme1,
          Reportbug1, About1})
        pending->setEnabled(false);

    // Each concern enables the commands it carries out.
    connectDocumentCommands();
    // These calls must stay below the loop above, which would otherwise disable again what they
    // enable. They may connect to actions and the editor, but must not use the status panels,
    // WorkProgress or the store, which are still null at this point.
    connectStatusBarCommands();
    connectRecentCommands();
    connectEditorInput();
    connectEditCommands();
    connectSearchCommands();
    connectGotoCommand();
    connectPrintCommands();
    connectDropsAndFileInfo();
    connectHelpCommands();
    connectOptionsCommand();
    connectImageExport();
    connectArtView();
    connectRecovery();
}

void TformMain::buildStatusBar()
{
    StatusBar1 = statusBar();
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(true);
    // Widths by panel index. Entries 2 and 3, the read-only and overwrite panels, are 90 like the
    // starting values of readOnlyPanelWidth and overwritePanelWidth in the header, so a change
    // here needs the same change there.
    static const int designedWidths[7] = {100, 100, 90, 90, 100, 100, 100};
    for (int i = 0; i < 7; ++i) {
        auto *panel = new StatusPanel(StatusBar1, i == 6);
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        const bool centred = i >= 2 && i <= 5;
        panel->setAlignment((centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter);
        panel->setMaximumWidth(designedWidths[i]);
        panel->setFrameShape(QFrame::StyledPanel);
        // The path panel takes what is left of the bar.
        StatusBar1->addWidget(panel, i == 6 ? 1 : 0);
        statusPanels[i] = panel;
    }
    WorkProgress = new QProgressBar(StatusBar1);
    WorkProgress->setObjectName(QStringLiteral("WorkProgress"));
    // The bar counts in thousandths of the work, not in bytes: QProgressBar takes int values,
    // while WorkStep receives qint64 counts. A quarter of the work stands at 250.
    WorkProgress->setRange(0, 1000);
    WorkProgress->setFixedWidth(160);
    WorkProgress->hide();
    // A permanent widget sits at the right end of the bar and is not covered by temporary status
    // messages, unlike the panels added with addWidget.
    StatusBar1->addPermanentWidget(WorkProgress);
    statusPanels[2]->setText(tr("READ ONLY"));
    statusPanels[3]->setText(tr("OVERWRITE"));
}

void TformMain::insertRecentItems()
{
    // The recent files stand right after "Print...", wherever other items
    // have put it, before the separator above "Exit".
    const QList<QAction *> items = File1->actions();
    // Finds the entry that follows Print1 at this moment. If Print1 were the last one, value()
    // would return null, and insertAction with a null position appends to the menu.
    QAction *const before = items.value(items.indexOf(Print1) + 1);
    recentSeparator = new QAction(this);
    recentSeparator->setObjectName(QStringLiteral("MySeparator"));
    recentSeparator->setSeparator(true);
    File1->insertAction(before, recentSeparator);
    // Each entry is inserted before the same action, so they end up in ascending order below the
    // separator. The index kept in setData identifies the slot, and an entry stays invisible until
    // it is given a file to show.
    for (int i = 0; i < 20; ++i) {
        auto *item = new QAction(QString(), this);
        item->setObjectName(QStringLiteral("Recent%1").arg(i));
        item->setData(i);
        item->setVisible(false);
        File1->insertAction(before, item);
        recentItems[i] = item;
    }
}

// ---- lifecycle ----

void TformMain::EvaluateCommandLine(const QStringList &arguments)
{
    // The first argument is the program itself and is dropped before parsing.
    commandLine = ParseCommandLine(arguments.mid(1));
    if (commandLine.kind == CommandLineRequest::Kind::Position)
        move(commandLine.left, commandLine.top);
    if (commandLine.kind != CommandLineRequest::Kind::OpenFile)
        return;
    // A small file is in place before the window first shows, sized to it; a
    // large one would keep the window from appearing until it is loaded.
    if (QFileInfo(commandLine.file).size() < LoadAfterShowBytes) {
        // Also taken for a file that does not exist, since QFileInfo reports size 0 for it;
        // LoadDocument then deals with the failure. A file of exactly 12 MiB, 12582912 bytes, is
        // no longer below the limit and takes the delayed path.
        LoadDocument(commandLine.file, QString());
        return;
    }
    // Tells the constructor to put the file's name into the title although the document is still
    // empty.
    openAfterShow = true;
    // A zero timer fires only once the event loop runs, so the constructor has finished by then.
    // With the window as context object, the call is dropped if the window is destroyed first.
    QTimer::singleShot(0, this, [this] {
        // The window paints once before the file's bytes are read and decoded.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        // Cleared before the load, so code called from LoadDocument no longer sees a file as still
        // to come.
        openAfterShow = false;
        // The title already shows the file's name from the constructor. If the load fails,
        // UpdateTitle replaces it with one for the document that is really open.
        if (!LoadDocument(commandLine.file, QString()))
            UpdateTitle();
    });
}

void TformMain::closeEvent(QCloseEvent *event)
{
    // A close that arrives while a long load paints its progress waits for
    // the user to ask again.
    if (IsWorking()) {
        event->ignore();
        return;
    }
    // The question comes before any clean-up. If the user cancels, neither FormClose nor
    // DiscardRecoveryCopy has run, and the recovery copy of the unsaved text survives.
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    FormClose();
    DiscardRecoveryCopy();
    event->accept();
}

bool TformMain::FormCloseQuery()
{
    return AskToSaveChanges();
}


void TformMain::FormDestroy()
{
    // Reached with the flag unset when the window goes without its waiting work having been
    // released. Tasks marked Run are carried out now and those marked Skip are dropped.
    if (!firstPaintDone) {
        // Set before the loop, so that a task calling AfterFirstPaint is served at once instead of
        // being added to a queue nobody will empty any more.
        firstPaintDone = true;
        for (const auto &[task, unpainted] : std::exchange(afterFirstPaint, {}))
            if (unpainted == Unpainted::Run)
                task();
    }
    RemoveFonts();
}

void TformMain::AfterFirstPaint(std::function<void()> task, Unpainted unpainted)
{
    // Once the queue has been released the task runs inside this call, so a caller cannot rely on
    // it being postponed.
    if (firstPaintDone) {
        task();
        return;
    }
    afterFirstPaint.emplace_back(std::move(task), unpainted);
}

void TformMain::RunAfterFirstPaint()
{
    // The flag is set and the queue emptied before any task runs, so a second call, from another
    // paint or the timer, finds nothing to repeat. The Unpainted mark is ignored here: both kinds
    // run.
    firstPaintDone = true;
    // A task may queue another, which then runs at once.
    for (const auto &entry : std::exchange(afterFirstPaint, {}))
        entry.first();
}

// FinishStart checks firstPaintDone itself, so the timer does nothing if a paint released the
// tasks in the meantime.
void TformMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // A window mapped where nothing shows it (another workspace) may not
    // paint for a long time; what waits for the paint does not wait longer.
    if (!firstPaintDone)
        QTimer::singleShot(kFirstPaintWaitMs, this, &TformMain::FinishStart);
}

// Several paints may each queue a release before the first one runs, which is harmless because the
// later ones find an empty queue. A paint with nothing waiting leaves firstPaintDone unset; the
// timer from showEvent then sets it.
void TformMain::paintEvent(QPaintEvent *event)
{
    QMainWindow::paintEvent(event);
    // The window paints before its children: the tasks wait until the whole
    // picture is on the screen.
    if (!firstPaintDone && !afterFirstPaint.empty())
        QTimer::singleShot(0, this, &TformMain::RunAfterFirstPaint);
}

// ---- commands ----

void TformMain::New1Click()
{
    // A false answer stops the command before anything is touched, so the current document stays
    // as it is.
    if (!AskToSaveChanges())
        return;
    Memo1->setText(QString());
    ClearArtDocument();
    // "0" is the value of currentFile that stands for no file.
    SetCurrentDocument(QStringLiteral("0"), TextEncoding::None);
    // Has to come last: replacing the text above can reach Memo1Change, which marks the document
    // as modified, and an empty new document must not start that way.
    SetModified(false);
}

void TformMain::NewWindow1Click()
{
    // Passes the top before the left, each moved by 15 pixels so that the new window does not hide
    // this one. From top 100 and left 200 the arguments are "-w 115 215", which the new process
    // applies in EvaluateCommandLine.
    const QStringList parameters{QStringLiteral("-w"), QString::number(Top() + 15),
                                 QString::number(Left() + 15)};
    platform::desktop().startDetached(programPath, parameters);
}

void TformMain::Memo1Change()
{
    // Does not tell typing from text set by code, so whoever replaces the whole text has to reset
    // the flag afterwards, as New1Click does.
    SetModified(true);
}

void TformMain::Quit1Click()
{
    // Goes through closeEvent, so quitting from the menu asks the same question and can be refused
    // just like closing the window.
    close();
}
