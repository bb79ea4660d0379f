#include "dialogs/form02_about.h"

TformAbout::TformAbout(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("formAbout"));
    setWindowTitle(tr("About"));
    setFixedSize(280, 248);
}
