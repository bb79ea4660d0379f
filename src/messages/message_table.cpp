#include "messages/message_table.h"

#include <QCoreApplication>

#include <iterator>

namespace {

struct Entry {
    Msg id;
    const char *name;
    const char *text;
};

#define ENTRY(id, text) { Msg::id, #id, QT_TRANSLATE_NOOP("TformMain", text) }

// Captions exactly as the program has always shown them, spelling included.
constexpr Entry kEntries[] = {
    ENTRY(string_languageFile, "Orvane.ENG"),
    ENTRY(string_localInfo, "The default language of Orvane is English, you are using a localized version."),
    ENTRY(string_locFileLabel, "Localization file:"),
    ENTRY(string_translator, "Localized by: "),
    ENTRY(string_changeLocalization, "You can change language from Settings/Options/Language"),
    ENTRY(string_iniFail, "Failed to read INI file. The file is being used by another process."),
    ENTRY(string_unicodeFail, "The text contains unicode characters that will be lost if saved with the selected encoding. You can change encoding in the Save As dialogue. \\n\\nAre you sure you want to continue?"),
    ENTRY(string_openFileFailed, "Could not open file: "),
    ENTRY(string_saveChanges, "Save changes to text?"),
    ENTRY(string_noPrinter, "No printer found"),
    ENTRY(string_noDefaultPrinter, "No default printer found, try to print anyway?"),
    ENTRY(string_clickLink, "Click to open link\\n"),
    ENTRY(string_doubleClickLink, "Double click to open link\\n"),
    ENTRY(string_ctrlClickLink, "CTRL + click to open link\\n"),
    ENTRY(string_clickMail, "Click to compose e-mail\\n"),
    ENTRY(string_doubleClickMail, "Double click to compose e-mail\\n"),
    ENTRY(string_ctrlClickMail, "CTRL + click to compose e-mail\\n"),
    ENTRY(string_statusLine, "Ln: "),
    ENTRY(string_statusColumn, ", Col: "),
    ENTRY(string_readOnlyInfo, "You have selected to not allow changes to the text. This can be turned off under the Settings menu."),
    ENTRY(string_autoMax, "Auto width: max width can not be blank"),
    ENTRY(string_autoMin, "Auto width: min width can not be blank"),
    ENTRY(string_autoPad, "Auto width: padding can not be blank (use 0 for no padding)"),
    ENTRY(string_autoInt, "Auto width: only integer values allowed."),
    ENTRY(string_autoMismatch, "Auto width: max width can not be smaller than min width."),
    ENTRY(string_tabValidate, "Tab size must be a positive integer. Default is 8."),
    ENTRY(string_iniWriteFail, "Failed to write to INI file, make sure the file is not write protected. Do you want store program settings to the registry instead?"),
    ENTRY(string_gotoInvalid, "is not a valid integer value."),
    ENTRY(string_findText, "Text: "),
    ENTRY(string_occurence, "Occurences in text: "),
    ENTRY(string_caseWarning, "Case sensitive"),
    ENTRY(string_replaced, "Replaced "),
    ENTRY(string_occurences, " occurrences in the text."),
    ENTRY(string_findFail, "Text not found: "),
    ENTRY(string_changeLang, "The application must be restarted for some of the settings to take effect"),
    ENTRY(string_yes, "yes"),
    ENTRY(string_no, "no"),
    ENTRY(string_statusSelLength, "Sel: "),
    ENTRY(string_errorWritingReg, "There was an error writing the registry key. This could be because your user account doesn't have the required administrator rights to write to the Windows registry."),
    ENTRY(string_errorSettingLanguage, "Failed to set the program language."),
    ENTRY(string_langFileMissing, "Failed to locate the language file:"),
    ENTRY(string_langErrTips, "Try reinstalling the program and make sure you add the languages you want to use."),
    ENTRY(string_alphaWarning, "Alpha blend value is set so low that the window will be almost invisible, are you sure you want to continue?"),
    ENTRY(string_writeToRegDenied, "You have selected to not allow anything to be written to the registry, change this setting in the Options dialog, press OK and try again."),
    ENTRY(string_noRegistryWriteWarning, "Are you sure you want to disable all write access to the windows registry?\\n\\nOrvane will not be able to:\\n - Change application language from the Options dialog\\n - Integrate into shell\\n - Associate files\\n - Make Orvane searchable from the start menu without a shortcut\\n"),
};

#undef ENTRY

constexpr bool entriesFollowEnum()
{
    for (size_t i = 0; i < std::size(kEntries); ++i)
        if (static_cast<size_t>(kEntries[i].id) != i)
            return false;
    return std::size(kEntries) == static_cast<size_t>(Msg::string_noRegistryWriteWarning) + 1;
}
static_assert(entriesFollowEnum(), "every message has exactly one entry, in enum order");

const Entry &entryOf(Msg id)
{
    return kEntries[static_cast<int>(id)];
}

} // namespace

QString MessageText(Msg id)
{
    return QCoreApplication::translate(kMessageContext, entryOf(id).text);
}

const char *MessageName(Msg id) { return entryOf(id).name; }
const char *MessageSourceText(Msg id) { return entryOf(id).text; }
int MessageCount() { return static_cast<int>(std::size(kEntries)); }
