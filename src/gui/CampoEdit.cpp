#include "CampoEdit.h"

#include <QApplication>
#include <QFocusEvent>
#include <QMouseEvent>

namespace
{
// The field whose exit is being processed. A refused date shows a message
// box, and the window's activation coming back afterwards hands the focus
// for a moment to the control that was about to receive it; that control
// is not entered, so that it does not run an exit of its own when the
// refused field takes the focus back.
const TCampoEdit *s_saindo = nullptr;
} // namespace

bool mudancaDeControle(const QFocusEvent *event)
{
    return event->reason() != Qt::PopupFocusReason &&
           event->reason() != Qt::ActiveWindowFocusReason;
}

bool mudancaDeControle(const QWidget *campo, const QFocusEvent *event)
{
    if (!mudancaDeControle(event))
        return false;
    // By the time the field hears of it, the focus is already on its new
    // owner: a frame around the field only passes it back.
    const QWidget *novo = QApplication::focusWidget();
    return !(novo && novo->isAncestorOf(campo));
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
    if (m_dentro || (s_saindo && s_saindo != this))
        return;
    m_dentro = true;
    setNegrito(true);
    // Whatever brought the focus here, typing replaces the whole text.
    selectAll();
    m_entradaPorClique = event->reason() == Qt::MouseFocusReason;
}

void TCampoEdit::mouseReleaseEvent(QMouseEvent *event)
{
    QLineEdit::mouseReleaseEvent(event);
    // The click that brought the focus selects the whole text, as any
    // entry does (a drag that selected part of it keeps its selection).
    if (m_entradaPorClique && !hasSelectedText())
        selectAll();
    m_entradaPorClique = false;
}

void TCampoEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // Only a field that was entered is left: a control that the focus
    // passed through without arriving runs no exit.
    if (!mudancaDeControle(this, event) || !m_dentro)
        return;
    m_dentro = false;
    setNegrito(false);
    const TCampoEdit *anterior = s_saindo;
    s_saindo = this;
    const bool segue = processaSaida();
    s_saindo = anterior;
    if (segue)
        emit saiu();
}
