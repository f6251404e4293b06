// Fuzzes the ticketing reader and the journal line builders together.
// Input: one byte choosing the piece size the reader is fed with, then the
// bytes of a ticketing file. Checks, besides the sanitizers:
// - reading in pieces gives exactly what reading the whole file gives;
// - every line built from what the reader delivers parses back into one
//   line with the journal's number of fields, and a record keeps one ";"
//   and one "#".
#include "fileio.h"
#include "generation.h"
#include "journals.h"
#include "tablefile.h"
#include "ticketing.h"

#include <QByteArray>
#include <QStringList>

#include <cstdint>
#include <cstdlib>

namespace
{

[[noreturn]] void falha(const char *why)
{
    std::fprintf(stderr, "invariant broken: %s\n", why);
    std::abort();
}

const ListasConsulta &listas()
{
    static const ListasConsulta l = [] {
        ListasConsulta x;
        GridTable t(colunasResumo(), 12);
        preencheTabela(t, kArquivoAplicacoes,
                       fileio::splitLines("100|A|1\r\n0200|B|0\r\n499|C|2\r\n300|D|\r\n"));
        x.defineAplicacoes(t);
        t.reset(12);
        preencheTabela(t, kArquivoLinhas, fileio::splitLines("L1|A|00101|000000111\r\n"));
        x.defineLinhas(t);
        t.reset(12);
        preencheTabela(t, kArquivoVeiculos, fileio::splitLines("V1|P|0000000501|1234567\r\n"));
        x.defineVeiculos(t);
        return x;
    }();
    return l;
}

// Builds what a run would write for each item and checks it.
struct Construtor : LeitorSink {
    QStringList itens;
    QByteArray linha, veiculo, falhaLinha, falhaVeiculo;

    void viagem(const ItemViagem &v) override
    {
        itens << QString::fromLatin1("V") + QString::fromLatin1(v.veiculo) + QLatin1Char('/') +
                     QString::fromLatin1(v.linha);
        linha = listas().linhaDetro(v.linha, &falhaLinha);
        veiculo = listas().veiculoDetro(v.veiculo, &falhaVeiculo);
    }

    bool cardUse(const CardUse &u) override
    {
        itens << QString::number(u.linha) + QLatin1Char(' ') +
                     QString::fromLatin1(u.hora.data(), 8) + QLatin1Char(' ') +
                     QString::fromLatin1(u.cartao) + QLatin1Char(' ') +
                     QString::fromLatin1(u.aplicacao) + QLatin1Char(' ') +
                     (u.temSituacao ? QString(QLatin1Char(u.situacao)) : QString());
        const QByteArray tipo = listas().tipoAplicacao(u.aplicacao);
        QByteArray out;
        montaLinhaRejeitada(out, QByteArray("TG|") + u.cartao.toByteArray(), u.linha,
                            motivoAplicacao(u.aplicacao));
        montaLinhaRejeitada(out, "TG1.TXT", u.linha, falhaLinha.isEmpty() ? "x" : falhaLinha);
        const QList<QByteArray> rej = fileio::splitLines(out);
        if (rej.size() != 2)
            falha("rejected lines");
        for (const QByteArray &l : rej)
            if (separaCampos(l).size() != 3)
                falha("rejected fields");

        UsoAceito a;
        a.dataViagem = u.dataViagem;
        a.hora = QByteArrayView(u.hora.data(), 8);
        a.cartao = u.cartao;
        a.aplicacao = u.aplicacao;
        a.tipo = tipo == "_" ? QByteArrayView() : QByteArrayView(tipo);
        a.linhaDetro = linha;
        a.veiculo = veiculo;
        QByteArray aceita;
        montaLinhaAceita(aceita, a, "11222333000181", "99888777000166", u.linha);
        const QList<QByteArray> ls = fileio::splitLines(aceita);
        if (ls.size() != 1 || !aceita.endsWith("|\r\n"))
            falha("accepted line");
        const QList<QByteArray> campos = separaCampos(ls[0] + "|");
        if (campos.size() != 8)
            falha("accepted fields");
        if (campos[0].count(';') != 1 || campos[0].count('#') != 1)
            falha("record marks");
        // The two ways of building agree.
        QByteArray outra;
        montaLinhaAceita(outra, preparaPrefixo("11222333000181", "99888777000166", veiculo, linha),
                         a, u.linha);
        if (outra != aceita)
            falha("prefix build");
        QByteArray registro;
        montaRegistroPassageiro(registro, a, "11222333000181", "99888777000166", u.linha);
        if (registro != campos[0])
            falha("record alone");
        const QByteArray soma = registro.mid(registro.indexOf(';') + 1).split('#').first();
        if (soma != somaControle(registro))
            falha("checksum");
        return true;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const qsizetype pedaco = 1 + data[0] % 64;
    const QByteArrayView arquivo(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1));

    Construtor inteiro;
    TicketingReader a(nullptr);
    const auto ra = a.leBytes(arquivo, inteiro);

    Construtor partes;
    TicketingReader b(nullptr);
    const auto rb = b.leBytes(arquivo, partes, pedaco);
    if (ra != rb || inteiro.itens != partes.itens)
        falha("pieces differ from the whole");
    return 0;
}
