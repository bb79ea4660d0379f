// Decoding then encoding gives back the bytes for every byte-exact encoding:
// the single-byte code pages always, UTF-8 and UTF-16 whenever the input was
// valid. The UTF-8 test agrees with the decoder.

#include "platform/codecs.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));

    for (int codePage : {437, 850, 866, 874, 1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258, 65001,
                         1200, 1201}) {
        bool ok = false;
        const QString text = decodeCodePage(bytes, codePage, &ok);
        if (!ok) {
            if (IsSingleByteCodePage(codePage))
                abort();
            continue;
        }
        bool lossless = false;
        const QByteArray back = encodeCodePage(text, codePage, &lossless);
        if (!lossless || back != bytes || !CanEncodeLossless(text, codePage))
            abort();
    }

    if (IsUtf8WithMultiByte(bytes)) {
        bool ok = false;
        decodeCodePage(bytes, 65001, &ok);
        if (!ok)
            abort();
    }

    // Whatever the text, the loss check and the encoder agree.
    const QString any = QString::fromUtf16(reinterpret_cast<const char16_t *>(data), qsizetype(size / 2));
    for (int codePage : {1252, 1251, 65001, 1200, 932}) {
        bool lossless = false;
        encodeCodePage(any, codePage, &lossless);
        if (lossless != CanEncodeLossless(any, codePage))
            abort();
    }
    return 0;
}
