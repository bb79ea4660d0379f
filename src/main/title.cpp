#include "main/form01_main.h"


void TformMain::UpdateTitle()
{
    QString title;
    if (currentFile == QLatin1String("0")) {
        title = QStringLiteral("Orvane");
    } else {
        const int slash = currentFile.lastIndexOf(QLatin1Char('/'));
        QString name = slash >= 0 ? currentFile.mid(slash + 1) : currentFile;
        if (name.isEmpty())
            name = currentFile;
        title = name + QStringLiteral(" - Orvane");
    }
    if (isModified)
        title += QLatin1Char('*');
    setWindowTitle(title);
}

void TformMain::SetModified(bool modified)
{
    if (modified == isModified)
        return;
    isModified = modified;
    UpdateTitle();
}

bool TformMain::AskToSaveChanges()
{
    // Until documents can be saved, nothing can be offered: the text may go.
    return true;
}
