#pragma once
// Who makes the program and where users reach them: the one place that holds
// these texts. The e-mail, homepage and donation addresses are build
// settings (ORVANE_SUPPORT_EMAIL, ORVANE_HOMEPAGE_URL, ORVANE_DONATION_URL);
// an empty one hides its link and, for the e-mail, the bug-report command.

#include <QString>
#include <QUrl>

struct ProgramAddresses {
    QString author;      // the "Programmed by" line names it
    QString year;        // of this version, for the copyright line
    QString supportEmail;
    QString homepageUrl;
    QString donationUrl;
};

// The addresses in force: the build's, unless a test has set others.
const ProgramAddresses &CurrentProgramAddresses();
// The build's own addresses.
ProgramAddresses BuiltInProgramAddresses();
void SetProgramAddresses(const ProgramAddresses &addresses);

// "mailto:" + address + "?subject=" + subject, and "&body=" + body when
// there is one; an empty URL for no address.
QUrl MailUrl(const QString &address, const QString &subject, const QString &body = QString());

// The start of a bug report: the program's version and the system it runs
// on (distribution, kernel, processor, Qt and its platform), lines ending in
// CR LF as mail addresses want them, then a question for the user.
QString BugReportBody(const QString &programVersion);
