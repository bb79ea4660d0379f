/*
 * Converts text between QString and bytes in single-byte, double-byte and Unicode code pages, and
 * works out which page ANSI stands for. decodeBytes and encodeText deal with the byte order mark,
 * map the encoding to a page through CodePageOf and pass the rest to decodeView or encodeCodePage.
 * Those two resolve the ANSI page, then try the single-byte tables, UTF-8, UTF-16 and the ICU
 * converters in that order. Losses and errors come back in a bool beside the result. The shared
 * state is an atomic override of the ANSI page and a cache of single-byte codecs behind a mutex.
 */
#include "platform/codecs.h"

#include "platform/codepage_tables.h"

#include <QCoreApplication>
#include <QLocale>
#include <QMutex>
#include <QMutexLocker>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QtEndian>

#include <array>
#include <atomic>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

namespace {

// ---- Single-byte code pages ------------------------------------------------

const CodePageTable *singleByteTable(int codePage)
{
    for (const CodePageTable &table : kCodePageTables) {
        if (table.codePage == codePage)
            return &table;
    }
    return nullptr;
}

// One single-byte page in both directions. Decoding indexes the page's table by byte, encoding
// indexes an array with one slot for each of the 65536 code units, so neither has to search or
// check bounds. The object does not change once built, so threads can share it.
class SingleByteCodec {
public:
    // nullptr when the code page is not single-byte.
    static const SingleByteCodec *forCodePage(int codePage);

    // dst must have room for n code units, one for each byte. There is no failure to report, since
    // each byte value has an entry.
    void decode(const uchar *src, qsizetype n, char16_t *dst) const
    {
        for (qsizetype i = 0; i < n; ++i)
            dst[i] = m_toUnicode[src[i]];
    }

    // Writes '?' for what the code page cannot hold; a surrogate pair is one
    // character and gets one '?'. Returns false when that happened.
    bool encode(const char16_t *src, qsizetype n, QByteArray &out) const
    {
        // The output cannot be longer than the input, as a code unit gives at most one byte; the
        // unused tail is cut off at the end. For a, a surrogate pair the page lacks, and b, four
        // units become the three bytes a?b, and the result is false.
        out.resize(n);
        char *dst = out.data();
        qsizetype j = 0;
        bool lossless = true;
        for (qsizetype i = 0; i < n; ++i) {
            const char16_t c = src[i];
            const uchar b = m_fromUnicode[c];
            // Only U+0000 maps to byte 0 in every single-byte page, so 0 marks
            // the characters the page does not hold.
            if (b != 0 || c == 0) {
                dst[j++] = char(b);
                continue;
            }
            lossless = false;
            // A high surrogate at the very end, or without a low one behind it, counts as a
            // character by itself and gets its own '?'.
            if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(src[i + 1]))
                ++i;
            dst[j++] = '?';
        }
        out.truncate(j);
        return lossless;
    }

    // Uses the same test as encode but stops at the first miss and writes nothing, so half of a
    // surrogate pair is enough to settle the answer.
    bool canEncode(const char16_t *src, qsizetype n) const
    {
        for (qsizetype i = 0; i < n; ++i) {
            if (m_fromUnicode[src[i]] == 0 && src[i] != 0)
                return false;
        }
        return true;
    }

private:
    explicit SingleByteCodec(const CodePageTable &table);
    const char16_t *m_toUnicode;
    // The braces fill the array with zeros, and the code relies on it: a zero slot means the page
    // lacks the character. The constructor fills in just the slots its page uses.
    std::array<uchar, 65536> m_fromUnicode {};
};

// m_toUnicode points into the table instead of copying it, so the table has to outlive the codec.
SingleByteCodec::SingleByteCodec(const CodePageTable &table) : m_toUnicode(table.toUnicode)
{
    // The table gives every byte its own character, so the reverse is exact;
    // the lowest byte would win should two ever share one.
    for (int b = 255; b >= 0; --b)
        m_fromUnicode[m_toUnicode[b]] = uchar(b);
}

// Returns the shared codec for a page, building it on first use. The table is looked up before the
// lock is taken, so numbers that are not single-byte pages cost no locking and leave no entry in
// the map.
const SingleByteCodec *SingleByteCodec::forCodePage(int codePage)
{
    const CodePageTable *table = singleByteTable(codePage);
    if (!table)
        return nullptr;
    static QMutex mutex;
    static std::map<int, std::unique_ptr<SingleByteCodec>> codecs;
    // The lock covers both the search and the building, so two threads cannot build the same page
    // twice. The pointer stays good after the lock is released, because entries are not removed
    // and the map holds them by pointer.
    QMutexLocker locker(&mutex);
    auto it = codecs.find(codePage);
    // The constructor is private, so std::make_unique could not call it; the codec is created here
    // and handed to the unique_ptr straight away.
    if (it == codecs.end())
        it = codecs.emplace(codePage, std::unique_ptr<SingleByteCodec>(new SingleByteCodec(*table))).first;
    return it->second.get();
}

// ---- Double-byte code pages (ICU) -------------------------------------------

// Names for the Windows code pages first: ICU's windows-949 is the Unified
// Hangul Code that Windows uses, a superset of plain EUC-KR.
// ICU's names for a double-byte code page, the Windows name first; empty for others.
std::array<const char *, 2> multiByteNames(int codePage)
{
    switch (codePage) {
    case 932: return {"windows-31j", "Shift_JIS"};
    case 936: return {"windows-936", "GBK"};
    case 949: return {"windows-949", "EUC-KR"};
    case 950: return {"windows-950", "Big5"};
    default: return {nullptr, nullptr};
    }
}

// The first of the names that ICU knows, as a decoder or an encoder.
template <typename Converter>
Converter multiByteConverter(int codePage)
{
    // The first valid converter wins, so the order in multiByteNames decides which mapping is
    // used. If none is valid, the caller gets a default-built converter and has to test isValid()
    // before using it.
    for (const char *name : multiByteNames(codePage)) {
        if (!name)
            break;
        // Stateless makes each call complete in itself: half a character at the end of the input
        // is not held back for a next call.
        Converter converter(name, Converter::Flag::Stateless);
        if (converter.isValid())
            return converter;
    }
    return Converter();
}

QStringDecoder multiByteDecoder(int codePage)
{
    return multiByteConverter<QStringDecoder>(codePage);
}

QStringEncoder multiByteEncoder(int codePage)
{
    return multiByteConverter<QStringEncoder>(codePage);
}

bool isMultiByteCodePage(int codePage)
{
    return codePage == 932 || codePage == 936 || codePage == 949 || codePage == 950;
}

// Encodes a piece of text and checks that it reads back unchanged, which
// catches both the characters ICU cannot convert and those it would only
// approximate.
bool encodeExactly(int codePage, QStringView text, QByteArray &out)
{
    // Both directions are needed here, so a missing decoder counts as a failure just like a
    // missing encoder. On false, out may already hold bytes, which the caller must not use.
    QStringEncoder encoder = multiByteEncoder(codePage);
    QStringDecoder decoder = multiByteDecoder(codePage);
    if (!encoder.isValid() || !decoder.isValid())
        return false;
    out = encoder.encode(text);
    if (encoder.hasError())
        return false;
    // An approximated character encodes without an error, but decodes to a different one, and the
    // comparison finds that.
    const QString back = decoder.decode(out);
    return !decoder.hasError() && back == text;
}

bool canEncodeMultiByte(int codePage, QStringView text)
{
    QByteArray bytes;
    return encodeExactly(codePage, text, bytes);
}

// Tries the whole text in one go first, which is enough for text the page can hold. The slow walk,
// one character at a time, runs only after that has failed, to find out which characters have to
// be replaced.
QByteArray encodeMultiByte(int codePage, QStringView text, bool &lossless)
{
    QByteArray whole;
    lossless = true;
    if (encodeExactly(codePage, text, whole))
        return whole;
    lossless = false;
    QStringEncoder encoder = multiByteEncoder(codePage);
    QStringDecoder decoder = multiByteDecoder(codePage);
    // With no converter for the page the length is kept, with one '?' for each code unit, so a
    // surrogate pair gives two here.
    if (!encoder.isValid() || !decoder.isValid())
        return QByteArray(text.size(), '?');
    // Character by character, so only the ones that cannot be held become '?'.
    // These pages are stateless, so the pieces join up unchanged.
    QByteArray out;
    out.reserve(text.size() * 2);
    // In page 932, the text A, an emoji and U+3042 has four code units. The emoji's pair is taken
    // as one piece and fails, so the result is A, '?' and the bytes 82 A0.
    for (qsizetype i = 0; i < text.size();) {
        qsizetype len = 1;
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            len = 2;
        const QStringView one = text.mid(i, len);
        encoder.resetState();
        const QByteArray bytes = encoder.encode(one);
        // A character that yields no bytes counts as a miss too; otherwise it would vanish from
        // the output without a '?'.
        bool exact = !encoder.hasError() && !bytes.isEmpty();
        if (exact) {
            decoder.resetState();
            const QString back = decoder.decode(bytes);
            exact = !decoder.hasError() && back == one;
        }
        // hasError() stays set once raised; start afresh after a miss.
        if (!exact) {
            encoder = multiByteEncoder(codePage);
            decoder = multiByteDecoder(codePage);
            out.append('?');
        } else {
            out.append(bytes);
        }
        i += len;
    }
    return out;
}

// ---- Unicode forms -----------------------------------------------------------

QString decodeUtf8(QByteArrayView bytes, bool &ok)
{
    // A mark left in the input after the caller's own is kept as U+FEFF.
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    // Bad sequences are replaced by U+FFFD and the decoding goes on, so the text is complete even
    // when ok is false.
    QString text = decoder.decode(bytes);
    ok = !decoder.hasError();
    return text;
}

QString decodeUtf16(QByteArrayView bytes, bool bigEndian, bool &ok)
{
    // Five bytes make two units and one left over, so the string gets three characters, the last
    // of them U+FFFD, and ok is false. An odd length is the one error reported; lone surrogates
    // pass through as they are.
    const qsizetype units = bytes.size() / 2;
    const bool odd = bytes.size() % 2 != 0;
    QString text(units + (odd ? 1 : 0), Qt::Uninitialized);
    char16_t *dst = reinterpret_cast<char16_t *>(text.data());
    // Empty input has no data pointer to copy from.
    if (units > 0) {
        if (bigEndian)
            qFromBigEndian<quint16>(bytes.data(), units, dst);
        else
            qFromLittleEndian<quint16>(bytes.data(), units, dst);
    }
    // A dangling last byte is no character; it reads as U+FFFD.
    if (odd)
        dst[units] = QChar::ReplacementCharacter;
    ok = !odd;
    return text;
}

QByteArray encodeUtf16(const QString &text, bool bigEndian)
{
    // Code units are copied in the wanted byte order without looking at them, so a lone surrogate
    // survives and there is nothing to report as lost. The byte order mark is left to encodeText.
    QByteArray out(text.size() * 2, Qt::Uninitialized);
    if (bigEndian)
        qToBigEndian<quint16>(text.utf16(), text.size(), out.data());
    else
        qToLittleEndian<quint16>(text.utf16(), text.size(), out.data());
    return out;
}

QByteArray encodeUtf8(const QString &text, bool &lossless)
{
    QStringEncoder encoder(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
    QByteArray out = encoder.encode(text);
    // Only a lone surrogate can fail here.
    lossless = !encoder.hasError();
    return out;
}

bool hasLoneSurrogate(const QString &text)
{
    const qsizetype n = text.size();
    const QChar *s = text.constData();
    for (qsizetype i = 0; i < n; ++i) {
        if (!s[i].isSurrogate())
            continue;
        // A pair is stepped over as a whole, so a low surrogate met at the top of the loop has no
        // high one before it and is alone.
        if (s[i].isHighSurrogate() && i + 1 < n && s[i + 1].isLowSurrogate()) {
            ++i;
            continue;
        }
        return true;
    }
    return false;
}

// Zero means that no override is set. It is atomic so that one thread can set it while others are
// converting.
std::atomic<int> g_ansiOverride {0};

// Replaces just the ANSI placeholder and passes other numbers through. It runs once per call, so
// an override is taken as it stands and not resolved again.
int resolveCodePage(int codePage)
{
    return codePage == kCodePageAnsi ? SystemAnsiCodePage() : codePage;
}

} // namespace

// ---- The system ANSI code page -------------------------------------------

int AnsiCodePageForLocale(const QLocale &locale)
{
    // Language alone is not enough for languages written in more than one script, so the script
    // decides those, with a fallback where the locale names none of the expected ones.
    const QLocale::Script script = locale.script();
    switch (locale.language()) {
    case QLocale::Albanian:
    case QLocale::Croatian:
    case QLocale::Czech:
    case QLocale::Hungarian:
    case QLocale::LowerSorbian:
    case QLocale::Polish:
    case QLocale::Romanian:
    case QLocale::Slovak:
    case QLocale::Slovenian:
    case QLocale::Turkmen:
    case QLocale::UpperSorbian:
        return 1250;
    case QLocale::Bosnian:
    case QLocale::Serbian:
        // Serbian defaults to Cyrillic, Bosnian to Latin.
        if (script == QLocale::LatinScript)
            return 1250;
        if (script == QLocale::CyrillicScript)
            return 1251;
        return locale.language() == QLocale::Serbian ? 1251 : 1250;
    case QLocale::Bashkir:
    case QLocale::Belarusian:
    case QLocale::Bulgarian:
    case QLocale::Kazakh:
    case QLocale::Kyrgyz:
    case QLocale::Macedonian:
    case QLocale::Russian:
    case QLocale::Sakha:
    case QLocale::Tajik:
    case QLocale::Tatar:
    case QLocale::Ukrainian:
        return 1251;
    case QLocale::Mongolian:
        // Mongolian in its traditional script goes with the Chinese page; in Cyrillic, or with no
        // script given, it goes with the other Cyrillic languages.
        return script == QLocale::MongolianScript ? 936 : 1251;
    case QLocale::Azerbaijani:
    case QLocale::Uzbek:
        return script == QLocale::CyrillicScript ? 1251 : 1254;
    case QLocale::Greek:
        return 1253;
    case QLocale::Turkish:
        return 1254;
    case QLocale::Hebrew:
        return 1255;
    case QLocale::Arabic:
    case QLocale::Persian:
    case QLocale::Sindhi:
    case QLocale::Urdu:
    case QLocale::Uyghur:
        return 1256;
    case QLocale::Estonian:
    case QLocale::Latvian:
    case QLocale::Lithuanian:
        return 1257;
    case QLocale::Vietnamese:
        return 1258;
    case QLocale::Thai:
        return 874;
    case QLocale::Japanese:
        return 932;
    case QLocale::Korean:
        return 949;
    case QLocale::Chinese:
        if (script == QLocale::TraditionalHanScript)
            return 950;
        if (script == QLocale::SimplifiedHanScript)
            return 936;
        // Reached when the locale gives neither Han script. The territory then decides: Taiwan,
        // Hong Kong and Macao use the traditional page, and other places the simplified one.
        switch (locale.territory()) {
        case QLocale::Taiwan:
        case QLocale::HongKong:
        case QLocale::Macao:
            return 950;
        default:
            return 936;
        }
    default:
        // Western languages, the C locale and languages Windows writes only
        // in Unicode.
        return 1252;
    }
}

// Nothing is cached, so a new override or a changed system locale counts from the next call on.
int SystemAnsiCodePage()
{
    const int overridden = g_ansiOverride.load();
    if (overridden != 0)
        return overridden;
    return AnsiCodePageForLocale(QLocale::system());
}

// Passing 0 removes the override and brings back the page of the system's locale. The number is
// stored without checking that the page is supported.
void SetSystemAnsiCodePageOverride(int codePage)
{
    g_ansiOverride.store(codePage);
}

// ---- Code pages ----------------------------------------------------------

bool IsSingleByteCodePage(int codePage)
{
    return singleByteTable(resolveCodePage(codePage)) != nullptr;
}

// Hands out the page's own table, to be indexed by byte value, for callers that decode by
// themselves. The caller does not own it, and gets nullptr for a page that is not single-byte.
const char16_t *SingleByteDecodeTable(int codePage)
{
    const CodePageTable *table = singleByteTable(resolveCodePage(codePage));
    return table ? table->toUnicode : nullptr;
}

bool IsUnicodeCodePage(int codePage)
{
    // Compares the number as given, without resolving the ANSI placeholder, so callers that may
    // hold the placeholder resolve it first, as IsSupportedCodePage does.
    return codePage == kCodePageUtf8 || codePage == kCodePageUtf16LE || codePage == kCodePageUtf16BE;
}

bool IsSupportedCodePage(int codePage)
{
    // Knowing a double-byte page's number is not enough, because its converter comes from ICU and
    // can be absent; so a decoder is actually created and tested.
    const int cp = resolveCodePage(codePage);
    return IsUnicodeCodePage(cp) || SingleByteCodec::forCodePage(cp) != nullptr
        || (isMultiByteCodePage(cp) && multiByteDecoder(cp).isValid());
}

namespace {

// The common path of decodeBytes and decodeCodePage. It takes a view, so decodeBytes can leave out
// the byte order mark without copying the rest. A page it cannot decode gives an empty string and
// good set to false, which is what tells it apart from empty input.
QString decodeView(QByteArrayView bytes, int codePage, bool &good)
{
    const int cp = resolveCodePage(codePage);
    good = true;
    if (const SingleByteCodec *codec = SingleByteCodec::forCodePage(cp)) {
        QString text(bytes.size(), Qt::Uninitialized);
        codec->decode(reinterpret_cast<const uchar *>(bytes.data()), bytes.size(),
                      reinterpret_cast<char16_t *>(text.data()));
        return text;
    }
    if (cp == kCodePageUtf8)
        return decodeUtf8(bytes, good);
    if (cp == kCodePageUtf16LE || cp == kCodePageUtf16BE)
        return decodeUtf16(bytes, cp == kCodePageUtf16BE, good);
    if (isMultiByteCodePage(cp)) {
        QStringDecoder decoder = multiByteDecoder(cp);
        // Without a valid converter the code falls through to the failure at the end, just as for
        // an unknown page.
        if (decoder.isValid()) {
            QString text = decoder.decode(bytes);
            good = !decoder.hasError();
            return text;
        }
    }
    good = false;
    return QString();
}

} // namespace

QString decodeCodePage(const QByteArray &bytes, int codePage, bool *ok)
{
    bool good = true;
    QString text = decodeView(bytes, codePage, good);
    if (ok)
        *ok = good;
    return text;
}

QByteArray encodeCodePage(const QString &text, int codePage, bool *lossless)
{
    // Resolved once up front, so the tests below all see the same page even if the override
    // changes meanwhile.
    const int cp = resolveCodePage(codePage);
    bool exact = true;
    QByteArray out;
    if (const SingleByteCodec *codec = SingleByteCodec::forCodePage(cp)) {
        exact = codec->encode(reinterpret_cast<const char16_t *>(text.utf16()), text.size(), out);
    } else if (cp == kCodePageUtf8) {
        out = encodeUtf8(text, exact);
    } else if (cp == kCodePageUtf16LE || cp == kCodePageUtf16BE) {
        out = encodeUtf16(text, cp == kCodePageUtf16BE);
    } else if (isMultiByteCodePage(cp)) {
        out = encodeMultiByte(cp, text, exact);
    } else {
        // An unknown page yields no bytes at all and counts as lossy, even for empty text.
        exact = false;
    }
    if (lossless)
        *lossless = exact;
    return out;
}

// True only if the whole input is valid UTF-8 and at least one character takes more than one byte.
// Plain ASCII gives false, since it reads the same in UTF-8 and in the ANSI pages and so proves
// nothing.
bool IsUtf8WithMultiByte(const QByteArray &bytes)
{
    const auto *p = reinterpret_cast<const uchar *>(bytes.constData());
    const auto *const end = p + bytes.size();
    bool multiByte = false;
    while (p < end) {
        // Runs of ASCII, eight bytes at a time.
        while (end - p >= 8) {
            quint64 word;
            // Copied with memcpy because p can stand at any address, and reading a quint64 through
            // a cast pointer would need it aligned.
            std::memcpy(&word, p, 8);
            // The mask picks the top bit of each of the eight bytes. If one is set, the loop below
            // takes over byte by byte until it reaches that character, and the fast run resumes
            // after it.
            if (word & 0x8080808080808080ULL)
                break;
            p += 8;
        }
        if (p == end)
            break;
        const uchar b = *p;
        if (b < 0x80) {
            ++p;
            continue;
        }
        // Lead byte: its length and the range its first continuation byte may
        // take, which rules out overlong forms, surrogates and values past
        // U+10FFFF, as a strict decoder does.
        int length;
        // E0 80 80 fails because 80 is below A0, and ED A0 80, which would be the surrogate
        // U+D800, fails because A0 is above 9F. Other lead bytes keep the full range from 80 to
        // BF.
        uchar low = 0x80, high = 0xBF;
        if (b >= 0xC2 && b <= 0xDF) {
            length = 2;
        } else if (b >= 0xE0 && b <= 0xEF) {
            length = 3;
            if (b == 0xE0)
                low = 0xA0;
            else if (b == 0xED)
                high = 0x9F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            length = 4;
            if (b == 0xF0)
                low = 0x90;
            else if (b == 0xF4)
                high = 0x8F;
        } else {
            // These are the continuation bytes without a lead, C0 and C1, which could only start
            // overlong forms, and F5 to FF.
            return false;
        }
        // Must come before p[1] is read. It also means that input cut in the middle of a character
        // is rejected, so a sample of a longer text has to end on a character's edge.
        if (end - p < length)
            return false;
        if (p[1] < low || p[1] > high)
            return false;
        for (int i = 2; i < length; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
        }
        multiByte = true;
        p += length;
    }
    return multiByte;
}

// ---- Encodings -----------------------------------------------------------

QByteArray ByteOrderMark(TextEncoding encoding)
{
    // Encodings without a mark give an empty array, Utf8NoMark among them. Callers test for that
    // first, because startsWith is true for an empty prefix.
    switch (encoding) {
    case TextEncoding::Utf8: return QByteArray("\xEF\xBB\xBF", 3);
    case TextEncoding::Utf16LE: return QByteArray("\xFF\xFE", 2);
    case TextEncoding::Utf16BE: return QByteArray("\xFE\xFF", 2);
    default: return QByteArray();
    }
}

QString decodeBytes(const QByteArray &bytes, TextEncoding encoding, bool *ok)
{
    if (encoding == TextEncoding::None) {
        // The first two bytes decide for UTF-16, as the loader's check does.
        if (bytes.startsWith(ByteOrderMark(TextEncoding::Utf8)))
            encoding = TextEncoding::Utf8;
        else if (bytes.startsWith(ByteOrderMark(TextEncoding::Utf16LE)))
            encoding = TextEncoding::Utf16LE;
        else if (bytes.startsWith(ByteOrderMark(TextEncoding::Utf16BE)))
            encoding = TextEncoding::Utf16BE;
        else
            encoding = TextEncoding::Ansi;
    }
    QByteArrayView body(bytes);
    // Looked up after the detection, so it fits both a detected and a requested encoding. EF BB BF
    // 41 read as Utf8 gives A; read as Utf8NoMark there is no mark to strip, and U+FEFF stays in
    // front.
    const QByteArray mark = ByteOrderMark(encoding);
    if (!mark.isEmpty() && body.startsWith(mark))
        body = body.sliced(mark.size());
    bool good = true;
    QString text = decodeView(body, CodePageOf(encoding), good);
    if (ok)
        *ok = good;
    return text;
}

QByteArray encodeText(const QString &text, TextEncoding encoding, bool *lossless)
{
    const QByteArray mark = ByteOrderMark(encoding);
    // lossless speaks of the text alone; the mark is put in front afterwards. Empty text in an
    // encoding with a mark therefore still gives the mark's bytes.
    QByteArray bytes = encodeCodePage(text, CodePageOf(encoding), lossless);
    if (!mark.isEmpty())
        bytes.prepend(mark);
    return bytes;
}

// ---- The encodings list ----------------------------------------------------

QStringList DesignedEncodingEntries()
{
    // The open and save dialogs belong to the main window, and so do their texts.
    return {QCoreApplication::translate("TformMain", "Default"),
            QCoreApplication::translate("TformMain", "ANSI"),
            QCoreApplication::translate("TformMain", "UTF-8 (Default Unicode)"),
            QCoreApplication::translate("TformMain", "UTF-16 (Little Endian)"),
            QCoreApplication::translate("TformMain", "UTF-16 (Big Endian)")};
}

TextEncoding EncodingFromName(const QString &name, const QStringList &entries)
{
    // The order must match DesignedEncodingEntries and the positions in EncodingName, since the
    // names are translated and only their place in the list identifies them.
    static const TextEncoding byPosition[] = {TextEncoding::None, TextEncoding::Ansi, TextEncoding::Utf8,
                                              TextEncoding::Utf16LE, TextEncoding::Utf16BE};
    if (name.isEmpty())
        return TextEncoding::None;
    // Entries past the fifth are not compared, and a shorter list is not read past its end. A name
    // that is not found counts as None, the same as an empty one.
    const qsizetype count = qMin<qsizetype>(entries.size(), 5);
    for (qsizetype i = 0; i < count; ++i) {
        if (name == entries.at(i))
            return byPosition[i];
    }
    return TextEncoding::None;
}

// The way back through EncodingFromName is not exact: Utf8NoMark shares the name of Utf8 and comes
// back as Utf8, and Western1252 shares the first entry and comes back as None. A list too short
// for the position gives an empty string.
QString EncodingName(TextEncoding encoding, const QStringList &entries)
{
    int position = 0;
    switch (encoding) {
    case TextEncoding::Ansi: position = 1; break;
    case TextEncoding::Utf8:
    case TextEncoding::Utf8NoMark: position = 2; break;
    case TextEncoding::Utf16LE: position = 3; break;
    case TextEncoding::Utf16BE: position = 4; break;
    case TextEncoding::None:
    case TextEncoding::Western1252: position = 0; break;
    }
    return position < entries.size() ? entries.at(position) : QString();
}

int CodePageOf(TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Utf8:
    case TextEncoding::Utf8NoMark: return kCodePageUtf8;
    case TextEncoding::Utf16LE: return kCodePageUtf16LE;
    case TextEncoding::Utf16BE: return kCodePageUtf16BE;
    case TextEncoding::Western1252: return kCodePageWestern;
    // None has no page of its own and is treated as ANSI, just as decodeBytes does when it finds
    // no mark.
    case TextEncoding::None:
    case TextEncoding::Ansi: return kCodePageAnsi;
    }
    return kCodePageAnsi;
}

// Tells beforehand whether a line would survive encoding. Single-byte pages are checked by lookup
// alone, while double-byte ones have to be encoded and read back, which costs far more per line.
bool CanEncodeLossless(const QString &line, int codePage)
{
    const int cp = resolveCodePage(codePage);
    // UTF-8 has no form for a lone surrogate; the UTF-16 forms write every
    // code unit as it is.
    if (cp == kCodePageUtf8)
        return !hasLoneSurrogate(line);
    if (IsUnicodeCodePage(cp) || cp == 65000 || cp == 12000 || cp == 12001)
        return true;
    if (const SingleByteCodec *codec = SingleByteCodec::forCodePage(cp))
        return codec->canEncode(reinterpret_cast<const char16_t *>(line.utf16()), line.size());
    if (isMultiByteCodePage(cp))
        return canEncodeMultiByte(cp, line);
    return true;
}

// Changes only A to Z, by adding 32, so K (75) becomes k (107) while letters such as É stay. The
// result does not depend on the locale, and the argument is a copy, so the caller's string is
// untouched.
QString AsciiLower(QString text)
{
    for (QChar &c : text) {
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + ('a' - 'A'));
    }
    return text;
}
