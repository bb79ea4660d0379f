#pragma once

#include <QDialog>

class TformMyFind : public QDialog {
    Q_OBJECT
public:
    explicit TformMyFind(QWidget *parent = nullptr);
};
