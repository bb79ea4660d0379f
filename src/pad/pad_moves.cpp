#include "pad/pad_moves.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace {

// Lines up to this length are looked at whole for grapheme boundaries;
// in longer ones the look starts this many characters on each side and
// goes at most LongLine further for a place to cut.
constexpr qsizetype LongLine = 4096;
constexpr qsizetype Context = 64;

bool isMark(QChar c)
{
    const QChar::Category category = c.category();
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining
           || category == QChar::Mark_Enclosing;
}

// Whether a grapheme boundary stands before `position` whatever comes
// before or after the two characters around it: neither half of a pair,
// nothing that joins or prepends, no combining mark, no Hangul jamo or
// syllable after it (the letters that extend without being marks included).
bool certainBoundary(const PadText &pad, qsizetype position)
{
    const QChar before = pad.at(position - 1);
    const QChar after = pad.at(position);
    if (before.isSurrogate() || after.isSurrogate() || before == QLatin1Char('\r'))
        return false;
    if (isMark(before) || before.category() == QChar::Other_Format || before.unicode() == 0x0D4E)
        return false;
    if (isMark(after) || after.category() == QChar::Other_Format)
        return false;
    const char16_t u = after.unicode();
    if (u == 0x0E33 || u == 0x0EB3 || u == 0xFF9E || u == 0xFF9F)
        return false;
    const bool hangul = (u >= 0x1100 && u <= 0x11FF) || (u >= 0xA960 && u <= 0xA97F) || (u >= 0xAC00 && u <= 0xD7FF);
    return !hangul;
}

// The grapheme boundary after (forward) or before a position inside its
// line. A line up to LongLine is looked at whole, as the layout looks at
// it; of a longer one a part around the position, cut where a boundary is
// certain, so that a cluster of any length stays whole.
qsizetype graphemeBoundary(const PadText &pad, qsizetype position, bool forward)
{
    const int line = pad.lineOf(position);
    const qsizetype start = pad.lineStart(line);
    const qsizetype end = pad.lineEnd(line);
    qsizetype from = start;
    qsizetype to = end;
    if (end - start > LongLine) {
        from = std::max(start, position - Context);
        const qsizetype leftmost = std::max(start, from - LongLine);
        while (from > leftmost && !certainBoundary(pad, from))
            --from;
        if (from > start && !certainBoundary(pad, from))
            from = start;
        to = std::min(end, position + Context);
        const qsizetype rightmost = std::min(end, to + LongLine);
        while (to < rightmost && !certainBoundary(pad, to))
            ++to;
        if (to < end && !certainBoundary(pad, to))
            to = end;
    }
    const QString part = pad.mid(from, to - from);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, part);
    finder.setPosition(int(position - from));
    const qsizetype found = forward ? finder.toNextBoundary() : finder.toPreviousBoundary();
    return found < 0 ? (forward ? to : from) : from + found;
}

} // namespace

namespace PadMoves {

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

qsizetype nextGrapheme(const PadText &pad, qsizetype position)
{
    const int line = pad.lineOf(position);
    if (position >= pad.lineEnd(line))
        return std::min(position + 1, pad.size());
    return graphemeBoundary(pad, position, true);
}

qsizetype previousGrapheme(const PadText &pad, qsizetype position)
{
    const int line = pad.lineOf(position);
    if (position <= pad.lineStart(line))
        return std::max<qsizetype>(0, position - 1);
    return graphemeBoundary(pad, position, false);
}

qsizetype nextWord(const PadText &pad, qsizetype position)
{
    // QTextLayout's word moves: over a run of separators or of word
    // characters, then over the spaces after it; a line's end goes on to the
    // next line.
    const int line = pad.lineOf(position);
    const qsizetype end = pad.lineEnd(line);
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
    while (p < end && pad.at(p).isSpace())
        ++p;
    return p;
}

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
    if (position == pad.lineEnd(line)) {
        const QChar before = pad.at(position - 1);
        if (before.isSpace() || atWordSeparator(before))
            return position;
        return previousWord(pad, position);
    }
    return previousWord(pad, position + 1);
}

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
    return found == 2;
}

} // namespace PadMoves
