/*
 * Finds where the caret goes from a position in a PadText, looking only at the characters and line
 * bounds. Each move first finds the line holding the position and then scans inside that line; the
 * next and previous moves step over a line's edge by one position. Word moves sort characters into
 * spaces, separators and the rest, while grapheme moves leave the boundaries to Qt. Nothing is
 * stored between calls, and the text is only read.
 */
#include "pad/pad_moves.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace {

// Characters of context on each side of a position when grapheme
// boundaries are looked up in a long line.
constexpr qsizetype Context = 64;

} // namespace

namespace PadMoves {

// Spaces are not in the list, so callers test for them apart. The underscore is missing too:
// foo_bar is one word, foo-bar is three runs.
bool atWordSeparator(QChar c)
{
    switch (c.unicode()) {
    case '.': case ',': case '?': case '!': case '@': case '#': case '$': case ':': case ';':
    case '-': case '<': case '>': case '[': case ']': case '(': case ')': case '{': case '}':
    case '=': case '/': case '+': case '%': case '&': case '^': case '*': case '\'': case '"':
    case '`': case '~': case '|': case '\\':
        return true;
    default:
        return false;
    }
}

// Only a window around the position is copied, so a step costs the same in a very long line. In a
// line spanning 100 to 1000, position 500 copies 436 to 564 and the finder starts at 64; a
// boundary at 65 gives 501.
qsizetype nextGrapheme(const PadText &pad, qsizetype position)
{
    const int line = pad.lineOf(position);
    const qsizetype end = pad.lineEnd(line);
    if (position >= end)
        return std::min(position + 1, pad.size());
    const qsizetype from = std::max(pad.lineStart(line), position - Context);
    const qsizetype to = std::min(end, position + Context);
    const QString part = pad.mid(from, to - from);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, part);
    finder.setPosition(int(position - from));
    const qsizetype next = finder.toNextBoundary();
    return next < 0 ? to : from + next;
}

qsizetype previousGrapheme(const PadText &pad, qsizetype position)
{
    const int line = pad.lineOf(position);
    const qsizetype start = pad.lineStart(line);
    if (position <= start)
        return std::max<qsizetype>(0, position - 1);
    const qsizetype from = std::max(start, position - Context);
    const qsizetype to = std::min(pad.lineEnd(line), position + Context);
    const QString part = pad.mid(from, to - from);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, part);
    finder.setPosition(int(position - from));
    const qsizetype previous = finder.toPreviousBoundary();
    return previous < 0 ? from : from + previous;
}

qsizetype nextWord(const PadText &pad, qsizetype position)
{
    // QTextLayout's word moves: over a run of separators or of word
    // characters, then over the spaces after it; a line's end goes on to the
    // next line.
    const int line = pad.lineOf(position);
    const qsizetype end = pad.lineEnd(line);
    // Must come before the line end test: the text's end is also a line's end, and adding one
    // there would pass the text.
    if (position >= pad.size())
        return position;
    if (position == end)
        return position + 1;
    qsizetype p = position;
    if (atWordSeparator(pad.at(p))) {
        ++p;
        while (p < end && atWordSeparator(pad.at(p)))
            ++p;
    } else {
        while (p < end && !pad.at(p).isSpace() && !atWordSeparator(pad.at(p)))
            ++p;
    }
    // In "ab, cd" the stops from 0 are 2, 4 and 6. A start on a space skips both runs above and
    // moves only here.
    while (p < end && pad.at(p).isSpace())
        ++p;
    return p;
}

// Mirrors nextWord with the spaces taken first, so it lands on a run's start: in "ab, cd" from 6
// to 4, 2 and 0.
qsizetype previousWord(const PadText &pad, qsizetype position)
{
    if (position <= 0)
        return 0;
    const int line = pad.lineOf(position);
    const qsizetype start = pad.lineStart(line);
    if (position == start)
        return position - 1;
    qsizetype p = position;
    while (p > start && pad.at(p - 1).isSpace())
        --p;
    if (p > start && atWordSeparator(pad.at(p - 1))) {
        --p;
        while (p > start && atWordSeparator(pad.at(p - 1)))
            --p;
    } else {
        while (p > start && !pad.at(p - 1).isSpace() && !atWordSeparator(pad.at(p - 1)))
            --p;
    }
    return p;
}

qsizetype wordStart(const PadText &pad, qsizetype position)
{
    // From inside a word or just before one to its start; after a space or
    // separator at a line's end nowhere.
    const int line = pad.lineOf(position);
    if (position == pad.lineStart(line))
        return position;
    // An empty line has already returned above, so the character before is in this line.
    if (position == pad.lineEnd(line)) {
        const QChar before = pad.at(position - 1);
        if (before.isSpace() || atWordSeparator(before))
            return position;
        return previousWord(pad, position);
    }
    // One further on, so that the character after the position counts: in "ab cd" 3 stays 3, where
    // previousWord from 3 would give 0.
    return previousWord(pad, position + 1);
}

// Unlike nextWord it leaves the spaces after the run, and on a space or at a line's end it returns
// the position unchanged.
qsizetype wordEnd(const PadText &pad, qsizetype position)
{
    // Over a run of separators or of word characters.
    const qsizetype end = pad.lineEnd(pad.lineOf(position));
    qsizetype p = position;
    if (p < end && atWordSeparator(pad.at(p))) {
        while (p < end && atWordSeparator(pad.at(p)))
            ++p;
    } else {
        while (p < end && !pad.at(p).isSpace() && !atWordSeparator(pad.at(p)))
            ++p;
    }
    return p;
}

bool isRightToLeft(const PadText &text, int line)
{
    // Kept outside the lambda, as an isolate may open in one piece and close in another.
    int isolates = 0;
    int found = 0; // 1 left to right, 2 right to left
    text.forEachPiece(text.lineStart(line), text.lineLength(line), [&](QStringView piece) {
        for (qsizetype i = 0; !found && i < piece.size(); ++i) {
            switch (piece[i].direction()) {
            case QChar::DirLRI:
            case QChar::DirRLI:
            case QChar::DirFSI:
                ++isolates;
                break;
            case QChar::DirPDI:
                // A closing mark without an opening one must not take the count below zero, or a
                // later isolate would seem closed.
                isolates = std::max(0, isolates - 1);
                break;
            case QChar::DirL:
                found = isolates ? 0 : 1;
                break;
            case QChar::DirR:
            case QChar::DirAL:
                found = isolates ? 0 : 2;
                break;
            default:
                break;
            }
        }
    });
    // A line with no strong character outside isolates, such as an empty one, leaves found at 0
    // and counts as left to right.
    return found == 2;
}

} // namespace PadMoves
