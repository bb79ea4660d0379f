/*
 * Checks five case conversions against tables of exact results, then against rules they share:
 * inverting twice restores the text, nothing changes length or moves, and the default locale has
 * no say. Qt Test runs a table method ending in _data first and then calls its partner once per
 * row, which fetches the columns by name. Tests with a command column pick the conversion through
 * apply, the others call it directly. The expected results follow one-to-one case mappings, so a
 * letter whose other form would need two characters stays as it is.
 */
#include "editor/case_conversions.h"

#include <QLocale>
#include <QtTest>

namespace {

// The values run from 0 without gaps: the table loops count from Upper to Invert, and commandName
// uses the value as an index. A new command needs a case in apply and a name at the matching
// position, and one placed after Invert stays out of the loops unless their end moves too.
enum Command { Upper, Lower, Sentence, Title, Invert };

// Takes an int because the command travels through an int column of the test tables.
QString apply(int command, const QString &text)
{
    switch (command) {
    case Upper: return UpperCaseText(text);
    case Lower: return LowerCaseText(text);
    case Sentence: return SentenceCaseText(text);
    case Title: return TitleCaseText(text);
    case Invert: return InvertCaseText(text);
    }
    // An unknown number gives a null string, whose length of 0 fails the length check for any text
    // that is not empty.
    return QString();
}

// The name goes into the row labels, so that a failure reads as command and text number, such as
// "title 3".
const char *commandName(int command)
{
    static const char *const names[] = {"upper", "lower", "sentence", "title", "invert"};
    // The command must lie between Upper and Invert, since the array is read without a check.
    return names[command];
}

// Deseret letters lie outside the BMP, so each is a surrogate pair.
const QString deseretCapital = QString::fromUcs4(U"\U00010400"); // 𐐀
// Both letters start with the high surrogate 0xD801 and differ in the low one, 0xDC00 for the
// capital and 0xDC28 for the small letter. A conversion that looks at single 16-bit units would
// find no letter here and change nothing.
const QString deseretSmall = QString::fromUcs4(U"\U00010428");   // 𐐨

// Texts whose full case mappings would change the length or that hold
// characters not forming a proper pair.
QStringList awkwardTexts()
{
    // The full mapping of ß is SS and that of the ﬁ ligature is FI, either of which would lengthen
    // the text. The lone surrogates are a high one followed by "a", a low one followed by "b", and
    // a text that ends after the first half of a pair.
    return {
        QString::fromUtf8("Straße STRAẞE"),
        QString::fromUtf8("ﬁne ﬂow ﬀ"),
        QString::fromUtf8("İstanbul ıi"),
        QString::fromUtf8("ŉ ǰ ΐ ΰ և"),
        QString::fromUtf8("ΟΔΟΣ σοφος ς"),
        QString::fromUtf8("ÉCOLE À l'été, Ödön"),
        deseretCapital + deseretSmall + QStringLiteral(". ") + deseretSmall,
        QStringLiteral("lone ") + QChar(0xD801) + QStringLiteral("a ") + QChar(0xDC00) + QStringLiteral("b"),
        deseretCapital.left(1),
        QString::fromUtf8("ǄEMAL ǅ ǆ"),
        QStringLiteral("line one?\r\nline two. end\n"),
    };
}

} // namespace

// Qt Test finds the private slots by name, so a table and its test must keep matching names, and a
// column fetched in the test must have the name and type it was added with.
class TestCaseConversions : public QObject
{
    Q_OBJECT

private slots:
    void upperCase_data();
    void upperCase();
    void lowerCase_data();
    void lowerCase();
    void sentenceCase_data();
    void sentenceCase();
    void titleCase_data();
    void titleCase();
    void invertCase_data();
    void invertCase();
    void invertTwiceGivesBackText_data();
    void invertTwiceGivesBackText();
    void keepsLengthAndUncasedCharacters_data();
    void keepsLengthAndUncasedCharacters();
    void ignoresLocale_data();
    void ignoresLocale();
};

void TestCaseConversions::upperCase_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");
    QTest::newRow("ordinary") << QStringLiteral("Hello, World 42!") << QStringLiteral("HELLO, WORLD 42!");
    QTest::newRow("empty") << QString() << QString();
    // Upper case of ß would be SS in the full mapping; the one-to-one mapping has no capital for
    // it, so it stays between the converted letters.
    QTest::newRow("sharp s stays") << QString::fromUtf8("Straße") << QString::fromUtf8("STRAßE");
    QTest::newRow("ligature stays") << QString::fromUtf8("ﬁle") << QString::fromUtf8("ﬁLE");
    // Both the dotless and the dotted small i become the plain capital I, so the difference
    // between them is lost.
    QTest::newRow("dotless i") << QString::fromUtf8("ıi") << QStringLiteral("II");
    QTest::newRow("final sigma") << QString::fromUtf8("λόγος") << QString::fromUtf8("ΛΌΓΟΣ");
    QTest::newRow("accents") << QString::fromUtf8("école àöç") << QString::fromUtf8("ÉCOLE ÀÖÇ");
    // The small letter with iota subscript has a single-character capital form and takes that
    // instead of growing to two letters; the third one is already in that form and stays.
    QTest::newRow("iota subscript") << QString::fromUtf8("ᾳ ᾀ ᾼ") << QString::fromUtf8("ᾼ ᾈ ᾼ");
    // These are single characters with three forms: small, title and capital. Upper case takes the
    // full capital from each, also from the title form in the middle.
    QTest::newRow("digraphs") << QString::fromUtf8("ǆ ǅ Ǆ") << QString::fromUtf8("Ǆ Ǆ Ǆ");
    QTest::newRow("surrogate pair") << deseretSmall + QStringLiteral("x") + deseretSmall
                                    << deseretCapital + QStringLiteral("X") + deseretCapital;
    QTest::newRow("line breaks") << QStringLiteral("a\r\nb\tc") << QStringLiteral("A\r\nB\tC");
}

void TestCaseConversions::upperCase()
{
    QFETCH(QString, input);
    QFETCH(QString, expected);
    QCOMPARE(UpperCaseText(input), expected);
}

void TestCaseConversions::lowerCase_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");
    QTest::newRow("ordinary") << QStringLiteral("Hello, WORLD 42!") << QStringLiteral("hello, world 42!");
    QTest::newRow("capital sharp s") << QString::fromUtf8("STRAẞE") << QString::fromUtf8("straße");
    // The full lower case of İ is i followed by a combining dot, two characters. The expected text
    // has a plain i, which keeps the length at 8.
    QTest::newRow("dotted capital I") << QString::fromUtf8("İSTANBUL") << QStringLiteral("istanbul");
    // The last letter becomes σ and not the word-final ς, because each letter is mapped without
    // looking at its place in the word.
    QTest::newRow("sigma") << QString::fromUtf8("ΟΔΟΣ") << QString::fromUtf8("οδοσ");
    QTest::newRow("iota subscript") << QString::fromUtf8("ᾼ ᾈ") << QString::fromUtf8("ᾳ ᾀ");
    QTest::newRow("accents") << QString::fromUtf8("ÉCOLE ÀÖÇ") << QString::fromUtf8("école àöç");
    // Two pairs in a row, so the conversion has to step by two units after each letter to stay in
    // line with the pairs.
    QTest::newRow("surrogate pair") << deseretCapital + deseretCapital << deseretSmall + deseretSmall;
    QTest::newRow("box drawing") << QString::fromUtf8("╔═A═╗") << QString::fromUtf8("╔═a═╗");
}

void TestCaseConversions::lowerCase()
{
    QFETCH(QString, input);
    QFETCH(QString, expected);
    QCOMPARE(LowerCaseText(input), expected);
}

void TestCaseConversions::sentenceCase_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");
    QTest::newRow("two sentences") << QStringLiteral("hELLO world. THIS is IT.")
                                   << QStringLiteral("Hello world. This is it.");
    // Blanks and the line break between the full stop and the next letter do not use up the
    // waiting capital.
    QTest::newRow("full stop, space, line break")
        << QStringLiteral("first ONE. \r\nsecond one") << QStringLiteral("First one. \r\nSecond one");
    // A tab or an empty line by itself starts no sentence: "it" and "is" stay small, while the
    // words after ? and ! get a capital.
    QTest::newRow("question, line break") << QStringLiteral("WHY?\r\nbecause! so\tit\n\nIS")
                                          << QStringLiteral("Why?\r\nBecause! So\tit\n\nis");
    QTest::newRow("blanks before the first letter") << QStringLiteral(" \t\r\nhello") << QStringLiteral(" \t\r\nHello");
    // A mark needs no blank after it, so the g in "e.g." is raised too, and a second mark in a row
    // changes nothing.
    QTest::newRow("every mark counts") << QStringLiteral("e.g. wow!! ok") << QStringLiteral("E.G. Wow!! Ok");
    // The 3 is the first character that is not blank and uses up the capital, so "apples" stays
    // small. The quotation mark in the next row does the same.
    QTest::newRow("digit takes the capital") << QStringLiteral("3 APPLES. pears") << QStringLiteral("3 apples. Pears");
    QTest::newRow("quote after mark takes the capital") << QStringLiteral("end. \"quoted\"")
                                                        << QStringLiteral("End. \"quoted\"");
    QTest::newRow("no break after mark") << QStringLiteral("a.b") << QStringLiteral("A.B");
    QTest::newRow("accents") << QString::fromUtf8("ÉTÉ. ÀLA") << QString::fromUtf8("Été. Àla");
    QTest::newRow("dotted capital I") << QString::fromUtf8("İSTANBUL") << QStringLiteral("Istanbul");
    // ß stays as it is but still counts as the start of the sentence, so the letter after it goes
    // to lower case instead of taking the capital.
    QTest::newRow("sharp s at start") << QString::fromUtf8("ßA. ßB") << QString::fromUtf8("ßa. ßb");
    // The start of a sentence takes the title form of the digraph, not the full capital that
    // UpperCaseText gives.
    QTest::newRow("digraph takes title form") << QString::fromUtf8("ǄEMAL") << QString::fromUtf8("ǅemal");
    QTest::newRow("surrogate pair starts sentence")
        << deseretCapital + deseretCapital + QStringLiteral(". ") + deseretSmall + deseretCapital
        << deseretCapital + deseretSmall + QStringLiteral(". ") + deseretCapital + deseretSmall;
    // The pair is one letter and uses up the capital as a whole, so the A behind it goes to lower
    // case. Treating the low surrogate as a new character could leave that A raised.
    QTest::newRow("surrogate pair ends capital")
        << QStringLiteral(". ") + deseretSmall + QStringLiteral("A") << QStringLiteral(". ") + deseretCapital + QStringLiteral("a");
}

void TestCaseConversions::sentenceCase()
{
    QFETCH(QString, input);
    QFETCH(QString, expected);
    QCOMPARE(SentenceCaseText(input), expected);
}

void TestCaseConversions::titleCase_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");
    QTest::newRow("ordinary") << QStringLiteral("the QUICK brown fox") << QStringLiteral("The Quick Brown Fox");
    QTest::newRow("apostrophe") << QStringLiteral("o'NEILL's DOG") << QStringLiteral("O'neill's Dog");
    // Neither the hyphen nor the apostrophe starts a new word, unlike the slash and the ampersand
    // in the next row.
    QTest::newRow("hyphen") << QStringLiteral("WELL-KNOWN x-ray") << QStringLiteral("Well-known X-ray");
    QTest::newRow("slash and ampersand") << QStringLiteral("and/or r&d") << QStringLiteral("And/Or R&D");
    QTest::newRow("brackets and punctuation") << QStringLiteral("a(b)c[d]e{f}g<h>i,j:k;l")
                                              << QStringLiteral("A(B)C[D]E{F}G<H>I,J:K;L");
    QTest::newRow("marks, quote, backslash") << QStringLiteral("a.b!c?d\"e\\f") << QStringLiteral("A.B!C?D\"E\\F");
    QTest::newRow("blanks and line breaks") << QStringLiteral("ONE\ttwo\r\nthree\nfour")
                                            << QStringLiteral("One\tTwo\r\nThree\nFour");
    // A symbol that does not split words still uses up the capital when it comes first: "@home",
    // "#tag" and "3d" stay small, and in "a|b" just the a is raised.
    QTest::newRow("other symbols do not split") << QStringLiteral("snake_case @home #tag 3d a|b a+b a*b")
                                                << QStringLiteral("Snake_case @home #tag 3d A|b A+b A*b");
    QTest::newRow("accents") << QString::fromUtf8("éCOLE ÉTÉ") << QString::fromUtf8("École Été");
    QTest::newRow("greek") << QString::fromUtf8("ΣΟΦΟΣ ΛΟΓΟΣ") << QString::fromUtf8("Σοφοσ Λογοσ");
    QTest::newRow("digraph takes title form") << QString::fromUtf8("ǆungla ǄUNGLA")
                                              << QString::fromUtf8("ǅungla ǅungla");
    // The ligature stands at the start of the word and has no single-character title form, so it
    // stays, and the n after it is not raised in its place.
    QTest::newRow("ligature stays") << QString::fromUtf8("ﬁne") << QString::fromUtf8("ﬁne");
    QTest::newRow("surrogate pairs") << deseretSmall + deseretCapital + QStringLiteral(" ") + deseretSmall
                                     << deseretCapital + deseretSmall + QStringLiteral(" ") + deseretCapital;
}

void TestCaseConversions::titleCase()
{
    QFETCH(QString, input);
    QFETCH(QString, expected);
    QCOMPARE(TitleCaseText(input), expected);
}

void TestCaseConversions::invertCase_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");
    QTest::newRow("ordinary") << QStringLiteral("Hello World 123") << QStringLiteral("hELLO wORLD 123");
    QTest::newRow("box drawing and digits") << QString::fromUtf8("╔═╗ 42 ░▒▓") << QString::fromUtf8("╔═╗ 42 ░▒▓");
    QTest::newRow("sharp s keeps its place") << QString::fromUtf8("Straße") << QString::fromUtf8("sTRAßE");
    // This goes one way: ẞ turns into ß, but ß has no one-to-one capital and would stay on a
    // second run.
    QTest::newRow("capital sharp s") << QString::fromUtf8("ẞ") << QString::fromUtf8("ß");
    QTest::newRow("ligature stays") << QString::fromUtf8("ﬁX") << QString::fromUtf8("ﬁx");
    QTest::newRow("dotted and dotless i") << QString::fromUtf8("İiıI") << QString::fromUtf8("iIIi");
    QTest::newRow("sigma") << QString::fromUtf8("Σσς") << QString::fromUtf8("σΣΣ");
    QTest::newRow("accents") << QString::fromUtf8("Éé Öö") << QString::fromUtf8("éÉ öÖ");
    QTest::newRow("iota subscript") << QString::fromUtf8("ᾳᾼ") << QString::fromUtf8("ᾼᾳ");
    QTest::newRow("surrogate pairs") << deseretCapital + deseretSmall << deseretSmall + deseretCapital;
}

void TestCaseConversions::invertCase()
{
    QFETCH(QString, input);
    QFETCH(QString, expected);
    QCOMPARE(InvertCaseText(input), expected);
}

void TestCaseConversions::invertTwiceGivesBackText_data()
{
    // Just texts whose letters map back to themselves belong here. Final sigma, dotless i, dotted
    // İ and capital sharp s would fail, since ς gives Σ and then σ.
    QTest::addColumn<QString>("input");
    QTest::newRow("ascii") << QStringLiteral("The Quick, BROWN fox: 1-2-3?\r\n\tend");
    QTest::newRow("latin accents") << QString::fromUtf8("Ça ÉTÉ À Öl ñÑ");
    QTest::newRow("greek without final sigma") << QString::fromUtf8("Αλφα ΒΗΤΑ");
    QTest::newRow("cyrillic") << QString::fromUtf8("Привет МИР");
    QTest::newRow("iota subscript") << QString::fromUtf8("ᾳᾼ ᾀᾈ");
    QTest::newRow("box drawing") << QString::fromUtf8("╔══╗\r\n║ab║\r\n╚══╝");
    QTest::newRow("uncased letters") << QString::fromUtf8("ß ﬁ 日本");
    QTest::newRow("surrogate pairs") << deseretCapital + deseretSmall + QStringLiteral("x");
}

void TestCaseConversions::invertTwiceGivesBackText()
{
    QFETCH(QString, input);
    QCOMPARE(InvertCaseText(InvertCaseText(input)), input);
}

void TestCaseConversions::keepsLengthAndUncasedCharacters_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<QString>("input");
    const QStringList texts = awkwardTexts();
    // Runs each of the 5 commands over each of the 11 texts, which gives 55 rows.
    for (int command = Upper; command <= Invert; ++command) {
        for (int i = 0; i < texts.size(); ++i)
            QTest::addRow("%s %d", commandName(command), i) << command << texts.at(i);
    }
}

// The commands put the result back over the selection and select it again, so
// nothing may move: same length, and every character that is not a letter
// stays where it was.
void TestCaseConversions::keepsLengthAndUncasedCharacters()
{
    QFETCH(int, command);
    QFETCH(QString, input);
    const QString result = apply(command, input);
    // Comes before the loop because a failed comparison leaves the test, so result.at(i) cannot
    // run past the end of a shorter result.
    QCOMPARE(result.size(), input.size());
    for (qsizetype i = 0; i < input.size(); ++i) {
        const QChar c = input.at(i);
        // Letters may change, and their exact forms are checked in the tables above.
        if (c.isLetter())
            continue;
        // A half of a pair does not count as a letter on its own, yet its value may change with
        // the case, as 0xDC28 does to 0xDC00. Therefore just the kind of half must stay the same
        // at this place.
        if (c.isSurrogate()) {
            QCOMPARE(result.at(i).isHighSurrogate(), c.isHighSurrogate());
            QCOMPARE(result.at(i).isLowSurrogate(), c.isLowSurrogate());
            continue;
        }
        QCOMPARE(result.at(i), c);
    }
}

void TestCaseConversions::ignoresLocale_data()
{
    QTest::addColumn<int>("command");
    for (int command = Upper; command <= Invert; ++command)
        QTest::addRow("%s", commandName(command)) << command;
}

void TestCaseConversions::ignoresLocale()
{
    QFETCH(int, command);
    // Turkish rules would pair i with İ and ı with I, so the text holds all four, and "ilk" after
    // the full stop puts an i at the start of a sentence.
    const QString text = QString::fromUtf8("istanbul İSTANBUL ıi. ilk");
    QLocale::setDefault(QLocale::c());
    const QString plain = apply(command, text);
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    const QString turkish = apply(command, text);
    // The default locale is shared by the whole process. It is put back before the comparison,
    // since a failed comparison returns at once and would leave Turkish set for later tests.
    QLocale::setDefault(QLocale::c());
    QCOMPARE(turkish, plain);
}

// The conversions need strings but no window system, so a core application is enough. The moc file
// is included below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestCaseConversions)
#include "tst_case_conversions.moc"
