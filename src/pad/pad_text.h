#pragma once

#include <QString>
#include <QStringView>

#include <functional>
#include <optional>
#include <vector>

// The text of an editor that keeps its own store instead of a QTextDocument:
// UTF-16 code units in one gap buffer, a table of line starts, and an undo
// history of edits. A QTextDocument keeps about 180 bytes a line beside the
// text and lays every edited line out whole; this keeps 8 bytes a line, and
// an edit costs the distance the gap moves plus the lines it adds or removes.
//
// Lines are separated by '\n' alone; every other character, U+2028 and
// U+2029 included, belongs to its line. Positions are code-unit offsets into
// the text, 0 <= position <= size(); a line's end is the position of its
// '\n' (or size() for the last line).
class PadText {
public:
    // What an edit did, in the positions and lines from before it.
    struct Change {
        qsizetype position = 0;
        qsizetype removed = 0; // code units taken out at position
        qsizetype added = 0;   // code units put in at position
        int line = 0;          // line of position
        int linesRemoved = 0;  // breaks taken out
        int linesAdded = 0;    // breaks put in
        // The text taken out, while the listener runs; empty when the text
        // keeps no undo history.
        QStringView removedText;
    };

    // How an edit joins the undo step before it, as QTextDocument merges its
    // commands: Typing joins a step of typing whose text ends where this one
    // starts and came in just before it; a removal by Backspace or Delete is
    // a step for each piece of the text that came in together (a line break
    // a piece of its own, which joins nothing), and a piece joins a removal
    // step it directly follows or precedes both in the text and in the order
    // the text came in. Nothing joins a group or the step marked clean.
    enum class Merge { None, Typing, Backspace, Delete };

    PadText() = default;
    // Takes the string's memory as the buffer: no copy of the text is made.
    explicit PadText(QString text);

    // Replaces the whole text; clears undo and marks the text clean.
    void setText(QString text);
    // The same with the line starts already known (0, then the position after
    // every '\n', as a loader finds them on its way): no walk over the text.
    void setText(QString text, std::vector<qsizetype> lineStarts);
    // The whole text in one string; a moved-from text is left empty.
    QString toString() const;
    QString takeText();

    qsizetype size() const { return buffer.size() - (gapEnd - gapStart); }
    bool isEmpty() const { return size() == 0; }
    QChar at(qsizetype position) const
    {
        return buffer.at(position < gapStart ? position : position + (gapEnd - gapStart));
    }
    QString mid(qsizetype position, qsizetype length) const;
    // [position, position + length) as one view; moves the gap out of the
    // range when it lies inside, so it is valid until the next edit.
    QStringView view(qsizetype position, qsizetype length);
    // Calls visit with the pieces of [position, position + length) in order
    // (at most two), without moving the gap.
    void forEachPiece(qsizetype position, qsizetype length, const std::function<void(QStringView)> &visit) const;

    int lineCount() const { return int(starts.size()); } // breaks + 1
    qsizetype lineStart(int line) const;
    qsizetype lineEnd(int line) const;
    qsizetype lineLength(int line) const { return lineEnd(line) - lineStart(line); }
    int lineOf(qsizetype position) const; // O(log lines)

    // [position, position + removeLength) becomes text. Out-of-range values
    // are clamped to the text.
    Change replace(qsizetype position, qsizetype removeLength, QStringView text, Merge merge = Merge::None);
    Change insert(qsizetype position, QStringView text, Merge merge = Merge::None)
    {
        return replace(position, 0, text, merge);
    }
    Change remove(qsizetype position, qsizetype length, Merge merge = Merge::None)
    {
        return replace(position, length, QStringView(), merge);
    }

    // A step that changes nothing, as QTextDocument records one before a
    // line break typed in an empty line: undoing or redoing it changes no
    // text and returns an empty change at the position given (clamped).
    void recordEmptyStep(qsizetype position);

    // Edits between beginGroup and the matching endGroup are one undo step.
    void beginGroup();
    void endGroup();

    void setUndoEnabled(bool on); // off: edits are not recorded, history cleared
    bool isUndoEnabled() const { return undoOn; }
    bool canUndo() const;
    bool canRedo() const;
    void clearUndo();
    // Undo and redo apply the step's edits (each reported to the listener)
    // and return the range the step leaves behind: the text the step put
    // back (undo) or in (redo) starts at position and is `added` long.
    std::optional<Change> undo();
    std::optional<Change> redo();

    // Modified means the text differs from the last clean mark as far as the
    // undo history can tell (undoing back to it makes the text clean again).
    void markClean();
    bool isModified() const;

    // Every edit, undo and redo is reported here after the text changed.
    void setListener(std::function<void(const Change &)> listener) { onChange = std::move(listener); }

private:
    // Where text first came in, as the place QTextDocument's buffer gives
    // it: the text loaded first, then every insertion after the last.
    struct Origin {
        qsizetype length = 0;
        qint64 at = 0;
    };
    using Origins = std::vector<Origin>;
    struct Edit {
        qsizetype position = 0;
        QString removed;
        QString inserted;
        Origins removedFrom;
        qint64 insertedFrom = 0;
    };
    struct Step {
        std::vector<Edit> edits;
        Merge merge = Merge::None;
    };

    // An edit of the text; `removed` is the text it takes out, for the
    // listener. `from` says where the inserted text came in first (an undo
    // or redo), none for new text; removedFrom: where the removed text came in.
    Change apply(qsizetype position, qsizetype removeLength, QStringView text, QStringView removed,
                 const Origins *from = nullptr, Origins *removedFrom = nullptr, qint64 *insertedFrom = nullptr);
    // The index of the run that starts at position, splitting one there.
    std::size_t splitOriginsAt(qsizetype position);
    Origins takeOrigins(qsizetype position, qsizetype length);
    void putOrigins(qsizetype position, const Origins &inserted);
    bool canMergeInto() const;
    std::optional<Change> emptyStepChange(const Step &step) const;
    void recordRemoval(Edit edit, Merge merge);
    void moveGap(qsizetype position);
    void ensureGap(qsizetype length);
    void shiftStarts(int fromLine, qsizetype delta);
    qsizetype rawStart(int line) const;
    void record(Edit edit, Merge merge);

    QString buffer;          // text before the gap, the gap, text after it
    qsizetype gapStart = 0;
    qsizetype gapEnd = 0;

    // starts[i] is line i's start; lines after stepLine are stepLength too
    // small, so that an edit shifts the lines after it lazily.
    std::vector<qsizetype> starts{0};
    int stepLine = 0;
    qsizetype stepLength = 0;

    bool undoOn = true;
    std::vector<Step> steps;
    std::size_t done = 0;                 // steps [0, done) are applied
    std::optional<std::size_t> cleanStep; // done when clean; none: unreachable
    int groupDepth = 0;
    bool groupOpen = false; // the group's first edit has started its step
    // The text's origins in order, neighbours that came in together joined.
    Origins origins;
    qint64 nextOrigin = 0;

    std::function<void(const Change &)> onChange;
};
