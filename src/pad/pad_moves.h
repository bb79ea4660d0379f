#pragma once

#include "pad/pad_text.h"

// The caret moves that follow from the text alone, as QTextCursor and
// QTextLayout make them: graphemes, words, a double click's word.
namespace PadMoves {

// The characters QTextLayout stops at in word moves besides spaces.
bool atWordSeparator(QChar c);

qsizetype nextGrapheme(const PadText &text, qsizetype position);
qsizetype previousGrapheme(const PadText &text, qsizetype position);
qsizetype nextWord(const PadText &text, qsizetype position);
qsizetype previousWord(const PadText &text, qsizetype position);
// QTextCursor's StartOfWord and EndOfWord.
qsizetype wordStart(const PadText &text, qsizetype position);
qsizetype wordEnd(const PadText &text, qsizetype position);
// Whether a line runs right to left as Qt lays it out: its first strong
// character outside isolates is Hebrew or Arabic.
bool isRightToLeft(const PadText &text, int line);

} // namespace PadMoves
