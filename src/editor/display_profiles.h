#pragma once
// The rules that pick a document's display profile, plain functions that the
// main window's profile commands build on.

#include <QColor>
#include <QString>

class QPalette;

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
