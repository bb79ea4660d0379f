#pragma once

#include "pad/pad_text.h"

#include <QtGlobal>

#include <functional>
#include <vector>

// The display rows of a wrapped document: how many rows each line takes, the
// first row of a line and the line of a row. It lays nothing out itself: a
// counter says how many rows one line takes at the current width, and the
// counts are kept with prefix sums (a Fenwick tree), about 8 bytes a line.
//
// A line not counted yet takes one row in every answer, so every question is
// answered at once and the answers become exact as lines get counted. The
// const queries count nothing; the exact ones first count the uncounted lines
// their answer depends on and no others. countSome() counts the rest from the
// top down in slices, from a timer.
//
// Lines are 0 <= line < lineCount(); there is always at least one. Lines out
// of range are clamped. All queries are O(log lines) once their lines are
// counted; rows fit in an int (a 50 MB text has at most ~51 M rows).
class PadRows {
public:
    // Rows the line takes at the current width; less than one counts as one.
    // It is called only from the exact queries and countSome(), at most once
    // a line between resets and changes, and must not call back into this.
    using Counter = std::function<int(int line)>;

    // A row of the document as a line and the row inside that line.
    struct Place {
        int line = 0;
        int row = 0;
        bool operator==(const Place &other) const { return line == other.line && row == other.row; }
    };

    explicit PadRows(Counter counter = {}, int lineCount = 1);

    // A new counter is used for the lines counted from now on; reset() when
    // its answers differ from the old one's.
    void setCounter(Counter counter);

    // A new width, font or text: every line becomes uncounted. O(lines).
    void reset(int lineCount);
    // An edit of the text: the edit's line and the lines it added become
    // uncounted, the lines it removed go, every other line keeps its count.
    // O(log lines) for an edit within one line, O(lines) when lines come or
    // go. A change that does not fit the current lines resets.
    void applyChange(const PadText::Change &change);

    int lineCount() const { return int(counts.size()); }
    bool isCounted(int line) const;
    // The lines before this one are all counted; lineCount() once all are.
    int countedThrough() const { return firstUncounted; }
    bool allCounted() const { return uncounted == 0; }
    // Counts the next maxLines uncounted lines from the top; true when no
    // line is left uncounted.
    bool countSome(int maxLines);

    // Counting nothing: uncounted lines take one row.
    int rowsOf(int line) const;
    int firstRow(int line) const; // rows before the line; lineCount() gives rowCount()
    Place lineOfRow(int row) const; // rows out of range: the first or last row
    int rowCount() const { return total; }

    // Exact: they count what the answer depends on first. rowsOf the line
    // itself; firstRow the lines before it; lineOfRow the lines from the top
    // through the row's line; rowCount every line.
    int exactRowsOf(int line);
    int exactFirstRow(int line);
    Place exactLineOfRow(int row);
    int exactRowCount();

    // Memory held beside the object itself, about 8 bytes a line.
    qsizetype bytesUsed() const;

private:
    int clampLine(int line) const { return qBound(0, line, lineCount() - 1); }
    void countLine(int line);
    void countBefore(int line);
    void forget(int line);
    int nextUncounted(int from); // from: just after the first uncounted line
    void markBlock(int line) { dirty[size_t(line) / 4096] |= quint64(1) << (line / 64 % 64); }
    void rebuild();
    void add(int line, int delta);
    int prefix(int line) const;

    Counter counter;
    std::vector<int> counts;    // rows of each line; 0 while uncounted (one row)
    std::vector<int> tree;      // Fenwick tree over the rows, 1-based
    std::vector<quint64> dirty; // a bit per 64 lines that may hold an uncounted one
    int topStep = 1;            // highest power of two <= lineCount()
    int total = 0;
    int uncounted = 0;
    int firstUncounted = 0;
};
