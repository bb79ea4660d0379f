/*
 * Shows the facts of the current document on request; the art record is handed over first, because
 * filling the window already reads it.
 */
#include "documents/form07_fileInfo.h"
#include "main/form01_main.h"

#include <QAction>

void TformMain::Fileproperties1Click()
{
    if (!formFileInfo)
        return;
    formFileInfo->SetSauce(documentHasSauce ? &documentSauce : nullptr);
    formFileInfo->ShowFileInfo(currentFile);
}

void TformMain::connectDropsAndFileInfo()
{
    setAcceptDrops(true);
    Fileproperties1->setEnabled(currentFile != QLatin1String("0"));
    connect(Fileproperties1, &QAction::triggered, this, &TformMain::Fileproperties1Click);
}
