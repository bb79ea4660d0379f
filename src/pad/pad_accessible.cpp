/*
 * Lets screen readers and other assistive tools follow, read and edit a PadView through Qt's
 * accessibility interfaces. Static functions turn changes of text, caret and selection into events
 * and return early while nobody listens; a shared sink, when set, receives the events in place of
 * Qt. Questions about units of text go through wholeUnitAt(), whose answers are cut to a bounded
 * length before text is copied, except where no boundary is asked for. Edits end in replaceText(),
 * which checks for read-only and unifies line breaks.
 */
#include "pad/pad_accessible.h"

#include "pad/pad_moves.h"
#include "pad/pad_view.h"

#include <QFontInfo>
#include <QScrollBar>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace {

// Up to this size the whole text is also the object's value, as Qt's editor
// gives it; a larger one is read through the text interface only.
constexpr qsizetype ValueLimit = qsizetype(1) << 16;
// Characters looked at on each side of an offset for a sentence, and the
// most of a longer unit (a line of megabytes) given around an offset.
constexpr qsizetype SentenceContext = 4096;
constexpr qsizetype UnitContext = 4096;

// Shared by all views. While it is null, events go to Qt.
PadAccessible::EventSink eventSink = nullptr;

// The callers build their events on the stack, so a sink may use the pointer during the call but
// must not keep it.
void send(QAccessibleEvent *event)
{
    if (eventSink)
        eventSink(event);
    else
        QAccessible::updateAccessibility(event);
}

// The class name is ignored and the cast decides, so classes derived from PadView are served too.
// Null tells Qt that this factory has nothing for the object.
QAccessibleInterface *padFactory(const QString &, QObject *object)
{
    if (auto *view = qobject_cast<PadView *>(object))
        return new PadAccessible(view);
    return nullptr;
}

} // namespace

PadAccessible::PadAccessible(PadView *view)
    : QAccessibleWidget(view, QAccessible::EditableText)
{
}

void PadAccessible::install()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(padFactory);
}

// Asked before an event is built, so that without a listener an edit doesn't pay for copies of its
// text.
bool PadAccessible::notifying()
{
    return eventSink || QAccessible::isActive();
}

// Passing null sends later events to Qt again.
void PadAccessible::setEventSink(EventSink sink)
{
    eventSink = sink;
}

// Has to run after the edit, since the added text is read from the view at the changed position.
// Replacing 2 characters at 5 by 3 sends an update with the old 2 and the text at 5..8; a pure
// insertion or removal gets its own event type.
void PadAccessible::textChanged(PadView *view, const PadText::Change &change)
{
    if (!notifying())
        return;
    // The removed text as the history kept it (else, as Qt's editor tells
    // it, by its length alone); an edit of more than a screen reader reads is
    // told as a change to be read again.
    const int at = int(change.position);
    const QString removed = change.removedText.size() == change.removed ? change.removedText.toString()
                                                                         : QString(change.removed, QLatin1Char(' '));
    if (change.removed > ValueLimit || change.added > ValueLimit) {
        QAccessibleTextUpdateEvent event(view, at, QString(), QString());
        send(&event);
    } else if (change.removed == 0) {
        QAccessibleTextInsertEvent event(view, at, view->text().mid(change.position, change.added));
        send(&event);
    } else if (change.added == 0) {
        QAccessibleTextRemoveEvent event(view, at, removed);
        send(&event);
    } else {
        QAccessibleTextUpdateEvent event(view, at, removed, view->text().mid(change.position, change.added));
        send(&event);
    }
}

// The old text is gone by now and only its length is known, so spaces stand in for it. If either
// text is above ValueLimit both strings stay empty: going from 10 to 70000 characters sends
// neither the ten spaces nor the new text.
void PadAccessible::textReplaced(PadView *view, qsizetype oldSize)
{
    if (!notifying())
        return;
    // A large text is read through the interface rather than sent whole.
    const qsizetype size = view->text().size();
    const bool small = oldSize <= ValueLimit && size <= ValueLimit;
    QAccessibleTextUpdateEvent event(view, 0, small ? QString(oldSize, QLatin1Char(' ')) : QString(),
                                     small ? view->text().toString() : QString());
    send(&event);
}

void PadAccessible::caretMoved(PadView *view)
{
    if (!notifying())
        return;
    QAccessibleTextCursorEvent event(view, int(view->cursorPosition()));
    send(&event);
}

void PadAccessible::selectionChanged(PadView *view)
{
    if (!notifying())
        return;
    const qsizetype caret = view->cursorPosition();
    const qsizetype anchor = view->anchorPosition();
    QAccessibleTextSelectionEvent event(view, int(std::min(caret, anchor)), int(std::max(caret, anchor)));
    // The event's constructor puts the caret at the end of the range. With the anchor at 8 and the
    // caret at 3 the range is 3..8, and this line corrects the caret to 3.
    event.setCursorPosition(int(caret));
    send(&event);
}

PadView *PadAccessible::view() const
{
    // The constructor accepts nothing but a PadView, so the static cast holds.
    return static_cast<PadView *>(widget());
}

QAccessible::State PadAccessible::state() const
{
    QAccessible::State s = QAccessibleWidget::state();
    s.multiLine = true;
    s.selectableText = true;
    if (view()->isReadOnly())
        s.readOnly = true;
    else
        s.editable = true;
    return s;
}

QString PadAccessible::text(QAccessible::Text type) const
{
    if (type == QAccessible::Value) {
        const PadText &pad = view()->text();
        // An empty value for a text above the limit doesn't mean an empty document;
        // characterCount() and text() by offsets still give all of it.
        return pad.size() <= ValueLimit ? pad.toString() : QString();
    }
    return QAccessibleWidget::text(type);
}

void PadAccessible::setText(QAccessible::Text type, const QString &text)
{
    if (type != QAccessible::Value) {
        QAccessibleWidget::setText(type, text);
        return;
    }
    // Setting the value replaces the whole document by the same route as other edits, so the
    // read-only check and the line break rules apply.
    replaceText(0, characterCount(), text);
}

void *PadAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // The casts are needed because each base interface may lie at its own address within the
    // object, and a void pointer can't be adjusted afterwards.
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    if (type == QAccessible::EditableTextInterface)
        return static_cast<QAccessibleEditableTextInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

// ---------------------------------------------------------------- selection and caret

void PadAccessible::selection(int selectionIndex, int *startOffset, int *endOffset) const
{
    *startOffset = *endOffset = 0;
    // There is at most one selection, with index 0; otherwise the offsets stay 0 and 0. The caret
    // may stand before the anchor, so the two are put in order.
    const PadView *v = view();
    if (selectionIndex != 0 || !v->hasSelection())
        return;
    *startOffset = int(std::min(v->cursorPosition(), v->anchorPosition()));
    *endOffset = int(std::max(v->cursorPosition(), v->anchorPosition()));
}

int PadAccessible::selectionCount() const
{
    return view()->hasSelection() ? 1 : 0;
}

// With a single selection to offer, adding one replaces the one that was there.
void PadAccessible::addSelection(int startOffset, int endOffset)
{
    setSelection(0, startOffset, endOffset);
}

void PadAccessible::removeSelection(int selectionIndex)
{
    // Setting the caret to the place it already has is what drops the selection.
    if (selectionIndex == 0)
        view()->setCursorPosition(view()->cursorPosition());
}

void PadAccessible::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    if (selectionIndex == 0)
        view()->setSelection(startOffset, endOffset);
}

int PadAccessible::cursorPosition() const
{
    return int(view()->cursorPosition());
}

void PadAccessible::setCursorPosition(int position)
{
    view()->setCursorPosition(position);
}

// ---------------------------------------------------------------- text

int PadAccessible::characterCount() const
{
    return int(view()->text().size());
}

QString PadAccessible::text(int startOffset, int endOffset) const
{
    // Offsets out of range are cut rather than refused: in a text of 10, 8..20 reads 8..10. The
    // end can't fall below the start, so 6..2 gives an empty string.
    const PadText &pad = view()->text();
    const qsizetype from = std::clamp<qsizetype>(startOffset, 0, pad.size());
    const qsizetype to = std::clamp<qsizetype>(endOffset, from, pad.size());
    return pad.mid(from, to - from);
}

void PadAccessible::unitAt(qsizetype offset, QAccessible::TextBoundaryType type, qsizetype *from,
                           qsizetype *to) const
{
    wholeUnitAt(offset, type, from, to);
    if (type == QAccessible::NoBoundary)
        return;
    // Of a unit longer than a screen reader reads at once, the part around
    // the offset: the text is never copied whole for one answer.
    *from = std::max(*from, std::min(offset, *to) - UnitContext);
    *to = std::min(*to, std::max(offset, *from) + UnitContext);
}

// Gives the uncut unit, which textBeside() needs to find true neighbours. The offset is clamped
// first, and the end of the text is a valid place. A type without a case of its own ends up with
// the whole text.
void PadAccessible::wholeUnitAt(qsizetype offset, QAccessible::TextBoundaryType type, qsizetype *from,
                                qsizetype *to) const
{
    PadView *v = view();
    const PadText &pad = v->text();
    offset = std::clamp<qsizetype>(offset, 0, pad.size());
    const int line = pad.lineOf(offset);
    switch (type) {
    case QAccessible::CharBoundary:
        *from = offset;
        *to = PadMoves::nextGrapheme(pad, offset);
        return;
    // The end is searched from the word's start, not from the offset, and is kept from falling
    // before that start.
    case QAccessible::WordBoundary:
        *from = PadMoves::wordStart(pad, offset);
        *to = std::max(*from, PadMoves::wordEnd(pad, *from));
        return;
    case QAccessible::SentenceBoundary: {
        // The sentence in the line, looked for near the offset.
        const qsizetype start = pad.lineStart(line);
        const qsizetype end = pad.lineEnd(line);
        const qsizetype windowFrom = std::max(start, offset - SentenceContext);
        const qsizetype windowTo = std::min(end, offset + SentenceContext);
        const QString part = pad.mid(windowFrom, windowTo - windowFrom);
        QTextBoundaryFinder finder(QTextBoundaryFinder::Sentence, part);
        const int at = int(offset - windowFrom);
        finder.setPosition(at);
        int previous = at;
        // On the first character of a sentence a step back would land in the previous one, so the
        // position stays. In "Hi. You." offset 5 steps back to 4 and then forward to 8; offset 4
        // stays and also gives 4..8.
        if (!(finder.boundaryReasons() & QTextBoundaryFinder::StartOfItem))
            previous = int(finder.toPreviousBoundary());
        // Searched from the start just found. A negative result means no boundary was found, and
        // the window's edge takes its place.
        const int next = int(finder.toNextBoundary());
        *from = previous >= 0 ? windowFrom + previous : windowFrom;
        *to = next >= 0 ? windowFrom + next : windowTo;
        return;
    }
    case QAccessible::ParagraphBoundary:
        *from = pad.lineStart(line);
        *to = pad.lineEnd(line);
        return;
    case QAccessible::LineBoundary: {
        // A display row; its end is where End takes the caret on it.
        const int row = v->rowOfPosition(offset);
        *from = v->rowStart(row);
        *to = *from + v->rowLength(row);
        // Where a line wraps, the space at the end of the row is left out: a row 20..31 whose last
        // character is a space gives 20..30 if its line goes on. The test for an empty row keeps
        // at() from reading the character before it.
        if (*to < pad.lineEnd(line) && *to > *from && pad.at(*to - 1).isSpace())
            --*to;
        return;
    }
    case QAccessible::NoBoundary:
        break;
    }
    *from = 0;
    *to = pad.size();
}

QString PadAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                                    int *endOffset) const
{
    const qsizetype size = view()->text().size();
    // An offset equal to the size is accepted, since the caret can stand behind the last
    // character.
    if (offset < 0 || offset > size) {
        *startOffset = *endOffset = -1;
        return QString();
    }
    qsizetype from = 0;
    qsizetype to = 0;
    unitAt(offset, boundaryType, &from, &to);
    *startOffset = int(from);
    *endOffset = int(to);
    return text(*startOffset, *endOffset);
}

QString PadAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                                        int *endOffset) const
{
    return textBeside(offset, boundaryType, false, startOffset, endOffset);
}

QString PadAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                                       int *endOffset) const
{
    return textBeside(offset, boundaryType, true, startOffset, endOffset);
}

// Walks outward from the unit at the offset until it meets one that lies wholly on the wanted
// side. The offsets are set to -1 at the start and keep that value if no such unit exists.
QString PadAccessible::textBeside(int offset, QAccessible::TextBoundaryType type, bool after, int *startOffset,
                                  int *endOffset) const
{
    const qsizetype size = view()->text().size();
    *startOffset = *endOffset = -1;
    if (offset < 0 || offset > size || type == QAccessible::NoBoundary)
        return QString();
    qsizetype from = 0;
    qsizetype to = 0;
    // Uses the uncut unit: the ends of a shortened one would lie inside it, and the search would
    // start within the same unit.
    wholeUnitAt(offset, type, &from, &to);
    // The unit that ends before this one starts, or the first that starts
    // where it ends or later; the spaces between words belong to neither.
    qsizetype at = after ? std::max(to, from + 1) : from - 1;
    while (after ? at <= size : at >= 0) {
        qsizetype f = 0;
        qsizetype t = 0;
        wholeUnitAt(at, type, &f, &t);
        // The second condition keeps an empty unit from counting as its own neighbour, because its
        // start and end are equal.
        const bool beside = after ? f >= to && f > from : t <= from && f < from;
        // An empty word is passed over, but an empty line is a real neighbour. With lines at 0..2,
        // 3..3 and 4..6, the paragraph after offset 0 is 3..3 with no text.
        if (beside && (t > f || type != QAccessible::WordBoundary)) {
            // Of a long one the part next to this one.
            *startOffset = int(after ? f : std::max(f, t - UnitContext));
            *endOffset = int(after ? std::min(t, f + UnitContext) : t);
            return text(*startOffset, *endOffset);
        }
        if (!after) {
            // Goes below both the place tried and the start of its unit, so each round moves back
            // by at least one.
            at = std::min(at, f) - 1;
        } else if (at == size) {
            break;
        } else {
            // Jumps to the unit's end if that lies ahead, else one further, so the loop can't
            // stall: from 2 an end at 5 leads to 5, an end at 2 leads to 3.
            at = std::max(at, t) + (t > at ? 0 : 1);
        }
    }
    return QString();
}

QString PadAccessible::attributes(int offset, int *startOffset, int *endOffset) const
{
    const int size = characterCount();
    // An offset of -2 asks about the caret. It has to be replaced before the range check, which
    // refuses negative offsets.
    if (offset == -2)
        offset = cursorPosition();
    if (offset < 0 || offset > size) {
        *startOffset = *endOffset = -1;
        return QString();
    }
    // One font and colour for the whole text.
    *startOffset = 0;
    *endOffset = size;
    const QFont font = view()->font();
    QString family = font.family();
    // These characters have a meaning in the attribute string, so a family A:B is written A\:B.
    // The backslash comes first; later it would double the ones added for the others.
    for (const char *special : {"\\", ":", ",", "=", ";", "\""})
        family.replace(QLatin1String(special), QLatin1String("\\") + QLatin1String(special));
    QString result = QStringLiteral("font-family:\"%1\";").arg(family);
    // QFontInfo describes the font really in use, so a font set by pixel size has points here too,
    // where QFont itself would answer -1.
    const int points = QFontInfo(font).pointSize();
    if (points > 0)
        result += QStringLiteral("font-size:%1pt;").arg(points);
    // Weights are reduced to two words: anything heavier than Normal, such as Medium, is told as
    // bold.
    result += QStringLiteral("font-style:%1;font-weight:%2;text-align:left;text-position:baseline;")
                  .arg(QLatin1String(font.italic() ? "italic" : "normal"),
                       QLatin1String(font.weight() > QFont::Normal ? "bold" : "normal"));
    return result;
}

// ---------------------------------------------------------------- geometry

QRect PadAccessible::characterRect(int offset) const
{
    // The end of the text is a caret place but holds no character, so it gets an empty rectangle,
    // as does an offset for which the view gives no point.
    PadView *v = view();
    const PadText &pad = v->text();
    if (offset < 0 || offset >= pad.size())
        return QRect();
    const std::optional<QPoint> at = v->pointOfPosition(offset);
    if (!at)
        return QRect();
    const int height = v->geo.rowHeight();
    // As Qt's editor measures it: from the caret's x cut to whole pixels, the
    // font's advance of the character; a tab by the room it takes.
    const qsizetype next = PadMoves::nextGrapheme(pad, offset);
    // caretX() counts from the start of the contents, so the horizontal scroll is taken off to get
    // a place in the viewport.
    int left = int(v->geo.caretX(offset) - v->horizontalScrollBar()->value());
    int width = 0;
    const QChar c = pad.at(offset);
    if (c == QLatin1Char('\t')) {
        // The tab's room can be measured only if the next position is on the same row; otherwise
        // its width stays 0, as it does for a line break. Edges at 8 and 32 give a width of 24.
        const int right = int(v->geo.caretX(next) - v->horizontalScrollBar()->value());
        const std::optional<QPoint> after = v->pointOfPosition(next);
        if (after && after->y() == at->y() && right > left)
            width = right - left;
    } else if (c != QLatin1Char('\n')) {
        width = v->fontMetrics().horizontalAdvance(pad.mid(offset, next - offset));
    }
    return QRect(v->viewport()->mapToGlobal(QPoint(left, at->y())), QSize(width, height));
}

int PadAccessible::offsetAtPoint(const QPoint &point) const
{
    PadView *v = view();
    // The point comes in screen coordinates. Outside the viewport there is no character to name,
    // hence -1.
    const QPoint p = v->viewport()->mapFromGlobal(point);
    if (!v->viewport()->rect().contains(p))
        return -1;
    return int(characterAt(p));
}

void PadAccessible::scrollToSubstring(int startIndex, int endIndex)
{
    PadView *v = view();
    const qsizetype size = v->text().size();
    // The end is scrolled to first and the start last, so that the start is the one in view when
    // the range doesn't fit.
    scrollTo(std::clamp<qsizetype>(endIndex, 0, size));
    scrollTo(std::clamp<qsizetype>(startIndex, 0, size));
}

qsizetype PadAccessible::characterAt(const QPoint &point) const
{
    PadView *v = view();
    int row = 0;
    // Called for the row alone. The position is then worked out anew within that row, with the
    // scroll added back to x, the reverse of what characterRect() does.
    v->positionAt(point, &row);
    const PadRows::Place place = v->geo.placeOfRow(row);
    const qreal x = point.x() + v->horizontalScrollBar()->value();
    return v->geo.positionInRow(place.line, place.row, x, true);
}

void PadAccessible::scrollTo(qsizetype position)
{
    PadView *v = view();
    const PadText &pad = v->text();
    const int line = pad.lineOf(position);
    // A wrapped line has several rows, so the column within the line is needed to pick the right
    // one.
    v->ensureVisibleRow(line, v->geo.subOf(line, position - pad.lineStart(line)));
}

// ---------------------------------------------------------------- editing

void PadAccessible::deleteText(int startOffset, int endOffset)
{
    replaceText(startOffset, endOffset, QString());
}

void PadAccessible::insertText(int offset, const QString &text)
{
    // An empty range makes the replacement a pure insertion. Clamping applies here too: offset 50
    // in a text of 10 inserts at 10.
    replaceText(offset, offset, text);
}

void PadAccessible::replaceText(int startOffset, int endOffset, const QString &text)
{
    PadView *v = view();
    // The one read-only check for deleting, inserting, replacing and setting the value, since they
    // all come through here.
    if (v->isReadOnly())
        return;
    PadText &pad = v->text();
    const qsizetype from = std::clamp<qsizetype>(startOffset, 0, pad.size());
    const qsizetype to = std::clamp<qsizetype>(endOffset, from, pad.size());
    QString normalized = text;
    // Pairs have to go before single returns: "a\r\nb" becomes "a\nb", while the other order would
    // make two line breaks of one.
    normalized.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    normalized.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // The caret and selection follow the text, as they do for any edit.
    pad.replace(from, to - from, normalized);
}
