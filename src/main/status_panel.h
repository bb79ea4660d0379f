#pragma once

class QLabel;
class QWidget;

// A panel of the status bar: a label that assistive technology reads only
// while it is shown. A switched-off panel keeps its text for when it comes
// back, but a screen reader reading the bar must not announce it.
QLabel *NewStatusPanel(QWidget *bar);
