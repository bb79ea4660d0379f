#pragma once
// The rendered view of ANSI art: the picture of art_picture shown one pixel
// per pixel in a scroll area, read-only. It never touches the document.

#include <QImage>
#include <QScrollArea>

class QLabel;

class ArtView : public QScrollArea {
    Q_OBJECT
public:
    explicit ArtView(QWidget *parent = nullptr);

    void setPicture(const QImage &picture);
    const QImage &picture() const { return shown; }

private:
    QLabel *canvas = nullptr;
    QImage shown;
};
