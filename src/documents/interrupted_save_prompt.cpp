/*
 * Looks for a save of the given file that was cut short and, if there is one, asks whether to put
 * the older copy back, then restores it, drops it or leaves things as they are by the answer.
 * Without one it returns silently.
 */
#include "documents/interrupted_save_prompt.h"

#include "messages/message_boxes.h"
#include "platform/file_names.h"
#include "platform/interrupted_saves.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLocale>

namespace {

// The context of this file's texts, spelled at each call so that the
// translation tools find it.
struct InterruptedSavePrompt {
    Q_DECLARE_TR_FUNCTIONS(InterruptedSavePrompt)
};

} // namespace

void OfferInterruptedSaveRestore(const QString &path)
{
    const std::optional<platform::InterruptedSave> save = platform::interruptedSaveOf(path);
    if (!save)
        return;
    // The copy's last modification time serves as the time of the save named in the question.
    const QDateTime when = QFileInfo(save->oldCopy).lastModified();
    const QString question =
        InterruptedSavePrompt::tr("A save of this file was cut short on %1, so it may hold part of the new "
                                  "text and part of the old:\n%2\n\nA copy of the file from before that save "
                                  "was kept. Put it back now?\n\nYes puts the old text back, No keeps the file "
                                  "as it is and removes the copy, Cancel decides later.")
            .arg(QLocale::system().toString(when, QLocale::ShortFormat), platform::DisplayFileName(save->path));
    switch (QuestionBox(question, MessageButtons::YesNoCancel)) {
    case platform::IDYES: {
        // Filled in when the restore fails; the box then also names the copy, so the user can
        // still find the old text.
        QString reason;
        if (!platform::restoreInterruptedSave(*save, &reason))
            ErrorBox(InterruptedSavePrompt::tr("The old text could not be put back: %1\nThe copy is kept in %2.")
                         .arg(reason, platform::DisplayFileName(save->oldCopy)));
        break;
    }
    case platform::IDNO:
        platform::dropInterruptedSave(*save);
        break;
    // Cancel lands here and touches neither the file nor the copy.
    default:
        break;
    }
}
