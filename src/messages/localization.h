#pragma once
// Language files: which one the program loads at start, where it lies, and
// the per-user override that picks one. A language file is a compiled Qt
// translation lying beside the executable and named like it with the
// language code as extension ("orvane.DEU"). English is built in.

#include <QString>
#include <QStringList>

class QCoreApplication;
class QLocale;

// The override values live here, below the current user's root; each value
// is named by a program's full path and holds its language code.
inline constexpr char kLocaleOverrideKey[] = "\\Software\\CodeGear\\Locales";

// `languageSelect` value that leaves the choice to the locale.
inline constexpr char kLanguageAuto[] = "auto";

// The three-letter Windows abbreviation of a locale ("de_DE" -> "DEU",
// "pt_BR" -> "PTB"); empty when the table does not know the locale. Accepts
// the forms Qt and the environment use: "de_DE", "de-DE", "de_DE.UTF-8",
// "de_DE@euro".
QString WindowsLanguageAbbreviation(const QString &localeName);

// The code of the language itself for a locale ("de_AT" -> "DEU", "pt_BR" ->
// "PTG"): the first row of the table with its language and script; empty
// when the table has none.
QString LanguageOwnCode(const QString &localeName);

// The codes tried in order at start: the override alone when there is one;
// otherwise the locale's abbreviation, its first two letters and the code of
// its language (for a locale the table lacks, its two-letter language code).
QStringList LanguageCodeCandidates(const QString &overrideCode, const QString &localeName);

// The language file of `code` for the executable at `programPath`: the path
// followed by "." and the code (our executables have no extension to replace).
QString LanguageFilePath(const QString &programPath, const QString &code);

// The language whose Qt translations ("qtbase_de") go with a code; a locale of
// QLocale::C when none is known.
QLocale LocaleOfLanguageCode(const QString &code);

// Reads the override for `programPath` (through the registry layer), picks
// the first candidate whose file exists and loads exactly that file, then
// Qt's own translation for its language so standard buttons and dialogs
// follow. Runs before the first window is built; the translators belong to
// `app`. Returns the code loaded, empty for the built-in English.
QString LoadLanguageAtStart(QCoreApplication &app, const QString &programPath,
                            const QString &localeName);

// Makes the override value of `programPath` match `languageSelect`: removed
// for "auto" (true also when it or its key was absent), written otherwise.
// False while registry writes are denied.
bool WriteLanguageOverride(const QString &programPath, const QString &languageSelect);
