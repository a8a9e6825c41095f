/*
 * A box built on the stack for each call gets the icon of the message kind and one OK button, then
 * blocks the caller in exec() until it is closed.
 */
#include "MessageBoxService.h"

#include <QMessageBox>

void MessageBoxService::Show(tMsgKind kind, const QString &text)
{
    QMessageBox box(FParent);
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    switch (kind) {
    case tMsgKind::Warning: box.setIcon(QMessageBox::Warning); break;
    case tMsgKind::Error: box.setIcon(QMessageBox::Critical); break;
    case tMsgKind::Confirmation: box.setIcon(QMessageBox::Question); break;
    // Kinds without a case above get the information icon.
    default: box.setIcon(QMessageBox::Information); break;
    }
    box.setStandardButtons(QMessageBox::Ok);
    box.setDefaultButton(QMessageBox::Ok);
    box.exec();
}
