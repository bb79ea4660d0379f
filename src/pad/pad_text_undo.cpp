// The undo history of PadText, and where its text came in.
#include "pad/pad_text.h"

#include <algorithm>

// Clamps the range to the text, changes the text through apply() and hands the edit to record().
// The position is clamped first because the limit on the length depends on it: in a text of 10,
// position 8 with removeLength 5 removes 2.
PadText::Change PadText::replace(qsizetype position, qsizetype removeLength, QStringView text, Merge merge)
{
    position = std::clamp<qsizetype>(position, 0, size());
    removeLength = std::clamp<qsizetype>(removeLength, 0, size() - position);
    // With nothing to remove or insert, the history and the clean mark stay as they are, and the
    // change tells just the place.
    if (removeLength == 0 && text.isEmpty()) {
        Change none;
        none.position = position;
        none.line = lineOf(position);
        return none;
    }
    Edit edit;
    // The removed text has to be copied before apply() changes the text; apply() then fills in
    // where both sides came from.
    if (undoOn) {
        edit.position = position;
        edit.removed = mid(position, removeLength);
        edit.inserted = text.toString();
    }
    const Change change = apply(position, removeLength, text, edit.removed, nullptr, &edit.removedFrom, &edit.insertedFrom);
    // Without a history no undo can lead back to the clean state, so the mark is dropped and
    // isModified() turns true.
    if (undoOn)
        record(std::move(edit), merge);
    else
        cleanStep.reset();
    return change;
}

// ---------------------------------------------------------------- origins

std::size_t PadText::splitOriginsAt(qsizetype position)
{
    // Walks the runs to the position and cuts the one it falls inside: {5, 100} split at 2 becomes
    // {2, 100} and {3, 102}, and the result is 1, the index of the second. On a boundary nothing
    // is cut, and at the end of the text the result is origins.size().
    qsizetype at = 0;
    std::size_t i = 0;
    while (i < origins.size() && at + origins[i].length <= position)
        at += origins[i++].length;
    if (i < origins.size() && at < position) {
        const Origin head{position - at, origins[i].at};
        origins[i].at += head.length;
        origins[i].length -= head.length;
        origins.insert(origins.begin() + std::ptrdiff_t(i), head);
        ++i;
    }
    return i;
}

PadText::Origins PadText::takeOrigins(qsizetype position, qsizetype length)
{
    Origins taken;
    if (length <= 0)
        return taken;
    // Splitting here makes the range begin with a whole run, so just its far end can fall inside
    // one.
    std::size_t i = splitOriginsAt(position);
    const std::size_t first = i;
    qsizetype left = length;
    while (i < origins.size() && left > 0) {
        if (origins[i].length <= left) {
            left -= origins[i].length;
            taken.push_back(origins[i++]);
        } else {
            // The range ends inside this run. With 2 left, {5, 100} gives up {2, 100} and stays as
            // {3, 102}.
            taken.push_back({left, origins[i].at});
            origins[i].at += left;
            origins[i].length -= left;
            left = 0;
        }
    }
    origins.erase(origins.begin() + std::ptrdiff_t(first), origins.begin() + std::ptrdiff_t(i));
    // The runs on either side may have come in together.
    if (first > 0 && first < origins.size()
        && origins[first - 1].at + origins[first - 1].length == origins[first].at) {
        // Taking the middle out of {2, 100}, {3, 500}, {4, 102} leaves two runs that continue each
        // other, and they become {6, 100}.
        origins[first - 1].length += origins[first].length;
        origins.erase(origins.begin() + std::ptrdiff_t(first));
    }
    return taken;
}

void PadText::putOrigins(qsizetype position, const Origins &inserted)
{
    if (inserted.empty())
        return;
    const std::size_t i = splitOriginsAt(position);
    origins.insert(origins.begin() + std::ptrdiff_t(i), inserted.begin(), inserted.end());
    // Join neighbours that came in together, around what came in.
    const std::size_t last = i + inserted.size() - 1;
    const auto joinAt = [&](std::size_t k) {
        // Two runs join when the second's origin carries on where the first's ends. Erasing k + 1
        // leaves the indices up to k valid.
        if (k + 1 < origins.size() && origins[k].at + origins[k].length == origins[k + 1].at) {
            origins[k].length += origins[k + 1].length;
            origins.erase(origins.begin() + std::ptrdiff_t(k) + 1);
            return true;
        }
        return false;
    };
    // Joining goes from the far end to the front, so an erase never shifts an index still to be
    // tried. With {4, 100} before, {2, 104} put in and {3, 106} after, one run {9, 100} remains.
    joinAt(last);
    for (std::size_t k = last; k > i; --k)
        joinAt(k - 1);
    if (i > 0)
        joinAt(i - 1);
}

// ---------------------------------------------------------------- undo

bool PadText::canMergeInto() const
{
    // QTextDocument merges into the last command only while it is a command
    // of its own and not the clean one.
    return !steps.empty() && steps.back().edits.size() == 1 && steps.back().merge != Merge::None
           && !(cleanStep && *cleanStep == done);
}

void PadText::record(Edit edit, Merge merge)
{
    // A new edit drops the steps that could be redone. A clean mark among them can't be reached
    // again: with done at 3, a mark at 4 goes, while one at 3 stays.
    if (done < steps.size()) {
        steps.resize(done);
        if (cleanStep && *cleanStep > done)
            cleanStep.reset();
    }
    if (groupDepth > 0) {
        // The first edit of a group opens a step and the later ones join it, whatever merge they
        // ask for.
        if (groupOpen && !steps.empty()) {
            steps.back().edits.push_back(std::move(edit));
        } else {
            steps.push_back(Step{{std::move(edit)}, Merge::None});
            groupOpen = true;
            done = steps.size();
        }
        return;
    }
    if ((merge == Merge::Backspace || merge == Merge::Delete) && edit.inserted.isEmpty()) {
        recordRemoval(std::move(edit), merge);
        return;
    }
    if (merge == Merge::Typing && !edit.inserted.contains(QLatin1Char('\n'))) {
        // Typing joins any step that ended with an insertion just before it,
        // a group's too (typing over a selection, a paste, a commit of an
        // input method), but not one that ended with a line break or is the
        // clean one. Typing over characters (overwrite) joins only typing.
        if (!steps.empty() && !(cleanStep && *cleanStep == done)) {
            Edit &last = steps.back().edits.back();
            // The new edit must continue the last one both in the text and in origin: after "ab"
            // inserted at 5, it has to be at 7.
            const bool follows = !last.inserted.isEmpty() && !last.inserted.endsWith(QLatin1Char('\n'))
                                 && last.position + last.inserted.size() == edit.position
                                 && last.insertedFrom + last.inserted.size() == edit.insertedFrom;
            const bool typedOver = !edit.removed.isEmpty();
            if (follows && (!typedOver || (steps.back().merge == Merge::Typing && steps.back().edits.size() == 1))) {
                // Joining leaves done unchanged. That is why the clean step is kept out above:
                // isModified() would not notice the added text.
                last.inserted += edit.inserted;
                // Overwriting "xy" with "a" and then "b" becomes one edit that removed "xy" and
                // inserted "ab", so a single undo restores both.
                last.removed += edit.removed;
                last.removedFrom.insert(last.removedFrom.end(), edit.removedFrom.begin(), edit.removedFrom.end());
                return;
            }
        }
    } else {
        merge = Merge::None;
    }
    steps.push_back(Step{{std::move(edit)}, merge});
    done = steps.size();
}

void PadText::recordRemoval(Edit edit, Merge merge)
{
    // A command for each piece that came in together, as QTextDocument
    // removes fragment by fragment; each piece is removed at the position.
    qsizetype offset = 0;
    for (const Origin &run : edit.removedFrom) {
        qsizetype used = 0;
        while (used < run.length) {
            const qsizetype from = offset + used;
            qsizetype to = from;
            // A piece is one line break or the text up to the next break or the run's end:
            // "ab\ncd" from one run gives "ab", "\n" and "cd".
            const bool lineBreak = edit.removed.at(from) == QLatin1Char('\n');
            if (lineBreak) {
                ++to;
            } else {
                while (to < offset + run.length && edit.removed.at(to) != QLatin1Char('\n'))
                    ++to;
            }
            Edit piece;
            piece.position = edit.position;
            piece.removed = edit.removed.mid(from, to - from);
            piece.removedFrom = {{to - from, run.at + used}};
            used += to - from;
            if (lineBreak) {
                // A line break removed is a command that merges with nothing.
                steps.push_back(Step{{std::move(piece)}, Merge::None});
                done = steps.size();
                continue;
            }
            const qint64 origin = piece.removedFrom.front().at;
            const qsizetype length = piece.removed.size();
            // Backspace and Delete join each other's steps but not typing. record() has already
            // cut off the redoable steps, so the last step is the one just done.
            if (canMergeInto() && steps.back().merge != Merge::Typing) {
                Edit &last = steps.back().edits.front();
                Origin &lastFrom = last.removedFrom.front();
                if (last.inserted.isEmpty() && last.removedFrom.size() == 1) {
                    // Deleting forwards: the position stays while the origin moves on, so the
                    // piece goes at the end.
                    if (last.position == piece.position && lastFrom.at + lastFrom.length == origin) {
                        last.removed += piece.removed;
                        lastFrom.length += length;
                        continue;
                    }
                    // Deleting backwards: a piece of 1 at position 4 ends where the last removal
                    // at 5 began, so it goes in front and the step now starts at 4.
                    if (piece.position + length == last.position && origin + length == lastFrom.at) {
                        last.removed.prepend(piece.removed);
                        last.position = piece.position;
                        lastFrom.at = origin;
                        lastFrom.length += length;
                        continue;
                    }
                }
            }
            steps.push_back(Step{{std::move(piece)}, merge});
            done = steps.size();
        }
        offset += run.length;
    }
}

void PadText::recordEmptyStep(qsizetype position)
{
    // Inside a group nothing is added, since an empty step would split the group's edits.
    if (!undoOn || groupDepth > 0)
        return;
    if (done < steps.size()) {
        steps.resize(done);
        if (cleanStep && *cleanStep > done)
            cleanStep.reset();
    }
    Edit edit;
    edit.position = position;
    steps.push_back(Step{{std::move(edit)}, Merge::None});
    done = steps.size();
}

std::optional<PadText::Change> PadText::emptyStepChange(const Step &step) const
{
    if (step.edits.size() != 1)
        return std::nullopt;
    const Edit &edit = step.edits.front();
    // A single edit with neither side filled is what recordEmptyStep() stores; undo() and redo()
    // then just move done, without calling apply().
    if (!edit.removed.isEmpty() || !edit.inserted.isEmpty())
        return std::nullopt;
    Change change;
    change.position = std::clamp<qsizetype>(edit.position, 0, size());
    change.line = lineOf(change.position);
    return change;
}

void PadText::beginGroup()
{
    // Groups nest; only the outermost begin and end decide which edits share a step.
    if (groupDepth++ == 0)
        groupOpen = false;
}

void PadText::endGroup()
{
    if (groupDepth == 0)
        return;
    if (--groupDepth == 0) {
        groupOpen = false;
    }
}

void PadText::setUndoEnabled(bool on)
{
    if (undoOn == on)
        return;
    // The history is emptied in both directions, as edits made while undo is off would leave the
    // stored positions wrong.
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

void PadText::clearUndo()
{
    // Asked before done is reset, because isModified() compares against it. An unmodified text is
    // then clean at step 0.
    const bool clean = !isModified();
    steps.clear();
    done = 0;
    cleanStep = clean ? std::optional<std::size_t>(0) : std::nullopt;
    groupOpen = false;
}

std::optional<PadText::Change> PadText::undo()
{
    if (!canUndo())
        return std::nullopt;
    const Step &step = steps[done - 1];
    if (const std::optional<Change> none = emptyStepChange(step)) {
        --done;
        return none;
    }
    Change last;
    // Edits are undone last to first, since each position refers to the text as it was when that
    // edit was made. Inserted and removed text swap roles, and the old origins are put back.
    for (auto edit = step.edits.rbegin(); edit != step.edits.rend(); ++edit)
        last = apply(edit->position, edit->inserted.size(), edit->removed, edit->inserted, &edit->removedFrom);
    --done;
    return last;
}

std::optional<PadText::Change> PadText::redo()
{
    if (!canRedo())
        return std::nullopt;
    const Step &step = steps[done];
    if (const std::optional<Change> none = emptyStepChange(step)) {
        ++done;
        return none;
    }
    Change last;
    for (const Edit &edit : step.edits) {
        // Reinserted text gets its first origin again as one run, so joining runs works as it did
        // before the undo.
        const Origins from{{edit.inserted.size(), edit.insertedFrom}};
        last = apply(edit.position, edit.removed.size(), edit.inserted, edit.removed,
                     edit.inserted.isEmpty() ? nullptr : &from);
    }
    ++done;
    return last;
}

void PadText::markClean()
{
    cleanStep = done;
}

bool PadText::isModified() const
{
    // An empty cleanStep means that no step in the history leads to the clean text.
    return !cleanStep || *cleanStep != done;
}
