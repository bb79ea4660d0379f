#pragma once
// A document file's bytes as the editor will get them: the art record at
// its end (SAUCE) taken off and kept to be written back unchanged, doubled
// carriage returns cleaned, the byte-order mark read. Plain code without
// widgets; the window and the command-line export both load through it.

#include "art/sauce.h"
#include "documents/document_files.h"
#include "platform/codecs.h"

#include <QByteArray>
#include <QString>

struct DocumentSource {
    bool ok = false;
    QString reason;           // why it failed, for the second line of the error box
    QByteArray bytes;         // the text proper; a view of `storage` where there is one
    std::shared_ptr<ReleasableBytes> storage;
    TextEncoding detected = TextEncoding::None; // by the byte-order mark
    QByteArray trailer;       // the record's bytes (0x1A, comments, record), empty without one
    bool hasSauce = false;
    SauceRecord sauce;
};

// `forced` is the encoding the file will be read in, None to detect; it
// decides the code units in which doubled CRs are found.
DocumentSource ReadDocumentSource(const QString &path, TextEncoding forced);

// The encoding a load decodes in: the forced one, else none when a mark was
// found, else UTF-8 without a mark for valid UTF-8 with a multi-byte
// sequence, else code page 1252 when the NFO rule applies (`nfoRule`).
TextEncoding LoadEncodingFor(TextEncoding forced, TextEncoding detected, const QByteArray &bytes,
                             bool nfoRule);
