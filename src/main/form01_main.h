#pragma once
// The main window: the hub that owns the document, the settings, the editor and
// the menus. Its operations are declared here by concern and defined in the
// folder of that concern.

#include <QElapsedTimer>
#include <QLabel>
#include <QMainWindow>
#include <QStringList>

#include <array>
#include <functional>
#include <vector>

#include "art/sauce.h"
#include "documents/image_export.h"
#include "editor/Linkfinder.h"
#include "main/command_line.h"
#include "platform/codecs.h"

#include <memory>

class QAction;
class QKeyEvent;
class QMouseEvent;
class QMenu;
class QMenuBar;
class QStatusBar;
class TMemoPad;
class TformGoto;
class TformMyFind;
class TformAbout;
class TformReadMe;
class TformFileInfo;
class TformOptions;
class TformAddExtension;
class SettingsStore;
class SettingsCatalogue;
struct SettingsValue;

class QProgressBar;
class QStackedWidget;
class ArtView;
struct DocumentSource;
class QTimer;
class DocumentRecovery;

class TformMain : public QMainWindow {
    Q_OBJECT
public:
    // `arguments` is the whole command line; the first entry is the program itself.
    explicit TformMain(const QStringList &arguments, QWidget *parent = nullptr);
    ~TformMain() override;

    // ---- designed components ----
    TMemoPad *Memo1 = nullptr;
    QStatusBar *StatusBar1 = nullptr;
    std::array<QLabel *, 7> statusPanels{};
    QMenuBar *MainMenu1 = nullptr;
    QMenu *File1 = nullptr;
    QMenu *Edit1 = nullptr;
    QMenu *Settings1 = nullptr;
    QMenu *View1 = nullptr;
    QMenu *Help1 = nullptr;

    // File
    QAction *New1 = nullptr, *NewWindow1 = nullptr, *Open1 = nullptr, *Reopen1 = nullptr,
            *Save1 = nullptr, *SaveAs1 = nullptr, *N7 = nullptr, *Print1 = nullptr,
            *N4 = nullptr, *Quit1 = nullptr;
    // Edit
    QAction *Undo1 = nullptr, *Cut1 = nullptr, *Copy1 = nullptr, *Paste1 = nullptr,
            *Deleteline1 = nullptr, *Makeuppercase1 = nullptr, *Makelowercase1 = nullptr,
            *SentenceCase1 = nullptr, *MakeWordCase1 = nullptr, *iNVERTcAse1 = nullptr,
            *SelectAll1 = nullptr, *insertDate1 = nullptr, *Findtext1 = nullptr,
            *Findnext1 = nullptr, *Findprevious1 = nullptr, *Replace1 = nullptr,
            *Goto1 = nullptr;
    QMenu *Changecase1 = nullptr;
    // Settings
    QAction *topmost1 = nullptr, *wordwrap1 = nullptr, *readonly1 = nullptr,
            *alphablend1 = nullptr, *autoWidth1 = nullptr, *AlwaysuseNFOfontASCII1 = nullptr,
            *Alwaysusetextfont1 = nullptr, *Determinebyextensiondefaulttonfo1 = nullptr,
            *Determinebyextensiondefaulttotxt1 = nullptr, *Options1 = nullptr;
    QMenu *Fontselection1 = nullptr;
    // View
    QAction *StatusbarMenu = nullptr, *CaretpositionMenu = nullptr,
            *SelectionlengthMenu = nullptr, *ReadonlyindicatorMenu = nullptr,
            *OverwriteindicatorMenu = nullptr, *UnicodeindicatorMenu = nullptr,
            *FilesizeMenu = nullptr, *FilepathMenu = nullptr, *Backspace1 = nullptr,
            *NewLine1 = nullptr, *ab1 = nullptr, *newline21 = nullptr;
    QMenu *StatusbaritemsMenu = nullptr;
    // Help
    QAction *Readme1 = nullptr, *Reportbug1 = nullptr, *Localizationfile1 = nullptr,
            *About1 = nullptr;
    // Recent files, inserted into File1 by the constructor
    QAction *recentSeparator = nullptr;
    std::array<QAction *, 20> recentItems{};

    // ---- document state ----
    QString currentFile = QStringLiteral("0");  // "0": no file
    QString programVersion = QStringLiteral("1.63");
    QString programPath;
    QString programFolder;                     // with a trailing '/'
    bool isNfoProfile = false;
    bool isModified = false;
    int pressX = 0, pressY = 0;
    int anchorStart = -1, anchorLength = -1, anchorTopLine = -1;
    bool overwriteMode = false;
    TextEncoding documentEncoding = TextEncoding::None;

    // The command line as evaluated at start-up; the file (if any) is opened
    // once documents can be loaded.
    CommandLineRequest commandLine;
    bool openAfterShow = false; // the command line's file loads once the window shows
    bool constructing = true;   // until the constructor has run

    // ---- settings (settings/, applied in main/window_settings.cpp) ----
    std::unique_ptr<SettingsStore> store;
    SettingsCatalogue &settings();
    void SetSetting(SettingsValue &setting, const QString &text);
    int SettingAsInt(const SettingsValue &setting) const;
    void RunInitialSetup();
    void ApplyStartupSettings();
    void ApplyWordWrap(bool on);
    void ApplyReadOnly(bool allowChanges);
    void ApplyAlphaBlend();
    void ApplyTopMost(bool on);

    // ---- window placement: Top/Left are the frame's position, Width/Height
    // the window's size; stored and applied in the same measure ----
    int Top() const;
    int Left() const;
    int Width() const;
    int Height() const;
    void SetTop(int top);
    void SetLeft(int left);

    // ---- window and view commands (main/view_commands.cpp) ----
    void Topmost1Click();
    void Wordwrap1Click();
    void Readonly1Click();
    void alphablend1Click();

    // ---- lifecycle (main/form01_main.cpp) ----
    bool FormCloseQuery();
    void FormClose();
    void FormDestroy();
    void EvaluateCommandLine(const QStringList &arguments);
    // A file named on the command line that is at least this large opens
    // once the window is up, so that its progress shows. Below it a load
    // takes less than the second paint that showing first would cost (about
    // 25 ms at the decoding speed of a single-byte page).
    static constexpr qint64 LoadAfterShowBytes = qint64(12) << 20;

    // ---- commands ----
    void New1Click();
    void NewWindow1Click();
    void Quit1Click();

    // ---- title and prompt (main/title.cpp) ----
    void UpdateTitle();
    // The title for a document: its file name and " - Orvane", "*" when
    // modified; "Orvane" alone for no file ("0").
    static QString TitleFor(const QString &file, bool modified);
    void SetModified(bool modified);
    bool AskToSaveChanges();
    void Memo1Change();

    // ---- display profiles (editor/profile_commands.cpp) ----
    int lastTabSize = 8;
    bool UsesNfoProfile(const QString &path, const QString &fontSelection);
    void ApplyEditorFont(const QString &face, int size, int height, bool bold, bool italic,
                         int charset);
    void ApplyDisplayProfile();
    int EffectiveTabSize() const;
    int TabSizeFor(bool nfoProfile) const;
    void ApplyTabStops();
    void ChangeFontSelection(const QString &word);
    void SyncFontSelectionMenu();
    int SaveDialogDefaultType();
    void RegisterFonts();
    void RemoveFonts();
    QList<int> fontIds;

    // ---- documents: open, save, encodings (documents/document_io.cpp) ----
    // The dialogs' designed state: filters, chosen type, suggested name and
    // encoding position; the encodings list is shared by both.
    QStringList encodingEntries;
    int saveDialogFilterIndex = 1;    // 1-based: 1 text, 2 nfo
    QString saveDialogFileName;
    int saveDialogEncodingIndex = 0;
    bool LoadDocument(const QString &path, const QString &encodingName);
    // The load itself, with the encoding already known (None: detect);
    // a reload passes the document's own, which no entry text can name.
    bool LoadDocumentIn(const QString &path, TextEncoding forced);
    int WriteDocument(const QString &path, TextEncoding encoding);
    bool SaveDocument();
    bool SaveDocumentAs();
    void ReloadDocument();
    void SetCurrentDocument(const QString &path, TextEncoding encoding);
    void SyncSaveEncoding();
    void PrepareSaveDialog();
    void InsertLogStamp();
    QString TimeDateStamp();
    void Open1Click();
    void Save1Click();
    void SaveAs1Click();
    void Reopen1Click();
    void connectDocumentCommands();

    // ---- status bar (main/status_bar.cpp) ----
    int readOnlyPanelWidth = 90;
    int overwritePanelWidth = 90;
    void RefreshStatusBar(bool caretOnly);
    void StatusbarMenuClick();
    void CaretpositionMenuClick();
    void SelectionlengthMenuClick();
    void ReadonlyindicatorMenuClick();
    void OverwriteindicatorMenuClick();
    void UnicodeindicatorMenuClick();
    void FilesizeMenuClick();
    void FilepathMenuClick();
    void Memo1KeyUp(QKeyEvent *event);
    void connectStatusBarCommands();

    // ---- editor input: links, selections, typing (editor/editor_input.cpp) ----
    LinkFinder linkFinder;
    bool handShown = false;       // the viewport shows the hand cursor
    bool leftPressSeen = false;   // a left press whose release may be a click
    void Memo1MouseMove(QMouseEvent *event);
    void Memo1MouseDown(QMouseEvent *event);
    void Memo1MouseUp(QMouseEvent *event);
    void Memo1DblClick(QMouseEvent *event);
    void Memo1KeyDown(QKeyEvent *event);
    // The hint over a link of that kind in its follow mode (the caption, a
    // line break, the link); empty when there is none.
    QString LinkHint(int kind);
    // Hands a found link ("mailto:" + address for mail) to the desktop; a
    // link that may not or could not be opened is reported.
    void OpenWithShell(const QString &text);
    void connectEditorInput();
    bool eventFilter(QObject *watched, QEvent *event) override;

    // ---- find and replace (search/find_commands.cpp) ----
    TformMyFind *formMyFind = nullptr; // the Find window, set when the forms are created
    void Findtext1Click();
    void Findnext1Click();
    void Findprevious1Click();
    void Replace1Click();
    // The selected text up to its first line break: what Ctrl+F and Ctrl+R
    // put into the search field.
    QString SearchSelection() const;
    void connectSearchCommands();

    // ---- go to line (editor/form04_goto.cpp) ----
    TformGoto *formGoto = nullptr; // set when the forms are created
    void Goto1Click();
    void connectGotoCommand();

    // ---- printing (printing/print_command.cpp) ----
    void Print1Click();
    void connectPrintCommands();

    // ---- editing commands (editor/edit_commands.cpp) ----
    // True, after telling the user, when the text may not be changed.
    bool RefuseWhileReadOnly();
    void Deleteline1Click();
    void Makeuppercase1Click();
    void Makelowercase1Click();
    void SentenceCase1Click();
    void MakeWordCase1Click();
    void InvertCase1Click();
    void insertDate1Click();
    void Backspace1Click();
    void NewLine1Click();
    void ab1Click();
    void newline21Click();
    void SyncEditActions();
    void connectEditCommands();

    // ---- auto width (main/auto_width.cpp) ----
    // knownLongest: the longest line's columns when the caller has them.
    void ApplyAutoWidth(int knownLongest = -1);
    void autoWidth1Click();

    // ---- recent files (documents/recent_files.cpp) ----
    void RebuildRecentMenu();
    void AddRecentFile(const QString &path);
    void RemoveRecentFile(const QString &path);
    void ReloadRecentList();
    void ClearRecentList();
    void RecentItemClick(QAction *sender);
    void connectRecentCommands();

    // ---- languages (messages/localization.cpp) ----
    // `programPath` + "." + code: the file loaded at start for that code.
    QString languageFilePath(const QString &code) const;
    // Makes the per-user override follow `languageSelect`; the new language
    // takes effect at the next start.
    bool ApplyLanguageChoice();
    void Localizationfile1Click();

    // ---- dropped files and shortcuts (documents/dropped_files.cpp) ----
    bool dropPending = false; // a drop waits for its queued open
    // Opens a dropped file (the first local one of a drop) once the drop is
    // over: a modal prompt inside the drop would freeze the file manager.
    void DropFiles(const QString &path);
    void OpenDroppedFile(const QString &path);

    // ---- file information (documents/file_info_command.cpp) ----
    QAction *Fileproperties1 = nullptr;  // File, "File Information...", before Print
    TformFileInfo *formFileInfo = nullptr; // set when the forms are created
    void Fileproperties1Click();
    void connectDropsAndFileInfo();

    // ---- export as image (documents/image_export_command.cpp) ----
    QAction *ExportImage1 = nullptr;  // File, "Export as Image...", after File Information
    void ExportImage1Click();
    void connectImageExport();

    // ---- art files: SAUCE records and the ANSI art view (art/art_commands.cpp) ----
    QByteArray documentTrailer;        // the record read with the file, written back after the text
    bool documentHasSauce = false;
    SauceRecord documentSauce;
    QAction *AnsiArt1 = nullptr;       // View, "&ANSI Art"
    QStackedWidget *documentViews = nullptr; // the editor, or the rendered art in its place
    ArtView *artView = nullptr;
    // The bytes of art as read, and the text they loaded as: while the text
    // is unchanged the art is played from its own bytes (a lone CR in art
    // returns to the line's start, where the editor breaks the line). Kept
    // for files of art's size only; larger ones are played from the text.
    QByteArray artSourceBytes;
    QString artSourceText;
    QString artViewFile; // the file the view was chosen for; a reload keeps the choice
    // Whether the art view keeps the loaded bytes: a file of art, or text
    // with escape sequences, of at most a few megabytes.
    static bool KeepsArtSource(const DocumentSource &source, const QString &path);
    // keepBytes as KeepsArtSource answered for this source.
    void SetArtDocument(const DocumentSource &source, bool keepBytes);
    void ClearArtDocument();
    // After a load: the rendered view for art files, the editor for others.
    void OpenArtView(const QString &path);
    // Files that open as rendered art: .ans and .asc.
    static bool OpensAsArt(const QString &path);
    bool ArtViewShown() const;
    void ShowArtView(bool on);
    void AnsiArt1Click();
    // The document as art: its text in code page 437 bytes, read with the
    // width and colours its record gives.
    // forExport: within the limits of an exported picture.
    imageexport::Picture ArtPicture(bool forExport) const;
    void buildArtView();
    void connectArtView();

    // ---- About, Readme and bug report (dialogs/help_commands.cpp) ----
    TformAbout *formAbout = nullptr;     // set when the forms are created
    TformReadMe *formReadMe = nullptr;
    void Readme1Click();
    void Reportbug1Click();
    void About1Click();
    void connectHelpCommands();

    // ---- Options dialog (options/form03_options.cpp) ----
    TformOptions *formOptions = nullptr;            // set when the forms are created
    TformAddExtension *formAddExtension = nullptr;
    void Options1Click();
    void connectOptionsCommand();

    // ---- recovery copies of unsaved work (documents/recovery_commands.cpp) ----
    // A modified document's text is kept in the user's state folder once
    // edits pause for recoveryDelayMs (at the latest recoveryMaxDelayMs after
    // the first edit that was not kept yet); the copy goes when the document
    // is saved or discarded and when the window closes, and a copy left by a
    // crash is offered when its file is opened next (an untitled one at the
    // next start).
    std::unique_ptr<DocumentRecovery> recovery;
    QTimer *RecoveryTimer = nullptr;
    int recoveryDelayMs = 2000;
    int recoveryMaxDelayMs = 30000;
    QElapsedTimer recoveryPending;
    void ScheduleRecoveryCopy();
    void WriteRecoveryCopy();
    void DiscardRecoveryCopy();
    // Asks about a left copy of the current document once the window shows.
    void OfferRecovery();
    void AskToRecover();
    void connectRecovery();

    // ---- progress of long work (main/status_bar.cpp) ----
    // A bar in the status bar, shown once a piece of work has run for
    // workProgressDelayMs; meanwhile the window keeps painting, and input and
    // closing wait until the work is done.
    QProgressBar *WorkProgress = nullptr;
    int workProgressDelayMs = 500;
    void BeginWork();
    void WorkStep(qint64 done, qint64 total);
    void EndWork();
    void ShowBackgroundWork(qint64 done, qint64 total);
    bool IsWorking() const { return workDepth > 0; }

    // Work the first picture does not need (the first start's writes, the
    // window icon) runs once the window has painted; once it has painted, at
    // once. Work that must not be lost also runs when the window goes
    // unpainted.
    enum class Unpainted { Run, Skip };
    void AfterFirstPaint(std::function<void()> task, Unpainted unpainted = Unpainted::Run);
    void RunAfterFirstPaint();
    bool FirstPaintDone() const { return firstPaintDone; }
    // A command that shows what waits (the program's icon in the About box,
    // the desktop's entries in the Options dialog) gets it now: a key may
    // come between the first paint and the work queued after it.
    static constexpr int kFirstPaintWaitMs = 2000;
    void FinishStart()
    {
        if (!firstPaintDone)
            RunAfterFirstPaint();
    }

protected:
    void closeEvent(QCloseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    std::vector<std::pair<std::function<void()>, Unpainted>> afterFirstPaint;
    bool firstPaintDone = false;
    QElapsedTimer workClock;
    QElapsedTimer backgroundClock;
    int workDepth = 0;

    void buildMenus();
    void buildStatusBar();
    void insertRecentItems();
    QAction *addItem(QMenu *menu, const char *objectName, const QString &caption,
                     const QKeySequence &shortcut = QKeySequence(), bool checkable = false);
};
