#include "messages/localization.h"

#include "main/form01_main.h"
#include "messages/message_boxes.h"
#include "messages/message_table.h"
#include "platform/registry_hive.h"
#include "settings/settings_store.h"
#include "shell/registry.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <iterator>

namespace {

struct LocaleCode {
    const char *locale;
    const char *code;
};

// Windows' three-letter language abbreviations, by locale. Where a code
// serves several locales, the first row names the language it stands for.
// Spanish (Spain) is listed as ESP, the code our language list offers.
constexpr LocaleCode kLocaleCodes[] = {
    // the languages we offer, with their regional variants
    {"en_GB", "ENG"}, {"en_US", "ENU"}, {"en_AU", "ENA"}, {"en_CA", "ENC"}, {"en_NZ", "ENZ"},
    {"en_IE", "ENI"}, {"en_ZA", "ENS"}, {"en_JM", "ENJ"}, {"en_BZ", "ENL"}, {"en_TT", "ENT"},
    {"en_ZW", "ENW"}, {"en_PH", "ENP"}, {"en_IN", "ENN"}, {"en_MY", "ENM"}, {"en_SG", "ENE"},
    {"zh_CN", "CHS"}, {"zh_SG", "ZHI"}, {"zh_TW", "CHT"}, {"zh_HK", "ZHH"}, {"zh_MO", "ZHM"},
    {"de_DE", "DEU"}, {"de_AT", "DEA"}, {"de_CH", "DES"}, {"de_LU", "DEL"}, {"de_LI", "DEC"},
    {"ko_KR", "KOR"},
    {"pl_PL", "PLK"},
    {"pt_PT", "PTG"}, {"pt_BR", "PTB"},
    {"ru_RU", "RUS"}, {"ru_MD", "RUM"},
    {"es_ES", "ESP"}, {"es_MX", "ESM"}, {"es_AR", "ESS"}, {"es_CL", "ESL"}, {"es_CO", "ESO"},
    {"es_PE", "ESR"}, {"es_VE", "ESV"}, {"es_EC", "ESF"}, {"es_GT", "ESG"}, {"es_CR", "ESC"},
    {"es_PA", "ESA"}, {"es_DO", "ESD"}, {"es_BO", "ESB"}, {"es_PY", "ESZ"}, {"es_UY", "ESY"},
    {"es_SV", "ESE"}, {"es_HN", "ESH"}, {"es_NI", "ESI"}, {"es_PR", "ESU"}, {"es_US", "EST"},
    {"sv_SE", "SVE"}, {"sv_FI", "SVF"},
    // other common locales, so their files can be added later
    {"fr_FR", "FRA"}, {"fr_BE", "FRB"}, {"fr_CA", "FRC"}, {"fr_CH", "FRS"}, {"fr_LU", "FRL"},
    {"fr_MC", "FRM"}, {"it_IT", "ITA"}, {"it_CH", "ITS"}, {"nl_NL", "NLD"}, {"nl_BE", "NLB"},
    {"da_DK", "DAN"}, {"nb_NO", "NOR"}, {"nn_NO", "NON"}, {"fi_FI", "FIN"}, {"ja_JP", "JPN"},
    {"cs_CZ", "CSY"}, {"sk_SK", "SKY"}, {"hu_HU", "HUN"}, {"el_GR", "ELL"}, {"tr_TR", "TRK"},
    {"uk_UA", "UKR"}, {"he_IL", "HEB"}, {"ar_SA", "ARA"}, {"sl_SI", "SLV"}, {"hr_HR", "HRV"},
    {"ro_RO", "ROM"}, {"bg_BG", "BGR"}, {"et_EE", "ETI"}, {"lv_LV", "LVI"}, {"lt_LT", "LTH"},
    {"is_IS", "ISL"}, {"ca_ES", "CAT"}, {"eu_ES", "EUQ"}, {"th_TH", "THA"}, {"vi_VN", "VIT"},
    {"id_ID", "IND"},
};

QString codeOfLocaleName(const QString &name)
{
    for (const LocaleCode &row : kLocaleCodes) {
        if (name == QLatin1String(row.locale))
            return QLatin1String(row.code);
    }
    return QString();
}

// "de_DE.UTF-8@euro" and "de-DE" both become "de_DE".
QString plainLocaleName(const QString &localeName)
{
    QString name = localeName;
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (name.at(i) == QLatin1Char('.') || name.at(i) == QLatin1Char('@')) {
            name.truncate(i);
            break;
        }
    }
    name.replace(QLatin1Char('-'), QLatin1Char('_'));
    return name;
}

// A two-letter language code, for a locale the table lacks.
QString isoLanguageOf(const QString &plainName)
{
    const QString language = plainName.section(QLatin1Char('_'), 0, 0);
    if (language.size() != 2 || QLocale(language).language() == QLocale::C)
        return QString();
    return language.toUpper();
}

// Holds the file's bytes for the translator, which reads them in place:
// loading from memory is what keeps QTranslator from trying other names.
class LanguageFileTranslator : public QTranslator {
public:
    using QTranslator::QTranslator;
    ~LanguageFileTranslator() override { QCoreApplication::removeTranslator(this); }

    bool loadExactly(const QString &path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        bytes = file.readAll();
        return !bytes.isEmpty()
            && load(reinterpret_cast<const uchar *>(bytes.constData()), int(bytes.size()));
    }

private:
    QByteArray bytes;
};

QString overrideKey() { return QString::fromLatin1(kLocaleOverrideKey); }

// The registry layer cannot tell a missing key from a failed change, so the
// question "is the value gone?" goes to the hive itself. A hive that cannot be
// read does not count as gone.
bool overrideIsAbsent(const QString &programPath)
{
    const RegistryHive::Lookup lookup = RegistryHive().readValue(
        QStringLiteral("HKEY_CURRENT_USER") + overrideKey(), programPath);
    return lookup == RegistryHive::Lookup::NoKey || lookup == RegistryHive::Lookup::NoValue;
}

} // namespace

QString WindowsLanguageAbbreviation(const QString &localeName)
{
    const QString name = plainLocaleName(localeName);
    if (name.isEmpty())
        return QString();
    const QString code = codeOfLocaleName(name);
    if (!code.isEmpty())
        return code;
    // "de" alone, or a name with a script ("zh_Hans_CN"): Qt knows the usual territory.
    const QLocale locale(name);
    if (locale.language() == QLocale::C)
        return QString();
    return codeOfLocaleName(locale.name());
}

QStringList LanguageCodeCandidates(const QString &overrideCode, const QString &localeName)
{
    if (!overrideCode.isEmpty())
        return {overrideCode};
    const QString code = WindowsLanguageAbbreviation(localeName);
    if (!code.isEmpty()) {
        QStringList codes{code, code.left(2)};
        // A regional variant (de_AT, de_CH ...) falls back on the file of its
        // language, which Windows would not do: on Linux the locale is often
        // a variant, and the language's own file suits it better than English.
        const QString language = LanguageOwnCode(localeName);
        if (!language.isEmpty() && !codes.contains(language))
            codes.append(language);
        return codes;
    }
    const QString language = isoLanguageOf(plainLocaleName(localeName));
    if (!language.isEmpty())
        return {language};
    return {};
}

QString LanguageOwnCode(const QString &localeName)
{
    const QString name = plainLocaleName(localeName);
    if (name.isEmpty())
        return QString();
    const QLocale locale(name);
    if (locale.language() == QLocale::C)
        return QString();
    // The first row of a language stands for it; Traditional Chinese is not Simplified.
    for (const LocaleCode &row : kLocaleCodes) {
        const QLocale candidate(QLatin1String(row.locale));
        if (candidate.language() == locale.language() && candidate.script() == locale.script())
            return QLatin1String(row.code);
    }
    return QString();
}

QString LanguageFilePath(const QString &programPath, const QString &code)
{
    return programPath + QLatin1Char('.') + code;
}

QLocale LocaleOfLanguageCode(const QString &code)
{
    for (const LocaleCode &row : kLocaleCodes) {
        if (code == QLatin1String(row.code))
            return QLocale(QLatin1String(row.locale));
    }
    if (code.size() == 2) {
        // A shortened code ("DE", "CH") stands for the language of the first full one.
        for (const LocaleCode &row : kLocaleCodes) {
            if (QLatin1String(row.code).startsWith(code))
                return QLocale(QLocale(QLatin1String(row.locale)).language());
        }
        return QLocale(code.toLower());
    }
    return QLocale::c();
}

QString LoadLanguageAtStart(QCoreApplication &app, const QString &programPath,
                            const QString &localeName)
{
    QString overrideCode;
    if (!RegReadString(overrideKey(), programPath, RegRoot::CurrentUser, overrideCode))
        overrideCode.clear();
    for (const QString &code : LanguageCodeCandidates(overrideCode, localeName)) {
        const QString path = LanguageFilePath(programPath, code);
        if (!QFileInfo(path).isFile())
            continue;
        auto *program = new LanguageFileTranslator(&app);
        if (!program->loadExactly(path)) {
            delete program;
            continue;
        }
        // Qt's own texts first, so that ours win where both translate the same text.
        auto *qt = new QTranslator(&app);
        QCoreApplication::installTranslator(program);
        if (qt->load(LocaleOfLanguageCode(code), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            QCoreApplication::installTranslator(qt);
        else
            delete qt;
        return code;
    }
    return QString();
}

bool WriteLanguageOverride(const QString &programPath, const QString &languageSelect)
{
    // An empty name would address the key's default value, not a program.
    if (RegistryWritesDenied() || programPath.isEmpty())
        return false;
    if (languageSelect != QLatin1String(kLanguageAuto))
        return RegWriteString(programPath, languageSelect, overrideKey(), RegRoot::CurrentUser);
    if (RegDeleteValue(overrideKey(), programPath, RegRoot::CurrentUser))
        return true;
    return overrideIsAbsent(programPath);
}

// ---- TformMain ----

QString TformMain::languageFilePath(const QString &code) const
{
    return LanguageFilePath(programPath, code);
}

bool TformMain::ApplyLanguageChoice()
{
    return WriteLanguageOverride(programPath, settings().languageSelect.value);
}

void TformMain::Localizationfile1Click()
{
    const QString text = MessageText(Msg::string_localInfo) + QStringLiteral("\n\n")
        + MessageText(Msg::string_locFileLabel) + QLatin1Char(' ')
        + MessageText(Msg::string_languageFile) + QLatin1Char('\n')
        + MessageText(Msg::string_translator) + QStringLiteral("\n\n")
        + MessageText(Msg::string_changeLocalization);
    InfoBox(text);
}
