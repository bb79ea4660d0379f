#include "main/auto_width_columns.h"

#include <QtGlobal>

#include <algorithm>
#include <climits>

int LineColumns(QStringView line, int tabSize)
{
    const int length = int(line.size());
    if (tabSize <= 1)
        return length;
    // `extra` is the spaces the tabs so far add beyond their own character,
    // so (extra + j) is the 0-based column of the character at index j.
    int extra = 0;
    const QChar *chars = line.constData();
    for (int j = 0; j < length; ++j) {
        if (chars[j] == QLatin1Char('\t'))
            extra += (tabSize - 1) - (extra + j) % tabSize;
    }
    return length + extra;
}

void LongestLineCounter::addLine(QStringView line)
{
    columns = std::max(columns, LineColumns(line, tab));
}

void LongestLineCounter::addText(QStringView text, int maxLine)
{
    const qsizetype n = text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i <= n; ++i) {
        const QChar c = i < n ? text[i] : QChar();
        if (i < n && c != QLatin1Char('\n') && c != QLatin1Char('\r'))
            continue;
        // The list leaves out a last line that is empty.
        if (i < n || i > start)
            addLine(text.mid(start, std::min<qsizetype>(i - start, maxLine)));
        if (c == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
}

std::optional<int> AutoWindowWidth(int averageCharWidth, int longestColumns, int frame,
                                   const AutoWidthLimits &limits)
{
    if (longestColumns < 0)
        return std::nullopt;
    // Wide enough that stored numbers near the int limits cannot overflow.
    const qint64 textWidth = std::max<qint64>(0, qint64(averageCharWidth) * longestColumns);
    qint64 width = textWidth + std::max(0, frame) + limits.padding;
    width = std::min<qint64>(width, limits.maxWidth);
    width = std::max<qint64>(width, limits.minWidth);
    return int(std::clamp<qint64>(width, INT_MIN, INT_MAX));
}
