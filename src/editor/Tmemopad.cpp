#include "editor/Tmemopad.h"

TMemoPad::TMemoPad(QWidget *parent)
    : QPlainTextEdit(parent)
{
}
