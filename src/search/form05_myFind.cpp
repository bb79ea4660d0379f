#include "search/form05_myFind.h"

TformMyFind::TformMyFind(QWidget *parent)
    : QDialog(parent, Qt::Tool)
{
    setObjectName(QStringLiteral("formMyFind"));
    setWindowTitle(tr("Find text"));
    resize(360, 190);
    setMinimumWidth(320);
}
