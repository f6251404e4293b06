#include "ValidadorCampo.h"

#include "fieldrules.h"

QValidator::State ValidadorCampo::validate(QString &input, int &) const
{
    if (m_regras.maiusculas)
        // One character for one, so that the cursor and the length limit
        // stay where they were.
        for (QChar &c : input)
            c = c.toUpper();
    // A paste that brings one refused character is refused whole: storing
    // the rest would make a code the user never wrote.
    if (m_regras.aceita)
        for (QChar c : input)
            if (!m_regras.aceita(c))
                return Invalid;
    if (m_regras.gravavel && !textoGravavel(input))
        return Invalid;
    return Acceptable;
}
