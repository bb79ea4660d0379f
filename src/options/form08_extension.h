#pragma once

#include <QDialog>

class TformAddExtension : public QDialog {
    Q_OBJECT
public:
    explicit TformAddExtension(QWidget *parent = nullptr);
};
