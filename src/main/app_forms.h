#pragma once

#include <QStringList>

#include <memory>
#include <vector>

class QWidget;
class TformMain;
class TformAbout;
class TformOptions;
class TformGoto;
class TformMyFind;
class TformReadMe;
class TformFileInfo;
class TformAddExtension;

// The eight windows that live for the whole run, the main window first.
struct AppForms {
    std::unique_ptr<TformMain> main;
    TformAbout *about = nullptr;            // the others belong to the main window
    TformOptions *options = nullptr;
    TformGoto *gotoLine = nullptr;
    TformMyFind *myFind = nullptr;
    TformReadMe *readMe = nullptr;
    TformFileInfo *fileInfo = nullptr;
    TformAddExtension *addExtension = nullptr;
    std::vector<QWidget *> creationOrder;

    AppForms();
    ~AppForms();
    AppForms(AppForms &&) noexcept;
};

// Creates the windows in their fixed order; only the caller shows the main one.
AppForms CreateForms(const QStringList &arguments);
