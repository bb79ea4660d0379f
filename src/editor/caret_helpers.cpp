/*
 * Gives callers free functions over the memo for caret look-ups, view state, replacements by
 * position and tab expansion. Offsets are the memo's units, in which a line break counts as two
 * characters, and display lines are numbered from 0. Replacing the selection goes through the
 * range replacement, which takes a 1-based position and ends in the memo's own replaceRange, so it
 * stays one undo step. Tab expansion instead sets the whole text anew.
 */
#include "editor/caret_helpers.h"

#include <algorithm>

#include "editor/Tmemopad.h"

#include <QWidget>

int LineOfChar(const TMemoPad &memo, int index, int &lineStart)
{
    const int line = memo.lineFromChar(index);
    lineStart = memo.lineIndex(line);
    return line;
}

int EditorLineCount(const TMemoPad &memo)
{
    return memo.getLineCount();
}

bool CharFromPoint(const TMemoPad &memo, int x, int y, int &line, int &index, int &lineStart)
{
    const TMemoPad::CharPosition hit = memo.charFromPos(QPoint(x, y));
    // A miss zeroes all three outputs, which is also a valid hit on the first character, so only
    // the return value tells them apart.
    if (hit.index < 0) {
        line = index = lineStart = 0;
        return false;
    }
    line = hit.line;
    index = hit.index;
    lineStart = memo.lineIndex(line);
    return true;
}

ViewState CaptureViewState(const TMemoPad &memo)
{
    ViewState state;
    state.firstVisibleLine = memo.firstVisibleLine();
    state.selStart = memo.selStart();
    // Only the ordered ends are kept: a selection made backwards comes back with its caret at the
    // end.
    state.selEnd = state.selStart + memo.selLength();
    return state;
}

void RestoreViewState(TMemoPad &memo, const ViewState &state)
{
    // lineScroll is relative, so the view first goes to the top to make the saved line number the
    // distance to scroll. The selection comes last because setSel does not scroll.
    memo.setSelStart(0);
    memo.scrollCaret();
    memo.lineScroll(state.firstVisibleLine);
    memo.setSel(state.selStart, state.selEnd);
}

void ReplaceTextRange(TMemoPad &memo, const QString &text, int position, int count)
{
    if (position <= 0)
        return;
    const int length = memo.textLength();
    // One past the last unit is still accepted and appends.
    if (position - 1 > length)
        return;
    const int start = position - 1;
    // With length 10, position 9 and count 5, start is 8 and the end is cut from 13 to 10. A count
    // of zero or less inserts.
    const int end = count > 0 ? std::min(start + count, length) : start;
    if (end == start && text.isEmpty())
        return;
    memo.replaceRange(start, end, text);
}

void ReplaceSelection(TMemoPad &memo, const QString &text, bool selectInserted)
{
    const int start = memo.selStart();
    // Measured with CR LF breaks to match the memo's units: "a\nb" has 3 characters but takes 4
    // units.
    const int length = int(TMemoPad::withCrLf(text).size());
    ReplaceTextRange(memo, text, start + 1, memo.selLength());
    if (selectInserted) {
        memo.setSelStart(start);
        memo.setSelLength(length);
    } else {
        memo.setSelStart(start + length);
        // Selects nothing, but setSelLength also scrolls the caret into view.
        memo.setSelLength(0);
    }
}

std::unique_ptr<TMemoPad> ScratchMemo(QWidget *mainWindow)
{
    auto memo = std::make_unique<TMemoPad>();
    if (mainWindow)
        memo->setScreen(mainWindow->screen());
    // Lets show() run the widget's normal show and layout handling without a window appearing.
    memo->setAttribute(Qt::WA_DontShowOnScreen);
    // A memo that lives until exit (the print layout) must not keep the
    // program running after the main window closes.
    memo->setAttribute(Qt::WA_QuitOnClose, false);
    memo->show();
    return memo;
}

QString ExpandTabsInText(const QString &text, int tabSize, bool *changed)
{
    if (changed)
        *changed = false;
    if (tabSize < 1 || !text.contains(QLatin1Char('\t')))
        return text;
    QString out;
    out.reserve(text.size() + text.size() / 8);
    int column = 0;
    for (const QChar c : text) {
        if (c == QLatin1Char('\t')) {
            // Fills up to the next multiple of tabSize: at size 8, column 3 gives 5 spaces and
            // column 8 gives a full 8.
            const int spaces = tabSize - column % tabSize;
            out.append(QString(spaces, QLatin1Char(' ')));
            column += spaces;
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            out.append(c);
            column = 0;
        } else {
            out.append(c);
            ++column;
        }
    }
    if (changed)
        *changed = true;
    return out;
}

bool ExpandTabs(QPlainTextEdit &control, int tabSize)
{
    bool changed = false;
    // The raw text keeps U+00A0 and marks its breaks with U+2029.
    const QString text = control.document()->toRawText().replace(QChar(0x2029), QLatin1Char('\n'));
    const QString expanded = ExpandTabsInText(text, tabSize, &changed);
    // Without tabs the text is not set again, which would clear the undo history and move the
    // caret.
    if (!changed)
        return false;
    control.setPlainText(expanded);
    return true;
}

bool ExpandTabs(TMemoPad &memo, int tabSize)
{
    bool changed = false;
    const QString expanded = ExpandTabsInText(memo.text(), tabSize, &changed);
    if (!changed)
        return false;
    memo.setText(expanded);
    return true;
}
