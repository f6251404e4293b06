#include "CampoEdit.h"

#include <QFocusEvent>

bool mudancaDeControle(const QFocusEvent *event)
{
    return event->reason() != Qt::PopupFocusReason &&
           event->reason() != Qt::ActiveWindowFocusReason;
}

TCampoEdit::TCampoEdit(QWidget *parent) : QLineEdit(parent)
{
    resize(80, 23);
}

void TCampoEdit::setNegrito(bool negrito)
{
    QFont f = font();
    f.setBold(negrito);
    setFont(f);
}

void TCampoEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    // Coming back from a message box or a popup is not a new entry; the
    // first focus of a field counts whatever brought it.
    if (m_dentro)
        return;
    m_dentro = true;
    setNegrito(true);
    // Whatever brought the focus here, typing replaces the whole text.
    selectAll();
}

void TCampoEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // Only a field that was entered is left: a control that the focus
    // passed through without arriving runs no exit.
    if (!mudancaDeControle(event) || !m_dentro)
        return;
    m_dentro = false;
    setNegrito(false);
    if (processaSaida())
        emit saiu();
}
