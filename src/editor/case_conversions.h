#pragma once

#include <QString>

// The text rules of the Edit menu's five case commands, kept apart from the
// editor so that they can be checked on plain strings.
//
// Every function maps one character at a time with the simple, locale-free
// Unicode mappings, so the result always has exactly the length of the input
// and each character stays at its index: the commands put the result back
// over the selection and select it again. A surrogate pair counts as one
// character. A character whose only mapping would change its length (ß to
// "SS", "ﬁ" to "FI") is left as it is.

// Every character in upper case.
QString UpperCaseText(const QString &text);

// Every character in lower case.
QString LowerCaseText(const QString &text);

// Lower case, with a capital for the first character and for the first
// character after ".", "!" or "?" once any spaces, tabs and line breaks
// following the mark are skipped. Any other character ends the chance of a
// capital until the next mark.
QString SentenceCaseText(const QString &text);

// Lower case, with a capital for the first character and for every character
// that follows a word delimiter: space, tab, CR, LF, backslash, double quote
// and . ! ? , : ; ( ) [ ] { } < > / &. An apostrophe or a hyphen does not
// start a new word.
QString TitleCaseText(const QString &text);

// Upper case for characters that change when upper-cased, lower case for all
// others; characters without case stay.
QString InvertCaseText(const QString &text);
