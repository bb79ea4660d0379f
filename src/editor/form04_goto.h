#pragma once

#include <QDialog>

class TformGoto : public QDialog {
    Q_OBJECT
public:
    explicit TformGoto(QWidget *parent = nullptr);
};
