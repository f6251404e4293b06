// Makes a synthetic ticketing tree for benchmarks and manual checks:
// collection folders dated by their names, thousands of TG files with
// header, trip and card-use records of every length of the use-status
// table, and a program folder whose registers and parameters match them.
// The same seed gives the same tree.
//
//   tarvo-arvore --destino PASTA --usos N [--semente S] [--usos-por-arquivo M]
//
// PASTA/sistema holds the parameters (Pasta_Entrada = PASTA/saida/), the
// three registers and TARVOCONFIG.INI; PASTA/origem the ticketing tree.
// The period that covers every file is printed on standard output.
#include "ticketinglayout.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QStringList>

#include <cstdio>
#include <cstring>

namespace
{

// splitmix64: small, fast and good enough for test data.
struct Aleatorio {
    // The whole generator state: a copy started from the same value repeats the same sequence.
    quint64 s;
    // One splitmix64 step: advance the state by a fixed odd constant, then scramble a copy with
    // two xor-shift-and-multiply rounds and a final xor-shift.
    quint64 proximo()
    {
        quint64 z = (s += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // A draw in [0, n) by remainder; n must be positive or the division traps.
    int ate(int n) { return int(proximo() % quint64(n)); }
};

constexpr int kTamanhos[] = {167, 174, 182, 184, 190, 204, 206, 214, 216, 228, 200, 244, 246};
constexpr int kLinhas = 60;
constexpr int kVeiculos = 400;

struct Aplicacao {
    const char *codigo; // as the ticketing file holds it
    const char *sub;
    int peso;
};
// 0100/001 becomes 0499; 0777 is not registered.
constexpr Aplicacao kAplicacoes[] = {
    {"0100", "000", 30}, {"0100", "001", 8}, {"0101", "000", 6}, {"0200", "000", 30},
    {"0201", "000", 4},  {"0300", "000", 6}, {"0400", "000", 5}, {"0900", "000", 3},
    {"0499", "000", 4},  {"0777", "000", 1},
};

// Writes v as exactly largura decimal digits, zero-padded, with no terminator: numero(out, 105, 5)
// gives "00105". Digits above the width are dropped, so 123456 in 5 gives "23456".
void numero(char *out, qint64 v, int largura)
{
    for (int i = largura - 1; i >= 0; --i) {
        out[i] = char('0' + v % 10);
        v /= 10;
    }
}

bool grava(const QString &path, const QByteArray &data)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size()) {
        std::fprintf(stderr, "não foi possível gravar %s\n", qPrintable(path));
        return false;
    }
    return true;
}

bool gravaSistema(const QString &destino)
{
    const QString sistema = destino + QStringLiteral("/sistema/");
    const QString saida = destino + QStringLiteral("/saida/");
    QDir().mkpath(sistema);
    QDir().mkpath(saida);
    // Name|value pairs ending in CRLF; Pasta_Entrada points at the saida folder made just above,
    // and the absolute destino makes both folders absolute.
    QByteArray p = "Empresa_Codigo|015\r\nEmpresa_Nome|VIACAO SINTETICA\r\nCNPJ|11222333000181\r\n"
                   "Pasta_Saida|" +
                   QFile::encodeName(sistema) + "\r\nPasta_Entrada|" + QFile::encodeName(saida) +
                   "\r\nAmbiente|0\r\n";
    QByteArray linhas, veiculos;
    // Line i is registered with code 100+i in 5 digits, the same number the trips write into their
    // line field. For i = 3 that is "00103", and the second number is 200021 as "000200021".
    for (int i = 0; i < kLinhas; ++i) {
        // The last line is left out of the register: its trips are rejected.
        if (i == kLinhas - 1)
            continue;
        // The arrays are one byte longer than the widths passed to numero and start zeroed, so the
        // last byte stays a terminator and the concatenation below can treat each as a C string.
        char pro[6] = {}, det[10] = {};
        numero(pro, 100 + i, 5);
        numero(det, 200000 + i * 7, 9);
        linhas += "L" + QByteArray::number(i) + "|LINHA " + QByteArray::number(i) + "|" + pro +
                  "|" + det + "\r\n";
    }
    // Vehicle i gets code 5000+i in 10 digits, matching the trips' vehicle field. The last field
    // is 10000+i when i is a multiple of 3 and 1000000+i otherwise: i = 3 gives 10003, i = 4 gives
    // 1000004.
    for (int i = 0; i < kVeiculos; ++i) {
        if (i == kVeiculos - 1)
            continue;
        char pro[11] = {};
        numero(pro, 5000 + i, 10);
        veiculos += "V" + QByteArray::number(i) + "|KX" + QByteArray::number(1000 + i) + "|" + pro +
                    "|" + QByteArray::number(i % 3 ? 1000000 + i : 10000 + i) + "\r\n";
    }
    const QByteArray aplicacoes = "100|COMUM|0\r\n101|VT|1\r\n200|ESPECIE|0\r\n201|VT EMPRESA|1\r\n"
                                  "300|PNE|3\r\n400|SENIOR|4\r\n499|ESCOLAR|2\r\n900|OUTRAS|9\r\n";
    // The && chain stops at the first failed write, so later files are not written; grava has
    // already printed which file failed.
    return grava(sistema + QStringLiteral("TARVOPARAMETROS.CRV"), p) &&
           grava(sistema + QStringLiteral("TARVOLINHAS.CRV"), linhas) &&
           grava(sistema + QStringLiteral("TARVOVEICULOS.CRV"), veiculos) &&
           grava(sistema + QStringLiteral("TARVOAPLICACOES.CRV"), aplicacoes) &&
           grava(sistema + QStringLiteral("TARVOCONFIG.INI"),
                 "[Registro]\r\nCnpjFixo=99888777000166\r\n");
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QString destino;
    qint64 usos = 100000;
    quint64 semente = 1;
    int porArquivo = 1000;
    // Options are read in name/value pairs; an unknown name skips its value, and a trailing name
    // with no value is ignored. A non-numeric --usos becomes 0 and falls into the usage message
    // below.
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--destino"))
            destino = args[i + 1];
        else if (args[i] == QLatin1String("--usos"))
            usos = args[i + 1].toLongLong();
        else if (args[i] == QLatin1String("--semente"))
            semente = args[i + 1].toULongLong();
        else if (args[i] == QLatin1String("--usos-por-arquivo"))
            porArquivo = std::max(1, args[i + 1].toInt());
    }
    if (destino.isEmpty() || usos <= 0) {
        std::fputs("uso: tarvo-arvore --destino PASTA --usos N [--semente S] "
                   "[--usos-por-arquivo M]\n",
                   stderr);
        return 2;
    }
    // Made absolute before gravaSistema, so the folder paths it writes into the parameters file do
    // not depend on the working directory.
    destino = QDir(destino).absolutePath();
    if (!gravaSistema(destino))
        return 1;

    // Every random draw below comes from this one generator in a fixed order, so the seed alone
    // fixes the whole tree, filler digits included.
    Aleatorio rnd{semente};
    int pesoTotal = 0;
    for (const Aplicacao &a : kAplicacoes)
        pesoTotal += a.peso;

    // A template of filler digits; fields are written over it.
    QByteArray modelo(300, '0');
    for (int i = 0; i < modelo.size(); ++i)
        modelo[i] = char('0' + rnd.ate(10));

    const QDate primeiro(2024, 1, 1);
    const QDate base = layout::dataBase();
    constexpr int kArquivosPorPasta = 40;
    QByteArray buf;
    buf.reserve(4 << 20);
    qint64 feitos = 0;
    int arquivo = 0;
    QDate ultimo = primeiro;
    while (feitos < usos) {
        // Forty files per collection day: files 0 to 39 share the first day, file 40 starts the
        // next. Even-numbered files go to GARAGEM1 and odd-numbered ones to GARAGEM2.
        const QDate coleta = primeiro.addDays(arquivo / kArquivosPorPasta);
        ultimo = coleta;
        const QString pasta = destino + QStringLiteral("/origem/PRODATA_DADOS/COLETA_") +
                              coleta.toString(QStringLiteral("yyyyMMdd")) +
                              QStringLiteral("/GARAGEM%1/").arg(arquivo % 2 + 1);
        QDir().mkpath(pasta);
        buf.resize(0);
        buf += layout::kTipoCabecalho + QByteArray(60, '0') + "\r\n";
        // With 1000 per file the target is 500 to 1500 uses. It is cut to what is left, so the
        // last file brings the total to exactly usos.
        const qint64 meta =
            std::min<qint64>(usos - feitos, porArquivo / 2 + rnd.ate(porArquivo + 1));
        // The clock starts between 14400 and 17999 seconds and only grows within a file; the field
        // receives it modulo 100000.
        int segundos = 3600 * 4 + rnd.ate(3600);
        qint64 noArquivo = 0;
        while (noArquivo < meta) {
            // A trip, then its card uses.
            char viagem[120];
            std::memcpy(viagem, modelo.constData(), sizeof viagem);
            std::memcpy(viagem, layout::kTipoViagem, 3);
            // v runs to 399 and l to 59, so some trips name the vehicle and line left out of the
            // registers.
            const int v = rnd.ate(kVeiculos), l = rnd.ate(kLinhas);
            numero(viagem + layout::kVeiculo.indice(), 5000 + v, int(layout::kVeiculo.width));
            numero(viagem + layout::kLinha.indice(), 100 + l, int(layout::kLinha.width));
            buf.append(viagem, sizeof viagem);
            buf += "\r\n";
            // 20 to 79 uses per trip, capped by the file's remaining target, so noArquivo lands
            // exactly on meta.
            const int naViagem = int(std::min<qint64>(meta - noArquivo, 20 + rnd.ate(60)));
            // Days from the layout's base date to the collection day; about one trip in five is
            // dated a day earlier.
            const int dia = int(base.daysTo(coleta)) - (rnd.ate(5) == 0 ? 1 : 0);
            for (int k = 0; k < naViagem; ++k) {
                // About one use in 50 gets length 191, which kTamanhos does not list; otherwise
                // one of its 13 lengths is picked uniformly.
                const int tamanho = rnd.ate(50) == 0 ? 191 : kTamanhos[rnd.ate(13)];
                char r[300];
                // A random offset of 0 to 39 into the template varies the filler between records.
                std::memcpy(r, modelo.constData() + rnd.ate(40), size_t(tamanho));
                std::memcpy(r, layout::kTipoUso, 3);
                numero(r + layout::kDia.indice(), dia, int(layout::kDia.width));
                // Now and then two uses in the same second: the second is dropped.
                segundos += rnd.ate(40) == 0 ? 0 : 1 + rnd.ate(20);
                numero(r + layout::kSegundos.indice(), segundos % 100000,
                       int(layout::kSegundos.width));
                numero(r + layout::kCartao.indice(), qint64(rnd.proximo() % 100000000000000ull),
                       int(layout::kCartao.width));
                // Weighted pick: w is drawn below the weight total (97) and weights are subtracted
                // until w falls inside one. For w = 40: 40-30 = 10, 10-8 = 2, and 2 < 6 selects
                // "0101". Since w < total, the walk never leaves the table.
                int w = rnd.ate(pesoTotal);
                const Aplicacao *a = kAplicacoes;
                while (w >= a->peso) {
                    w -= a->peso;
                    ++a;
                }
                layout::poe(r, tamanho, layout::kAplicacao, a->codigo);
                layout::poe(r, tamanho, layout::kSubcodigo, a->sub);
                // Only lengths for which posicaoSituacao gives a position above zero get the
                // status byte (1-based, hence pos-1), set to '1' on about one use in 25.
                if (const int pos = layout::posicaoSituacao(tamanho); pos > 0)
                    r[pos - 1] = rnd.ate(25) == 0 ? '1' : '0';
                buf.append(r, tamanho);
                buf += "\r\n";
            }
            noArquivo += naViagem;
        }
        feitos += noArquivo;
        // Files are numbered across all folders in six digits, for example TG000041.TXT; a failed
        // write stops the run, and files already written stay.
        if (!grava(pasta + QStringLiteral("TG%1.TXT").arg(arquivo, 6, 10, QLatin1Char('0')), buf))
            return 1;
        ++arquivo;
    }
    // First day, last collection day and file count, for the caller to use as the period.
    std::printf("%s %s %d\n", qPrintable(primeiro.toString(QStringLiteral("dd/MM/yyyy"))),
                qPrintable(ultimo.toString(QStringLiteral("dd/MM/yyyy"))), arquivo);
    return 0;
}
