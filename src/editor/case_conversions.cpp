#include "editor/case_conversions.h"

#include <QChar>

namespace {

struct CodePoint {
    char32_t value;
    int width; // UTF-16 units: 1, or 2 for a surrogate pair
};

CodePoint codePointAt(const QString &text, qsizetype i)
{
    const QChar c = text.at(i);
    if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
        return {QChar::surrogateToUcs4(c, text.at(i + 1)), 2};
    // A lone surrogate is kept as one uncased unit.
    return {c.unicode(), 1};
}

// Writes the mapped character over the one at i. A mapping that would need a
// different number of units is refused, so positions after it never shift.
void putCodePoint(QString &text, qsizetype i, const CodePoint &cp, char32_t mapped)
{
    if (mapped == cp.value || QChar::requiresSurrogates(mapped) != (cp.width == 2))
        return;
    if (cp.width == 2) {
        text[i] = QChar(QChar::highSurrogate(mapped));
        text[i + 1] = QChar(QChar::lowSurrogate(mapped));
    } else {
        text[i] = QChar(char16_t(mapped));
    }
}

template <typename Map>
QString mapEach(const QString &text, Map map)
{
    QString result = text;
    for (qsizetype i = 0; i < result.size();) {
        const CodePoint cp = codePointAt(result, i);
        putCodePoint(result, i, cp, map(cp.value));
        i += cp.width;
    }
    return result;
}

// Qt's per-character tables leave a few letters unmapped because their full
// mapping is longer; these take their one-character Unicode mapping instead,
// so "İ" still lower-cases to "i" and "ᾳ" upper-cases to "ᾼ".
char32_t lower(char32_t c)
{
    if (c == 0x0130)
        return U'i';
    return QChar::toLower(c);
}

char32_t upper(char32_t c)
{
    const char32_t u = QChar::toUpper(c);
    if (u == c && QChar::category(c) == QChar::Letter_Lowercase)
        return QChar::toTitleCase(c); // Greek letters with iota subscript
    return u;
}

// A capital at the start of a sentence or word takes the title-case form, which
// differs from the upper-case one only for digraphs such as "ǆ" -> "ǅ".
char32_t capital(char32_t c) { return QChar::toTitleCase(c); }

bool isSentenceEnd(char32_t c)
{
    return c == U'.' || c == U'!' || c == U'?';
}

bool isSentenceBlank(char32_t c)
{
    return c == U' ' || c == U'\n' || c == U'\r' || c == U'\t';
}

bool isWordDelimiter(char32_t c)
{
    switch (c) {
    case U' ': case U'\n': case U'\r': case U'\t': case U'\\': case U'"':
    case U'.': case U'!': case U'?': case U',': case U':': case U';':
    case U'(': case U')': case U'[': case U']': case U'{': case U'}':
    case U'<': case U'>': case U'/': case U'&':
        return true;
    default:
        return false;
    }
}

} // namespace

QString UpperCaseText(const QString &text)
{
    return mapEach(text, upper);
}

QString LowerCaseText(const QString &text)
{
    return mapEach(text, lower);
}

namespace {

// Lower-cases the text, then gives a capital to its first character and to
// every character after which `next` says the next one starts anew.
template <typename Next>
QString capitalising(const QString &text, Next next)
{
    QString result = LowerCaseText(text);
    bool capitalise = true;
    for (qsizetype i = 0; i < result.size();) {
        const CodePoint cp = codePointAt(result, i);
        if (capitalise)
            putCodePoint(result, i, cp, capital(cp.value));
        capitalise = next(cp.value, capitalise);
        i += cp.width;
    }
    return result;
}

} // namespace

QString SentenceCaseText(const QString &text)
{
    // Blanks between a sentence's end and the next letter keep the capital.
    return capitalising(text, [](char32_t c, bool capitalise) {
        return isSentenceBlank(c) ? capitalise : isSentenceEnd(c);
    });
}

QString TitleCaseText(const QString &text)
{
    return capitalising(text, [](char32_t c, bool) { return isWordDelimiter(c); });
}

QString InvertCaseText(const QString &text)
{
    return mapEach(text, [](char32_t c) {
        const char32_t u = upper(c);
        return u == c ? lower(c) : u;
    });
}
