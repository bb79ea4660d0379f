// The Options dialog's rules without widgets: the file-type list as text,
// what a typed extension becomes, the font description and the conversions
// between stored pixel heights and a font dialog's points, the radio words
// and the checks of the Misc page's edits.

#include "options/association_list.h"
#include "options/options_values.h"

#include <QtTest>

// Lets the enum travel in a QVariant, which is how QTest stores the cells of optionsInput's fault
// column. It stands at global scope because the macro specialises a Qt template.
Q_DECLARE_METATYPE(OptionsInputFault)

namespace {

// "nfo+ diz+ txt-": the parsed entries in a form a table row can hold.
QString entriesText(const QList<AssociationEntry> &entries)
{
    // An empty list joins to an empty string, while an entry with an empty extension still leaves
    // its bare sign, so a row can tell the two apart: ",1;,0;" shows as "+ -".
    QStringList parts;
    for (const AssociationEntry &entry : entries)
        parts << entry.extension + (entry.nfo ? QLatin1Char('+') : QLatin1Char('-'));
    return parts.join(QLatin1Char(' '));
}

} // namespace

// QTest runs the private slots in the order declared here. A slot with a partner of the same name
// plus _data runs once for each row that partner adds, so the two names must be changed together.
class TestOptionsValues : public QObject {
    Q_OBJECT

private slots:
    void parseAssociationText_data();
    void parseAssociationText();
    void buildRoundTrip_data();
    void buildRoundTrip();
    void parseStopsAfterThousandEntries();
    void cleanTypedExtension_data();
    void cleanTypedExtension();
    void fontDescriptionText_data();
    void fontDescriptionText();
    void dialogFontFromPreferences_data();
    void dialogFontFromPreferences();
    void preferencesFromDialogFont_data();
    void preferencesFromDialogFont();
    void radioWords();
    void recentCountIsLimited_data();
    void recentCountIsLimited();
    void optionsInput_data();
    void optionsInput();
    void alphaQuestionThresholds_data();
    void alphaQuestionThresholds();
};

void TestOptionsValues::parseAssociationText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("entries");
    QTest::newRow("default") << "nfo,1;diz,1;txt,0;" << "nfo+ diz+ txt-";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("zero") << "0" << "";
    // Without a comma there is no entry at all, whereas a comma with nothing after it, as in
    // "diz,", does make one.
    QTest::newRow("no comma") << "nfo" << "";
    QTest::newRow("no semicolon") << "nfo,1" << "nfo+";
    QTest::newRow("missing flag after last") << "nfo,0;diz," << "nfo- diz+";
    // In these rows only the flag 0 turns nfo off. A missing, empty or unknown flag reads as on.
    QTest::newRow("unknown flag") << "nfo,x;" << "nfo+";
    QTest::newRow("empty flag") << "nfo,;" << "nfo+";
    // The parser keeps duplicates in their order and does not merge them, so settling which one
    // counts is left to whoever uses the list.
    QTest::newRow("repeated, last kept by caller") << "nfo,1;nfo,0;" << "nfo+ nfo-";
    QTest::newRow("empty entries") << ",1;,0;nfo,1;" << "+ - nfo+";
    QTest::newRow("upper case kept") << "NFO,0;" << "NFO-";
    // The extension runs up to the next comma, whatever lies between. "diz" has no comma of its
    // own, so its semicolon and "txt" join it, and the 0 then belongs to "diz;txt".
    QTest::newRow("stops at entry without comma") << "nfo,1;diz;txt,0;" << "nfo+ diz;txt-";
}

void TestOptionsValues::parseAssociationText()
{
    QFETCH(QString, text);
    QFETCH(QString, entries);
    QCOMPARE(entriesText(ParseAssociationEntries(text)), entries);
}

void TestOptionsValues::buildRoundTrip_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("built");
    QTest::newRow("default") << "nfo,1;diz,1;txt,0;" << "nfo,1;diz,1;txt,0;";
    // Building writes every flag out and closes the last entry with a semicolon, so text that was
    // short of either comes back normalised.
    QTest::newRow("missing flag becomes nfo") << "nfo,1" << "nfo,1;";
    QTest::newRow("unknown flag becomes nfo") << "asc,x;" << "asc,1;";
    // The stored "0" yields no entries, and no entries build to an empty string, not back to "0".
    QTest::newRow("empty list") << "0" << "";
    QTest::newRow("semicolon inside an extension survives") << ";abc,0;" << ";abc,0;";
}

void TestOptionsValues::buildRoundTrip()
{
    QFETCH(QString, text);
    QFETCH(QString, built);
    const QString once = BuildAssociationText(ParseAssociationEntries(text));
    QCOMPARE(once, built);
    // Built text must be a fixed point: "nfo,1" may change once, to "nfo,1;", but a second pass
    // has to leave it alone. Otherwise the list would drift with each load and save.
    QCOMPARE(BuildAssociationText(ParseAssociationEntries(once)), once);
}

void TestOptionsValues::parseStopsAfterThousandEntries()
{
    QString text;
    // Makes e0 to e1199, 200 more than the parser takes. The cap keeps the first thousand, so the
    // last one left is e999.
    for (int i = 0; i < 1200; ++i)
        text += QStringLiteral("e%1,1;").arg(i);
    const QList<AssociationEntry> entries = ParseAssociationEntries(text);
    QCOMPARE(entries.size(), 1000);
    QCOMPARE(entries.last().extension, QStringLiteral("e999"));
}

void TestOptionsValues::cleanTypedExtension_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("cleaned");
    // The leading dot goes but the case stays, just as the parser keeps "NFO" in upper case.
    QTest::newRow("dot") << ".NFO" << "NFO";
    QTest::newRow("pattern") << "*.abc" << "abc";
    QTest::newRow("semicolons") << ";;abc" << "abc";
    QTest::newRow("only separators") << ".*;.*;" << "";
    QTest::newRow("comma") << "a,b" << "ab";
    QTest::newRow("comma and dot") << ".a,b." << "ab";
    QTest::newRow("100 dots") << QString(100, QLatin1Char('.')) + "x" << "x";
    // At most 100 separators are removed, so of 101 dots one is left in front of the x. This row
    // and the one before it pin both sides of that limit.
    QTest::newRow("101 dots: one stays") << QString(101, QLatin1Char('.')) + "x" << ".x";
    // Past the hundredth removal a comma still goes: the list cannot hold it.
    QTest::newRow("comma after 100 removals") << QString(100, QLatin1Char('.')) + "a,b" << "ab";
    QTest::newRow("other characters kept") << "t-x_1" << "t-x_1";
}

void TestOptionsValues::cleanTypedExtension()
{
    QFETCH(QString, typed);
    QFETCH(QString, cleaned);
    QCOMPARE(CleanTypedExtension(typed), cleaned);
}

void TestOptionsValues::fontDescriptionText_data()
{
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");
    QTest::addColumn<QString>("text");
    // The expected text begins with a space, and the rows below add bold before italic.
    QTest::newRow("normal") << false << false << " VIDUD OVU, 12";
    QTest::newRow("bold") << true << false << " VIDUD OVU, 12, bold";
    QTest::newRow("italic") << false << true << " VIDUD OVU, 12, italic";
    QTest::newRow("both") << true << true << " VIDUD OVU, 12, bold, italic";
}

void TestOptionsValues::fontDescriptionText()
{
    QFETCH(bool, bold);
    QFETCH(bool, italic);
    QFETCH(QString, text);
    // Size 12 and height -16 differ on purpose: the text must show the size, not the pixel height.
    FontPreferences font{QStringLiteral("VIDUD OVU"), 12, -16, bold, italic, 255};
    QCOMPARE(fontDescription(font), text);
}

void TestOptionsValues::dialogFontFromPreferences_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("dpi");
    QTest::addColumn<qreal>("points");
    // Points are pixels * 72 / dpi: 16 * 72 / 96 = 12. The stored size of 10 is ignored as long as
    // there is a height.
    QTest::newRow("height decides") << 10 << -16 << 96 << 12.0;
    QTest::newRow("positive height counts as its size") << 10 << 16 << 96 << 12.0;
    // The same 16 pixels are fewer points on a denser screen: 16 * 72 / 120 = 9.6, so the result
    // must stay fractional.
    QTest::newRow("other density") << 12 << -16 << 120 << 9.6;
    // A height of 0 carries no size to convert, so the stored 11 is used as it is.
    QTest::newRow("no height: the size") << 11 << 0 << 96 << 11.0;
}

void TestOptionsValues::dialogFontFromPreferences()
{
    QFETCH(int, size);
    QFETCH(int, height);
    QFETCH(int, dpi);
    QFETCH(qreal, points);
    // Bold is set and italic is not, so mixing up the two flags would fail the checks below.
    const FontPreferences prefs{QStringLiteral("Courier New"), size, height, true, false, 1};
    const QFont font = DialogFontOf(prefs, dpi);
    QCOMPARE(font.family(), QStringLiteral("Courier New"));
    QCOMPARE(font.pointSizeF(), points);
    QVERIFY(font.bold());
    QVERIFY(!font.italic());
}

void TestOptionsValues::preferencesFromDialogFont_data()
{
    QTest::addColumn<QFont>("chosen");
    QTest::addColumn<int>("dpi");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("height");
    QFont twelve(QStringLiteral("ASCII"));
    twelve.setPointSize(12);
    // The way back is points * dpi / 72, stored as a negative height: 12 * 96 / 72 = 16, and 12 *
    // 120 / 72 = 20 in the next row.
    QTest::newRow("12 pt at 96") << twelve << 96 << 12 << -16;
    QTest::newRow("12 pt at 120") << twelve << 120 << 12 << -20;
    QFont fractional(QStringLiteral("ASCII"));
    fractional.setPointSizeF(10.5);
    // The height comes from the unrounded points: 10.5 * 96 / 72 = 14. Taken from the rounded size
    // of 11 it would be about 14.7 and miss the expected -14.
    QTest::newRow("10.5 pt at 96") << fractional << 96 << 11 << -14;
    QFont pixels(QStringLiteral("ASCII"));
    // A font set in pixels reports -1 as its point size, so the points have to be worked out from
    // the pixels: 16 * 72 / 96 = 12.
    pixels.setPixelSize(16);
    QTest::newRow("pixel-sized at 96") << pixels << 96 << 12 << -16;
}

void TestOptionsValues::preferencesFromDialogFont()
{
    QFETCH(QFont, chosen);
    QFETCH(int, dpi);
    QFETCH(int, size);
    QFETCH(int, height);
    // The chosen font is italic and not bold, the earlier preferences the reverse, so a style
    // carried over from the wrong side shows up.
    chosen.setItalic(true);
    const FontPreferences before{QStringLiteral("VIDUD OVU"), 12, -16, true, false, 255};
    const FontPreferences after = PreferencesFromDialogFont(chosen, before, dpi);
    QCOMPARE(after.name, QStringLiteral("ASCII"));
    QCOMPARE(after.size, size);
    QCOMPARE(after.height, height);
    QVERIFY(!after.bold);
    QVERIFY(after.italic);
    // Qt fonts have none: the character set is the one before.
    QCOMPARE(int(after.charset), 255);
}

void TestOptionsValues::radioWords()
{
    // The position in each list is the radio button's index, and the loop checks both directions,
    // word to index and index to word.
    const QStringList selection{"alwaysAscii", "alwaysAnsi", "extensionSelectDefaultAscii",
                                "extensionSelectDefaultAnsi"};
    const QStringList follow{"none", "click", "doubleClick", "ctrlClick"};
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(FontSelectionIndex(selection.at(i)), i);
        QCOMPARE(FontSelectionWordAt(i), selection.at(i));
        QCOMPARE(FollowIndex(follow.at(i)), i);
        QCOMPARE(FollowWordAt(i), follow.at(i));
    }
    // Words are matched with their case. An unknown or empty word falls back to index 2 here and
    // to index 0 for the follow words.
    QCOMPARE(FontSelectionIndex(QStringLiteral("AlwaysAscii")), 2);
    QCOMPARE(FontSelectionIndex(QString()), 2);
    QCOMPARE(FollowIndex(QStringLiteral("ctrlclick")), 0);
    // An index outside 0 to 3 gives the word of that same fallback, so both directions agree on
    // the default.
    QCOMPARE(FontSelectionWordAt(-1), QStringLiteral("extensionSelectDefaultAscii"));
    QCOMPARE(FontSelectionWordAt(7), QStringLiteral("extensionSelectDefaultAscii"));
    QCOMPARE(FollowWordAt(-1), QStringLiteral("none"));
    QCOMPARE(FollowWordAt(4), QStringLiteral("none"));
    QCOMPARE(FontStyleWordOf(true, true), QStringLiteral("boldItalic"));
    QCOMPARE(FontStyleWordOf(true, false), QStringLiteral("bold"));
    QCOMPARE(FontStyleWordOf(false, true), QStringLiteral("italic"));
    QCOMPARE(FontStyleWordOf(false, false), QStringLiteral("normal"));
    QVERIFY(StyleWordIsBold(QStringLiteral("boldItalic")) && StyleWordIsItalic(QStringLiteral("boldItalic")));
    QVERIFY(!StyleWordIsBold(QStringLiteral("Bold")));
}

void TestOptionsValues::recentCountIsLimited_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("shown");
    // The count is held within 0 to 20: 35 comes down to 20 and -3 up to 0.
    QTest::newRow("35") << 35 << 20;
    QTest::newRow("-3") << -3 << 0;
    QTest::newRow("20") << 20 << 20;
    QTest::newRow("6") << 6 << 6;
}

void TestOptionsValues::recentCountIsLimited()
{
    QFETCH(int, stored);
    QFETCH(int, shown);
    QCOMPARE(RecentCountIndex(stored), shown);
}

void TestOptionsValues::optionsInput_data()
{
    QTest::addColumn<QString>("maxWidth");
    QTest::addColumn<QString>("minWidth");
    QTest::addColumn<QString>("padding");
    QTest::addColumn<QString>("tab");
    QTest::addColumn<OptionsInputFault>("fault");
    using F = OptionsInputFault;
    QTest::newRow("defaults") << "1200" << "200" << "40" << "8" << F::None;
    // With several edits wrong only one fault is reported, in a fixed order: the maximum is looked
    // at before the minimum, and the next row shows the minimum ahead of the padding.
    QTest::newRow("max blank first") << "" << "" << "" << "" << F::MaxBlank;
    QTest::newRow("min blank") << "1200" << "" << "" << "8" << F::MinBlank;
    QTest::newRow("padding blank") << "1200" << "200" << "" << "8" << F::PaddingBlank;
    QTest::newRow("too large for an int") << "99999999999" << "200" << "40" << "8" << F::NotInteger;
    QTest::newRow("max below min") << "199" << "200" << "40" << "8" << F::MaxBelowMin;
    // Equal widths pass, since only a maximum below the minimum is refused. A padding of 0 is
    // valid too.
    QTest::newRow("max equals min") << "200" << "200" << "0" << "8" << F::None;
    QTest::newRow("tab 0") << "1200" << "200" << "40" << "0" << F::TabSize;
    QTest::newRow("tab empty") << "1200" << "200" << "40" << "" << F::TabSize;
    QTest::newRow("tab 1") << "1200" << "200" << "40" << "1" << F::None;
    QTest::newRow("tab 64") << "1200" << "200" << "40" << "64" << F::None;
    QTest::newRow("tab 65") << "1200" << "200" << "40" << "65" << F::TabSizeTooLarge;
    // Tab sizes from 1 to 64 pass. Text that does not fit an int counts as no valid number and
    // gives TabSize, not TabSizeTooLarge as 65 does.
    QTest::newRow("tab beyond int") << "1200" << "200" << "40" << "99999999999" << F::TabSize;
}

void TestOptionsValues::optionsInput()
{
    QFETCH(QString, maxWidth);
    QFETCH(QString, minWidth);
    QFETCH(QString, padding);
    QFETCH(QString, tab);
    QFETCH(OptionsInputFault, fault);
    QCOMPARE(CheckOptionsInput(maxWidth, minWidth, padding, tab), fault);
}

void TestOptionsValues::alphaQuestionThresholds_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("stored");
    QTest::addColumn<bool>("asks");
    // The question comes up only when the position is below 10 and the stored value above 10. The
    // rows with 10 and 11 stored, and with positions 9 and 10, pin both edges.
    QTest::newRow("9 with 128") << 9 << 128 << true;
    QTest::newRow("9 with 5") << 9 << 5 << false;
    QTest::newRow("9 with 10") << 9 << 10 << false;
    QTest::newRow("9 with 11") << 9 << 11 << true;
    QTest::newRow("10 with 128") << 10 << 128 << false;
    QTest::newRow("0 with 255") << 0 << 255 << true;
}

void TestOptionsValues::alphaQuestionThresholds()
{
    QFETCH(int, position);
    QFETCH(int, stored);
    QFETCH(bool, asks);
    QCOMPARE(AlphaNeedsConfirmation(position, stored), asks);
}

// A QCoreApplication is enough, so no display is needed: the fonts here are only set up and read
// back, never drawn.
QTEST_GUILESS_MAIN(TestOptionsValues)
#include "tst_options_values.moc"
