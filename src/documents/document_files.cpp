#include "documents/document_files.h"

#include "main/auto_width_columns.h"
#include "messages/message_table.h"
#include "platform/file_names.h"
#include "platform/safe_write.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// The context of this file's texts, spelled at each call so that the
// translation tools find it.
struct DocumentFiles {
    Q_DECLARE_TR_FUNCTIONS(DocumentFiles)
};

// Zero or less means that no override is set.
qint64 g_maxBytesOverride = 0;

QString tooLargeReason()
{
    // Whole-number division: the default limit shows as 128.
    return DocumentFiles::tr("The file is larger than %1 MB, the most this program opens.")
        .arg(MaxDocumentBytes() / (1024 * 1024));
}

// The encoding decodeBytes really reads: None stands for the mark, else ANSI.
TextEncoding effectiveEncoding(const QByteArray &bytes, TextEncoding encoding)
{
    // A given encoding wins even when the bytes start with another one's mark.
    if (encoding != TextEncoding::None)
        return encoding;
    // None of the three marks is the beginning of another, so the order of the tests does not
    // matter.
    for (TextEncoding marked : {TextEncoding::Utf8, TextEncoding::Utf16LE, TextEncoding::Utf16BE}) {
        if (bytes.startsWith(ByteOrderMark(marked)))
            return marked;
    }
    return TextEncoding::Ansi;
}

QString invalidBytesReason(TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Utf8:
    case TextEncoding::Utf8NoMark:
        return DocumentFiles::tr("The file is not valid UTF-8 text.");
    case TextEncoding::Utf16LE:
    case TextEncoding::Utf16BE:
        return DocumentFiles::tr("The file has an odd number of bytes, so it is not UTF-16 text.");
    default:
        return DocumentFiles::tr("The file is not valid text in code page %1.")
            .arg(encoding == TextEncoding::Western1252 ? int(kCodePageWestern) : SystemAnsiCodePage());
    }
}

} // namespace

qint64 MaxDocumentBytes()
{
    return g_maxBytesOverride > 0 ? g_maxBytesOverride : kMaxDocumentBytes;
}

void SetMaxDocumentBytesOverride(qint64 bytes)
{
    g_maxBytesOverride = bytes;
}

QString FileNameProblem(const QString &path)
{
    if (platform::FileNameRoundTrips(path))
        return QString();
    return DocumentFiles::tr("The file name is not valid UTF-8, so this program cannot use the file by that name.");
}

bool ReadsToAnEnd(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return true;
    // A stored file is always ready both ways, even opened for reading only;
    // a file the kernel feeds as events come (/proc/kmsg) answers "readable"
    // at most, and a read of it waits for the next event.
    pollfd probe{fd, POLLIN | POLLOUT, 0};
    int ready = 0;
    do
        ready = ::poll(&probe, 1, 0);
    while (ready < 0 && errno == EINTR);
    ::close(fd);
    return ready < 0 || (probe.revents & POLLOUT);
}

QString DocumentFileProblem(const QString &path)
{
    const QString nameProblem = FileNameProblem(path);
    if (!nameProblem.isEmpty())
        return nameProblem;
    const QFileInfo info(path);
    if (!info.exists() || info.isDir())
        return QString();
    if (!info.isFile())
        return DocumentFiles::tr("This is not a regular file.");
    if (info.size() > MaxDocumentBytes())
        return tooLargeReason();
    if (!ReadsToAnEnd(path))
        return DocumentFiles::tr("This file never ends: it passes on data as it comes, like a pipe.");
    return QString();
}

namespace {

// One walk over the characters: CR LF and a lone CR become LF (the text only
// ever shrinks, so it is written where it stands or straight into its final
// place), a NUL is noted, and the lines are indexed on the way. `read(i)`
// gives the i-th character of the source.
constexpr qsizetype kReleaseStep = qsizetype(4) << 20;

// No characters copied in bulk: every one goes through `read`.
struct NoBulk {
    qsizetype operator()(qsizetype, qsizetype, char16_t *) const { return 0; }
};

void prefaultForWriting(void *data, qsizetype bytes);

// `fresh` says that `out` is new memory: it is faulted in a step ahead of the
// writing, so that it grows only as fast as the source's pages go back.
template <typename Read, typename Bulk = NoBulk>
qsizetype convertLines(qsizetype n, Read read, char16_t *out, DocumentLines *lines, bool &nul,
                       ReleasableBytes *storage = nullptr, Bulk bulk = Bulk(), bool fresh = false)
{
    qsizetype i = 0;
    qsizetype w = 0;
    qsizetype lineStart = 0;
    qsizetype firstTab = -1;
    qsizetype nextRelease = storage || fresh ? 0 : n;
    const auto endLine = [&](qsizetype end) {
        if (!lines->measure)
            return;
        const qsizetype cut = std::min<qsizetype>(end - lineStart, lines->maxLine);
        int columns = int(cut);
        if (firstTab >= 0 && firstTab < lineStart + cut)
            columns = LineColumns(QStringView(out + lineStart, cut), lines->tabSize);
        lines->longest = std::max(lines->longest, columns);
    };
    while (i < n) {
        if (i >= nextRelease) {
            if (storage && i > 0)
                storage->releaseBefore(i - 1);
            if (fresh)
                prefaultForWriting(out + w, std::min(kReleaseStep, n - i) * qsizetype(sizeof(char16_t)));
            nextRelease = i + kReleaseStep;
        }
        // Ordinary characters, nearly all of them, in a loop of their own:
        // one compare each keeps them on the fast path.
        // After a bulk copy stops, a stretch goes one by one before the next
        // try: art is mostly high bytes, which would fail the try each time.
        const qsizetype runEnd = std::min(n, nextRelease);
        bool special = false;
        while (i < runEnd && !special) {
            const qsizetype copied = bulk(i, runEnd, out + w);
            i += copied;
            w += copied;
            for (const qsizetype stretch = std::min(runEnd, i + 16); i < stretch; ++i) {
                const char16_t c = read(i);
                if (c <= u'\r') {
                    special = true;
                    break;
                }
                out[w++] = c;
            }
        }
        if (!special)
            continue;
        char16_t c = read(i++);
        if (c == u'\r') {
            if (i < n && read(i) == u'\n')
                ++i;
            c = u'\n';
        }
        out[w++] = c;
        if (c == u'\n') {
            if (lines) {
                endLine(w - 1);
                lines->starts.push_back(w);
                lineStart = w;
                firstTab = -1;
            }
        } else if (c == u'\t') {
            if (firstTab < 0)
                firstTab = w - 1;
        } else if (c == 0) {
            nul = true;
        }
    }
    // The line list leaves out a last line that is empty.
    if (lines && w > lineStart)
        endLine(w);
    return w;
}

// Copies the ordinary characters from bytes[at, end) sixteen at a time, as
// long as none of the sixteen is at or below CR, the only bytes the walk must
// look at (on a page that reads every other byte as a character above CR).
// ASCII read as itself is widened, anything else goes through the table.
// Returns how many it copied.
class SingleByteBulk {
public:
    SingleByteBulk(const uchar *bytes, const char16_t *table) : src(bytes), table(table)
    {
        for (int b = u'\r' + 1; b < 256 && usable; ++b)
            usable = table[b] > u'\r';
        for (int b = u'\r' + 1; b < 0x80 && asciiIdentity; ++b)
            asciiIdentity = table[b] == b;
    }

    qsizetype operator()(qsizetype at, qsizetype end, char16_t *out) const
    {
        if (!usable)
            return 0;
        qsizetype k = 0;
        while (at + k + 16 <= end) {
            const uchar *s = src + at + k;
#if defined(__SSE2__)
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s));
            // A byte at or below CR is its own minimum with 13.
            if (_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(v, _mm_set1_epi8(u'\r')), v)))
                break;
            if (asciiIdentity && _mm_movemask_epi8(v) == 0) {
                const __m128i zero = _mm_setzero_si128();
                _mm_storeu_si128(reinterpret_cast<__m128i *>(out + k), _mm_unpacklo_epi8(v, zero));
                _mm_storeu_si128(reinterpret_cast<__m128i *>(out + k + 8), _mm_unpackhi_epi8(v, zero));
                k += 16;
                continue;
            }
#else
            bool plain = true;
            for (int j = 0; j < 16; ++j)
                plain &= s[j] > u'\r';
            if (!plain)
                break;
#endif
            for (int j = 0; j < 16; ++j)
                out[k + j] = table[s[j]];
            k += 16;
        }
        return k;
    }

private:
    const uchar *src;
    const char16_t *table;
    bool usable = true;
    bool asciiIdentity = true;
};

// Large memory about to be written from end to end is faulted in by one
// call, far cheaper than a fault for each of its pages. Kernels without
// MADV_POPULATE_WRITE refuse the advice, and the pages come one by one.
void prefaultForWriting(void *data, qsizetype bytes)
{
#ifndef MADV_POPULATE_WRITE
    constexpr int MADV_POPULATE_WRITE = 23;
#endif
    static const quintptr page = quintptr(sysconf(_SC_PAGESIZE));
    if (bytes < (qsizetype(1) << 20))
        return;
    const quintptr from = (quintptr(data) + page - 1) / page * page;
    const quintptr to = (quintptr(data) + quintptr(bytes)) / page * page;
    if (to > from)
        madvise(reinterpret_cast<void *>(from), size_t(to - from), MADV_POPULATE_WRITE);
}

void startLines(DocumentLines *lines, qsizetype size)
{
    if (!lines)
        return;
    lines->starts.clear();
    // About one line in 64 characters is a fair first guess for text.
    lines->starts.reserve(size_t(size / 64 + 1));
    lines->starts.push_back(0);
    lines->longest = -1;
}

} // namespace

void ToEditorLineBreaks(QString &text, bool *hasNul)
{
    bool nul = false;
    if (text.contains(QLatin1Char('\r'))) {
        char16_t *d = reinterpret_cast<char16_t *>(text.data());
        text.truncate(convertLines(text.size(), [d](qsizetype i) { return d[i]; }, d, nullptr, nul));
    } else {
        nul = text.contains(QChar(0));
    }
    if (hasNul)
        *hasNul = nul;
}

DocumentText DecodeDocumentBytes(const QByteArray &bytes, TextEncoding encoding, DocumentLines *lines,
                                 ReleasableBytes *storage)
{
    if (storage && bytes.constData() != storage->data())
        storage = nullptr;
    DocumentText result;
    const TextEncoding used = effectiveEncoding(bytes, encoding);
    bool hasNul = false;
    startLines(lines, bytes.size());
    if (const char16_t *table = SingleByteDecodeTable(CodePageOf(used))) {
        // A single-byte page decodes in the same walk that turns the breaks.
        const auto *src = reinterpret_cast<const uchar *>(bytes.constData());
        result.text = QString(bytes.size(), Qt::Uninitialized);
        char16_t *d = reinterpret_cast<char16_t *>(result.text.data());
        result.text.truncate(convertLines(bytes.size(), [src, table](qsizetype i) { return table[src[i]]; },
                                          d, lines, hasNul, storage, SingleByteBulk(src, table), true));
    } else {
        bool valid = true;
        result.text = decodeBytes(bytes, used, &valid);
        if (!valid) {
            result.text.clear();
            result.reason = invalidBytesReason(used);
            return result;
        }
        char16_t *d = reinterpret_cast<char16_t *>(result.text.data());
        result.text.truncate(
            convertLines(result.text.size(), [d](qsizetype i) { return d[i]; }, d, lines, hasNul));
    }
    if (hasNul) {
        result.text.clear();
        if (lines)
            lines->starts.clear();
        result.reason = DocumentFiles::tr("The file contains NUL characters, so it is not a text file.");
        return result;
    }
    result.ok = true;
    return result;
}

namespace {

// Below this a file is read into ordinary memory: its pages are too few to matter.
constexpr qint64 kReleasableFrom = qint64(1) << 20;

// Reads into [at, end) until it is full or the file ends; the count read, or
// -1 on an error.
qint64 readInto(QFile &file, char *at, qint64 room)
{
    qint64 got = 0;
    while (got < room) {
        const qint64 read = file.read(at + got, room - got);
        if (read < 0)
            return -1;
        if (read == 0)
            break;
        got += read;
    }
    return got;
}

// The rest of a file whose first `got` bytes are in `bytes`, growing it for
// as long as the file goes on.
DocumentBytes readRest(QFile &file, QByteArray bytes, qint64 got, qint64 maxBytes)
{
    DocumentBytes result;
    for (;;) {
        if (got == bytes.size()) {
            if (got > maxBytes) {
                result.reason = tooLargeReason();
                return result;
            }
            bytes.resize(got + qMax<qint64>(64 * 1024, got / 2));
        }
        const qint64 read = readInto(file, bytes.data() + got, bytes.size() - got);
        if (read < 0) {
            result.reason = file.errorString();
            return result;
        }
        got += read;
        if (got < bytes.size())
            break;
    }
    if (got > maxBytes) {
        result.reason = tooLargeReason();
        return result;
    }
    bytes.truncate(got);
    result.bytes = std::move(bytes);
    result.ok = true;
    return result;
}

} // namespace

std::shared_ptr<ReleasableBytes> ReleasableBytes::create(qsizetype capacity)
{
    void *memory = mmap(nullptr, size_t(capacity), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED)
        return nullptr;
    prefaultForWriting(memory, capacity);
    return std::shared_ptr<ReleasableBytes>(new ReleasableBytes(static_cast<char *>(memory), capacity));
}

ReleasableBytes::~ReleasableBytes()
{
    munmap(m_data, size_t(m_capacity));
}

void ReleasableBytes::releaseBefore(qsizetype offset)
{
    static const qsizetype page = qsizetype(sysconf(_SC_PAGESIZE));
    const qsizetype end = std::min(offset, m_capacity) / page * page;
    if (end <= m_released)
        return;
    madvise(m_data + m_released, size_t(end - m_released), MADV_DONTNEED);
    m_released = end;
}

DocumentBytes ReadDocumentBytes(const QString &path, qint64 maxBytes, bool releasable)
{
    DocumentBytes result;
    // Without blocking: a file that waits for data fails here rather than
    // keep the program from ever answering again.
    QFile file;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        result.reason = QString::fromLocal8Bit(std::strerror(errno));
        return result;
    }
    if (!file.open(fd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        result.reason = file.errorString();
        return result;
    }
    const qint64 size = file.size();
    if (size > maxBytes) {
        result.reason = tooLargeReason();
        return result;
    }
    // One byte more than the size, so that the end of the file shows without
    // growing the buffer; files that report no size (/proc) grow it in steps.
    qint64 got = 0;
    if (releasable && size >= kReleasableFrom) {
        if (std::shared_ptr<ReleasableBytes> storage = ReleasableBytes::create(size + 1)) {
            got = readInto(file, storage->data(), size + 1);
            if (got < 0) {
                result.reason = file.errorString();
                return result;
            }
            if (got <= size) {
                result.bytes = QByteArray::fromRawData(storage->data(), got);
                result.storage = std::move(storage);
                result.ok = true;
                return result;
            }
            // It grew while it was read: on in ordinary memory.
            QByteArray bytes(storage->data(), got);
            return readRest(file, std::move(bytes), got, maxBytes);
        }
    }
    QByteArray bytes(size + 1, Qt::Uninitialized);
    return readRest(file, std::move(bytes), got, maxBytes);
}

QString OpenErrorText(const QString &path, const QString &reason)
{
    return MessageText(Msg::string_openFileFailed) + platform::DisplayFileName(path) + QLatin1Char('\n') + reason;
}

WriteResult WriteFileSafely(const QString &path, const QByteArray &bytes)
{
    WriteResult result;
    result.reason = FileNameProblem(path);
    if (!result.reason.isEmpty())
        return result;
    const platform::SafeWriteResult written = platform::writeFileSafely(path, bytes);
    switch (written.status) {
    case platform::SafeWriteStatus::Written:
        result.ok = true;
        break;
    case platform::SafeWriteStatus::ReadOnly:
        result.reason = DocumentFiles::tr("The file is read-only.");
        break;
    case platform::SafeWriteStatus::NotRegular:
        result.reason = DocumentFiles::tr("This is not a regular file.");
        break;
    case platform::SafeWriteStatus::NoCopy:
        result.reason = DocumentFiles::tr("The file can only be written in place, and no copy of its old "
                                          "contents could be kept first: %1")
                            .arg(written.reason);
        break;
    case platform::SafeWriteStatus::Failed:
        result.reason = written.reason;
        break;
    }
    return result;
}

QString WriteErrorText(const QString &path, const QString &reason)
{
    return platform::DisplayFileName(path) + QLatin1Char('\n') + reason;
}
