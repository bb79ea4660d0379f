#pragma once
// Reading a document file into editor text and writing text back to a file,
// as plain functions without widgets. Every failure comes back as a reason
// the caller shows; nothing here throws or shows a box.
//
// What counts as a text file:
// - any regular file up to MaxDocumentBytes() (an empty file is an empty
//   document); a folder, a device, a pipe or a socket is refused, since
//   reading one would block or never end;
// - its bytes must be valid in the encoding they are read in: invalid UTF-8,
//   an odd number of UTF-16 bytes or a broken double-byte sequence is refused
//   rather than shown with replacement characters, because a later save would
//   write those replacements over bytes the user never touched;
// - its text must hold no NUL character. Single-byte pages map every byte
//   0x01-0xFF to a character, so block art of any kind loads; a NUL byte
//   (or a NUL code unit in UTF-16) only turns up in binary files, or in
//   UTF-16 read as a code page, which the Open dialog's encodings list fixes.

#include "platform/codecs.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

// The largest file that is loaded. The editor keeps a file as UTF-16 (two
// bytes a character) plus a few hundred bytes for every line, so a load of
// ordinary text peaks at seven to ten times the file size: 128 MiB keeps
// that near 1 GB and a load near ten seconds on a small machine.
inline constexpr qint64 kMaxDocumentBytes = 128LL * 1024 * 1024;

// The limit in force: kMaxDocumentBytes unless a test has set a smaller one
// (0 goes back to it), so that the limit's rules can be shown on small files.
qint64 MaxDocumentBytes();
void SetMaxDocumentBytesOverride(qint64 bytes);

struct DocumentText {
    bool ok = false;
    QString text;   // line breaks as LF only
    QString reason; // why it failed, for the second line of the error box
};

// What the decoding pass learns about the lines on its way, so that nothing
// after it walks the text again: where every line starts (0 first, then the
// position after each LF of the decoded text), and, when measure is set, the
// columns of the longest line as LongestLineCounter counts them (each line cut
// to maxLine characters, tabs reaching to the next multiple of tabSize).
struct DocumentLines {
    bool measure = false;
    int tabSize = 8;
    int maxLine = 4096;
    std::vector<qsizetype> starts;
    int longest = -1; // -1 when there is no line
};

// A reason why `path` cannot be loaded that shows before any byte is read
// (a name that stands for no file's bytes, not a regular file, too large, a
// file that never ends); empty when nothing is known against it. A missing
// or unreadable file is left to the read, whose error names it.
QString DocumentFileProblem(const QString &path);

// Memory of its own for a large file's bytes, whose pages can go back to the
// system while the bytes are decoded: the decoded text grows as they shrink,
// so a load never holds a whole file twice over.
class ReleasableBytes {
public:
    static std::shared_ptr<ReleasableBytes> create(qsizetype capacity); // nullptr when none
    ~ReleasableBytes();
    ReleasableBytes(const ReleasableBytes &) = delete;
    ReleasableBytes &operator=(const ReleasableBytes &) = delete;
    char *data() const { return m_data; }
    qsizetype capacity() const { return m_capacity; }
    // The whole pages before offset are no longer needed.
    void releaseBefore(qsizetype offset);

private:
    ReleasableBytes(char *data, qsizetype capacity) : m_data(data), m_capacity(capacity) {}
    char *m_data;
    qsizetype m_capacity;
    qsizetype m_released = 0;
};

// Why a name cannot be used: it does not survive the trip to the file
// system's bytes and back (platform/file_names.h), so it would name another
// file. Empty when it can.
QString FileNameProblem(const QString &path);

// False for a regular file that a read may wait on for ever: one the kernel
// fills as events come (/proc/kmsg), which poll() never reports writable.
bool ReadsToAnEnd(const QString &path);

struct DocumentBytes {
    bool ok = false;
    QByteArray bytes; // a view of `storage` where there is one
    QString reason;   // why it failed, for the second line of the error box
    std::shared_ptr<ReleasableBytes> storage;
};

// Reads the whole file, refusing one of more than maxBytes. The limit is
// meant for the file the user opened; a cleaned copy of it may be larger
// (every LF becomes CR LF) and is read with a limit of its own.
// With releasable set, a large file's bytes are a view of memory that
// `storage` owns (see ReleasableBytes): keep the DocumentBytes while using
// them, since a copy of the QByteArray alone does not keep them alive.
DocumentBytes ReadDocumentBytes(const QString &path, qint64 maxBytes = MaxDocumentBytes(),
                                bool releasable = false);

// Decodes bytes that were read from a file, with the checks described above,
// in one pass over the text: line breaks become LF, NULs are found and, when
// lines is given, the line starts are kept and the longest line measured.
// When the bytes are `storage`'s, their pages go back to the system as the
// pass leaves them behind; the bytes must not be read again after that.
DocumentText DecodeDocumentBytes(const QByteArray &bytes, TextEncoding encoding,
                                 DocumentLines *lines = nullptr, ReleasableBytes *storage = nullptr);

// Turns every CR LF and lone CR into LF in place, in one pass without a
// second buffer; *hasNul tells whether a U+0000 was met.
void ToEditorLineBreaks(QString &text, bool *hasNul = nullptr);

// The text of the error box for a failed load: the caption of
// string_openFileFailed, the path, and the reason on the next line.
QString OpenErrorText(const QString &path, const QString &reason);

struct WriteResult {
    bool ok = false;
    QString reason;
};

// Writes `bytes` to `path` so that only the content changes and a failure
// never leaves the user without the old or the new bytes: an atomic replace
// that keeps owner, group, mode, ACLs and extended attributes, or, where that
// cannot recreate the file (hard links, a folder that refuses new files), a
// write in place after a copy of the old bytes (platform/safe_write.h).
// Symbolic links are written through. A file whose mode has no owner write
// bit is refused, even for root, and so is a name that stands for no file's
// bytes (FileNameProblem).
WriteResult WriteFileSafely(const QString &path, const QByteArray &bytes);

// The text of the error box for a failed write: the path and the reason.
QString WriteErrorText(const QString &path, const QString &reason);
