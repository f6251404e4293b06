#pragma once
// Paying and gratuity passengers by trip date, for the generation window's
// chart: from a run's summary, or from a period's accepted journal on disk,
// with the summary's rule (types "0" and "1" pay, every other type, none
// included, is a gratuity). Each day of the period is then marked when it
// had no passengers or far fewer than the period's usual day, so that a
// garage whose files were not collected shows before the period is sent.
#include "result.h"

#include <QByteArrayView>
#include <QDate>
#include <QList>
#include <QMap>

#include <atomic>

class GridTable;

struct ContagemDia {
    qint64 pagantes = 0;
    qint64 gratuidades = 0;
    qint64 total() const { return pagantes + gratuidades; }
};
using ContagemDiaria = QMap<QDate, ContagemDia>;

// The summary grid's rows added up by their trip date (VIAGEM).
ContagemDiaria contagemDoResumo(const GridTable &resumo);

// Counts one accepted journal line (without its ending): the trip date of
// its readable tail and the type character of its record. False, and
// nothing counted, for a blank line or one without a valid trip date.
bool contaLinhaAceita(QByteArrayView linha, ContagemDiaria &contagem);

// Reads the accepted journal at caminho in blocks and counts every line. A
// file that cannot be opened or read fails naming it with the system's
// reason. When cancel turns true the reading stops soon; the caller, who
// asked for it, throws the result away.
Result<ContagemDiaria> contaDiarioAceitos(const QString &caminho,
                                          const std::atomic<bool> *cancel = nullptr);

enum class Movimento {
    Normal,
    Fraco, // passengers, but fewer than kPercentualDiaFraco % of the usual day
    Vazio, // no passenger at all
};

// A day below this share of the usual day is weak.
inline constexpr int kPercentualDiaFraco = 25;
// Longer periods are not drawn day by day.
inline constexpr int kDiasMaximosGrafico = 366;

struct DiaGrafico {
    QDate data;
    qint64 pagantes = 0;
    qint64 gratuidades = 0;
    Movimento movimento = Movimento::Normal;
    qint64 total() const { return pagantes + gratuidades; }
};

struct GraficoPeriodo {
    QList<DiaGrafico> dias; // every day of the period, in order
    // The usual day: the median total of the period's days that had
    // passengers (0 when none had).
    qint64 diaUsual = 0;
    // Passengers whose trip date lies outside the period (a collection
    // holds trips of the days before it), and on how many days.
    qint64 foraDoPeriodo = 0;
    int diasForaDoPeriodo = 0;
    // The period has more days than the chart draws: dias is empty.
    bool longoDemais = false;

    QList<QDate> diasCom(Movimento m) const;
};

GraficoPeriodo graficoDoPeriodo(const ContagemDiaria &contagem, QDate inicio, QDate fim);
