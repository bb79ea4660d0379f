/*
 * Renders one document to a PNG from the command line without showing a window. RunExportPng
 * checks the arguments and prints the outcome, while ExportPng reads the source, draws it as art
 * or as text and writes the image. Failures travel back as an exit code with a message: 1 for a
 * failed export, 2 for wrong arguments. ChooseExportPlatform works through the environment, so it
 * has to run before the Qt application object is created.
 */
#include "main/export_png.h"

#include "art/ansi_screen.h"
#include "art/art_picture.h"
#include "documents/document_files.h"
#include "documents/document_source.h"
#include "documents/image_export.h"
#include "editor/Tmemopad.h"
#include "editor/display_profiles.h"
#include "editor/nfo_display.h"
#include "main/form01_main.h"
#include "messages/message_table.h"
#include "settings/settings_catalogue.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFontDatabase>
#include <QPalette>
#include <QTextDocument>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The texts of the window's own export, so that both read the same.
QString windowText(const char *text)
{
    return QCoreApplication::translate("TformMain", text);
}

QString exportText(const char *text)
{
    return QCoreApplication::translate("ExportPng", text);
}

// Art takes the NFO look whatever the file's extension; only the font of that look is used here.
imageexport::Picture renderArt(const DocumentSource &source, const SettingsCatalogue &settings)
{
    AnsiOptions options;
    if (source.hasSauce) {
        // A SAUCE record without a positive width leaves the column count AnsiOptions starts with.
        if (source.sauce.columns() > 0)
            options.columns = source.sauce.columns();
        options.iceColors = source.sauce.iceColors();
    }
    const ProfileLook look = ProfileLookFor(settings, true, QFont(), QPalette());
    return artpicture::render(ansi::interpret(source.bytes, options), look.font, true);
}

// Sets up the editor as ApplyDisplayProfile does for the window, so a change to the look there
// usually belongs here too. The text is taken by value and moved on, which spares a copy of a long
// document.
imageexport::Picture renderText(QString text, TextEncoding encoding, bool nfo, const SettingsCatalogue &settings)
{
    // An editor that is never shown draws the lines exactly as the window's.
    TMemoPad pad;
    pad.setWordWrap(false);
    pad.setNfoDisplay(nfo ? NfoDisplayMap(encoding) : nullptr);
    const ProfileLook look = ProfileLookFor(settings, nfo, pad.font(), pad.palette());
    pad.setFont(look.font);
    pad.setTabStops(EffectiveTabSizeFor(settings, nfo));
    pad.setBackgroundColor(look.background);
    pad.setTextColor(look.text);
    pad.setText(std::move(text));
    imageexport::Picture picture;
    // No document comes back for a text the character limit rules out, and that is reported as
    // TooLarge.
    if (const auto document = pad.toTextDocument(imageexport::kMaxCharacters))
        picture = imageexport::render(*document, imageexport::editorStyle(pad));
    else
        picture.result = imageexport::Result::TooLarge;
    return picture;
}

} // namespace

// Looks at the raw arguments, so it needs no application object. The option counts only as the
// first argument and must match exactly.
bool IsExportPngRequest(int argc, char **argv)
{
    return argc > 1 && std::strcmp(argv[1], kExportPngOption) == 0;
}

void ChooseExportPlatform()
{
    // A variable set to an empty string counts as unset.
    const auto unset = [](const char *name) {
        const char *value = std::getenv(name);
        return !value || !*value;
    };
    if (!unset("DISPLAY") || !unset("WAYLAND_DISPLAY"))
        return;
    // A platform that needs a display server cannot start without one; a
    // platform of another kind (a frame buffer, VNC) is the user's choice.
    const QByteArray chosen = qgetenv("QT_QPA_PLATFORM");
    // The prefix test also catches variants such as "wayland-egl". Overwriting must be on, since
    // the variable may already hold one of these names.
    if (chosen.isEmpty() || chosen.startsWith("xcb") || chosen.startsWith("wayland"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
}

ExportOutcome ExportPng(const QString &sourcePath, const QString &target, const QString &programFolder)
{
    // Registered before any look is worked out, so that the fonts can be found by name. A failure
    // is ignored and drawing goes on with a substitute.
    for (const char *name : {"fdata.nf", "tfdata.nf"})
        QFontDatabase::addApplicationFont(programFolder + QLatin1String(name));

    const QString path = QFileInfo(sourcePath).absoluteFilePath();
    // Filled by its constructor alone; no settings store is read into it here.
    const SettingsCatalogue settings;
    const bool nfo = UsesNfoProfileFor(FileKindOf(path, settings.associationString.value),
                                       settings.fontSelection.value);
    DocumentSource source = ReadDocumentSource(path, TextEncoding::None);
    if (!source.ok)
        return {1, OpenErrorText(sourcePath, source.reason)};

    imageexport::Picture picture;
    if (TformMain::OpensAsArt(path)) {
        picture = renderArt(source, settings);
    } else {
        // The US code page is forced only when the file gets the NFO look and the setting is on; a
        // text file is never forced by that setting.
        const TextEncoding encoding = LoadEncodingFor(TextEncoding::None, source.detected, source.bytes,
                                                      nfo && SettingIsOn(settings.forceUSCodePage));
        DocumentText text = DecodeDocumentBytes(source.bytes, encoding);
        // Lets go of the raw bytes once they are decoded, so a large file is not held twice while
        // it is drawn.
        source.bytes = QByteArray();
        if (!text.ok)
            return {1, OpenErrorText(sourcePath, text.reason)};
        picture = renderText(std::move(text.text), encoding, nfo, settings);
    }
    // Tested ahead of the general check, which would report an empty document as too large.
    if (picture.result == imageexport::Result::Empty)
        return {1, windowText("The document is empty: there is nothing to export as an image.")};
    if (picture.result != imageexport::Result::Ok)
        return {1, imageexport::tooLargeMessage(picture.size)};

    // A name that is no valid UTF-8 would be written under another name.
    QString error = FileNameProblem(target);
    // writePng runs only if the name passed, and then fills the same error string. Both values go
    // into one arg call, so a "%2" within the file name is not replaced.
    if (!error.isEmpty()
        || imageexport::writePng(picture.image, target, &error) != imageexport::Result::Ok)
        return {1, windowText("The image could not be saved as \"%1\".\n%2").arg(target, error)};
    return {0, QString()};
}

int RunExportPng(const QStringList &arguments)
{
    ExportOutcome outcome;
    // Expects just the source and the target, with the option itself already removed.
    if (arguments.size() != 2 || arguments.at(0).isEmpty() || arguments.at(1).isEmpty())
        outcome = {2, exportText(QT_TRANSLATE_NOOP("ExportPng", "Usage: orvane --export-png FILE OUT.png"))};
    else
        outcome = ExportPng(arguments.at(0), arguments.at(1),
                            QCoreApplication::applicationDirPath() + QLatin1Char('/'));
    // Success carries no message and prints nothing.
    if (!outcome.message.isEmpty()) {
        const QByteArray text = (QStringLiteral("orvane: ") + outcome.message + QLatin1Char('\n')).toLocal8Bit();
        std::fwrite(text.constData(), 1, size_t(text.size()), stderr);
    }
    return outcome.exitCode;
}
