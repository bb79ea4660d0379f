/*
 * Turns a found link into a URL, or an invalid QUrl at the first failed check: mail links branch
 * off early, while the others are parsed, matched against the scheme list and, when local, looked
 * up on disk.
 */
#include "editor/link_open.h"

#include <QFileInfo>
#include <QStringList>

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

bool opensAProgram(const QUrl &url)
{
    const QFileInfo target(url.toLocalFile());
    if (!target.exists())
        return false;
    // Directories usually carry the execute bit on Unix, so isFile() keeps folder links openable;
    // a desktop entry is refused by its suffix alone, executable or not.
    return (target.isFile() && target.isExecutable())
        || target.suffix().compare(QLatin1String("desktop"), Qt::CaseInsensitive) == 0;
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
    const QUrl url(candidate, QUrl::TolerantMode);
    // Text without a scheme yields an empty one, which the list does not hold, so it is refused
    // too.
    if (!url.isValid() || !linkSchemes().contains(url.scheme().toLower()))
        return QUrl();
    if (url.isLocalFile() && opensAProgram(url))
        return QUrl();
    return url;
}
