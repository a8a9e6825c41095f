#pragma once
#include "Messages.h"

class QWidget;

// Shows the program's messages as modal QMessageBox dialogs with plain text, so that
// names from chart files are never read as markup.
class MessageBoxService : public tMessageService
{
public:
    explicit MessageBoxService(QWidget *parent = nullptr) : FParent(parent) {}
    void Show(tMsgKind kind, const QString &text) override;

private:
    QWidget *FParent;
};
