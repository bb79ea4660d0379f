#pragma once

#include <QString>

#include <memory>

class QPlainTextEdit;
class QWidget;
class TMemoPad;

// The helpers through which the program reads and changes the editor, in the
// editor's units (see TMemoPad).

// The line holding a character index and the index where that line starts; a
// negative index means the selection start.
int LineOfChar(const TMemoPad &memo, int index, int &lineStart);

// Number of display lines; an empty editor has 1.
int EditorLineCount(const TMemoPad &memo);

// Hit test at a point in the editor's viewport coordinates. False, with line,
// index and line start 0, when no character is there. Indices and lines are
// exact at any size of document.
bool CharFromPoint(const TMemoPad &memo, int x, int y, int &line, int &index, int &lineStart);

struct ViewState {
    int firstVisibleLine = 0;
    int selStart = 0;
    int selEnd = 0;
};

ViewState CaptureViewState(const TMemoPad &memo);
void RestoreViewState(TMemoPad &memo, const ViewState &state);

// Replaces `count` characters at the 1-based position with `text` as one
// undo step: the change signal is raised and the first visible line stays.
// A position beyond the text or below 1 does nothing; a count reaching past
// the end stops there.
void ReplaceTextRange(TMemoPad &memo, const QString &text, int position, int count);

// Replaces the selection with `text`; afterwards either the new text is
// selected (and scrolled into view) or the caret stands after it.
void ReplaceSelection(TMemoPad &memo, const QString &text, bool selectInserted);

// A hidden helper memo for loading, measuring and laying out text. It is a
// top-level TMemoPad (so it offers the same line list and units as the editor)
// that never appears on screen: it is shown with Qt::WA_DontShowOnScreen so
// that Qt lays it out at its own width, which word wrap needs. Keep it that
// way (do not hide() it) when its wrapped lines matter. It takes the main
// window's screen, so fonts measure as they do in the editor.
std::unique_ptr<TMemoPad> ScratchMemo(QWidget *mainWindow);

// Replaces every tab of the control's text by spaces up to the next multiple
// of tabSize; CR and LF start a new column count. The text is set only when a
// tab was replaced; the result says whether that happened. A tab size below 1
// changes nothing.
bool ExpandTabs(QPlainTextEdit &control, int tabSize);
bool ExpandTabs(TMemoPad &memo, int tabSize);
QString ExpandTabsInText(const QString &text, int tabSize, bool *changed = nullptr);
