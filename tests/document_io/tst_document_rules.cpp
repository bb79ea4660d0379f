// The plain rules of opening and saving, without a window: filters, names,
// encoding positions, the ".LOG" stamp, decoding checks and safe writing.

#include "documents/document_files.h"
#include "documents/document_rules.h"
#include "main/auto_width_columns.h"
#include "pad/pad_text.h"
#include "platform/seams.h"
#include "messages/message_table.h"
#include "platform/codecs.h"
#include "support/unprivileged_run.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

// Qt Test runs the private slots one by one; where a slot has a partner ending in "_data", that
// partner first fills a table and the slot then runs once for each row, fetching columns by name
// and type. The class has no fields, so the slots hand nothing to each other, and those that write
// files make their own temporary folder. Line starts and longest lines are checked against PadText
// and LongestLineCounter instead of written-out numbers. The write tests change the process's file
// size limit or a folder's mode and put these back before they check the result, because a failed
// check leaves the slot at once.
class TestDocumentRules : public QObject {
    Q_OBJECT
private slots:
    void nameFilters_data();
    void nameFilters();
    void filterSuffix_data();
    void filterSuffix();
    void suggestedSaveName_data();
    void suggestedSaveName();
    void saveEncodingPosition_data();
    void saveEncodingPosition();
    void logStamp_data();
    void logStamp();
    void timeDateStamp_data();
    void timeDateStamp();
    void editorLineBreaks_data();
    void editorLineBreaks();
    void decodeChecks_data();
    void decodeChecks();
    void decodingIndexesTheLines_data();
    void decodingIndexesTheLines();
    void largeFileDecodesFromReleasableBytes();
    void fileProblems();
    void readsFilesWithoutASize();
    void safeWriteKeepsPermissionsAndLinks();
    void safeWriteRefusesReadOnlyFile();
    void failedWriteLeavesFileWhole_data();
    void failedWriteLeavesFileWhole();
    void savesInFolderWithoutWriteAccess_data();
    void savesInFolderWithoutWriteAccess();
};

// The designed text is a chain of description and pattern pairs split by "|", with the patterns
// split by ";". In the result the patterns stand in brackets after the description, split by
// spaces, in place of any list the description already had. "*.*" turns into "*", since as a plain
// wildcard it would miss names without a dot.
void TestDocumentRules::nameFilters_data()
{
    QTest::addColumn<QString>("designed");
    QTest::addColumn<QStringList>("filters");
    QTest::newRow("open dialog")
        << QStringLiteral("All text files (*.nfo, *.diz, *.txt)|*.nfo; *.diz; *.txt|Info files (*.nfo, "
                          "*.diz)|*.nfo; *.diz|Text files (*.txt)|*.txt|All files (*.*)|*.*")
        << QStringList{"All text files (*.nfo *.diz *.txt)", "Info files (*.nfo *.diz)",
                       "Text files (*.txt)", "All files (*)"};
    QTest::newRow("save dialog")
        << QStringLiteral("Text file (*.txt)|*.txt|nfo file (*.nfo)|*.nfo|diz file (*.diz)|*.diz|All files (*.*)|*.*")
        << QStringList{"Text file (*.txt)", "nfo file (*.nfo)", "diz file (*.diz)", "All files (*)"};
    // With no bracketed list to replace, the patterns are added after the description: "Texte"
    // becomes "Texte (*.txt *.asc)".
    QTest::newRow("description without patterns")
        << QStringLiteral("Texte|*.txt;*.asc") << QStringList{"Texte (*.txt *.asc)"};
    // Three parts make one full pair and a description without patterns, which gives no filter.
    QTest::newRow("unpaired tail ignored") << QStringLiteral("A|*.a|B") << QStringList{"A (*.a)"};
}

void TestDocumentRules::nameFilters()
{
    QFETCH(QString, designed);
    QFETCH(QStringList, filters);
    QCOMPARE(QtNameFilters(designed), filters);
}

// The extension the save dialog adds while a file type is chosen: the
// type's single "*.ext" pattern, else none (the request's default applies).
void TestDocumentRules::filterSuffix_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("suffix");
    QTest::newRow("text") << "Text file (*.txt)" << "txt";
    QTest::newRow("nfo") << "nfo file (*.nfo)" << "nfo";
    QTest::newRow("all files") << "All files (*)" << "";
    QTest::newRow("several") << "Info files (*.nfo *.diz)" << "";
    // A single pattern, but its extension holds a wildcard and so cannot be put at the end of a
    // file name.
    QTest::newRow("wildcard") << "Any (*.t?t)" << "";
    QTest::newRow("none chosen") << "" << "";
}

void TestDocumentRules::filterSuffix()
{
    QFETCH(QString, filter);
    QFETCH(QString, suffix);
    QCOMPARE(platform::NameFilterSuffix(filter), suffix);
}

// At most one ending is removed, and just ".txt", ".nfo" or ".diz" in lower case. The name "0"
// means that no file is open and gives an empty suggestion. The folder part stays in the result.
void TestDocumentRules::suggestedSaveName_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("suggested");
    QTest::newRow("no file") << "0" << "";
    QTest::newRow("txt") << "/x/readme.txt" << "/x/readme";
    QTest::newRow("nfo") << "/x/readme.nfo" << "/x/readme";
    QTest::newRow("diz") << "/x/file_id.diz" << "/x/file_id";
    QTest::newRow("upper case kept whole") << "/x/README.TXT" << "/x/README.TXT";
    QTest::newRow("only the last extension") << "/x/a.txt.txt" << "/x/a.txt";
    QTest::newRow("other extension") << "/x/a.log" << "/x/a.log";
    // Removing the ending here would leave no name at all, so four characters stay whole, while
    // the five of "a.nfo" in the next row give "a".
    QTest::newRow("exactly four characters") << ".nfo" << ".nfo";
    QTest::newRow("five characters") << "a.nfo" << "a";
}

void TestDocumentRules::suggestedSaveName()
{
    QFETCH(QString, current);
    QFETCH(QString, suggested);
    QCOMPARE(SuggestedSaveName(current), suggested);
}

// Positions count from 0 in a list of five entries: the standard entry, ANSI, UTF-8, UTF-16 LE,
// UTF-16 BE. None and Western1252 have no entry of their own and take the default position; the
// other encodings ignore the default.
void TestDocumentRules::saveEncodingPosition_data()
{
    QTest::addColumn<int>("encoding");
    QTest::addColumn<int>("defaultSave");
    QTest::addColumn<int>("position");
    QTest::newRow("none uses the default") << int(TextEncoding::None) << 2 << 2;
    QTest::newRow("1252 uses the default") << int(TextEncoding::Western1252) << 4 << 4;
    // Five entries end at position 4, so 5 is one past the end and falls back to 0, as does -1 in
    // the next row.
    QTest::newRow("default out of range") << int(TextEncoding::None) << 5 << 0;
    QTest::newRow("negative default") << int(TextEncoding::Western1252) << -1 << 0;
    QTest::newRow("own encoding wins") << int(TextEncoding::Utf16LE) << 2 << 3;
    QTest::newRow("ansi") << int(TextEncoding::Ansi) << 0 << 1;
    QTest::newRow("utf-8") << int(TextEncoding::Utf8) << 1 << 2;
    QTest::newRow("utf-16 be") << int(TextEncoding::Utf16BE) << 0 << 4;
}

void TestDocumentRules::saveEncodingPosition()
{
    QFETCH(int, encoding);
    QFETCH(int, defaultSave);
    QFETCH(int, position);
    QCOMPARE(SaveEncodingPosition(TextEncoding(encoding), defaultSave, DesignedEncodingEntries()), position);
    // Translated entries keep the positions.
    const QStringList translated{"Standard", "ANSI", "UTF-8 (Unicode-Standard)", "UTF-16 (LE)", "UTF-16 (BE)"};
    QCOMPARE(SaveEncodingPosition(TextEncoding(encoding), defaultSave, translated), position);
}

// The stamp is added when the first line is exactly ".LOG". One rule explains the first three
// rows: text, break, stamp, break. After "first" the added break just ends that line; after
// "first\r\n" the same break makes an empty line. In the other rows the text comes back unchanged.
void TestDocumentRules::logStamp_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // This must be the same text as the stamp passed in logStamp(), or the first three rows fail.
    const QString s = QStringLiteral("12:34 1/2/24");
    QTest::newRow("final break: empty line before the stamp")
        << ".LOG\r\nfirst\r\n" << ".LOG\r\nfirst\r\n\r\n" + s + "\r\n";
    QTest::newRow("no final break: stamp on the next line")
        << ".LOG\r\nfirst" << ".LOG\r\nfirst\r\n" + s + "\r\n";
    // The marker line may end with the text instead of a break.
    QTest::newRow("only the marker") << ".LOG" << ".LOG\r\n" + s + "\r\n";
    QTest::newRow("lower case") << ".log\r\nx" << ".log\r\nx";
    QTest::newRow("more on the line") << ".LOG file\r\nx" << ".LOG file\r\nx";
    QTest::newRow("leading space") << " .LOG\r\nx" << " .LOG\r\nx";
    QTest::newRow("not the first line") << "x\r\n.LOG" << "x\r\n.LOG";
    QTest::newRow("empty") << "" << "";
}

void TestDocumentRules::logStamp()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(WithLogStamp(text, QStringLiteral("12:34 1/2/24"), QStringLiteral("\r\n")), expected);
}

// The expected texts come from each locale's short formats, with the time before the date. They
// depend on the locale data built into Qt, not on the settings of the machine.
void TestDocumentRules::timeDateStamp_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("expected");
    QTest::newRow("en_US") << "en_US" << "3:07 PM 3/9/24";
    QTest::newRow("de_DE") << "de_DE" << "15:07 09.03.24";
    // The C locale's short time has seconds; the stamp never does.
    QTest::newRow("C") << "C" << "15:07 9 Mar 2024";
}

void TestDocumentRules::timeDateStamp()
{
    QFETCH(QString, locale);
    QFETCH(QString, expected);
    // An afternoon hour tells 12-hour from 24-hour clocks, day 9 and month 3 show the order of the
    // date parts, and the 42 seconds would appear if a format let them through.
    const QDateTime when(QDate(2024, 3, 9), QTime(15, 7, 42));
    const QLocale l(locale);
    QCOMPARE(TimeDateStampText(when, l), expected);
    // An invalid date and time gives an empty stamp, whatever the locale.
    QCOMPARE(TimeDateStampText(QDateTime(), l), QString());
}

void TestDocumentRules::editorLineBreaks_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("nul");
    QTest::newRow("crlf") << "a\r\nb\r\n" << "a\nb\n" << false;
    QTest::newRow("lone cr") << "a\rb" << "a\nb" << false;
    QTest::newRow("lf kept") << "a\nb" << "a\nb" << false;
    // The first CR stands alone and the second belongs to the LF after it, so three characters
    // become two breaks.
    QTest::newRow("cr cr lf is two breaks") << "a\r\r\nb" << "a\n\nb" << false;
    // Just CR followed by LF is a pair; in this order the LF is one break and the CR another.
    QTest::newRow("lf cr") << "a\n\rb" << "a\n\nb" << false;
    QTest::newRow("trailing cr") << "a\r" << "a\n" << false;
    // The lengths are given because a NUL would otherwise end the literal: a, NUL, b, CR, LF are
    // five characters going in and four coming out.
    QTest::newRow("nul before a break") << QString::fromLatin1("a\0b\r\n", 5) << QString::fromLatin1("a\0b\n", 4) << true;
    // The NUL comes after the text has already become shorter, so the search for it has to go on
    // past the first changed break.
    QTest::newRow("nul after a break") << QString::fromLatin1("a\r\nb\0", 5) << QString::fromLatin1("a\nb\0", 4) << true;
    QTest::newRow("empty") << "" << "" << false;
}

void TestDocumentRules::editorLineBreaks()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QFETCH(bool, nul);
    // Starts as the opposite of the expected answer, so the check also fails if the function
    // leaves the flag unset.
    bool hasNul = !nul;
    ToEditorLineBreaks(text, &hasNul);
    QCOMPARE(text, expected);
    QCOMPARE(hasNul, nul);
}

// The rows cover both ways an encoding is settled: None lets a byte order mark at the front
// decide, and any other value is the chosen encoding. Failing rows expect an empty text and name
// only a part of the reason, so the rest of the message may be reworded.
void TestDocumentRules::decodeChecks_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("encoding");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("reasonPart");
    using E = TextEncoding;
    // 0x81 has no character in code page 1252, yet it is accepted and comes through as U+0081. The
    // CR LF is already a single LF in the decoded text.
    QTest::newRow("1252 block art") << QByteArray("\xdb\xb2\r\n\x81", 5) << int(E::Western1252) << true
                                    << QStringLiteral("\u00db\u00b2\n\u0081") << "";
    QTest::newRow("empty file") << QByteArray() << int(E::None) << true << "" << "";
    QTest::newRow("nul in 1252") << QByteArray("a\0b", 3) << int(E::Western1252) << false << ""
                                 << "NUL";
    // Each plain letter in UTF-16 carries a zero byte, so reading such a file as single bytes
    // meets a NUL right after the "a" and is refused.
    QTest::newRow("utf-16 read as ansi") << QByteArray("a\0b\0", 4) << int(E::Ansi) << false << ""
                                         << "NUL";
    // The literal is split because "a" is a hex digit and would be taken into the \xfe escape. The
    // mark chooses little-endian and does not appear in the text.
    QTest::newRow("utf-16 with its mark") << QByteArray("\xff\xfe" "a\0b\0", 6) << int(E::None) << true
                                          << "ab" << "";
    // Zero bytes are normal in UTF-16, as the row above shows; what is refused is a whole code
    // unit of zero.
    QTest::newRow("nul code unit in utf-16") << QByteArray("\xff\xfe\0\0", 4) << int(E::None) << false
                                             << "" << "NUL";
    // 0xC3 opens a two-byte sequence, but 0x28 is no continuation byte. The mark at the front does
    // not excuse what follows it.
    QTest::newRow("invalid utf-8 behind a mark") << QByteArray("\xef\xbb\xbf\xc3\x28", 5) << int(E::None)
                                                 << false << "" << "UTF-8";
    // 0xE9 opens a three-byte sequence, and "t" cannot continue it.
    QTest::newRow("invalid utf-8 chosen") << QByteArray("\xe9t\xe9", 3) << int(E::Utf8) << false << ""
                                          << "UTF-8";
    // Two bytes of mark and two for "A" leave one byte that is half a code unit.
    QTest::newRow("odd utf-16") << QByteArray("\xfe\xff\0A\0", 5) << int(E::None) << false << ""
                                << "odd number";
    QTest::newRow("odd utf-16 chosen") << QByteArray("abc", 3) << int(E::Utf16LE) << false << ""
                                       << "odd number";
}

void TestDocumentRules::decodeChecks()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, encoding);
    QFETCH(bool, ok);
    QFETCH(QString, text);
    QFETCH(QString, reasonPart);
    const DocumentText result = DecodeDocumentBytes(bytes, TextEncoding(encoding));
    QCOMPARE(result.ok, ok);
    // Checked for failures too: a refused file hands back no partly decoded text.
    QCOMPARE(result.text, text);
    if (ok)
        QVERIFY(result.reason.isEmpty());
    else
        QVERIFY2(result.reason.contains(reasonPart), qPrintable(result.reason));
}

// The one pass that decodes also finds the line starts and the longest line;
// it must agree with the editor's own scan of the text and with the counter
// that measures lines for auto width, on texts of every kind of break, tabs,
// lines longer than the editor's line list gives, in every kind of encoding.
void TestDocumentRules::decodingIndexesTheLines_data()
{
    QTest::addColumn<int>("encoding");
    QTest::addColumn<int>("tabSize");
    QTest::addColumn<int>("maxLine");
    QTest::addColumn<QString>("source");
    using E = TextEncoding;
    const E encodings[] = {E::Western1252, E::Utf8, E::Utf16LE, E::Utf16BE};
    const QString chosen[] = {QString(), QStringLiteral("a\r\n"), QStringLiteral("\r\n\r\n"),
                              QStringLiteral("\t\tab\r\ncd"), QStringLiteral("x\r"), QStringLiteral("\r\r\n\n\t"),
                              QStringLiteral("abcdefghij\tk\nab\tc"),
                              // Runs long enough to be copied eight at a time, broken by every kind
                              // of character at every place in a group of eight.
                              QString(100, u'a') + u'\t' + QString(37, u'b') + QStringLiteral("\r\n")
                                  + QString(17, u'c') + u'\u00e9' + QString(9, u'd') + u'\r' + QString(23, u'e'),
                              QString(8, u'x') + u'\n' + QString(7, u'y') + QStringLiteral("\r\n") + QString(16, u'z')};
    // Every chosen text runs in all four encodings with tab size 4 and line limit 8, so the ten
    // letters of "abcdefghij" already pass the limit. The counter starts again for each encoding,
    // and a row name such as "… chosen 6" points to the same text each time.
    for (const E encoding : encodings) {
        int n = 0;
        for (const QString &text : chosen)
            QTest::addRow("%d chosen %d", int(encoding), n++) << int(encoding) << 4 << 8 << text;
    }
    // Three of the eight pieces are a tab or a break character, so short lines and pairs such as
    // CR LF or LF CR turn up often. U+2028, the Unicode line separator, stays in the expected text
    // as an ordinary character.
    static const char16_t pieces[] = {u'a', u' ', u'\t', u'\r', u'\n', u'\u00e9', u'\u2028', u'\u00db'};
    for (quint32 seed = 1; seed <= 40; ++seed) {
        // A fixed seed gives the same text on every run, and the row name carries it, so a failing
        // row can be repeated.
        QRandomGenerator random(seed);
        const E encoding = encodings[seed % 4];
        QString source;
        const int length = random.bounded(0, 400);
        for (int i = 0; i < length; ++i)
            source.append(QChar(pieces[random.bounded(int(std::size(pieces)))]));
        // Code page 1252 has no U+2028; left in, it would make the encoding lossy and the test
        // would stop at its lossless check.
        if (encoding == E::Western1252)
            source.replace(QChar(u'\u2028'), QChar(u'x'));
        // Tab sizes run from 1 to 9. Texts have at most 399 characters, so a limit of 4096 cuts
        // nothing, while every third seed uses 7 to reach the cut. Seed 3, for example, gives
        // UTF-16 BE, tab size 4 and limit 7.
        QTest::addRow("seed %u", seed) << int(encoding) << int(1 + seed % 9) << int(seed % 3 ? 4096 : 7)
                                       << source;
    }
    // Mostly plain letters: runs copied in bulk alternate with characters
    // taken one by one, at every offset.
    for (quint32 seed = 41; seed <= 80; ++seed) {
        QRandomGenerator random(seed);
        const E encoding = encodings[seed % 4];
        QString source;
        const int length = random.bounded(0, 2000);
        for (int i = 0; i < length; ++i) {
            // The euro sign is a byte that code page 1252 does not read as itself.
            const int kind = random.bounded(100);
            // Of a hundred draws about 75 are letters, 10 the euro sign and 15 one of the pieces,
            // which gives plain runs of changing length between the special characters.
            source.append(QChar(kind < 75   ? u'a' + random.bounded(26)
                                : kind < 85 ? u'\u20ac'
                                            : pieces[random.bounded(int(std::size(pieces)))]));
        }
        if (encoding == E::Western1252)
            source.replace(QChar(u'\u2028'), QChar(u'x'));
        // At most 1999 characters are made, so the limit of 4096 never shortens a line here.
        QTest::addRow("mostly plain, seed %u", seed) << int(encoding) << int(1 + seed % 9) << 4096 << source;
    }
}

void TestDocumentRules::decodingIndexesTheLines()
{
    QFETCH(int, encoding);
    QFETCH(int, tabSize);
    QFETCH(int, maxLine);
    QFETCH(QString, source);
    bool lossless = false;
    const QByteArray bytes = encodeText(source, TextEncoding(encoding), &lossless);
    // The expected text is built from the source, so the comparison means something only if the
    // bytes hold all of it.
    QVERIFY(lossless);

    DocumentLines lines;
    // Asks the decoding pass for the longest line as well, using the tab size and limit set next;
    // the counter further down must get the same two values.
    lines.measure = true;
    lines.tabSize = tabSize;
    lines.maxLine = maxLine;
    const DocumentText decoded = DecodeDocumentBytes(bytes, TextEncoding(encoding), &lines);
    QVERIFY(decoded.ok);

    QString expected = source;
    // The pairs have to go first. Changing lone CRs before them would turn "\r\n" into "\n\n" and
    // add a line.
    expected.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QCOMPARE(decoded.text, expected);
    PadText scanned;
    scanned.setText(expected);
    // The starts refer to the text after its breaks were changed: "a\r\nb" becomes "a\nb", and its
    // second line starts at 2, not 3. The counts are compared first so that the loop cannot read
    // past the end of the starts.
    QCOMPARE(int(lines.starts.size()), scanned.lineCount());
    for (int line = 0; line < scanned.lineCount(); ++line)
        QCOMPARE(lines.starts[size_t(line)], scanned.lineStart(line));
    LongestLineCounter counter(tabSize);
    // The counter gets the source with its original breaks, unlike PadText, so it has to end lines
    // at CR LF, lone CR and LF just as the decoder does.
    counter.addText(source, maxLine);
    QCOMPARE(lines.longest, counter.longest());
}

// A large file's bytes give their pages back while they are decoded; the
// text must be exactly what ordinary memory gives, breaks across the places
// where pages go back included.
void TestDocumentRules::largeFileDecodesFromReleasableBytes()
{
    QTemporaryDir dir;
    QByteArray bytes;
    // Goes on to at least 9 MiB, which the writes at the 8 MiB mark below need in order to stay
    // inside the array.
    for (int i = 0; bytes.size() < (9 << 20); ++i)
        bytes += "row " + QByteArray::number(i) + " \xDB\xB2\t|\r\n";
    // Puts a CR as the last byte before 4 MiB and before 8 MiB, and its LF as the first byte
    // after. At 4 MiB these are bytes 4194303 and 4194304. Treating the two sides separately would
    // turn one break into two.
    for (const qsizetype step : {qsizetype(4) << 20, qsizetype(8) << 20}) {
        bytes[step - 1] = '\r';
        bytes[step] = '\n';
    }
    const QString path = dir.filePath(QStringLiteral("large.nfo"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
    file.close();

    // The last argument asks for bytes in storage that can release its pages; the storage belongs
    // to the result, which must therefore live until decoding is done.
    DocumentBytes read = ReadDocumentBytes(path, MaxDocumentBytes(), true);
    QVERIFY(read.ok);
    QVERIFY(read.storage);
    // Has to come before decoding, since the released bytes can no longer be relied on afterwards.
    // For the same reason the expected text below is decoded from the test's own array.
    QCOMPARE(read.bytes, bytes);
    DocumentLines lines;
    const DocumentText released = DecodeDocumentBytes(read.bytes, TextEncoding::Western1252, &lines,
                                                      read.storage.get());
    DocumentLines expectedLines;
    const DocumentText expected = DecodeDocumentBytes(bytes, TextEncoding::Western1252, &expectedLines);
    QVERIFY(released.ok);
    QCOMPARE(released.text, expected.text);
    QCOMPARE(lines.starts, expectedLines.starts);
}

void TestDocumentRules::fileProblems()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // A missing file, like the folder in the next check, is no problem as far as this function is
    // concerned; it returns an empty string for both.
    QCOMPARE(DocumentFileProblem(dir.filePath("missing.txt")), QString());
    QCOMPARE(DocumentFileProblem(dir.path()), QString());

    // A sparse file: past the limit without the disk space.
    const QString big = dir.filePath("big.txt");
    QVERIFY(QFile(big).open(QIODevice::WriteOnly));
    QVERIFY(QFile(big).resize(kMaxDocumentBytes + 1));
    // The message has to name the limit in whole MiB.
    QVERIFY(DocumentFileProblem(big).contains(QString::number(kMaxDocumentBytes / (1024 * 1024))));
    const DocumentBytes read = ReadDocumentBytes(big);
    QVERIFY(!read.ok);
    // Reading refuses the file with the very text the separate check gives, so the user sees one
    // explanation whichever comes first.
    QCOMPARE(read.reason, DocumentFileProblem(big));

    const QString fifo = dir.filePath("pipe");
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // Opening a pipe for reading can wait without end for a writer, so it must be reported as a
    // problem from its file type.
    QVERIFY(!DocumentFileProblem(fifo).isEmpty());

    // The first part is taken from the message table, so rewording it does not break the test; the
    // path, a line break and the reason follow it.
    QCOMPARE(OpenErrorText("/x/a.nfo", "why"), MessageText(Msg::string_openFileFailed) + "/x/a.nfo\nwhy");
}

void TestDocumentRules::readsFilesWithoutASize()
{
    // /proc files report size 0 yet have content.
    const DocumentBytes read = ReadDocumentBytes(QStringLiteral("/proc/self/status"));
    // A reader that trusted the reported size would return no bytes here. The test needs Linux,
    // where the first line of this file starts with "Name:".
    QVERIFY(read.ok);
    QVERIFY(read.bytes.startsWith("Name:"));
}

void TestDocumentRules::safeWriteKeepsPermissionsAndLinks()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("a.txt");
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("old contents");
    }
    QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup));
    const QString link = dir.filePath("link.txt");
    QVERIFY(QFile::link(path, link));

    // Writes through the link. Putting a new file at the link's own path would replace the link
    // and leave the old contents in a.txt, which the next checks would notice.
    QVERIFY(WriteFileSafely(link, "new").ok);
    QVERIFY(QFileInfo(link).isSymLink());
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("new"));
    // Owner, group and others; the "user" bits depend on who runs the test.
    QCOMPARE(QFile::permissions(path) & 0x7077,
             QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
    // The file and its link are the two entries; a visible temporary left behind would make a
    // third.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::System).size(), 2);
}

void TestDocumentRules::safeWriteRefusesReadOnlyFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("ro.txt");
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("keep");
    }
    QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    // Replacing a file by renaming another over it needs write access to the folder only, which
    // the test has, so the read-only mode of the file itself must be what stops the write.
    const WriteResult result = WriteFileSafely(path, "lost");
    QVERIFY(!result.ok);
    QVERIFY(!result.reason.isEmpty());
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("keep"));

    // A missing folder is reported as a failure with a reason, and a path that is itself a folder
    // is refused too.
    const WriteResult noFolder = WriteFileSafely(dir.filePath("no/such/folder.txt"), "x");
    QVERIFY(!noFolder.ok);
    QVERIFY(!noFolder.reason.isEmpty());
    QVERIFY(!WriteFileSafely(dir.path(), "x").ok);
}

void TestDocumentRules::failedWriteLeavesFileWhole_data()
{
    QTest::addColumn<int>("room");
    QTest::addColumn<int>("size");
    // The limit is in bytes: 4096 of the 262144 go through before writing fails. In the other row
    // not even the first byte fits.
    QTest::newRow("runs out half-way") << 4096 << 256 * 1024;
    // A small file that finds no room at all.
    QTest::newRow("no room for a small file") << 0 << 100;
}

// A write that runs out of room (here the file size limit, as a full disk
// would) leaves the old file as it was and no temporary behind.
void TestDocumentRules::failedWriteLeavesFileWhole()
{
    QFETCH(int, room);
    QFETCH(int, size);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("doc.nfo");
    // Old and new contents use different letters and lengths, so a mixed or shortened file cannot
    // pass for the old one.
    const QByteArray old(1000, 'o');
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(old);
    }
    rlimit saved {};
    QCOMPARE(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default this signal ends the process when a write passes the limit. Ignored, it lets the
    // write return an error that the code under test can handle.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Just the soft limit is lowered; the hard one stays, so the process may raise the soft limit
    // again without special rights.
    small.rlim_cur = rlim_t(room);
    QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is kept and checked only after the limit and the signal handler are back. A
    // failed check here would return early and leave the later tests unable to write files.
    const WriteResult result = WriteFileSafely(path, QByteArray(size, 'n'));
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    QVERIFY(!result.ok);
    QVERIFY(!result.reason.isEmpty());
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), old);
    // Hidden entries are listed too, so a temporary whose name starts with a dot would be found.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
             QStringList{"doc.nfo"});
}

void TestDocumentRules::savesInFolderWithoutWriteAccess_data()
{
    QTest::addColumn<QByteArray>("old");
    QTest::addColumn<QByteArray>("written");
    QTest::addColumn<bool>("usersFile");
    // Writing in place has to cut off the old tail; otherwise "new" would leave "new contents,
    // longer than the new" in the file.
    QTest::newRow("shorter") << QByteArray("old contents, longer than the new") << QByteArray("new") << true;
    QTest::newRow("longer") << QByteArray("old") << QByteArray(300 * 1024, 'n') << true;
    QTest::newRow("empty") << QByteArray("old") << QByteArray() << true;
    // The contrast to the other rows: the write must fail and "keep" must stay in the file.
    QTest::newRow("someone else's file") << QByteArray("keep") << QByteArray("lost") << false;
}

// A file the user may write, in a folder where they may not create one (no
// temporary can go beside it), is written in place and keeps owner and mode.
void TestDocumentRules::savesInFolderWithoutWriteAccess()
{
    QFETCH(QByteArray, old);
    QFETCH(QByteArray, written);
    QFETCH(bool, usersFile);

    unprivileged::User user;
    if (!unprivileged::pickUser(user))
        QSKIP("no unprivileged user to run as");
    // Without a switch of user, the test runs as the very user who would own the new file, so
    // someone else's file cannot be made.
    if (!usersFile && !user.switchNeeded)
        QSKIP("needs root to make a file that is not the user's");
    const std::unique_ptr<QTemporaryDir> dir = unprivileged::reachableFolder(user);
    QVERIFY(dir);
    const QString path = dir->filePath(QStringLiteral("a.nfo"));
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(old), old.size());
    }
    const QFileDevice::Permissions mode = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
    QVERIFY(QFile::setPermissions(path, mode));
    // With the mode set above, only the owner may write. Handing the file over gives the user that
    // right; otherwise it stays with the account running the test.
    if (usersFile)
        QVERIFY(unprivileged::giveTo(user, path));
    struct stat before {};
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &before), 0);
    // Read and enter for everyone, write for no one: the file can be reached, but nothing can be
    // created beside it.
    QVERIFY(QFile::setPermissions(dir->path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup
                                                   | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                                   | QFileDevice::ExeOther));

    using unprivileged::Outcome;
    const QString folder = dir->path();
    // The folder really refuses this user a new file.
    QCOMPARE(unprivileged::runAs(user, [&folder] {
                 // Run as the user because root would pass over the folder's mode. The answer is
                 // true when creating the file fails; without this check the test could pass by
                 // the ordinary way through a temporary.
                 QFile probe(folder + QStringLiteral("/probe"));
                 return !probe.open(QIODevice::WriteOnly);
             }),
             Outcome::True);
    const Outcome saved = unprivileged::runAs(user, [&path, &written] {
        const WriteResult result = WriteFileSafely(path, written);
        return result.ok && result.reason.isEmpty();
    });
    // Write access returns before any check can leave the function, so that the temporary folder
    // can be removed with its contents.
    QFile::setPermissions(dir->path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QCOMPARE(saved, usersFile ? Outcome::True : Outcome::False);

    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), usersFile ? written : old);
    struct stat after {};
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &after), 0);
    // The same inode shows that the file was written in place; a temporary renamed over it would
    // have brought a new one. The refused write must leave it alone as well.
    QCOMPARE(after.st_ino, before.st_ino);
    QCOMPARE(after.st_uid, before.st_uid);
    QCOMPARE(after.st_mode, before.st_mode);
    QCOMPARE(QDir(dir->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("a.nfo")});
}

// Makes a main() with a core application only, so the tests run without a display. The include
// after it is needed because a class with Q_OBJECT in a .cpp file gets its generated code that
// way.
QTEST_GUILESS_MAIN(TestDocumentRules)
#include "tst_document_rules.moc"
