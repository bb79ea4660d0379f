/*
 * Turns a mouse point over the editor into the link, address, word or text occurrence at that
 * place. LinkFinder does the geometry: it hit-tests the point, gets a display line and an offset
 * in it, and hands plain text to the linkscan functions, which know nothing of the editor. The
 * link scans take a 1-based column, while the word and occurrence searches take a 0-based cursor
 * boundary, so each caller converts before the call. Offsets that come back are relative to the
 * text passed in and must have the line start, and the start of the slice if one was cut, added
 * again. The text of the last link found is the only result kept between calls.
 */
#include "editor/Linkfinder.h"

#include "editor/Tmemopad.h"
#include "editor/caret_helpers.h"

#include <QFontInfo>
#include <QTextDocument>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace linkscan {

namespace {

// text[p] with a 1-based p that the caller has checked.
QChar at(const QString &text, int p)
{
    return text.at(p - 1);
}

// The URL and mail scans put this test first in their conditions, because at() does no check of
// its own and a position may step off either end of the line.
bool inside(const QString &text, int p)
{
    return p >= 1 && p <= int(text.size());
}

} // namespace

// "prospero" is the longest name with 8 letters, so the limit is 11. It follows the Schemes table
// by itself and is worked out once.
int forwardScanLimit()
{
    static const int limit = [] {
        std::size_t longest = 0;
        for (const char *name : Schemes)
            longest = std::max(longest, std::strlen(name));
        return int(longest) + 3;
    }();
    return limit;
}

// The three delimiter sets are nested: the mail set contains this one and the word set contains
// the mail set, so a character added here also ends addresses and words.
bool isUrlDelimiter(QChar c)
{
    const char16_t u = c.unicode();
    return u == u' ' || u == u'\n' || u == u'\r' || u == u'\t';
}

bool isMailDelimiter(QChar c)
{
    if (isUrlDelimiter(c))
        return true;
    switch (c.unicode()) {
    case u':': case u'(': case u')': case u'[': case u']': case u'{': case u'}':
    case u'<': case u'>': case u'/': case u'\\': case u',': case u';':
        return true;
    default:
        return false;
    }
}

// The full stop and "@" are added only at this level, since an address must be able to run across
// both.
bool isWordDelimiter(QChar c)
{
    if (isMailDelimiter(c))
        return true;
    switch (c.unicode()) {
    case u'.': case u'\u00BF': case u'\u00A1': case u'!': case u'?': case u'"':
    case u'=': case u'+': case u'-': case u'*': case u'|': case u'^': case u'~':
    case u'&': case u'%': case u'@':
        return true;
    default:
        return false;
    }
}

UrlStart findUrlStart(const QString &text, int column)
{
    int p = column;
    // A point over the first letters of "http://" still reaches the "://".
    for (int i = 0; i < forwardScanLimit(); ++i) {
        // The forward walk stops on the last character before a delimiter, so that the backward
        // walk, which ends at a delimiter, does not end before it has begun.
        if (!inside(text, p) || isUrlDelimiter(at(text, p)))
            break;
        if (!inside(text, p + 1) || isUrlDelimiter(at(text, p + 1)))
            break;
        ++p;
    }

    int slashes = 0;
    int ws = -1;
    int wwwPosition = -1;
    int steps = 0;
    while (inside(text, p) && !isUrlDelimiter(at(text, p))) {
        const QChar c = at(text, p);
        if (slashes == 0 && c == u'/') {
            slashes = 1;
        } else if (slashes == 1 && c == u'/') {
            slashes = 2;
        } else {
            if (slashes == 2 && c == u':')
                return {p, false};
            slashes = 0;
        }
        if (c == u'.') {
            ws = 0;
        } else if (ws > -1 && c == u'w') {
            if (++ws == 3)
                wwwPosition = p;
        } else {
            ws = -1;
        }
        --p;
        if (++steps >= UrlBackwardSteps)
            break;
    }
    if (wwwPosition > -1)
        return {wwwPosition, true};
    return {};
}

int schemeEndingAt(const QString &text, int colon)
{
    if (colon - 1 > int(text.size()))
        return -1;
    for (int k = 0; k < int(Schemes.size()); ++k) {
        const char *name = Schemes[std::size_t(k)];
        const int n = int(std::strlen(name));
        // A name this long would begin before position 1. With the colon at 5, "http" fits from
        // position 1 and "https" is skipped.
        if (n >= colon)
            continue;
        const int first = colon - n; // 1-based
        bool same = true;
        for (int i = 0; i < n && same; ++i)
            same = at(text, first + i).toLower() == QLatin1Char(name[i]);
        if (same)
            return k;
    }
    return -1;
}

std::optional<QString> findUrlAt(const QString &text, int column)
{
    const UrlStart hit = findUrlStart(text, column);
    int start = 0;
    if (!hit.isWww) {
        if (hit.position == -1)
            return std::nullopt;
        const int k = schemeEndingAt(text, hit.position);
        if (k == -1)
            return std::nullopt;
        start = hit.position - int(std::strlen(Schemes[std::size_t(k)]));
    } else {
        start = hit.position;
    }

    const QChar before = start > 1 ? at(text, start - 1) : QChar();
    QString url = text.mid(start - 1);
    // Inside markup (">http://...<") the "<" ends the link.
    const bool inMarkup = before == u'>';
    for (int i = 0; i < int(url.size()); ++i) {
        const QChar c = url.at(i);
        if (isUrlDelimiter(c) || (inMarkup && c == u'<')) {
            if (i > 0)
                url.truncate(i);
            break;
        }
    }

    if (url.endsWith(u'.') || url.endsWith(u','))
        url.chop(1);

    // A closing bracket is dropped only when its partner stands directly before the link, so a URL
    // that itself ends in ")" keeps it otherwise.
    static const char16_t pairs[][2] = {{u')', u'('}, {u']', u'['}, {u'>', u'<'}, {u'}', u'{'}};
    for (const auto &pair : pairs) {
        if (!url.isEmpty() && url.back() == pair[0] && before == pair[1]) {
            url.chop(1);
            break;
        }
    }
    return url;
}

// Walks left to the start of the address without collecting, then turns round and collects to the
// right until the next delimiter. The "@" and the full stop are therefore judged in reading order,
// and a full stop counts only after the "@".
std::optional<QString> findMailAt(const QString &text, int column)
{
    int p = column;
    int direction = -1;
    int steps = 0;
    int count = 0;
    bool hasAt = false;
    bool hasDot = false;
    QString collected;
    for (;;) {
        if (inside(text, p) && !isMailDelimiter(at(text, p))) {
            if (direction > 0) {
                if (count == MailMaxLength)
                    return std::nullopt;
                const QChar c = at(text, p);
                collected.append(c);
                if (c == u'@')
                    hasAt = true;
                if (hasAt && c == u'.')
                    hasDot = true;
                ++count;
            }
        } else if (direction < 0) {
            // The turn happens on the delimiter, or on position 0, and the step below moves on to
            // the first character of the address.
            direction = 1;
        } else {
            // An address of exactly 200 characters is refused here, so 199 is the longest
            // accepted.
            if (!hasAt || !hasDot || count >= MailMaxLength)
                return std::nullopt;
            if (count > 1 && collected.endsWith(u'.'))
                collected.chop(1);
            // The count still includes a dropped full stop.
            if (count > 4)
                return collected;
            return std::nullopt;
        }
        p += direction;
        ++steps;
        if (steps > MailTotalSteps || (direction < 0 && steps > MailBackwardSteps))
            return std::nullopt;
    }
}

std::optional<Span> wordAt(const QString &text, int boundary)
{
    const int len = int(text.size());
    const int a = boundary;
    // Nothing stands before the start of a line; reading there would leave it.
    if (a < 1 || a > len)
        return std::nullopt;
    const QChar seed = at(text, a);
    // Set once the seed proves to be a delimiter, and kept for the rightward loop. In "ab--cd"
    // boundary 4 has the seed "-" and gives offset 2, length 2; boundary 2 gives "ab".
    bool same = false;
    int start = a - 1;
    for (int i = a; i >= 1; --i) {
        const QChar c = at(text, i);
        if (same && c != seed)
            break;
        if (isWordDelimiter(c)) {
            if (c != seed)
                break;
            same = true;
        }
        start = i - 1;
    }
    int end = a;
    for (int i = a; i <= len; ++i) {
        const QChar c = at(text, i);
        if (same && c != seed)
            break;
        if (isWordDelimiter(c) && c != seed)
            break;
        end = i;
    }
    return Span{start, end - start};
}

int occurrenceCovering(const QString &text, int boundary, const QString &needle)
{
    const int n = int(needle.size());
    // An empty text would be found at every position without moving on.
    if (n == 0)
        return -1;
    qsizetype p = text.indexOf(needle);
    while (p >= 0 && p < boundary) {
        // An occurrence ending exactly at the boundary counts, one starting there does not. For
        // "aa" in "aaaa" with boundary 3, the one at 0 ends too early and the one at 2 is
        // returned.
        if (p + n >= boundary)
            return int(p);
        p = text.indexOf(needle, p + n);
    }
    return -1;
}

} // namespace linkscan

namespace {

// Characters [from, from + count) of the display line that starts at unit
// lineStart. The line list stops at TMemoPad::MaxLineRead characters; beyond
// that only the asked range is read from the document, never the whole block.
QString rowSlice(const TMemoPad &memo, int line, int lineStart, int from, int count)
{
    if (count <= 0)
        return QString();
    if (from + count <= TMemoPad::MaxLineRead)
        return memo.lineText(line).mid(from, count);
    // A display line holds no line break, so units and positions run in step.
    return memo.textRange(lineStart + from, lineStart + from + count);
}

} // namespace

// The memo is referred to, not owned. With a null pointer the point queries answer NoLink or
// false.
LinkFinder::LinkFinder(const TMemoPad *memo)
    : editor(memo)
{
}

bool LinkFinder::hitChar(int x, int y, int &line, int &index, int &lineStart) const
{
    if (!editor)
        return false;
    // The callers shift the point by a few pixels; near the view's edge the
    // shifted point is kept inside so the character at the edge still counts.
    const QRect view = editor->viewport()->rect();
    return CharFromPoint(*editor, std::clamp(x, view.left(), view.right()),
                         std::clamp(y, view.top(), view.bottom()), line, index, lineStart);
}

int LinkFinder::LinkAt(int x, int y, bool wantUrl, bool wantMail)
{
    if ((!wantUrl && !wantMail) || !editor)
        return NoLink;
    if (!editor->viewport()->rect().contains(x, y))
        return NoLink;
    int line = 0;
    int index = 0;
    int lineStart = 0;
    if (!hitChar(x - 2, y - 3, line, index, lineStart))
        return NoLink;
    const std::optional<QPoint> corner = editor->posFromChar(index);
    if (!corner)
        return NoLink;
    // The hit test reports the nearest character even right of a line's end
    // or below the last line; only a point near that character counts.
    const int tolerance = std::max(8, std::abs(QFontInfo(editor->font()).pixelSize()));
    // Distance is measured from the real point, not the shifted one used for the hit test.
    if (std::abs(x - corner->x()) >= tolerance || std::abs(y - corner->y()) >= tolerance)
        return NoLink;
    if (line < 0 || !editor->isListLine(line))
        return NoLink;
    const QString text = editor->lineText(line);
    const int column = index - lineStart + 1;
    if (wantUrl) {
        if (auto url = linkscan::findUrlAt(text, column)) {
            found = *url;
            return Url;
        }
    }
    if (wantMail) {
        if (auto address = linkscan::findMailAt(text, column)) {
            found = *address;
            return Mail;
        }
    }
    return NoLink;
}

bool LinkFinder::rowPointAt(int x, int y, RowPoint &at) const
{
    // The real point must lie in the view; only the shifted one is clamped by hitChar.
    if (!editor || !editor->viewport()->rect().contains(x, y))
        return false;
    int index = 0;
    if (!hitChar(x + 5, y, at.line, index, at.lineStart))
        return false;
    at.line = LineOfChar(*editor, index, at.lineStart);
    at.boundary = index - at.lineStart;
    at.rowLength = editor->lineLength(at.lineStart);
    return true;
}

bool LinkFinder::WordAtPoint(int x, int y, int &start, int &length) const
{
    RowPoint at;
    if (!rowPointAt(x, y, at))
        return false;
    const auto &[line, lineStart, boundary, rowLength] = at;
    if (boundary < 1 || boundary > rowLength)
        return false;
    // Read a stretch around the point and widen it only while the word runs
    // into its edge, so a long line costs about the word's length.
    int half = TMemoPad::MaxLineRead;
    // With half 100 and boundary 500 in a row of 1000, the stretch is 400 to 600, then 300 to 700
    // if the word touches an edge. An edge that is also the row's end does not count as open, so
    // the loop ends at the latest when half reaches rowLength and the whole row is read.
    for (;;) {
        const int from = std::max(0, boundary - half);
        const int to = int(std::min<qint64>(rowLength, qint64(boundary) + half));
        const QString text = rowSlice(*editor, line, lineStart, from, to - from);
        const auto word = linkscan::wordAt(text, boundary - from);
        if (!word)
            return false;
        const bool openLeft = word->start == 0 && from > 0;
        const bool openRight = word->start + word->length == int(text.size()) && to < rowLength;
        if (!openLeft && !openRight) {
            start = lineStart + from + word->start;
            length = word->length;
            return true;
        }
        half = int(std::min<qint64>(qint64(half) * 2, rowLength));
    }
}

bool LinkFinder::TextOccurrenceAtPoint(int x, int y, const QString &text, int &start,
                                       int &length) const
{
    RowPoint at;
    if (!rowPointAt(x, y, at))
        return false;
    const auto &[line, lineStart, boundary, rowLength] = at;
    const int n = int(text.size());
    // An occurrence that covers the boundary starts at most n characters
    // before it, so a long line is read only around the point.
    int from = 0;
    QString lineText;
    if (rowLength <= TMemoPad::MaxLineRead) {
        lineText = editor->lineText(line);
    } else {
        // With 4 characters and boundary 1000 the slice is 996 to 1004, which holds each
        // occurrence starting from 996 to 999.
        from = std::max(0, boundary - n);
        const int to = int(std::min<qint64>(rowLength, qint64(boundary) + n));
        lineText = rowSlice(*editor, line, lineStart, from, to - from);
    }
    // Cleared only after the point has been accepted, so a false return leaves the caller's values
    // alone. An empty text ends here too, with (0, 0) and true.
    start = 0;
    length = 0;
    const int offset = linkscan::occurrenceCovering(lineText, boundary - from, text);
    if (offset >= 0) {
        start = lineStart + from + offset;
        length = n;
    }
    return true;
}
