#include "pad/pad_rows.h"

#include <QtAlgorithms>

#include <algorithm>
#include <limits>

PadRows::PadRows(Counter counter, int lineCount)
    : counter(std::move(counter))
{
    reset(lineCount);
}

void PadRows::setCounter(Counter newCounter)
{
    counter = std::move(newCounter);
}

void PadRows::reset(int lineCount)
{
    lineCount = std::max(1, lineCount);
    counts.assign(size_t(lineCount), 0);
    // A small document after a big one should not keep the big one's memory.
    if (counts.capacity() > 2 * counts.size())
        counts.shrink_to_fit();
    rebuild();
}

void PadRows::applyChange(const PadText::Change &change)
{
    const int n = lineCount();
    const int line = change.line;
    const int removed = change.linesRemoved;
    const int added = change.linesAdded;
    if (line < 0 || line >= n || removed < 0 || added < 0 || removed >= n - line) {
        reset(int(std::clamp<qint64>(qint64(n) - removed + added, 1, std::numeric_limits<int>::max())));
        return;
    }
    if (removed == added) {
        // Typing, or a replacement with as many breaks as it took out: the
        // other lines stay where they are. Point updates unless they would
        // cost more than building the tree again.
        if (qint64(added + 1) * 32 < n) {
            for (int i = line; i <= line + added; ++i)
                forget(i);
            return;
        }
        std::fill(counts.begin() + line, counts.begin() + line + added + 1, 0);
        rebuild();
        return;
    }
    if (added > removed) {
        // A vector grows to twice its size; a little room for the next lines
        // keeps a million lines near 8 MB instead.
        const size_t grown = counts.size() + size_t(added - removed);
        if (grown > counts.capacity())
            counts.reserve(grown + grown / 64 + 1024);
        counts.insert(counts.begin() + line + 1, size_t(added - removed), 0);
    } else {
        const auto after = counts.begin() + line + 1;
        counts.erase(after, after + (removed - added));
        if (counts.capacity() > 2 * counts.size())
            counts.shrink_to_fit();
    }
    std::fill(counts.begin() + line, counts.begin() + line + added + 1, 0);
    rebuild();
}

bool PadRows::isCounted(int line) const
{
    return line >= 0 && line < lineCount() && counts[size_t(line)] != 0;
}

qsizetype PadRows::bytesUsed() const
{
    return qsizetype(counts.capacity() * sizeof(int) + tree.capacity() * sizeof(int)
                     + dirty.capacity() * sizeof(quint64));
}

bool PadRows::countSome(int maxLines)
{
    for (int i = 0; i < maxLines && firstUncounted < lineCount(); ++i)
        countLine(firstUncounted);
    return allCounted();
}

int PadRows::rowsOf(int line) const
{
    return std::max(1, counts[size_t(clampLine(line))]);
}

int PadRows::firstRow(int line) const
{
    return prefix(qBound(0, line, lineCount()));
}

PadRows::Place PadRows::lineOfRow(int row) const
{
    const int n = lineCount();
    if (row < 0)
        return {};
    if (row >= total)
        return {n - 1, rowsOf(n - 1) - 1};
    // The most lines whose rows all lie before the row: the row is in the next.
    int lines = 0;
    int rest = row;
    for (int step = topStep; step > 0; step >>= 1) {
        const int next = lines + step;
        if (next <= n && tree[size_t(next)] <= rest) {
            lines = next;
            rest -= tree[size_t(next)];
        }
    }
    return {lines, rest};
}

int PadRows::exactRowsOf(int line)
{
    line = clampLine(line);
    if (counts[size_t(line)] == 0)
        countLine(line);
    return counts[size_t(line)];
}

int PadRows::exactFirstRow(int line)
{
    line = qBound(0, line, lineCount());
    countBefore(line);
    return prefix(line);
}

PadRows::Place PadRows::exactLineOfRow(int row)
{
    row = std::max(0, row);
    // The lines before the first uncounted one are exact: once they hold the
    // row, it is in one of them.
    while (firstUncounted < lineCount() && prefix(firstUncounted) <= row)
        countLine(firstUncounted);
    return lineOfRow(row);
}

int PadRows::exactRowCount()
{
    countBefore(lineCount());
    return total;
}

void PadRows::countLine(int line)
{
    const int rows = std::max(1, counter ? counter(line) : 1);
    counts[size_t(line)] = rows;
    add(line, rows - 1);
    total += rows - 1;
    --uncounted;
    if (line == firstUncounted)
        firstUncounted = nextUncounted(line + 1);
}

void PadRows::countBefore(int line)
{
    while (firstUncounted < line)
        countLine(firstUncounted);
}

void PadRows::forget(int line)
{
    int &rows = counts[size_t(line)];
    if (rows == 0)
        return;
    add(line, 1 - rows);
    total += 1 - rows;
    rows = 0;
    ++uncounted;
    markBlock(line);
    firstUncounted = std::min(firstUncounted, line);
}

int PadRows::nextUncounted(int from)
{
    const int n = lineCount();
    if (uncounted == 0 || from >= n)
        return n;
    // Blocks of 64 lines whose bit is set may hold an uncounted line; a bit
    // found stale is cleared, so a block is scanned in vain only once. The
    // lines before from are all counted, so a block with none from there on
    // has none at all.
    const int blocks = (n + 63) / 64;
    int block = from / 64;
    while (block < blocks) {
        size_t word = size_t(block) / 64;
        quint64 bits = dirty[word] & (~quint64(0) << (block % 64));
        while (bits == 0) {
            if (++word == dirty.size())
                return n;
            bits = dirty[word];
        }
        block = int(word * 64) + int(qCountTrailingZeroBits(bits));
        if (block >= blocks)
            return n;
        const int begin = block * 64;
        const int end = std::min(n, begin + 64);
        for (int line = std::max(from, begin); line < end; ++line) {
            if (counts[size_t(line)] == 0)
                return line;
        }
        dirty[word] &= ~(quint64(1) << (block % 64));
        ++block;
    }
    return n;
}

void PadRows::rebuild()
{
    // Simple passes over the counts that the compiler can vectorize: an Enter
    // on a million lines comes here.
    const int n = lineCount();
    const int *rows = counts.data();
    if (size_t(n) + 1 > tree.capacity())
        tree.reserve(size_t(n) + 1 + size_t(n) / 64 + 1024);
    tree.resize(size_t(n) + 1);
    if (tree.capacity() > 2 * tree.size())
        tree.shrink_to_fit();
    tree[0] = 0;
    for (int i = 0; i < n; ++i)
        tree[size_t(i) + 1] = std::max(1, rows[i]);
    for (int i = 1; i <= n; ++i) {
        const int parent = i + (i & -i);
        if (parent <= n)
            tree[size_t(parent)] += tree[size_t(i)];
    }
    total = prefix(n);

    dirty.assign((size_t(n) + 4095) / 4096, 0);
    uncounted = 0;
    firstUncounted = n;
    for (int begin = 0; begin < n; begin += 64) {
        const int end = std::min(n, begin + 64);
        int zeros = 0;
        for (int line = begin; line < end; ++line)
            zeros += rows[line] == 0;
        if (zeros == 0)
            continue;
        uncounted += zeros;
        markBlock(begin);
        if (firstUncounted == n)
            firstUncounted = int(std::find(rows + begin, rows + end, 0) - rows);
    }
    topStep = 1;
    while (topStep <= n / 2)
        topStep *= 2;
}

void PadRows::add(int line, int delta)
{
    if (delta == 0)
        return;
    const int n = lineCount();
    for (int i = line + 1; i <= n; i += i & -i)
        tree[size_t(i)] += delta;
}

int PadRows::prefix(int line) const
{
    int sum = 0;
    for (int i = line; i > 0; i -= i & -i)
        sum += tree[size_t(i)];
    return sum;
}
