#pragma once
// The texts and file facts shown in the main window's status bar, without any
// widget, so that they can be tested on their own.

#include "platform/codecs.h"

#include <QString>
#include <QtGlobal>

// Selections of this many characters or more show "-" instead of a length:
// counting their line breaks would mean walking the selected text.
inline constexpr int kSelLengthTextLimit = 5000;

// The size text for a byte count: "1024 byte ", "1.5 KB ", "1.5 MB ", always
// truncated to one decimal and followed by one space.
QString FileSizeTextForSize(quint32 size);

// The size text of a file: empty for "0", a missing file, a folder or a file
// that cannot be opened for reading. The size is taken as an unsigned 32-bit
// number, as the size shown has always been.
QString FileSizeText(const QString &path);

// True when the file exists and either lacks the owner's write permission,
// which is what the read-only attribute stands for here and shows even to
// root, or cannot be written by this process (another user's file, a
// read-only mount).
bool IsFileReadOnly(const QString &path);

// "Ln: 12, Col: 5" from a 0-based line and a 0-based column.
QString CaretPositionText(int line, int column);

// The selection length without its line breaks: `selectedText` holds CR LF
// breaks and is read only when `length` is below kSelLengthTextLimit; from
// that limit on the text is "-". The caption comes first ("Sel: 16").
QString SelectionLengthText(int length, const QString &selectedText);

// "UTF-8", "UTF-16 LE" or "UTF-16 BE"; empty for every other encoding.
QString UnicodeIndicatorText(TextEncoding encoding);
