#include "main/program_entry.h"

#include "main/command_line.h"
#include "main/form01_main.h"
#include "main/orvane_application.h"
#include "messages/localization.h"
#include "messages/message_boxes.h"
#include "platform/file_names.h"

#include <QLocale>

#include <exception>

int RunProgram(QApplication &app, const FormsFactory &createForms)
{
    try {
        ConfigureApplication(app);

        // The program's own path comes first, resolved, whatever argv[0] says.
        QStringList arguments = platform::CommandLineArguments();
        if (arguments.isEmpty())
            arguments.append(QString());
        arguments[0] = QCoreApplication::applicationFilePath();

        // The language is chosen once, before any window takes its texts;
        // the path is the one the main window will call `programPath`.
        LoadLanguageAtStart(app, LongPathName(arguments[0]), QLocale::system().name());

        AppForms forms = createForms(arguments);
        forms.main->AfterFirstPaint(&SetProgramIcon, TformMain::Unpainted::Skip);
        forms.main->show();
        app.exec();
    } catch (const std::exception &error) {
        // The windows are gone by now; the box stands on its own.
        ErrorBox(QString::fromLocal8Bit(error.what()));
    } catch (...) {
        ErrorBox(QString());
    }
    return 0;
}
