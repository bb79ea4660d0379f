/*
 * Plays a stream of bytes onto a grid of coloured cells and hands the grid back. interpret makes a
 * Player for one run; its play loop writes plain bytes and gives ESC [ to sequence, which cuts out
 * the parameters and passes them to command for a move, an erase or a colour change. Cursor and
 * colours live in the Player and carry over from byte to byte, so the order of the input decides
 * how a cell looks. Rows are added as something reaches them, up to a limit that bounds the
 * memory.
 */
#include "art/ansi_screen.h"

#include <QList>

#include <algorithm>
#include <cstring>

namespace ansi {

namespace {

constexpr QRgb kSixteen[16] = {
    qRgb(0x00, 0x00, 0x00), qRgb(0xAA, 0x00, 0x00), qRgb(0x00, 0xAA, 0x00), qRgb(0xAA, 0x55, 0x00),
    qRgb(0x00, 0x00, 0xAA), qRgb(0xAA, 0x00, 0xAA), qRgb(0x00, 0xAA, 0xAA), qRgb(0xAA, 0xAA, 0xAA),
    qRgb(0x55, 0x55, 0x55), qRgb(0xFF, 0x55, 0x55), qRgb(0x55, 0xFF, 0x55), qRgb(0xFF, 0xFF, 0x55),
    qRgb(0x55, 0x55, 0xFF), qRgb(0xFF, 0x55, 0xFF), qRgb(0x55, 0xFF, 0xFF), qRgb(0xFF, 0xFF, 0xFF),
};

// A colour chosen by SGR: one of the sixteen, which bold or blink may
// brighten, or a fixed one from 38;5 / 38;2 and their background forms.
struct Ink {
    // -1 marks a fixed colour: rgb is then used as it stands. From 0 to 15 it picks from kSixteen
    // and rgb is ignored.
    int index = -1;
    QRgb rgb = 0;
};

class Player {
public:
    explicit Player(const AnsiOptions &options)
    {
        screen.columns = std::clamp(options.columns, 1, kMaxColumns);
        // Both limits hold at once: 80 columns would allow 52428 rows by cells, so kMaxRows caps
        // them at 16384, while 4096 columns leave 1024.
        rowLimit = int(std::min<qint64>(kMaxRows, kMaxCells / screen.columns));
        ice = options.iceColors;
        resetAttributes();
    }

    // Good for one run only: the grid is moved out at the end, and cursor and colours are not set
    // back.
    AnsiScreen play(const QByteArray &bytes)
    {
        const qsizetype size = bytes.size();
        const char *data = bytes.constData();
        for (qsizetype i = 0; i < size; ++i) {
            const quint8 byte = quint8(data[i]);
            switch (byte) {
            case 0x1A:
                i = size;
                break;
            case '\r':
                x = 0;
                break;
            case '\n':
                x = 0;
                ++y;
                break;
            case '\t':
                // From column 3 the next stop is 8, from 8 it is 16. In 80 columns a TAB at 75
                // reaches 80 and wraps.
                x = (x / 8 + 1) * 8;
                if (x >= screen.columns) {
                    x = 0;
                    ++y;
                }
                break;
            case 0x1B:
                // An ESC without [ is dropped alone, and the byte after it is read as usual.
                if (i + 1 < size && data[i + 1] == '[')
                    i = sequence(data, size, i + 2);
                break;
            default:
                write(byte);
            }
        }
        screen.cells.resize(size_t(screen.rows) * size_t(screen.columns));
        return std::move(screen);
    }

private:
    AnsiScreen screen;
    int rowLimit = kMaxRows;
    bool ice = false;
    // x is within 0 and columns - 1 after each step, which lets write index a cell unchecked. y
    // may run past the last row; ensureRow is the gate for that.
    int x = 0;
    int y = 0;
    // Both start at 0, so a restore without an earlier save goes to the top left.
    int savedX = 0;
    int savedY = 0;
    Ink foreground;
    Ink background;
    bool bold = false;
    bool blink = false;
    bool inverse = false;

    void resetAttributes()
    {
        foreground = {7, 0};
        background = {0, 0};
        bold = blink = inverse = false;
    }

    // Works out final colours, so later changes do not touch cells already written. Red (index 1)
    // with bold becomes index 9. Inverse swaps last, so a foreground brightened by bold stays
    // bright as the background, even without ice.
    AnsiCell attributeCell(quint8 glyph) const
    {
        AnsiCell cell;
        cell.glyph = glyph;
        cell.foreground = foreground.index >= 0 ? kSixteen[foreground.index < 8 && bold ? foreground.index + 8
                                                                                      : foreground.index]
                                                : foreground.rgb;
        cell.background = background.index >= 0
            ? kSixteen[background.index < 8 && blink && ice ? background.index + 8 : background.index]
            : background.rgb;
        if (inverse)
            std::swap(cell.foreground, cell.background);
        return cell;
    }

    // Rows come into being as they are reached, blank.
    bool ensureRow(int row)
    {
        // Refusing drops the write but not the cursor's move, so a later move up can write again.
        if (row >= rowLimit) {
            screen.truncated = true;
            return false;
        }
        if (row >= screen.rows) {
            AnsiCell blank;
            blank.foreground = blankForeground();
            blank.background = blankBackground();
            // Whole rows go on at the end, so existing cells keep their index and the size stays
            // rows * columns. Reaching row 5 on an empty screen makes six rows at once.
            screen.cells.resize(size_t(row + 1) * size_t(screen.columns), blank);
            screen.rows = row + 1;
        }
        return true;
    }

    // Checks no bounds: the row must exist already. The pointer is good only until a row is added,
    // as the vector may move.
    AnsiCell *cellAt(int column, int row)
    {
        return &screen.cells[size_t(row) * size_t(screen.columns) + size_t(column)];
    }

    void write(quint8 glyph)
    {
        if (ensureRow(y))
            *cellAt(x, y) = attributeCell(glyph);
        // A line feed right after this wrap goes down one more row.
        if (++x >= screen.columns) {
            x = 0;
            ++y;
        }
    }

    // Covers `from` up to but not including `to`. The blanks take the current colours, inverse
    // included, unlike the default ones of ensureRow.
    void erase(int row, int from, int to)
    {
        if (row >= screen.rows)
            return;
        const AnsiCell blank = attributeCell(' ');
        std::fill(cellAt(from, row), cellAt(from, row) + (to - from), blank);
    }

    // Reads ESC [ parameters, intermediates and the final byte from `at`;
    // returns the index of the last byte taken.
    qsizetype sequence(const char *data, qsizetype size, qsizetype at)
    {
        const qsizetype start = at;
        while (at < size && quint8(data[at]) >= 0x30 && quint8(data[at]) <= 0x3F)
            ++at;
        const qsizetype parametersEnd = at;
        while (at < size && quint8(data[at]) >= 0x20 && quint8(data[at]) <= 0x2F)
            ++at;
        if (at >= size)
            return size;
        const quint8 final = quint8(data[at]);
        // `at` is past the [ here, so play still moves forward. In ESC [ 5 LF the 5 is lost and
        // the line feed works.
        if (final < 0x40 || final > 0x7E)
            return at - 1; // not a sequence after all: the byte is read again as text
        const QByteArray parameters(data + start, parametersEnd - start);
        // Private modes (ESC [ ? 7 h and the like) and intermediates mean nothing here.
        if (parametersEnd == at && !parameters.contains('?') && !parameters.contains('<')
            && !parameters.contains('=') && !parameters.contains('>'))
            command(final, parameters);
        return at;
    }

    // -1 stands for a parameter left out or not a number: 1;;3 gives 1, -1, 3.
    static QList<int> numbers(const QByteArray &parameters)
    {
        QList<int> values;
        if (parameters.isEmpty())
            return values;
        for (const QByteArray &part : parameters.split(';')) {
            bool ok = false;
            const int value = part.toInt(&ok);
            values.append(ok ? std::min(value, 0xFFFF) : -1);
        }
        return values;
    }

    void command(quint8 final, const QByteArray &parameters)
    {
        const QList<int> values = numbers(parameters);
        const auto value = [&](int i, int fallback) {
            const int v = values.value(i, -1);
            return v < 0 ? fallback : v;
        };
        // ESC [ A and ESC [ 0 A both move by one.
        const int count = std::max(1, value(0, 1));
        switch (final) {
        case 'A': y = std::max(0, y - count); break;
        // Row kMaxRows is already beyond the limit, so a write there is dropped and sets
        // truncated.
        case 'B': y = std::min(kMaxRows, y + count); break;
        case 'C': x = std::min(screen.columns - 1, x + count); break;
        case 'D': x = std::max(0, x - count); break;
        case 'H':
        case 'f':
            // The sequence counts from 1, the grid from 0: ESC [ 5;10 H gives y 4 and x 9. A zero
            // or missing number means 1.
            y = std::min(kMaxRows, std::max(1, value(0, 1)) - 1);
            x = std::min(screen.columns, std::max(1, value(1, 1))) - 1;
            break;
        case 's': savedX = x; savedY = y; break;
        case 'u': x = savedX; y = savedY; break;
        case 'J': eraseScreen(value(0, 0)); break;
        case 'K': eraseLine(value(0, 0)); break;
        case 'm': graphics(values); break;
        default: break;
        }
    }

    void eraseScreen(int mode)
    {
        // Gives up the rows altogether, so the art can end shorter than it once was. Colours and
        // the saved position stay.
        if (mode == 2) {
            screen.cells.clear();
            screen.rows = 0;
            x = y = 0;
            return;
        }
        if (mode == 0) {
            eraseLine(0);
            for (int row = y + 1; row < screen.rows; ++row)
                erase(row, 0, screen.columns);
        } else if (mode == 1) {
            // y may lie below the rows made so far, hence the min.
            for (int row = 0; row < std::min(y, screen.rows); ++row)
                erase(row, 0, screen.columns);
            eraseLine(1);
        }
    }

    // Makes the cursor's row if need be, so an erase alone can lengthen the art. Mode 1 takes in
    // the cursor's own cell, hence x + 1.
    void eraseLine(int mode)
    {
        if (!ensureRow(y))
            return;
        if (mode == 0)
            erase(y, x, screen.columns);
        else if (mode == 1)
            erase(y, 0, x + 1);
        else if (mode == 2)
            erase(y, 0, screen.columns);
    }

    void graphics(const QList<int> &values)
    {
        if (values.isEmpty()) {
            resetAttributes();
            return;
        }
        for (qsizetype i = 0; i < values.size(); ++i) {
            // A number left out counts as 0, so ESC [ ;1 m resets and then sets bold.
            const int code = std::max(0, values.at(i));
            if (code == 38 || code == 48) {
                Ink ink;
                const int kind = values.value(i + 1, -1);
                if (kind == 5 && i + 2 < values.size()) {
                    ink.rgb = paletteColor(std::clamp(values.at(i + 2), 0, 255));
                    // The loop's ++i takes the third value. Without the skip, the 5 in 38;5;196
                    // would be read again as blink.
                    i += 2;
                } else if (kind == 2 && i + 4 < values.size()) {
                    const auto level = [&](qsizetype at) { return std::clamp(values.at(at), 0, 255); };
                    ink.rgb = qRgb(level(i + 2), level(i + 3), level(i + 4));
                    i += 4;
                } else {
                    break; // a colour cut short spoils the rest of the sequence
                }
                (code == 38 ? foreground : background) = ink;
                continue;
            }
            if (code == 0)
                resetAttributes();
            else if (code == 1)
                bold = true;
            else if (code == 22 || code == 21)
                bold = false;
            else if (code == 5 || code == 6)
                blink = true;
            else if (code == 25)
                blink = false;
            else if (code == 7)
                inverse = true;
            else if (code == 27)
                inverse = false;
            else if (code >= 30 && code <= 37)
                foreground = {code - 30, 0};
            else if (code == 39)
                foreground = {7, 0};
            else if (code >= 40 && code <= 47)
                background = {code - 40, 0};
            else if (code == 49)
                background = {0, 0};
            else if (code >= 90 && code <= 97)
                foreground = {code - 90 + 8, 0};
            else if (code >= 100 && code <= 107)
                background = {code - 100 + 8, 0};
        }
    }
};

} // namespace

QRgb paletteColor(int index)
{
    if (index < 16)
        return kSixteen[std::max(0, index)];
    // A cube of 6 x 6 x 6 in which red changes slowest. For 208, n is 192: 192 / 36 = 5, 32 % 6 =
    // 2 and 192 % 6 = 0, which gives 255, 135, 0.
    if (index < 232) {
        static constexpr int levels[6] = {0, 95, 135, 175, 215, 255};
        const int n = index - 16;
        return qRgb(levels[n / 36], levels[(n / 6) % 6], levels[n % 6]);
    }
    // Steps of 10, from 8 at 232 to 238 at 255; a larger index counts as 255.
    const int grey = 8 + 10 * (std::min(index, 255) - 232);
    return qRgb(grey, grey, grey);
}

QRgb blankForeground() { return kSixteen[7]; }
QRgb blankBackground() { return kSixteen[0]; }

bool hasEscapeSequences(const QByteArray &bytes)
{
    // Every load of a text of a few megabytes asks: ESC is rare, so memchr
    // finds the candidates.
    const char *p = bytes.constData();
    const char *const end = p + bytes.size();
    while (const void *found = std::memchr(p, 0x1b, size_t(end - p))) {
        // The search goes on right after the ESC, so the second one in ESC ESC [ is still found.
        p = static_cast<const char *>(found) + 1;
        if (p < end && *p == '[')
            return true;
    }
    return false;
}

AnsiScreen interpret(const QByteArray &bytes, const AnsiOptions &options)
{
    return Player(options).play(bytes);
}

} // namespace ansi
