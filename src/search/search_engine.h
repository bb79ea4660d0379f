#pragma once
// The text search behind Find, Find Next/Previous, Count and Replace all,
// without any window: it works on the editor's whole text as a string.
//
// Positions are plain indices into the string the editor hands out, which is
// its whole text with CR LF line breaks; so they are the editor's selection
// units (a line break counts as two characters) and can be passed back to it
// unchanged.
//
// Without match case, characters are compared through their simple case
// folding (QChar::toCaseFolded). That mapping is one character to one
// character and does not depend on the locale, so a hit in folded terms is a
// hit of the same length at the same index in the real text, and the result
// is the same on every machine. Full mappings that change length (ß -> ss)
// are deliberately not applied.

#include <QString>
#include <QStringView>

struct SearchSelection {
    qsizetype start = 0;
    qsizetype length = 0;
};

struct SearchOptions {
    bool matchCase = false;
    bool loop = true;
    bool startFromTop = false;
    bool backward = false;
};

// First hit starting at or after from, or -1.
qsizetype FindForward(QStringView text, QStringView pattern, qsizetype from, bool matchCase);

// Nearest hit starting before `before` (overlapping candidates included, so
// "aa" in "aaa" before 1 is found at 0), or -1.
qsizetype FindBackward(QStringView text, QStringView pattern, qsizetype before, bool matchCase);

// Hits do not overlap: "aa" in "aaaa" counts 2. An empty pattern counts 0.
qsizetype CountOccurrences(QStringView text, QStringView pattern, bool matchCase);

// Replaces every non-overlapping hit, left to right, with the replacement
// taken literally (it is never searched again), and returns the number of
// hits. With no hit (or an empty pattern) the text is left untouched.
qsizetype ReplaceAllOccurrences(QString &text, QStringView pattern, QStringView replacement, bool matchCase);

// The search text with the document's line breaks: text pasted into the
// search field may break its lines with LF, CR LF or CR, and each becomes the
// CR LF of the editor's text. U+2028 and U+2029 stay, as the document keeps
// them as characters.
QString SearchTextWithLineBreaks(QString pattern);

// The search text as the comparison sees it: folded when match case is off.
QString SearchTextAsCompared(QStringView pattern, bool matchCase);

// The search text as a "not found" report shows it: at most 40 characters,
// a longer one cut to its first 40 and "..." appended.
QString SearchTextForReport(const QString &pattern);

// One search run on the editor's text and selection, with the memory of the
// last new search for the start-from-top rule. The owner keeps one instance
// for the whole program run.
class SearchSession {
public:
    // Searches from the selection: forward from its end, backward for the
    // nearest hit starting before its start. With startFromTop and a pattern
    // other than the last one seen, the search starts at the top (forward) or
    // the end (backward) instead and remembers the pattern. Without a hit and
    // with loop set, it searches once more from the top or the end, which may
    // find the selected hit again. On a hit the selection becomes the hit and
    // the result is true; otherwise the selection is unchanged. An empty
    // pattern finds nothing.
    bool run(QStringView text, const QString &pattern, SearchSelection &selection, const SearchOptions &options);

    // A changed search or replacement text, or a failed Find Next/Previous,
    // makes the next search a new one again.
    void forgetLastSearch() { m_lastSearchText.clear(); }
    const QString &lastSearchText() const { return m_lastSearchText; }

private:
    QString m_lastSearchText;
};
