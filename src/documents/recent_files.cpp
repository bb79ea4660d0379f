#include "main/form01_main.h"

void TformMain::RebuildRecentMenu() {}
void TformMain::AddRecentFile(const QString &) {}
void TformMain::RemoveRecentFile(const QString &) {}
void TformMain::ReloadRecentList() {}
void TformMain::ClearRecentList() {}
void TformMain::RecentItemClick(QAction *) {}
void TformMain::connectRecentCommands() {}
