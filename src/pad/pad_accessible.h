#pragma once

#include "pad/pad_text.h"

#include <QAccessibleWidget>

class PadView;

// What assistive technology reads of a PadView: an editable text object as
// Qt's plain-text editor offers one, in the view's own positions (UTF-16
// code units, a line break one '\n'). Every answer is read from the store
// around the offset asked for; the text is never copied whole for a query.
class PadAccessible : public QAccessibleWidget,
                      public QAccessibleTextInterface,
                      public QAccessibleEditableTextInterface {
public:
    explicit PadAccessible(PadView *view);

    // Makes every PadView answer with this interface; safe to call again.
    static void install();
    // Whether the view tells assistive technology of its changes: while a
    // client listens, or while a test takes the events instead (a sink set;
    // null gives them back to Qt).
    using EventSink = void (*)(QAccessibleEvent *event);
    static bool notifying();
    static void setEventSink(EventSink sink);
    // What the view tells of its changes, in its own positions.
    static void textChanged(PadView *view, const PadText::Change &change);
    static void textReplaced(PadView *view, qsizetype oldSize);
    static void caretMoved(PadView *view);
    static void selectionChanged(PadView *view);

    QAccessible::Role role() const override { return QAccessible::EditableText; }
    QAccessible::State state() const override;
    QString text(QAccessible::Text type) const override;
    void setText(QAccessible::Text type, const QString &text) override;
    void *interface_cast(QAccessible::InterfaceType type) override;

    // QAccessibleTextInterface
    void selection(int selectionIndex, int *startOffset, int *endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                             int *endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                            int *endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                         int *endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint &point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int *startOffset, int *endOffset) const override;

    // QAccessibleEditableTextInterface
    void deleteText(int startOffset, int endOffset) override;
    void insertText(int offset, const QString &text) override;
    void replaceText(int startOffset, int endOffset, const QString &text) override;

private:
    PadView *view() const;
    // The unit of text at an offset, as QTextCursor finds it: [from, to).
    void unitAt(qsizetype offset, QAccessible::TextBoundaryType type, qsizetype *from, qsizetype *to) const;
    void wholeUnitAt(qsizetype offset, QAccessible::TextBoundaryType type, qsizetype *from, qsizetype *to) const;
    // The unit before or after the one at an offset.
    QString textBeside(int offset, QAccessible::TextBoundaryType type, bool after, int *startOffset,
                       int *endOffset) const;
    // The character under a point of the viewport, on the row the point is in.
    qsizetype characterAt(const QPoint &viewportPoint) const;
    // Scrolls the row of a position into view, the caret staying.
    void scrollTo(qsizetype position);
};
