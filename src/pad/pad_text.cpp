/*
 * Stores text in a QString with a gap at the place of the last edit, and keeps the line starts and
 * the undo history in step with it. Edits, undo and redo all go through apply(), which moves the
 * gap, updates the line table and calls the listener; replace() then records the edit, while
 * undo() and redo() only move the count of applied steps. Positions given by callers ignore the
 * gap, so a read at or past gapStart adds the gap's length. Line starts are corrected lazily:
 * those after stepLine still owe stepLength, which rawStart() adds.
 */
#include "pad/pad_text.h"

#include <algorithm>
#include <cstring>

namespace {

// The gap a growing buffer leaves for the edits after this one: enough for a
// burst of typing without moving the text behind it, small beside the text.
constexpr qsizetype MinGap = 4096;
constexpr qsizetype MaxGap = qsizetype(1) << 20;

} // namespace

PadText::PadText(QString text)
{
    setText(std::move(text));
}

// Finds the line starts in one walk: "a\nbc" gives 0 and 2. The walk has to end before the string
// is moved away, because the view looks into it.
void PadText::setText(QString text)
{
    std::vector<qsizetype> found{0};
    const QStringView all(text);
    for (qsizetype at = all.indexOf(QLatin1Char('\n')); at >= 0; at = all.indexOf(QLatin1Char('\n'), at + 1))
        found.push_back(at + 1);
    setText(std::move(text), std::move(found));
}

void PadText::setText(QString text, std::vector<qsizetype> lineStarts)
{
    buffer = std::move(text);
    gapStart = gapEnd = buffer.size();
    starts = std::move(lineStarts);
    if (starts.empty())
        starts.assign(1, 0);
    // With the last line as stepLine, no line owes a shift.
    stepLine = int(starts.size()) - 1;
    stepLength = 0;
    steps.clear();
    done = 0;
    cleanStep = 0;
    groupDepth = 0;
    groupOpen = false;
    mergeBarrier = true;
}

QString PadText::toString() const
{
    return mid(0, size());
}

// With the gap at the end, cutting the buffer at gapStart leaves just the text. setText() then
// puts the moved-from buffer, the gap, the lines and the history back into a matching state.
QString PadText::takeText()
{
    moveGap(size());
    buffer.truncate(gapStart);
    QString text = std::move(buffer);
    setText(QString());
    return text;
}

QString PadText::mid(qsizetype position, qsizetype length) const
{
    position = std::clamp<qsizetype>(position, 0, size());
    length = std::clamp<qsizetype>(length, 0, size() - position);
    QString result(length, Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(result.data());
    // The pieces come in text order and together are exactly length units long, so they fill the
    // uninitialized string completely.
    forEachPiece(position, length, [&out](QStringView piece) {
        std::memcpy(out, piece.utf16(), size_t(piece.size()) * sizeof(char16_t));
        out += piece.size();
    });
    return result;
}

QStringView PadText::view(qsizetype position, qsizetype length)
{
    position = std::clamp<qsizetype>(position, 0, size());
    length = std::clamp<qsizetype>(length, 0, size() - position);
    // Only a gap strictly inside the range splits it. For the range 10 to 30 with the gap at 15,
    // moving 5 units puts the gap at 10, against 15 units to put it at 30.
    if (position < gapStart && gapStart < position + length) {
        // Move the gap off the range by the shorter way.
        if (gapStart - position <= position + length - gapStart)
            moveGap(position);
        else
            moveGap(position + length);
    }
    // After a move to position, gapStart equals position, so the range is read from behind the
    // gap.
    const qsizetype raw = position < gapStart ? position : position + (gapEnd - gapStart);
    return QStringView(buffer.constData() + raw, length);
}

// With the gap at 4, the range 2 to 7 is visited as 2 to 4 and then 4 to 7, the second read behind
// the gap. An empty range visits nothing, and no piece is ever empty.
void PadText::forEachPiece(qsizetype position, qsizetype length,
                           const std::function<void(QStringView)> &visit) const
{
    position = std::clamp<qsizetype>(position, 0, size());
    length = std::clamp<qsizetype>(length, 0, size() - position);
    if (length == 0)
        return;
    const QChar *data = buffer.constData();
    const qsizetype gap = gapEnd - gapStart;
    const qsizetype end = position + length;
    if (position < gapStart) {
        const qsizetype before = std::min(end, gapStart);
        visit(QStringView(data + position, before - position));
        position = before;
    }
    if (position < end)
        visit(QStringView(data + position + gap, end - position));
}

// ---------------------------------------------------------------- lines

qsizetype PadText::rawStart(int line) const
{
    // Does no range check: callers pass 0 <= line < lineCount().
    return starts[size_t(line)] + (line > stepLine ? stepLength : 0);
}

qsizetype PadText::lineStart(int line) const
{
    if (line <= 0)
        return 0;
    if (line >= lineCount())
        return size();
    return rawStart(line);
}

qsizetype PadText::lineEnd(int line) const
{
    if (line < 0)
        line = 0;
    if (line + 1 >= lineCount())
        return size();
    return rawStart(line + 1) - 1;
}

// Binary search that works on rawStart(), as the stored starts may still owe a shift. A '\n'
// belongs to the line it ends; a position past the text gives the last line.
int PadText::lineOf(qsizetype position) const
{
    // The last line whose start is at or before position.
    int low = 0;
    int high = lineCount() - 1;
    while (low < high) {
        // Rounds up, so that low = middle always moves on: with low 3 and high 4, rounding down
        // would try 3 forever.
        const int middle = low + (high - low + 1) / 2;
        if (rawStart(middle) <= position)
            low = middle;
        else
            high = middle - 1;
    }
    return low;
}

void PadText::shiftStarts(int fromLine, qsizetype delta)
{
    // Lines after stepLine owe stepLength; make them the lines from fromLine
    // on, settling the debt of the lines in between on the way.
    const int newStep = fromLine - 1;
    if (stepLength != 0) {
        if (newStep > stepLine) {
            for (int line = stepLine + 1; line <= newStep && line < lineCount(); ++line)
                starts[size_t(line)] += stepLength;
        } else {
            for (int line = newStep + 1; line <= stepLine && line < lineCount(); ++line)
                starts[size_t(line)] -= stepLength;
        }
    }
    stepLine = newStep;
    stepLength += delta;
    if (stepLine >= lineCount() - 1) {
        // No line owes anything.
        stepLine = lineCount() - 1;
        stepLength = 0;
    }
}

// ---------------------------------------------------------------- buffer

void PadText::moveGap(qsizetype position)
{
    if (position == gapStart)
        return;
    char16_t *data = reinterpret_cast<char16_t *>(buffer.data());
    if (position < gapStart) {
        const qsizetype count = gapStart - position;
        // Source and target overlap when the text moved is longer than the gap, hence memmove. The
        // cost is the distance moved, not the size of the text.
        std::memmove(data + gapEnd - count, data + position, size_t(count) * sizeof(char16_t));
        gapStart -= count;
        gapEnd -= count;
    } else {
        const qsizetype count = position - gapStart;
        std::memmove(data + gapStart, data + gapEnd, size_t(count) * sizeof(char16_t));
        gapStart += count;
        gapEnd += count;
    }
}

// Grows the buffer by what is missing plus spare room of a 64th of the text, kept between MinGap
// and MaxGap: 640000 units get 10000 spare. The tail then moves to the new end, so the gap widens
// in place.
void PadText::ensureGap(qsizetype length)
{
    if (gapEnd - gapStart >= length)
        return;
    const qsizetype oldSize = buffer.size();
    const qsizetype tail = oldSize - gapEnd;
    const qsizetype extra = length - (gapEnd - gapStart) + std::clamp<qsizetype>(size() / 64, MinGap, MaxGap);
    buffer.resize(oldSize + extra);
    char16_t *data = reinterpret_cast<char16_t *>(buffer.data());
    std::memmove(data + gapEnd + extra, data + gapEnd, size_t(tail) * sizeof(char16_t));
    gapEnd += extra;
}

// Expects a range already inside the text. The lines are looked up first, while the table still
// describes the text before the edit.
PadText::Change PadText::apply(qsizetype position, qsizetype removeLength, QStringView text, QStringView removed)
{
    Change change;
    change.removedText = removed;
    change.position = position;
    change.removed = removeLength;
    change.added = text.size();
    change.line = lineOf(position);
    change.linesRemoved = lineOf(position + removeLength) - change.line;

    moveGap(position);
    // Widening the gap over the removed units is all it takes to delete them.
    gapEnd += removeLength;
    ensureGap(text.size());
    std::memcpy(reinterpret_cast<char16_t *>(buffer.data()) + gapStart, text.utf16(), size_t(text.size()) * sizeof(char16_t));
    gapStart += text.size();

    // Every line after the edit's line is shifted; the removed breaks go, the
    // inserted ones come in, all owing the same shift.
    const int next = change.line + 1;
    // A delta of 0 only moves the border to the edit's line; the edit's own shift is added below,
    // once the table has its new lines.
    shiftStarts(next, 0);
    if (change.linesRemoved > 0)
        starts.erase(starts.begin() + next, starts.begin() + next + change.linesRemoved);
    std::vector<qsizetype> added;
    for (qsizetype at = text.indexOf(QLatin1Char('\n')); at >= 0; at = text.indexOf(QLatin1Char('\n'), at + 1))
        added.push_back(position + at + 1);
    change.linesAdded = int(added.size());
    stepLine = std::min(stepLine, lineCount() - 1);
    if (!added.empty()) {
        // They owe the shift to come, which they do not need: pay it back.
        const qsizetype delta = change.added - change.removed;
        // Inserting "x\ny" at 5 with stepLength 0 starts a line at 7. It is stored as 4, and the
        // shift of 3 added below makes it read as 7.
        for (qsizetype &start : added)
            start -= stepLength + delta;
        starts.insert(starts.begin() + next, added.begin(), added.end());
    }
    if (next < lineCount()) {
        stepLine = change.line;
        stepLength += change.added - change.removed;
    } else {
        stepLine = lineCount() - 1;
        stepLength = 0;
    }

    // The history is not updated yet: replace() records the edit, and undo() and redo() move done,
    // only after this returns.
    if (onChange)
        onChange(change);
    change.removedText = QStringView(); // the history may move or merge it
    return change;
}

PadText::Change PadText::replace(qsizetype position, qsizetype removeLength, QStringView text, Merge merge)
{
    position = std::clamp<qsizetype>(position, 0, size());
    removeLength = std::clamp<qsizetype>(removeLength, 0, size() - position);
    // Nothing to do: no listener call and no undo step.
    if (removeLength == 0 && text.isEmpty()) {
        Change none;
        none.position = position;
        none.line = lineOf(position);
        return none;
    }
    Edit edit;
    // Both texts are copied before apply(), which gives the removed units up to the gap.
    if (undoOn) {
        edit.position = position;
        edit.removed = mid(position, removeLength);
        edit.inserted = text.toString();
    }
    const Change change = apply(position, removeLength, text, edit.removed);
    if (undoOn)
        record(std::move(edit), merge);
    else
        cleanStep.reset();
    return change;
}

// ---------------------------------------------------------------- undo

void PadText::record(Edit edit, Merge merge)
{
    // A new edit after undo drops the undone steps. If step 4 was clean and done is 3, that state
    // can no longer be reached, so the mark goes too; a mark at 3 or below stays.
    if (done < steps.size()) {
        steps.resize(done);
        if (cleanStep && *cleanStep > done)
            cleanStep.reset();
    }
    if (groupDepth > 0) {
        if (groupOpen && !steps.empty()) {
            steps.back().edits.push_back(std::move(edit));
        } else {
            steps.push_back(Step{{std::move(edit)}, Merge::None});
            groupOpen = true;
            done = steps.size();
        }
        return;
    }
    // A merge extends the last step and leaves done as it is. Groups are stored with Merge::None,
    // so nothing merges into them.
    if (!mergeBarrier && merge != Merge::None && !steps.empty() && steps.back().merge == merge
        && steps.back().edits.size() == 1) {
        Edit &last = steps.back().edits.front();
        switch (merge) {
        case Merge::Typing:
            // "ab" typed at 5 and then "c" at 7 become "abc" at 5.
            if (last.position + last.inserted.size() == edit.position) {
                last.removed += edit.removed;
                last.inserted += edit.inserted;
                return;
            }
            break;
        case Merge::Backspace:
            // Removing the unit at 6 and then the one at 5 works backwards, so the new text goes
            // in front and the step moves to 5.
            if (edit.inserted.isEmpty() && last.inserted.isEmpty()
                && edit.position + edit.removed.size() == last.position) {
                last.removed.prepend(edit.removed);
                last.position = edit.position;
                return;
            }
            break;
        case Merge::Delete:
            if (edit.inserted.isEmpty() && last.inserted.isEmpty() && edit.position == last.position) {
                last.removed += edit.removed;
                return;
            }
            break;
        case Merge::None:
            break;
        }
    }
    steps.push_back(Step{{std::move(edit)}, merge});
    done = steps.size();
    mergeBarrier = false;
}

// Groups nest: only the outermost begin and end count, and the step is created by the first edit,
// so an empty group leaves none.
void PadText::beginGroup()
{
    if (groupDepth++ == 0)
        groupOpen = false;
}

void PadText::endGroup()
{
    if (groupDepth == 0)
        return;
    if (--groupDepth == 0) {
        groupOpen = false;
        mergeBarrier = true;
    }
}

void PadText::setUndoEnabled(bool on)
{
    if (undoOn == on)
        return;
    clearUndo();
    undoOn = on;
}

bool PadText::canUndo() const
{
    return undoOn && groupDepth == 0 && done > 0;
}

bool PadText::canRedo() const
{
    return undoOn && groupDepth == 0 && done < steps.size();
}

// Asks isModified() before done changes, so that the text stays clean or modified as it was.
void PadText::clearUndo()
{
    const bool clean = !isModified();
    steps.clear();
    done = 0;
    cleanStep = clean ? std::optional<std::size_t>(0) : std::nullopt;
    groupOpen = false;
    mergeBarrier = true;
}

std::optional<PadText::Change> PadText::undo()
{
    if (!canUndo())
        return std::nullopt;
    const Step &step = steps[done - 1];
    Change last;
    // Backwards, because each edit's position holds for the text the edits before it left. The
    // change returned is that of the edit applied last.
    for (auto edit = step.edits.rbegin(); edit != step.edits.rend(); ++edit) {
        last = apply(edit->position, edit->inserted.size(), edit->removed, edit->inserted);
    }
    --done;
    mergeBarrier = true;
    return last;
}

std::optional<PadText::Change> PadText::redo()
{
    if (!canRedo())
        return std::nullopt;
    const Step &step = steps[done];
    Change last;
    for (const Edit &edit : step.edits)
        last = apply(edit.position, edit.removed.size(), edit.inserted, edit.removed);
    ++done;
    mergeBarrier = true;
    return last;
}

// The barrier makes the next edit start its own step; merged into this one, it would leave done at
// the mark and the text would still look clean.
void PadText::markClean()
{
    cleanStep = done;
    mergeBarrier = true;
}

// Compares places in the history, not texts: typing a letter and deleting it again by hand still
// counts as modified.
bool PadText::isModified() const
{
    return !cleanStep || *cleanStep != done;
}
