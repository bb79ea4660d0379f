#include "editor/form04_goto.h"

TformGoto::TformGoto(QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("formGoto"));
    setWindowTitle(tr("Go to line"));
    setFixedSize(170, 79);
}

#include "main/form01_main.h"

void TformMain::connectGotoCommand()
{
}
