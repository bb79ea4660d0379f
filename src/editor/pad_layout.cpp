/*
 * Lays out the blocks of a plain text document lazily, at a wrap width handed in from outside. A
 * new width only clears the layouts and resets the row counts; blockBoundingRect lays a block out
 * when asked about one without lines, and documentChanged lays out again the block of an edit that
 * stays within it. Both go through layOutBlock, which stores the row count in the block and tracks
 * the widest extent. Changes of either reach listeners through announceSize, which may be entered
 * again while it emits.
 */
#include "editor/pad_layout.h"

#include <QFontMetrics>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <climits>
#include <cmath>

PadDocumentLayout::PadDocumentLayout(QTextDocument *document)
    : QPlainTextDocumentLayout(document)
{
}

void PadDocumentLayout::setWrapWidth(int width, int viewWidth)
{
    wrapAt = std::max(0, width);
    viewAt = viewWidth;
    // Extents measured at the old width no longer count, so the widest starts from the view's
    // width and grows as blocks are laid out.
    maximumWidth = viewWidth;
    maximumWidthBlock = 0;
    // clearLayout drops the lines of a layout that exists and makes none.
    for (QTextBlock block = document()->firstBlock(); block.isValid(); block = block.next()) {
        block.clearLayout();
        const int rows = block.isVisible() ? 1 : 0;
        if (block.lineCount() != rows)
            block.setLineCount(rows);
    }
    announceSize();
    requestUpdate();
}

QSizeF PadDocumentLayout::documentSize() const
{
    // The width is in pixels but the height is a number of rows, as QPlainTextDocumentLayout has
    // it.
    return QSizeF(maximumWidth, document()->lineCount());
}

QRectF PadDocumentLayout::frameBoundingRect(QTextFrame *) const
{
    return QRectF(0, 0, std::max<qreal>(wrapAt > 0 ? wrapAt : viewAt, maximumWidth), qreal(INT_MAX));
}

QRectF PadDocumentLayout::blockBoundingRect(const QTextBlock &block) const
{
    if (!block.isValid())
        return QRectF();
    QTextLayout *layout = block.layout();
    // Laying out here can change the row count and the widest extent, so even this const
    // measurement may emit documentSizeChanged.
    if (layout->lineCount() == 0)
        const_cast<PadDocumentLayout *>(this)->layOutBlock(block);
    QRectF rect;
    if (block.isVisible()) {
        // The lines sit one margin in from the left; starting the rect at 0 takes that margin in,
        // and the right one is added below.
        rect = QRectF(QPointF(0, 0), layout->boundingRect().bottomRight());
        if (layout->lineCount() == 1)
            rect.setWidth(std::max(rect.width(), layout->lineAt(0).naturalTextWidth()));
        const qreal margin = document()->documentMargin();
        rect.adjust(0, 0, margin, 0);
        if (!block.next().isValid())
            rect.adjust(0, 0, 0, margin);
    }
    return rect;
}

void PadDocumentLayout::documentChanged(int from, int charsRemoved, int charsAdded)
{
    QTextDocument *doc = document();
    const int blocks = doc->blockCount();
    const QTextBlock first = doc->findBlock(from);
    const QTextBlock last = doc->findBlock(std::max(0, from + charsRemoved + charsAdded - 1));
    bool visibilityChanged = false;

    // An edit inside one block is laid out at once. While the height stays the same only that
    // block is repainted; otherwise control falls through to the full update at the end.
    if (first == last && blocks == knownBlocks) {
        if (first.isValid() && first.length()) {
            // A layout the edit has emptied would be laid out only to be laid
            // out again; its height is then taken as unchanged, as Qt does.
            const bool hadLines = first.layout()->lineCount() > 0;
            const qreal oldHeight = hadLines ? blockBoundingRect(first).height() : 0;
            layOutBlock(first);
            if (!hadLines || blockBoundingRect(first).height() == oldHeight) {
                emit updateBlock(first);
                return;
            }
        }
    } else {
        QTextBlock block = first;
        while (block.isValid()) {
            block.clearLayout();
            if (block.isVisible() ? block.lineCount() == 0 : block.lineCount() > 0) {
                visibilityChanged = true;
                block.setLineCount(block.isVisible() ? 1 : 0);
            }
            if (block == last)
                break;
            block = block.next();
        }
    }

    if (blocks != knownBlocks || visibilityChanged) {
        const int changeEnd = last.blockNumber();
        const int blockDiff = blocks - knownBlocks;
        // The widest block moves along with the blocks behind the edit. changeEnd - blockDiff is
        // the last edited block's number before the edit: with 10 blocks grown to 11 and changeEnd
        // 4 that is 3, so a widest block 7 becomes 8.
        if (maximumWidthBlock > changeEnd - blockDiff)
            maximumWidthBlock += blockDiff;
        knownBlocks = blocks;
        if (blocks == 1)
            maximumWidth = blockWidth(doc->firstBlock());
        announceSize();
        // One block more and the edit reaches the last block, as with Enter at the end: nothing
        // below has to move, so repainting the edited blocks is enough.
        if (blockDiff == 1 && changeEnd == blocks - 1) {
            for (QTextBlock block = first; block.isValid(); block = block.next()) {
                emit updateBlock(block);
                if (block == last)
                    break;
            }
            return;
        }
    }
    requestUpdate();
}

void PadDocumentLayout::layOutBlock(const QTextBlock &block)
{
    QTextDocument *doc = document();
    const qreal margin = doc->documentMargin();
    QTextLayout *layout = block.layout();
    const QTextOption option = doc->defaultTextOption();
    layout->setTextOption(option);

    int extraMargin = 0;
    if (option.flags() & QTextOption::AddSpaceForLineAndParagraphSeparators)
        extraMargin += QFontMetrics(block.charFormat().font()).horizontalAdvance(QChar(0x21B5));
    // Unwrapped lines get the view's width too, as Qt gives them: the text
    // option keeps them whole, and their extent is Qt's.
    const int width = wrapAt > 0 ? wrapAt : viewAt;
    // With no width set, INT_MAX stands in so that lines are not broken for lack of room.
    const qreal available = (width > 0 ? qreal(width) : qreal(INT_MAX)) - 2 * margin - extraMargin;

    qreal height = 0;
    qreal widest = 0;
    layout->beginLayout();
    for (;;) {
        QTextLine line = layout->createLine();
        if (!line.isValid())
            break;
        line.setLeadingIncluded(true);
        line.setLineWidth(available);
        line.setPosition(QPointF(margin, height));
        height += line.height();
        if (line.leading() < 0)
            height += std::ceil(line.leading());
        widest = std::max(widest, line.naturalTextWidth() + 2 * margin);
    }
    layout->endLayout();

    // setLineCount changes the document's total, so the old total has to be read first.
    const int linesBefore = doc->lineCount();
    const_cast<QTextBlock &>(block).setLineCount(block.isVisible() ? layout->lineCount() : 0);
    bool sizeChanged = linesBefore != doc->lineCount();
    if (widest > maximumWidth) {
        maximumWidth = widest;
        maximumWidthBlock = block.blockNumber();
        sizeChanged = true;
    } else if (block.blockNumber() == maximumWidthBlock && widest < maximumWidth
               && doc->blockCount() <= ShrinkWalkLimit) {
        // The widest line got narrower: find the widest again. Measuring a
        // block lays it out, so a large document keeps the old extent (a
        // scroll range a little too wide) instead of laying out every line.
        maximumWidth = 0;
        QTextBlock widestBlock;
        // Blocks without laid-out lines measure 0 here and are passed over, so the result is the
        // widest of the lines that exist.
        for (QTextBlock walk = doc->firstBlock(); walk.isValid(); walk = walk.next()) {
            const qreal w = blockWidth(walk);
            if (w > maximumWidth) {
                maximumWidth = w;
                widestBlock = walk;
            }
        }
        if (widestBlock.isValid()) {
            maximumWidthBlock = widestBlock.blockNumber();
            sizeChanged = true;
        }
    }
    if (sizeChanged)
        announceSize();
}

qreal PadDocumentLayout::blockWidth(const QTextBlock &block) const
{
    const QTextLayout *layout = block.layout();
    qreal width = 0;
    for (int i = 0; i < layout->lineCount(); ++i)
        width = std::max(width, layout->lineAt(i).naturalTextWidth() + 8);
    return width;
}

void PadDocumentLayout::announceSize()
{
    // The editor measures blocks while it hears of a new size, and a block
    // laid out then changes the size again: that is told once it is done.
    if (announcing) {
        announceAgain = true;
        return;
    }
    announcing = true;
    do {
        // Cleared before the emit, so that a request made during it is not lost.
        announceAgain = false;
        emit documentSizeChanged(documentSize());
    } while (announceAgain);
    announcing = false;
}
