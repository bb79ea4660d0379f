#include "main/form01_main.h"

#include "art/ansi_screen.h"
#include "art/art_picture.h"
#include "art/art_view.h"
#include "documents/document_source.h"
#include "editor/Tmemopad.h"
#include "editor/display_profiles.h"
#include "messages/message_boxes.h"
#include "settings/settings_store.h"

#include <QAction>
#include <QFontMetrics>
#include <QStackedWidget>

bool TformMain::OpensAsArt(const QString &path)
{
    if (path == QLatin1String("0"))
        return false;
    const QString extension = ExtensionOf(path);
    return extension == QLatin1String("ans") || extension == QLatin1String("asc");
}

void TformMain::SetArtDocument(const DocumentSource &source, bool keepBytes)
{
    documentTrailer = source.trailer;
    documentHasSauce = source.hasSauce;
    documentSauce = source.hasSauce ? source.sauce : SauceRecord();
    artSourceText.clear();
    artSourceBytes.clear();
    // A copy of its own: the source's bytes may be memory the load gives back.
    if (keepBytes)
        artSourceBytes = QByteArray(source.bytes.constData(), source.bytes.size());
}

bool TformMain::KeepsArtSource(const DocumentSource &source, const QString &path)
{
    constexpr qsizetype kArtSourceLimit = 4 << 20;
    return source.bytes.size() <= kArtSourceLimit
        && (OpensAsArt(path) || ansi::hasEscapeSequences(source.bytes));
}

void TformMain::OpenArtView(const QString &path)
{
    if (!artSourceBytes.isEmpty())
        artSourceText = Memo1->text();
    // A reload (F5, or after a save in another encoding) keeps the view the
    // user chose; another file opens as its kind does.
    const bool reload = path == artViewFile;
    artViewFile = path;
    ShowArtView(reload ? ArtViewShown() : OpensAsArt(path));
    // The window fits the art's width, not that of its escape codes.
    if (ArtViewShown() && SettingIsOn(settings().autoWidth)) {
        const int average = std::max(1, QFontMetrics(Memo1->font(), Memo1).averageCharWidth());
        ApplyAutoWidth((artView->picture().width() + average - 1) / average);
    }
}

void TformMain::ClearArtDocument()
{
    documentTrailer.clear();
    documentHasSauce = false;
    documentSauce = SauceRecord();
    artSourceBytes.clear();
    artSourceText.clear();
    artViewFile.clear();
    ShowArtView(false);
}

bool TformMain::ArtViewShown() const
{
    return documentViews && documentViews->currentWidget() == artView;
}

imageexport::Picture TformMain::ArtPicture(bool forExport) const
{
    // The art is read from the text as it now is, so an edit in the raw
    // text shows when the view comes back. Unicode text goes back to the
    // code page the art was drawn in.
    const QString text = Memo1->text();
    QByteArray bytes = artSourceBytes;
    const bool unicode = documentEncoding == TextEncoding::Utf8 || documentEncoding == TextEncoding::Utf8NoMark
        || documentEncoding == TextEncoding::Utf16LE || documentEncoding == TextEncoding::Utf16BE;
    if (bytes.isEmpty() || text != artSourceText)
        bytes = encodeCodePage(text, unicode ? 437 : CodePageOf(documentEncoding));
    AnsiOptions options;
    if (documentHasSauce) {
        if (documentSauce.columns() > 0)
            options.columns = documentSauce.columns();
        options.iceColors = documentSauce.iceColors();
    }
    const ProfileLook look = ProfileLookFor(store->settings, true, QFont(), Memo1->palette());
    return artpicture::render(ansi::interpret(bytes, options), look.font, forExport);
}

void TformMain::ShowArtView(bool on)
{
    if (!documentViews)
        return;
    imageexport::Picture picture;
    if (on) {
        picture = ArtPicture(false);
        if (picture.result == imageexport::Result::TooLarge) {
            ErrorBox(tr("The art is too large to be shown rendered (%1 x %2 pixels); it is shown as text.")
                         .arg(picture.size.width())
                         .arg(picture.size.height()));
            on = false;
        }
    }
    if (on) {
        artView->setPicture(picture.image);
        documentViews->setCurrentWidget(artView);
    } else {
        documentViews->setCurrentWidget(Memo1);
        artView->setPicture(QImage());
    }
    AnsiArt1->setChecked(on);
    ApplyReadOnly(SettingIsOn(settings().allowTextChanges));
    if (isVisible())
        (on ? static_cast<QWidget *>(artView) : static_cast<QWidget *>(Memo1))->setFocus();
}

void TformMain::AnsiArt1Click()
{
    ShowArtView(!ArtViewShown());
}

void TformMain::buildArtView()
{
    documentViews = new QStackedWidget(this);
    documentViews->setObjectName(QStringLiteral("documentViews"));
    artView = new ArtView(documentViews);
    documentViews->addWidget(Memo1);
    documentViews->addWidget(artView);
    documentViews->setCurrentWidget(Memo1);
    setCentralWidget(documentViews);
}

void TformMain::connectArtView()
{
    connect(AnsiArt1, &QAction::triggered, this, &TformMain::AnsiArt1Click);
}
