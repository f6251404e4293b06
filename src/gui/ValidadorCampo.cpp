#include "ValidadorCampo.h"

#include "fieldrules.h"

QValidator::State ValidadorCampo::validate(QString &input, int &) const
{
    if (m_maiusculas)
        // One character for one, so that the cursor and the length limit
        // stay where they were.
        for (QChar &c : input)
            c = c.toUpper();
    return textoGravavel(input) ? Acceptable : Invalid;
}
