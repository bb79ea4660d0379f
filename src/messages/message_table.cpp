/*
 * Holds the English text and the enumerator name of each Msg in one constant array and hands the
 * text to Qt's translator on request. The enum value is the array index, so the rows must follow
 * the enum's order, which a compile-time check enforces. Nothing is cached: a translator installed
 * later is seen by the next call. A backslash-n in a text stays two characters here and becomes a
 * line break in the message box routine.
 */
#include "messages/message_table.h"

#include <QCoreApplication>

#include <iterator>

namespace {

// One row of the table. The pointers refer to string literals, which live as long as the program,
// so the functions below can hand them out without copying.
struct Entry {
    // Repeats the row's own index; it is read by the order check alone, not by the lookup.
    Msg id;
    // Made by the macro's # operator from the enumerator, so it cannot drift from the enum's
    // spelling.
    const char *name;
    // This text is also the key of the translation. Changing a single letter cuts it off from its
    // entry in a language file, and the English text then shows there.
    const char *text;
};

// Each text is marked where it stands, which is where the translation tools
// look for it: they do not expand macros.
#define ENTRY(id, text) { Msg::id, #id, text }

// Captions exactly as the program has always shown them, spelling included.
constexpr Entry kEntries[] = {
    //: The language file's own name: "Orvane." followed by its language code.
    ENTRY(string_languageFile, QT_TRANSLATE_NOOP("TformMain", "Orvane.ENG")),
    ENTRY(string_localInfo, QT_TRANSLATE_NOOP("TformMain", "The default language of Orvane is English, you are using a localized version.")),
    ENTRY(string_locFileLabel, QT_TRANSLATE_NOOP("TformMain", "Localization file:")),
    //: Followed by the translator's name in a language file.
    ENTRY(string_translator, QT_TRANSLATE_NOOP("TformMain", "Localized by: ")),
    ENTRY(string_changeLocalization, QT_TRANSLATE_NOOP("TformMain", "You can change language from Settings/Options/Language")),
    ENTRY(string_iniFail, QT_TRANSLATE_NOOP("TformMain", "Failed to read INI file. The file is being used by another process.")),
    ENTRY(string_unicodeFail, QT_TRANSLATE_NOOP("TformMain", "The text contains unicode characters that will be lost if saved with the selected encoding. You can change encoding in the Save As dialogue. \\n\\nAre you sure you want to continue?")),
    ENTRY(string_openFileFailed, QT_TRANSLATE_NOOP("TformMain", "Could not open file: ")),
    ENTRY(string_saveChanges, QT_TRANSLATE_NOOP("TformMain", "Save changes to text?")),
    ENTRY(string_noPrinter, QT_TRANSLATE_NOOP("TformMain", "No printer found")),
    ENTRY(string_noDefaultPrinter, QT_TRANSLATE_NOOP("TformMain", "No default printer found, try to print anyway?")),
    ENTRY(string_clickLink, QT_TRANSLATE_NOOP("TformMain", "Click to open link\\n")),
    ENTRY(string_doubleClickLink, QT_TRANSLATE_NOOP("TformMain", "Double click to open link\\n")),
    ENTRY(string_ctrlClickLink, QT_TRANSLATE_NOOP("TformMain", "CTRL + click to open link\\n")),
    ENTRY(string_clickMail, QT_TRANSLATE_NOOP("TformMain", "Click to compose e-mail\\n")),
    ENTRY(string_doubleClickMail, QT_TRANSLATE_NOOP("TformMain", "Double click to compose e-mail\\n")),
    ENTRY(string_ctrlClickMail, QT_TRANSLATE_NOOP("TformMain", "CTRL + click to compose e-mail\\n")),
    ENTRY(string_statusLine, QT_TRANSLATE_NOOP("TformMain", "Ln: ")),
    ENTRY(string_statusColumn, QT_TRANSLATE_NOOP("TformMain", ", Col: ")),
    ENTRY(string_readOnlyInfo, QT_TRANSLATE_NOOP("TformMain", "You have selected to not allow changes to the text. This can be turned off under the Settings menu.")),
    ENTRY(string_autoMax, QT_TRANSLATE_NOOP("TformMain", "Auto width: max width can not be blank")),
    ENTRY(string_autoMin, QT_TRANSLATE_NOOP("TformMain", "Auto width: min width can not be blank")),
    ENTRY(string_autoPad, QT_TRANSLATE_NOOP("TformMain", "Auto width: padding can not be blank (use 0 for no padding)")),
    ENTRY(string_autoInt, QT_TRANSLATE_NOOP("TformMain", "Auto width: only integer values allowed.")),
    ENTRY(string_autoMismatch, QT_TRANSLATE_NOOP("TformMain", "Auto width: max width can not be smaller than min width.")),
    ENTRY(string_tabValidate, QT_TRANSLATE_NOOP("TformMain", "Tab size must be a positive integer. Default is 8.")),
    ENTRY(string_iniWriteFail, QT_TRANSLATE_NOOP("TformMain", "Failed to write to INI file, make sure the file is not write protected. Do you want store program settings to the registry instead?")),
    ENTRY(string_gotoInvalid, QT_TRANSLATE_NOOP("TformMain", "is not a valid integer value.")),
    ENTRY(string_findText, QT_TRANSLATE_NOOP("TformMain", "Text: ")),
    ENTRY(string_occurence, QT_TRANSLATE_NOOP("TformMain", "Occurences in text: ")),
    ENTRY(string_caseWarning, QT_TRANSLATE_NOOP("TformMain", "Case sensitive")),
    ENTRY(string_replaced, QT_TRANSLATE_NOOP("TformMain", "Replaced ")),
    ENTRY(string_occurences, QT_TRANSLATE_NOOP("TformMain", " occurrences in the text.")),
    ENTRY(string_findFail, QT_TRANSLATE_NOOP("TformMain", "Text not found: ")),
    ENTRY(string_changeLang, QT_TRANSLATE_NOOP("TformMain", "The application must be restarted for some of the settings to take effect")),
    ENTRY(string_yes, QT_TRANSLATE_NOOP("TformMain", "yes")),
    ENTRY(string_no, QT_TRANSLATE_NOOP("TformMain", "no")),
    ENTRY(string_statusSelLength, QT_TRANSLATE_NOOP("TformMain", "Sel: ")),
    ENTRY(string_errorWritingReg, QT_TRANSLATE_NOOP("TformMain", "There was an error writing the registry key. This could be because your user account doesn't have the required administrator rights to write to the Windows registry.")),
    ENTRY(string_errorSettingLanguage, QT_TRANSLATE_NOOP("TformMain", "Failed to set the program language.")),
    ENTRY(string_langFileMissing, QT_TRANSLATE_NOOP("TformMain", "Failed to locate the language file:")),
    ENTRY(string_langErrTips, QT_TRANSLATE_NOOP("TformMain", "Try reinstalling the program and make sure you add the languages you want to use.")),
    ENTRY(string_alphaWarning, QT_TRANSLATE_NOOP("TformMain", "Alpha blend value is set so low that the window will be almost invisible, are you sure you want to continue?")),
    ENTRY(string_writeToRegDenied, QT_TRANSLATE_NOOP("TformMain", "You have selected to not allow anything to be written to the registry, change this setting in the Options dialog, press OK and try again.")),
    ENTRY(string_noRegistryWriteWarning, QT_TRANSLATE_NOOP("TformMain", "Are you sure you want to disable all write access to the windows registry?\\n\\nOrvane will not be able to:\\n - Change application language from the Options dialog\\n - Integrate into shell\\n - Associate files\\n - Make Orvane searchable from the start menu without a shortcut\\n")),
};

#undef ENTRY

// Compares each row's id with its index, then the number of rows with the last enumerator plus
// one. Swapping the first two rows would put id 1 at index 0 and stop the build.
constexpr bool entriesFollowEnum()
{
    for (size_t i = 0; i < std::size(kEntries); ++i)
        if (static_cast<size_t>(kEntries[i].id) != i)
            return false;
    // The loop ends at the table's own length and so cannot notice a row missing at the end; this
    // comparison does. The last enumerator is 44, so 45 rows are expected. When a message is added
    // behind it, the new enumerator has to be named here, or its row makes the count one too many.
    return std::size(kEntries) == static_cast<size_t>(Msg::string_noRegistryWriteWarning) + 1;
}
static_assert(entriesFollowEnum(), "every message has exactly one entry, in enum order");

// The value is used as the index without a range test, so id must be one of the named enumerators.
const Entry &entryOf(Msg id)
{
    return kEntries[static_cast<int>(id)];
}

} // namespace

QString MessageText(Msg id)
{
    // translate returns the source text when no installed translator knows the pair of context and
    // text, which is how English works without a file. The context is half of the lookup key and
    // must equal the one in the QT_TRANSLATE_NOOP marks.
    return QCoreApplication::translate(kMessageContext, entryOf(id).text);
}

// This and the next function bypass the translator, so their results do not change with the
// language in use.
const char *MessageName(Msg id) { return entryOf(id).name; }
const char *MessageSourceText(Msg id) { return entryOf(id).text; }
// Valid ids run from 0 to this count minus one, so a caller can walk the table by casting an index
// to Msg.
int MessageCount() { return static_cast<int>(std::size(kEntries)); }
