#include "documents/text_loader.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cstring>
#include <memory>
#include <vector>

namespace {

// The short form needs only the mark; it stops after the fifth byte.
constexpr qint64 kShortLength = 5;
constexpr qint64 kChunk = 256 * 1024;

const char kTempTemplate[] = "orvtmp-XXXXXX.nfo";

QString g_tempFilePath;
QString g_programFolder;

struct ReadResult {
    qint64 count = 0;
    bool failed = false;
};

// Reads until `want` bytes have come or the device reports its end.
ReadResult readUpTo(QIODevice &source, char *buffer, qint64 want)
{
    ReadResult result;
    while (result.count < want) {
        const qint64 got = source.read(buffer + result.count, want - result.count);
        if (got < 0) {
            result.failed = true;
            break;
        }
        if (got == 0)
            break;
        result.count += got;
    }
    return result;
}

// The code units a file is looked at in: bytes, or 16-bit units in the
// file's byte order, so that a CR inside a UTF-16 character (U+0D0D is the
// bytes 0D 0D) is never taken for one.
struct Units {
    bool wide = false;
    bool bigEndian = false;
};

// Walks a byte stream in units across chunk boundaries. A wide unit split
// between two chunks waits for its second byte; a last odd byte is no unit.
class UnitWalker {
public:
    explicit UnitWalker(Units units) : m_units(units) {}

    template <typename Fn>
    void walk(const char *data, qint64 size, Fn &&unit)
    {
        const auto *bytes = reinterpret_cast<const uchar *>(data);
        if (!m_units.wide) {
            for (qint64 i = 0; i < size; ++i)
                unit(char16_t(bytes[i]));
            return;
        }
        qint64 i = 0;
        if (m_pending >= 0 && size > 0) {
            unit(combine(uchar(m_pending), bytes[0]));
            m_pending = -1;
            i = 1;
        }
        for (; i + 1 < size; i += 2)
            unit(combine(bytes[i], bytes[i + 1]));
        if (i < size)
            m_pending = bytes[i];
    }

    // The odd last byte of a wide stream, or -1.
    int pending() const { return m_pending; }

private:
    char16_t combine(uchar first, uchar second) const
    {
        return m_units.bigEndian ? char16_t(first << 8 | second) : char16_t(second << 8 | first);
    }

    Units m_units;
    int m_pending = -1;
};

// Finds the first doubled CR.
class DoubledCrScanner {
public:
    explicit DoubledCrScanner(Units units) : m_units(units), m_walker(units) {}

    bool feed(const char *data, qint64 size)
    {
        if (m_found || size <= 0)
            return m_found;
        if (!m_units.wide)
            return feedBytes(data, size);
        m_walker.walk(data, size, [this](char16_t u) {
            m_found = m_found || (u == u'\r' && m_previousWasCr);
            m_previousWasCr = u == u'\r';
        });
        return m_found;
    }

private:
    // Bytes go through memchr: the common file has no CR pair at all.
    bool feedBytes(const char *data, qint64 size)
    {
        if (m_previousWasCr && data[0] == '\r')
            return m_found = true;
        const char *p = data;
        const char *const end = data + size;
        while (const void *cr = std::memchr(p, '\r', size_t(end - p))) {
            p = static_cast<const char *>(cr) + 1;
            if (p < end && *p == '\r')
                return m_found = true;
        }
        m_previousWasCr = data[size - 1] == '\r';
        return false;
    }

    Units m_units;
    UnitWalker m_walker;
    bool m_found = false;
    bool m_previousWasCr = false;
};

// Writes the cleaned form of a stream, unit by unit: a CR right after a CR is
// dropped, an LF gets a CR before it unless the unit before it (in the
// source) was a CR. That is the same as collapsing every run of CRs to one
// and then turning every line end into CR LF, while a lone CR stays as it is.
class CleanCopyWriter {
public:
    CleanCopyWriter(QFile &file, Units units) : m_file(file), m_units(units), m_walker(units) {}

    bool feed(const char *data, qint64 size)
    {
        m_out.resize(size_t(size) * 2 + 4);
        m_length = 0;
        m_walker.walk(data, size, [this](char16_t u) {
            if (u == u'\r') {
                if (!m_previousWasCr)
                    put(u'\r');
                m_previousWasCr = true;
            } else if (u == u'\n') {
                if (!m_previousWasCr)
                    put(u'\r');
                put(u'\n');
                m_previousWasCr = false;
            } else {
                put(u);
                m_previousWasCr = false;
            }
        });
        return m_file.write(m_out.data(), m_length) == m_length;
    }

    // The odd byte a wide stream ended with goes into the copy as it was.
    bool finish()
    {
        if (m_walker.pending() < 0)
            return true;
        const char last = char(m_walker.pending());
        return m_file.write(&last, 1) == 1;
    }

private:
    void put(char16_t u)
    {
        char *d = m_out.data() + m_length;
        if (!m_units.wide) {
            d[0] = char(u);
            m_length += 1;
        } else if (m_units.bigEndian) {
            d[0] = char(u >> 8);
            d[1] = char(u & 0xFF);
            m_length += 2;
        } else {
            d[0] = char(u & 0xFF);
            d[1] = char(u >> 8);
            m_length += 2;
        }
    }

    QFile &m_file;
    Units m_units;
    UnitWalker m_walker;
    std::vector<char> m_out;
    qint64 m_length = 0;
    bool m_previousWasCr = false;
};

// Creates the copy exclusively under a fresh name in the first folder that
// takes it.
std::unique_ptr<QTemporaryFile> createTempCopy()
{
    for (const QString &folder : TempFolderCandidates()) {
        auto file = std::make_unique<QTemporaryFile>(QDir(folder).filePath(QLatin1String(kTempTemplate)));
        file->setAutoRemove(false);
        if (file->open())
            return file;
    }
    return nullptr;
}

BomEncoding bomOf(const char *head, qint64 count)
{
    // Missing mark bytes count as 0.
    uchar mark[3] = {0, 0, 0};
    for (qint64 i = 0; i < 3 && i < count; ++i)
        mark[i] = uchar(head[i]);
    if (mark[0] == 0xEF && mark[1] == 0xBB && mark[2] == 0xBF)
        return BomEncoding::Utf8;
    if (mark[0] == 0xFF && mark[1] == 0xFE)
        return BomEncoding::Utf16LE;
    if (mark[0] == 0xFE && mark[1] == 0xFF)
        return BomEncoding::Utf16BE;
    return BomEncoding::None;
}

Units unitsFor(BomEncoding bom, TextEncoding readAs)
{
    switch (readAs) {
    case TextEncoding::Utf16LE: return Units{true, false};
    case TextEncoding::Utf16BE: return Units{true, true};
    case TextEncoding::None: break;
    default: return Units{};
    }
    if (bom == BomEncoding::Utf16LE)
        return Units{true, false};
    if (bom == BomEncoding::Utf16BE)
        return Units{true, true};
    return Units{};
}

// Writes the whole cleaned file from `bytes` (all the file) or, when that is
// null, from the source read again from its start. Any failure removes the
// partial copy.
bool writeCleanCopy(QIODevice &source, const QByteArray *bytes, Units units)
{
    std::unique_ptr<QTemporaryFile> copy = createTempCopy();
    if (!copy)
        return false;
    const QString copyPath = copy->fileName();
    CleanCopyWriter writer(*copy, units);
    bool ok = true;
    if (bytes) {
        for (qint64 at = 0; ok && at < bytes->size(); at += kChunk)
            ok = writer.feed(bytes->constData() + at, qMin(kChunk, bytes->size() - at));
    } else {
        ok = source.seek(0);
        std::vector<char> chunk(kChunk);
        while (ok) {
            const ReadResult read = readUpTo(source, chunk.data(), kChunk);
            // A partial text must never stand in for the file.
            ok = !read.failed && (read.count == 0 || writer.feed(chunk.data(), read.count));
            if (read.count < kChunk)
                break;
        }
    }
    ok = ok && writer.finish() && copy->flush();
    copy->close();
    ok = ok && copy->error() == QFileDevice::NoError;
    if (!ok) {
        QFile::remove(copyPath);
        return false;
    }
    g_tempFilePath = copyPath;
    return true;
}

} // namespace

BomEncoding CheckEncodingAndLineEnding(QIODevice &source, bool &tempWritten, bool scanWhole,
                                       TextEncoding readAs)
{
    tempWritten = false;
    if (!source.isOpen() || !source.isReadable())
        return BomEncoding::None;

    if (!scanWhole) {
        char head[kShortLength];
        const ReadResult read = readUpTo(source, head, kShortLength);
        return bomOf(head, read.count);
    }

    // A device that cannot go back to its start keeps what it delivered.
    const bool keep = source.isSequential();
    QByteArray kept;
    std::vector<char> chunk(kChunk);
    ReadResult read = readUpTo(source, chunk.data(), kChunk);
    const BomEncoding bom = bomOf(chunk.data(), read.count);
    const Units units = unitsFor(bom, readAs);
    DoubledCrScanner scanner(units);
    bool doubledCr = false;
    for (;;) {
        if (read.failed)
            return bom;
        if (keep)
            kept.append(chunk.data(), read.count);
        doubledCr = scanner.feed(chunk.data(), read.count);
        if (read.count < kChunk || (doubledCr && !keep))
            break;
        read = readUpTo(source, chunk.data(), kChunk);
    }
    if (doubledCr)
        tempWritten = writeCleanCopy(source, keep ? &kept : nullptr, units);
    return bom;
}

BomEncoding CheckEncodingAndLineEnding(const QByteArray &bytes, bool &tempWritten, TextEncoding readAs)
{
    tempWritten = false;
    const BomEncoding bom = bomOf(bytes.constData(), bytes.size());
    const Units units = unitsFor(bom, readAs);
    DoubledCrScanner scanner(units);
    if (scanner.feed(bytes.constData(), bytes.size())) {
        QBuffer unused;
        tempWritten = writeCleanCopy(unused, &bytes, units);
    }
    return bom;
}

BomEncoding CheckEncodingAndLineEnding(const QString &path, bool &tempWritten, bool scanWhole,
                                       TextEncoding readAs)
{
    tempWritten = false;
    QFile file(path);
    // Unbuffered, so that the short form really stops after five bytes and
    // the long form reads in our own chunks.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return BomEncoding::None;
    return CheckEncodingAndLineEnding(file, tempWritten, scanWhole, readAs);
}

QString TempFilePath()
{
    return g_tempFilePath;
}

void SetLoaderProgramFolder(const QString &folder)
{
    g_programFolder = folder;
}

QString LoaderProgramFolder()
{
    if (!g_programFolder.isEmpty())
        return g_programFolder;
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QString();
}

QStringList TempFolderCandidates()
{
    QStringList folders;
    const auto add = [&folders](const QString &folder) {
        if (folder.isEmpty())
            return;
        const QString absolute = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
        if (!folders.contains(absolute))
            folders.append(absolute);
    };
    add(qEnvironmentVariable("TEMP"));
    add(QDir::tempPath());
    add(LoaderProgramFolder());
    return folders;
}

TextEncoding EncodingOfBom(BomEncoding bom)
{
    switch (bom) {
    case BomEncoding::Utf8: return TextEncoding::Utf8;
    case BomEncoding::Utf16LE: return TextEncoding::Utf16LE;
    case BomEncoding::Utf16BE: return TextEncoding::Utf16BE;
    case BomEncoding::None: return TextEncoding::None;
    }
    return TextEncoding::None;
}
