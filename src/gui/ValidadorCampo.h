#pragma once
#include <QValidator>

#include <functional>

// Holds a field's rules for every text that reaches it, typed, pasted or
// dropped: whatever a table file cannot hold (the "|" separator, control
// characters, characters outside code page 1252), the field's own
// character rule, and capitals as the letters come.
class ValidadorCampo : public QValidator
{
    Q_OBJECT
public:
    struct Regras {
        // Only what a table file can hold.
        bool gravavel = true;
        // Letters turned into capitals, one for one.
        bool maiusculas = false;
        // The characters the field takes; empty: every character.
        std::function<bool(QChar)> aceita{};
    };

    explicit ValidadorCampo(Regras regras, QObject *parent = nullptr)
        : QValidator(parent), m_regras(std::move(regras))
    {
    }
    State validate(QString &input, int &pos) const override;

private:
    Regras m_regras;
};
