#include "documents/document_files.h"

#include "messages/message_table.h"
#include "platform/file_names.h"
#include "platform/safe_write.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {

// The context of this file's texts, spelled at each call so that the
// translation tools find it.
struct DocumentFiles {
    Q_DECLARE_TR_FUNCTIONS(DocumentFiles)
};

qint64 g_maxBytesOverride = 0;

QString tooLargeReason()
{
    return DocumentFiles::tr("The file is larger than %1 MB, the most this program opens.")
        .arg(MaxDocumentBytes() / (1024 * 1024));
}

// The encoding decodeBytes really reads: None stands for the mark, else ANSI.
TextEncoding effectiveEncoding(const QByteArray &bytes, TextEncoding encoding)
{
    if (encoding != TextEncoding::None)
        return encoding;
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

void ToEditorLineBreaks(QString &text, bool *hasNul)
{
    const qsizetype n = text.size();
    const char16_t *src = reinterpret_cast<const char16_t *>(text.constData());
    bool nul = false;
    qsizetype i = 0;
    for (; i < n; ++i) {
        const char16_t c = src[i];
        if (c == u'\r')
            break;
        nul = nul || c == 0;
    }
    if (i < n) {
        // The text only ever shrinks, so it is rewritten where it stands.
        char16_t *d = reinterpret_cast<char16_t *>(text.data());
        qsizetype w = i;
        for (; i < n; ++i) {
            const char16_t c = d[i];
            if (c == u'\r') {
                d[w++] = u'\n';
                if (i + 1 < n && d[i + 1] == u'\n')
                    ++i;
                continue;
            }
            nul = nul || c == 0;
            d[w++] = c;
        }
        text.truncate(w);
    }
    if (hasNul)
        *hasNul = nul;
}

DocumentText DecodeDocumentBytes(const QByteArray &bytes, TextEncoding encoding)
{
    DocumentText result;
    const TextEncoding used = effectiveEncoding(bytes, encoding);
    bool valid = true;
    result.text = decodeBytes(bytes, used, &valid);
    if (!valid) {
        result.text.clear();
        result.reason = invalidBytesReason(used);
        return result;
    }
    bool hasNul = false;
    ToEditorLineBreaks(result.text, &hasNul);
    if (hasNul) {
        result.text.clear();
        result.reason = DocumentFiles::tr("The file contains NUL characters, so it is not a text file.");
        return result;
    }
    result.ok = true;
    return result;
}

DocumentBytes ReadDocumentBytes(const QString &path, qint64 maxBytes)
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
    QByteArray bytes(size + 1, Qt::Uninitialized);
    qint64 got = 0;
    for (;;) {
        if (got == bytes.size()) {
            if (got > maxBytes) {
                result.reason = tooLargeReason();
                return result;
            }
            bytes.resize(got + qMax<qint64>(64 * 1024, got / 2));
        }
        const qint64 read = file.read(bytes.data() + got, bytes.size() - got);
        if (read < 0) {
            result.reason = file.errorString();
            return result;
        }
        if (read == 0)
            break;
        got += read;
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
