#include "editor/nfo_display.h"

#include "editor/nfo_clipboard.h"

#include <QFont>
#include <QRawFont>

#include <vector>

namespace {

char16_t standIn(int byte)
{
    return char16_t(kNfoStandInBase + byte);
}

bool isDocumentControl(int byte)
{
    // Tab and the line breaks are the document's own, laid out as such.
    return byte == '\t' || byte == '\n' || byte == '\r';
}

// The control characters, which Qt's layout hides in any document.
void addControls(PadDisplayMap &map)
{
    for (int c = 0; c < 0x20; ++c) {
        if (!isDocumentControl(c))
            map.set(char16_t(c), standIn(c));
    }
    map.set(0x7F, standIn(0x7F));
}

std::shared_ptr<const PadDisplayMap> westernMap()
{
    auto map = std::make_shared<PadDisplayMap>();
    addControls(*map);
    for (const int b : {0x81, 0x8D, 0x8F, 0x90, 0x9D, 0xAD})
        map->set(NfoCharOfByte(b), standIn(b));
    return map;
}

std::shared_ptr<const PadDisplayMap> unicodeMap()
{
    auto map = std::make_shared<PadDisplayMap>();
    addControls(*map);
    // Which byte's glyph the font shows at a character of code page 1252.
    std::vector<int> byteAt(0x10000, -1);
    for (int b = 0; b < 256; ++b)
        byteAt[NfoCharOfByte(b)] = b;
    for (int b = 0x20; b < 256; ++b) {
        const char16_t glyph = NfoGlyphOfByte(b);
        const int shown = byteAt[glyph];
        if (shown >= 0 && shown != b)
            map->set(glyph, standIn(b));
    }
    // Byte 0xE6 is the micro sign to Unicode's own table of code page 437
    // and the Greek mu to ICU's converter: both are that glyph.
    map->set(0x00B5, standIn(0xE6));
    map->set(0x03BC, standIn(0xE6));
    return map;
}

} // namespace

std::shared_ptr<const PadDisplayMap> NfoDisplayMap(TextEncoding documentEncoding)
{
    // Each is built when first needed: a document needs one of them.
    if (NfoClipboardMaps(documentEncoding)) {
        static const std::shared_ptr<const PadDisplayMap> western = westernMap();
        return western;
    }
    static const std::shared_ptr<const PadDisplayMap> unicode = unicodeMap();
    return unicode;
}

bool HasNfoStandIns(const QFont &font)
{
    const QRawFont raw = QRawFont::fromFont(font);
    return raw.isValid() && raw.supportsCharacter(QChar(standIn(0x01)))
           && raw.supportsCharacter(QChar(standIn(0xDB)));
}
