#pragma once
// What the first-run set-up needs from the core: the operator roster, the
// CNPJ test and the two files it writes at the finish.
#include <QByteArray>
#include <QList>
#include <QString>

class AppState;
class Prompt;

struct Empresa {
    QString codigo;
    QString nome;
};

// The operator roster: one "code|name" a line, cp1252; the user's copy in
// pastaSistema, else the one shipped in pastaDados. Blank lines are skipped;
// a missing or unreadable file gives an empty list.
QList<Empresa> carregaEmpresas(const QString &pastaSistema, const QString &pastaDados = {});

// The modulo-11 check of a CNPJ, as the set-up field gives it (14 digits, or
// the masked form "99.999.999/9999-99"). An empty text counts as zeros.
bool cnpjConfere(const QString &text);
// cnpjConfere, showing "CNPJ inválido !" when it fails.
bool validaCNPJ(const QString &text, Prompt &prompt);

// The 38 rows that seed the applications register.
const QList<QByteArray> &aplicacoesIniciais();

struct RespostasAssistente {
    QString empresaCodigo;
    QString empresaNome;
    QString cnpj;
    QString pastaSaida;
    QString pastaEntrada;
    int ambiente = -1; // 0 Detro, 1 Cliente Conecta
};

// The parameters table the set-up writes, as file bytes.
QByteArray conteudoParametros(const RespostasAssistente &r);
// Writes the parameters file and the applications seed into pastaSistema,
// creating the folder when it does not exist yet (a user's data folder on
// the first start of an installed program).
// Stops at the first failure, shown through prompt with the system's text.
bool gravaConfiguracaoInicial(const RespostasAssistente &r, AppState &state, Prompt &prompt);
