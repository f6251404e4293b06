#include "enterfilter.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>

namespace
{
bool eCampo(const QWidget *w)
{
    return qobject_cast<const QLineEdit *>(w) || qobject_cast<const QComboBox *>(w) ||
           qobject_cast<const QAbstractSpinBox *>(w);
}
} // namespace

void EnterAvanca::instala(QWidget *area)
{
    auto *f = new EnterAvanca(area);
    if (eCampo(area))
        area->installEventFilter(f);
    for (QWidget *w : area->findChildren<QWidget *>())
        if (eCampo(w))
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
