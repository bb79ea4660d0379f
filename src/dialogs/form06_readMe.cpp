#include "dialogs/form06_readMe.h"

TformReadMe::TformReadMe(QWidget *parent)
    : QDialog(parent, Qt::Tool)
{
    setObjectName(QStringLiteral("formReadMe"));
    setWindowTitle(tr("Readme"));
    resize(649, 516);
}
