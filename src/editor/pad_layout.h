#pragma once

#include <QPlainTextDocumentLayout>

// The editor's document layout. It lays blocks out as QPlainTextDocumentLayout
// does, line by line, but at a wrap width the editor gives it.
//
// Qt's own layout takes its width only through a call that lays the whole
// document out again and gives every block a QTextLayout on the way (some 330
// bytes a line: 300 MB for a file of 900,000 lines), at every switch of word
// wrap and at every width change while it is on. Here a new width only drops
// the layouts that exist; a block gets one when it is drawn or measured.
class PadDocumentLayout : public QPlainTextDocumentLayout {
    Q_OBJECT
public:
    explicit PadDocumentLayout(QTextDocument *document);

    // 0 lays every block out on one row. Every block counts one row again
    // until it is laid out (or counted) at the new width.
    void setWrapWidth(int width, int viewWidth);
    int wrapWidth() const { return wrapAt; }
    // The viewport's width without word wrap: lines laid out from now on get
    // it as their width, as Qt gives them; it wraps nothing.
    void setViewWidth(int viewWidth) { viewAt = viewWidth; }

    QSizeF documentSize() const override;
    QRectF frameBoundingRect(QTextFrame *frame) const override;
    QRectF blockBoundingRect(const QTextBlock &block) const override;

protected:
    void documentChanged(int from, int charsRemoved, int charsAdded) override;

private:
    // Up to this many blocks, a widest line that gets narrower is looked for
    // again among the laid-out lines.
    static constexpr int ShrinkWalkLimit = 20000;
    void layOutBlock(const QTextBlock &block);
    qreal blockWidth(const QTextBlock &block) const;
    void announceSize();

    int wrapAt = 0;
    int viewAt = 0;
    qreal maximumWidth = 0;
    int maximumWidthBlock = 0;
    int knownBlocks = 1;
    bool announcing = false;
    bool announceAgain = false;
};
