#pragma once

#include <QDialog>

class TformOptions : public QDialog {
    Q_OBJECT
public:
    explicit TformOptions(QWidget *parent = nullptr);
};
