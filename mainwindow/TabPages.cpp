/*
 * Presizes a tab widget's page stack, leaving one that already has a size.
 */
#include "TabPages.h"

#include <QStackedWidget>
#include <QTabWidget>

void SizePagesBeforeShow(QTabWidget *tabs)
{
    if (!tabs)
        return;
    // Direct children only: a page may hold stacked widgets of its own.
    auto *stack = tabs->findChild<QStackedWidget *>(QString(), Qt::FindDirectChildrenOnly);
    if (stack && !stack->testAttribute(Qt::WA_Resized))
        stack->resize(tabs->size());
}
