#pragma once
// The rendered view of ANSI art: the picture of art_picture shown one pixel
// per pixel, scrolled, read-only. Only the part in view is drawn, so art
// taller than a window system's pixmaps may be still shows whole. It never
// touches the document.

#include <QAbstractScrollArea>
#include <QImage>

class ArtView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit ArtView(QWidget *parent = nullptr);

    void setPicture(const QImage &picture);
    const QImage &picture() const { return shown; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QImage shown;
    void updateScrollBars();
};
