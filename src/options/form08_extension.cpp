#include "options/form08_extension.h"

TformAddExtension::TformAddExtension(QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("formAddExtension"));
    setWindowTitle(tr("File association"));
    setFixedSize(220, 111);
}
