#pragma once
#include <QValidator>

// Keeps out of a field whatever a table file cannot hold (the "|"
// separator, control characters, characters outside code page 1252), as it
// is typed or pasted; optionally turns letters into capitals as they come.
class ValidadorCampo : public QValidator
{
    Q_OBJECT
public:
    explicit ValidadorCampo(bool maiusculas, QObject *parent = nullptr)
        : QValidator(parent), m_maiusculas(maiusculas)
    {
    }
    State validate(QString &input, int &pos) const override;

private:
    bool m_maiusculas;
};
