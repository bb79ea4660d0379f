#pragma once
// A panel of the status bar. It is as wide as its width (its maximum width)
// while the bar has room for every panel; in a window too narrow for them
// all it gives way down to a few pixels, its text cut with an ellipsis and
// the whole text in its tooltip, so that panels never draw over each other.
// The panel that takes the rest of the bar (the path) gives way first.
// Assistive technology reads a panel only while it is shown: a switched-off
// panel keeps its text for when it comes back, but a screen reader reading
// the bar must not announce it.

#include <QLabel>

class StatusPanel : public QLabel {
public:
    StatusPanel(QWidget *parent, bool takesTheRest);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    bool takesTheRest;
    QString shownText() const;
};
