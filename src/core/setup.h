#pragma once
// What the first-run set-up needs from the core: the operator roster, the
// CNPJ field's rules, the checks before leaving the parameters page, the
// test of a chosen folder and the two files it writes at the finish.
#include "result.h"

#include <QByteArray>
#include <QList>
#include <QString>

class AppState;

struct Empresa {
    QString codigo;
    QString nome;
};

// The operator roster: one "code|name" a line, cp1252; the user's copy in
// pastaSistema, else the one shipped in pastaDados. Blank lines are skipped;
// a missing or unreadable file gives an empty list.
QList<Empresa> carregaEmpresas(const QString &pastaSistema, const QString &pastaDados = {});

// ---- The CNPJ field: the mask "99.999.999/9999-99", a blank shown as a space

inline const QString kMascaraCnpj = QStringLiteral("99.999.999/9999-99; ");
inline const QString kMensagemCnpjInvalido = QStringLiteral("CNPJ inválido !");

// The modulo-11 check of a CNPJ, as the set-up field gives it (14 digits, or
// the masked form "99.999.999/9999-99"). An empty text counts as zeros.
bool validaCNPJ(const QString &text);

// The CNPJ as the parameter stores it, from the field's displayed text: the
// characters of the 14 digit positions without the punctuation; a blank
// inside stays, blanks at the end are dropped.
QString cnpjDaMascara(const QString &exibido);

// The position in the displayed text of the first digit position still
// blank (the end of the mask when all 14 are filled): where typing goes on.
int primeiroDigitoVazio(const QString &exibido);

// ---- The parameters page and the folders chosen on it

// The checks before leaving the parameters page, in this order: the output
// folder, the input folder (each trimmed, not empty), then an environment
// chosen. The operator and the CNPJ may stay empty.
Status validaParametrosGerais(const QString &pastaSaida, const QString &pastaEntrada, int ambiente);

// A folder goes into the parameters file as text: its name must hold only
// what that file can store (code page 1252, no "|"). Otherwise the failure
// names the folder.
Status validaPastaEscolhida(const QString &pasta);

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
// Writes the applications seed and then the parameters file into
// pastaSistema, creating the folder when it does not exist yet (a user's
// data folder on the first start of an installed program). Stops at the
// first failure, whose text names the file and gives the system's reason.
Status gravaConfiguracaoInicial(const RespostasAssistente &r, const AppState &state);
