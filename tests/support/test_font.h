#pragma once
// The font the editor tests draw and measure with: a fixed-pitch font every
// test machine has, at a pixel size that gives whole-pixel rows.

#include <QFont>

inline QFont testFont()
{
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setPixelSize(16);
    font.setStyleHint(QFont::TypeWriter);
    return font;
}
