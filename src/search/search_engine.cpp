/*
 * Searches plain strings, with FindForward and FindBackward as the only places that compare text.
 * Counting and replacing step through FindForward hit by hit, and SearchSession picks the starting
 * point, the direction and the second try. A missing hit is -1 throughout, and an empty pattern is
 * turned away before it could match everywhere.
 */
#include "search/search_engine.h"

#include "documents/recent_list.h"

#include <algorithm>

namespace {

Qt::CaseSensitivity sensitivity(bool matchCase)
{
    return matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
}

} // namespace

qsizetype FindForward(QStringView text, QStringView pattern, qsizetype from, bool matchCase)
{
    // The last test also covers a pattern longer than the text, as the difference is then
    // negative. In 5 characters a pattern of 2 can start at 3 at the latest.
    if (pattern.isEmpty() || from < 0 || from > text.size() - pattern.size())
        return -1;
    // Qt's case-insensitive search folds one character at a time while it
    // compares, so the text is neither copied nor folded here.
    return text.indexOf(pattern, from, sensitivity(matchCase));
}

qsizetype FindBackward(QStringView text, QStringView pattern, qsizetype before, bool matchCase)
{
    // A negative start means "from the end" to lastIndexOf, so guard it.
    if (pattern.isEmpty() || before <= 0 || pattern.size() > text.size())
        return -1;
    // The latest start that is both before the limit and leaves room for the pattern. For "aa" in
    // "aaa", before 3 gives min(2, 1) = 1.
    const qsizetype from = std::min(before - 1, text.size() - pattern.size());
    return text.lastIndexOf(pattern, from, sensitivity(matchCase));
}

qsizetype CountOccurrences(QStringView text, QStringView pattern, bool matchCase)
{
    if (pattern.isEmpty())
        return 0;
    qsizetype count = 0;
    // Stepping by the pattern's length keeps hits apart: "aa" in "aaaa" is found at 0 and 2, and
    // the search from 4 fails.
    for (qsizetype at = FindForward(text, pattern, 0, matchCase); at >= 0;
         at = FindForward(text, pattern, at + pattern.size(), matchCase))
        ++count;
    return count;
}

qsizetype ReplaceAllOccurrences(QString &text, QStringView pattern, QStringView replacement, bool matchCase)
{
    qsizetype at = FindForward(text, pattern, 0, matchCase);
    if (at < 0)
        return 0;
    QString result;
    result.reserve(text.size());
    qsizetype done = 0;
    qsizetype count = 0;
    // The view reads the original, which must stay unchanged until the result is moved over it
    // after the loop.
    const QStringView whole(text);
    while (at >= 0) {
        // For "-" to "+" in "a-b-c", the rounds add "a+" and "b+", and the "c" left over is added
        // after the loop.
        result += whole.mid(done, at - done);
        result += replacement;
        done = at + pattern.size();
        ++count;
        at = FindForward(whole, pattern, done, matchCase);
    }
    result += whole.mid(done);
    text = std::move(result);
    return count;
}

QString SearchTextAsCompared(QStringView pattern, bool matchCase)
{
    QString compared = pattern.toString();
    if (!matchCase) {
        for (QChar &c : compared)
            c = c.toCaseFolded();
    }
    return compared;
}

QString SearchTextForReport(const QString &pattern)
{
    return ShortenText(pattern, 40, true);
}

bool SearchSession::run(QStringView text, const QString &pattern, SearchSelection &selection,
                        const SearchOptions &options)
{
    if (pattern.isEmpty())
        return false;
    // Clamping a stale selection keeps the starting point inside the text; a negative length
    // counts as none.
    const qsizetype selStart = std::clamp<qsizetype>(selection.start, 0, text.size());
    const qsizetype selEnd = std::clamp<qsizetype>(selStart + std::max<qsizetype>(0, selection.length), 0, text.size());
    qsizetype start = options.backward ? selStart : selEnd;
    // Remembered even if nothing is found, so the next run with the same pattern goes on from the
    // selection.
    if (options.startFromTop && pattern != m_lastSearchText) {
        start = options.backward ? text.size() : 0;
        m_lastSearchText = pattern;
    }
    auto find = [&](qsizetype from) {
        return options.backward ? FindBackward(text, pattern, from, options.matchCase)
                                : FindForward(text, pattern, from, options.matchCase);
    };
    qsizetype hit = find(start);
    // The second try covers the whole text: in "ab ab" with the last "ab" selected, the search
    // from 5 fails and the one from 0 finds the first.
    if (hit < 0 && options.loop)
        hit = find(options.backward ? text.size() : 0);
    if (hit < 0)
        return false;
    selection.start = hit;
    selection.length = pattern.size();
    return true;
}

QString SearchTextWithLineBreaks(QString pattern)
{
    if (!pattern.contains(QLatin1Char('\n')) && !pattern.contains(QLatin1Char('\r')))
        return pattern;
    QString out;
    out.reserve(pattern.size() + 8);
    for (qsizetype i = 0, n = pattern.size(); i < n; ++i) {
        const QChar c = pattern.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            // CR LF is taken as one break, so "a\r\nb" does not gain an empty line; LF followed by
            // CR counts as two.
            if (c == QLatin1Char('\r') && i + 1 < n && pattern.at(i + 1) == QLatin1Char('\n'))
                ++i;
            out += QLatin1String("\r\n");
        } else {
            out += c;
        }
    }
    return out;
}
