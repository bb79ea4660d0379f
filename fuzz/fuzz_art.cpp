// Art files come from anywhere: the record split and the escape sequence
// player must take any bytes without crashing, and keep their shapes.

#include "art/ansi_screen.h"
#include "art/sauce.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));

    const SauceSplit split = SplitSauce(bytes);
    if (split.bodyLength < 0 || split.bodyLength > bytes.size())
        abort();
    if (split.found && (bytes.size() - split.bodyLength < 128 || !bytes.right(128).startsWith("SAUCE00")))
        abort();
    if (!split.found && split.bodyLength != bytes.size())
        abort();

    // The first byte picks a width, so narrow and wide screens are both met.
    AnsiOptions options;
    options.columns = size > 0 ? 1 + data[0] : 80;
    options.iceColors = size > 1 && (data[1] & 1);
    const AnsiScreen screen = ansi::interpret(bytes.left(split.bodyLength), options);
    if (screen.columns != options.columns || screen.rows < 0 || screen.rows > ansi::kMaxRows
        || qint64(screen.rows) * screen.columns > ansi::kMaxCells
        || screen.cells.size() != size_t(screen.rows) * size_t(screen.columns))
        abort();
    return 0;
}
