#include "pad/pad_cells.h"

#include <QFontMetricsF>
#include <QRawFont>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>
#include <string>

void PadCells::setFont(const QFont &font, const QPaintDevice *device)
{
    cellFont = font;
    paintDevice = device;
    std::fill(classes.begin(), classes.end(), Unknown);
    const QFontMetricsF metrics(font, device);
    cellAdvance = metrics.horizontalAdvance(QLatin1Char(' '));
    cellWidth = std::ceil(cellAdvance);
    cell64 = qRound64(cellAdvance * 64);
    byCount = font.letterSpacing() == 0 && font.wordSpacing() == 0
              && (!font.kerning() || QRawFont::fromFont(font).fontTable("kern").isEmpty());
}

bool PadCells::breaksOnlyAtSpaces(QChar c)
{
    // Letters of the simple scripts (line break class AL), digits (NU),
    // quotes (QU), the ASCII symbols of class AL, box drawing and blocks.
    // (Not so . , : ; which Qt breaks after before a digit.)
    const char16_t u = c.unicode();
    if (u < 128)
        return (u >= '0' && u <= '9') || ((u | 0x20) >= 'a' && (u | 0x20) <= 'z')
               || std::char_traits<char>::find("'\"#&*<=>@^_`~", 13, char(u)) != nullptr;
    if (u >= 0x2500 && u <= 0x259F)
        return true;
    if (!c.isLetter())
        return false;
    const QChar::Script script = c.script();
    return script == QChar::Script_Latin || script == QChar::Script_Greek || script == QChar::Script_Cyrillic;
}

quint8 PadCells::classify(QChar c)
{
    quint8 &kind = classes[c.unicode()];
    kind = Plain;
    // A private-use character is one glyph where the font itself holds it,
    // as the stand-ins of a display map; Qt's layout leaves out such
    // characters of no script unless it shapes.
    const bool standIn = c.category() == QChar::Other_PrivateUse
                         && !(cellFont.styleStrategy() & QFont::PreferNoShaping)
                         && QRawFont::fromFont(cellFont).supportsCharacter(c);
    // Characters that need no shaping, no fallback font and no second cell:
    // the simple scripts and the common symbols (box drawing, blocks).
    switch (standIn ? QChar::Symbol_Other : c.category()) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Other_PrivateUse:
    case QChar::Other_NotAssigned:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        kind = Other;
        break;
    default:
        break;
    }
    const QChar::Script script = c.script();
    if (!standIn && script != QChar::Script_Common && script != QChar::Script_Latin && script != QChar::Script_Greek
        && script != QChar::Script_Cyrillic)
        kind = Other;
    // A soft hyphen is a break opportunity of no width; the object
    // replacement character stands for an embedded object.
    if (c == QChar(0x00AD) || c == QChar(QChar::ObjectReplacementCharacter))
        kind = Other;
    if (kind == Plain) {
        const QFontMetricsF metrics(cellFont, paintDevice);
        if (!metrics.inFont(c) || metrics.horizontalAdvance(c) != cellAdvance)
            kind = Other;
        else if (metrics.rightBearing(c) < 0)
            kind = Overhang;
    }
    if (kind == Plain && breaksOnlyAtSpaces(c))
        kind |= Inert;
    return kind;
}

int PadCells::wrapRows(QStringView text, qreal rowWidth, std::vector<qsizetype> *starts)
{
    const auto done = [&](int rows) {
        if (rows == 0 && starts)
            starts->clear();
        return rows;
    };
    if (starts)
        starts->clear();
    bool allInert = true;
    bool overhang = false;
    bool otherSpace = false;
    for (const QChar c : text) {
        const quint8 kind = kindOf(c);
        if (kind & Inert)
            continue;
        if (kind == Other)
            return 0;
        overhang = overhang || kind == Overhang;
        if (c != QLatin1Char(' ')) {
            allInert = false;
            otherSpace = otherSpace || (c.isSpace() && c != QChar(0x00A0));
        }
    }
    const qsizetype n = text.size();
    if (cellWidth <= 0 || rowWidth <= 0)
        return 0;
    if (starts)
        starts->push_back(0);
    // A line a character narrower than the row cannot wrap, whatever its ink.
    if ((n + 1) * cellWidth <= rowWidth)
        return 1;
    // Qt's layout works in 1/64 pixel: the row's width is truncated to it.
    const qint64 width = qint64(rowWidth * 64);
    const qint64 cell = cell64;
    if (!byCount || overhang || otherSpace || cell <= 0 || width < cell)
        return done(0);

    // Words: the layout ends one before a space or a line break opportunity.
    // Runs of non-spaces are looked at one at a time: a run that fits on the
    // row goes on it whole, whatever breaks it holds, so the line's break
    // opportunities (from Qt's own rules, which look beyond a run) are found
    // only once a run that holds some is cut at a row's end.
    qsizetype runStart = -1, runEnd = -1;
    bool runInert = true, runAnalysed = false, lineAnalysed = false;
    qsizetype wordFrom = -1, wordTo = -1;
    const auto endOfRun = [&](qsizetype p) {
        if (p < runStart || p >= runEnd) {
            runStart = p;
            runEnd = p + 1;
            while (runEnd < n && text[runEnd] != QLatin1Char(' '))
                ++runEnd;
            runAnalysed = allInert;
            runInert = true;
        }
        return runEnd;
    };
    const auto endOfWord = [&](qsizetype start) {
        const qsizetype end = endOfRun(start);
        if (!runAnalysed) {
            runAnalysed = true;
            for (qsizetype p = runStart; p < end && runInert; ++p)
                runInert = (classes[text[p].unicode()] & Inert) != 0;
            if (!runInert && !lineAnalysed) {
                lineAnalysed = true;
                breakBefore.assign(std::size_t(n + 1), 0);
                QTextBoundaryFinder finder(QTextBoundaryFinder::Line, text.data(), n);
                for (qsizetype b = finder.toNextBoundary(); b > 0 && b < n; b = finder.toNextBoundary())
                    breakBefore[std::size_t(b)] = 1;
            }
        }
        if (runInert)
            return end;
        // A word broken over many rows is scanned once.
        if (start > wordFrom && start < wordTo)
            return wordTo;
        qsizetype p = start + 1;
        while (p < end && !breakBefore[std::size_t(p)])
            ++p;
        wordFrom = start;
        wordTo = p;
        return p;
    };

    int rows = 0;
    qsizetype from = 0;
    for (;;) {
        ++rows;
        if (starts && rows > 1)
            starts->push_back(from);
        qint64 line = 0;   // characters on the row so far
        qint64 spaces = 0; // spaces waiting for the next word
        bool leading = false;
        qsizetype next = n;
        qsizetype p = from;
        while (p < n) {
            if (text[p] == QLatin1Char(' ')) {
                const qsizetype run = p;
                while (p < n && text[p] == QLatin1Char(' '))
                    ++p;
                spaces += p - run;
                if (spaces * cell > width)
                    return done(0);
                continue;
            }
            const qsizetype start = p;
            qint64 word = endOfRun(start) - start;
            if ((line + spaces + word) * cell > width) {
                p = endOfWord(start);
                word = p - start;
                // The first word always goes on the row; later ones only if
                // they fit with the spaces before them. Spaces at a row's end
                // hang.
                if (line > 0 && (line + spaces + word) * cell > width) {
                    next = start;
                    break;
                }
            } else {
                p = start + word;
            }
            leading = leading || (line == 0 && spaces > 0);
            line += spaces + word;
            spaces = 0;
        }
        if (line * cell > width) {
            // A first word wider than the row is broken anywhere: the row
            // takes as many of its characters as fit, at least one.
            if (leading)
                return done(0);
            from += std::max<qint64>(1, width / cell);
            continue;
        }
        if (next >= n)
            return rows;
        from = next;
    }
}
