#include "main/app_forms.h"

#include "dialogs/form02_about.h"
#include "dialogs/form06_readMe.h"
#include "documents/form07_fileInfo.h"
#include "editor/form04_goto.h"
#include "main/form01_main.h"
#include "messages/message_boxes.h"
#include "options/form03_options.h"
#include "options/form08_extension.h"
#include "search/form05_myFind.h"

AppForms::AppForms() = default;
AppForms::~AppForms() = default;
AppForms::AppForms(AppForms &&) noexcept = default;

namespace {

// The seven windows that belong to the main one, made in their fixed order.
std::vector<QWidget *> createOtherForms(TformMain *main)
{
    QWidget *owner = main;
    main->formAbout = new TformAbout(owner);
    main->formOptions = new TformOptions(owner);
    main->formGoto = new TformGoto(owner);
    main->formMyFind = new TformMyFind(main);
    SetFindWindow(main->formMyFind);
    main->formReadMe = new TformReadMe(owner);
    main->formFileInfo = new TformFileInfo(owner);
    main->formAddExtension = new TformAddExtension(owner);
    return {main->formAbout, main->formOptions, main->formGoto, main->formMyFind,
            main->formReadMe, main->formFileInfo, main->formAddExtension};
}

} // namespace

AppForms CreateForms(const QStringList &arguments)
{
    AppForms forms;
    forms.main = std::make_unique<TformMain>(arguments);
    TformMain *main = forms.main.get();
    SetMessageBoxParent(main);
    forms.creationOrder.push_back(main);
    for (QWidget *form : createOtherForms(main))
        forms.creationOrder.push_back(form);
    forms.about = main->formAbout;
    forms.options = main->formOptions;
    forms.gotoLine = main->formGoto;
    forms.myFind = main->formMyFind;
    forms.readMe = main->formReadMe;
    forms.fileInfo = main->formFileInfo;
    forms.addExtension = main->formAddExtension;
    return forms;
}

AppForms CreateFormsAfterFirstPaint(const QStringList &arguments)
{
    AppForms forms;
    forms.main = std::make_unique<TformMain>(arguments);
    TformMain *main = forms.main.get();
    SetMessageBoxParent(main);
    forms.creationOrder.push_back(main);
    main->AfterFirstPaint([main] { createOtherForms(main); }, TformMain::Unpainted::Skip);
    return forms;
}
