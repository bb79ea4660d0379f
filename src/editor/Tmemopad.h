#pragma once

#include <QPlainTextEdit>

class TMemoPad : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TMemoPad(QWidget *parent = nullptr);
};
