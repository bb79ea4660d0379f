/*
 * Exports the current document as a PNG: it is drawn in memory, either from the art view or from
 * the memo's text, then a path is asked for and the picture written there. An empty or oversized
 * document or a cancelled dialog ends the command before anything is written.
 */
#include "documents/image_export.h"
#include "editor/Tmemopad.h"
#include "main/form01_main.h"
#include "messages/message_boxes.h"
#include "platform/seams.h"

#include <QAction>

void TformMain::ExportImage1Click()
{
    // Measured and drawn before the dialog, so that a document which cannot
    // become a picture is refused before the user picks a file for it.
    imageexport::Picture picture;
    // A null document from the memo counts as too large; picture.size then keeps its default
    // without a positive side, so the message names the character limit.
    if (ArtViewShown())
        picture = ArtPicture(true);
    else if (const auto document = Memo1->toTextDocument(imageexport::kMaxCharacters))
        picture = imageexport::render(*document, imageexport::editorStyle(*Memo1));
    else
        picture.result = imageexport::Result::TooLarge;
    if (picture.result == imageexport::Result::Empty) {
        InfoBox(tr("The document is empty: there is nothing to export as an image."));
        return;
    }
    if (picture.result != imageexport::Result::Ok) {
        ErrorBox(imageexport::tooLargeMessage(picture.size));
        return;
    }

    platform::FileDialogRequest request;
    request.title = tr("Export as Image");
    request.filters = QStringList{tr("PNG image (*.png)")};
    request.filterIndex = 0;
    request.defaultSuffix = QStringLiteral("png");
    request.fileName = imageexport::suggestedFileName(currentFile);
    const platform::FileDialogResult chosen = platform::fileDialogs().save(this, request);
    if (!chosen.accepted || chosen.path.isEmpty())
        return;

    QString error;
    // The reason filled in by writePng becomes the second line of the box.
    if (imageexport::writePng(picture.image, chosen.path, &error) != imageexport::Result::Ok)
        ErrorBox(tr("The image could not be saved as \"%1\".\n%2").arg(chosen.path, error));
}

void TformMain::connectImageExport()
{
    ExportImage1->setEnabled(true);
    connect(ExportImage1, &QAction::triggered, this, &TformMain::ExportImage1Click);
}
