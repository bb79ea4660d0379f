#pragma once
// The rules that pick a document's display profile, plain functions that the
// main window's profile commands build on.

#include <QColor>
#include <QFont>
#include <QString>

class QPalette;
class SettingsCatalogue;

// 0 = NFO (listed with flag "1"), 1 = text (listed with "0"), 2 = unlisted.
enum FileKind { FileKindNfo = 0, FileKindText = 1, FileKindUnlisted = 2 };

// The text after the last "." of the whole path (not only the file name),
// ASCII letters lowered; the whole path when there is no "." or it ends with one.
QString ExtensionOf(const QString &path);

// `path` "0" means no file. `associationString` is the file-type list.
FileKind FileKindOf(const QString &path, const QString &associationString);

// Whether a font-selection word is one of the four known ones.
bool IsKnownFontSelection(const QString &word);

// The profile rule for a known word; unknown words are the caller's to repair.
bool UsesNfoProfileFor(FileKind kind, const QString &word);

// -1 stands for 255 (OEM) in the NFO profile and 1 (default) in the text profile.
int profileCharset(int charset, bool forNfo);

// The save dialog's default type: 1 "Text file (*.txt)", 2 "nfo file (*.nfo)".
int DefaultSaveFileType(FileKind kind, const QString &fontSelection);

// A stored colour: 0x00BBGGRR, or a system colour by the low byte when negative.
QColor ColorFromSetting(int value, const QPalette &palette);
int ColorToSetting(const QColor &color);

// The editor font of a profile: `base` with the face, the size in points (if
// above 0), then the height in pixels (negative: character height, decides),
// the style and the character set's smoothing.
QFont ProfileFont(QFont base, const QString &face, int size, int height, bool bold, bool italic,
                  int charset);

// What a profile looks like by the settings: font and colours.
struct ProfileLook {
    QFont font;
    QColor text;
    QColor background;
};
ProfileLook ProfileLookFor(const SettingsCatalogue &settings, bool nfo, const QFont &base,
                           const QPalette &palette);

// The tab size in force: 8 in the NFO profile when custom tabs are off
// there, else the stored size (8 for one below one).
int EffectiveTabSizeFor(const SettingsCatalogue &settings, bool nfo);
