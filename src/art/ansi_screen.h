#pragma once
// ANSI art as the DOS console showed it: the bytes of a file in code page
// 437 with escape sequences for colours and cursor moves, played onto a grid
// of cells. Plain code without widgets; drawing the grid is art_picture's.
//
// What is understood:
// - SGR (ESC[...m): 0 reset, 1/22 bold, 5/25 blink, 7/27 inverse, 30-37 and
//   40-47 the eight colours, 39/49 the defaults, 90-97 and 100-107 the bright
//   ones, 38;5;n / 48;5;n the 256 colours, 38;2;r;g;b / 48;2;r;g;b any colour.
//   Bold makes the eight foreground colours bright; blink makes the eight
//   background colours bright only with iCE colours (a still picture does not
//   blink);
// - cursor moves ESC[nA/B/C/D, ESC[r;cH (and f), save ESC[s and restore ESC[u;
// - erasing ESC[2J (the screen), ESC[J, ESC[K (the line, from or to the cursor);
// - CR to the line's start, LF to the next line's start, TAB to the next
//   stop of eight; every other byte, control bytes included, is a character;
// - writing into the last column moves the cursor to the next line at once,
//   as the console did, and 0x1A ends the art.
// Other escape sequences are skipped whole.

#include <QByteArray>
#include <QRgb>

#include <vector>

struct AnsiCell {
    quint8 glyph = ' ';
    QRgb foreground = 0;
    QRgb background = 0;
    bool operator==(const AnsiCell &other) const
    {
        return glyph == other.glyph && foreground == other.foreground && background == other.background;
    }
};

struct AnsiOptions {
    int columns = 80;
    bool iceColors = false;
};

struct AnsiScreen {
    int columns = 0;
    int rows = 0;             // up to the last row that something was written to
    bool truncated = false;   // writes below the last row it may hold were dropped
    std::vector<AnsiCell> cells; // rows * columns, row by row

    const AnsiCell &at(int column, int row) const { return cells[size_t(row) * size_t(columns) + size_t(column)]; }
};

namespace ansi {

// Bounds for what a file can make the player hold: no picture of more
// cells could be shown or exported anyway.
constexpr int kMaxColumns = 4096;
constexpr int kMaxRows = 16384;
constexpr qint64 kMaxCells = 4 * 1024 * 1024;

// The sixteen colours in SGR order (black, red, green, brown, blue, magenta,
// cyan, light grey, then the bright ones), and the 256-colour table.
QRgb paletteColor(int index);
QRgb blankForeground();  // light grey
QRgb blankBackground();  // black

// Whether the bytes hold an escape sequence that starts with ESC [.
bool hasEscapeSequences(const QByteArray &bytes);

AnsiScreen interpret(const QByteArray &bytes, const AnsiOptions &options);

} // namespace ansi
