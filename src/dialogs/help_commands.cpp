/*
 * Connects three help actions to their handlers and gives each target what it needs. The readme
 * and About dialogs read their members while being shown, so the handlers set these before exec(),
 * which returns only when the dialog closes.
 */
#include "dialogs/form02_about.h"
#include "dialogs/form06_readMe.h"
#include "dialogs/program_addresses.h"
#include "main/form01_main.h"
#include "messages/message_table.h"
#include "platform/seams.h"

#include <QAction>

void TformMain::Readme1Click()
{
    if (!formReadMe)
        return;
    // Worked out at each click, so the file follows the language whose messages are loaded at that
    // moment.
    formReadMe->readMeFile = ReadMeFileName(programFolder, MessageText(Msg::string_languageFile));
    formReadMe->exec();
}

void TformMain::Reportbug1Click()
{
    // A desktop without a mail program opens nothing; there is nothing to add.
    const QUrl url =
        MailUrl(CurrentProgramAddresses().supportEmail, tr("Orvane bug report"), BugReportBody(programVersion));
    if (!url.isEmpty())
        platform::desktop().openUrl(url);
}

void TformMain::About1Click()
{
    FinishStart();
    if (!formAbout)
        return;
    formAbout->programPath = programPath;
    formAbout->programVersion = programVersion;
    formAbout->exec();
}

// Meant to run once: a second call would connect the handlers again, and one click would then run
// them twice.
void TformMain::connectHelpCommands()
{
    Readme1->setEnabled(true);
    About1->setEnabled(true);
    // Without a support address there is nowhere to send a report to.
    const bool canReport = !CurrentProgramAddresses().supportEmail.isEmpty();
    Reportbug1->setEnabled(canReport);
    Reportbug1->setVisible(canReport);
    connect(Readme1, &QAction::triggered, this, &TformMain::Readme1Click);
    connect(Reportbug1, &QAction::triggered, this, &TformMain::Reportbug1Click);
    connect(About1, &QAction::triggered, this, &TformMain::About1Click);
}
