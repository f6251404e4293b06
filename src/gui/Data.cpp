#include "Data.h"

#include "fieldrules.h"
#include "prompt.h"

#include <QKeyEvent>

TDataEdit::TDataEdit(Prompt &prompt, QWidget *parent) : TCampoEdit(parent), m_prompt(prompt)
{
    setInputMask(QStringLiteral("99/99/9999; "));
    setFixedSize(80, 23);
}

void TDataEdit::setTexto(const QString &texto)
{
    // The mask places the characters by position, the separators included.
    setText(texto);
}

void TDataEdit::keyPressEvent(QKeyEvent *event)
{
    // Only printable characters are filtered: editing and navigation keys
    // carry no text or a control character and keep their usual meaning.
    const QString t = event->text();
    if (!t.isEmpty() && t[0].isPrint() && !dataAceitaTecla(t[0])) {
        event->accept();
        return;
    }
    TCampoEdit::keyPressEvent(event);
}

void TDataEdit::mouseReleaseEvent(QMouseEvent *event)
{
    TCampoEdit::mouseReleaseEvent(event);
    // A click past the digits typed so far would leave the cursor where a
    // digit lands in the year, or nowhere at all: it goes to the first
    // blank digit instead.
    if (!hasSelectedText()) {
        const int vazio = primeiraPosicaoVaziaData(texto());
        if (cursorPosition() > vazio)
            setCursorPosition(vazio);
    }
}

bool TDataEdit::processaSaida()
{
    const SaidaData s = saidaData(texto(), dataDeHoje(), tag());
    if (s.recusada) {
        m_prompt.information(kMensagemDataIncoerente);
        clear();
        m_prompt.beep();
        setFocus(Qt::OtherFocusReason);
        return false;
    }
    if (s.texto != texto())
        setTexto(s.texto);
    return true;
}
