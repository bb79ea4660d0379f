#pragma once

#include <QDialog>

class TformReadMe : public QDialog {
    Q_OBJECT
public:
    explicit TformReadMe(QWidget *parent = nullptr);
};
