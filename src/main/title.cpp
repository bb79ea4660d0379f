#include "main/form01_main.h"

#include "messages/message_boxes.h"
#include "messages/message_table.h"
#include "settings/settings_store.h"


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
    // Saved, discarded or replaced: the kept copy of the old text goes.
    if (!modified)
        DiscardRecoveryCopy();
    if (modified == isModified)
        return;
    isModified = modified;
    UpdateTitle();
}

bool TformMain::AskToSaveChanges()
{
    if (!SettingIsOn(settings().askToSave) || !isModified)
        return true;
    switch (WarningBox(MessageText(Msg::string_saveChanges), MessageButtons::YesNoCancel)) {
    case platform::IDYES:
        return SaveDocument();
    case platform::IDCANCEL:
        return false;
    default:
        return true;
    }
}
