#include "main/auto_width_columns.h"

#include <QtGlobal>

#include <algorithm>
#include <climits>

int LineColumns(const QString &line, int tabSize)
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

void LongestLineCounter::addLine(const QString &line)
{
    columns = std::max(columns, LineColumns(line, tab));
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
