#pragma once
// What the commands of tarvo-cli share: their exit codes, how they write
// (UTF-8 on the terminal, one message a line on standard error), the date
// option and the program's state with its parameters.
#include "appstate.h"
#include "review.h"

#include <QByteArrayView>
#include <QDate>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <memory>

enum Saida { kOk = 0, kErroFatal = 1, kErroUso = 2, kJaGerado = 3 };

void escreve(FILE *f, QByteArrayView utf8);
void escreve(FILE *f, const QString &text);
void linhaErro(const QString &text);
// The message, the hint to --help, and the exit code for bad arguments.
int erroUso(const QString &text);
// dd/mm/aaaa, a real calendar date; invalid otherwise.
QDate leData(const QString &text);

// The program's state for --sistema (empty: TARVO_SISTEMA, then the usual
// folder), with its parameters loaded. Null, after the message, when the
// parameters file is missing or cannot be read: no command can go on
// without knowing where the journals are.
std::unique_ptr<AppState> carregaEstado(const QString &sistema);

// The options of the commands that work on one period's journal.
struct ArgumentosPeriodo {
    QString sistema; // empty: the usual rule
    QString inicioTexto, fimTexto;
    QDate inicio, fim;
    Situacao situacao = Situacao::Todos;
    bool registros = false;
};
// Which options besides --sistema, --inicio and --fim a command takes.
enum OpcoesPeriodo { kComSituacao = 1, kComRegistros = 2 };

// Reads the options; returns -1 when they are good, else the exit code
// after the message has been written.
int leArgumentosPeriodo(const QStringList &args, int opcoes, ArgumentosPeriodo &a);
