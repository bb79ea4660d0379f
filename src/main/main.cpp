#include "main/app_forms.h"
#include "main/form01_main.h"
#include "main/orvane_application.h"

int main(int argc, char *argv[])
{
    OrvaneApplication app(argc, argv);
    ConfigureApplication(app);

    // The program's own path comes first, resolved, whatever argv[0] says.
    QStringList arguments = QCoreApplication::arguments();
    if (arguments.isEmpty())
        arguments.append(QString());
    arguments[0] = QCoreApplication::applicationFilePath();

    AppForms forms = CreateForms(arguments);
    forms.main->show();
    app.exec();
    return 0;
}
