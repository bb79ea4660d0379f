#include "main/form01_main.h"

#include "documents/recovery.h"
#include "editor/Tmemopad.h"
#include "messages/message_boxes.h"
#include "platform/seams.h"
#include "settings/settings_store.h"

#include <QFileInfo>
#include <QTimer>

namespace {

const QString kNoFile = QStringLiteral("0");

} // namespace

void TformMain::connectRecovery()
{
    recovery = std::make_unique<DocumentRecovery>();
    RecoveryTimer = new QTimer(this);
    RecoveryTimer->setObjectName(QStringLiteral("RecoveryTimer"));
    RecoveryTimer->setSingleShot(true);
    connect(RecoveryTimer, &QTimer::timeout, this, &TformMain::WriteRecoveryCopy);
    connect(Memo1, &TMemoPad::textChanged, this, &TformMain::ScheduleRecoveryCopy);
}

void TformMain::ScheduleRecoveryCopy()
{
    if (!isModified)
        return;
    // Every edit puts the copy off until typing pauses, but not for ever.
    if (!RecoveryTimer->isActive())
        recoveryPending.start();
    else if (recoveryPending.elapsed() >= recoveryMaxDelayMs)
        return;
    RecoveryTimer->start(recoveryDelayMs);
}

void TformMain::WriteRecoveryCopy()
{
    if (!isModified)
        return;
    // A long load paints its progress while the editor holds half a text.
    if (IsWorking()) {
        RecoveryTimer->start(recoveryDelayMs);
        return;
    }
    std::vector<QStringView> pieces;
    Memo1->forEachTextPiece([&pieces](QStringView piece) { pieces.push_back(piece); });
    recovery->Keep(currentFile == kNoFile ? QString() : currentFile, documentEncoding,
                   platform::clock().now(), pieces);
}

void TformMain::DiscardRecoveryCopy()
{
    if (!recovery)
        return;
    RecoveryTimer->stop();
    recovery->Discard();
}

void TformMain::OfferRecovery()
{
    if (!recovery)
        return;
    if (isVisible()) {
        AskToRecover();
        return;
    }
    // At start-up the question waits for the window, so that it stands over
    // the document it is about; by then the user may have moved on.
    QTimer::singleShot(0, this, [this, document = currentFile] {
        if (currentFile == document && !isModified)
            AskToRecover();
    });
}

void TformMain::AskToRecover()
{
    const bool untitled = currentFile == kNoFile;
    std::unique_ptr<LeftCopy> copy = recovery->FindLeftCopy(untitled ? QString() : currentFile);
    if (!copy)
        return;
    const QDateTime fileModified = untitled ? QDateTime() : QFileInfo(currentFile).lastModified();
    switch (QuestionBox(RecoveryQuestion(*copy, fileModified), MessageButtons::YesNoCancel)) {
    case platform::IDYES:
        break;
    case platform::IDNO:
        recovery->Remove(*copy);
        return;
    default:
        // Kept as it is for the next time; the file stays loaded as on disk.
        return;
    }
    // The recovered text is an unsaved edit of the file, in the encoding the
    // document had; the file on disk is left alone until the user saves.
    if (copy->encoding != documentEncoding)
        SetCurrentDocument(currentFile, copy->encoding);
    Memo1->setText(std::move(copy->text));
    SetModified(true);
    if (SettingIsOn(settings().autoWidth))
        ApplyAutoWidth();
    recovery->Adopt(*copy);
    // The copy on disk already holds this text.
    RecoveryTimer->stop();
}
