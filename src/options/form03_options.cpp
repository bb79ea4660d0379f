#include "options/form03_options.h"

TformOptions::TformOptions(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("formOptions"));
    setWindowTitle(tr("Options"));
    setFixedSize(438, 457);
}
