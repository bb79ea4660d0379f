#include "documents/form07_fileInfo.h"

TformFileInfo::TformFileInfo(QWidget *parent)
    : QDialog(parent, Qt::Tool)
{
    setObjectName(QStringLiteral("formFileInfo"));
    setWindowTitle(tr("File information"));
    resize(356, 235);
}
