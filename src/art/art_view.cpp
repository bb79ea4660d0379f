#include "art/art_view.h"

#include <QLabel>
#include <QPalette>
#include <QPixmap>

ArtView::ArtView(QWidget *parent)
    : QScrollArea(parent)
{
    setObjectName(QStringLiteral("ArtView"));
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setFocusPolicy(Qt::StrongFocus);
    // The console's black around art narrower than the window.
    QPalette dark = palette();
    dark.setColor(QPalette::Window, Qt::black);
    setPalette(dark);
    setBackgroundRole(QPalette::Window);
    canvas = new QLabel(this);
    canvas->setObjectName(QStringLiteral("ArtCanvas"));
    canvas->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setWidget(canvas);
}

void ArtView::setPicture(const QImage &picture)
{
    shown = picture;
    canvas->setPixmap(QPixmap::fromImage(picture));
    canvas->resize(picture.size());
}
