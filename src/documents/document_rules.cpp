/*
 * Works out the strings and list positions that opening and saving need, and keeps no state of its
 * own between calls. A save position is found from an encoding and turned back into one through
 * the same entries list, so both directions need the same list in the same order. The log stamp
 * takes two steps: the time text is made first, then appended when the text qualifies.
 */
#include "documents/document_rules.h"

#include <QDateTime>
#include <QLocale>

namespace {

// Qt reads the patterns inside the last parentheses of a name filter.
QString withoutTrailingPatterns(const QString &description)
{
    const QString trimmed = description.trimmed();
    if (!trimmed.endsWith(QLatin1Char(')')))
        return trimmed;
    // The last opening parenthesis counts, so "Text (old) (*.txt)" becomes "Text (old)".
    const int open = trimmed.lastIndexOf(QLatin1Char('('));
    if (open < 0)
        return trimmed;
    return trimmed.left(open).trimmed();
}

// A time format without its seconds (and their fractions), each with the
// separator before it, as the time format without seconds leaves it.
// Quoted literal text stays as it is.
QString withoutSeconds(const QString &format)
{
    QString out;
    bool quoted = false;
    for (int i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        // A doubled quote flips the flag twice, which leaves it as it was.
        if (c == QLatin1Char('\'')) {
            quoted = !quoted;
            out.append(c);
            continue;
        }
        if (quoted || (c != QLatin1Char('s') && c != QLatin1Char('z'))) {
            out.append(c);
            continue;
        }
        // For "h:mm:ss AP", out holds "h:mm:" here: both letters are skipped, the colon is
        // dropped, and the rest completes "h:mm AP".
        while (i + 1 < format.size() && format.at(i + 1) == c)
            ++i;
        // Drop the separator that led to the seconds.
        while (!out.isEmpty() && !out.back().isLetterOrNumber() && out.back() != QLatin1Char('\'')
               && !out.back().isSpace())
            out.chop(1);
    }
    return out.trimmed();
}

} // namespace

QStringList QtNameFilters(const QString &designedFilter)
{
    const QStringList parts = designedFilter.split(QLatin1Char('|'));
    QStringList filters;
    // A last description without a pattern part after it makes no filter.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        for (const QString &pattern : parts.at(i + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QString p = pattern.trimmed();
            // "*.*" means every file on Windows; here it would miss names
            // without a dot.
            if (p == QLatin1String("*.*"))
                patterns << QStringLiteral("*");
            else if (!p.isEmpty())
                patterns << p;
        }
        filters << withoutTrailingPatterns(parts.at(i)) + QStringLiteral(" (")
                       + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return filters;
}

QString SuggestedSaveName(const QString &currentFile)
{
    if (currentFile == QLatin1String("0"))
        return QString();
    // A path of just ".txt" is kept whole, since cutting it would leave an empty name.
    if (currentFile.size() > 4) {
        for (const char *extension : {".txt", ".nfo", ".diz"}) {
            if (currentFile.endsWith(QLatin1String(extension), Qt::CaseSensitive))
                return currentFile.left(currentFile.size() - 4);
        }
    }
    return currentFile;
}

TextEncoding EncodingAtPosition(int position, const QStringList &entries)
{
    if (position < 0 || position >= entries.size())
        return TextEncoding::None;
    return EncodingFromName(entries.at(position), entries);
}

int SaveEncodingPosition(TextEncoding documentEncoding, int defaultSaveEncoding,
                         const QStringList &entries)
{
    TextEncoding encoding = documentEncoding;
    // A default position outside the list leaves the document's encoding as it is.
    if ((encoding == TextEncoding::None || encoding == TextEncoding::Western1252)
        && defaultSaveEncoding >= 0 && defaultSaveEncoding < entries.size())
        encoding = EncodingAtPosition(defaultSaveEncoding, entries);
    // A name that is not in the list gives -1, which is raised to 0, so the first entry is
    // preselected.
    return qMax(0, int(entries.indexOf(EncodingName(encoding, entries))));
}

bool StartsWithLogLine(const QString &text)
{
    if (!text.startsWith(QLatin1String(".LOG")))
        return false;
    // Has to come before at(4), which needs a fifth character. ".LOGS" gets past this and fails on
    // its "S".
    if (text.size() == 4)
        return true;
    const QChar next = text.at(4);
    return next == QLatin1Char('\r') || next == QLatin1Char('\n');
}

QString WithLogStamp(const QString &text, const QString &stamp, const QString &lineBreak)
{
    if (!StartsWithLogLine(text))
        return text;
    // A text that already ends in a line break gets an empty line before the stamp.
    return text + lineBreak + stamp + lineBreak;
}

QString TimeDateStampText(const QDateTime &when, const QLocale &locale)
{
    if (!when.isValid())
        return QString();
    const QString time = locale.toString(when.time(), withoutSeconds(locale.timeFormat(QLocale::ShortFormat)));
    const QString date = locale.toString(when.date(), QLocale::ShortFormat);
    // If either half is missing the result is empty, not one half with a stray space.
    if (time.isEmpty() || date.isEmpty())
        return QString();
    return time + QLatin1Char(' ') + date;
}
