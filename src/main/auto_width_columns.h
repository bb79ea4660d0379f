#pragma once
// The arithmetic of the auto window width, without widgets: the columns a
// line takes on screen and the window width that follows from the longest.

#include <QString>
#include <QStringView>

#include <optional>

// Columns of one line as the editor shows it: each tab reaches to the next
// multiple of tabSize. A tab size below 1 counts a tab as one column.
int LineColumns(QStringView line, int tabSize);

// Collects the longest line of a text in one pass.
class LongestLineCounter {
public:
    explicit LongestLineCounter(int tabSize) : tab(tabSize) {}
    void addLine(QStringView line);
    // Every line of a text with LF, CR or CR LF breaks, each cut to maxLine
    // characters as the editor's line list gives them.
    void addText(QStringView text, int maxLine);
    // -1 while no line was added.
    int longest() const { return columns; }

private:
    int tab;
    int columns = -1;
};

struct AutoWidthLimits {
    int padding = 40;
    int maxWidth = 1200;
    int minWidth = 200;
};

// The window width for the longest line, or nothing when there was no line
// (longestColumns -1). `frame` is what the window needs beside the editor.
// The maximum is applied before the minimum, so the minimum wins.
std::optional<int> AutoWindowWidth(int averageCharWidth, int longestColumns, int frame,
                                   const AutoWidthLimits &limits);
