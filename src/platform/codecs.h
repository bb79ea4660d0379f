#pragma once
// Text encodings: the code pages the program reads and writes, the Unicode
// forms with their byte-order marks, and the encodings list of the Open and
// Save dialogs. Plain functions without widgets.
//
// Single-byte code pages use our own 256-entry tables, so every byte value
// decodes and encodes back to itself (a byte the code page leaves undefined
// maps to the character of the same number, 0x81 <-> U+0081) and a 50 MB NFO
// decodes in one tight loop. The double-byte pages of the Far East go through
// Qt's ICU-backed converters. Characters a code page cannot hold are found
// exactly, never replaced by a look-alike.

#include <QByteArray>
#include <QString>
#include <QStringList>

class QLocale;

// An encoding a document is read or written in. Ansi is the system's ANSI code
// page; Western1252 is code page 1252, which NFO files use whatever the system
// code page is. None means "detect from the byte-order mark, else ANSI" when
// reading and "ANSI without a mark" when writing. Utf8NoMark is UTF-8 read
// from a file that had no byte-order mark and written back without one; the
// dialogs show it as the UTF-8 entry.
enum class TextEncoding { None, Ansi, Western1252, Utf8, Utf16LE, Utf16BE, Utf8NoMark };

// Code page numbers with a meaning of their own.
enum : int {
    kCodePageAnsi = 0,       // the system ANSI code page
    kCodePageUtf16LE = 1200,
    kCodePageUtf16BE = 1201,
    kCodePageWestern = 1252,
    kCodePageUtf8 = 65001,
};

// ---- The system ANSI code page -------------------------------------------

// The Windows ANSI code page that goes with a locale's language (and script,
// where the language is written in more than one); 1252 for the C locale and
// for languages without one.
int AnsiCodePageForLocale(const QLocale &locale);

// The code page of QLocale::system(), unless a test has overridden it.
int SystemAnsiCodePage();

// Makes SystemAnsiCodePage answer codePage; 0 goes back to the locale.
void SetSystemAnsiCodePageOverride(int codePage);

// ---- Code pages ----------------------------------------------------------

// True for the code pages decodeCodePage/encodeCodePage handle: 0 (the system
// ANSI code page), the single-byte pages 437, 850, 866, 874, 1250-1258, the
// double-byte pages 932, 936, 949, 950, and 1200, 1201, 65001.
bool IsSupportedCodePage(int codePage);
bool IsSingleByteCodePage(int codePage);
bool IsUnicodeCodePage(int codePage);

// The 256 characters a single-byte page (0 for the system ANSI page) reads
// its bytes as, so that a caller can decode in a loop of its own; nullptr for
// other pages.
const char16_t *SingleByteDecodeTable(int codePage);

// Bytes without a byte-order mark to text. *ok is false when the input was not
// valid in the code page (invalid UTF-8, an odd number of UTF-16 bytes, a
// broken double-byte sequence) or the code page is not supported; single-byte
// pages never fail. Invalid input becomes U+FFFD.
QString decodeCodePage(const QByteArray &bytes, int codePage, bool *ok = nullptr);

// Text to bytes without a byte-order mark. *lossless is false when some
// character could not be held and was written as '?', the default character
// of the ANSI code pages.
QByteArray encodeCodePage(const QString &text, int codePage, bool *lossless = nullptr);

// True when the bytes are valid UTF-8 and hold at least one multi-byte
// sequence: text in a code page (block art in code page 437 or 1252) is
// practically never that, and pure ASCII reads the same either way. Stops at
// the first byte that rules UTF-8 out.
bool IsUtf8WithMultiByte(const QByteArray &bytes);

// ---- Encodings -----------------------------------------------------------

// The byte-order mark written before text in this encoding (EF BB BF, FF FE,
// FE FF), empty for the code pages.
QByteArray ByteOrderMark(TextEncoding encoding);

// Reads bytes in an encoding. Utf8, Utf16LE and Utf16BE skip their own leading
// byte-order mark when there is one. None looks for a mark of the three and
// skips it, else reads the system ANSI code page. Line breaks are left as they
// are. *ok as in decodeCodePage.
QString decodeBytes(const QByteArray &bytes, TextEncoding encoding, bool *ok = nullptr);

// Writes text in an encoding: the Unicode forms are preceded by their mark,
// None and Ansi write the system ANSI code page, Western1252 code page 1252.
// *lossless as in encodeCodePage.
QByteArray encodeText(const QString &text, TextEncoding encoding, bool *lossless = nullptr);

// ---- The encodings list of the Open and Save dialogs -----------------------

// The designed entries, by position: "Default", "ANSI", "UTF-8 (Default
// Unicode)", "UTF-16 (Little Endian)", "UTF-16 (Big Endian)". A language file
// may replace them, so the functions below compare with the list they are
// given (the current entries of the dialog), never with these texts.
QStringList DesignedEncodingEntries();

// The encoding of an entry text: entry 0 or empty gives None, entries 1 to 4
// give Ansi, Utf8, Utf16LE, Utf16BE; any other text gives None.
TextEncoding EncodingFromName(const QString &name, const QStringList &entries);

// The entry text of an encoding: None and Western1252 give entry 0, Ansi
// entry 1, Utf8 and Utf8NoMark entry 2, Utf16LE entry 3, Utf16BE entry 4. Empty when the list
// has no such entry.
QString EncodingName(TextEncoding encoding, const QStringList &entries);

// None and Ansi: 0 (the system ANSI code page); Utf8, Utf8NoMark: 65001; Utf16LE: 1200;
// Utf16BE: 1201; Western1252: 1252.
int CodePageOf(TextEncoding encoding);

// Whether a line can be written in a code page without any character being
// replaced (no best-fit mapping), exactly as encodeCodePage reports it: the
// UTF-16 forms hold every code unit, UTF-8 every character but a lone
// surrogate. 0 means the system ANSI code page. A code page that cannot be
// converted to at all replaces nothing, so it answers true as well.
bool CanEncodeLossless(const QString &line, int codePage);

// ASCII letters lowered, every other character kept: names (extensions, type
// names) compare as the old platform compared them, the same under every
// locale.
QString AsciiLower(QString text);
