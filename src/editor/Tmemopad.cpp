#include "editor/Tmemopad.h"

#include "editor/nfo_clipboard.h"
#include "editor/nfo_display.h"
#include "pad/pad_cells.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTextOption>
#include <QUrl>

#include <algorithm>
#include <string>
#include <utility>

namespace {

constexpr QChar LineSeparator(0x2028);
constexpr QChar ParagraphSeparator(0x2029);

bool isCrOrLf(QChar c)
{
    return c == QLatin1Char('\r') || c == QLatin1Char('\n');
}

bool isBreakChar(QChar c)
{
    return isCrOrLf(c) || c == LineSeparator || c == ParagraphSeparator;
}

// Every CR LF and lone CR or LF becomes `lineBreak` ("\n" or "\r\n"); with
// `separators` also U+2028 and U+2029. The text may be a whole document: it
// is converted in its own memory, which grows only by the breaks that get
// longer.
QString convertBreaks(QString text, QLatin1String lineBreak, bool separators = true)
{
    const auto isBreak = [separators](QChar c) { return separators ? isBreakChar(c) : isCrOrLf(c); };
    const qsizetype n = text.size();
    const QChar *s = text.constData();
    qsizetype first = 0;
    while (first < n && !isBreak(s[first]))
        ++first;
    if (first == n)
        return text;

    if (lineBreak == QLatin1String("\n")) {
        qsizetype i = first;
        while (i < n && (!isBreak(s[i]) || s[i] == QLatin1Char('\n')))
            ++i;
        if (i == n)
            return text;
        QChar *d = text.data();
        qsizetype kept = i;
        for (; i < n; ++i) {
            QChar c = d[i];
            if (isBreak(c)) {
                if (c == QLatin1Char('\r') && i + 1 < n && d[i + 1] == QLatin1Char('\n'))
                    ++i;
                c = QLatin1Char('\n');
            }
            d[kept++] = c;
        }
        text.truncate(kept);
        return text;
    }

    qsizetype extra = 0;
    for (qsizetype i = first; i < n; ++i) {
        if (!isBreak(s[i]))
            continue;
        if (s[i] == QLatin1Char('\r') && i + 1 < n && s[i + 1] == QLatin1Char('\n')) {
            ++i;
            extra += lineBreak.size() - 2;
        } else {
            extra += lineBreak.size() - 1;
        }
    }
    // Grown in place from the end: a character is read before the breaks
    // written behind it can reach it.
    text.resize(n + extra);
    QChar *d = text.data();
    qsizetype w = n + extra;
    for (qsizetype r = n; r-- > first;) {
        const QChar c = d[r];
        if (!isBreak(c)) {
            d[--w] = c;
            continue;
        }
        if (c == QLatin1Char('\n') && r > 0 && d[r - 1] == QLatin1Char('\r'))
            --r;
        for (qsizetype k = lineBreak.size(); k-- > 0;)
            d[--w] = QLatin1Char(lineBreak[k]);
    }
    return text;
}


qreal characterWidth(const QFont &font)
{
    // A fixed-pitch font's average width can differ from its advance by a
    // fraction of a pixel, which would put tab stops off the character grid.
    const QFontMetricsF metrics(font);
    if (QFontInfo(font).fixedPitch())
        return metrics.horizontalAdvance(QLatin1Char(' '));
    return metrics.averageCharWidth();
}

// Characters a text document would take as breaks of its own: a document
// made for drawing elsewhere gets stand-ins for them, which it draws as
// the editor draws a character it does not know.
constexpr char16_t kDocumentBreaks[] = {0x2028, 0x2029, 0xFDD0, 0xFDD1};

} // namespace

TMemoPad::TMemoPad(QWidget *parent)
    : PadView(parent)
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    viewport()->setMouseTracking(true);
    applyTabStops();
}

// ---------------------------------------------------------------- conversions

QString TMemoPad::normalizeLineBreaks(QString text)
{
    return convertBreaks(std::move(text), QLatin1String("\n"));
}

QString TMemoPad::withCrLf(QString text)
{
    return convertBreaks(std::move(text), QLatin1String("\r\n"));
}

QString TMemoPad::clipboardText(QString text)
{
    return normalizeLineBreaks(std::move(text));
}

bool TMemoPad::breaksOnlyAtSpaces(QChar c)
{
    return PadCells::breaksOnlyAtSpaces(c);
}

// The rows Qt's word wrap (at word boundaries, else anywhere) gives a line of
// plain cells, worked out from character counts as its layout would find
// them, without shaping the line or keeping a layout for it: on a large
// document that is most of the time and memory of word wrap. 0 where only a
// layout can tell: other characters, ink past a cell, kerning, spaces other
// than U+0020, a run of spaces wider than the row, or leading spaces before a
// word that does not fit.

int TMemoPad::textLength() const
{
    const PadText &pad = store();
    return int(pad.size()) + pad.lineCount() - 1;
}

int TMemoPad::unitFromPosition(int position) const
{
    const PadText &pad = store();
    position = std::clamp(position, 0, int(pad.size()));
    return position + pad.lineOf(position);
}

int TMemoPad::positionFromUnit(int unit) const
{
    const PadText &pad = store();
    unit = std::clamp(unit, 0, textLength());
    // The line l with lineStart(l) + l <= unit, the last such.
    int low = 0;
    int high = pad.lineCount() - 1;
    while (low < high) {
        const int middle = low + (high - low + 1) / 2;
        if (pad.lineStart(middle) + middle <= unit)
            low = middle;
        else
            high = middle - 1;
    }
    // An index on the LF of a CR LF pair counts as the end of the line.
    return int(std::min<qsizetype>(unit - low, pad.lineEnd(low)));
}

// ---------------------------------------------------------------- whole text

QString TMemoPad::text() const
{
    return convertBreaks(store().toString(), QLatin1String("\r\n"), false);
}

void TMemoPad::forEachTextPiece(const std::function<void(QStringView)> &visit) const
{
    store().forEachPiece(0, store().size(), visit);
}

void TMemoPad::setText(QString text)
{
    // Lines break at CR LF, lone CR and lone LF only, converted in the text's
    // own memory.
    if (text.contains(QLatin1Char('\r'))) {
        QChar *d = text.data();
        const qsizetype total = text.size();
        qsizetype kept = 0;
        for (qsizetype i = 0; i < total; ++i) {
            QChar c = d[i];
            if (c == QLatin1Char('\r')) {
                if (i + 1 < total && d[i + 1] == QLatin1Char('\n'))
                    ++i;
                c = QLatin1Char('\n');
            }
            d[kept++] = c;
        }
        text.truncate(kept);
    }
    setText(std::move(text), {});
}

void TMemoPad::setText(QString text, std::vector<qsizetype> lineStarts)
{
    // A large text reports its progress in steps.
    const qsizetype total = text.size();
    const bool report = total > TextPiece;
    if (report) {
        emit workStarted();
        for (qsizetype done = TextPiece; done < total; done += TextPiece)
            emit workProgress(done, total);
    }
    setPlainText(std::move(text), std::move(lineStarts));
    if (report) {
        emit workProgress(total, total);
        emit workFinished();
    }
}

// ----------------------------------------------------------------- line list

int TMemoPad::getLineCount() const
{
    return std::max(1, view().rowCount());
}

int TMemoPad::lineCount() const
{
    const PadText &pad = store();
    const bool lastEmpty = pad.lineLength(pad.lineCount() - 1) == 0;
    return getLineCount() - (lastEmpty ? 1 : 0);
}

bool TMemoPad::isListLine(int line) const
{
    if (line < 0 || !view().hasRow(line))
        return false;
    const PadText &pad = store();
    const int last = pad.lineCount() - 1;
    return !(pad.lineLength(last) == 0 && view().rowStart(line) == pad.lineStart(last));
}

QString TMemoPad::lineText(int line) const
{
    if (line < 0 || !view().hasRow(line))
        return QString();
    const qsizetype start = view().rowStart(line);
    const qsizetype length = std::min<qsizetype>(view().rowLength(line), MaxLineRead);
    return store().mid(start, length);
}

QString TMemoPad::textLine(int line) const
{
    const PadText &pad = store();
    if (line < 0 || line >= pad.lineCount())
        return QString();
    return pad.mid(pad.lineStart(line), pad.lineLength(line));
}

QString TMemoPad::textRange(int startUnit, int endUnit) const
{
    const int from = positionFromUnit(startUnit);
    const int to = positionFromUnit(std::max(startUnit, endUnit));
    return convertBreaks(store().mid(from, to - from), QLatin1String("\r\n"), false);
}

void TMemoPad::forEachTextLine(const std::function<void(const QString &)> &visit) const
{
    const PadText &pad = store();
    const int lines = pad.lineCount();
    for (int line = 0; line < lines; ++line) {
        const qsizetype length = pad.lineLength(line);
        if (line == lines - 1 && length == 0)
            break; // the list leaves out a last line that is empty
        visit(pad.mid(pad.lineStart(line), std::min<qsizetype>(length, MaxLineRead)));
    }
}

void TMemoPad::deleteLine(int line)
{
    const int start = lineIndex(line);
    if (start < 0)
        return;
    int end = lineIndex(line + 1);
    if (end < 0)
        end = start + lineLength(start);
    replaceRange(start, end, QString());
}

void TMemoPad::replaceRange(int startUnit, int endUnit, const QString &text)
{
    const int top = firstVisibleLine();
    const int from = positionFromUnit(startUnit);
    const int to = positionFromUnit(std::max(startUnit, endUnit));
    const QString inserted = convertBreaks(text, QLatin1String("\n"), false);
    // One undo step, and the text changes only in this range.
    PadText &pad = store();
    pad.beginGroup();
    pad.replace(from, to - from, inserted);
    pad.endGroup();
    setSelection(from + inserted.size(), from + inserted.size());
    if (firstVisibleLine() != top)
        lineScroll(top - firstVisibleLine());
}

// ----------------------------------------------------------------- selection

int TMemoPad::selStart() const
{
    return unitFromPosition(int(std::min(cursorPosition(), anchorPosition())));
}

int TMemoPad::selLength() const
{
    const int from = int(std::min(cursorPosition(), anchorPosition()));
    const int to = int(std::max(cursorPosition(), anchorPosition()));
    return unitFromPosition(to) - unitFromPosition(from);
}

QString TMemoPad::selText() const
{
    return convertBreaks(selectedText(), QLatin1String("\r\n"), false);
}

void TMemoPad::setSelStart(int start)
{
    const int position = positionFromUnit(start);
    setSelection(position, position);
}

void TMemoPad::setSelLength(int length)
{
    const int start = selStart();
    setSelection(positionFromUnit(start), positionFromUnit(std::max(0, start + length)));
    ensureCursorVisible();
}

void TMemoPad::setSel(int start, int end)
{
    setSelection(positionFromUnit(start), positionFromUnit(end));
}

// ------------------------------------------------------ edit-control queries

int TMemoPad::lineFromChar(int index) const
{
    if (index < 0)
        index = selStart();
    return view().rowOfPosition(positionFromUnit(index));
}

int TMemoPad::lineIndex(int line) const
{
    if (line < 0)
        line = view().rowOfPosition(cursorPosition());
    if (!view().hasRow(line))
        return -1;
    return unitFromPosition(int(view().rowStart(line)));
}

int TMemoPad::lineLength(int index) const
{
    const qsizetype position = index < 0 ? cursorPosition() : positionFromUnit(index);
    return int(view().rowLength(view().rowOfPosition(position)));
}

TMemoPad::CharPosition TMemoPad::charFromPos(const QPoint &point) const
{
    if (!viewport()->rect().contains(point))
        return {};
    int row = -1;
    const qsizetype position = view().positionAt(point, &row);
    if (position < 0)
        return {};
    CharPosition result;
    result.index = unitFromPosition(int(position));
    result.line = row;
    return result;
}

std::optional<QPoint> TMemoPad::posFromChar(int index) const
{
    if (index < 0 || index >= textLength())
        return std::nullopt;
    return view().pointOfPosition(positionFromUnit(index));
}

int TMemoPad::firstVisibleLine() const
{
    return view().firstVisibleRow();
}

void TMemoPad::lineScroll(int lines)
{
    if (lines == 0)
        return;
    int target = std::max(0, firstVisibleLine() + lines);
    if (!view().hasRow(target))
        target = getLineCount() - 1;
    setFirstVisibleRow(target);
}

void TMemoPad::scrollCaret()
{
    ensureCursorVisible();
}

// ------------------------------------------------------------ appearance

void TMemoPad::setTabStops(int characters)
{
    tabChars = std::max(1, characters);
    applyTabStops();
}

void TMemoPad::applyTabStops()
{
    setTabStopDistance(tabChars * characterWidth(font()));
}

QColor TMemoPad::textColor() const
{
    return palette().color(QPalette::Active, QPalette::Text);
}

void TMemoPad::setTextColor(const QColor &color)
{
    QPalette p = palette();
    p.setColor(QPalette::Text, color);
    setPalette(p);
}

QColor TMemoPad::backgroundColor() const
{
    return palette().color(QPalette::Active, QPalette::Base);
}

void TMemoPad::setBackgroundColor(const QColor &color)
{
    QPalette p = palette();
    p.setColor(QPalette::Base, color);
    setPalette(p);
}

std::unique_ptr<QTextDocument> TMemoPad::toTextDocument(int maxCharacters) const
{
    const PadText &pad = store();
    if (pad.size() > maxCharacters)
        return nullptr;
    QString plain = shownText(pad.toString());
    // The document would break a line at these: stand-ins from the Private
    // Use Area, drawn as the editor draws a character its font lacks.
    char16_t standIn = 0xE000;
    for (const char16_t separator : kDocumentBreaks) {
        if (!plain.contains(QChar(separator)))
            continue;
        while (plain.contains(QChar(standIn)))
            ++standIn;
        plain.replace(QChar(separator), QChar(standIn++));
    }
    auto document = std::make_unique<QTextDocument>();
    document->setDocumentLayout(new QPlainTextDocumentLayout(document.get()));
    document->setDefaultFont(font());
    QTextOption option = document->defaultTextOption();
    option.setTabStopDistance(tabStopDistance());
    option.setWrapMode(wordWrap() ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    document->setDefaultTextOption(option);
    document->setPlainText(plain);
    return document;
}

// ---------------------------------------------------------------- events

void TMemoPad::keyPressEvent(QKeyEvent *event)
{
    emit keyDown(event);
    if (event->matches(QKeySequence::InsertLineSeparator)) {
        // Shift+Enter would insert U+2028; every typed break is a plain one.
        QKeyEvent plain(event->type(), event->key(), event->modifiers() & ~Qt::ShiftModifier,
                        event->text(), event->isAutoRepeat(), event->count());
        PadView::keyPressEvent(&plain);
        event->setAccepted(plain.isAccepted());
        return;
    }
    PadView::keyPressEvent(event);
}

void TMemoPad::keyReleaseEvent(QKeyEvent *event)
{
    emit keyUp(event);
    PadView::keyReleaseEvent(event);
}

void TMemoPad::mousePressEvent(QMouseEvent *event)
{
    PadView::mousePressEvent(event);
    emit mouseDown(event);
}

void TMemoPad::mouseMoveEvent(QMouseEvent *event)
{
    PadView::mouseMoveEvent(event);
    emit mouseMove(event);
}

void TMemoPad::mouseReleaseEvent(QMouseEvent *event)
{
    PadView::mouseReleaseEvent(event);
    emit mouseUp(event);
}

void TMemoPad::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
    emit doubleClicked(event);
}

void TMemoPad::inputMethodEvent(QInputMethodEvent *event)
{
    QString commit = normalizeLineBreaks(event->commitString());
    if (nfoClipboardOn)
        commit = NfoFromUnicode(commit);
    if (commit == event->commitString()) {
        PadView::inputMethodEvent(event);
        return;
    }
    QInputMethodEvent normalized(event->preeditString(), event->attributes());
    normalized.setCommitString(commit, event->replacementStart(), event->replacementLength());
    PadView::inputMethodEvent(&normalized);
    event->setAccepted(normalized.isAccepted());
}

void TMemoPad::changeEvent(QEvent *event)
{
    PadView::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        applyTabStops();
        applyNfoDisplay();
    }
}

void TMemoPad::setNfoDisplay(std::shared_ptr<const PadDisplayMap> map)
{
    nfoDisplay = std::move(map);
    applyNfoDisplay();
}

void TMemoPad::applyNfoDisplay()
{
    // Another font would draw the stand-ins from a fallback font, or not at all.
    setDisplayMap(nfoDisplay && HasNfoStandIns(font()) ? nfoDisplay : nullptr);
}

QString TMemoPad::shownText(QString text) const
{
    const PadDisplayMap *map = displayMap();
    return map ? map->shown(std::move(text)) : text;
}

QString TMemoPad::typedText(const QString &text) const
{
    // Typed text becomes the characters that show it, as a paste does.
    return nfoClipboardOn ? NfoFromUnicode(text) : text;
}

QMimeData *TMemoPad::createMimeDataFromSelection() const
{
    auto *data = new QMimeData;
    const QString text = selectedText();
    if (nfoClipboardOn)
        SetNfoMimeData(*data, text);
    else
        data->setText(text);
    return data;
}

bool TMemoPad::canInsertFromMimeData(const QMimeData *source) const
{
    if (source->hasUrls()) {
        const QList<QUrl> urls = source->urls();
        if (std::any_of(urls.cbegin(), urls.cend(), [](const QUrl &url) { return url.isLocalFile(); }))
            return false;
    }
    return nfoClipboardOn ? HasNfoPasteText(*source) : source->hasText();
}

void TMemoPad::insertFromMimeData(const QMimeData *source)
{
    if (!(nfoClipboardOn ? HasNfoPasteText(*source) : source->hasText()))
        return;
    // In the NFO profile our own copies come back as they were, and block
    // art from elsewhere as the characters that show it.
    const QString text = nfoClipboardOn ? NfoPasteText(*source) : source->text();
    insertPlainText(normalizeLineBreaks(text));
    ensureCursorVisible();
}
