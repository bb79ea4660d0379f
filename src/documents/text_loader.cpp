#include "documents/text_loader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <memory>
#include <vector>

namespace {

// Bytes 0 to 400 are searched for a doubled CR; only a file that has one is
// read any further.
constexpr qint64 kScanLength = 401;
// The short form needs only the mark; it stops after the fifth byte.
constexpr qint64 kShortLength = 5;
constexpr qint64 kChunk = 64 * 1024;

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

// Writes the cleaned form of a byte stream: a CR right after a CR is dropped,
// an LF gets a CR before it unless the byte before it (in the source) was a
// CR. That is the same as collapsing every run of CRs to one and then turning
// every line end into CR LF, while a lone CR stays as it is.
class CleanCopyWriter {
public:
    explicit CleanCopyWriter(QFile &file) : m_file(file) {}

    bool feed(const char *data, qint64 size)
    {
        m_out.resize(size_t(size) * 2);
        char *dst = m_out.data();
        char *const start = dst;
        for (qint64 i = 0; i < size; ++i) {
            const char b = data[i];
            if (b == '\r') {
                if (!m_previousWasCr)
                    *dst++ = '\r';
                m_previousWasCr = true;
            } else if (b == '\n') {
                if (!m_previousWasCr)
                    *dst++ = '\r';
                *dst++ = '\n';
                m_previousWasCr = false;
            } else {
                *dst++ = b;
                m_previousWasCr = false;
            }
        }
        const qint64 length = dst - start;
        return m_file.write(start, length) == length;
    }

private:
    QFile &m_file;
    std::vector<char> m_out;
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

BomEncoding bomOf(const uchar mark[3])
{
    if (mark[0] == 0xEF && mark[1] == 0xBB && mark[2] == 0xBF)
        return BomEncoding::Utf8;
    if (mark[0] == 0xFF && mark[1] == 0xFE)
        return BomEncoding::Utf16LE;
    if (mark[0] == 0xFE && mark[1] == 0xFF)
        return BomEncoding::Utf16BE;
    return BomEncoding::None;
}

// Writes the whole cleaned file: the bytes already read, then the rest of
// the source. Any failure removes the partial copy.
bool writeCleanCopy(QIODevice &source, const char *head, qint64 headLength)
{
    std::unique_ptr<QTemporaryFile> copy = createTempCopy();
    if (!copy)
        return false;
    const QString copyPath = copy->fileName();
    CleanCopyWriter writer(*copy);
    bool ok = writer.feed(head, headLength);
    if (ok && headLength == kScanLength) {
        std::vector<char> chunk(kChunk);
        for (;;) {
            const ReadResult read = readUpTo(source, chunk.data(), kChunk);
            // A partial text must never stand in for the file.
            if (read.failed) {
                ok = false;
                break;
            }
            if (read.count > 0 && !writer.feed(chunk.data(), read.count)) {
                ok = false;
                break;
            }
            if (read.count < kChunk)
                break;
        }
    }
    ok = ok && copy->flush();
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

BomEncoding CheckEncodingAndLineEnding(QIODevice &source, bool &tempWritten, bool scanWhole)
{
    tempWritten = false;
    if (!source.isOpen() || !source.isReadable())
        return BomEncoding::None;

    char head[kScanLength];
    const ReadResult read = readUpTo(source, head, scanWhole ? kScanLength : kShortLength);
    // Missing mark bytes count as 0.
    uchar mark[3] = {0, 0, 0};
    for (qint64 i = 0; i < 3 && i < read.count; ++i)
        mark[i] = uchar(head[i]);
    const BomEncoding bom = bomOf(mark);
    if (!scanWhole || read.failed)
        return bom;

    bool doubledCr = false;
    for (qint64 i = 1; i < read.count && !doubledCr; ++i)
        doubledCr = head[i] == '\r' && head[i - 1] == '\r';
    if (doubledCr)
        tempWritten = writeCleanCopy(source, head, read.count);
    return bom;
}

BomEncoding CheckEncodingAndLineEnding(const QString &path, bool &tempWritten, bool scanWhole)
{
    tempWritten = false;
    QFile file(path);
    // Unbuffered, so that the short form really stops after five bytes and
    // the long form reads in our own chunks.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return BomEncoding::None;
    return CheckEncodingAndLineEnding(file, tempWritten, scanWhole);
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
