#include "documents/document_source.h"

#include "documents/document_files.h"
#include "documents/text_loader.h"

#include <QFile>

DocumentSource ReadDocumentSource(const QString &path, TextEncoding forced)
{
    DocumentSource source;
    // Before the first byte is read: a pipe or a device would block, and an
    // oversized file would be read for nothing.
    source.reason = DocumentFileProblem(path);
    if (!source.reason.isEmpty())
        return source;
    DocumentBytes read = ReadDocumentBytes(path, MaxDocumentBytes(), true);
    if (!read.ok) {
        source.reason = read.reason;
        return source;
    }
    source.bytes = std::move(read.bytes);
    source.storage = std::move(read.storage);

    // The record holds NULs and binary numbers: it is no text of the
    // document, and the line-break cleaning must not touch it either.
    const SauceSplit split = SplitSauce(source.bytes);
    if (split.found) {
        source.hasSauce = true;
        source.sauce = split.record;
        source.trailer = source.bytes.mid(split.bodyLength);
        // Shortened in place: a view stays a view, nothing is copied.
        if (source.storage)
            source.bytes = QByteArray::fromRawData(source.storage->data(), split.bodyLength);
        else
            source.bytes.truncate(split.bodyLength);
    }

    // The mark and the doubled-CR check look at the bytes already read; only
    // a file with doubled CRs goes through a cleaned copy, whose size limit is
    // twice the file's (every LF becomes CR LF).
    bool tempWritten = false;
    source.detected = EncodingOfBom(CheckEncodingAndLineEnding(source.bytes, tempWritten, forced));
    if (tempWritten) {
        DocumentBytes cleaned = ReadDocumentBytes(TempFilePath(), 2 * MaxDocumentBytes(), true);
        QFile::remove(TempFilePath());
        if (!cleaned.ok) {
            source.reason = cleaned.reason;
            return source;
        }
        source.bytes = std::move(cleaned.bytes);
        source.storage = std::move(cleaned.storage);
    }
    source.ok = true;
    return source;
}

TextEncoding LoadEncodingFor(TextEncoding forced, TextEncoding detected, const QByteArray &bytes,
                             bool nfoRule)
{
    if (forced != TextEncoding::None || detected != TextEncoding::None)
        return forced;
    // UTF-8 without a mark comes first: most text written today is that, and
    // it is remembered so that a save writes no mark either.
    if (IsUtf8WithMultiByte(bytes))
        return TextEncoding::Utf8NoMark;
    return nfoRule ? TextEncoding::Western1252 : TextEncoding::None;
}
