/*
 * Shows an image unscaled in a scrolling area: the scroll bar values are the point of the image at
 * the viewport's top left, and both setPicture and a resize bring the ranges up to date for the
 * next paint.
 */
#include "art/art_view.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

ArtView::ArtView(QWidget *parent)
    : QAbstractScrollArea(parent)
{
    setObjectName(QStringLiteral("ArtView"));
    setFocusPolicy(Qt::StrongFocus);
    // The console's black around art narrower than the window.
    QPalette dark = palette();
    dark.setColor(QPalette::Base, Qt::black);
    setPalette(dark);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
}

void ArtView::setPicture(const QImage &picture)
{
    shown = picture;
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
    updateScrollBars();
    viewport()->update();
}

void ArtView::updateScrollBars()
{
    const QSize view = viewport()->size();
    // An image 720 wide in a view of 500 scrolls from 0 to 220; a smaller or null one gives 0 to
    // 0.
    horizontalScrollBar()->setRange(0, std::max(0, shown.width() - view.width()));
    horizontalScrollBar()->setPageStep(view.width());
    horizontalScrollBar()->setSingleStep(8);
    verticalScrollBar()->setRange(0, std::max(0, shown.height() - view.height()));
    verticalScrollBar()->setPageStep(view.height());
    verticalScrollBar()->setSingleStep(16);
}

void ArtView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

void ArtView::paintEvent(QPaintEvent *event)
{
    if (shown.isNull())
        return;
    QPainter painter(viewport());
    const QPoint offset(horizontalScrollBar()->value(), verticalScrollBar()->value());
    // The exposed part in image coordinates, cut to the image; around it the viewport's background
    // fill shows.
    const QRect wanted = event->rect().translated(offset).intersected(shown.rect());
    if (!wanted.isEmpty())
        painter.drawImage(wanted.topLeft() - offset, shown, wanted);
}
