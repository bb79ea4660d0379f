#pragma once

#include <QDialog>

class TformFileInfo : public QDialog {
    Q_OBJECT
public:
    explicit TformFileInfo(QWidget *parent = nullptr);
};
