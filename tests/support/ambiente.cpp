/*
 * Lays out one generation case in a fresh temporary folder so that a test can run it. The case's
 * program folder is copied whole, or only its settings file, and its start tree is copied only
 * when asked. A parameters file is then written and loaded into a new AppState. aceitos and
 * rejeitados give the paths where the run's journals are expected. The free functions list the
 * cases and read a case's period from the names of its expected files.
 */
#include "ambiente.h"

#include "bilhetagem.h"
#include "testfiles.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

AmbienteGeracao::AmbienteGeracao(const QString &caso, bool comOrigem, bool comRegistros)
{
    const QString fonte = kCasosGeracao + QLatin1Char('/') + caso;
    sistema = tmp.path() + QStringLiteral("/sistema/");
    origem = tmp.path() + QStringLiteral("/origem");
    saida = tmp.path() + QStringLiteral("/saida/");
    QDir().mkpath(sistema);
    QDir().mkpath(origem);
    QDir().mkpath(saida);
    // Without registers, the program folder holds only TARVOCONFIG.INI and the parameters file
    // written below.
    if (comRegistros)
        copiaArvore(fonte + QStringLiteral("/sistema"), tmp.path() + QStringLiteral("/sistema"));
    else
        QFile::copy(fonte + QStringLiteral("/sistema/TARVOCONFIG.INI"),
                    sistema + QStringLiteral("TARVOCONFIG.INI"));
    if (comOrigem)
        copiaArvore(fonte + QStringLiteral("/origem"), origem);
    // The parameters file gets sistema as Pasta_Saida and the given folder as Pasta_Entrada, so by
    // default the output folder is where the run reads from.
    defineEntrada(saida);
}

void AmbienteGeracao::defineEntrada(const QString &pasta)
{
    gravaArquivo(sistema + QStringLiteral("TARVOPARAMETROS.CRV"), parametros(sistema, pasta));
    // A new AppState replaces any earlier one, so it reads the file just written; the result of
    // carregaParametros is dropped.
    state = std::make_unique<AppState>(sistema);
    (void)state->carregaParametros();
}

QString AmbienteGeracao::aceitos(QDate inicio, QDate fim) const
{
    // For 2024-01-01 to 2024-01-31 this gives saida + "TVL_ACEITOS_20240101_20240131.CRV".
    return saida + QStringLiteral("TVL_ACEITOS_") + inicio.toString(QStringLiteral("yyyyMMdd")) +
           QLatin1Char('_') + fim.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".CRV");
}

QString AmbienteGeracao::rejeitados(QDate inicio, QDate fim) const
{
    return saida + QStringLiteral("TVL_REJEITADOS_") + inicio.toString(QStringLiteral("yyyyMMdd")) +
           QLatin1Char('_') + fim.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".CRV");
}

QStringList casosGeracao()
{
    return QDir(kCasosGeracao).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

bool periodoDoCaso(const QString &caso, QDate *inicio, QDate *fim)
{
    // The first name in the esperado listing that matches decides the period, and the listing
    // comes in QDir's default name order.
    static const QRegularExpression nome(QStringLiteral("^TVL_ACEITOS_(\\d{8})_(\\d{8})\\.CRV$"));
    for (const QString &f :
         QDir(kCasosGeracao + QLatin1Char('/') + caso + QStringLiteral("/esperado")).entryList()) {
        const QRegularExpressionMatch m = nome.match(f);
        if (!m.hasMatch())
            continue;
        *inicio = QDate::fromString(m.captured(1), QStringLiteral("yyyyMMdd"));
        *fim = QDate::fromString(m.captured(2), QStringLiteral("yyyyMMdd"));
        // Both dates are written even when the answer is false, for instance when a captured date
        // such as month 13 fails to parse.
        return inicio->isValid() && fim->isValid();
    }
    // This is reached when esperado is missing or holds no matching name; inicio and fim are left
    // untouched.
    return false;
}
