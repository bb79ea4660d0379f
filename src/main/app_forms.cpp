/*
 * Builds the main window first, then the dialogs as its children, and hands the main window plain
 * pointers to them, so deleting it deletes them too.
 */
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

// Defaulted here, where TformMain is a complete type, because unique_ptr needs that to delete it;
// the header only forward-declares it.
AppForms::AppForms() = default;
AppForms::~AppForms() = default;
AppForms::AppForms(AppForms &&) noexcept = default;

AppForms CreateForms(const QStringList &arguments)
{
    AppForms forms;
    forms.main = std::make_unique<TformMain>(arguments);
    QWidget *owner = forms.main.get();
    SetMessageBoxParent(owner);
    forms.creationOrder.push_back(owner);

    // Records each form as a QWidget in order of creation, yet returns its own type for the typed
    // fields.
    auto create = [&](auto *form) {
        forms.creationOrder.push_back(form);
        return form;
    };
    forms.about = create(new TformAbout(owner));
    forms.options = create(new TformOptions(owner));
    forms.gotoLine = create(new TformGoto(owner));
    forms.myFind = create(new TformMyFind(forms.main.get()));
    SetFindWindow(forms.myFind);
    // These pointers are still unset while the TformMain constructor runs.
    forms.main->formGoto = forms.gotoLine;
    forms.main->formMyFind = forms.myFind;
    forms.readMe = create(new TformReadMe(owner));
    forms.fileInfo = create(new TformFileInfo(owner));
    forms.addExtension = create(new TformAddExtension(owner));
    forms.main->formAbout = forms.about;
    forms.main->formReadMe = forms.readMe;
    forms.main->formFileInfo = forms.fileInfo;
    forms.main->formOptions = forms.options;
    forms.main->formAddExtension = forms.addExtension;
    return forms;
}
