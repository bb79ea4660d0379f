// Code pages, Unicode forms and the encodings list.

#include "platform/codecs.h"

#include <QLocale>
#include <QStringDecoder>
#include <QtTest>

// Checks how bytes and QString text turn into each other under code pages and Unicode forms, and
// how encodings relate to list names, byte order marks and locales. A slot ending in _data fills a
// table of rows, and the slot of the same name then runs once for each row, reading its columns
// with QFETCH. Code page 0 and the encodings None and Ansi depend on a process-wide ANSI page,
// which tests set through AnsiOverride for one scope only. Result flags usually start as the
// opposite of what is expected, so a function that never writes its flag fails too.
Q_DECLARE_METATYPE(TextEncoding)

namespace {

// The bytes come in ascending order, so after a single-byte decode the character at index b
// belongs to byte b. singleByteTablesAreIcus indexes its table that way.
QByteArray allBytes()
{
    QByteArray bytes;
    // The counter is an int because a one-byte type could not reach 256, and the loop would not
    // end.
    for (int b = 0; b < 256; ++b)
        bytes.append(char(b));
    return bytes;
}

// QString::fromUtf8 drops a leading mark and cannot yield a lone surrogate, so rows that need
// either one build the string from QChar instead.
QString u(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// The entries as a language file might translate them.
QStringList germanEntries()
{
    // The order must match DesignedEncodingEntries, because an entry's position and not its
    // wording decides the encoding: 0 is the default, 1 ANSI, 2 UTF-8, 3 UTF-16 LE and 4 UTF-16
    // BE.
    return {u("Standard"), u("ANSI (System)"), u("UTF-8 (Standard-Unicode)"), u("UTF-16 (Little Endian)"),
            u("UTF-16 (Big Endian)")};
}

// Keeps an ANSI code page override to one test.
struct AnsiOverride {
    // The override holds for the whole process, not just this object, so code called inside the
    // scope sees it without being passed anything.
    explicit AnsiOverride(int codePage) { SetSystemAnsiCodePageOverride(codePage); }
    // Zero hands the choice back to the system locale. It does not bring back an earlier override,
    // so two of these must not be nested: the end of the inner one would clear the outer one as
    // well.
    ~AnsiOverride() { SetSystemAnsiCodePageOverride(0); }
};

} // namespace

// There is no init or cleanup slot, so a test has to undo its own changes to process state. Tests
// that set the ANSI page do so through AnsiOverride, whose destructor also runs when a failed
// QVERIFY or QCOMPARE returns early.
class TstCodecs : public QObject {
    Q_OBJECT

private slots:
    void singleBytePagesRoundTripEveryByte_data()
    {
        QTest::addColumn<int>("codePage");
        // Only pages where one byte is one character belong here. In the double-byte pages 932,
        // 936, 949 and 950 a lead byte means nothing alone, so the 256 bytes could not give 256
        // characters. The same rows also drive singleByteTablesAreIcus.
        for (int cp : {1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258, 874, 437, 850, 866})
            QTest::newRow(qPrintable(QString::number(cp))) << cp;
    }

    void singleBytePagesRoundTripEveryByte()
    {
        QFETCH(int, codePage);
        QVERIFY(IsSupportedCodePage(codePage));
        QVERIFY(IsSingleByteCodePage(codePage));
        bool ok = false;
        // The way back can only succeed if the 256 characters all differ: were two bytes to share
        // a character, encoding could return just one of them. That is why undefined bytes need
        // characters of their own and cannot all become U+FFFD.
        const QString text = decodeCodePage(allBytes(), codePage, &ok);
        QVERIFY(ok);
        QCOMPARE(text.size(), 256);
        QVERIFY(!text.contains(QChar::ReplacementCharacter));
        bool lossless = false;
        QCOMPARE(encodeCodePage(text, codePage, &lossless), allBytes());
        QVERIFY(lossless);
        QVERIFY(CanEncodeLossless(text, codePage));
    }

    // The tables are ICU's, read byte by byte; a byte ICU leaves undefined
    // reads as the character of its own number, or U+F700 + byte where the
    // page already uses that number.
    void singleByteTablesAreIcus_data() { singleBytePagesRoundTripEveryByte_data(); }

    void singleByteTablesAreIcus()
    {
        QFETCH(int, codePage);
        // Builds the converter name from the number: 437, 850 and 866 give IBM437 and so on, the
        // 125x pages give windows-1252 and the like. 874 is below 1000 but is a windows- page,
        // hence the exception.
        const char *name = codePage < 1000 && codePage != 874 ? "IBM" : "windows-";
        const QByteArray icuName = QByteArray(name) + QByteArray::number(codePage);
        const QString table = decodeCodePage(allBytes(), codePage);
        for (int b = 0; b < 256; ++b) {
            // A new stateless decoder for each byte keeps an error or a leftover from one byte out
            // of the result for the next, since hasError would otherwise stay set.
            QStringDecoder decoder(icuName.constData(), QStringDecoder::Flag::Stateless);
            QVERIFY(decoder.isValid());
            const char byte = char(b);
            const QString icu = decoder.decode(QByteArrayView(&byte, 1));
            // An undefined byte may show up as an error, as no single character, or as U+FFFD, so
            // all three are ruled out before ICU's answer is taken as the expected one.
            const bool defined = !decoder.hasError() && icu.size() == 1 && icu.at(0) != QChar::ReplacementCharacter;
            const char16_t got = table.at(b).unicode();
            if (defined)
                QCOMPARE(got, icu.at(0).unicode());
            else
                QVERIFY2(got == char16_t(b) || got == char16_t(0xF700 + b), qPrintable(QString::number(b, 16)));
        }
    }

    void singleByteMapping_data()
    {
        QTest::addColumn<int>("codePage");
        QTest::addColumn<int>("byte");
        QTest::addColumn<int>("character");
        // The five bytes 1252 leaves undefined are the C1 controls of the
        // same number, so NFO art made of them survives.
        for (int b : {0x81, 0x8D, 0x8F, 0x90, 0x9D})
            QTest::addRow("1252 undefined %02X", b) << 1252 << b << b;
        // From 0x80 to 0x9F page 1252 departs from Latin-1, so the euro at 0x80 is U+20AC. From
        // 0xA0 up, byte and character have the same number, as the no-break space and e acute rows
        // show.
        QTest::newRow("1252 euro") << 1252 << 0x80 << 0x20AC;
        QTest::newRow("1252 Y diaeresis") << 1252 << 0x9F << 0x0178;
        QTest::newRow("1252 no-break space") << 1252 << 0xA0 << 0x00A0;
        QTest::newRow("1252 e acute") << 1252 << 0xE9 << 0x00E9;
        // Under 1252 this byte is the letter U+00DB; the 437 row below reads the same byte as the
        // block U+2588. The pair shows that the page alone decides.
        QTest::newRow("1252 full block") << 1252 << 0xDB << 0x00DB;
        QTest::newRow("1252 NUL") << 1252 << 0x00 << 0x0000;
        QTest::newRow("1250 undefined 81") << 1250 << 0x81 << 0x0081;
        QTest::newRow("1250 o double acute") << 1250 << 0xF5 << 0x0151;
        QTest::newRow("1251 euro") << 1251 << 0x88 << 0x20AC;
        QTest::newRow("1251 undefined 98") << 1251 << 0x98 << 0x0098;
        QTest::newRow("1251 short i") << 1251 << 0xE9 << 0x0439;
        // Undefined bytes above the C1 range follow the same rule.
        QTest::newRow("1253 undefined D2") << 1253 << 0xD2 << 0x00D2;
        QTest::newRow("1257 undefined A1") << 1257 << 0xA1 << 0x00A1;
        QTest::newRow("437 full block") << 437 << 0xDB << 0x2588;
    }

    void singleByteMapping()
    {
        QFETCH(int, codePage);
        QFETCH(int, byte);
        QFETCH(int, character);
        // The count-and-character constructor keeps a zero byte as one byte of data. Built from a
        // C string, the NUL row would be empty.
        const QByteArray bytes(1, char(byte));
        const QString text = QChar(char16_t(character));
        QCOMPARE(decodeCodePage(bytes, codePage), text);
        bool lossless = false;
        QCOMPARE(encodeCodePage(text, codePage, &lossless), bytes);
        QVERIFY(lossless);
    }

    // A character the code page cannot hold becomes '?' and is reported;
    // nothing is replaced by a look-alike.
    void encodeReportsLoss_data()
    {
        // The expected bytes hold the '?' where a character is lost, and lossless tells that '?'
        // apart from a real question mark in the text.
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("codePage");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("lossless");
        QTest::newRow("e acute in 1252") << u("é") << 1252 << QByteArray("\xE9") << true;
        QTest::newRow("CJK in 1252") << u("a中b") << 1252 << QByteArray("a?b") << false;
        QTest::newRow("o double acute in 1252, no best fit") << u("ő") << 1252 << QByteArray("?") << false;
        QTest::newRow("fullwidth A in 1252, no best fit") << u("Ａ") << 1252 << QByteArray("?") << false;
        QTest::newRow("emoji is one character") << u("x😀y") << 1252 << QByteArray("x?y") << false;
        QTest::newRow("lone surrogate") << QString(QChar(0xD800)) << 1252 << QByteArray("?") << false;
        QTest::newRow("o double acute in 1250") << u("ő") << 1250 << QByteArray("\xF5") << true;
        QTest::newRow("Cyrillic in 1251") << u("Жж") << 1251 << QByteArray("\xC6\xE6") << true;
        QTest::newRow("Cyrillic in 1252") << u("Ж") << 1252 << QByteArray("?") << false;
        QTest::newRow("line breaks untouched") << u("a\r\nb\rc\n") << 1252 << QByteArray("a\r\nb\rc\n") << true;
        QTest::newRow("empty") << QString() << 1252 << QByteArray() << true;
        // The literal is split before the last b because b is a hex digit and would be read as
        // part of the \x7B escape. The second character ends in byte 7B, which alone would be '{',
        // so lead and trail bytes have to be handled as pairs.
        QTest::newRow("Japanese in 932") << u("a日本b") << 932 << QByteArray("a\x93\xFA\x96\x7B" "b") << true;
        QTest::newRow("e acute in 932") << u("é日") << 932 << QByteArray("?\x93\xFA") << false;
        QTest::newRow("Simplified Chinese in 936") << u("中文") << 936 << QByteArray("\xD6\xD0\xCE\xC4") << true;
        QTest::newRow("Hangul in 949") << u("한") << 949 << QByteArray("\xC7\xD1") << true;
        QTest::newRow("Traditional Chinese in 950") << u("中文") << 950 << QByteArray("\xA4\xA4\xA4\xE5") << true;
        QTest::newRow("Hangul in 950") << u("x한") << 950 << QByteArray("x?") << false;
        // ICU converts a few characters in a double-byte page one way only: they
        // would read back as another character, so they count as lost.
        // Encodes as 87 82 without an error, which reads back as U+2116.
        QTest::newRow("U+F86F in 932") << QString(QChar(0xF86F)) << 932 << QByteArray("?") << false;
        QTest::newRow("numero sign in 932") << u("\u2116") << 932 << QByteArray("\x87\x82") << true;
        QTest::newRow("yen sign in 932") << u("a¥") << 932 << QByteArray("a?") << false;
        // The same letter is lost in 932 but has a two-byte form here, so whether an accented
        // letter survives depends on the page and not on its being Latin.
        QTest::newRow("e acute in 936") << u("é") << 936 << QByteArray("\xA8\xA6") << true;
        // UTF-8 has no form for a lone surrogate (it is written as U+FFFD);
        // UTF-16 writes the unit as it is.
        QTest::newRow("lone surrogate in UTF-8") << u("a") + QChar(0xDC00) << 65001 << QByteArray("a\xEF\xBF\xBD") << false;
        QTest::newRow("surrogate pair in UTF-8") << u("😀") << 65001 << QByteArray("\xF0\x9F\x98\x80") << true;
        // The length is given because the first byte is zero, and a C string would end there. Low
        // byte first, D800 is written as 00 D8.
        QTest::newRow("lone surrogate in UTF-16 LE") << QString(QChar(0xD800)) << 1200 << QByteArray("\x00\xD8", 2)
                                                     << true;
    }

    void encodeReportsLoss()
    {
        QFETCH(QString, text);
        QFETCH(int, codePage);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, lossless);
        // Starting from the wrong answer makes the comparison below fail if encodeCodePage leaves
        // the flag alone.
        bool exact = !lossless;
        QCOMPARE(encodeCodePage(text, codePage, &exact), bytes);
        QCOMPARE(exact, lossless);
        // CanEncodeLossless must agree with the flag of a real encode, so that asking first and
        // then encoding cannot give two answers.
        QCOMPARE(CanEncodeLossless(text, codePage), lossless);
    }

    void decodeDoubleByte()
    {
        bool ok = false;
        QCOMPARE(decodeCodePage(QByteArray("a\x93\xFA"), 932, &ok), u("a日"));
        QVERIFY(ok);
        // 0x93 is a lead byte with its trail byte cut off. The flag must turn from true to false,
        // and the text before the cut must survive; what stands for the broken byte is left open.
        const QString cut = decodeCodePage(QByteArray("a\x93"), 932, &ok);
        QVERIFY(!ok);
        QVERIFY(cut.startsWith(u("a")));
    }

    void unicodePagesHoldEverything_data()
    {
        QTest::addColumn<int>("codePage");
        QTest::newRow("UTF-8") << 65001;
        QTest::newRow("UTF-16 LE") << 1200;
        QTest::newRow("UTF-16 BE") << 1201;
    }

    void unicodePagesHoldEverything()
    {
        QFETCH(int, codePage);
        // The string mixes Chinese, Latin, Cyrillic and a surrogate pair, so a Unicode form that
        // handled only one script or only the first 65536 characters would fail.
        QVERIFY(CanEncodeLossless(u("中文 ő Ж 😀 é"), codePage));
    }

    void canEncodeLosslessInSystemCodePage()
    {
        {
            // The inner blocks end each override before the next begins. Both strings swap their
            // answers between 1252 and 1251, which shows that page 0 is looked up at each call
            // rather than remembered.
            AnsiOverride ansi(1252);
            QVERIFY(CanEncodeLossless(u("café"), 0));
            QVERIFY(!CanEncodeLossless(u("Жук"), 0));
        }
        {
            AnsiOverride ansi(1251);
            QVERIFY(!CanEncodeLossless(u("café"), 0));
            QVERIFY(CanEncodeLossless(u("Жук"), 0));
        }
    }

    void decodeBytes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<TextEncoding>("encoding");
        QTest::addColumn<int>("ansi");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");

        const QString replacement(QChar::ReplacementCharacter);
        // With None, a mark at the start picks the encoding and is removed from the text. Without
        // a mark the ANSI page is used, as the two "no mark" rows show.
        QTest::newRow("none: UTF-8 mark") << QByteArray("\xEF\xBB\xBF" "caf\xC3\xA9") << TextEncoding::None << 1252
                                          << u("café") << true;
        // The length of 6 keeps the zero byte inside the data. After the mark, 61 00 is U+0061 and
        // 16 04 is U+0416, low byte first.
        QTest::newRow("none: UTF-16 LE mark") << QByteArray("\xFF\xFE" "a\0\x16\x04", 6) << TextEncoding::None
                                              << 1252 << u("aЖ") << true;
        QTest::newRow("none: UTF-16 BE mark") << QByteArray("\xFE\xFF\0a\x04\x16", 6) << TextEncoding::None
                                              << 1252 << u("aЖ") << true;
        QTest::newRow("none: no mark, ANSI 1252") << QByteArray("caf\xE9") << TextEncoding::None << 1252
                                                  << u("café") << true;
        QTest::newRow("none: no mark, ANSI 1251") << QByteArray("\xC6") << TextEncoding::None << 1251 << u("Ж")
                                                  << true;
        // Naming ANSI outright turns off the search for a mark, so EF BB BF stays as three
        // ordinary characters of 1252.
        QTest::newRow("ANSI ignores a mark") << QByteArray("\xEF\xBB\xBF") << TextEncoding::Ansi << 1252
                                             << u("ï»¿") << true;
        // The ANSI column is set to 1251 on purpose: there 0xE9 would be U+0439, so reading U+00E9
        // proves that Western1252 does not follow the system page.
        QTest::newRow("1252 whatever the ANSI page") << QByteArray("\xE9\x81") << TextEncoding::Western1252 << 1251
                                                     << u("é\u0081") << true;
        QTest::newRow("1252 keeps a UTF-8 mark as text") << QByteArray("\xEF\xBB\xBF") << TextEncoding::Western1252
                                                         << 1252 << u("ï»¿") << true;
        QTest::newRow("UTF-8 with its mark") << QByteArray("\xEF\xBB\xBF\xE2\x82\xAC") << TextEncoding::Utf8 << 1252
                                             << u("€") << true;
        QTest::newRow("UTF-8 without a mark") << QByteArray("\xE2\x82\xAC") << TextEncoding::Utf8 << 1252 << u("€")
                                              << true;
        // (Built from QChar: QString::fromUtf8 itself would drop the mark.)
        QTest::newRow("UTF-8: only the first mark is skipped")
            << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBFx") << TextEncoding::Utf8 << 1252
            << QString(QChar(0xFEFF)) + u("x") << true;
        // The broken byte becomes one U+FFFD and decoding goes on with the b after it, so damage
        // in one place does not cost the rest of the text.
        QTest::newRow("UTF-8: invalid byte") << QByteArray("a\xFF" "b") << TextEncoding::Utf8 << 1252
                                             << u("a") + replacement + u("b") << false;
        QTest::newRow("UTF-8: cut sequence at the end") << QByteArray("a\xC3") << TextEncoding::Utf8 << 1252
                                                        << u("a") + replacement << false;
        QTest::newRow("UTF-16 LE with its mark") << QByteArray("\xFF\xFE\x3D\xD8\x00\xDE", 6)
                                                 << TextEncoding::Utf16LE << 1252 << u("😀") << true;
        QTest::newRow("UTF-16 LE without a mark") << QByteArray("a\0", 2) << TextEncoding::Utf16LE << 1252 << u("a")
                                                  << true;
        // Two bytes of mark and two for the a leave a single byte over. It cannot form a unit, so
        // it becomes U+FFFD and the result is reported as not valid.
        QTest::newRow("UTF-16 LE: odd length") << QByteArray("\xFF\xFE" "a\0b", 5) << TextEncoding::Utf16LE << 1252
                                               << u("a") + replacement << false;
        // Read low byte first, FE FF is the unit U+FFFE. Once the byte order is chosen by name,
        // only its own mark is skipped and the opposite one does not switch the order.
        QTest::newRow("UTF-16 LE: the other mark is a character")
            << QByteArray("\xFE\xFF", 2) << TextEncoding::Utf16LE << 1252 << u("\uFFFE") << true;
        QTest::newRow("UTF-16 BE with its mark") << QByteArray("\xFE\xFF\xD8\x3D\xDE\x00", 6)
                                                 << TextEncoding::Utf16BE << 1252 << u("😀") << true;
        QTest::newRow("UTF-16 BE: the other mark is a character")
            << QByteArray("\xFF\xFE\0a", 4) << TextEncoding::Utf16BE << 1252 << u("\uFFFEa") << true;
        QTest::newRow("UTF-16 BE: odd length") << QByteArray("\0", 1) << TextEncoding::Utf16BE << 1252 << replacement
                                               << false;
        // The pairs are EF BB and BF 61, giving U+EFBB and U+BF61, and the last byte 62 is left
        // over as U+FFFD. The UTF-8 mark gets no special treatment here.
        QTest::newRow("UTF-16 BE read from UTF-8 bytes")
            << QByteArray("\xEF\xBB\xBF" "ab", 5) << TextEncoding::Utf16BE << 1252
            << QString(QChar(0xEFBB)) + QChar(0xBF61) + replacement << false;
        QTest::newRow("line breaks untouched") << QByteArray("a\r\nb\rc\n\r") << TextEncoding::None << 1252
                                               << u("a\r\nb\rc\n\r") << true;
        QTest::newRow("empty") << QByteArray() << TextEncoding::Utf16LE << 1252 << QString() << true;
    }

    void decodeBytes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(TextEncoding, encoding);
        QFETCH(int, ansi);
        QFETCH(QString, text);
        QFETCH(bool, valid);
        AnsiOverride override(ansi);
        bool ok = !valid;
        // The leading :: is needed because this slot has the same name as the function under test,
        // and inside the class the plain name would find the slot.
        QCOMPARE(::decodeBytes(bytes, encoding, &ok), text);
        QCOMPARE(ok, valid);
    }

    void encodeText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<TextEncoding>("encoding");
        QTest::addColumn<int>("ansi");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("lossless");
        // encodeText puts the mark in front, while encodeCodePage with 65001 writes the bare
        // bytes, as the UTF-8 rows of encodeReportsLoss show.
        QTest::newRow("UTF-8 gets its mark") << u("é\r\n") << TextEncoding::Utf8 << 1252
                                             << QByteArray("\xEF\xBB\xBF\xC3\xA9\r\n") << true;
        QTest::newRow("UTF-16 LE gets its mark") << u("a😀") << TextEncoding::Utf16LE << 1252
                                                 << QByteArray("\xFF\xFE" "a\0\x3D\xD8\x00\xDE", 8) << true;
        QTest::newRow("UTF-16 BE gets its mark") << u("a😀") << TextEncoding::Utf16BE << 1252
                                                 << QByteArray("\xFE\xFF\0a\xD8\x3D\xDE\x00", 8) << true;
        QTest::newRow("UTF-16 keeps a lone surrogate") << QString(QChar(0xDC00)) << TextEncoding::Utf16LE << 1252
                                                       << QByteArray("\xFF\xFE\x00\xDC", 4) << true;
        QTest::newRow("UTF-8 cannot hold a lone surrogate") << QString(QChar(0xDC00)) << TextEncoding::Utf8 << 1252
                                                            << QByteArray("\xEF\xBB\xBF\xEF\xBF\xBD") << false;
        // Empty text still gives three bytes, so the encoding can be recognised from the file when
        // it is read again.
        QTest::newRow("UTF-8, empty text: the mark alone") << QString() << TextEncoding::Utf8 << 1252
                                                           << QByteArray("\xEF\xBB\xBF") << true;
        // None writes in the ANSI page, here 1251: the Cyrillic letter becomes C6 and the e acute,
        // which 1251 lacks, becomes '?'.
        QTest::newRow("none writes ANSI without a mark") << u("Жé") << TextEncoding::None << 1251
                                                         << QByteArray("\xC6?") << false;
        QTest::newRow("ANSI") << u("é") << TextEncoding::Ansi << 1252 << QByteArray("\xE9") << true;
        QTest::newRow("1252 whatever the ANSI page") << u("é\u0081") << TextEncoding::Western1252 << 1251
                                                     << QByteArray("\xE9\x81") << true;
        QTest::newRow("1252 loses Cyrillic") << u("Ж") << TextEncoding::Western1252 << 1251 << QByteArray("?")
                                             << false;
    }

    void encodeText()
    {
        QFETCH(QString, text);
        QFETCH(TextEncoding, encoding);
        QFETCH(int, ansi);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, lossless);
        AnsiOverride override(ansi);
        bool exact = !lossless;
        QCOMPARE(::encodeText(text, encoding, &exact), bytes);
        QCOMPARE(exact, lossless);
    }

    // An NFO read in 1252 and written back unchanged is the same file.
    void largeNfoRoundTrip()
    {
        QByteArray nfo;
        // 4096 rounds of 256 bytes make 1,048,576 bytes, so every byte value is also tested far
        // beyond the start of a large input.
        for (int i = 0; i < 4096; ++i)
            nfo += allBytes();
        bool ok = false;
        const QString text = ::decodeBytes(nfo, TextEncoding::Western1252, &ok);
        QVERIFY(ok);
        QCOMPARE(text.size(), nfo.size());
        bool lossless = false;
        QCOMPARE(::encodeText(text, TextEncoding::Western1252, &lossless), nfo);
        QVERIFY(lossless);
    }

    void ansiCodePageOfLocale_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<int>("codePage");
        // The C locale names no language, so it gets the fallback page 1252.
        QTest::newRow("C") << "C" << 1252;
        QTest::newRow("English") << "en_US" << 1252;
        QTest::newRow("German") << "de_DE" << 1252;
        QTest::newRow("Polish") << "pl_PL" << 1250;
        QTest::newRow("Czech") << "cs_CZ" << 1250;
        QTest::newRow("Croatian") << "hr_HR" << 1250;
        // Language alone is not enough: Serbian in Latin script needs 1250 and in Cyrillic script
        // 1251, so the script has to be looked at as well.
        QTest::newRow("Serbian, Latin") << "sr_Latn_RS" << 1250;
        QTest::newRow("Serbian, Cyrillic") << "sr_Cyrl_RS" << 1251;
        QTest::newRow("Russian") << "ru_RU" << 1251;
        QTest::newRow("Ukrainian") << "uk_UA" << 1251;
        QTest::newRow("Greek") << "el_GR" << 1253;
        QTest::newRow("Turkish") << "tr_TR" << 1254;
        QTest::newRow("Hebrew") << "he_IL" << 1255;
        QTest::newRow("Arabic") << "ar_EG" << 1256;
        QTest::newRow("Persian") << "fa_IR" << 1256;
        QTest::newRow("Lithuanian") << "lt_LT" << 1257;
        QTest::newRow("Estonian") << "et_EE" << 1257;
        QTest::newRow("Vietnamese") << "vi_VN" << 1258;
        QTest::newRow("Thai") << "th_TH" << 874;
        QTest::newRow("Japanese") << "ja_JP" << 932;
        // For Chinese the territory decides: China takes 936, while Taiwan and Hong Kong take 950.
        QTest::newRow("Chinese, China") << "zh_CN" << 936;
        QTest::newRow("Chinese, Taiwan") << "zh_TW" << 950;
        QTest::newRow("Chinese, Hong Kong") << "zh_HK" << 950;
        QTest::newRow("Korean") << "ko_KR" << 949;
        QTest::newRow("Hindi, Unicode only") << "hi_IN" << 1252;
    }

    void ansiCodePageOfLocale()
    {
        QFETCH(QString, locale);
        QFETCH(int, codePage);
        QCOMPARE(AnsiCodePageForLocale(QLocale(locale)), codePage);
    }

    void systemAnsiCodePageOverride()
    {
        const int fromLocale = AnsiCodePageForLocale(QLocale::system());
        // This holds only while no override is active, so it also fails if an earlier test left
        // one behind.
        QCOMPARE(SystemAnsiCodePage(), fromLocale);
        {
            AnsiOverride ansi(1251);
            QCOMPARE(SystemAnsiCodePage(), 1251);
            // Page 0 must follow the override: byte C6 is a Cyrillic letter only because 1251 is
            // in force, and would be another character under 1252.
            QCOMPARE(decodeCodePage(QByteArray("\xC6"), 0), u("Ж"));
        }
        QCOMPARE(SystemAnsiCodePage(), fromLocale);
    }

    void encodingFromName_data()
    {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QString>("name");
        QTest::addColumn<TextEncoding>("encoding");
        const QStringList designed = DesignedEncodingEntries();
        QTest::newRow("Default") << designed << u("Default") << TextEncoding::None;
        QTest::newRow("empty") << designed << QString() << TextEncoding::None;
        QTest::newRow("ANSI") << designed << u("ANSI") << TextEncoding::Ansi;
        QTest::newRow("UTF-8") << designed << u("UTF-8 (Default Unicode)") << TextEncoding::Utf8;
        QTest::newRow("UTF-16 LE") << designed << u("UTF-16 (Little Endian)") << TextEncoding::Utf16LE;
        QTest::newRow("UTF-16 BE") << designed << u("UTF-16 (Big Endian)") << TextEncoding::Utf16BE;
        QTest::newRow("unknown") << designed << u("UTF-32") << TextEncoding::None;
        QTest::newRow("case matters") << designed << u("ansi") << TextEncoding::None;
        QTest::newRow("translated list") << germanEntries() << u("ANSI (System)") << TextEncoding::Ansi;
        // Names are compared with the entries of the list passed in, in full. "ANSI" is neither
        // equal to "ANSI (System)" nor looked up in the English list, so the answer is None.
        QTest::newRow("translated list, English name") << germanEntries() << u("ANSI") << TextEncoding::None;
        // The list ends after position 1, so the positions of the UTF-16 entries do not exist. The
        // lookup must cope with that and answer None.
        QTest::newRow("short list") << QStringList{u("Default"), u("ANSI")} << u("UTF-16 (Big Endian)")
                                    << TextEncoding::None;
    }

    void encodingFromName()
    {
        QFETCH(QStringList, entries);
        QFETCH(QString, name);
        QFETCH(TextEncoding, encoding);
        QCOMPARE(EncodingFromName(name, entries), encoding);
    }

    void encodingName_data()
    {
        QTest::addColumn<TextEncoding>("encoding");
        // The position is an index into the five entries. There are seven encodings, so 1252
        // shares entry 0 with None, and UTF-8 without a mark shares entry 2 with Utf8.
        QTest::addColumn<int>("position");
        QTest::newRow("none") << TextEncoding::None << 0;
        QTest::newRow("1252") << TextEncoding::Western1252 << 0;
        QTest::newRow("ANSI") << TextEncoding::Ansi << 1;
        QTest::newRow("UTF-8") << TextEncoding::Utf8 << 2;
        QTest::newRow("UTF-16 LE") << TextEncoding::Utf16LE << 3;
        QTest::newRow("UTF-16 BE") << TextEncoding::Utf16BE << 4;
        QTest::newRow("UTF-8 without a mark") << TextEncoding::Utf8NoMark << 2;
    }

    void encodingName()
    {
        QFETCH(TextEncoding, encoding);
        QFETCH(int, position);
        // The same position is checked in the English and the German list, which shows that the
        // name is picked by place and not by text.
        QCOMPARE(EncodingName(encoding, DesignedEncodingEntries()), DesignedEncodingEntries().at(position));
        QCOMPARE(EncodingName(encoding, germanEntries()), germanEntries().at(position));
        // The name leads back to the encoding, except that 1252 is never a
        // choice of its own.
        const TextEncoding back = EncodingFromName(EncodingName(encoding, germanEntries()), germanEntries());
        // The entry names UTF-8, with its mark.
        const TextEncoding expected = encoding == TextEncoding::Western1252  ? TextEncoding::None
                                      : encoding == TextEncoding::Utf8NoMark ? TextEncoding::Utf8
                                                                             : encoding;
        QCOMPARE(back, expected);
    }

    void designedEntries()
    {
        // Pins both wording and order, since other tests here find their entries by position:
        // moving an entry would shift what a chosen name means.
        QCOMPARE(DesignedEncodingEntries(),
                 QStringList({u("Default"), u("ANSI"), u("UTF-8 (Default Unicode)"), u("UTF-16 (Little Endian)"),
                              u("UTF-16 (Big Endian)")}));
    }

    void codePageOf_data()
    {
        QTest::addColumn<TextEncoding>("encoding");
        QTest::addColumn<int>("codePage");
        // Zero stands for the system's ANSI page, which decodeCodePage and CanEncodeLossless look
        // up themselves when they are given it.
        QTest::newRow("none") << TextEncoding::None << 0;
        QTest::newRow("ANSI") << TextEncoding::Ansi << 0;
        QTest::newRow("UTF-8") << TextEncoding::Utf8 << 65001;
        QTest::newRow("UTF-16 LE") << TextEncoding::Utf16LE << 1200;
        QTest::newRow("UTF-16 BE") << TextEncoding::Utf16BE << 1201;
        QTest::newRow("1252") << TextEncoding::Western1252 << 1252;
        // Both UTF-8 encodings share a page number, so the number alone cannot say whether a mark
        // is to be written.
        QTest::newRow("UTF-8 without a mark") << TextEncoding::Utf8NoMark << 65001;
    }

    void codePageOf()
    {
        QFETCH(TextEncoding, encoding);
        QFETCH(int, codePage);
        QCOMPARE(CodePageOf(encoding), codePage);
    }

    void byteOrderMarks_data()
    {
        QTest::addColumn<TextEncoding>("encoding");
        QTest::addColumn<QByteArray>("mark");
        QTest::newRow("none") << TextEncoding::None << QByteArray();
        QTest::newRow("ANSI") << TextEncoding::Ansi << QByteArray();
        QTest::newRow("1252") << TextEncoding::Western1252 << QByteArray();
        QTest::newRow("UTF-8") << TextEncoding::Utf8 << QByteArray("\xEF\xBB\xBF");
        QTest::newRow("UTF-16 LE") << TextEncoding::Utf16LE << QByteArray("\xFF\xFE");
        QTest::newRow("UTF-16 BE") << TextEncoding::Utf16BE << QByteArray("\xFE\xFF");
    }

    void byteOrderMarks()
    {
        QFETCH(TextEncoding, encoding);
        QFETCH(QByteArray, mark);
        QCOMPARE(ByteOrderMark(encoding), mark);
    }

    // Valid UTF-8 with at least one multi-byte sequence, by the rules of a
    // strict decoder; the answer must agree with what decoding then gives.
    void utf8Detection_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("utf8");
        QTest::newRow("empty") << QByteArray() << false;
        // Plain ASCII is valid UTF-8 but gives no evidence for it, so the answer is false, as it
        // is for empty input.
        QTest::newRow("pure ASCII") << QByteArray("plain text\r\n") << false;
        QTest::newRow("two-byte") << QByteArray("caf\xC3\xA9") << true;
        QTest::newRow("block art") << QByteArray("\xE2\x96\x88\xE2\x96\x91") << true;
        // The only multi-byte sequence comes after 1000 ASCII bytes, so a check that looked at
        // just the beginning would miss it.
        QTest::newRow("four-byte after a long ASCII run") << QByteArray(1000, 'a') + "\xF0\x9F\x98\x80" << true;
        // DB opens a two-byte sequence and needs a byte from 80 to BF next, but another DB
        // follows, so block art is not mistaken for UTF-8.
        QTest::newRow("code page 437 art") << QByteArray("\xDB\xDB\xB2\xB1\xB0") << false;
        QTest::newRow("1252 accents") << QByteArray("caf\xE9 na\xEFve") << false;
        // The complete C3 A9 does not outweigh the end: E2 needs two more bytes and has only one,
        // so the whole input is refused.
        QTest::newRow("cut at the last byte") << QByteArray("caf\xC3\xA9 \xE2\x96") << false;
        QTest::newRow("lone continuation byte") << QByteArray("a\x80") << false;
        // C0 AF would spell '/' (2F) in two bytes. UTF-8 allows only the shortest form, so this
        // and the three-byte variant below are refused.
        QTest::newRow("overlong slash") << QByteArray("\xC0\xAF") << false;
        QTest::newRow("overlong three-byte") << QByteArray("\xE0\x80\xAF") << false;
        QTest::newRow("surrogate") << QByteArray("\xED\xA0\x80") << false;
        // These bytes would give U+110000, one past the last code point. The highest character
        // row, F4 8F BF BF, is U+10FFFF and must still pass.
        QTest::newRow("past U+10FFFF") << QByteArray("\xF4\x90\x80\x80") << false;
        QTest::newRow("F5 lead") << QByteArray("\xF5\x80\x80\x80") << false;
        QTest::newRow("noncharacters U+FDD0 U+FFFF") << QByteArray("\xEF\xB7\x90\xEF\xBF\xBF") << true;
        QTest::newRow("highest character") << QByteArray("\xF4\x8F\xBF\xBF") << true;
    }

    void utf8Detection()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, utf8);
        QCOMPARE(IsUtf8WithMultiByte(bytes), utf8);
        // Only a yes is checked against the decoder. A no does not mean that decoding fails: empty
        // input and pure ASCII decode without error.
        if (utf8) {
            bool ok = false;
            decodeCodePage(bytes, 65001, &ok);
            QVERIFY(ok);
        }
    }

    void emptyUtf16DecodesEmpty()
    {
        bool ok = false;
        QCOMPARE(decodeCodePage(QByteArray(), 1200, &ok), QString());
        QVERIFY(ok);
        // A mark with nothing after it is a valid document with no text: the mark is removed and
        // no error is reported.
        QCOMPARE(::decodeBytes(QByteArray("\xFE\xFF"), TextEncoding::Utf16BE, &ok), QString());
        QVERIFY(ok);
    }

    void unsupportedCodePage()
    {
        QVERIFY(!IsSupportedCodePage(12345));
        // Both flags start as true, so the function has to clear them. An unknown page gives an
        // empty result and a false flag, with no fallback to the ANSI page.
        bool ok = true;
        QVERIFY(decodeCodePage(QByteArray("abc"), 12345, &ok).isEmpty());
        QVERIFY(!ok);
        bool lossless = true;
        QVERIFY(encodeCodePage(u("abc"), 12345, &lossless).isEmpty());
        QVERIFY(!lossless);
    }
};

// The guiless main creates only a QCoreApplication, so the test needs no display. Q_OBJECT stands
// in a .cpp file here, so the moc output has to be included after the class.
QTEST_GUILESS_MAIN(TstCodecs)
#include "tst_codecs.moc"
