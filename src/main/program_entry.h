#pragma once

#include "main/app_forms.h"

#include <QStringList>

#include <functional>

class QApplication;

using FormsFactory = std::function<AppForms(const QStringList &arguments)>;

// The process entry after the application object exists: configures it,
// creates the windows, shows the main one and runs the message loop. An
// exception that escapes any of this is shown in an error box (with an empty
// text when it carries no message) and the program ends normally. Returns the
// process exit code, which is 0 either way.
int RunProgram(QApplication &app, const FormsFactory &createForms = CreateForms);
