#include "enterfilter.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

void EnterAvanca::instala(QWidget *form)
{
    auto *f = new EnterAvanca(form);
    for (QWidget *w : form->findChildren<QWidget *>())
        w->installEventFilter(f);
}

bool EnterAvanca::eventFilter(QObject *obj, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return false;
    auto *w = qobject_cast<QWidget *>(obj);
    if (!w || !w->hasFocus())
        return false;
    // A Tab sent to the focused control moves on exactly as the user's Tab
    // would, through the control's own focus handling.
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &tab);
    return true;
}
