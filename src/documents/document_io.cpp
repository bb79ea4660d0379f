#include "main/form01_main.h"

#include "documents/document_files.h"
#include "documents/document_rules.h"
#include "documents/document_source.h"
#include "documents/interrupted_save_prompt.h"
#include "documents/text_loader.h"
#include "editor/Tmemopad.h"
#include "editor/caret_helpers.h"
#include "main/auto_width_columns.h"
#include "messages/message_boxes.h"
#include "messages/message_table.h"
#include "platform/seams.h"
#include "settings/settings_store.h"

#include <QAction>
#include <QFile>
#include <QGuiApplication>
#include <QLocale>
#include <QTextBlock>
#include <QTextDocument>

namespace {

const QString kNoFile = QStringLiteral("0");

// The hourglass for as long as a load runs, gone on every way out.
class WaitCursor {
public:
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { restore(); }
    void restore()
    {
        if (active)
            QGuiApplication::restoreOverrideCursor();
        active = false;
    }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;

private:
    bool active = true;
};

} // namespace

// ---- loading ----

bool TformMain::LoadDocument(const QString &path, const QString &encodingName)
{
    return LoadDocumentIn(path, EncodingFromName(encodingName, encodingEntries));
}

bool TformMain::LoadDocumentIn(const QString &path, TextEncoding forced)
{
    // The constructor knows the program folder only after the menus, whose
    // commands are connected first; the loader needs it as its last resort.
    if (!programFolder.isEmpty() && LoaderProgramFolder() != programFolder)
        SetLoaderProgramFolder(programFolder);
    OfferInterruptedSaveRestore(path);
    WaitCursor wait;
    const auto fail = [&](const QString &reason) {
        wait.restore();
        ErrorBox(OpenErrorText(path, reason));
        return false;
    };

    DocumentSource read = ReadDocumentSource(path, forced);
    if (!read.ok)
        return fail(read.reason);
    const TextEncoding detected = read.detected;
    const bool nfoRule = forced == TextEncoding::None && detected == TextEncoding::None
        && SettingIsOn(settings().forceUSCodePage) && UsesNfoProfile(path, settings().fontSelection.value);
    forced = LoadEncodingFor(forced, detected, read.bytes, nfoRule);

    // Decoded straight into one string with LF breaks, which the editor
    // takes as it is: no scratch editor, no second copy of the text. The same
    // pass finds the line starts and, for auto width, the longest line, and
    // gives the bytes' pages back as it goes, unless the art view keeps them.
    DocumentLines lines;
    lines.measure = SettingIsOn(settings().autoWidth);
    // The tab size of the profile the document is about to get.
    lines.tabSize = TabSizeFor(UsesNfoProfile(path, settings().fontSelection.value));
    lines.maxLine = TMemoPad::MaxLineRead;
    const bool keepBytes = KeepsArtSource(read, path);
    DocumentText text = DecodeDocumentBytes(read.bytes, forced, &lines, keepBytes ? nullptr : read.storage.get());
    if (!text.ok)
        return fail(text.reason);
    SetArtDocument(read, keepBytes);
    read = DocumentSource();

    // The new document's look is applied while the editor is empty: a font or
    // tab change lays a line out again at once, and a line may be megabytes.
    Memo1->setText(QString());
    const TextEncoding used = forced != TextEncoding::None ? forced : detected;
    currentFile = path;
    documentEncoding = used;
    ApplyDisplayProfile();
    ApplyTabStops();

    // The editor keeps its old picture until the text is in: painting a
    // growing line of megabytes after every piece would lay it out each time.
    // A ".LOG" stamp adds a line, so auto width then measures the editor.
    const auto firstLineIsLog = [](QStringView all) {
        const qsizetype n = all.indexOf(QLatin1Char('\n'));
        return (n < 0 ? all : all.left(n)) == QLatin1String(".LOG");
    };
    const int longest = firstLineIsLog(text.text) ? -1 : lines.longest;

    Memo1->viewport()->setUpdatesEnabled(false);
    Memo1->setText(std::move(text.text), std::move(lines.starts));
    Memo1->viewport()->setUpdatesEnabled(true);
    InsertLogStamp();
    SetModified(false);
    SetCurrentDocument(path, used);
    ApplyTabStops();
    if (SettingIsOn(settings().autoWidth))
        ApplyAutoWidth(longest);
    OpenArtView(path);
    OfferRecovery();
    return true;
}

void TformMain::ReloadDocument()
{
    // Code page 1252 came from the NFO rule, which is asked again.
    if (currentFile != kNoFile)
        LoadDocumentIn(currentFile, documentEncoding == TextEncoding::Western1252 ? TextEncoding::None
                                                                                 : documentEncoding);
}

// ---- saving ----

int TformMain::WriteDocument(const QString &path, TextEncoding encoding)
{
    if (encoding == TextEncoding::None && SettingIsOn(settings().forceUSCodePage)
        && UsesNfoProfile(path, settings().fontSelection.value))
        encoding = TextEncoding::Western1252;

    // One conversion both finds a character the target cannot hold and
    // gives the bytes to write, with the default character in its place.
    bool lossless = true;
    QByteArray bytes = encodeText(Memo1->text(), encoding, &lossless);
    if (!lossless
        && WarningBox(MessageText(Msg::string_unicodeFail), MessageButtons::YesNo) != platform::IDYES)
        return 0;

    // An art record read with the file goes back after the text as it came.
    bytes += documentTrailer;
    const WriteResult written = WriteFileSafely(path, bytes);
    if (!written.ok) {
        ErrorBox(WriteErrorText(path, written.reason));
        return 0;
    }
    SetModified(false);
    return lossless ? 1 : 2;
}

bool TformMain::SaveDocument()
{
    if (currentFile == kNoFile)
        return SaveDocumentAs();
    const int result = WriteDocument(currentFile, documentEncoding);
    if (result == 2)
        ReloadDocument();
    else
        RefreshStatusBar(false);
    return result != 0;
}

bool TformMain::SaveDocumentAs()
{
    const int rememberedEncoding = saveDialogEncodingIndex;
    platform::FileDialogRequest request;
    request.filters = QtNameFilters(
        tr("Text file (*.txt)|*.txt|nfo file (*.nfo)|*.nfo|diz file (*.diz)|*.diz|All files (*.*)|*.*"));
    request.filterIndex = saveDialogFilterIndex - 1;
    // The dialog adds the extension of the file type chosen in it; "txt", the
    // designed default extension, for "All files".
    request.defaultSuffix = QStringLiteral("txt");
    request.fileName = saveDialogFileName;
    request.encodings = encodingEntries;
    request.encodingIndex = saveDialogEncodingIndex;

    const platform::FileDialogResult chosen = platform::fileDialogs().save(this, request);
    if (!chosen.accepted)
        return false;
    saveDialogEncodingIndex = chosen.encodingIndex;
    if (chosen.filterIndex >= 0)
        saveDialogFilterIndex = chosen.filterIndex + 1;

    TextEncoding encoding = EncodingAtPosition(chosen.encodingIndex, encodingEntries);
    // A file read as UTF-8 without a mark keeps that form unless the user
    // picks another encoding.
    if (documentEncoding == TextEncoding::Utf8NoMark && encoding == TextEncoding::Utf8
        && chosen.encodingIndex == rememberedEncoding)
        encoding = TextEncoding::Utf8NoMark;
    const int result = WriteDocument(chosen.path, encoding);
    if (result == 0)
        return false;
    SetCurrentDocument(chosen.path, encoding);
    // The editor then shows the file as it now is on disk.
    if (chosen.encodingIndex != rememberedEncoding || result == 2)
        ReloadDocument();
    return true;
}

// ---- the current document ----

void TformMain::SetCurrentDocument(const QString &path, TextEncoding encoding)
{
    currentFile = path;
    // The profile maps the clipboard by the encoding the text was read in.
    documentEncoding = encoding;
    ApplyDisplayProfile();
    UpdateTitle();
    PrepareSaveDialog();
    if (path != kNoFile) {
        // The command line's file: the list's write (synced to the disk)
        // waits until the window shows.
        if (constructing)
            AfterFirstPaint([this, path] { AddRecentFile(path); });
        else
            AddRecentFile(path);
        Reopen1->setEnabled(true);
    } else {
        Reopen1->setEnabled(false);
    }
    Fileproperties1->setEnabled(path != kNoFile);
    SyncSaveEncoding();
    RefreshStatusBar(false);
}

void TformMain::SyncSaveEncoding()
{
    saveDialogEncodingIndex =
        SaveEncodingPosition(documentEncoding, SettingAsInt(settings().defaultSaveEncoding), encodingEntries);
}

void TformMain::PrepareSaveDialog()
{
    saveDialogFilterIndex = SaveDialogDefaultType();
    saveDialogFileName = SuggestedSaveName(currentFile);
}

// ---- the ".LOG" stamp ----

void TformMain::InsertLogStamp()
{
    // The first line of the text: a wrapped display row is no line here.
    if (Memo1->textLine(0) != QLatin1String(".LOG"))
        return;
    Memo1->setText(WithLogStamp(Memo1->text(), TimeDateStamp(), QStringLiteral("\r\n")));
    Memo1->setSelStart(Memo1->textLength());
    Memo1->scrollCaret();
}

QString TformMain::TimeDateStamp()
{
    return TimeDateStampText(platform::clock().now(), QLocale::system());
}

// ---- commands ----

void TformMain::Open1Click()
{
    if (!AskToSaveChanges())
        return;
    platform::FileDialogRequest request;
    request.filters = QtNameFilters(
        tr("All text files (*.nfo, *.diz, *.txt)|*.nfo; *.diz; *.txt|Info files (*.nfo, *.diz)|*.nfo; "
           "*.diz|Text files (*.txt)|*.txt|All files (*.*)|*.*"));
    request.filterIndex = 0;
    request.defaultSuffix = QStringLiteral("nfo");
    request.encodings = encodingEntries;
    request.encodingIndex = 0;
    const platform::FileDialogResult chosen = platform::fileDialogs().open(this, request);
    if (!chosen.accepted)
        return;
    // The position decides; the entry text at it is how LoadDocument is told.
    LoadDocument(chosen.path, encodingEntries.value(chosen.encodingIndex));
}

void TformMain::Save1Click()
{
    SaveDocument();
}

void TformMain::SaveAs1Click()
{
    SaveDocumentAs();
}

void TformMain::Reopen1Click()
{
    if (!AskToSaveChanges())
        return;
    const ViewState view = CaptureViewState(*Memo1);
    ReloadDocument();
    RestoreViewState(*Memo1, view);
    RefreshStatusBar(true);
}

void TformMain::connectDocumentCommands()
{
    for (QAction *command : {Open1, Save1, SaveAs1})
        command->setEnabled(true);
    Reopen1->setEnabled(currentFile != kNoFile);
    connect(Open1, &QAction::triggered, this, &TformMain::Open1Click);
    connect(Save1, &QAction::triggered, this, &TformMain::Save1Click);
    connect(SaveAs1, &QAction::triggered, this, &TformMain::SaveAs1Click);
    connect(Reopen1, &QAction::triggered, this, &TformMain::Reopen1Click);
}
