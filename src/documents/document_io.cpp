#include "main/form01_main.h"

// Opening and saving arrive with the document commands; until then a document
// has no file behind it.

bool TformMain::LoadDocument(const QString &, const QString &) { return false; }
int TformMain::WriteDocument(const QString &, TextEncoding) { return 0; }
bool TformMain::SaveDocument() { return false; }
bool TformMain::SaveDocumentAs() { return false; }
void TformMain::ReloadDocument() {}

void TformMain::SetCurrentDocument(const QString &path, TextEncoding encoding)
{
    currentFile = path;
    ApplyDisplayProfile();
    UpdateTitle();
    PrepareSaveDialog();
    documentEncoding = encoding;
    SyncSaveEncoding();
    RefreshStatusBar(false);
}

void TformMain::SyncSaveEncoding() {}
void TformMain::PrepareSaveDialog() {}
void TformMain::InsertLogStamp() {}
QString TformMain::TimeDateStamp() { return QString(); }
void TformMain::Open1Click() {}
void TformMain::Save1Click() {}
void TformMain::SaveAs1Click() {}
void TformMain::Reopen1Click() {}
void TformMain::connectDocumentCommands() {}
