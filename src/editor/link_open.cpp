#include "editor/link_open.h"

#include "platform/file_names.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cstdlib>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The schemes the link finder recognises.
const QStringList &linkSchemes()
{
    static const QStringList schemes = {
        QStringLiteral("http"),   QStringLiteral("https"),  QStringLiteral("ftp"),
        QStringLiteral("ftps"),   QStringLiteral("file"),   QStringLiteral("gopher"),
        QStringLiteral("news"),   QStringLiteral("nntp"),   QStringLiteral("telnet"),
        QStringLiteral("wais"),   QStringLiteral("prospero")};
    return schemes;
}

QUrl mailUrl(const QString &address)
{
    // Without a "?" the first section is the whole address.
    const QString bare = address.section(QLatin1Char('?'), 0, 0);
    if (bare.isEmpty() || !bare.contains(QLatin1Char('@')))
        return QUrl();
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(bare, QUrl::TolerantMode);
    return url.isValid() ? url : QUrl();
}

// The first bytes of a desktop entry, by which launchers know one whatever
// its name. A file that claims no size (/proc) is not read: a read of one
// may take what it hands out from everybody else, or wait.
bool startsAsDesktopEntry(const QByteArray &path, off_t size)
{
    if (size <= 0)
        return false;
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char head[64] = {};
    const ssize_t got = ::read(fd, head, sizeof head);
    ::close(fd);
    if (got <= 0)
        return false;
    const QByteArray start(head, got);
    return start.contains("[Desktop Entry]") || start.contains("[KDE Desktop Entry]")
        || start.startsWith("[Desktop Action");
}

bool opensAProgram(const QString &path)
{
    const QByteArray encoded = QFile::encodeName(path);
    struct stat status {};
    if (::stat(encoded.constData(), &status) != 0)
        return true;
    if (S_ISDIR(status.st_mode))
        return false;
    if (!S_ISREG(status.st_mode) || (status.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)))
        return true;
    return QFileInfo(path).suffix().compare(QLatin1String("desktop"), Qt::CaseInsensitive) == 0
        || startsAsDesktopEntry(encoded, status.st_size);
}

// The text a link names as a path: after "//" and an empty host or
// "localhost", or, when what follows "//" names something in the root folder,
// from the root ("file://tmp/notes.txt" is /tmp/notes.txt). Any other host is
// no file here: empty.
QString linkPathText(const QString &rest)
{
    if (!rest.startsWith(QLatin1String("//")))
        return rest.startsWith(QLatin1Char('/')) ? rest : QString();
    const QString authority = rest.mid(2);
    const qsizetype slash = authority.indexOf(QLatin1Char('/'));
    const QString first = authority.left(slash);
    const QString after = slash < 0 ? QStringLiteral("/") : authority.mid(slash);
    if (first.isEmpty() || first.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return after;
    const QByteArray top = "/" + QByteArray::fromPercentEncoding(first.toUtf8());
    struct stat status {};
    if (top.indexOf('/', 1) < 0 && ::lstat(top.constData(), &status) == 0)
        return QLatin1Char('/') + authority;
    return QString();
}

// The one local file a "file:" link stands for, resolved to the file itself
// (no symbolic link, no "." or ".." left): the path that is checked is
// exactly the path the desktop is handed, whatever its opener makes of hosts
// and dots. Empty when the link names no existing file here.
QString fileLinkPath(const QString &text)
{
    QString path = linkPathText(text.mid(5));
    // As in every URL, a query or a fragment is no part of the path.
    for (const QChar stop : {QLatin1Char('?'), QLatin1Char('#')}) {
        const qsizetype at = path.indexOf(stop);
        if (at >= 0)
            path.truncate(at);
    }
    if (path.isEmpty())
        return QString();
    const QString name = platform::DecodeFileName(QByteArray::fromPercentEncoding(path.toUtf8()));
    if (!platform::FileNameRoundTrips(name))
        return QString();
    char *resolved = ::realpath(QFile::encodeName(name).constData(), nullptr);
    if (!resolved)
        return QString();
    const QString real = QFile::decodeName(resolved);
    std::free(resolved);
    return real;
}

} // namespace

QUrl LinkUrl(const QString &text)
{
    static const QLatin1String mailto("mailto:");
    if (text.startsWith(mailto, Qt::CaseInsensitive))
        return mailUrl(text.mid(mailto.size()));

    QString candidate = text;
    if (candidate.startsWith(QLatin1String("www."), Qt::CaseInsensitive))
        candidate.prepend(QLatin1String("http://"));
    if (candidate.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
        const QString path = fileLinkPath(candidate);
        if (path.isEmpty() || opensAProgram(path))
            return QUrl();
        return QUrl::fromLocalFile(path);
    }
    const QUrl url(candidate, QUrl::TolerantMode);
    if (!url.isValid() || !linkSchemes().contains(url.scheme().toLower()))
        return QUrl();
    return url;
}
