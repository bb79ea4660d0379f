/*
 * Maps a code page 437 byte to a Unicode character, then finds the 16-row glyph for it in a fixed
 * order: blank, hand-drawn shape, then the console fonts by preference. Fonts are unpacked with
 * zlib and parsed on the first lookup that needs them, and the result, including a failure, is
 * shared by later lookups. Separately, a rectangle of a rendered image is reduced to the same
 * bitmap form, so that expected and actual cells can be compared bit by bit and printed as text.
 */
#include "support/console_font.h"

#include <QFile>
#include <QHash>
#include <QList>
#include <QStringList>

#include <zlib.h>

#include <optional>
#include <set>

namespace consolefont {

namespace {

// Indexed directly by bytes 0x00 to 0x1F, so order matters. Entry 0 stays 0x0000, which
// glyphOfByte answers with a blank cell.
const char16_t kLow[32] = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
};

// Indexed by the byte minus 0x80: byte 0xC4 reads entry 68, which is 0x2500.
const char16_t kHigh[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// The font generator's own drawings, which no console font has right: the
// PC pointers and an upper half block that splits the cell with the lower.
Bitmap drawn(int top, const QStringList &rows)
{
    // Zeroed first, so rows above `top` and below the drawing stay blank. `top` plus the number of
    // rows must not exceed 16, and each string needs 8 characters.
    Bitmap bitmap {};
    for (int r = 0; r < rows.size(); ++r) {
        quint8 bits = 0;
        // Column 0 lands in the high bit: "#######." becomes 0xFE.
        for (int x = 0; x < 8; ++x)
            if (rows.at(r).at(x) == QLatin1Char('#'))
                bits |= quint8(0x80 >> x);
        bitmap[std::size_t(top + r)] = bits;
    }
    return bitmap;
}

std::optional<Bitmap> handDrawn(char16_t c)
{
    // Eleven rows starting at row 2 fill rows 2 to 12.
    if (c == 0x25BA)
        return drawn(2, {"#.......", "##......", "###.....", "####....", "#####...", "#######.",
                         "#####...", "####....", "###.....", "##......", "#......."});
    if (c == 0x25C4)
        return drawn(2, {".......#", "......##", ".....###", "....####", "...#####", ".#######",
                         "...#####", "....####", ".....###", "......##", ".......#"});
    // Rows 0 to 7 become 0xFF and rows 8 to 15 stay zero.
    if (c == 0x2580)
        return drawn(0, QStringList(8, QStringLiteral("########")));
    return std::nullopt;
}

bool gunzip(const QString &path, QByteArray *out, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = path + QLatin1String(": ") + file.errorString();
        return false;
    }
    const QByteArray packed = file.readAll();
    z_stream stream {};
    // Adding 16 to the window bits makes zlib expect a gzip header and trailer instead of its own
    // wrapper.
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK) {
        *error = QStringLiteral("zlib");
        return false;
    }
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(packed.constData()));
    stream.avail_in = uInt(packed.size());
    char buffer[65536];
    int status = Z_OK;
    // Each round refills the buffer from the start. Truncated input ends the loop too: inflate can
    // make no more progress and returns an error instead of Z_OK.
    while (status == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef *>(buffer);
        stream.avail_out = sizeof buffer;
        status = inflate(&stream, Z_NO_FLUSH);
        // Appended before the status is looked at, because the round that returns Z_STREAM_END can
        // also deliver bytes. After a failure, `out` may therefore hold partial data.
        out->append(buffer, int(sizeof buffer - stream.avail_out));
    }
    inflateEnd(&stream);
    if (status != Z_STREAM_END) {
        *error = path + QLatin1String(": not a gzip file");
        return false;
    }
    return true;
}

quint32 le32(const QByteArray &data, int at)
{
    // Built byte by byte, so host byte order and alignment don't matter: 72 B5 4A 86 gives
    // 0x864AB572. The caller must make sure that four bytes exist at `at`.
    const auto *p = reinterpret_cast<const uchar *>(data.constData()) + at;
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}

// A PSF1 or PSF2 font of 8-pixel rows with its Unicode table.
struct Psf {
    QList<Bitmap> glyphs;
    QHash<char32_t, int> glyphOf; // the first glyph listed for a character
    // Unlike glyphOf, this records every single character listed for a glyph, even one that an
    // earlier glyph already claimed.
    QHash<int, QList<char32_t>> users;
};

bool readPsf(const QString &path, Psf *font, QString *error)
{
    QByteArray data;
    if (!gunzip(path, &data, error))
        return false;
    int count = 0;
    int header = 0;
    int glyphSize = 0;
    int height = 0;
    bool psf1 = data.size() > 4 && uchar(data[0]) == 0x36 && uchar(data[1]) == 0x04;
    if (psf1) {
        count = (uchar(data[2]) & 1) ? 512 : 256;
        // At 8 pixels wide a row is one byte, so the bytes per glyph equal the height.
        height = glyphSize = uchar(data[3]);
        header = 4;
    } else if (data.size() > 32 && le32(data, 0) == 0x864AB572u) {
        header = int(le32(data, 8));
        count = int(le32(data, 16));
        glyphSize = int(le32(data, 20));
        height = int(le32(data, 24));
        // A Bitmap row is a single byte, so another width could not be stored.
        if (le32(data, 28) != 8) {
            *error = path + QLatin1String(": glyphs not 8 pixels wide");
            return false;
        }
    } else {
        *error = path + QLatin1String(": not a PSF font");
        return false;
    }
    // Checked before the copy below reads the glyphs. A 256-glyph PSF1 font needs at least 4 + 256
    // * 16 = 4100 bytes.
    if (height != 16 || data.size() < header + count * glyphSize) {
        *error = path + QLatin1String(": not a 16-row font");
        return false;
    }
    for (int i = 0; i < count; ++i) {
        Bitmap b {};
        for (int r = 0; r < 16; ++r)
            b[std::size_t(r)] = quint8(data[header + i * glyphSize + r]);
        font->glyphs.append(b);
    }
    // The Unicode table directly follows the glyphs, with one entry per glyph in the same order,
    // so `i` names the glyph in both loops.
    int pos = header + count * glyphSize;
    for (int i = 0; i < count && pos < data.size(); ++i) {
        QList<char32_t> singles;
        if (psf1) {
            // After 0xFFFE the entry lists multi-character sequences, which are skipped up to
            // 0xFFFF. Thus 0041 0391 FFFE 0041 030A FFFF yields only 0041 and 0391.
            bool sequence = false;
            for (; pos + 1 < data.size(); pos += 2) {
                const quint16 v = quint16(uchar(data[pos]) | uchar(data[pos + 1]) << 8);
                if (v == 0xFFFF) {
                    // The break bypasses the loop's own increment, so the terminator is stepped
                    // over here; otherwise the next glyph would read it as an empty entry.
                    pos += 2;
                    break;
                }
                if (v == 0xFFFE)
                    sequence = true;
                else if (!sequence)
                    singles.append(v);
            }
        } else {
            // The bytes 0xFF and 0xFE never occur in UTF-8, so searching for them cannot split a
            // character.
            const int end = data.indexOf(char(0xFF), pos);
            if (end < 0)
                break;
            QByteArray entry = data.mid(pos, end - pos);
            const int sequence = entry.indexOf(char(0xFE));
            if (sequence >= 0)
                entry.truncate(sequence);
            for (const char32_t c : QString::fromUtf8(entry).toUcs4())
                singles.append(c);
            pos = end + 1;
        }
        for (const char32_t c : singles) {
            if (!font->glyphOf.contains(c))
                font->glyphOf.insert(c, i);
            font->users[i].append(c);
        }
    }
    return true;
}

struct Sources {
    QString error;
    QList<Psf> fonts;
};

const Sources &sources()
{
    // Initialised once, on the first call. After a failed load, `error` is set and later calls see
    // the same error without retrying.
    static const Sources s = [] {
        Sources loaded;
        // Order is preference: glyphOfByte takes the first font with an acceptable glyph.
        for (const char *name : {"FullGreek-VGA16", "Uni2-VGA16", "Lat15-VGA16"}) {
            Psf font;
            if (!readPsf(QStringLiteral("/usr/share/consolefonts/%1.psf.gz").arg(QLatin1String(name)), &font,
                         &loaded.error))
                return loaded;
            loaded.fonts.append(font);
        }
        return loaded;
    }();
    return s;
}

bool isBlank(const Bitmap &b)
{
    for (const quint8 row : b)
        if (row)
            return false;
    return true;
}

} // namespace

char16_t cp437Glyph(int byte)
{
    // Keeps the table indexes in range even for a negative value from a signed char: -1 becomes
    // 0xFF.
    byte &= 0xFF;
    if (byte < 0x20)
        return kLow[byte];
    if (byte == 0x7F)
        return 0x2302;
    if (byte >= 0x80)
        return kHigh[byte - 0x80];
    return char16_t(byte);
}

bool glyphOfByte(int byte, Bitmap *bitmap, QString *error)
{
    const char16_t c = cp437Glyph(byte);
    // Answered before the fonts are consulted, since isBlank below rejects an empty glyph as no
    // match.
    if (c == 0x0000 || c == 0x0020 || c == 0x00A0) {
        *bitmap = Bitmap {};
        return true;
    }
    // Comes before the font lookup, so these shapes win over whatever the fonts contain.
    if (const std::optional<Bitmap> own = handDrawn(c)) {
        *bitmap = *own;
        return true;
    }
    const Sources &s = sources();
    if (!s.error.isEmpty()) {
        *error = s.error;
        return false;
    }
    std::set<char32_t> repertoire;
    for (int b = 0; b < 256; ++b)
        repertoire.insert(cp437Glyph(b));
    // A console font shows a character it lacks with a look-alike (a single
    // line for a double one): a glyph that serves another character of code
    // page 437 is not this one's.
    for (const Psf &font : s.fonts) {
        const auto it = font.glyphOf.constFind(c);
        if (it == font.glyphOf.constEnd())
            continue;
        // If one glyph lists both 0x2550 and 0x2500, it is refused for either and the next font is
        // tried. Users outside the code page do no harm.
        bool shared = false;
        for (const char32_t user : font.users.value(it.value()))
            shared = shared || (user != c && repertoire.count(user));
        const Bitmap &candidate = font.glyphs.at(it.value());
        if (shared || isBlank(candidate))
            continue;
        *bitmap = candidate;
        return true;
    }
    *error = QStringLiteral("no console glyph for U+%1").arg(int(c), 4, 16, QLatin1Char('0'));
    return false;
}

Bitmap cellAt(const QImage &image, int x, int y, QColor ink, QColor paper)
{
    // Sum of the red, green and blue differences; alpha is ignored.
    const auto distance = [](QRgb a, QColor b) {
        return qAbs(qRed(a) - b.red()) + qAbs(qGreen(a) - b.green()) + qAbs(qBlue(a) - b.blue());
    };
    Bitmap cell {};
    for (int r = 0; r < 16; ++r) {
        for (int c = 0; c < 8; ++c) {
            // Pixels outside the image count as paper, so a cell cut off by the edge still gives a
            // full bitmap.
            if (x + c < 0 || y + r < 0 || x + c >= image.width() || y + r >= image.height())
                continue;
            const QRgb pixel = image.pixel(x + c, y + r);
            // A tie counts as paper. With black ink on white, grey 127 is ink (381 against 384)
            // and grey 128 is paper.
            if (distance(pixel, ink) < distance(pixel, paper))
                cell[std::size_t(r)] |= quint8(0x80 >> c);
        }
    }
    return cell;
}

// Gives 16 lines without a trailing newline; a row of 0x81 prints as "#......#".
QString picture(const Bitmap &bitmap)
{
    QStringList rows;
    for (const quint8 row : bitmap) {
        QString line;
        for (int x = 0; x < 8; ++x)
            line += (row & (0x80 >> x)) ? QLatin1Char('#') : QLatin1Char('.');
        rows << line;
    }
    return rows.join(QLatin1Char('\n'));
}

} // namespace consolefont
