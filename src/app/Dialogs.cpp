#include "Dialogs.h"

#include <QMessageBox>

void QtDialogs::showError(QWidget *parent, const QString &message)
{
    QMessageBox::critical(parent, QStringLiteral("Mindquill v2.0 - Prime"), message);
}
