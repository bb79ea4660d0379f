// Usage: nfo_screen_check SCREEN.xwd
// Looks in a screenshot (xwd of the root window) for the text nfo_glyphs.sh
// opened: 16 lines, line r holding "[" + byte + "]" for the bytes 16r to
// 16r + 15 (NUL, tab, LF and CR as spaces), and checks every cell against the
// console font's own 8 x 16 glyph. Exit status 0 when all 768 cells are right.

#include "support/console_font.h"

#include <QFile>
#include <QImage>

#include <cstdio>

namespace {

constexpr int kLines = 16;
constexpr int kCells = 48;

quint32 be32(const QByteArray &data, int at)
{
    const auto *p = reinterpret_cast<const uchar *>(data.constData()) + at;
    return quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | quint32(p[3]);
}

// A true-colour ZPixmap xwd file of 3 or 4 bytes a pixel.
bool readXwd(const QString &path, QImage *image)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray data = file.readAll();
    if (data.size() < 100 || be32(data, 4) != 7 || be32(data, 8) != 2)
        return false;
    const int header = int(be32(data, 0));
    const int width = int(be32(data, 16));
    const int height = int(be32(data, 20));
    const bool lsbFirst = be32(data, 28) == 0;
    const int bitsPerPixel = int(be32(data, 44));
    const int bytesPerLine = int(be32(data, 48));
    const quint32 masks[3] = {be32(data, 56), be32(data, 60), be32(data, 64)};
    const int colours = int(be32(data, 76));
    const int start = header + colours * 12;
    const int pixelBytes = bitsPerPixel / 8;
    if ((bitsPerPixel != 32 && bitsPerPixel != 24) || data.size() < start + bytesPerLine * height)
        return false;
    const auto shift = [](quint32 mask) {
        int s = 0;
        while (mask && !(mask & 1)) {
            mask >>= 1;
            ++s;
        }
        return s;
    };
    *image = QImage(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const auto *p =
                reinterpret_cast<const uchar *>(data.constData()) + start + y * bytesPerLine + pixelBytes * x;
            quint32 v = 0;
            for (int i = 0; i < pixelBytes; ++i)
                v |= quint32(p[lsbFirst ? i : pixelBytes - 1 - i]) << (8 * i);
            const int rgb[3] = {int((v & masks[0]) >> shift(masks[0])), int((v & masks[1]) >> shift(masks[1])),
                                int((v & masks[2]) >> shift(masks[2]))};
            image->setPixel(x, y, qRgb(rgb[0], rgb[1], rgb[2]));
        }
    }
    return true;
}

int byteAt(int line, int cell)
{
    const int group = cell / 3;
    if (cell % 3 == 0)
        return '[';
    if (cell % 3 == 2)
        return ']';
    const int b = line * 16 + group;
    return (b == 0 || b == '\t' || b == '\n' || b == '\r') ? ' ' : b;
}

// Whether the text stands with its first cell's top left at (x, y); the
// paper is the colour there ("[" leaves its first column blank).
bool matchesAt(const QImage &image, int x, int y, int lines, QString *error)
{
    const QColor paper = image.pixelColor(x, y);
    QColor ink;
    for (int line = 0; line < lines; ++line) {
        for (int cell = 0; cell < kCells; ++cell) {
            consolefont::Bitmap want;
            if (!consolefont::glyphOfByte(byteAt(line, cell), &want, error))
                return false;
            const int cx = x + 8 * cell;
            const int cy = y + 16 * line;
            if (!ink.isValid()) {
                for (int r = 0; r < 16 && !ink.isValid(); ++r)
                    for (int c = 0; c < 8 && !ink.isValid(); ++c)
                        if ((want[std::size_t(r)] & (0x80 >> c)) && cx + c < image.width() && cy + r < image.height())
                            ink = image.pixelColor(cx + c, cy + r);
                if (ink == paper)
                    return false;
            }
            const consolefont::Bitmap got = consolefont::cellAt(image, cx, cy, ink, paper);
            if (got != want) {
                *error = QStringLiteral("line %1, cell %2 (byte %3) should be\n%4\nbut is\n%5")
                             .arg(line)
                             .arg(cell)
                             .arg(byteAt(line, cell), 2, 16, QLatin1Char('0'))
                             .arg(consolefont::picture(want), consolefont::picture(got));
                return false;
            }
        }
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: nfo_screen_check SCREEN.xwd\n");
        return 2;
    }
    QImage image;
    if (!readXwd(QString::fromLocal8Bit(argv[1]), &image)) {
        std::fprintf(stderr, "nfo_screen_check: cannot read %s as a 32-bit xwd file\n", argv[1]);
        return 2;
    }
    // The first line's first groups find the place; then every line must match.
    QString error;
    for (int y = 0; y + 16 * kLines <= image.height(); ++y) {
        for (int x = 0; x + 8 * kCells <= image.width(); ++x) {
            QString ignored;
            if (!matchesAt(image, x, y, 1, &ignored))
                continue;
            if (matchesAt(image, x, y, kLines, &error)) {
                std::printf("nfo_screen_check: all %d cells right at %d,%d\n", kLines * kCells, x, y);
                return 0;
            }
            std::fprintf(stderr, "nfo_screen_check: the text stands at %d,%d, but %s\n", x, y, qPrintable(error));
            return 1;
        }
    }
    std::fprintf(stderr, "nfo_screen_check: the first line is nowhere on the screen%s%s\n",
                 error.isEmpty() ? "" : ": ", qPrintable(error));
    return 1;
}
