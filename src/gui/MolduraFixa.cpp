/*
 * Locks a form's MDI sub-window to the size its contents ask for.
 */
#include "MolduraFixa.h"

#include <QMdiSubWindow>

void fixaMoldura(QWidget *form)
{
    // A form whose parent is no QMdiSubWindow, top-level included, is left as it is.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(form->parentWidget()))
        sub->setFixedSize(sub->sizeHint());
}
