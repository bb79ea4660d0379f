// The loader's first look and the document decoding, on any bytes: never a
// crash, and a cleaned copy never holds a doubled CR in the file's units.

#include "documents/document_files.h"
#include "documents/text_loader.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace {

// Steps through the bytes by unit, one byte or two, so a CR is found only where a unit starts.
// Read wide, the bytes 0D 0D form the single unit 0x0D0D and do not count; 0D 00 0D 00 in
// little-endian order does. An odd last byte in wide text is left out by the loop bound.
bool hasDoubledCr(const QByteArray &bytes, bool wide, bool bigEndian)
{
    const int step = wide ? 2 : 1;
    bool previousCr = false;
    for (qsizetype i = 0; i + step <= bytes.size(); i += step) {
        const uchar a = uchar(bytes[i]);
        const uint unit = !wide ? a : bigEndian ? (a << 8 | uchar(bytes[i + 1])) : (uchar(bytes[i + 1]) << 8 | a);
        if (unit == '\r' && previousCr)
            return true;
        previousCr = unit == '\r';
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir scratch;
    // The initialiser of a function-local static runs once, so TEMP is set on the first input,
    // before the loader is first called.
    static const bool once = [] {
        qputenv("TEMP", scratch.path().toLocal8Bit());
        return true;
    }();
    (void)once;

    QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    for (TextEncoding readAs : {TextEncoding::None, TextEncoding::Utf16LE, TextEncoding::Utf16BE}) {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        bool tempWritten = false;
        const BomEncoding bom = CheckEncodingAndLineEnding(buffer, tempWritten, true, readAs);
        if (!tempWritten)
            continue;
        QFile copy(TempFilePath());
        if (!copy.open(QIODevice::ReadOnly))
            abort();
        const QByteArray cleaned = copy.readAll();
        copy.close();
        // Removed at once, so that a copy from one reading cannot be taken for the next one's.
        QFile::remove(TempFilePath());
        // A given encoding decides the unit width and byte order; with None the mark that the
        // loader reported decides.
        const bool wide = readAs != TextEncoding::None || bom == BomEncoding::Utf16LE || bom == BomEncoding::Utf16BE;
        const bool bigEndian = readAs == TextEncoding::Utf16BE || (readAs == TextEncoding::None && bom == BomEncoding::Utf16BE);
        // Turning each LF into CR LF at most doubles the size: 3 bytes may become 6, never 7.
        if (hasDoubledCr(cleaned, wide, bigEndian) || cleaned.size() > 2 * bytes.size())
            abort();
    }

    for (TextEncoding encoding : {TextEncoding::None, TextEncoding::Ansi, TextEncoding::Western1252,
                                  TextEncoding::Utf8, TextEncoding::Utf8NoMark, TextEncoding::Utf16LE,
                                  TextEncoding::Utf16BE}) {
        const DocumentText text = DecodeDocumentBytes(bytes, encoding);
        // What loads holds no CR and no NUL: the editor gets LF breaks only.
        if (text.ok && (text.text.contains(QLatin1Char('\r')) || text.text.contains(QChar(0))))
            abort();
    }
    return 0;
}
