#pragma once

#include <QString>

#include <array>
#include <optional>

class TMemoPad;

// Link and word recognition on one display line of text. Everything here is
// plain text arithmetic on a line and a 1-based column, so the heuristics can
// be checked without an editor; LinkFinder below only adds the hit test.
namespace linkscan {

// Scheme names, matched in any letter case where they end just before "://".
inline constexpr std::array<const char *, 11> Schemes = {
    "http", "https", "ftp", "ftps", "file", "gopher", "news", "nntp", "telnet", "wais", "prospero"};

// How far a point over the first letters of "scheme://" looks right for the
// "://" behind it: the longest scheme name plus 3.
int forwardScanLimit();

// Characters that end a URL, an address, a word.
bool isUrlDelimiter(QChar c);
bool isMailDelimiter(QChar c);
bool isWordDelimiter(QChar c);

// The backward scan for a URL gives up after this many characters.
inline constexpr int UrlBackwardSteps = 500;
// An address is shorter than this; the step limits of its scan match it.
inline constexpr int MailMaxLength = 200;
inline constexpr int MailBackwardSteps = 200;
inline constexpr int MailTotalSteps = 400;

struct UrlStart {
    int position = -1;  // 1-based: the colon of "://", or the first "w" of "www."
    bool isWww = false;
};

// Positions are 1-based; a column outside the line finds nothing.
UrlStart findUrlStart(const QString &text, int column);
// Index into Schemes of the scheme that ends just before the 1-based colon
// position, or -1.
int schemeEndingAt(const QString &text, int colon);
std::optional<QString> findUrlAt(const QString &text, int column);
std::optional<QString> findMailAt(const QString &text, int column);

// A span inside a line: 0-based offset and length.
struct Span {
    int start = 0;
    int length = 0;
};

// The word whose last character before the boundary `boundary` (a 0-based
// cursor offset, so the seed is text[boundary - 1]) lies in: a delimiter seed
// gives the run of that same character, any other seed the run of
// non-delimiters. Nothing when the boundary has no character before it.
std::optional<Span> wordAt(const QString &text, int boundary);

// Offset of the first occurrence of `needle` (searched left to right, without
// overlaps) that starts before the boundary and reaches it; -1 when none.
int occurrenceCovering(const QString &text, int boundary, const QString &needle);

} // namespace linkscan

// Answers, for a point over the editor, whether a URL or an e-mail address
// lies there, and which word or occurrence of a text covers it. Reads only the
// display line under the point: it runs on every mouse move.
class LinkFinder {
public:
    enum Kind { NoLink = 0, Url = 1, Mail = 2 };

    explicit LinkFinder(const TMemoPad *memo = nullptr);
    void setEditor(const TMemoPad *memo) { editor = memo; }

    // x, y in the editor's viewport coordinates. On Url or Mail, foundText()
    // holds the URL or the address; a failed find leaves it unchanged.
    int LinkAt(int x, int y, bool wantUrl, bool wantMail);
    const QString &foundText() const { return found; }

    // Character index and length of the word under the point. False, with
    // start and length untouched, when no character lies there.
    bool WordAtPoint(int x, int y, int &start, int &length) const;

    // The occurrence of `text` in the line under the point that covers the
    // point; (0, 0) when the line holds none. False, with start and length
    // untouched, when no character lies at the point.
    bool TextOccurrenceAtPoint(int x, int y, const QString &text, int &start,
                               int &length) const;

private:
    bool hitChar(int x, int y, int &line, int &index, int &lineStart) const;
    // The display row under a point for the selection questions: its line,
    // first index and length, and the offset of the point in it.
    struct RowPoint {
        int line = 0;
        int lineStart = 0;
        int boundary = 0;
        int rowLength = 0;
    };
    bool rowPointAt(int x, int y, RowPoint &at) const;

    const TMemoPad *editor = nullptr;
    QString found;
};
