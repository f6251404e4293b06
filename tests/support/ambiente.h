#pragma once
// A generation case laid out for a run: a program folder with the case's
// registers and settings and a parameters file whose Pasta_Entrada is a
// fresh folder, and a start folder with the case's ticketing tree. The cases
// live in tests/fixtures/geracao/<case>/ (sistema, origem, esperado); the
// temporary folder's name holds no "_", which would count in the collection
// dates.
#include "appstate.h"

#include <QDate>
#include <QDir>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

inline const QString kCasosGeracao = QStringLiteral(TARVO_FIXTURES "/geracao");

struct AmbienteGeracao {
    QTemporaryDir tmp{QDir::tempPath() + QStringLiteral("/tarvoger-XXXXXX")};
    QString sistema; // with its "/"
    QString origem;  // without
    QString saida;   // with its "/": Pasta_Entrada
    std::unique_ptr<AppState> state;

    // caso: a folder under kCasosGeracao; an empty start folder when
    // comOrigem is false, and only the settings when comRegistros is false.
    explicit AmbienteGeracao(const QString &caso = QStringLiteral("exemplo"), bool comOrigem = true,
                             bool comRegistros = true);

    // Writes the parameters file again with another Pasta_Entrada.
    void defineEntrada(const QString &pasta);

    QString aceitos(QDate inicio, QDate fim) const;
    QString rejeitados(QDate inicio, QDate fim) const;
};

// The cases, by folder name.
QStringList casosGeracao();
// The period of a case: the dates in the names of its expected journals.
bool periodoDoCaso(const QString &caso, QDate *inicio, QDate *fim);
