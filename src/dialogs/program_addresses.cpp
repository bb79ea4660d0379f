/*
 * Holds the single set of addresses that the dialogs and help commands read, and builds mail links
 * and the opening text of a bug report from what callers pass in. The set starts as the build's
 * values at its first use; SetProgramAddresses replaces it as a whole.
 */
#include "dialogs/program_addresses.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QSysInfo>
#include <QUrlQuery>

// Set by the build (src/CMakeLists.txt); empty unless the packager gives them.
#ifndef ORVANE_SUPPORT_EMAIL
#define ORVANE_SUPPORT_EMAIL ""
#endif
#ifndef ORVANE_HOMEPAGE_URL
#define ORVANE_HOMEPAGE_URL ""
#endif
#ifndef ORVANE_DONATION_URL
#define ORVANE_DONATION_URL ""
#endif

namespace {

ProgramAddresses &addressesInForce()
{
    // Built at the first call, so it does not depend on the order in which static objects are set
    // up. Assigning to it also changes what references already obtained from
    // CurrentProgramAddresses show.
    static ProgramAddresses addresses = BuiltInProgramAddresses();
    return addresses;
}

} // namespace

ProgramAddresses BuiltInProgramAddresses()
{
    ProgramAddresses addresses;
    // The name of a group, which a language file translates where it shows.
    addresses.author = QStringLiteral(QT_TRANSLATE_NOOP("TformAbout", "The Orvane developers"));
    addresses.year = QStringLiteral("2026");
    // Trimming turns a setting of nothing but blanks into an empty one, which counts as no
    // address.
    addresses.supportEmail = QStringLiteral(ORVANE_SUPPORT_EMAIL).trimmed();
    addresses.homepageUrl = QStringLiteral(ORVANE_HOMEPAGE_URL).trimmed();
    addresses.donationUrl = QStringLiteral(ORVANE_DONATION_URL).trimmed();
    return addresses;
}

const ProgramAddresses &CurrentProgramAddresses()
{
    return addressesInForce();
}

void SetProgramAddresses(const ProgramAddresses &addresses)
{
    addressesInForce() = addresses;
}

QUrl MailUrl(const QString &address, const QString &subject, const QString &body)
{
    if (address.isEmpty())
        return QUrl();
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(address);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("subject"), subject);
    if (!body.isEmpty())
        query.addQueryItem(QStringLiteral("body"), body);
    url.setQuery(query);
    return url;
}

QString BugReportBody(const QString &programVersion)
{
    // qVersion() names the Qt library running now, which may differ from the one built against.
    const QString system = QSysInfo::prettyProductName() + QStringLiteral(", ") + QSysInfo::kernelType()
        + QLatin1Char(' ') + QSysInfo::kernelVersion() + QLatin1Char(' ') + QSysInfo::currentCpuArchitecture()
        + QStringLiteral(", Qt ") + QString::fromLatin1(qVersion()) + QStringLiteral(" (")
        + QGuiApplication::platformName() + QLatin1Char(')');
    const QString lineEnd = QStringLiteral("\r\n");
    return QStringLiteral("Orvane ") + programVersion + lineEnd
        + QCoreApplication::translate("TformMain", "System: %1").arg(system) + lineEnd + lineEnd
        + QCoreApplication::translate("TformMain", "What happened, and what did you expect?") + lineEnd;
}
