#pragma once
// The program's message texts. Each entry is looked up through the translator
// at the moment of use, so a language file replaces it.

#include <QString>

enum class Msg {
    // main panel
    string_languageFile,
    string_localInfo,
    string_locFileLabel,
    string_translator,
    string_changeLocalization,
    string_iniFail,
    string_unicodeFail,
    string_openFileFailed,
    string_saveChanges,
    string_noPrinter,
    string_noDefaultPrinter,
    string_clickLink,
    string_doubleClickLink,
    string_ctrlClickLink,
    string_clickMail,
    string_doubleClickMail,
    string_ctrlClickMail,
    string_statusLine,
    string_statusColumn,
    string_readOnlyInfo,
    // second panel
    string_autoMax,
    string_autoMin,
    string_autoPad,
    string_autoInt,
    string_autoMismatch,
    string_tabValidate,
    string_iniWriteFail,
    string_gotoInvalid,
    string_findText,
    string_occurence,
    string_caseWarning,
    string_replaced,
    string_occurences,
    string_findFail,
    string_changeLang,
    string_yes,
    string_no,
    string_statusSelLength,
    string_errorWritingReg,
    string_errorSettingLanguage,
    string_langFileMissing,
    string_langErrTips,
    string_alphaWarning,
    string_writeToRegDenied,
    string_noRegistryWriteWarning,
};

// The translation context shared by every entry.
inline constexpr const char *kMessageContext = "TformMain";

// Caption of a message entry in the language in use.
QString MessageText(Msg id);

// The entry's name ("string_saveChanges") and its built-in English caption.
const char *MessageName(Msg id);
const char *MessageSourceText(Msg id);
int MessageCount();
