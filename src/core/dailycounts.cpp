/*
 * Counts paying and gratuity passengers per trip date, either from a summary grid or by streaming
 * an accepted journal through contaLinhaAceita, and turns a count map into one period's chart.
 * contaDiarioAceitos reads fixed-size blocks and carries a line cut at a block's end into the next
 * block. graficoDoPeriodo sums what lies outside the period, then marks each day of the period
 * against the median of its non-empty totals.
 */
#include "dailycounts.h"

#include "fileio.h"
#include "tablefile.h"

#include <QFile>

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
constexpr qsizetype kBloco = 1 << 20;

// Subtracting '0' in unsigned arithmetic makes any byte below '0' wrap to a large value, so one
// comparison rejects both sides of the range; valor is untouched on failure.
bool digitos(const char *p, int n, int *valor)
{
    int v = 0;
    for (int i = 0; i < n; ++i) {
        const unsigned d = unsigned(static_cast<unsigned char>(p[i])) - '0';
        if (d > 9)
            return false;
        v = v * 10 + int(d);
    }
    *valor = v;
    return true;
}

// "dd/mm/yyyy", exactly as the run writes it.
QDate leData(QByteArrayView t)
{
    int d, m, a;
    if (t.size() != 10 || t[2] != '/' || t[5] != '/' || !digitos(t.data(), 2, &d) ||
        !digitos(t.data() + 3, 2, &m) || !digitos(t.data() + 6, 4, &a))
        return {};
    // A well-formed but impossible date such as "31/02/2024" yields an invalid QDate, which
    // callers reject.
    return QDate(a, m, d);
}

bool pagante(char tipo)
{
    return tipo == '0' || tipo == '1';
}
} // namespace

ContagemDiaria contagemDoResumo(const GridTable &resumo)
{
    ContagemDiaria c;
    for (int r = 1; r < resumo.rowCount(); ++r) {
        if (!resumo.rowInUse(r))
            continue;
        // Row 0 is skipped; a text that is not a number in column 2 or 3 adds 0, and rows of the
        // same date add up.
        const QDate viagem = QDate::fromString(resumo.cell(r, 1), QStringLiteral("dd/MM/yyyy"));
        if (!viagem.isValid())
            continue;
        ContagemDia &dia = c[viagem];
        dia.pagantes += resumo.cell(r, 2).toLongLong();
        dia.gratuidades += resumo.cell(r, 3).toLongLong();
    }
    return c;
}

bool contaLinhaAceita(QByteArrayView linha, ContagemDiaria &contagem)
{
    // Fields: 0 the record, 1 the reply, 2 the trip date.
    const qsizetype b1 = linha.indexOf('|');
    if (b1 < 0)
        return false;
    const qsizetype b2 = linha.indexOf('|', b1 + 1);
    if (b2 < 0)
        return false;
    qsizetype b3 = linha.indexOf('|', b2 + 1);
    if (b3 < 0)
        b3 = linha.size();
    // The date field runs from after the second bar to the third bar or, without one, to the end
    // of the line.
    const QByteArrayView data = linha.sliced(b2 + 1, b3 - b2 - 1);
    const QDate viagem = leData(data);
    if (!viagem.isValid())
        return false;
    // The record ends its fixed part with the trip date, the time (6) and
    // the type character, then ";". The type is found from the ";" back,
    // where the trip date tells whether a type stands there: a register
    // value of another width moves the fixed positions, never this.
    const QByteArrayView registro = linha.first(b1);
    const qsizetype pv = registro.indexOf(';');
    // The trip date rewritten as the record stores it, yyyymmdd: "05/03/2024" gives "20240305".
    // The 15 bytes before ";" are these 8, the 6 of the time and the type.
    const char ymd[8] = {data[6], data[7], data[8], data[9], data[3], data[4], data[0], data[1]};
    bool paga = false;
    // A record with no ";", one too short, or a date that does not match counts the line as a
    // gratuity.
    if (pv >= 15 && std::memcmp(registro.data() + pv - 15, ymd, 8) == 0)
        paga = pagante(registro[pv - 1]);
    ContagemDia &dia = contagem[viagem];
    if (paga)
        ++dia.pagantes;
    else
        ++dia.gratuidades;
    return true;
}

Result<ContagemDiaria> contaDiarioAceitos(const QString &caminho, const std::atomic<bool> *cancel)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return Result<ContagemDiaria>::failure(
            fileio::mensagemErroLeitura(caminho, f.errorString()));
    ContagemDiaria contagem;
    QByteArray bloco(kBloco, Qt::Uninitialized);
    QByteArray parcial; // a line cut by the end of a block
    // A CR or an LF ends a line: CR LF then leaves a blank line between
    // them, and blank lines count for nothing.
    auto porLinhas = [&](QByteArrayView dados, bool fim) {
        const char *d = dados.data();
        const qsizetype n = dados.size();
        qsizetype inicio = 0;
        for (qsizetype i = 0; i < n; ++i) {
            if (d[i] != '\n' && d[i] != '\r')
                continue;
            if (!parcial.isEmpty()) {
                parcial.append(d + inicio, i - inicio);
                contaLinhaAceita(parcial, contagem);
                parcial.clear();
            } else if (i > inicio) {
                contaLinhaAceita(QByteArrayView(d + inicio, i - inicio), contagem);
            }
            inicio = i + 1;
        }
        parcial.append(d + inicio, n - inicio);
        if (fim && !parcial.isEmpty()) {
            contaLinhaAceita(parcial, contagem);
            parcial.clear();
        }
    };
    for (;;) {
        // Cancelling returns the counts so far as a success.
        if (cancel && cancel->load(std::memory_order_relaxed))
            return contagem;
        const qint64 n = f.read(bloco.data(), kBloco);
        if (n < 0)
            return Result<ContagemDiaria>::failure(
                fileio::mensagemErroLeitura(caminho, f.errorString()));
        if (n == 0)
            break;
        porLinhas(QByteArrayView(bloco.constData(), n), false);
    }
    // The empty call only flushes a last line that had no ending.
    porLinhas(QByteArrayView(), true);
    return contagem;
}

QList<QDate> GraficoPeriodo::diasCom(Movimento m) const
{
    QList<QDate> out;
    for (const DiaGrafico &d : dias)
        if (d.movimento == m)
            out.append(d.data);
    return out;
}

GraficoPeriodo graficoDoPeriodo(const ContagemDiaria &contagem, QDate inicio, QDate fim)
{
    GraficoPeriodo g;
    // Both ends count, so 01/03 to 03/03 gives 3; with an invalid date or fim before inicio, n is
    // at most 0 and every day of the map counts as outside.
    const qint64 n = (inicio.isValid() && fim.isValid()) ? inicio.daysTo(fim) + 1 : 0;
    for (auto it = contagem.cbegin(); it != contagem.cend(); ++it) {
        if (n > 0 && it.key() >= inicio && it.key() <= fim)
            continue;
        if (it.value().total() == 0)
            continue;
        g.foraDoPeriodo += it.value().total();
        ++g.diasForaDoPeriodo;
    }
    if (n <= 0)
        return g;
    if (n > kDiasMaximosGrafico) {
        g.longoDemais = true;
        return g;
    }
    std::vector<qint64> totais;
    for (QDate d = inicio; d <= fim; d = d.addDays(1)) {
        DiaGrafico dia;
        dia.data = d;
        const ContagemDia c = contagem.value(d);
        dia.pagantes = c.pagantes;
        dia.gratuidades = c.gratuidades;
        if (dia.total() > 0)
            totais.push_back(dia.total());
        g.dias.append(dia);
    }
    if (!totais.empty()) {
        std::sort(totais.begin(), totais.end());
        const size_t m = totais.size() / 2;
        // Totals 10, 20, 90 give 20; totals 10, 20, 30, 40 give (20+30)/2 = 25, and the integer
        // division drops any half.
        g.diaUsual = totais.size() % 2 ? totais[m] : (totais[m - 1] + totais[m]) / 2;
    }
    for (DiaGrafico &dia : g.dias) {
        if (dia.total() == 0)
            dia.movimento = Movimento::Vazio;
        else if (dia.total() * 100 < g.diaUsual * kPercentualDiaFraco)
            dia.movimento = Movimento::Fraco;
    }
    return g;
}
