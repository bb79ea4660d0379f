#pragma once
// The small rules around opening and saving: the dialogs' filters and
// suggested names, the encoding positions of the encodings list, and the
// ".LOG" time stamp. Plain functions without widgets.

#include "platform/codecs.h"

#include <QString>
#include <QStringList>

class QDateTime;
class QLocale;

// ---- Dialog filters ----------------------------------------------------------

// Turns a filter in the designed "Description|*.a; *.b|..." form into Qt name
// filters, one per pair: "Description (*.a *.b)". A description that already
// ends in a parenthesised pattern list loses it, so "Text file (*.txt)|*.txt"
// stays "Text file (*.txt)". The pattern "*.*" becomes "*", which is what it
// matches on Windows: every file, with or without a dot.
QStringList QtNameFilters(const QString &designedFilter);

// ---- Suggested save name -------------------------------------------------------

// The file name the Save As dialog suggests for the current file: empty for
// "0"; otherwise the path, less a final ".txt", ".nfo" or ".diz" (exactly
// these lower-case texts) when it is longer than those four characters.
QString SuggestedSaveName(const QString &currentFile);

// ---- Encodings list positions ----------------------------------------------------

// The encoding at a position of the list; None when the position is outside.
TextEncoding EncodingAtPosition(int position, const QStringList &entries);

// The position the Save As dialog preselects: the document's own encoding,
// or, for a document read without one (None or code page 1252 by the NFO
// rule), the stored default save position when it is inside the list.
int SaveEncodingPosition(TextEncoding documentEncoding, int defaultSaveEncoding,
                         const QStringList &entries);

// ---- The ".LOG" stamp ------------------------------------------------------------

// Whether a text (any line breaks) starts with the line ".LOG" and nothing
// else on it; case-sensitive.
bool StartsWithLogLine(const QString &text);

// The text with a line break, the stamp and another line break appended when
// it starts with the ".LOG" line; unchanged otherwise. `lineBreak` is the
// break the text uses.
QString WithLogStamp(const QString &text, const QString &stamp, const QString &lineBreak);

// Time without seconds, a space and the short date, both in the locale's
// formats; empty when the time is not valid.
QString TimeDateStampText(const QDateTime &when, const QLocale &locale);
