// libFuzzer target: the table loader over any bytes. Whatever a table file
// holds, loading it never breaks, and what a save of the loaded table
// writes loads back into the same table (no field gains or loses a
// separator, a line ending or a byte).
#include "fileio.h"
#include "tablefile.h"

#include <QByteArray>
#include <QStringList>

#include <cstdint>
#include <cstdlib>

namespace
{
// The first byte chooses the file, as each gives the loader its own rules.
const QString kNomes[] = {kArquivoParametros, kArquivoLinhas, kArquivoVeiculos, kArquivoAplicacoes,
                          QStringLiteral("TVL_ACEITOS_20240101_20240131.CRV")};
const int kColunas[] = {2, 4, 4, 3, 8};

QList<QStringList> emUso(const GridTable &t)
{
    QList<QStringList> out;
    for (int r = 1; r < t.rowCount(); ++r)
        if (t.rowInUse(r))
            out.append(t.row(r));
    return out;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const int qual = data[0] % 5;
    const QByteArray conteudo(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1));
    QStringList cabecalhos;
    for (int c = 0; c < kColunas[qual]; ++c)
        cabecalhos << QString::number(c);

    GridTable t(cabecalhos, 10);
    preencheTabela(t, kNomes[qual], fileio::splitLines(conteudo));
    const QByteArray gravado = conteudoTabela(t, kNomes[qual]);
    GridTable t2(cabecalhos, 10);
    preencheTabela(t2, kNomes[qual], fileio::splitLines(gravado));
    if (emUso(t) != emUso(t2))
        std::abort();
    // A second save writes the same bytes.
    if (conteudoTabela(t2, kNomes[qual]) != gravado)
        std::abort();
    return 0;
}
