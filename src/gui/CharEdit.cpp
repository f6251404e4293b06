#include "CharEdit.h"

#include "ValidadorCampo.h"
#include "fieldrules.h"

#include <QKeyEvent>

TTextEdit::TTextEdit(QWidget *parent) : TCampoEdit(parent)
{
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    resize(80, 23);
    // What the keyboard may not type may not be pasted or dropped either:
    // "0ab c" pasted into a digits-only code is refused whole. The Tag is
    // read at each change, so a later setTag applies at once.
    setValidator(new ValidadorCampo(
        {.gravavel = false,
         .aceita =
             [this](QChar c) { return c.isPrint() ? codigoAceitaTecla(c, tag()) : tag() != 0; }},
        this));
}

void TTextEdit::setMaxLength(int n)
{
    m_maxLength = std::max(0, n);
    // QLineEdit reads 0 as "nothing may be typed"; here it means no limit.
    QLineEdit::setMaxLength(m_maxLength > 0 ? m_maxLength : 32767);
}

void TTextEdit::keyPressEvent(QKeyEvent *event)
{
    // A shortcut (Ctrl+V, Ctrl+C) is no character typed; what a paste
    // brings is held by the field's validator.
    const bool atalho = event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
    const QString t = event->text();
    if (!atalho && !t.isEmpty() && t[0].isPrint() && !codigoAceitaTecla(t[0], tag())) {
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
