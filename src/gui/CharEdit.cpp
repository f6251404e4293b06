#include "CharEdit.h"

#include "fieldrules.h"

#include <QKeyEvent>

TTextEdit::TTextEdit(QWidget *parent) : TCampoEdit(parent)
{
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    resize(80, 23);
}

void TTextEdit::setMaxLength(int n)
{
    m_maxLength = std::max(0, n);
    // QLineEdit reads 0 as "nothing may be typed"; here it means no limit.
    QLineEdit::setMaxLength(m_maxLength > 0 ? m_maxLength : 32767);
}

void TTextEdit::keyPressEvent(QKeyEvent *event)
{
    const QString t = event->text();
    if (!t.isEmpty() && t[0].isPrint() && !codigoAceitaTecla(t[0], tag())) {
        event->accept();
        return;
    }
    TCampoEdit::keyPressEvent(event);
}

bool TTextEdit::processaSaida()
{
    const QString novo = saidaCodigo(text(), m_maxLength, tag());
    if (novo != text())
        setText(novo);
    return true;
}
