/*
 * Builds the main window's caption and asks about unsaved text. SetModified keeps the modified
 * flag and the caption in step, and redraws the caption only when the flag really changes.
 */
#include "main/form01_main.h"

#include "messages/message_boxes.h"
#include "messages/message_table.h"
#include "settings/settings_store.h"


// The name "0" stands for no file and gives the bare program name; "/tmp/a.nfo", modified, gives
// "a.nfo - Orvane*".
QString TformMain::TitleFor(const QString &file, bool modified)
{
    QString title;
    if (file == QLatin1String("0")) {
        title = QStringLiteral("Orvane");
    } else {
        const int slash = file.lastIndexOf(QLatin1Char('/'));
        QString name = slash >= 0 ? file.mid(slash + 1) : file;
        if (name.isEmpty())
            name = file;
        title = name + QStringLiteral(" - Orvane");
    }
    if (modified)
        title += QLatin1Char('*');
    return title;
}

void TformMain::UpdateTitle()
{
    setWindowTitle(TitleFor(currentFile, isModified));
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

// False stops the caller: the user cancelled, or saving was chosen and SaveDocument returned
// false.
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
