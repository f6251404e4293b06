// Fuzzes the review's journal model against a plain reference: the table
// files' line splitter and field splitter, and the filter, totals, cells and
// write-back spelled out one line at a time.
// Input: one byte choosing the filter (bits 0-1) and the journal's kind
// (bit 2), then the journal's bytes. Checks, besides the sanitizers:
// - the lines, the rows shown, the two totals, every cell and the rows
//   ready to send equal the reference's;
// - after a reply is stored in every row ready to send, the journal written
//   back is, line for line, the reference's: blank lines dropped, changed
//   lines rebuilt with eight fields, every other line as read; and read
//   again it shows the replies.
#include "fileio.h"
#include "journals.h"
#include "review.h"
#include "tablefile.h"

#include <QByteArray>
#include <QList>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace
{

[[noreturn]] void falha(const char *why)
{
    std::fprintf(stderr, "invariant broken: %s\n", why);
    std::abort();
}

bool vazia(QByteArrayView v)
{
    return aparaBytes(v).isEmpty();
}

struct Referencia {
    QList<QByteArray> linhas;
    QList<qsizetype> visiveis;
    qint64 pagantes = 0, gratuidades = 0;
};

Referencia referencia(const QByteArray &dados, Situacao situacao)
{
    Referencia r;
    r.linhas = fileio::splitLines(dados);
    for (qsizetype i = 0; i < r.linhas.size(); ++i) {
        const QByteArray &linha = r.linhas[i];
        if (vazia(linha)) {
            r.visiveis.append(i);
            continue;
        }
        const QList<QByteArray> campos = separaCampos(linha);
        const QByteArray resposta = campos.value(1);
        bool passa = true;
        if (situacao == Situacao::ProntoParaEnviar)
            passa = vazia(resposta);
        else if (situacao == Situacao::EnviadosOk)
            passa = resposta.startsWith("ACK");
        else if (situacao == Situacao::Rejeitados)
            passa = resposta.startsWith("NCK");
        if (!passa)
            continue;
        r.visiveis.append(i);
        const QByteArray registro = campos.value(0);
        if (registro.size() >= 85 && registro[84] == '0')
            ++r.pagantes;
        else
            ++r.gratuidades;
    }
    return r;
}

QByteArray celulaReferencia(const QByteArray &linha, JournalKind kind, int col)
{
    if (vazia(linha))
        return {};
    const QList<QByteArray> campos = separaCampos(linha);
    if (kind == JournalKind::Accepted && col == 7) {
        if (campos.value(1).startsWith("ACK"))
            return "Ok";
        if (campos.value(1).startsWith("NCK"))
            return "Rejeitado";
    }
    return campos.value(col);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const auto situacao = Situacao(data[0] & 3);
    const JournalKind kind = (data[0] & 4) ? JournalKind::Rejected : JournalKind::Accepted;
    const QByteArray dados(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1));

    JournalModel m(kind);
    m.setData(dados, situacao);
    const Referencia ref = referencia(dados, situacao);
    if (m.lineCount() != ref.linhas.size())
        falha("line count");
    for (qsizetype i = 0; i < m.lineCount(); ++i)
        if (m.line(i) != ref.linhas[i])
            falha("line bytes");
    if (m.rowCount() != ref.visiveis.size())
        falha("row count");
    for (qsizetype r = 0; r < m.rowCount(); ++r)
        if (m.lineOfRow(r) != ref.visiveis[r])
            falha("rows shown");
    if (m.pagantes() != ref.pagantes || m.gratuidades() != ref.gratuidades)
        falha("totals");

    const int colunas = m.columnCount();
    QList<qsizetype> prontas;
    for (qsizetype r = 0; r < m.rowCount(); ++r) {
        const QByteArray &linha = ref.linhas[ref.visiveis[r]];
        for (int c = 0; c <= colunas; ++c) {
            const QByteArray esperada =
                c < colunas ? celulaReferencia(linha, kind, c) : QByteArray();
            if (m.cellBytes(r, c) != esperada)
                falha("cell");
        }
        const bool pronta = !vazia(linha) && !vazia(separaCampos(linha).value(0)) &&
                            vazia(separaCampos(linha).value(1));
        if (m.isEligible(r) != pronta)
            falha("ready to send");
        if (pronta)
            prontas.append(r);
    }
    const std::vector<qsizetype> elegiveis = m.eligibleRows();
    if (QList<qsizetype>(elegiveis.begin(), elegiveis.end()) != prontas)
        falha("rows ready to send");
    if (kind == JournalKind::Rejected)
        return 0;

    // A reply for every row ready to send, cut from the input itself, so
    // that replies hold "|", line endings, blanks and "ACK"/"NCK".
    QList<QByteArray> esperadas = ref.linhas;
    for (qsizetype k = 0; k < prontas.size(); ++k) {
        const qsizetype r = prontas[k];
        const qsizetype inicio = dados.isEmpty() ? 0 : (r * 7) % dados.size();
        const QByteArray resposta = dados.mid(inicio, 1 + k % 9);
        QByteArray cel[kColunasAceitos];
        for (int c = 0; c < kColunasAceitos; ++c)
            cel[c] = m.cellBytes(r, c);
        m.setReply(r, resposta);
        const QByteArray limpa = limpaCampo(aparaBytes(resposta));
        if (limpa.isEmpty()) {
            if (m.isChanged(m.lineOfRow(r)) || !m.isEligible(r))
                falha("empty reply changed the line");
            continue;
        }
        cel[1] = limpa;
        if (limpa.startsWith("ACK"))
            cel[7] = "Ok";
        else if (limpa.startsWith("NCK"))
            cel[7] = "Rejeitado";
        QByteArray nova;
        for (int c = 0; c < kColunasAceitos; ++c)
            nova += (c ? "|" : "") + cel[c];
        esperadas[m.lineOfRow(r)] = nova;
        if (m.cellBytes(r, 1) != limpa || m.isEligible(r))
            falha("reply stored");
    }
    QByteArray escrito;
    QList<QByteArray> naoVazias;
    for (qsizetype i = 0; i < esperadas.size(); ++i) {
        if (vazia(ref.linhas[i]))
            continue;
        escrito += esperadas[i] + "\r\n";
        naoVazias.append(esperadas[i]);
    }
    if (m.contents() != escrito)
        falha("write-back");
    JournalModel relido;
    relido.setData(m.contents());
    if (relido.lineCount() != naoVazias.size())
        falha("write-back lines");
    for (qsizetype i = 0; i < relido.lineCount(); ++i)
        if (relido.line(i) != naoVazias[i])
            falha("write-back read again");
    return 0;
}
