#include "main/form01_main.h"

void TformMain::RefreshStatusBar(bool) {}
void TformMain::StatusbarMenuClick() {}
void TformMain::CaretpositionMenuClick() {}
void TformMain::SelectionlengthMenuClick() {}
void TformMain::ReadonlyindicatorMenuClick() {}
void TformMain::OverwriteindicatorMenuClick() {}
void TformMain::UnicodeindicatorMenuClick() {}
void TformMain::FilesizeMenuClick() {}
void TformMain::FilepathMenuClick() {}
void TformMain::Memo1KeyDown(QKeyEvent *) {}
void TformMain::Memo1KeyUp(QKeyEvent *) {}
void TformMain::Memo1MouseDown(QMouseEvent *) {}
void TformMain::Memo1MouseUp(QMouseEvent *) {}
void TformMain::connectStatusBarCommands() {}
